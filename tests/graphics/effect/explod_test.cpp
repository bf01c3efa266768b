// Explods: the pool's records, motion, lifetime, pauses, binding by player
// id, the owner and id queries, palette copies and the screen-pool scaling.
#include "graphics/effect/explod.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"
#include "tests/support/graphics_world.h"
#include "tests/support/sprite_builder.h"

namespace {

class ExplodTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprites_ = SprSetCreate(4, 4);
        ASSERT_NE(sprites_, nullptr);
        int32_t pal = AddTestPalette(sprites_, 1, 1, TestColours(16));
        ASSERT_GE(AddTestSprite(sprites_, 0, 0, 2, 2, Pixels(4, 1), 0, 0, 0, pal), 0);
        ASSERT_GE(AddTestSprite(sprites_, 5, 7, 2, 2, Pixels(4, 2), 0, 0, 0, pal), 0);
        actions_ = LoadAirText(AirText().Action(0).Elem(0, 0, 0, 0, 5).Action(1).Elem(0, 0, 0, 0, -1).str());
        ASSERT_NE(actions_, nullptr);
        pool_ = ExplodPoolCreate(4, nullptr);
        ASSERT_NE(pool_, nullptr);
    }
    void TearDown() override {
        ExplodPoolFree(pool_);
        EXPECT_EQ(SprSetFree(sprites_), 1) << "an explod still holds a copy of the sprites";
    }

    int32_t NewAnim(int32_t action = 0) { return ExplodNewAnim(sprites_, action, pool_, actions_.get(), 0); }
    Explod& At(int32_t i) { return pool_->explods[size_t(i)]; }
    // Updates and gives the x position after each update.
    std::vector<float> Track(int32_t index, int ticks) {
        std::vector<float> xs;
        for (int t = 0; t < ticks; ++t) {
            ExplodUpdate(index, pool_);
            xs.push_back(At(index).x);
        }
        return xs;
    }

    GraphicsWorld world_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr actions_;
    ExplodPool* pool_ = nullptr;
};

TEST_F(ExplodTest, FullPoolRefusesUntilOneGoes) {
    ExplodPoolFree(pool_);
    pool_ = ExplodPoolCreate(2, nullptr);
    ASSERT_NE(pool_, nullptr);
    int32_t a = NewAnim();
    int32_t b = ExplodNewSprite(5, 7, pool_, sprites_);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(NewAnim(), -1);
    EXPECT_EQ(ExplodNewSprite(5, 7, pool_, sprites_), -1);
    EXPECT_EQ(pool_->count, 2);

    At(a).removeTime = 0;
    ExplodUpdate(a, pool_);
    EXPECT_EQ(At(a).used, 0);
    EXPECT_EQ(pool_->count, 1);
    EXPECT_EQ(NewAnim(), a) << "the freed record is taken again";

    ExplodPoolClear(pool_);
    EXPECT_EQ(pool_->count, 0);
    EXPECT_EQ(At(0).used + At(1).used, 0);
}

TEST_F(ExplodTest, MissingActionOrSpriteMakesNoExplod) {
    EXPECT_EQ(NewAnim(42), -1);
    EXPECT_EQ(ExplodNewAnim(sprites_, 0, pool_, nullptr, 0), -1);
    EXPECT_EQ(ExplodNewSprite(9, 9, pool_, sprites_), -1);
    EXPECT_EQ(ExplodNewSprite(0, 0, pool_, nullptr), -1);
    EXPECT_EQ(pool_->count, 0);
    for (const Explod& e : pool_->explods) EXPECT_EQ(e.used, 0);
}

