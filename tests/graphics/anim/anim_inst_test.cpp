/*
 * Plays small actions, written as text and loaded through the real loader, and checks which
 * element each tick shows, when the action loops and what the queries answer. Timed builds the
 * text, Play loads it and puts an instance on an action, and Shown runs updates. An update wraps
 * the tick if it has reached the total time, shows the element at that tick and then counts it up,
 * so the tick stands one past what is shown. Instances hold plain pointers to their set, which
 * must live as long as they use it.
 */
#include "graphics/anim/anim_inst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "tests/support/air_text.h"
#include "tests/support/sprite_builder.h"

namespace {

// Frees an instance when its pointer goes out of scope, also when a failed ASSERT leaves the test
// early.
struct InstDeleter {
    void operator()(AnimInst* i) const { AnimInstFree(i); }
};
using InstPtr = std::unique_ptr<AnimInst, InstDeleter>;

ActionSetPtr Load(const AirText& air) {
    ActionSetPtr set = LoadAirText(air.str());
    EXPECT_NE(set, nullptr);
    return set;
}

// One action of the given element times; element k shows sprite (k, 0).
AirText Timed(int number, const std::vector<int>& times, int loopStart = -1) {
    AirText air;
    air.Action(number);
    for (size_t k = 0; k < times.size(); ++k) {
        // The loop marker has to stand directly before the element it names. The default of -1
        // matches no index, so no marker is written and the action loops to its beginning.
        if (int(k) == loopStart) air.LoopStart();
        air.Elem(int(k), 0, 0, 0, times[k]);
    }
    return air;
}

// A fixture with an instance on a loaded set, changed to its first action.
class AnimInstTest : public ::testing::Test {
protected:
    void Play(const AirText& air, int action) {
        set_ = Load(air);
        // No sprite set is given: these tests are about timing, which does not depend on sprites
        // being there.
        inst_.reset(AnimInstCreate(set_.get(), nullptr));
        ASSERT_NE(inst_, nullptr);
        ASSERT_EQ(AnimInstChange(inst_.get(), action), 1);
    }
    // The element index shown by each of n updates, and whether it looped.
    std::vector<int> Shown(int n, std::vector<int>* loops = nullptr) {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            int looped = AnimInstUpdate(inst_.get());
            // Loops are recorded by update number counted from 1, so a 6 means the sixth update
            // wrapped.
            if (looped && loops) loops->push_back(i + 1);
            shown.push_back(inst_->elementIndex);
        }
        return shown;
    }
    // Members are destroyed in reverse order, so the instance goes before the set it points to.
    // Keep this order.
    ActionSetPtr set_;
    InstPtr inst_;
};

TEST_F(AnimInstTest, CreateDefaults) {
    set_ = Load(Timed(0, {1}));
    inst_.reset(AnimInstCreate(set_.get(), nullptr));
    EXPECT_EQ(inst_->actionSet, set_.get());
    // -1 stands for no blend override, and 256 is the full multiplier and base.
    EXPECT_EQ(inst_->blendOverride, -1);
    EXPECT_EQ(inst_->sourceAlphaMultiplier, 256);
    EXPECT_EQ(inst_->destinationAlphaBase, 256);
    EXPECT_EQ(inst_->actionSlot, 0);
    EXPECT_EQ(inst_->tick, 0);
    EXPECT_EQ(inst_->spriteSlot, 0);
    EXPECT_EQ(inst_->ownsSprites, 0);
    EXPECT_EQ(inst_->layer, nullptr);
    AnimInstFree(nullptr);
}

