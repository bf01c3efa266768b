// A background over time: positions from camera, velocity, sine motion and
// links, controllers with their timing, ids and types, the reset, the window
// shift and the parallax factor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "graphics/anim/anim_inst.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "tests/support/air_text.h"
#include "tests/support/bg_text.h"
#include "tests/support/blit_scene.h"

namespace {

class BgTickTest : public ::testing::Test {
protected:
    // The ASSERT keeps a test body from running when sprite 0, 0 could not be added, since gtest
    // skips the body after a fatal failure in SetUp. TearDown still runs then and frees the set.
    // Tests hold their BgSetPtr as a local, so the background is gone before the sprites it was
    // loaded with.
    void SetUp() override {
        sprites_ = SprSetCreate(2, 1);
        ASSERT_GE(SceneAddSprite(sprites_, 0, 0, SceneNumberedSprite(4, 2, 0, 0)), 0);
    }
    void TearDown() override { SprSetFree(sprites_); }

    BgSetPtr Load(const BgText& text) { return LoadBgStarted(text.str(), sprites_); }
    // Ticking moves time, controllers, sine phases and animations on. The helper stops there:
    // positionX and positionY are worked out by BgUpdatePos, so a test has to call that, or X and
    // Y below, before it reads them.
    static void Ticks(BgSet* set, int n) {
        for (int i = 0; i < n; ++i) BgTick(set);
    }
    // Position of element i at camera 0, 0 with no screen offset.
    static float X(BgSet* set, int i) {
        // Recomputes the set first, so the result reflects the ticks made so far. BgUpdatePos also
        // stores the camera it is given, so a call here replaces an earlier cameraX and cameraY
        // with 0. It does not advance time or phases, which lets a test read positions between
        // ticks.
        BgUpdatePos(set, 0, 0, 0, 0);
        return BgGetElem(set, i)->positionX;
    }
    static float Y(BgSet* set, int i) {
        BgUpdatePos(set, 0, 0, 0, 0);
        return BgGetElem(set, i)->positionY;
    }