TEST_F(ExplodTest, NewRecordsStartFromTheirDefaults) {
    int32_t i = NewAnim();
    // Dirty the record, free it, and take it again as another kind.
    At(i).x = 50;
    At(i).velX = 3;
    At(i).layer = 2;
    At(i).windowY2 = 7;
    At(i).bindTime = -1;
    ExplodRemoveById(pool_, 0, -1);
    int32_t j = ExplodNewSprite(5, 7, pool_, sprites_);
    ASSERT_EQ(j, i);
    const Explod& e = At(j);
    EXPECT_EQ(e.kind, kExplodSprite);
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.velX, 0.0f);
    EXPECT_EQ(e.layer, 0);
    EXPECT_EQ(e.bindTime, 0);
    EXPECT_EQ(e.scaleX, 1.0f);
    EXPECT_EQ(e.unitScale, 1.0f);
    EXPECT_EQ(e.blend, -1);
    EXPECT_EQ(e.sourceAlpha, 256);
    EXPECT_EQ(e.destAlpha, 0);
    EXPECT_EQ(e.colourR + e.colourG + e.colourB, 3 * 256);
    EXPECT_EQ(e.windowX1 & e.windowX2 & e.windowY1 & e.windowY2, -1);
    EXPECT_EQ(e.animation.actionSet, nullptr);
    EXPECT_EQ(e.animation.layer, nullptr);
    EXPECT_EQ(e.spriteSlot, PoolFind(sprites_->sprites, 5, 7));
}

TEST_F(ExplodTest, MotionStartsOnTheSecondTick) {
    int32_t i = NewAnim();
    At(i).removeTime = -1;
    At(i).velX = 2;
    At(i).accelX = 1;
    EXPECT_EQ(Track(i, 5), (std::vector<float>{0, 2, 5, 9, 14}));
}

TEST_F(ExplodTest, RemoveTimeIsTheAgeAtWhichItGoes) {
    int32_t i = NewAnim();
    At(i).removeTime = 3;
    std::vector<int32_t> agesUpdated;
    for (int t = 0; t < 5 && At(i).used; ++t) {
        int32_t age = At(i).age;
        ExplodUpdate(i, pool_);
        if (At(i).used) agesUpdated.push_back(age);
    }
    EXPECT_EQ(agesUpdated, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(At(i).used, 0);
    EXPECT_EQ(pool_->count, 0);

    int32_t k = NewAnim();
    At(k).removeTime = -1;
    for (int t = 0; t < 1000; ++t) ExplodUpdate(k, pool_);
    EXPECT_EQ(At(k).used, 1) << "removetime -1 keeps it";
    ExplodRemoveById(pool_, 0, -1);
    EXPECT_EQ(pool_->count, 0);
}

TEST_F(ExplodTest, PausesHoldExplodsPastTheirMoveTime) {
    struct Case {
        int32_t pause;
        int32_t pauseMoveTime;
        int32_t superMoveTime;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {1, 5, 0, {0, 0, 0, 0}},   // SuperPause, supermovetime 0: only the tick it was made
        {1, 0, -1, {0, 1, 2, 3}},  // -1 keeps moving
        {1, 0, 2, {0, 1, 2, 2}},   // moves while its age is up to 2
        {0, 0, -1, {0, 0, 0, 0}},  // a Pause reads pausemovetime
        {-1, 0, 0, {0, 1, 2, 3}},  // no pause
    };
    for (const Case& c : cases) {
        ExplodPoolClear(pool_);
        world_.game->activePause = c.pause;
        int32_t i = NewAnim();
        At(i).removeTime = -1;
        At(i).velX = 1;
        At(i).pauseMoveTime = c.pauseMoveTime;
        At(i).superMoveTime = c.superMoveTime;
        // Age 0 only starts the motion; the first moving tick is age 1.
        std::vector<float> xs = Track(i, 4);
        EXPECT_EQ(xs, c.xs) << "pause " << c.pause << " move times " << c.pauseMoveTime << ", "
                            << c.superMoveTime;
    }
}

TEST_F(ExplodTest, OwnerInHitPauseHoldsItUnlessItIgnoresHitPause) {
    GraphicsWorld::FakePlayer* owner = world_.AddPlayer(7);
    owner->hitPause = 3;
    int32_t held = NewAnim();
    int32_t free = NewAnim();
    for (int32_t i : {held, free}) {
        At(i).ownerId = 7;
        At(i).removeTime = -1;
        At(i).velX = 1;
    }
    At(free).ignoreHitPause = 1;
    for (int t = 0; t < 3; ++t) {
        ExplodUpdate(held, pool_);
        ExplodUpdate(free, pool_);
    }
    EXPECT_EQ(At(held).age, 0);
    EXPECT_EQ(At(free).age, 3);

    // An owner that is gone holds nothing.
    world_.RemovePlayer(7);
    ExplodUpdate(held, pool_);
    EXPECT_EQ(At(held).age, 1);
}

TEST_F(ExplodTest, BoundExplodFollowsThenStaysOnTheStage) {
    GraphicsWorld::FakePlayer* p = world_.AddPlayer(3, 100, 200);
    world_.originX = 40;
    world_.originY = -10;
    int32_t i = NewAnim();
    Explod& e = At(i);
    e.removeTime = -1;
    e.bindCellX = kExplodBindPlayer;
    e.bindCellY = kExplodBindPlayer;
    e.bindPlayerId = 3;
    e.bindOffsetX = 5;
    e.bindOffsetY = -20;
    e.bindTime = 10;
    for (int t = 0; t < 10; ++t) {
        p->screenX = 100.0f + float(t);
        ExplodUpdate(i, pool_);
        if (t < 9) {
            EXPECT_EQ(e.x, 105.0f + float(t));
            EXPECT_EQ(e.y, 180.0f);
            EXPECT_EQ(e.stageSpace, 0);
        }
    }
    // The tenth tick ends the binding: where it was on the screen, as a stage point.
    EXPECT_EQ(e.bindTime, 0);
    EXPECT_EQ(e.stageSpace, 1);
    EXPECT_EQ(e.x, 114.0f + 40.0f);
    EXPECT_EQ(e.y, 180.0f - 10.0f);
    p->screenX = 500;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 154.0f);
}