TEST_F(AnimInstTest, LoopsAtTheTotalTime) {
    Play(Timed(0, {3, 2}), 0);
    std::vector<int> loops;
    // The total is 5. Updates 1 to 5 show ticks 0 to 4; the sixth finds tick 5, wraps to 0 and
    // reports the loop.
    EXPECT_EQ(Shown(11, &loops), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(loops, (std::vector<int>{6, 11}));
    EXPECT_EQ(inst_->tick, 1);
    EXPECT_EQ(inst_->ticksPlayed, 11);  // never wrapped by looping
}

TEST_F(AnimInstTest, LoopsBackToTheLoopStart) {
    Play(Timed(0, {2, 3, 1}, 1), 0);
    std::vector<int> loops;
    EXPECT_EQ(Shown(10, &loops), (std::vector<int>{0, 0, 1, 1, 1, 2, 1, 1, 1, 2}));
    EXPECT_EQ(loops, (std::vector<int>{7}));
    // The seventh update wraps from 6 to tick 2, where element 1 starts, and leaves the tick at 3.
    // Three more updates bring it to 6, and the next wrap would come with the eleventh.
    EXPECT_EQ(inst_->tick, 10 - 7 + 3);
}

TEST_F(AnimInstTest, ElementsOfTimeZeroArePassedOver) {
    Play(Timed(0, {2, 0, 0, 3}), 0);
    // The starts are 0, 2, 2 and 2, so at tick 2 the last element with that start wins and
    // elements 1 and 2 are never shown.
    EXPECT_EQ(Shown(6), (std::vector<int>{0, 0, 3, 3, 3, 0}));
}

TEST_F(AnimInstTest, ForeverElementNeverLoops) {
    Play(Timed(0, {2, -1}), 0);
    std::vector<int> loops;
    std::vector<int> shown = Shown(500, &loops);
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(inst_->tick, 500);
}

TEST_F(AnimInstTest, ChangeAndRestart) {
    Play(Timed(0, {3, 2}).Action(7).Elem(9, 9, 0, 0, 4), 0);
    Shown(4);
    // Callers may ask for the same action on every tick without stopping it; starting it over
    // takes AnimInstRestart.
    EXPECT_EQ(AnimInstChange(inst_.get(), 0), 1);  // the current action keeps playing
    EXPECT_EQ(inst_->tick, 4);
    EXPECT_EQ(AnimInstChange(inst_.get(), 55), 0);  // absent: nothing changes
    EXPECT_EQ(inst_->tick, 4);
    EXPECT_EQ(inst_->elementIndex, 1);
    EXPECT_EQ(AnimInstChange(inst_.get(), 7), 1);
    EXPECT_EQ(inst_->tick, 0);
    EXPECT_EQ(inst_->ticksPlayed, 0);
    EXPECT_EQ(inst_->elementIndex, 0);
    // The element pointer must follow the index at once, before any update, or it would still
    // point into the former action.
    EXPECT_EQ(inst_->element, AnimElemAt(AnimInstAction(inst_.get()), 0));
    EXPECT_EQ(inst_->element->spriteGroup, 9);
    Shown(3);
    AnimInstRestart(inst_.get());
    EXPECT_EQ(inst_->tick, 0);
    EXPECT_EQ(inst_->ticksPlayed, 0);
    EXPECT_EQ(inst_->elementIndex, 0);
}

TEST_F(AnimInstTest, SetElem) {
    Play(Timed(0, {4, 4, 4}), 0);
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 2), 1);
    // The tick is set to the element's start, 4 + 4, and not past it, so the next update is the
    // first to show it.
    EXPECT_EQ(inst_->tick, 8);
    EXPECT_EQ(inst_->ticksPlayed, 8);
    EXPECT_EQ(inst_->elementIndex, 2);
    EXPECT_EQ(Shown(1), (std::vector<int>{2}));
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 3), 0);
    EXPECT_EQ(AnimInstSetElem(inst_.get(), -1), 0);
    // Jumping back works as well, because the search starts from the beginning of the action and
    // not from the current tick.
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 0), 1);
    EXPECT_EQ(inst_->tick, 0);
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 1), 1);
    EXPECT_EQ(inst_->tick, 4);
}

TEST_F(AnimInstTest, SetElemGivesUpInBoundedSteps) {
    // Element 1 is passed over (time 0) and the action never ends.
    Play(Timed(0, {1, 0, -1}).Action(1).Elem(0, 0, 0, 0, 1).Elem(0, 0, 0, 0, 0).Elem(0, 0, 0, 0, 5), 0);
    // Element 2 is held for ever, so waiting for element 1 to come up would never end. The call
    // has to notice this and return 0.
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 1), 0);
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 2), 1);
    EXPECT_EQ(inst_->tick, 1);
    // In a looping action the same element is given up at the loop.
    ASSERT_EQ(AnimInstChange(inst_.get(), 1), 1);
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 1), 0);
    // Huge element times do not make the caller wait for every tick.
    Play(Timed(0, {1000000000, 1000000000, 1000000000}), 0);
    // The jump goes by element times and not tick by tick; two thousand million single steps would
    // stall the test.
    EXPECT_EQ(AnimInstSetElem(inst_.get(), 2), 1);
    EXPECT_EQ(inst_->tick, 2000000000);
    EXPECT_EQ(inst_->ticksPlayed, 2000000000);
    EXPECT_EQ(Shown(1), (std::vector<int>{2}));
}

