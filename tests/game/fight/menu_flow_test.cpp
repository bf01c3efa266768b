// The runs that follow a title menu item, driven headless from the select
// screen through the VS screen, the fights, the victory, continue and posing
// screens and back: scripted keys go in as each screen comes up, and the
// match log and the status log tell what was played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/char_slot.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "game/screens/select_screen.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "tests/support/motif_text.h"
#include "tests/support/screen_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/test_character.h"

namespace {

// What the main thread is showing, as the test's clock sees it.
enum Phase : int {
    kPhaseSelect,    // a select screen waiting for its choices
    kPhaseBetween,   // no select screen, no fight, no players: VS or victory screen
    kPhaseFight,     // a fight
    kPhaseWin,       // the win screen's scene
    kPhaseResults,   // the survival results' scene
    kPhaseContinue,  // the continue screen
    kPhaseCount,
};

// Keys that go in when a screen comes up for the n-th time (from 1).
struct Cue {
    Phase phase;
    int occurrence;
    std::vector<SDL_Keycode> keys;
};

// Every frame loop reads the clock: the test's clock watches the phases on
// the main thread and pushes each cue's keys when its screen comes up. A run
// that stops listening is ended as by a closed window.
struct Director {
    std::vector<Cue> cues;
    size_t next = 0;
    bool on[kPhaseCount] = {};
    int seen[kPhaseCount] = {};
    int64_t now = 0;
    int64_t calls = 0;
    bool timedOut = false;
};
Director Script;
constexpr int64_t kClockStep = 1000;
constexpr int64_t kMaxClockCalls = 4000000;

bool PhaseOn(int phase) {
    const FightVars* f = Game ? Fight() : nullptr;
    if (!f || !Game->charTable) return false;
    const SelectScreen& s = SelectState;
    const Motif* m = MotifGet();
    const int32_t fadeOut = m ? m->select.fadeOutTime : 0;
    const bool selecting = s.tick >= 1 && s.fadeOutTick < 0 && !s.backedOut;
    const bool selected = !s.backedOut && s.fadeOutTick >= 0 && s.tick - s.fadeOutTick >= fadeOut;
    const Player* human = Game->players.size() > 2 ? PlayerAtSlot(f->arcadeSide == 2 ? 2 : 1) : nullptr;
    switch (phase) {
        case kPhaseSelect:
            return selecting;
        case kPhaseBetween:
            return selected && f->screenMode == kScreenNone && !human;
        case kPhaseFight:
            return f->screenMode == kScreenFight;
        case kPhaseWin:
            return f->screenMode == kScreenWin;
        case kPhaseResults:
            return f->screenMode == kScreenSurvivalResults;
        case kPhaseContinue:
            return f->screenMode == kScreenNone && human && human->stateNo == 5500;
        default:
            return false;
    }
}

int64_t ScriptClock() {
    Director& d = Script;
    if (++d.calls > kMaxClockCalls && !d.timedOut) {
        d.timedOut = true;
        PushQuit();
    }
    for (int p = 0; p < kPhaseCount; ++p) {
        const bool on = PhaseOn(p);
        if (on && !d.on[p]) ++d.seen[p];
        d.on[p] = on;
    }
    while (d.next < d.cues.size() && d.seen[d.cues[d.next].phase] >= d.cues[d.next].occurrence) {
        for (SDL_Keycode k : d.cues[d.next].keys) PushKeyTap(k);
        ++d.next;
    }
    d.now += kClockStep;
    return d.now;
}
int64_t ScriptFrequency() {
    return 1000000;
}
uint32_t ScriptMilliseconds() {
    return uint32_t(Script.now / 1000);
}
void ScriptSleep(uint32_t) {}
const TimerPlatform kScriptTimer = {ScriptClock, ScriptFrequency, ScriptMilliseconds, ScriptSleep};

// Player 1's keys: arrows, a ",", Start Return; player 2's: w s a d, a "f".
class MenuFlowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Script = Director{};
        SelectState.tick = SelectState.fadeOutTick = -1;
        TimerDeinit();
        TimerUsePlatform(&kScriptTimer);
        TimerInit();
        WriteTestCharacter("chars/testchar");
        StageText().Write("stages/test.def");
        RandSeedGlobal(99);
        Fight()->matchSeed = 7;
        Game->settings.options.time = 1;
        Fight()->match.matchLog = 1;
        Fight()->match.matchLogFile = "match.log";
    }
    void TearDown() override {
        ScreenTest::TearDown();
        TimerUsePlatform(nullptr);
        LogReset();
    }
    // Short VS and victory screens; the test fighter twice, on cells 0 and 2
    // (where player 2's cursor starts), and one stage.
    static KeyedText FlowText() {
        KeyedText text = MotifText();
        text.Set("VS Screen", "time", "3")
            .Set("Victory Screen", "time", "3")
            .Set("Select Info", "fadein.time", "1")
            .Set("Select Info", "fadeout.time", "1");
        return text;
    }
    void Load(const KeyedText& text) {
        LoadMotif(text);
        AddCharacter(0, "testchar", 10, 13);
        AddCharacter(2, "testchar", 12, 11);
        AddStage("stages/test.def", "Test");
        Select()->arcadeMaxMatches[0] = 2;
        Fight()->roundConfig.matchWins = 1;
    }
    static void Cues(std::vector<Cue> cues) { Script.cues = std::move(cues); }
    // Every cue was given and the run ended by itself.
    static void ExpectScriptDone() {
        EXPECT_FALSE(Script.timedOut) << "the run waited for keys that never came";
        EXPECT_EQ(Script.next, Script.cues.size()) << "cues left: the run ended early";
    }
    static int Seen(Phase p) { return Script.seen[p]; }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    static std::string StatusLog() {
        LogPrintf("flush\n");
        return ReadFile("zemra.log");
    }
};

// Versus: both pick, player 1 takes the stage; VS screen, the match, the
// victory screen, and the select screen again, which Esc leaves.
TEST_F(MenuFlowTest, VersusRunsSelectVsMatchVictoryAndComesBackToSelect) {
    Load(FlowText());
    Cues({{kPhaseSelect, 1, {SDLK_COMMA, SDLK_f, SDLK_COMMA}}, {kPhaseSelect, 2, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 1, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 1);
    EXPECT_EQ(Seen(kPhaseBetween), 2) << "the VS screen before the match, the victory screen after it";
    EXPECT_EQ(Fight()->arcadeSide, 0);
    EXPECT_EQ(Fight()->round.totalMatches, 1);
    const std::string log = ReadFile("match.log");
    EXPECT_EQ(log.find("[Match 1]\ntotalmatches = 1\nteam1.1 = testchar\nteam2.1 = testchar\n"
                       "stage = stages/test.def\n\n"),
              0u)
        << log;
    EXPECT_EQ(Count(log, "[Match "), 1u + Count(log, " Round "));
}

// Esc on the VS screen skips the match: the run ends and the select screen
// comes back.
TEST_F(MenuFlowTest, LeavingTheVsScreenSkipsTheMatch) {
    Load(FlowText());
    Cues({{kPhaseSelect, 1, {SDLK_COMMA, SDLK_f, SDLK_COMMA}},
          {kPhaseBetween, 1, {SDLK_ESCAPE}},
          {kPhaseSelect, 2, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 1, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 0);
    EXPECT_EQ(Fight()->round.totalMatches, 1) << "counted before the VS screen";
    EXPECT_EQ(StatusLog().find("Start of game loop"), std::string::npos);
}

}  // namespace
