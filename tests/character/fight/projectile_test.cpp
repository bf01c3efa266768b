// Projectiles of the test fighter in flight: their motion, the ends of a
// flight (time, screen edge, stage and height bounds), the ending
// animations, pauses and hit pause, and what NumProj counts.
#include "character/fight/projectile.h"

#include <gtest/gtest.h>

#include <string>

#include "character/player/player.h"
#include "graphics/anim/anim_inst.h"
#include "tests/character/fight/proj_scene.h"

namespace {

using ProjectileFlight = ProjScene;

TEST_F(ProjectileFlight, MovesByItsVelocityThenTheMultiplierAndAcceleration) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("velocity = 2, -1\nvelmul = 1.1, 1\naccel = 0, 0.5"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr) << w_.Console();
    // Units of the fighter are two game units; it moves in the tick it is fired.
    EXPECT_FLOAT_EQ(pr->posX, 4.0f);
    EXPECT_FLOAT_EQ(pr->posY, -2.0f);
    EXPECT_FLOAT_EQ(pr->velX, 4.4f);
    EXPECT_FLOAT_EQ(pr->velY, -1.0f);
    w_.Tick();
    EXPECT_FLOAT_EQ(pr->posX, 8.4f);
    EXPECT_FLOAT_EQ(pr->posY, -3.0f);
    w_.Tick();
    EXPECT_FLOAT_EQ(pr->posX, 13.24f);
    EXPECT_EQ(pr->state, kProjFlying);
    EXPECT_EQ(pr->age, 3);
    EXPECT_EQ(pr->facing, 1);
    EXPECT_EQ(ProjCountActive(p1_->projectiles), 1);
    // Screen position: the camera origin is 0 and the screen centre 320.
    EXPECT_FLOAT_EQ(pr->screenX, 333.0f);
    EXPECT_EQ(ProjScreenX(pr), 333);
}

TEST_F(ProjectileFlight, ItsFacingFollowsTheSignOfItsXVelocity) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("velocity = 1, 0\naccel = -0.75, 0"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->facing, 1);  // velocity 2 - 1.5 is still positive
    w_.Tick();
    EXPECT_EQ(pr->facing, -1);
    EXPECT_EQ(PlayerActionNo(p1_), 0);

    // Fired by a player facing left, x motion is mirrored.
    Fire(p2_);
    Projectile* left = Proj(p2_);
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->posX, 298.0f);
    EXPECT_FLOAT_EQ(left->velX, -0.5f);
    EXPECT_EQ(left->facing, -1);
}

TEST_F(ProjectileFlight, RemoveTimeEndsTheFlightWhenTheStateTimeReachesIt) {
    ASSERT_TRUE(
        Start(FiringStates(ProjectileKeys("projremovetime = 30\nprojremanim = 6020\nremvelocity = 1, 0"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    w_.Tick(29);
    EXPECT_EQ(pr->state, kProjFlying);
    EXPECT_EQ(pr->stateTime, 30);
    w_.Tick();
    EXPECT_EQ(pr->state, kProjRemoving);
    EXPECT_EQ(PlayerActionNo(p1_), 0);
    EXPECT_FLOAT_EQ(pr->velX, 2.0f);  // the remove velocity
    EXPECT_EQ(ProjCountActive(p1_->projectiles), 0);
    // The remove animation (6 ticks) plays once, then the slot is free.
    w_.Tick(5);
    EXPECT_EQ(Used(p1_), 1);
    w_.Tick();
    EXPECT_EQ(Used(p1_), 0);
}

TEST_F(ProjectileFlight, WithoutARemoveTimeItFliesOn) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys(""))));
    Fire(p1_);
    w_.Tick(300);
    ASSERT_NE(Proj(p1_), nullptr);
    EXPECT_EQ(Proj(p1_)->state, kProjFlying);
}

TEST(ProjectileEnding, AnEndingThatCannotPlayDeletesTheProjectileAtOnce) {
    // No remove animation, one that never ends, and one the fighter lacks.
    for (const char* anim : {"-1", "6040", "6999"}) {
        SCOPED_TRACE(anim);
        ScriptWorld w;
        int32_t ch = w.Load(ScriptChar()
                                .Anims(ProjAnims())
                                .States(FiringStates(ProjectileKeys(
                                    std::string("projremovetime = 3\nprojremanim = ") + anim))));
        ASSERT_GE(ch, 0);
        Player* p = w.Add(1, ch, 0.0f);
        w.Add(2, ch, 300.0f);
        p->var[58] = 1;
        w.Tick(3);
        ASSERT_EQ(p->projectiles->pool->usedCount, 1);
        EXPECT_EQ(ProjAt(p)->state, kProjFlying);
        w.Tick();
        EXPECT_EQ(p->projectiles->pool->usedCount, 0);
    }
}

