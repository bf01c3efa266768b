// The hotkey pass in a fight: the debug keys with and without Ctrl, Shift and
// Alt, the switches that enable them, the frame-skip steps, the quick match's
// switch into training, the demo fight's end on a key, single step and the
// screenshot of a paused game. Keys come through the keyboard ring, held
// modifiers through the key table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/error_state.h"
#include "services/core/text_ring.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// These tests press keys in a running two-player round and check what one hotkey pass changes. The
// effects are spread over the players, the round state, the fight variables and the global Game
// settings, so a test often sets a value away from its goal first and then looks for the change.
// Most tests drive GameHandleKeys alone through the Key helper; the picture and overlay tests run
// a whole GameLoop tick and read the frame's pixels. The keyboard, the pause byte and the quit
// flag are global, so they are reset after each test.
constexpr int32_t kSpace = 32, kScrollLock = 302, kF1 = 282, kF2 = 283, kF3 = 284, kF4 = 285, kF5 = 286,
                  kF8 = 289, kF12 = 293, kShift = 304, kCtrl = 306, kAlt = 308;

// The fixture owns a round world with a stage loaded and the fight under way, and gives short
// names to the parts the tests touch. References from Round() and F() point into world_ and show
// changes at once.
class FightKeysTest : public TempDirTest {
protected:
    // The order matters: the stage file must exist before StageLoad, and the stage must be loaded
    // before the round is reset. The round is then stepped through its opening until it is in the
    // fight state and past its first tick, so keys act on a live fight. Debug keys are enabled
    // last; tests of the switch turn them off themselves.
    void SetUp() override {
        StageText().Write("stages/keys.def");
        FightVars& f = world_.Fight();
        f.stagePath = "stages/keys.def";
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        RoundReset();
        while (Round().state != kRoundFight || Round().stateTick <= 1) RoundStateUpdate();
        KbdInit();
        // The capture ring is global and outlives a test, so it is allocated only while its
        // capacity is still 0.
        if (InputCaptureRing.capacity == 0) IntArrayInit(&InputCaptureRing, kCaptureRingSize);
        Game->settings.allowDebugKeys = 1;
    }
    // A pause byte or quit request left set would carry over into the next test, as would queued
    // keys and captured events.
    void TearDown() override {
        KbdClear();
        InputCaptureClear();
        KbdPauseByte = 0;
        QuitRequested = 0;
    }
    // One hotkey pass with the key in the ring and the modifiers held.
    void Key(int32_t key, std::initializer_list<int32_t> held = {}) {
        // Modifiers are only marked as held and never pushed as key events. Key 0 pushes nothing,
        // which gives a pass without a key press. The modifiers are let go after the pass so that
        // they do not affect the next call.
        for (int32_t h : held) KbdKeyTable[h] = 1;
        if (key) KbdQueuePush(key);
        GameHandleKeys();
        for (int32_t h : held) KbdKeyTable[h] = 0;
    }
    RoundState& Round() { return world_.Round(); }
    FightVars& F() { return world_.Fight(); }
    Player* P(int32_t slot) { return world_.P(slot); }
    RoundWorld world_;
};

