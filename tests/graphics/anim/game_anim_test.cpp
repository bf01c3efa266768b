/*
 * Plays short animations from a fixed-size pool and checks when they start, end and get drawn. The
 * fixture supplies one action that loops and one that never ends, and each test adds entries by
 * action number, steps them with GameAnimUpdateAll and then draws. Drawing is checked by pixels,
 * against a direct AnimInstDrawScaled call where scale, flip and zoom matter.
 */
#include "graphics/anim/game_anim.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/render/blit_dispatch.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"

namespace {

// Lets the unique_ptr free the pool through GameAnimArrayFree, also when an ASSERT ends a test
// early.
struct ArrayDeleter {
    void operator()(GameAnimArray* a) const { GameAnimArrayFree(a); }
};

class GameAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Action 1 lasts 12 ticks; action 2 ends on a frame shown forever.
        set_ = LoadAirText(AirText()
                               .Action(1)
                               .Elem(0, 0, 0, 0, 5)
                               .Elem(0, 0, 0, 0, 7)
                               .Action(2)
                               .Elem(0, 0, 0, 0, 3)
                               .Elem(0, 0, 0, 0, -1)
                               .str());
        ASSERT_NE(set_, nullptr);
        array_.reset(GameAnimArrayCreate());
        ASSERT_NE(array_, nullptr);
        sprites_ = scene_.Add(SceneNumberedSprite(3, 3, 1, 1));
    }
    int32_t Add(int x, int y, int action, int flip = 0) {
        return GameAnimAdd(x, y, flip, array_.get(), set_.get(), sprites_, action);
    }

    // Members are destroyed in reverse order, so the pool goes first, then the actions and last
    // the scene. Keep that order: the pool's entries are built on the other two. sprites_ is
    // borrowed from the scene and not freed here.
    BlitScene scene_{40, 30, 0};
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr set_;
    std::unique_ptr<GameAnimArray, ArrayDeleter> array_;
};

TEST_F(GameAnimTest, AddStartsTheActionOverThePlayers) {
    int32_t slot = Add(10, 20, 1, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(array_->Slot(slot).tag, kGameAnimOver);
    const GameAnim* a = array_->At(slot);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->flip, 1);
    EXPECT_EQ(a->xScale, 1.0f);
    EXPECT_EQ(a->yScale, 1.0f);
    EXPECT_EQ(a->animation.blendOverride, -1);
    EXPECT_EQ(a->animation.sourceAlphaMultiplier, 256);
    EXPECT_EQ(a->animation.destinationAlphaBase, 256);
    EXPECT_EQ(a->animation.tick, 0);
    EXPECT_NE(AnimInstAction(&a->animation), nullptr);
    EXPECT_EQ(Add(0, 0, 99), -1);  // no such action
    EXPECT_EQ(GameAnimAdd(0, 0, 0, array_.get(), nullptr, sprites_, 1), -1);
    EXPECT_EQ(GameAnimAdd(0, 0, 0, nullptr, set_.get(), sprites_, 1), -1);
    // Refused adds must not use up a slot, so only the first one counts.
    EXPECT_EQ(array_->usedCount, 1);
}

TEST_F(GameAnimTest, ThirtyTwoAtMost) {
    for (int i = 0; i < kGameAnimMax; ++i) ASSERT_GE(Add(i, 0, 1), 0) << i;
    EXPECT_EQ(Add(0, 0, 1), -1);
    EXPECT_EQ(array_->usedCount, kGameAnimMax);
}

// Action 1 lasts 5 + 7 = 12 ticks. An update looks at the tick before moving on, so update 12
// still finds tick 11 and the entry goes on the 13th.
TEST_F(GameAnimTest, PlaysUntilTheActionLoops) {
    ASSERT_GE(Add(0, 0, 1), 0);
    ASSERT_GE(Add(0, 0, 2), 0);
    for (int update = 1; update <= 12; ++update) {
        GameAnimUpdateAll(array_.get());
        ASSERT_EQ(array_->usedCount, 2) << update;
    }
    GameAnimUpdateAll(array_.get());  // finds tick 12
    EXPECT_EQ(array_->usedCount, 1);
    for (int update = 0; update < 1000; ++update) GameAnimUpdateAll(array_.get());
    EXPECT_EQ(array_->usedCount, 1);  // the forever frame stays until the round resets
    GameAnimUpdateAll(nullptr);
}

TEST_F(GameAnimTest, DrawsByTagMask) {
    ASSERT_GE(Add(5, 5, 1), 0);
    int32_t under = Add(25, 15, 1);
    // GameAnimAdd tags an entry as over the players, so the other tag is set by hand.
    array_->slots[size_t(under)].tag = kGameAnimUnder;
    GameAnimUpdateAll(array_.get());
    // Clearing first makes the two pixels speak for this draw alone. The entries at (5, 5) and
    // (25, 15) move by the offset (2, 3) to (7, 8) and (27, 18).
    auto covered = [&](int mask) {
        scene_.Clear();
        GameAnimDrawAll(array_.get(), 2, 3, mask);
        return std::vector<bool>{scene_.At(7, 8) != 0, scene_.At(27, 18) != 0};
    };
    EXPECT_EQ(covered(1), (std::vector<bool>{true, false}));
    EXPECT_EQ(covered(2), (std::vector<bool>{false, true}));
    EXPECT_EQ(covered(3), (std::vector<bool>{true, true}));
    EXPECT_EQ(covered(4), (std::vector<bool>{false, false}));
}

TEST_F(GameAnimTest, DrawsWithItsScalesAndFlipAndZoom) {
    int32_t slot = Add(6, 4, 1, 1);
    GameAnim* a = array_->At(slot);
    a->xScale = 2.0f;
    a->yScale = 1.5f;
    GameAnimUpdateAll(array_.get());
    scene_.Clear();
    // The reference image: position (6, 4) plus offset (2, 3) is (8, 7), drawn with the entry's
    // own scales and flip.
    AnimInstDrawScaled(&a->animation, 8, 7, 2.0f, 1.5f, 2.0f, 1.5f, 1);
    std::vector<uint16_t> expected = scene_.Pixels();
    // Without this check two blank images would compare equal and the test would prove nothing.
    EXPECT_FALSE(scene_.Covered().Empty());
    scene_.Clear();
    GameAnimDrawAll(array_.get(), 2, 3, kGameAnimOver);
    EXPECT_EQ(scene_.Pixels(), expected);

    // Zoom 1.5: at trunc(1.5 x 8) = 12, trunc(1.5 x 7) = 10, scales 3 and 2.25.
    scene_.Clear();
    AnimInstDrawScaled(&a->animation, 12, 10, 3.0f, 2.25f, 3.0f, 2.25f, 1);
    expected = scene_.Pixels();
    scene_.Clear();
    GameAnimDrawAllZoom(array_.get(), 2, 3, kGameAnimOver, 1.5f);
    EXPECT_EQ(scene_.Pixels(), expected);
    scene_.Clear();
    GameAnimDrawZoom(a, 2, 3, 1.5f);
    EXPECT_EQ(scene_.Pixels(), expected);
    scene_.Clear();
    GameAnimDrawAllZoom(array_.get(), 2, 3, kGameAnimUnder, 1.5f);
    EXPECT_TRUE(scene_.Covered().Empty());
}

}  // namespace
