#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "character/char/command.h"
#include "services/core/error_state.h"
#include "services/input/input.h"
#include "tests/support/command_text.h"
#include "tests/support/test_character.h"

namespace {

// One player's input path without the player: button events into an InputBuf,
// one event per tick into the command buffer, then matching and label timers.
class CommandRig {
public:
    explicit CommandRig(const std::string& commandFile) {
        ErrorMessage.Clear();
        list = CommandListFromText(commandFile);
        EXPECT_GT(list.commandCount, 0) << ErrorMessage.c_str();
    }

    // A script of ticks separated by blanks. Each tick may first push events:
    // "+K" presses and "-K" releases key K (U F D B a b c x y z s), "T" turns
    // the player around; "." pushes nothing and ".n" is n such ticks.
    void Play(const std::string& script) {
        std::istringstream in(script);
        std::string token;
        while (in >> token) {
            if (token[0] == '.') {
                int n = token.size() > 1 ? std::stoi(token.substr(1)) : 1;
                for (int i = 0; i < n; ++i) Tick();
                continue;
            }
            for (size_t i = 0; i < token.size(); ++i) {
                if (token[i] == 'T') {
                    InputBufSetFacing(&input, input.facing ? 0 : 1);
                } else {
                    int32_t button = Button(token[i + 1]);
                    InputBufPush(&input, token[i] == '+' ? button : button | kInputBufReleaseBit);
                    ++i;
                }
            }
            Tick();
        }
    }

    void Tick() {
        for (uint8_t& timer : timers) {
            if (timer) --timer;
        }
        buffer.held = CmdKeyStateBits(&input);
        CmdBufInput(InputBufPop(&input), &buffer, &input, time);
        int32_t cursor = buffer.readCursor;
        CmdListUpdate(&list, timers, stamps, &buffer, time, kCmdKindNormal);
        buffer.readCursor = cursor;
        CmdListUpdate(&list, timers, stamps, &buffer, time, kCmdKindRecovery);
        for (size_t i = 0; i < list.commands.size(); ++i) {
            if (Label(list.names[i]) != list.commands[i].label) continue;  // an earlier one has the name
            if (std::count(list.names.begin(), list.names.begin() + long(i), list.names[i])) continue;
            activeTicks[list.names[i]].push_back(timers[list.commands[i].label] > 0 ? 1 : 0);
        }
        ++time;
    }

    int Label(const std::string& name) const {
        for (size_t i = 0; i < list.names.size(); ++i) {
            if (list.names[i] == name) return list.commands[i].label;
        }
        return -1;
    }
    bool EverActive(const std::string& name) {
        for (int on : activeTicks[name]) {
            if (on) return true;
        }
        return false;
    }

    static int32_t Button(char key) {
        const char* keys = "UFDBabcxyzs";
        const char* at = std::strchr(keys, key);
        EXPECT_TRUE(at && key) << key;
        return at && key ? int32_t(at - keys) + 1 : 0;
    }

