/*
 * Checks how the text of a command becomes a list of elements, and how whole command files become
 * a CommandList. The compile tests call CmdCompile on single texts with an identity remap and
 * compare bits and flags. The load tests build a definition text group by group, then check
 * labels, times and names, or the message a failure leaves in the global ErrorMessage. Both end
 * with the limits: 256 elements in a command, and labels up to 126 in a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/command.h"
#include "services/core/error_state.h"
#include "tests/support/command_text.h"
#include "tests/support/def_text.h"

namespace {

// Short names let the expected elements below read like the command texts they come from.
constexpr int32_t U = kCmdBitUp, F = kCmdBitFwd, D = kCmdBitDown, B = kCmdBitBack;
// Each button has a bit of its own, so a chord is the bits joined with |. These values are written
// out by hand and must follow the bit layout that CmdCompile uses.
constexpr int32_t a = 0x10, b = 0x20, c = 0x40, x = 0x80, y = 0x100, z = 0x200, s = 0x400;
constexpr int32_t kRel = kCmdBitRelease, kHold = kCmdBitHold, kIn = kCmdBitContains, kN = kCmdBitNeutral;
constexpr int32_t kStrict = kCmdElemStrict;

// The time is kept in steps of four: 30 / 4 = 7, so 28 to 31 all look the same. The longest, 4095
// / 4 = 1023, fills ten bits. Shifting as unsigned keeps the shift defined even if it reaches the
// top bit.
int32_t ReleaseTime(int32_t n) {
    return int32_t(uint32_t(n / 4) << kCmdReleaseTimeShift);
}

struct CompileCase {
    const char* text;
    std::vector<CommandElement> elements;
};

// The count is stored beside the vector, so both are compared. Doing that first also keeps the
// loop within both lists.
bool SameElements(const Command& command, const std::vector<CommandElement>& want) {
    if (command.elementCount != int32_t(want.size()) || command.elements.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
        if (command.elements[i].bits != want[i].bits || command.elements[i].flags != want[i].flags)
            return false;
    }
    return true;
}

TEST(CommandCompile, ElementsModifiersAndInsertedReleases) {
    // Modifiers stand before the symbols and apply to the whole chord: "~a+b+c" is one element
    // with three button bits and one release bit. ">" makes an element strict. In "F, F" the
    // inserted release and the second press are both strict, so nothing may come between the two
    // presses.
    const CompileCase cases[] = {
        {"~D, DF, F, a", {{D | kRel, 0}, {D | F, 0}, {F, 0}, {a, 0}}},
        // Two presses of one direction need the key to come up in between.
        {"F, F", {{F, 0}, {F | kRel, kStrict}, {F, kStrict}}},
        {"N, N", {{kN, 0}, {kN | kRel, kStrict}, {kN, kStrict}}},
        // Buttons get no release inserted.
        {"a, a", {{a, 0}, {a, 0}}},
        {"/$D, >x+y", {{D | kHold | kIn, 0}, {x | y, kStrict}}},
        {"UF,UB,DB,U,B", {{U | F, 0}, {U | B, 0}, {D | B, 0}, {U, 0}, {B, 0}}},
        {"~30a", {{a | kRel | ReleaseTime(30), 0}}},
        {"~a+b+c", {{a | b | c | kRel, 0}}},
        // A release time too long for its bits means the longest one.
        {"~5000z", {{z | kRel | ReleaseTime(4095), 0}}},
        {"~4095z", {{z | kRel | ReleaseTime(4095), 0}}},
        {"  +s", {{s, 0}}},
        // Text after the symbols is ignored up to the next comma.
        {"x+y hold it, F+q", {{x | y, 0}, {F, 0}}},
        {"", {}},
        {"   ", {}},
    };
    const CmdRemap identity = CmdRemapIdentity();
    for (const CompileCase& k : cases) {
        SCOPED_TRACE(k.text);
        Command command;
        // Empty and blank texts succeed as well and give a command without elements.
        ASSERT_EQ(CmdCompile(k.text, &command, identity), 1);
        EXPECT_TRUE(SameElements(command, k.elements));
    }
}

TEST(CommandCompile, ElementsWithoutSymbolsFail) {
    const CmdRemap identity = CmdRemapIdentity();
    // A comma asks for an element on both sides, so an empty place beside one fails although an
    // entirely empty text does not. Letter case counts: "A" is not the button a. A modifier alone
    // is not enough either.
    for (const char* text : {"a,", "a, ", ",a", "a,,b", "q", "A", "~", "/", "D, ~$"}) {
        SCOPED_TRACE(text);
        Command command;
        EXPECT_EQ(CmdCompile(text, &command, identity), 0);
    }
}

TEST(CommandCompile, ElementLimitCountsInsertedReleases) {
    const CmdRemap identity = CmdRemapIdentity();
    std::string buttons = "a";
    // The text already holds one press, so counting from 1 gives 256 presses.
    for (int i = 1; i < 256; ++i) buttons += ",a";
    Command command;
    EXPECT_EQ(CmdCompile(buttons.c_str(), &command, identity), 1);
    EXPECT_EQ(command.elementCount, 256);
    EXPECT_EQ(CmdCompile((buttons + ",b").c_str(), &command, identity), 0);
    // n presses of F compile to n elements and n - 1 inserted releases.
    std::string forwards = "F";
    // 128 presses and 127 releases make 255 elements. One more press brings a release with it,
    // which would be 257, so 256 cannot be reached this way. The count of 255 also shows that
    // compiling into a used Command starts over.
    for (int i = 1; i < 128; ++i) forwards += ",F";
    EXPECT_EQ(CmdCompile(forwards.c_str(), &command, identity), 1);
    EXPECT_EQ(command.elementCount, 255);
    EXPECT_EQ(CmdCompile((forwards + ",F").c_str(), &command, identity), 0);
}

TEST(CommandLoad, LabelsDefaultsAndRemap) {
    ErrorMessage.Clear();
    // The last group is spelled "Command " with a space and follows a [Statedef -1], and it is
    // still read as a command.
    CommandList list = CommandListFromText(DefText()
                                               .Group("Remap")
                                               .Key("x", "a")
                                               .Key("y", "Quit")
                                               .Key("z", "")
                                               .Group("Defaults")
                                               .Key("command.time", "0")
                                               .Key("command.buffer.time", "45")
                                               .Group("Command")
                                               .Key("name", "\"QCF_x\"")
                                               .Key("command", "~D, DF, F, x")
                                               .Group("Command")
                                               .Key("name", "\"recovery\"")
                                               .Key("command", "x+y")
                                               .Key("time", "3")
                                               .Group("Command")
                                               .Key("name", "\"Recovery\"")
                                               .Key("command", "z")
                                               .Key("buffer.time", "0")
                                               .Group("Command")
                                               .Key("name", "\"QCF_x\"")
                                               .Key("command", "~D, DB, B, x")
                                               .Key("buffer.time", "99")
                                               .Group("Statedef -1")
                                               .Group("Command ")
                                               .Key("name", "\"hold\"")
                                               .Key("command", "/F")
                                               .str());
    ASSERT_EQ(list.commandCount, 5) << ErrorMessage.c_str();
    ASSERT_EQ(list.commands.size(), 5u);
    // Names keep their letter case and their repeats, one entry for each command.
    EXPECT_EQ(list.names, (std::vector<std::string>{"QCF_x", "recovery", "Recovery", "QCF_x", "hold"}));
    // recovery takes label 0 but still uses up a number; one name, one label.
    const int32_t labels[] = {1, 0, 3, 1, 4};
    const int32_t kinds[] = {1, 2, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.commands[size_t(i)].label, labels[i]) << i;
        EXPECT_EQ(list.commands[size_t(i)].kind, kinds[i]) << i;
    }
    // One more than the highest label, counting label 0.
    EXPECT_EQ(list.labelCount, 5);
    // Defaults below 1 and above 30 are brought into range; so is each command's own.
    const int32_t times[] = {1, 3, 1, 1, 1};
    const int32_t bufferTimes[] = {30, 30, 1, 30, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.commands[size_t(i)].time, times[i]) << i;
        EXPECT_EQ(list.commands[size_t(i)].bufferTime, bufferTimes[i]) << i;
    }
    // x stands for a, y for no button, z ("") for itself.
    EXPECT_EQ(list.commands[0].elements[3].bits, a);
    EXPECT_EQ(list.commands[1].elements[0].bits, a);
    EXPECT_EQ(list.commands[2].elements[0].bits, z);

    // Names can be dropped alone, leaving the commands usable; CmdListFree then empties the rest.
    CmdNamesFree(&list);
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(list.commands.size(), 5u);
    CmdListFree(&list);
    EXPECT_TRUE(list.commands.empty());
    EXPECT_EQ(list.commandCount, 0);
}

TEST(CommandLoad, FailuresNameTheCommand) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Commands are numbered from 1 in messages. A lone quote mark does not count as a quoted name.
    // Once the name is known, the message gives it, and a text that does not compile is reported
    // by name only.
    const Case cases[] = {
        {DefText().Group("Defaults").Group("Statedef -1").str(), "Need at least 1 command"},
        {DefText()
             .Group("Command")
             .Key("name", "\"a\"")
             .Key("command", "a")
             .Group("Command")
             .Key("command", "b")
             .str(),
         "Command 2 missing name parameter"},
        {DefText().Group("Command").Key("name", "a").Key("command", "a").str(),
         "Command 1 name not in quotes"},
        {DefText().Group("Command").Key("name", "\"").Key("command", "a").str(),
         "Command 1 name not in quotes"},
        {DefText().Group("Command").Key("name", "\"QCF\"").str(),
         "Command 1 \"QCF\" missing command parameter"},
        {DefText().Group("Command").Key("name", "\"QCF\"").Key("command", "~D, DF, G").str(),
         "\nError in command: QCF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        // The loader adds to the global message, so a text left by the previous case would spoil
        // the comparison.
        ErrorMessage.Clear();
        CommandList list;
        TextParserPtr parser = ParseDefText(k.text);
        EXPECT_EQ(CmdLoad(parser.get(), &list), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), k.message);
    }
}

TEST(CommandLoad, LabelLimit) {
    // Labels 1 to 126 fit; the one that would be 127 (the 128th with label 0) fails.
    auto text = [](int distinct, int repeats) {
        DefText t;
        for (int i = 0; i < distinct; ++i) {
            t.Group("Command").Key("name", "\"c" + std::to_string(i) + "\"").Key("command", "a");
        }
        // Repeats of c0 share its label, so they add commands without using up labels.
        for (int i = 0; i < repeats; ++i) t.Group("Command").Key("name", "\"c0\"").Key("command", "b");
        return t.str();
    };
    ErrorMessage.Clear();
    CommandList list = CommandListFromText(text(126, 40));
    // 126 different names and 40 repeats make 166 commands, but only labels 1 to 126, so the limit
    // is on labels and not on commands.
    EXPECT_EQ(list.commandCount, 166) << ErrorMessage.c_str();
    EXPECT_EQ(list.labelCount, 127);
    list = CommandListFromText(text(127, 0));
    // A failed load hands back an empty list, not the 126 commands that would have fitted.
    EXPECT_EQ(list.commandCount, 0);
    EXPECT_STREQ(ErrorMessage.c_str(),
                 "Player has too many commands. Only 128 unique commands labels allowed.");
}

}  // namespace