TEST_F(FightKeysTest, KeysWithoutCtrlChangeLifePowerTimeAndRequests) {
    struct Case {
        const char* what;
        int32_t key;
        std::initializer_list<int32_t> held;
        int32_t life1, life2;  // expected; -1 unchanged (full)
    };
    const Case cases[] = {
        {"F1 knocks out side 2", kF1, {}, -1, 0},       {"Ctrl+F1 knocks out side 1", kF1, {kCtrl}, 0, -1},
        {"F2 leaves both at 1", kF2, {}, 1, 1},         {"Shift+F2 spares side 1", kF2, {kShift}, -1, 1},
        {"Ctrl+F2 spares side 2", kF2, {kCtrl}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both players are refilled before each case; otherwise a knockout from the case before
        // could pass for this one's result.
        for (int32_t s = 1; s <= 2; ++s) P(s)->life = P(s)->lifeMax;
        Key(c.key, c.held);
        EXPECT_EQ(P(1)->life, c.life1 < 0 ? P(1)->lifeMax : c.life1);
        EXPECT_EQ(P(2)->life, c.life2 < 0 ? P(2)->lifeMax : c.life2);
    }

    // F3: full power for players 1 and 2.
    for (int32_t s = 1; s <= 2; ++s) *P(s)->powerRef = 0;
    Key(kF3);
    for (int32_t s = 1; s <= 2; ++s) EXPECT_EQ(*P(s)->powerRef, *P(s)->powerMaxRef);

    // F4: full life, then a round reset; with Shift a match reload instead.
    P(1)->life = 10;
    Key(kF4);
    EXPECT_EQ(P(1)->life, P(1)->lifeMax);
    EXPECT_EQ(F().roundResetRequest, 1);
    EXPECT_EQ(F().matchReloadRequest, 0);
    // The pass only raises the request and nothing in this test consumes it. It is cleared by hand
    // so that the check after Shift+F4 can tell that no new one was raised.
    F().roundResetRequest = 0;
    Key(kF4, {kShift});
    EXPECT_EQ(F().matchReloadRequest, 1);
    EXPECT_EQ(F().roundResetRequest, 0);

    // F5: the time runs out.
    Key(kF5);
    EXPECT_EQ(Round().timer, 1);

    // F8: the debug console and the clipboards are emptied.
    TextRingPrintf(Game->console, "console line\n");
    TextRingPrintf(P(2)->clipboard, "clipboard line\n");
    Key(kF8);
    EXPECT_EQ(world_.Script().Console(), "");
    EXPECT_STREQ(TextRingLine(P(2)->clipboard, P(2)->clipboard->oldest), "");
}

TEST_F(FightKeysTest, HoldingSpaceKeepsEveryFighterFullEveryTick) {
    Game->settings.options.time = 30;
    // The state number, the alive flag and the pending hit velocity are all set to a knocked-out
    // or just-hit condition, so that the refill has something to undo.
    P(2)->stateNo = 5150;  // lying knocked out
    P(2)->alive = 0;
    P(1)->getHit.xVelAdd = 5;
    // Space is held through the key table and not queued, so each Key(0) below sees it as still
    // down.
    KbdKeyTable[kSpace] = 1;
    for (int32_t tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        // Life and power are drained again in every tick, which shows that the refill repeats and
        // is not tied to the first press.
        P(1)->life = 7;
        *P(2)->powerRef = 0;
        Key(0);
        EXPECT_EQ(P(1)->life, P(1)->lifeMax);
        EXPECT_EQ(*P(2)->powerRef, *P(2)->powerMaxRef);
        // The timer is set to the last frame of the count that shows 30. With 60 frames per count
        // that is 31 * 60 - 1 = 1859, and 1859 / 60 gives 30 in whole numbers.
        EXPECT_EQ(Round().timer, 31 * F().roundConfig.framesPerCount - 1);
    }
    EXPECT_EQ(P(2)->stateNo, 5120) << "up from lying";
    EXPECT_EQ(P(2)->alive, 1);
    EXPECT_EQ(P(1)->getHit.xVelAdd, 0);
    // Training keeps its own time.
    F().gameType = kGameTraining;
    // A timer of -1 is the infinite one, and holding Space must not replace it with the time from
    // the options.
    Round().timer = -1;
    Key(0);
    EXPECT_EQ(Round().timer, -1);
    KbdKeyTable[kSpace] = 0;
}

TEST_F(FightKeysTest, DebugKeysNeedTheSettingOrAPlayerOnTheDebugDisplay) {
    Game->settings.allowDebugKeys = 0;
    Game->settings.allowDebugMode = 1;
    Key(kF1);
    EXPECT_EQ(P(2)->life, P(2)->lifeMax) << "debug keys are off";
    // Ctrl+D walks the display through the active players, then off.
    Key('d', {kCtrl});
    EXPECT_EQ(F().debugDisplay, 1);
    EXPECT_EQ(F().debugPlayerIndex, 1);
    // The same key that was ignored above works now, although allowDebugKeys is still 0: a player
    // on the debug display is enough.
    Key(kF1);
    EXPECT_EQ(P(2)->life, 0);
    Key('d', {kCtrl});
    EXPECT_EQ(F().debugPlayerIndex, 2);
    // With two active players the third press runs past the last one, which switches the display
    // off and puts the index back to 0.
    Key('d', {kCtrl});
    EXPECT_EQ(F().debugDisplay, 0);
    EXPECT_EQ(F().debugPlayerIndex, 0);
    // Without allowdebugmode Ctrl+D does nothing, even with debug keys on.
    Game->settings.allowDebugMode = 0;
    Game->settings.allowDebugKeys = 1;
    Key('d', {kCtrl});
    EXPECT_EQ(F().debugDisplay, 0);
}

TEST_F(FightKeysTest, CtrlCombinationsToggleTheirSwitches) {
    GameVars& g = *Game;
    g.unthrottled = 0;
    Key('1', {kCtrl});
    EXPECT_EQ(P(1)->ai.aiControlled, 1);
    Key('1', {kCtrl});
    EXPECT_EQ(P(1)->ai.aiControlled, 0);
    // Without Ctrl the digit is no debug key.
    Key('2');
    EXPECT_EQ(P(2)->ai.aiControlled, 0);
    // Players 3 and 4 are absent in a one-on-one fight: their keys do nothing.
    for (int32_t key : {'3', '4'}) {
        Key(key, {kCtrl});
        Key(key, {kCtrl, kAlt});
    }
    EXPECT_EQ(Game->activeCount, 2);
    // Ctrl+Alt: a player leaves and comes back.
    Key('2', {kCtrl, kAlt});
    // Leaving also lowers the shared activeCount, from 2 to 1, so the flag and the count have to
    // change together.
    EXPECT_EQ(P(2)->active, 0);
    EXPECT_EQ(Game->activeCount, 1);
    EXPECT_EQ(P(2)->ai.aiControlled, 0) << "Alt takes the place of the computer switch";
    Key('2', {kCtrl, kAlt});
    EXPECT_EQ(P(2)->active, 1);

    Key('v', {kCtrl});
    EXPECT_EQ(g.settings.vretrace, 1);
    Key('s', {kCtrl});
    EXPECT_EQ(g.unthrottled, 1);
    Key('s', {kCtrl});
    EXPECT_EQ(g.unthrottled, 0);
    Key('l', {kCtrl});
    EXPECT_EQ(F().fightScreenDisplay, 0);
    // The display has three settings in a ring: the presses give 1, then 2, then back to 0.
    for (int32_t mode : {1, 2, 0}) {
        Key('c', {kCtrl});
        EXPECT_EQ(F().clsnDisplay, mode);
    }
    Player* p = P(1);
    p->stateNo = 200;
    p->stateTime = 9;
    p->ctrl = 0;
    p->velX = 3.0f;
    p->velY = -2.0f;
    Key('i', {kCtrl});
    EXPECT_EQ(p->prevStateNo, 200);
    EXPECT_EQ(p->stateNo, 0);
    EXPECT_EQ(p->stateTime, 0);
    EXPECT_EQ(p->ctrl, 1);
    EXPECT_EQ(p->velX, 0.0f);
    EXPECT_EQ(p->velY, 0.0f);
    EXPECT_EQ(P(2)->stateNo, 0);
}

TEST_F(FightKeysTest, CtrlFStepsTheFrameSkipAndLeavingFastRunEndsIt) {
    GameVars& g = *Game;
    g.unthrottled = 0;
    g.frameSkip = -1;
    // At normal speed the steps form a ring: from -1 through 0, 1 and 2 back to -1, with the sound
    // left on throughout.
    for (int32_t skip : {0, 1, 2, -1}) {
        Key('f', {kCtrl});
        EXPECT_EQ(g.frameSkip, skip);
        EXPECT_EQ(g.settings.sound, 1);
    }
    // Unthrottled, 2 steps on to the silent fast run.
    g.unthrottled = 1;
    // Unthrottled, the ring has one more step, 2000, and only that step turns the sound off.
    // Leaving it must turn the sound on again.
    for (int32_t skip : {0, 1, 2, 2000}) {
        Key('f', {kCtrl});
        EXPECT_EQ(g.frameSkip, skip);
    }
    EXPECT_EQ(g.settings.sound, 0);
    Key('f', {kCtrl});
    EXPECT_EQ(g.frameSkip, -1);
    EXPECT_EQ(g.settings.sound, 1);
    // Four presses from -1 go through 0, 1 and 2 to 2000, which brings back the fast run for the
    // Ctrl+S case.
    for (int32_t i = 0; i < 4; ++i) Key('f', {kCtrl});
    EXPECT_EQ(g.frameSkip, 2000);
    // Ctrl+S back to the normal speed ends the fast run.
    Key('s', {kCtrl});
    EXPECT_EQ(g.unthrottled, 0);
    EXPECT_EQ(g.frameSkip, -1);
    EXPECT_EQ(g.settings.sound, 1);
}

TEST_F(FightKeysTest, CtrlTSwitchesAQuickMatchIntoTrainingAndBack) {
    Key('t', {kCtrl});
    EXPECT_EQ(F().gameType, kGameNormal) << "only in a quick match";
    // The menu chooser, the computer control of player 2 and the training item are set to nonzero
    // values so that the switch has to clear each of them.
    F().match.quickMatch = 1;
    F().menuChooser = 1;
    P(2)->ai.aiControlled = 1;
    F().training.item = 2;
    Key('t', {kCtrl});
    EXPECT_EQ(F().gameType, kGameTraining);
    EXPECT_EQ(F().menuChooser, 0);
    EXPECT_EQ(P(2)->ai.aiControlled, 0);
    EXPECT_EQ(Round().timer, -1);
    EXPECT_EQ(F().training.item, 0);
    EXPECT_EQ(F().trainingMenuVisible, 1);
    Key('t', {kCtrl});
    EXPECT_EQ(F().gameType, kGameNormal);
    EXPECT_EQ(F().trainingMenuVisible, 0);
}

TEST_F(FightKeysTest, ADemoFightEndsOnAKeyPressButNotOnScrollLockOrARelease) {
    F().demo.running = 1;
    Game->unthrottled = 1;
    Key(kScrollLock);
    // A release arrives as the same key code with kKbdReleaseBit set, so the pass has to tell it
    // from a press.
    Key('a' | kKbdReleaseBit);
    EXPECT_EQ(F().leaveMatch, 0);
    EXPECT_EQ(Game->unthrottled, 1);
    Key('a');
    // Ending the demo also drops the unthrottled speed.
    EXPECT_EQ(F().leaveMatch, 1);
    EXPECT_EQ(Game->unthrottled, 0);
}

TEST_F(FightKeysTest, CapturedEventsFillTheEventRing) {
    EventRingPush(&InputCaptureRing, RoundWorld::KeyOf(1, KeySlotA));
    EventRingPush(&InputCaptureRing, RoundWorld::KeyOf(1, KeySlotA) | kMergedReleaseBit);
    // A stale event is put in the ring before the pass. It must be gone afterwards: the pops give
    // the press, then the release in the order captured, then nothing.
    EventRingPush(&F().events, 999);  // last tick's
    Key(0);
    int32_t code = 0;
    ASSERT_EQ(EventRingPop(&F().events, &code), 1);
    EXPECT_EQ(code, RoundWorld::KeyOf(1, KeySlotA));
    ASSERT_EQ(EventRingPop(&F().events, &code), 1);
    EXPECT_EQ(code, RoundWorld::KeyOf(1, KeySlotA) | kMergedReleaseBit);
    EXPECT_EQ(EventRingPop(&F().events, &code), 0);
}

TEST_F(FightKeysTest, PausedTrainingResumesOnlyOnScrollLockWhichStepsOneTick) {
    F().gameType = kGameTraining;
    KbdPauseByte = 1;
    Key('a');
    EXPECT_EQ(KbdPauseByte, 1) << "a key other than Scroll Lock";
    // The unpausing pass only clears the pause byte and notes the single step. The next pass lets
    // one tick run, sets the pause byte again and uses up the step.
    Key(kScrollLock);
    EXPECT_EQ(KbdPauseByte, 0);
    EXPECT_EQ(F().singleStep, 1);
    Key(0);
    EXPECT_EQ(Game->paused, 0) << "the one tick runs";
    EXPECT_EQ(KbdPauseByte, 1) << "and pauses again";
    EXPECT_EQ(F().singleStep, 0);
    // Outside training any key resumes.
    F().gameType = kGameNormal;
    Key('a');
    EXPECT_EQ(KbdPauseByte, 0);
}

// Counts the pictures in the current folder, not in its subfolders. The rfind call with position 0
// matches only names that begin with the prefix.
int32_t PngCount() {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("zemra", 0) == 0 && e.path().extension() == ".png") ++n;
    }
    return n;
}