TEST_F(ExplodTest, ExplodBoundToAVanishedPlayerStaysWhereItWas) {
    world_.AddPlayer(3, 100, 200);
    int32_t i = NewAnim();
    Explod& e = At(i);
    e.removeTime = -1;
    e.bindCellX = kExplodBindPlayer;
    e.bindCellY = kExplodBindPlayer;
    e.bindPlayerId = 3;
    e.bindTime = -1;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 100.0f);
    world_.RemovePlayer(3);
    // A new player in its place under another id is not followed.
    world_.AddPlayer(4, 300, 300);
    for (int t = 0; t < 3; ++t) ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 100.0f);
    EXPECT_EQ(e.y, 200.0f);
}

TEST_F(ExplodTest, CameraBindingFollowsTheCameraOnItsBoundAxisOnly) {
    world_.cameraX = 30;
    world_.cameraY = 8;
    int32_t i = NewAnim();
    Explod& e = At(i);
    e.removeTime = -1;
    e.stageSpace = 1;
    e.y = 77;
    e.bindCellX = kExplodBindCamera;
    e.bindOffsetX = 2;
    e.bindTime = 2;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 32.0f);
    EXPECT_EQ(e.y, 77.0f);
    world_.cameraX = 31;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 33.0f);
    // Already in stage space: the end of the binding moves nothing.
    world_.cameraX = 90;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.x, 33.0f);
}