TEST_F(ProjectileFlight, TheScreenEdgesEndAFlightInEitherDirection) {
    // The screen reaches 320 either side of the camera, plus the edge bound
    // of 40 units (80 game units): x 200, 400, then 600 is past it.
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("velocity = 100, 0\nprojremanim = 6020"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    w_.Tick();
    EXPECT_FLOAT_EQ(pr->posX, 400.0f);
    EXPECT_EQ(pr->state, kProjFlying);
    w_.Tick();
    EXPECT_EQ(pr->state, kProjRemoving);

    // Pushed past the left edge while moving right, it ends all the same.
    Fire(p1_);
    Projectile* back = Proj(p1_, 1);
    ASSERT_NE(back, nullptr);
    back->posX = -500.0f;
    back->velX = 1.0f;
    w_.Tick();
    EXPECT_EQ(back->state, kProjRemoving);
}

TEST_F(ProjectileFlight, StageAndHeightBoundsEndAFlightOnlyInItsDirection) {
    // projstagebound 0 with the camera's left bound at 0: the leftmost x is
    // -320, inside the screen's -400. The height bounds -50, 10 are -100 and
    // 20 in game units.
    w_.GameState().cameraBoundLeft = 0;
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("projstagebound = 0\nprojheightbound = -50, 10"))));
    struct Row {
        float x, y, vx, vy;
        int32_t state;
    };
    const Row rows[] = {
        {-350.0f, 0.0f, 0.5f, 0.0f, kProjFlying},     // left of the stage, moving right
        {-350.0f, 0.0f, -0.5f, 0.0f, kProjRemoving},  // moving left
        {-300.0f, 0.0f, -0.5f, 0.0f, kProjFlying},    // inside
        {0.0f, -150.0f, 0.0f, 0.5f, kProjFlying},     // above the top, moving down
        {0.0f, -150.0f, 0.0f, -0.5f, kProjRemoving},
        {0.0f, 50.0f, 0.0f, -0.5f, kProjFlying},  // below the bottom, moving up
        {0.0f, 50.0f, 0.0f, 0.5f, kProjRemoving},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.y << " " << r.vx << " " << r.vy);
        ProjRemoveAll(p1_->projectiles);
        Fire(p1_);
        Projectile* pr = Proj(p1_);
        ASSERT_NE(pr, nullptr);
        pr->posX = r.x;
        pr->posY = r.y;
        pr->velX = r.vx;
        pr->velY = r.vy;
        w_.Tick();
        EXPECT_EQ(pr->state, r.state);
    }
}

TEST_F(ProjectileFlight, APauseHoldsAProjectileOlderThanItsMoveTime) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("velocity = 1, 0\nsupermovetime = 0\npausemovetime = 3"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    w_.Tick();
    // A SuperPause that lets the player move but not its projectile.
    w_.Vars().activePause = 1;
    p1_->superMoveTime = p1_->pauseMoveTime = 100;
    float x = pr->posX;
    int32_t ticks = pr->anim.ticksPlayed;
    w_.Tick(3);
    EXPECT_FLOAT_EQ(pr->posX, x);
    EXPECT_EQ(pr->anim.ticksPlayed, ticks);
    EXPECT_EQ(pr->age, 2);
    EXPECT_EQ(pr->paused, 1);
    // A Pause with pausemovetime 3: it moves while its age is 3 or less.
    w_.Vars().activePause = 0;
    w_.Tick(2);
    EXPECT_FLOAT_EQ(pr->posX, x + 4.0f);
    EXPECT_EQ(pr->paused, 0);
    w_.Tick();
    EXPECT_FLOAT_EQ(pr->posX, x + 4.0f);
    EXPECT_EQ(pr->paused, 1);
}

TEST_F(ProjectileFlight, InHitPauseItStandsButKeepsAnimating) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("velocity = 1, 0"))));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    pr->hitPauseTime = 3;
    float x = pr->posX;
    int32_t ticks = pr->anim.ticksPlayed;
    w_.Tick(3);
    EXPECT_FLOAT_EQ(pr->posX, x);
    EXPECT_EQ(pr->anim.ticksPlayed, ticks + 3);
    EXPECT_EQ(pr->age, 1);
    EXPECT_EQ(pr->stateTime, 1);
    EXPECT_EQ(pr->hitPauseTime, 0);
    w_.Tick();
    EXPECT_FLOAT_EQ(pr->posX, x + 2.0f);
}

TEST_F(ProjectileFlight, NumProjCountsOnlyFlyingProjectiles) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("projid = 7\nprojhitanim = 6010"),
                                   "[State 0, count]\ntype = VarSet\ntrigger1 = 1\nv = 1\nvalue = NumProj\n"
                                   "[State 0, by id]\ntype = VarSet\ntrigger1 = 1\nv = 2\n"
                                   "value = NumProjID(7)\n")));
    Fire(p1_);
    Fire(p1_);
    w_.Tick();
    EXPECT_EQ(p1_->var[1], 2);
    EXPECT_EQ(p1_->var[2], 2);
    Proj(p1_)->state = kProjHitOut;
    Proj(p1_)->stateTime = 0;
    w_.Tick();
    EXPECT_EQ(p1_->var[1], 1);
    EXPECT_EQ(Used(p1_), 2);  // the hit animation still plays
}

TEST_F(ProjectileFlight, AFullPoolRefusesMoreProjectiles) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys(""))));
    int32_t capacity = p1_->projectiles->pool->capacity;
    for (int32_t i = 0; i <= capacity; ++i) Fire(p1_);
    EXPECT_EQ(Used(p1_), capacity);
    EXPECT_EQ(w_.Console(), "");
}

}  // namespace