TEST_F(FightKeysTest, F12SavesAPictureAtOnceOrWhilePausedOneTickLaterWithoutThePausedBox) {
    Key(kF12);
    EXPECT_EQ(PngCount(), 1);
    EXPECT_EQ(F().screenshotPending, 0);

    // Paused: the frame of this tick is drawn without the box...
    KbdPauseByte = 1;
    Game->unthrottled = 1;
    // The key is queued directly because GameLoop makes its own hotkey pass; Key would run one
    // before the loop.
    KbdQueuePush(kF12);
    QuitRequested = 1;  // one tick
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    // The request is only noted in this tick and no new file exists yet. The picture follows in
    // the next pass, once a frame without the box has been drawn.
    EXPECT_EQ(F().screenshotPending, 1);
    EXPECT_EQ(PngCount(), 1);
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    // Samples row 8, column 293 of the 640-wide frame, where the box's colour would be.
    EXPECT_NE(pixels[8 * 640 + 320 - 27], GfxMapRGB(80, 80, 128)) << "no PAUSED box";
    // ... and taken on the next.
    QuitRequested = 0;
    Key(0);
    EXPECT_EQ(PngCount(), 2);
    EXPECT_EQ(F().screenshotPending, 0);
    EXPECT_EQ(KbdPauseByte, 1) << "F12 does not resume";
}