    CommandList list;
    InputBuf input{};
    CommandBuffer buffer{};
    uint8_t timers[kCmdLabelMax] = {};
    int32_t stamps[kCmdLabelMax] = {};
    int32_t time = 100;
    std::map<std::string, std::vector<int>> activeTicks;
};

std::string OneCommand(const std::string& command, int time = 15, int bufferTime = 1) {
    return "[Command]\nname = \"c\"\ncommand = " + command + "\ntime = " + std::to_string(time) +
           "\nbuffer.time = " + std::to_string(bufferTime) + "\n";
}

struct Recognition {
    const char* command;
    const char* script;
    bool matched;
};

TEST(CommandRecognition, MotionsHoldsReleasesAndPresses) {
    const Recognition cases[] = {
        // The release of D is the entry written when the combination changes.
        {"~D, DF, F, a", "+D +F -D +a .", true},
        {"~D, DF, F, a", "+D +F -D .20 +a .", false},  // slower than the command time
        {"~D, DF, F, a", "+F +D -F +a .", false},
        {"F, F", "+F -F +F", true},
        {"F, F", "+F .3", false},
        {"F, F", "+F -F +a . +F", false},  // the release and the second press are strict
        {"a, b", "+a . +c . +b .", true},
        {"a, >b", "+a . +b .", true},
        {"a, >b", "+a . +c . +b .", false},
        // ~30 needs 4 x (30 / 4) = 28 ticks of holding.
        {"~30a", "+a .27 -a", true},
        {"~30a", "+a .26 -a", false},
        {"~20D", "+D .19 -D", true},
        {"~20D", "+D .18 -D", false},
        // $ asks for the direction among others; without it the entry must be exact.
        {"$D", "+F +D", true},
        {"D", "+F +D", false},
        {"$D, a", "+D+B . +a .", true},
        {"/F, a", "+F +a .", true},
        {"/F, a", "+F -F +a .", false},
        {"/$D, a", "+D+F . +a .", true},
        {"/D, a", "+D+F . +a .", false},
        // Presses on consecutive ticks make one entry; a tick without an event ends it.
        {"a+b", "+a +b .", true},
        {"a+b", "+x+y +a +b . .", true},
        {"a+b", "+a . +b .", false},
        {"x+y+z", "+x+y+z .3", true},
        {"~a", "+a . -a", true},
        {"a", "+a -a .", true},
        {"~a+b", "+a +b . -a", false},  // a release is its own entry
        // An empty command never matches.
        {"", "+a . -a +F", false},
    };
    for (const Recognition& k : cases) {
        SCOPED_TRACE(std::string(k.command) + " / " + k.script);
        CommandRig rig(OneCommand(k.command));
        rig.Play(k.script);
        EXPECT_EQ(rig.EverActive("c"), k.matched);
    }
}

TEST(CommandRecognition, TurningCreatesSyntheticEntriesThatNoPressMatches) {
    CommandRig rig(
        "[Command]\nname = \"F\"\ncommand = F\n[Command]\nname = \"~B\"\ncommand = ~B\n"
        "[Command]\nname = \"$F\"\ncommand = $F\n");
    // Holding back through a turn: the buffer sees back released and forward pressed.
    rig.Play("+B . T . .");
    EXPECT_FALSE(rig.EverActive("F"));
    EXPECT_FALSE(rig.EverActive("$F"));
    EXPECT_TRUE(rig.EverActive("~B"));  // the change of combination is a real release
    // A real press afterwards still counts.
    rig.Play("-F . +F .");
    EXPECT_TRUE(rig.EverActive("F"));
}

TEST(CommandRecognition, PressAfterASyntheticReleaseOfEverythingStillMatches) {
    CommandRig rig(OneCommand("a"));
    rig.Play("+B .");
    // A resync finds B no longer held: the polled release leaves no direction.
    InputBufPush(&rig.input, kInputBufPolledBit | kInputBufReleaseBit | 4);
    rig.Play(". +a .");
    EXPECT_TRUE(rig.EverActive("c"));
}

TEST(CommandRecognition, SingleHoldIsActiveEveryTickTheKeyIsHeld) {
    CommandRig rig(OneCommand("/B", 15, 5));
    rig.Play("+B .3 -B .2 +a . +B");
    // Every tick while held, whatever the buffer time: the hold sets the timer to 1.
    EXPECT_EQ(rig.activeTicks["c"], (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 1}));
}