// Uses plain updates as the model for the jump, including the state left behind by a failed one.
// Elements 1, 4 and 5 have time 0 and are never shown. For n = 1 the fifteenth update wraps to the
// loop start at 5, so both sides end with tick 6 and 15 ticks played.
TEST_F(AnimInstTest, SetElemMatchesSteppingUpdates) {
    // The jump must land exactly where single updates would.
    const std::vector<int> times = {3, 0, 2, 5, 0, 0, 4};
    Play(Timed(0, times, 3), 0);
    for (int n = 0; n < int(times.size()); ++n) {
        ActionSetPtr refSet = Load(Timed(0, times, 3));
        InstPtr ref(AnimInstCreate(refSet.get(), nullptr));
        AnimInstChange(ref.get(), 0);
        AnimInstRestart(ref.get());
        AnimInstSyncElem(ref.get());
        int expected = 1;
        // Element 0 is where a restart already stands, so it needs no update.
        if (n != 0) {
            while (ref->elementIndex != n) {
                if (AnimInstUpdate(ref.get())) {
                    expected = 0;
                    break;
                }
            }
            if (expected) {
                // The update that first showed the element also counted its tick. Taking it back
                // leaves the tick on the element's start: for n = 2, from 4 to 3.
                ref->tick--;
                ref->ticksPlayed--;
            }
        }
        EXPECT_EQ(AnimInstSetElem(inst_.get(), n), expected) << n;
        EXPECT_EQ(inst_->tick, ref->tick) << n;
        EXPECT_EQ(inst_->ticksPlayed, ref->ticksPlayed) << n;
        EXPECT_EQ(inst_->elementIndex, ref->elementIndex) << n;
    }
}

TEST_F(AnimInstTest, ElementQueries) {
    Play(Timed(0, {4, 4}, 1), 0);
    EXPECT_EQ(AnimInstElemStart(inst_.get(), 0), 0);
    EXPECT_EQ(AnimInstElemStart(inst_.get(), 1), 4);
    EXPECT_EQ(AnimInstElemStart(inst_.get(), 2), -1);
    EXPECT_EQ(AnimInstElemStart(inst_.get(), -1), -1);
    Shown(6);
    ASSERT_EQ(inst_->tick, 6);
    // The queried tick is the current one, 6, plus the offset, and elements are numbered from 1.
    // An offset of -7 gives -1, before the start, hence -1. An offset of 6 gives 12, which wraps
    // to 4 + (12 - 4) % 4 = 4.
    struct {
        int offset, number;
    } cases[] = {{0, 2},   {-2, 2},   {-3, 1}, {-6, 1},
                 {-7, -1}, {-10, -1}, {1, 2},  {2, 2},  // t = 8 wraps to the loop start
                 {3, 2},   {6, 2}};
    for (const auto& c : cases) EXPECT_EQ(AnimInstElemNoAt(inst_.get(), c.offset), c.number) << c.offset;

    Play(Timed(0, {4, 4, 4}, 1), 0);
    Shown(6);
    // Total 12, loop start 4: t = 13 wraps to 5, t = 16 to 8.
    EXPECT_EQ(AnimInstElemNoAt(inst_.get(), 7), 2);
    EXPECT_EQ(AnimInstElemNoAt(inst_.get(), 10), 3);
    // Every element that starts at or before t counts, in whatever order they start.
    Play(Timed(0, {2, -3, 4}), 0);
    EXPECT_EQ(AnimInstElemNoAt(inst_.get(), 0), 2);  // starts 0, 2, -1: two start at or before 0
}

TEST_F(AnimInstTest, LoopOfLengthZeroDoesNotDivide) {
    Play(Timed(0, {3, 0}, 1), 0);  // loop start tick 3 = total
    Shown(2);
    // Wrapping by the loop's length would divide by zero here, so the tick has to be used as it
    // is; both elements start before 100.
    EXPECT_EQ(AnimInstElemNoAt(inst_.get(), 100), 2);
    std::vector<int> loops;
    Shown(6, &loops);
    EXPECT_FALSE(loops.empty());
}