// The overlay region's pixels of one paused (so unchanging) tick.
std::vector<uint16_t> OverlayRegion() {
    KbdPauseByte = 1;
    QuitRequested = 1;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    QuitRequested = 0;
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    // Copies the bottom 45 rows, 435 to 479, which is 28800 pixels. A copy is needed because the
    // next call draws over the same frame.
    return std::vector<uint16_t>(pixels + (480 - 45) * 640, pixels + 480 * 640);
}

TEST_F(FightKeysTest, TheDebugDisplayDrawsTheOverlayUnlessADemoHidesIt) {
    std::unique_ptr<Font, void (*)(Font*)> font(FontLoadFile(ZEMRA_CONTENT_DIR "/font/f-4x6.def", 0),
                                                FontFree);
    ASSERT_NE(font, nullptr);
    Game->debugFont = font.get();
    // The reference picture is taken with the font already set and the display off, so that the
    // display is the only difference from the next one.
    const std::vector<uint16_t> plain = OverlayRegion();
    F().debugDisplay = 1;
    F().debugPlayerIndex = 1;
    EXPECT_NE(OverlayRegion(), plain);
    F().demo.running = 1;
    const std::vector<uint16_t> demoShown = OverlayRegion();
    F().debugDisplay = 0;
    // With the demo running, display on and display off must give the same pixels, which means
    // that the overlay was not drawn.
    EXPECT_EQ(demoShown, OverlayRegion()) << "a demo shows it only with its debuginfo setting";
    F().demo.running = 0;
    // Game holds only a plain pointer to the font, which is freed when the test ends, so the
    // pointer is cleared first.
    Game->debugFont = nullptr;
}

}  // namespace