TEST(CommandRecognition, LabelTimerRunsForBufferTimeOncePerSequence) {
    CommandRig rig(OneCommand("D, /a", 15, 3));
    // Later entries keep matching the sequence that began with D, but the
    // label starts again only for a newer start.
    rig.Play("+D +a . +b . . . . .");
    EXPECT_EQ(rig.activeTicks["c"], (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0, 0}));
    rig.activeTicks.clear();
    rig.Play("-D -a -b . +D . +a .");
    EXPECT_EQ(rig.activeTicks["c"], (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(CommandRecognition, NamesShareALabelAndRecoveryComesOnlyFromItsMask) {
    CommandRig rig(
        "[Command]\nname = \"x\"\ncommand = x\n[Command]\nname = \"recovery\"\ncommand = x+y\n"
        "[Command]\nname = \"x\"\ncommand = y\n");
    ASSERT_EQ(rig.Label("recovery"), 0);
    rig.Play("+y .");
    EXPECT_EQ(rig.activeTicks["x"].back(), 1);  // the second "x" command
    EXPECT_EQ(rig.timers[0], 0);

    // x+y as one entry sets label 0 only under the recovery mask.
    CommandBuffer buffer{};
    CmdBufPush(&buffer, 0x80 | 0x100, 50, 0);
    buffer.readCursor = 0;
    uint8_t timers[kCmdLabelMax] = {};
    int32_t stamps[kCmdLabelMax] = {};
    CmdListUpdate(&rig.list, timers, stamps, &buffer, 50, kCmdKindNormal);
    EXPECT_EQ(timers[0], 0);
    EXPECT_EQ(timers[1], 1);
    buffer.readCursor = 0;
    CmdListUpdate(&rig.list, timers, stamps, &buffer, 50, kCmdKindRecovery);
    EXPECT_EQ(timers[0], 1);
    EXPECT_EQ(stamps[0], 50);
}

TEST(CommandRecognition, TheTestCharacterCommands) {
    CommandRig rig(TestCharacterCommands());
    EXPECT_EQ(rig.Label("recovery"), 0);
    // Either button ends the quarter circle of one label; x and y together recover.
    rig.Play("+D +F -D +y . -F -y . +x+y . .");
    EXPECT_TRUE(rig.EverActive("QCF_x"));
    EXPECT_TRUE(rig.EverActive("recovery"));
    EXPECT_FALSE(rig.EverActive("FF"));
    rig.activeTicks.clear();
    rig.Play("-x -y . +F -F +F . -F");
    EXPECT_TRUE(rig.EverActive("FF"));
    EXPECT_FALSE(rig.EverActive("QCF_x"));
    EXPECT_EQ(rig.activeTicks["holdfwd"], (std::vector<int>{0, 0, 0, 1, 0, 1, 1, 0}));
}

TEST(CommandBuffer, EventBitsAndAFullRing) {
    const struct {
        int32_t event;
        int32_t bits;
    } cases[] = {
        {0, 0},
        {1, kCmdBitUp},
        {2, kCmdBitFwd},
        {3, kCmdBitDown},
        {4, kCmdBitBack},
        {5, 0x10},
        {10, 0x200},
        {11, 0x400},
        {12, 0},
        {0x15, 0x10 | kCmdBitRelease},
        {0x22, kCmdBitFwd | kCmdBitSynthetic},
        {0x34, kCmdBitBack | kCmdBitRelease | kCmdBitSynthetic},
    };
    for (const auto& k : cases) EXPECT_EQ(CmdEventBits(k.event), k.bits) << k.event;

    CommandBuffer buffer{};
    for (int32_t i = 0; i < 200; ++i) CmdBufPush(&buffer, 0x10, i, 0);
    // 127 entries stay: the oldest ones are dropped.
    EXPECT_EQ(buffer.next, 200 % kCmdBufferSize);
    EXPECT_EQ(buffer.oldest, (buffer.next + 1) % kCmdBufferSize);
    EXPECT_EQ(buffer.entryTicks[buffer.oldest], 73);
    // Matching walks back no further than the oldest entry kept.
    buffer.readCursor = buffer.next;
    Command a;
    ASSERT_EQ(CmdCompile("a", &a, CmdRemapIdentity()), 1);
    a.time = 1000;
    int32_t start = 0;
    EXPECT_EQ(CmdMatch(&a, &buffer, &start), 1);
    EXPECT_EQ(start, 199);
    Command ba;
    ASSERT_EQ(CmdCompile("b, a", &ba, CmdRemapIdentity()), 1);
    ba.time = 1000;
    EXPECT_EQ(CmdMatch(&ba, &buffer, &start), 0);
}

}  // namespace
