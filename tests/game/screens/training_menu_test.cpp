// The training menu over a paused training fight: the dummy settings of each
// page written to the dummy and read back from it, moving through items and
// values with wrapping, the page change that reaches the dummy on the next
// call, the buttons let go after a change, the human of either side, the
// attack button that resumes, and the box drawn in place of "PAUSED".
#include "game/screens/training_menu.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/fight/stage.h"
#include "graphics/render/render_target.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

class TrainingMenuTest : public TempDirTest {
protected:
    void SetUp() override {
        StageText().Write("stages/training.def");
        FightVars& f = world_.Fight();
        f.stagePath = "stages/training.def";
        ASSERT_EQ(StageLoad(), 1);
        RoundReset();
        f.gameType = kGameTraining;
        f.training = TrainingMenuState{};
        MenuTrainingReset();
        Game->paused = 1;
    }
    // The human's (player 1's unless it says otherwise) button as this
    // tick's code; the menu's result.
    int32_t Button(int32_t slot, int32_t human = 1) {
        return MenuTrainingInput(RoundWorld::KeyOf(human, slot));
    }
    void Buttons(std::initializer_list<int32_t> slots) {
        for (int32_t s : slots) Button(s);
    }
    FightVars& F() { return world_.Fight(); }
    AiBlock& Dummy() { return world_.P(2)->ai; }
    RoundWorld world_;
};

TEST_F(TrainingMenuTest, DistanceMediumWritesItsNearAndFar) {
    ASSERT_EQ(F().trainingMenuVisible, 1);
    Buttons({KeySlotCrouch, KeySlotCrouch, KeySlotCrouch});
    EXPECT_EQ(F().training.item, 3);
    Buttons({KeySlotRight, KeySlotRight});
    EXPECT_EQ(F().training.values[0][3], 2);
    EXPECT_EQ(Dummy().aiDummyNear, 150);
    EXPECT_EQ(Dummy().aiDummyFar, 100);
    EXPECT_EQ(Dummy().aiControlled, 1);
    EXPECT_EQ(Dummy().aiDummyControl, 0);
    // Each distance, and back to "Any" past the last.
    const int32_t nearFar[][2] = {{0, 280}, {0, 0}, {50, 0}};
    for (const auto& nf : nearFar) {
        Button(KeySlotRight);
        EXPECT_EQ(Dummy().aiDummyNear, nf[0]);
        EXPECT_EQ(Dummy().aiDummyFar, nf[1]);
    }
}

TEST_F(TrainingMenuTest, ItemsAndValuesWrapAndEachSettingReachesTheDummy) {
    // Up from the first item is the last: "Button jam"; left from "None" is "Start".
    Button(KeySlotJump);
    EXPECT_EQ(F().training.item, 4);
    Button(KeySlotLeft);
    EXPECT_EQ(Dummy().aiDummyJam, 7);
    // "Dummy mode": Crouch; "Guard mode": Auto, and round again to None.
    Buttons({KeySlotJump, KeySlotJump, KeySlotRight});
    EXPECT_EQ(Dummy().aiDummyMode, 1);
    Buttons({KeySlotJump, KeySlotRight});
    EXPECT_EQ(Dummy().aiDummyGuard, 1);
    Button(KeySlotRight);
    EXPECT_EQ(Dummy().aiDummyGuard, 0);
    // Moving onto an item shows the value it holds.
    Buttons({KeySlotCrouch, KeySlotCrouch, KeySlotCrouch});
    EXPECT_EQ(F().training.item, 4);
    EXPECT_EQ(F().training.value, 7);
}

TEST_F(TrainingMenuTest, SettingsAreReadBackFromTheDummy) {
    Dummy().aiDummyNear = 150;
    Dummy().aiDummyFar = 100;
    Dummy().aiDummyMode = 3;
    Dummy().aiDummyJam = 5;
    MenuTrainingInput(0);
    const int32_t* v = F().training.values[0];
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], 2);
    EXPECT_EQ(v[4], 5);
    // A stored value outside the item's range still names one of its texts.
    Dummy().aiDummyJam = 42;
    MenuTrainingInput(0);
    EXPECT_GE(v[4], 0);
    EXPECT_LT(v[4], 8);
}

