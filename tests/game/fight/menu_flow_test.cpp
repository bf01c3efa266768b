// The runs that follow a title menu item, driven headless from the select
// screen through the VS screen, the fights, the victory, continue and posing
// screens and back: scripted keys go in as each screen comes up, and the
// match log and the status log tell what was played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "game/screens/select_screen.h"
#include "graphics/render/render_target.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "tests/support/motif_text.h"
#include "tests/support/screen_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/test_character.h"
#include "tests/support/video_frames.h"

namespace {

// What the main thread is showing, as the test's clock sees it.
enum Phase : int {
    kPhaseSelect,      // a select screen waiting for its choices
    kPhaseVs,          // the VS screen: its background's colour on the screen
    kPhaseVictory,     // the victory screen, likewise
    kPhaseFight,       // a fight
    kPhaseWin,         // the win screen's scene
    kPhaseResults,     // the survival results' scene
    kPhaseAfterFight,  // a fight is over, its players still stand: the continue screen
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
    bool fought = false;  // a fight since the last end of one
};
Director Script;
constexpr int64_t kClockStep = 1000;
constexpr int64_t kMaxClockCalls = 4000000;
// The clear colours of VersusBG and VictoryBG, by which their screens show.
constexpr uint8_t kVsColour[3] = {0, 252, 0};
constexpr uint8_t kVictoryColour[3] = {248, 0, 248};

bool ShowsColour(const uint8_t* c) {
    return Game->frameBuffer && FramePixel(Game->frameBuffer, 300, 300) == GfxMapRGB(c[0], c[1], c[2]);
}

bool PhaseOn(int phase) {
    const FightVars* f = Game ? Fight() : nullptr;
    if (!f || !Game->charTable) return false;
    const SelectScreen& s = SelectState;
    const Player* human = PlayerAtSlot(f->arcadeSide == 2 ? 2 : 1);
    switch (phase) {
        case kPhaseSelect:
            return s.tick >= 1 && s.fadeOutTick < 0 && !s.backedOut;
        case kPhaseVs:
            return f->screenMode == kScreenNone && ShowsColour(kVsColour);
        case kPhaseVictory:
            return f->screenMode == kScreenNone && ShowsColour(kVictoryColour);
        case kPhaseFight:
            return f->screenMode == kScreenFight;
        case kPhaseWin:
            return f->screenMode == kScreenWin;
        case kPhaseResults:
            return f->screenMode == kScreenSurvivalResults;
        case kPhaseAfterFight:
            return f->screenMode == kScreenNone && human && f->round.matchDecided && Script.fought;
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
    if (d.on[kPhaseFight]) d.fought = true;
    if (d.on[kPhaseAfterFight]) d.fought = false;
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
        WriteDrainingFighter();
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
    // Short VS and victory screens with backgrounds of their own colours.
    static KeyedText FlowText() {
        KeyedText text = MotifText();
        text.Set("VersusBGdef", "bgclearcolor", "0, 252, 0")
            .Set("VictoryBGdef", "bgclearcolor", "248, 0, 248")
            .Set("VS Screen", "time", "3")
            .Set("Victory Screen", "time", "3")
            .Set("Select Info", "fadein.time", "1")
            .Set("Select Info", "fadeout.time", "1");
        return text;
    }
    // The test fighter on cells 0 and 2 (where player 2's cursor starts),
    // the arcade opponents; on cell 1 one whose life runs out in every round.
    // With weakOpponents, the fighters of cells 1 and 2 are the one whose life
    // runs out, the only arcade opponents. One stage.
    void Load(const KeyedText& text, bool weakOpponents = false) {
        LoadMotif(text);
        AddCharacter(0, "testchar", 10, 13);
        AddCharacter(1, "weak", 12, 11);
        AddCharacter(2, weakOpponents ? "weak" : "testchar", 12, 11);
        CharTable& table = *Game->charTable;
        table.slots[weakOpponents ? 0 : 1].order = -1;
        AddStage("stages/test.def", "Test");
        Select()->arcadeMaxMatches[0] = 2;
        Fight()->roundConfig.matchWins = 1;
    }
    // The test fighter, whose life runs out in every round of the fight (from
    // a trigger that reads the round, as real content's do).
    static void WriteDrainingFighter() {
        std::vector<CharFile> files = TestCharacterFiles();
        SetCharFile(&files, "weak.def", FindCharFile(&files, kTestCharDef)->bytes);
        RemoveCharFile(&files, kTestCharDef);
        const std::string drain =
            "[Statedef -2]\n[State -2, drain]\ntype = LifeAdd\ntrigger1 = RoundState = 2\nvalue = -25\n";
        SetCharFile(&files, "testchar.st", FindCharFile(&files, "testchar.st")->bytes + drain);
        WriteCharFolder("chars/weak", files);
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
    EXPECT_EQ(Seen(kPhaseVs), 1);
    EXPECT_EQ(Seen(kPhaseVictory), 1);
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
          {kPhaseVs, 1, {SDLK_ESCAPE}},
          {kPhaseSelect, 2, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 1, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 0);
    EXPECT_EQ(Fight()->round.totalMatches, 1) << "counted before the VS screen";
    EXPECT_EQ(StatusLog().find("Start of game loop"), std::string::npos);
}

// Arcade: two opponents, each beaten on time. The victory screen follows the
// first match only; after the last one the run is won: the win screen's
// scene, the motif's default ending and the credits, and the intro is due again.
TEST_F(MenuFlowTest, AWonArcadeRunShowsTheWinScreenThenTheDefaultEndingAndCredits) {
    KeyedText text = FlowText();
    text.Set("Win Screen", "enabled", "1")
        .Set("Default Ending", "enabled", "1")
        .Set("Default Ending", "storyboard", "ending.def")
        .Set("End Credits", "enabled", "1")
        .Set("End Credits", "storyboard", "credits.def");
    Load(text, true);
    Fight()->demo.introPlayed = 1;
    Cues({{kPhaseSelect, 1, {SDLK_COMMA}}});
    EXPECT_EQ(GameMenuItemRun(1, 0, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Fight()->arcadeSide, 1);
    EXPECT_EQ(Seen(kPhaseFight), 2);
    EXPECT_EQ(Seen(kPhaseWin), 1);
    EXPECT_EQ(Seen(kPhaseVs), 2);
    EXPECT_EQ(Seen(kPhaseVictory), 1) << "none after the last match";
    const ArcadeOrder& order = Select()->arcade;
    EXPECT_EQ(order.length, 2);
    EXPECT_EQ(order.progress, 2);
    EXPECT_EQ(order.matches, 2);
    EXPECT_EQ(Fight()->demo.introPlayed, 0);
    const std::string log = ReadFile("match.log");
    EXPECT_NE(log.find("[Match 1]\ntotalmatches = 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Match 2]\ntotalmatches = 2\n"), std::string::npos) << log;
    const std::string status = StatusLog();
    const size_t ending = status.find("Playing storyboard ending.def");
    ASSERT_NE(ending, std::string::npos) << status;
    EXPECT_NE(status.find("Playing storyboard credits.def", ending), std::string::npos);
    EXPECT_LT(status.rfind("Start of game loop"), ending) << "the win screen's scene comes first";
}

// A select file without arcade.maxmatches gives a single arcade run an empty
// order: no match is started against nobody; the run ends at once, back to
// the title, and the status log says why.
TEST_F(MenuFlowTest, AnArcadeRunWithoutOpponentsEndsBeforeAnyMatch) {
    LoadMotif(FlowText());
    WriteFile("data/select.def",
              "[Characters]\ntestchar, stages/test.def\nweak, stages/test.def\n[ExtraStages]\n"
              "stages/test.def\n[Options]\nteam.maxmatches = 2\n");
    ErrorMessage.Clear();
    ASSERT_EQ(SelectOpen("select.def"), 1) << ErrorMessage.c_str();
    ASSERT_EQ(SelectLoad(), 1) << ErrorMessage.c_str();
    ASSERT_EQ(Game->charTable->count, 2);
    Fight()->roundConfig.matchWins = 1;
    Fight()->demo.introPlayed = 1;
    Cues({{kPhaseSelect, 1, {SDLK_COMMA}}});
    EXPECT_EQ(GameMenuItemRun(1, 0, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Fight()->arcadeSide, 1);
    EXPECT_EQ(Select()->arcade.length, 0);
    EXPECT_EQ(Seen(kPhaseVs), 0);
    EXPECT_EQ(Seen(kPhaseFight), 0);
    EXPECT_EQ(Fight()->round.matchNo, 0);
    EXPECT_EQ(ReadFile("match.log").find("[Match"), std::string::npos);
    const std::string status = StatusLog();
    EXPECT_NE(status.find("The arcade order is empty: the select file's arcade.maxmatches gives no matches"),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("No opponents left in the arcade order: the run ends\n"), std::string::npos);
    EXPECT_EQ(status.find("Start of game loop"), std::string::npos);
}

// Esc on the victory screen after the first arcade match ends the run.
TEST_F(MenuFlowTest, LeavingTheVictoryScreenEndsTheArcadeRun) {
    Load(FlowText(), true);
    Cues({{kPhaseSelect, 1, {SDLK_COMMA}}, {kPhaseVictory, 1, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 0, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 1);
    EXPECT_EQ(ReadFile("match.log").find("[Match 2]"), std::string::npos);
}

// A lost arcade match: Yes on the continue screen goes back to the select
// screen (the pick again) and the same match is fought anew; No after the
// second loss ends the run with the game-over storyboard.
TEST_F(MenuFlowTest, ALostArcadeMatchContinuesOnYesAndEndsInGameOverOnNo) {
    KeyedText text = FlowText();
    text.Set("Continue Screen", "enabled", "1")
        .Set("Game Over Screen", "enabled", "1")
        .Set("Game Over Screen", "storyboard", "gameover.def");
    Load(text);
    Fight()->demo.introPlayed = 1;
    // The fighter that loses its life; the continue's select screen starts on it.
    Cues({{kPhaseSelect, 1, {SDLK_RIGHT, SDLK_COMMA}},
          {kPhaseAfterFight, 1, {SDLK_COMMA}},
          {kPhaseSelect, 2, {SDLK_COMMA}},
          {kPhaseAfterFight, 2, {SDLK_RIGHT, SDLK_COMMA}}});
    EXPECT_EQ(GameMenuItemRun(1, 0, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 2);
    EXPECT_EQ(Seen(kPhaseVs), 2) << "before each try";
    EXPECT_EQ(Seen(kPhaseVictory), 0);
    EXPECT_EQ(Fight()->match.backToSelect, 0);
    EXPECT_EQ(Select()->arcade.progress, 1) << "the lost match still moves the order on";
    EXPECT_EQ(Fight()->demo.introPlayed, 0);
    const std::string log = ReadFile("match.log");
    EXPECT_NE(log.find("[Match 1]\ntotalmatches = 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Match 1]\ntotalmatches = 2\n"), std::string::npos) << "the same match again";
    EXPECT_EQ(log.find("[Match 2]"), std::string::npos);
    EXPECT_NE(StatusLog().find("Playing storyboard gameover.def"), std::string::npos);
}

// Survival: single against random opponents in two line-ups; the human's
// first lost round ends the run, with the survival results' scene.
TEST_F(MenuFlowTest, SurvivalFightsRandomOpponentsAndShowsItsResults) {
    KeyedText text = FlowText();
    text.Set("Survival Results Screen", "enabled", "1");
    Load(text);
    // Own team menu (Single), the fighter that loses its life, the opponents'
    // menu (Single), the stage.
    Cues({{kPhaseSelect, 1, {SDLK_COMMA, SDLK_RIGHT, SDLK_COMMA, SDLK_COMMA, SDLK_COMMA}}});
    EXPECT_EQ(GameMenuItemRun(1, 5, 0), 1);
    ExpectScriptDone();
    const FightVars& f = *Fight();
    EXPECT_EQ(f.survivalSide, 1);
    EXPECT_EQ(f.gameType, kGameSurvival);
    EXPECT_EQ(f.teams[1].lineupCount, 2);
    EXPECT_NE(f.teams[1].lineups[0].members[0].charIndex, -1);
    EXPECT_NE(f.teams[1].lineups[1].members[0].charIndex, -1);
    EXPECT_EQ(f.round.matchWinner, 2);
    EXPECT_EQ(Seen(kPhaseFight), 1);
    EXPECT_EQ(Seen(kPhaseResults), 1);
}

// Training: the fight has no end of its own; Esc leaves it and the select
// screen comes back.
TEST_F(MenuFlowTest, TrainingIsLeftWithEscapeBackToTheSelectScreen) {
    Load(FlowText());
    Cues({{kPhaseSelect, 1, {SDLK_COMMA, SDLK_COMMA, SDLK_COMMA}},
          {kPhaseFight, 1, {SDLK_ESCAPE}},
          {kPhaseSelect, 2, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 7, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Fight()->gameType, kGameTraining);
    EXPECT_EQ(Seen(kPhaseVs), 1);
    EXPECT_EQ(Seen(kPhaseVictory), 0) << "a left match has none";
    EXPECT_EQ(Fight()->round.matchDecided, 0);
}

// A demo whose motif shows neither the select nor the VS screen: random
// fighters, one fight until the demo's end time, then back to the title.
TEST_F(MenuFlowTest, ADemoFightsWithoutTheSelectAndVsScreens) {
    KeyedText text = FlowText();
    text.Set("Demo Mode", "enabled", "1")
        .Set("Demo Mode", "select.enabled", "0")
        .Set("Demo Mode", "vsscreen.enabled", "0")
        .Set("Demo Mode", "fight.endtime", "30");
    Load(text);
    Fight()->demo.running = 1;
    Fight()->survivalSide = 1;  // left over from an earlier run
    EXPECT_EQ(GameMenuItemRun(1, 1, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseSelect), 0);
    EXPECT_EQ(Seen(kPhaseFight), 1);
    EXPECT_EQ(Seen(kPhaseVs), 0);
    EXPECT_EQ(Seen(kPhaseVictory), 0);
    EXPECT_EQ(Fight()->survivalSide, 0);
    EXPECT_EQ(Fight()->leaveMatch, 1);
    EXPECT_NE(ReadFile("match.log").find("[Match 1]"), std::string::npos);
}

// Team versus, simul of two against turns of two, chosen with the keys; with
// pre-caching on, the picks load while the others choose.
TEST_F(MenuFlowTest, TeamVersusSimulAgainstTurnsWithPrecachingRunsToItsEnd) {
    Load(FlowText());
    ASSERT_EQ(PrecacheInit(1), 1);
    // Player 1: Simul, two picks; player 2: down to Turns, confirm, two
    // picks; player 1 confirms the stage.
    Cues({{kPhaseSelect, 1, {SDLK_COMMA, SDLK_COMMA, SDLK_COMMA, SDLK_s, SDLK_f, SDLK_f, SDLK_f, SDLK_COMMA}},
          {kPhaseSelect, 2, {SDLK_ESCAPE}}});
    EXPECT_EQ(GameMenuItemRun(1, 3, 0), 1);
    ExpectScriptDone();
    EXPECT_EQ(Seen(kPhaseFight), 1);
    EXPECT_EQ(Fight()->round.matchDecided, 1);
    EXPECT_EQ(Seen(kPhaseVictory), 1);
    EXPECT_EQ(Game->precache->pending, 0);
    const std::string log = ReadFile("match.log");
    EXPECT_NE(log.find("team1.1 = testchar, testchar\nteam2.1 = testchar\nteam2.2 = testchar\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("p3.name = TestChar\n"), std::string::npos);
}

}  // namespace