    SpriteSet* sprites_ = nullptr;
};

// The action number an anim element plays.
int32_t Playing(const BgElem* e) {
    // The animation keeps a slot index, not an action number, so the number comes from the key of
    // that slot. The element must have an animation; one made with Normal or Dummy is no use here.
    return e->animation->actionSet->actions->Slot(e->animation->actionSlot).key;
}

TEST_F(BgTickTest, CameraDeltaAndScreenOffset) {
    BgSetPtr set = Load(BgText().Def().Normal("1", 0, 0, {{"start", "100, 50"}, {"delta", "0.5, 2"}}));
    BgUpdatePos(set.get(), 200, 10, 0, 0);
    const BgElem* e = BgGetElem(set.get(), 0);
    EXPECT_EQ(e->positionX, 0.0f);   // 100 - 0.5 * 200
    EXPECT_EQ(e->positionY, 30.0f);  // 50 - 2 * 10
    // The screen offset is added after the camera delta and is not scaled by it: 0 + 7 = 7 and 30
    // - 3 = 27.
    BgUpdatePos(set.get(), 200, 10, 7, -3);
    EXPECT_EQ(e->positionX, 7.0f);
    EXPECT_EQ(e->positionY, 27.0f);
    // The set keeps the camera as passed in, without the screen offset of 7, -3.
    EXPECT_EQ(set->cameraX, 200.0f);
    EXPECT_EQ(set->cameraY, 10.0f);
}

// After 60 ticks x is 5 + 60 * 1 = 65 and y is 0 - 60 * 0.5 = -30. The reset takes the time back
// to 0, which leaves just the start of 5.
TEST_F(BgTickTest, VelocityRunsOnTheSetTimeUntilReset) {
    BgSetPtr set = Load(BgText().Def().Normal("1", 0, 0, {{"start", "5, 0"}, {"velocity", "1, -0.5"}}));
    Ticks(set.get(), 60);
    EXPECT_EQ(set->time, 60);
    EXPECT_EQ(X(set.get(), 0), 65.0f);
    EXPECT_EQ(Y(set.get(), 0), -30.0f);
    BgReset(set.get());
    EXPECT_EQ(X(set.get(), 0), 5.0f);
}

// The first element has a link but nothing to link to, the second is the anchor, and the last two
// both link to it. The controller pushes only the anchor, through id 1, so a push that leaked into
// the linked elements would show up as an extra 1000.
TEST_F(BgTickTest, PositionLinksFollowTheLastUnlinkedElementBeforeControllerOffsets) {
    BgSetPtr set =
        Load(BgText()
                 .Def()
                 .Normal("lonely", 0, 0, {{"positionlink", "1"}, {"start", "3, 4"}, {"sin.y", "2, 4, 1"}})
                 .Normal("anchor", 0, 0, {{"start", "50, 20"}, {"id", "1"}})
                 .Normal("linked", 0, 0, {{"positionlink", "1"}, {"start", "10, 1"}})
                 .Dummy("linked too", {{"positionlink", "1"}, {"start", "-5, 0"}})
                 .Ctrl("push", "posset", {{"ctrlid", "1"}, {"x", "1000"}}));
    BgTick(set.get());
    BgUpdatePos(set.get(), 0, 0, 2, 0);
    // No unlinked element before it: its own start plus its sine (the reset
    // put the phase to 0; one tick made it a quarter period).
    EXPECT_EQ(BgGetElem(set.get(), 0)->positionX, 5.0f);
    // The sine has amplitude 2 and period 4, so phase 1 is at its peak: 4 + 2 = 6. Had the phase
    // of 1 in the file survived the load, the tick would have made it 2 and the sine 0.
    EXPECT_NEAR(BgGetElem(set.get(), 0)->positionY, 6.0f, 1e-5);
    // Start 50, screen offset 2 and the controller's 1000.
    EXPECT_EQ(BgGetElem(set.get(), 1)->positionX, 1052.0f);
    // 10 + 50 + 2: the link takes the anchor's place before its controller offset, so the 1000 is
    // absent.
    EXPECT_EQ(BgGetElem(set.get(), 2)->positionX, 62.0f);
    EXPECT_EQ(BgGetElem(set.get(), 2)->positionY, 21.0f);
    // Every link goes to the anchor, not to the element before it.
    EXPECT_EQ(BgGetElem(set.get(), 3)->positionX, 47.0f);
}

TEST_F(BgTickTest, SineMotionAdvancesOnePhasePerTickOfAnEnabledElement) {
    BgSetPtr set = Load(
        BgText().Def().Normal("1", 0, 0, {{"sin.x", "10, 60, 0"}}).Normal("2", 0, 0, {{"sin.y", "4, 0, 9"}}));
    const float expected[] = {0, 10, 0, -10, 0};
    // The position is read before the ticks, so the rounds see phases 0, 15, 30, 45 and 60 of a
    // period of 60. With amplitude 10 that gives 0, 10, 0, -10 and 0 again. The comparison allows
    // a small error because the sine of a rounded pi multiple is not exactly 0.
    for (int quarter = 0; quarter < 5; ++quarter) {
        EXPECT_NEAR(X(set.get(), 0), expected[quarter], 1e-4) << quarter;
        Ticks(set.get(), 15);
    }
    // A period of 0 neither moves nor advances.
    EXPECT_EQ(Y(set.get(), 1), 0.0f);
    // The file asks for phase 9, yet it reads 0 after 75 ticks: the start drops it and a zero
    // period adds no steps.
    EXPECT_EQ(BgGetElem(set.get(), 1)->sinYPhase, 0.0f);
}

// The enable controller acts on the first tick, and the phase and the animation still stand at 0
// after ten. Controllers therefore run before the elements advance within a tick; the other way
// round, both would have made one step. The velocity goes on regardless, 10 ticks * 2 = 20.
TEST_F(BgTickTest, DisabledElementsHoldAnimationAndSineButControllerVelocityMovesThem) {
    const std::string air = AirText().Action(1).Elem(0, 0, 0, 0, 1).Elem(0, 0, 0, 0, 1).str();
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Append(air)
                            .Anim("1", 1, {{"sin.x", "10, 60, 0"}})
                            .Ctrl("off", "enable", {{"value", "0"}})
                            .Ctrl("drift", "velset", {{"x", "2"}}));
    Ticks(set.get(), 10);
    BgElem* e = BgGetElem(set.get(), 0);
    EXPECT_EQ(e->enabled, 0);
    EXPECT_EQ(e->sinXPhase, 0.0f);
    EXPECT_EQ(e->animation->ticksPlayed, 0);
    EXPECT_EQ(e->controllerOffsetX, 20.0f);
    // The sine adds nothing at phase 0, so the position is the controller offset alone.
    EXPECT_EQ(X(set.get(), 0), 20.0f);
}