TEST_F(ExplodTest, OwnerAndIdQueries) {
    ExplodPoolFree(pool_);
    pool_ = ExplodPoolCreate(8, nullptr);
    ASSERT_NE(pool_, nullptr);
    struct Made {
        int32_t owner, id, onHit;
    };
    const Made made[] = {{1, 10, 0}, {1, 20, 1}, {1, 10, 1}, {2, 10, 0}, {2, 30, 1}};
    for (const Made& m : made) {
        int32_t i = NewAnim();
        At(i).ownerId = m.owner;
        At(i).id = m.id;
        At(i).removeOnGetHit = m.onHit;
    }
    struct Query {
        int32_t owner, id, count, first;
    };
    const Query queries[] = {{1, -1, 3, 0}, {1, 10, 2, 0}, {1, 20, 1, 1}, {1, 30, 0, -1},
                             {2, -1, 2, 3}, {2, 10, 1, 3}, {3, -1, 0, -1}};
    for (const Query& q : queries) {
        EXPECT_EQ(ExplodCount(pool_, q.id, q.owner), q.count) << q.owner << "/" << q.id;
        EXPECT_EQ(ExplodFind(pool_, q.id, q.owner), q.first) << q.owner << "/" << q.id;
    }

    ExplodSetBindTime(pool_, 9, 10, 1);
    EXPECT_EQ(At(0).bindTime + At(2).bindTime, 18);
    EXPECT_EQ(At(1).bindTime + At(3).bindTime, 0);

    ExplodRemoveOnGetHit(pool_, 1);
    EXPECT_EQ(ExplodCount(pool_, -1, 1), 1);
    EXPECT_EQ(ExplodFind(pool_, -1, 1), 0);
    EXPECT_EQ(ExplodCount(pool_, -1, 2), 2) << "another owner's are kept";

    ExplodRemoveById(pool_, 2, 30);
    EXPECT_EQ(ExplodCount(pool_, -1, 2), 1);
    ExplodRemoveById(pool_, 1, -1);
    EXPECT_EQ(ExplodCount(pool_, -1, 1), 0);
    EXPECT_EQ(pool_->count, 1);
}

TEST_F(ExplodTest, OwnPaletteCopyIsReleasedWithTheExplod) {
    int32_t i = ExplodNewAnim(sprites_, 0, pool_, actions_.get(), 1);
    ASSERT_GE(i, 0);
    Explod& e = At(i);
    ASSERT_NE(e.paletteCopy, nullptr);
    EXPECT_NE(e.sprites, sprites_);
    EXPECT_EQ(e.animation.sprites, e.paletteCopy);
    EXPECT_EQ(e.paletteCopy->sprites, sprites_->sprites) << "the sprites are shared";
    EXPECT_EQ(sprites_->copyCount, 1);
    // Its palettes are its own: an effect on them leaves the sprites' alone.
    SprSetPaletteAt(e.paletteCopy, 0)->ownEffect.addR = 99;
    EXPECT_EQ(SprSetPaletteAt(sprites_, 0)->ownEffect.addR, 0);

    e.removeTime = 0;
    ExplodUpdate(i, pool_);
    EXPECT_EQ(sprites_->copyCount, 0);
    EXPECT_EQ(e.paletteCopy, nullptr);

    // The slot's holder serves the next explod with its own palette again,
    // and clearing the pool lets it go too.
    ASSERT_EQ(ExplodNewAnim(sprites_, 0, pool_, actions_.get(), 1), i);
    EXPECT_EQ(sprites_->copyCount, 1);
    ExplodPoolClear(pool_);
    EXPECT_EQ(sprites_->copyCount, 0);
    ASSERT_EQ(ExplodNewAnim(sprites_, 1, pool_, actions_.get(), 1), i);
    EXPECT_EQ(sprites_->copyCount, 1) << "freeing the pool releases it (checked in TearDown)";
}

TEST_F(ExplodTest, AnimationKindPlaysItsActionFromTheStart) {
    int32_t i = NewAnim(1);
    Explod& e = At(i);
    e.removeTime = -1;
    EXPECT_EQ(e.kind, kExplodAnim);
    EXPECT_EQ(AnimInstAction(&e.animation)->totalTime, -1);
    EXPECT_EQ(e.animation.tick, 0);
    ExplodUpdate(i, pool_);
    EXPECT_EQ(e.animation.tick, 1);
    EXPECT_EQ(e.animation.spriteSlot, PoolFind(sprites_->sprites, 0, 0));
}