TEST_F(AnimInstTest, WithoutActionDoesNothing) {
    // An empty action slot: the first group has no element lines, so slot 1 stays free.
    set_ = Load(Timed(4, {2}).Action(5).Clsn1({{0, 0, 1, 1}}));
    ASSERT_EQ(set_->groupCount, 2);
    std::vector<AnimInst*> insts;
    InstPtr noSet(AnimInstCreate(nullptr, nullptr));
    InstPtr emptySlot(AnimInstCreate(set_.get(), nullptr));
    // There is a set but no action in this slot, while noSet has no set at all. Both must behave
    // alike.
    emptySlot->actionSlot = 1;
    for (AnimInst* inst : {noSet.get(), emptySlot.get()}) {
        EXPECT_EQ(AnimInstAction(inst), nullptr);
        EXPECT_EQ(AnimInstUpdate(inst), 0);
        EXPECT_EQ(inst->tick, 0);
        EXPECT_EQ(inst->ticksPlayed, 0);
        EXPECT_EQ(inst->element, nullptr);
        EXPECT_EQ(AnimInstElemStart(inst, 0), -1);
        EXPECT_EQ(AnimInstElemNoAt(inst, 0), -1);
        EXPECT_EQ(AnimInstSetElem(inst, 0), 0);
        AnimInstSyncElem(inst);
        AnimInstRestart(inst);
        EXPECT_EQ(inst->element, nullptr);
    }
    EXPECT_EQ(AnimInstChange(noSet.get(), 4), 0);
    // Leaving an empty slot for an existing action works, while without a set there is nothing to
    // look the action up in.
    EXPECT_EQ(AnimInstChange(emptySlot.get(), 4), 1);
    EXPECT_EQ(AnimInstUpdate(emptySlot.get()), 0);
    EXPECT_EQ(emptySlot->tick, 1);
    // A slot beyond the set's groups (left from another set) falls back to slot 0.
    emptySlot->actionSlot = 9;
    AnimInstRestart(emptySlot.get());
    EXPECT_EQ(emptySlot->actionSlot, 0);
    EXPECT_NE(emptySlot->element, nullptr);
    AnimInstUpdate(nullptr);
    AnimInstRestart(nullptr);
    EXPECT_EQ(AnimInstChange(nullptr, 0), 0);
}

TEST_F(AnimInstTest, SwappedSetWithFewerElements) {
    Play(Timed(0, {1, 1, 1, 1}), 0);
    Shown(4);
    ASSERT_EQ(inst_->elementIndex, 3);
    ActionSetPtr other = Load(Timed(0, {1, 1}));
    inst_->actionSet = other.get();  // as a player entering another player's states
    // Tick 4 and element index 3 come from the old set, but the new action lasts only 2 ticks. The
    // update has to wrap by the new total and report a loop before it uses the index.
    EXPECT_EQ(AnimInstUpdate(inst_.get()), 1);
    EXPECT_LT(inst_->elementIndex, 2);
    EXPECT_EQ(inst_->element, AnimElemAt(AnimInstAction(inst_.get()), inst_->elementIndex));
    // other is destroyed when the test body ends, before the fixture's instance, so the instance
    // is pointed back to the set that lives longer.
    inst_->actionSet = set_.get();
}

TEST_F(AnimInstTest, SpriteSlotFollowsTheElement) {
    SpriteSet* sprites = SprSetCreate(4, 1);
    ASSERT_NE(sprites, nullptr);
    Pixels px(4, 1);
    int32_t slot0 = AddTestSprite(sprites, 0, 0, 2, 2, px);
    int32_t slot2 = AddTestSprite(sprites, 2, 0, 2, 2, px);
    ASSERT_GE(slot0, 0);
    ASSERT_GE(slot2, 0);
    set_ = Load(Timed(0, {1, 1, 1}));
    inst_.reset(AnimInstCreate(set_.get(), sprites));
    AnimInstChange(inst_.get(), 0);
    std::vector<int32_t> slots;
    for (int i = 0; i < 4; ++i) {
        AnimInstUpdate(inst_.get());
        slots.push_back(inst_->spriteSlot);
    }
    // A missing sprite gives -1 for its own element only; the slot is looked up again on each
    // change of element, and the fourth update loops back to the first.
    EXPECT_EQ(slots, (std::vector<int32_t>{slot0, -1, slot2, slot0}));  // sprite (1, 0) does not exist
    inst_->sprites = nullptr;
    AnimInstUpdate(inst_.get());
    EXPECT_EQ(inst_->spriteSlot, -1);
    // The test created the sprite set and frees it itself, after the instance's pointer was
    // cleared.
    SprSetFree(sprites);
}

}  // namespace