// The three values of time are start, end and loop length. The end is inclusive, so 10, 20, 30
// acts on ticks 10 to 20, eleven in all, and again 30 ticks later on 40 to 50. The next round
// would begin at 70, past the 65 ticks run here.
TEST_F(BgTickTest, ControllerTimingWithLoops) {
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Normal("1", 0, 0, {{"id", "1"}})
                            .Normal("2", 0, 0, {{"id", "2"}})
                            .Normal("3", 0, 0, {{"id", "3"}})
                            .Ctrl("looped", "posadd", {{"time", "10, 20, 30"}, {"x", "1"}, {"ctrlid", "1"}})
                            .Ctrl("once", "posadd", {{"time", "-1"}, {"x", "1"}, {"ctrlid", "2"}})
                            .Ctrl("window", "posadd", {{"time", "3, 4"}, {"x", "1"}, {"ctrlid", "3"}}));
    std::string acted;
    for (int t = 0; t < 65; ++t) {
        float before = BgGetElem(set.get(), 0)->controllerOffsetX;
        BgTick(set.get());
        // Each acting tick of posadd adds 1, so a changed offset marks a tick on which the
        // controller acted. The t recorded is the set time before that tick.
        if (BgGetElem(set.get(), 0)->controllerOffsetX != before) acted += std::to_string(t) + " ";
    }
    EXPECT_EQ(acted, "10 11 12 13 14 15 16 17 18 19 20 40 41 42 43 44 45 46 47 48 49 50 ");
    // Start -1 acts on the set's first tick only; without a loop time the
    // window passes once.
    EXPECT_EQ(BgGetElem(set.get(), 1)->controllerOffsetX, 1.0f);
    // Both ends of 3, 4 count, which makes two additions of 1.
    EXPECT_EQ(BgGetElem(set.get(), 2)->controllerOffsetX, 2.0f);
}