TEST_F(ExplodTest, ScaleEnlargesAScreenExplodAndKeepsItsWindowInside) {
    world_.screenPool = pool_;
    int32_t i = ExplodNewSprite(5, 7, pool_, sprites_);
    Explod& e = At(i);
    e.x = 3;
    e.y = 4;
    e.velX = 1;
    e.accelX = 1;
    e.scaleX = 1.5f;
    e.bindOffsetX = 3;
    e.bindOffsetY = 4;
    e.windowX1 = 0;
    e.windowY1 = 5;
    e.windowX2 = 9;
    e.windowY2 = 14;
    ExplodScale(i, 2.0f, 0.5f);
    EXPECT_EQ(e.x, 6.0f);
    EXPECT_EQ(e.y, 8.0f);
    EXPECT_EQ(e.velX, 2.0f);
    EXPECT_EQ(e.accelX, 1.0f);
    EXPECT_EQ(e.scaleX, 1.5f);
    EXPECT_EQ(e.scaleY, 1.0f);
    EXPECT_EQ(e.bindOffsetX, 6);
    EXPECT_EQ(e.bindOffsetY, 8);
    EXPECT_EQ(e.windowX1, 0);
    EXPECT_EQ(e.windowY1, 10);
    EXPECT_EQ(e.windowX2, 19);
    EXPECT_EQ(e.windowY2, 29);

    // Shrinking rounds each corner; an unset corner stays unset.
    e.windowX1 = -1;
    e.windowX2 = 9;
    ExplodScale(i, 0.5f, 1.0f);
    EXPECT_EQ(e.windowX1, -1);
    EXPECT_EQ(e.windowX2, 5);
    EXPECT_EQ(e.windowY1, 5);
}

TEST_F(ExplodTest, StepDrawGivesANewAnimationItsFirstTickAndEndsShortLives) {
    int32_t i = NewAnim(1);
    At(i).removeTime = -1;
    EXPECT_EQ(ExplodStepDraw(i, pool_), i);
    EXPECT_EQ(At(i).age, 1);
    EXPECT_EQ(At(i).drawnByOwner, 1);
    EXPECT_EQ(ExplodStepDraw(i, pool_), i);
    EXPECT_EQ(At(i).age, 1) << "only a new explod is updated";

    // Removetime 1 or less: shown once, then gone.
    int32_t k = ExplodNewSprite(5, 7, pool_, sprites_);
    At(k).removeTime = 1;
    EXPECT_EQ(ExplodStepDraw(k, pool_), -1);
    EXPECT_EQ(At(k).used, 0);
    EXPECT_EQ(pool_->count, 1);

    // A skipped frame draws nothing but still counts as shown.
    world_.game->skipDraw = 1;
    int32_t s = ExplodNewSprite(5, 7, pool_, sprites_);
    At(s).removeTime = 0;
    EXPECT_EQ(ExplodStepDraw(s, pool_), -1);
    EXPECT_EQ(ExplodStepDraw(-1, pool_), -1);
    EXPECT_EQ(ExplodStepDraw(99, pool_), -1);
}

TEST_F(ExplodTest, RemovedRecordsAndBadIndexesAreLeftAlone) {
    ExplodUpdate(-1, pool_);
    ExplodUpdate(4, pool_);
    ExplodUpdate(0, pool_);
    ExplodUpdate(0, nullptr);
    EXPECT_EQ(pool_->count, 0);
    EXPECT_EQ(At(0).age, 0);
    ExplodPoolFree(nullptr);
    ExplodPoolClear(nullptr);
    EXPECT_EQ(ExplodCount(nullptr, -1, 0), 0);
    EXPECT_EQ(ExplodFind(nullptr, -1, 0), -1);
}

}  // namespace