TEST_F(TrainingMenuTest, PagesChangeTheDummyControlOnTheNextCall) {
    Button(KeySlotRight);  // "Dummy control": AI
    EXPECT_EQ(F().training.page, 1);
    EXPECT_EQ(Dummy().aiDummyControl, 0) << "the page as it was at the start of the call";
    MenuTrainingInput(0);
    EXPECT_EQ(Dummy().aiControlled, 1);
    EXPECT_EQ(Dummy().aiDummyControl, 1);
    // "AI Level": 1 more than its value.
    Dummy().aiLevel = 4;
    Buttons({KeySlotCrouch, KeySlotRight});
    EXPECT_EQ(Dummy().aiLevel, 5);
    // Manual: the dummy is the human's to drive.
    Buttons({KeySlotCrouch, KeySlotRight});
    EXPECT_EQ(F().training.item, 0);
    MenuTrainingInput(0);
    EXPECT_EQ(F().training.page, 2);
    EXPECT_EQ(Dummy().aiControlled, 0);
    // The page survives a new match.
    MenuTrainingReset();
    MenuTrainingInput(0);
    EXPECT_EQ(F().training.page, 2);
}

TEST_F(TrainingMenuTest, AChangeLetsGoOfTheDummysButtons) {
    InputBuf& buf = world_.P(2)->inputBuf;
    buf.facing = 1;
    InputBufPush(&buf, KeySlotA);
    InputBufPush(&buf, KeySlotLeft);  // physical right while facing left
    Button(KeySlotCrouch);
    EXPECT_EQ(buf.buttons[KeySlotA], 1) << "moving through items changes nothing";
    Button(KeySlotRight);
    for (int32_t b = 1; b < kInputBufButtons; ++b) EXPECT_EQ(buf.buttons[b], 0) << b;
}

TEST_F(TrainingMenuTest, ZTogglesTheMenuAndAnAttackButtonResumes) {
    EXPECT_EQ(Button(KeySlotZ), 0);
    EXPECT_EQ(F().trainingMenuVisible, 0);
    EXPECT_EQ(Button(KeySlotA), 0) << "hidden: the menu takes no buttons";
    EXPECT_EQ(Button(KeySlotZ), 0);
    EXPECT_EQ(F().trainingMenuVisible, 1);
    EXPECT_EQ(Button(KeySlotA), 1);
    EXPECT_EQ(Button(KeySlotStart), 1);
    EXPECT_EQ(MenuTrainingInput(RoundWorld::KeyOf(1, KeySlotA) | kMergedReleaseBit), 0);
    // Not paused, nothing.
    Game->paused = 0;
    EXPECT_EQ(Button(KeySlotZ), 0);
    EXPECT_EQ(F().trainingMenuVisible, 1);
}

TEST_F(TrainingMenuTest, WhenPlayer2ChoseTheDummyIsPlayer1) {
    F().menuChooser = 1;
    EXPECT_EQ(Button(KeySlotA, 1), 0) << "player 1's keys are not the human's";
    MenuTrainingInput(RoundWorld::KeyOf(2, KeySlotCrouch));
    MenuTrainingInput(RoundWorld::KeyOf(2, KeySlotRight));
    EXPECT_EQ(world_.P(1)->ai.aiDummyGuard, 1);
    EXPECT_EQ(world_.P(2)->ai.aiDummyGuard, 0);
}

TEST_F(TrainingMenuTest, TheHotkeyPassResumesOnTheHumansAttackButton) {
    KbdInit();
    if (InputCaptureRing.capacity == 0) IntArrayInit(&InputCaptureRing, kCaptureRingSize);
    KbdPauseByte = 1;
    EventRingPush(&InputCaptureRing, RoundWorld::KeyOf(1, KeySlotRight));
    GameHandleKeys();
    EXPECT_EQ(KbdPauseByte, 1);
    EXPECT_EQ(F().training.value, 1) << "the menu took the button";
    EventRingPush(&InputCaptureRing, RoundWorld::KeyOf(1, KeySlotB));
    GameHandleKeys();
    EXPECT_EQ(KbdPauseByte, 0);
    KbdClear();
    InputCaptureClear();
}

TEST_F(TrainingMenuTest, ThePausedLoopDrawsTheMenuInsteadOfThePausedBox) {
    KbdPauseByte = 1;
    QuitRequested = 1;
    Game->unthrottled = 1;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    auto at = [&](int32_t x, int32_t y) { return pixels[y * 640 + x]; };
    EXPECT_EQ(at(320 - 91, 29), GfxMapRGB(80, 80, 128));
    EXPECT_EQ(at(320 + 90, 150), GfxMapRGB(192, 192, 240));
    EXPECT_NE(at(320 - 27, 8), GfxMapRGB(80, 80, 128)) << "no PAUSED box";
    KbdPauseByte = 0;
    QuitRequested = 0;
}

}  // namespace