// Each case runs its controller on two ticks, which tells setting from adding. posadd of -2 ends
// at -4, while posset of 5 stays 5. velset of 3 moves 3 + 3 = 6, so a new velocity counts in the
// tick that sets it. veladd of 1 makes the velocity 1, then 2, and the offset 1 + 2 = 3. The sine
// types set phase 3 again on the second tick, so it ends at 4, not 5.
TEST_F(BgTickTest, ControllerTypesChangeTheirElements) {
    const std::string air = AirText().Action(1).Elem(0, 0, 0, 0, 5).Action(2).Elem(0, 0, 0, 0, 5).str();
    struct Case {
        std::string type;
        BgKeys keys;
        std::function<void(const BgElem&)> check;
    } cases[] = {
        {"visible", {{"value", "0"}}, [](const BgElem& e) { EXPECT_EQ(e.visible, 0); }},
        {"enable", {{"value", "0"}}, [](const BgElem& e) { EXPECT_EQ(e.enabled, 0); }},
        {"posset",
         {{"x", "5"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.controllerOffsetX, 5.0f);
             EXPECT_EQ(e.controllerOffsetY, 0.0f);
         }},
        {"posadd",
         {{"y", "-2"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.controllerOffsetX, 0.0f);
             EXPECT_EQ(e.controllerOffsetY, -4.0f);
         }},
        {"velset",
         {{"x", "3"}, {"y", "1"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.controllerVelocityX, 3.0f);
             EXPECT_EQ(e.controllerOffsetX, 6.0f);
             EXPECT_EQ(e.controllerOffsetY, 2.0f);
         }},
        {"veladd",
         {{"x", "1"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.controllerVelocityX, 2.0f);
             EXPECT_EQ(e.controllerOffsetX, 3.0f);
         }},
        {"anim", {{"value", "2"}}, [](const BgElem& e) { EXPECT_EQ(Playing(&e), 2); }},
        {"sinx",
         {{"value", "4, 20, 3"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.sinXAmplitude, 4.0f);
             EXPECT_EQ(e.sinXPeriod, 20.0f);
             EXPECT_EQ(e.sinXPhase, 4.0f);  // 3, then the tick's step
         }},
        {"siny",
         {{"value", "4, 20, 3"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.sinYAmplitude, 4.0f);
             EXPECT_EQ(e.sinYPhase, 4.0f);
         }},
        {"null",
         {{"value", "0"}, {"x", "5"}},
         [](const BgElem& e) {
             EXPECT_EQ(e.visible, 1);
             EXPECT_EQ(e.controllerOffsetX, 0.0f);
         }},
        {"dummy", {{"value", "0"}}, [](const BgElem& e) { EXPECT_EQ(e.enabled, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BgKeys keys = c.keys;
        keys.push_back({"time", "0, 1"});
        // ctrlid takes a list. No element has id 4, and the target matches by 9, the second entry.
        // The bystander with id 5 must come out unchanged.
        keys.push_back({"ctrlid", "4, 9"});
        BgSetPtr set = Load(BgText()
                                .Def()
                                .Append(air)
                                .Anim("target", 1, {{"id", "9"}})
                                .Anim("bystander", 1, {{"id", "5"}})
                                .Ctrl("c", c.type, keys));
        Ticks(set.get(), 2);
        c.check(*BgGetElem(set.get(), 0));
        const BgElem& other = *BgGetElem(set.get(), 1);
        EXPECT_EQ(other.visible, 1);
        EXPECT_EQ(other.enabled, 1);
        EXPECT_EQ(other.controllerOffsetX, 0.0f);
        EXPECT_EQ(other.controllerOffsetY, 0.0f);
        EXPECT_EQ(other.sinXAmplitude, 0.0f);
        EXPECT_EQ(Playing(&other), 1);
    }
}

// The enable controller waits until tick 5, so the sine phase moves off 0 before the element is
// switched off. Otherwise a phase of 0 after the reset would prove nothing.
TEST_F(BgTickTest, ResetUndoesEveryControllerEffect) {
    const std::string air = AirText().Action(1).Elem(0, 0, 0, 0, 5).Action(2).Elem(0, 0, 0, 0, 5).str();
    BgSetPtr set = Load(BgText()
                            .Def({{"bgclearcolor", "1, 2, 3"}})
                            .Append(air)
                            .Anim("1", 1, {{"sin.x", "1, 10, 0"}})
                            .Ctrl("a", "anim", {{"value", "2"}})
                            .Ctrl("b", "visible", {{"value", "0"}})
                            .Ctrl("c", "velset", {{"x", "1"}})
                            .Ctrl("d", "enable", {{"value", "0"}, {"time", "5"}}));
    set->activeClearColour[0] = 9;
    Ticks(set.get(), 8);
    BgElem* e = BgGetElem(set.get(), 0);
    // Shows that the controllers did act; without it the checks after the reset could pass on an
    // element that never changed.
    ASSERT_EQ(Playing(e), 2);
    BgReset(set.get());
    EXPECT_EQ(set->time, 0);
    EXPECT_EQ(set->activeClearColour[0], 1);
    for (int i = 0; i < set->controllerCount; ++i) EXPECT_EQ(set->controllers[size_t(i)].timer, 0);
    EXPECT_EQ(Playing(e), 1);
    EXPECT_EQ(e->animation->ticksPlayed, 0);
    EXPECT_EQ(e->visible, 1);
    EXPECT_EQ(e->enabled, 1);
    EXPECT_EQ(e->controllerOffsetX, 0.0f);
    EXPECT_EQ(e->controllerVelocityX, 0.0f);
    EXPECT_EQ(e->sinXPhase, 0.0f);
}

// A direct write to the active colour lasts only until the next tick, which puts back the
// bgclearcolor from the file. Here -1 becomes 1 again.
TEST_F(BgTickTest, TickRestoresTheActiveClearColour) {
    BgSetPtr set = Load(BgText().Def({{"bgclearcolor", "1, 2, 3"}}).Normal("1", 0, 0));
    set->activeClearColour[0] = -1;
    BgTick(set.get());
    EXPECT_EQ(set->activeClearColour[0], 1);
    EXPECT_EQ(set->activeClearColour[2], 3);
}

// Both axes land on a half before rounding: 27.5 gives 28 and -1.5 gives -1. Adding 0.5 and taking
// the floor sends halves upwards, also below zero, where rounding away from zero would give -2.
// windowXOffset enters the x shift only.
TEST_F(BgTickTest, WindowShiftFollowsTheCameraAndBothOffsets) {
    BgSetPtr set =
        Load(BgText().Def().Normal("1", 0, 0, {{"window", "0, 0, 10, 10"}, {"windowdelta", "0.5, 0.25"}}));
    set->windowXOffset = 3;
    BgUpdatePos(set.get(), 101, 10, 20, 4);
    const BgElem* e = BgGetElem(set.get(), 0);
    EXPECT_EQ(e->windowShiftX, 28);  // floor(50.5 - 20 - 3 + 0.5)
    EXPECT_EQ(e->windowShiftY, -1);  // floor(2.5 - 4 + 0.5)
}

TEST_F(BgTickTest, ParallaxFactorFromTheCameraHeight) {
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Parallax("1", 0, 0, {{"width", "4, 8"}, {"yscaledelta", "1"}})
                            .Parallax("2", 0, 0, {{"width", "4, 8"}, {"yscalestart", "0"}}));
    BgUpdatePos(set.get(), 0, 0, 0, 0);
    EXPECT_EQ(BgGetElem(set.get(), 0)->yFactor, 1.0f);
    // A yscalestart of 0 gives a large but finite factor instead of an infinite one.
    EXPECT_EQ(BgGetElem(set.get(), 1)->yFactor, 1000000.0f);
    BgUpdatePos(set.get(), 0, 100, 0, 0);
    // With yscaledelta 1, a camera height of 100 brings the factor down from 1 to 0.5.
    EXPECT_EQ(BgGetElem(set.get(), 0)->yFactor, 0.5f);
}

TEST_F(BgTickTest, ElementsByIndexAndById) {
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Normal("1", 0, 0, {{"id", "4"}, {"start", "1, 0"}})
                            .Normal("2", 0, 0, {{"id", "7"}, {"start", "2, 0"}})
                            .Normal("3", 0, 0, {{"id", "7"}, {"start", "3, 0"}}));
    EXPECT_EQ(BgGetElem(set.get(), 2)->startX, 3.0f);
    // The set has three elements, so index 3 is the first one past the end and yields null.
    EXPECT_EQ(BgGetElem(set.get(), 3), nullptr);
    // Two elements share id 7; the search returns the first in file order, whose start is 2.
    EXPECT_EQ(BgFindElemById(set.get(), 7)->startX, 2.0f);
    EXPECT_EQ(BgFindElemById(set.get(), 5), nullptr);
    BgSetScale(set.get(), 2, 0.5f);
    EXPECT_EQ(BgGetElem(set.get(), 1)->drawScaleX, 2.0f);
    EXPECT_EQ(BgGetElem(set.get(), 1)->drawScaleY, 0.5f);
    BgSetCompat(set.get());
    EXPECT_EQ(set->preV1, 1);
}

}  // namespace
