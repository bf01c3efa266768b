// Projectiles of the test fighter in the collision pass: hitting and being
// guarded, removed on hit, passing through two players, broken by a HitDef,
// cancelling each other by priority, and one projectile hit per defender a
// tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "character/fight/projectile.h"
#include "character/fight/target.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "services/input/keymap.h"
#include "tests/character/fight/proj_scene.h"

namespace {

// A fireball at mid height: 5 units (10 game units) a tick, attribute S, NP,
// guarded standing or in the air.
std::string Fireball(const std::string& more = "") {
    return ProjectileKeys(
        "offset = 0, -30\nvelocity = 5, 0\nattr = S, NP\ndamage = 30, 6\n"
        "guardflag = MA\npausetime = 4, 6\nprojhitanim = 6010\nprojcancelanim = 6030\n" +
        more);
}

class ProjHitTest : public ProjScene {
protected:
    // Ticks until done holds, at most max ticks: the ticks it took, or -1.
    int32_t TickUntil(const std::function<bool()>& done, int32_t max = 60) {
        for (int32_t t = 1; t <= max; ++t) {
            w_.Tick();
            if (done()) return t;
        }
        return -1;
    }
};

TEST_F(ProjHitTest, AFireballHitsAStandingPlayer) {
    ASSERT_TRUE(Start(FiringStates(Fireball("getpower = 50\nsparkno = -1")), 0.0f, 100.0f));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.damage, 30);
    EXPECT_EQ(p2_->getHit.lastAttacker, p1_);
    EXPECT_EQ(p2_->getHit.hitShakeTime, 6);
    EXPECT_EQ(p2_->hitByAttr2, 511);  // no other projectile this tick
    EXPECT_EQ(p1_->projContact, kContactHit);
    EXPECT_EQ(p1_->projContactTime, 0);
    EXPECT_EQ(p1_->power, 50);
    EXPECT_EQ(p1_->comboHits, 1);
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    EXPECT_EQ(p1_->stateNo, 0);  // the owner does not stop for the hit
    EXPECT_EQ(p1_->hitPauseTime, 0);
    // Its last hit is taken: it plays its hit animation (6 ticks) and goes.
    EXPECT_EQ(pr->state, kProjHitOut);
    EXPECT_EQ(pr->hitsLeft, 0);
    EXPECT_EQ(pr->hitPauseTime, 0);
    EXPECT_EQ(ProjCountActive(p1_->projectiles), 0);
    w_.Tick(6);
    EXPECT_EQ(Used(p1_), 1);
    w_.Tick();
    EXPECT_EQ(Used(p1_), 0);
    EXPECT_EQ(p2_->life, 970);
}

TEST_F(ProjHitTest, AFireballWithHitsLeftPausesAndMissesForAWhile) {
    ASSERT_TRUE(Start(FiringStates(Fireball("projhits = 2\nprojmisstime = 8")), 0.0f, 100.0f));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000; }), 0) << w_.Console();
    EXPECT_EQ(pr->state, kProjFlying);
    EXPECT_EQ(pr->hitsLeft, 1);
    EXPECT_EQ(pr->hitPauseTime, 4);  // its p1 pause time
    EXPECT_EQ(pr->missCountdown, 8);
    float x = pr->posX;
    w_.Tick(4);
    EXPECT_FLOAT_EQ(pr->posX, x);  // held by its hit pause
    w_.Tick();
    EXPECT_GT(pr->posX, x);
}

TEST_F(ProjHitTest, AGuardedFireball) {
    ASSERT_TRUE(Start(FiringStates(Fireball("guard.dist = 200")), 0.0f, 100.0f));
    Fire(p1_);
    // Back, within the fireball's guard distance: it guards.
    w_.Press(2, KeySlotLeft);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 150; }), 0) << w_.Console() << " " << p2_->stateNo;
    EXPECT_EQ(p2_->getHit.guarded, 1);
    EXPECT_EQ(p2_->getHit.damage, 6);
    EXPECT_EQ(p1_->projContact, kContactGuarded);
    EXPECT_EQ(p1_->comboHits, 0);
    EXPECT_EQ(Proj(p1_)->state, kProjHitOut);
}

TEST_F(ProjHitTest, OneFireballPassesThroughTwoPlayersForOneHit) {
    ASSERT_TRUE(Start(FiringStates(Fireball("projhits = 3")), 0.0f, 100.0f));
    Player* p4 = w_.Add(4, ch_, 100.0f);
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000; }), 0) << w_.Console();
    EXPECT_EQ(p4->stateNo, 5000);
    EXPECT_EQ(p4->getHit.lastAttacker, p1_);
    EXPECT_EQ(pr->hitsLeft, 2);
}

TEST_F(ProjHitTest, OneProjectileHitADefenderTakesInATick) {
    // Fireballs of both members of side 1 reach p2 in the same tick.
    ASSERT_TRUE(Start(FiringStates(Fireball("velocity = 0, 0")), 0.0f, 100.0f));
    Player* p3 = w_.Add(3, ch_, 0.0f);
    Fire(p1_);
    Fire(p3);
    Projectile* a = Proj(p1_);
    Projectile* b = Proj(p3);
    ASSERT_TRUE(a && b);
    a->posX = b->posX = 100.0f;
    w_.Tick();
    EXPECT_EQ(p2_->stateNo, 5000);
    EXPECT_EQ(p2_->getHit.damage, 30);
    EXPECT_EQ(a->state + b->state, kProjHitOut + kProjFlying);
}

TEST_F(ProjHitTest, ARemovingProjectileStillHits) {
    ASSERT_TRUE(Start(FiringStates(Fireball("velocity = 0, 0\nprojremanim = 6000")), 0.0f, 100.0f));
    Fire(p1_);
    Projectile* pr = Proj(p1_);
    ASSERT_NE(pr, nullptr);
    pr->state = kProjRemoving;
    pr->stateTime = 0;
    pr->posX = 100.0f;
    w_.Tick();
    EXPECT_EQ(p2_->stateNo, 5000);
}

TEST_F(ProjHitTest, AJuggleCostIsChargedOnlyWhenGiven) {
    for (const char* juggle : {"", "air.juggle = 5\n"}) {
        SCOPED_TRACE(juggle);
        ScriptWorld w;
        int32_t ch = w.Load(
            ScriptChar().Anims(ProjAnims()).States(FiringStates(Fireball(std::string(juggle) + "fall = 1"))));
        ASSERT_GE(ch, 0);
        Player* p1 = w.Add(1, ch, 0.0f);
        Player* p2 = w.Add(2, ch, 100.0f);
        p1->var[58] = 1;
        for (int32_t t = 0; t < 20 && p2->stateNo != 5000; ++t) w.Tick();
        ASSERT_EQ(p2->stateNo, 5000) << w.Console();
        TargetEntry* e = TargetFindPlayer(p1->targets, p2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->juggle, *juggle ? 10 : 15);  // data.airjuggle 15
    }
}

TEST_F(ProjHitTest, AHitDefWithHitFlagPBreaksOneProjectile) {
    // p1 swings in state 300 (the fireball's boxes, with an attack box);
    // two of p2's projectiles lie on it.
    ASSERT_TRUE(
        Start(FiringStates(Fireball("velocity = 0, 0\nprojremanim = 6020\nguardsound = 6, 0"),
                           "[Statedef 300]\ntype = S\nmovetype = A\nphysics = N\nanim = 6000\n"
                           "[State 300]\ntype = HitDef\ntrigger1 = Time = 0\nattr = S, NA\n"
                           "hitflag = MAFP\np1stateno = 310\n"
                           "[Statedef 310]\ntype = S\nphysics = N\n[State 310]\ntype = Null\ntrigger1 = 0\n"),
              0.0f, 300.0f));
    Fire(p2_);
    Fire(p2_);
    Projectile* a = Proj(p2_);
    Projectile* b = Proj(p2_, 1);
    ASSERT_TRUE(a && b);
    a->posX = b->posX = 10.0f;
    a->posY = b->posY = 0.0f;
    PlayerChangeState(300, p1_);
    p1_->hitImmuneTime = 5;  // the fireballs lie on p1 too
    w_.Tick();
    EXPECT_EQ(a->state, kProjRemoving);
    EXPECT_EQ(b->state, kProjFlying);
    EXPECT_EQ(p1_->hitDef.active, 0);
    EXPECT_EQ(p1_->stateNo, 310);
    EXPECT_EQ(p1_->stateType, kStateTypeStand);
}

// A projectile with no hits left (launched with none, or flying on after its
// last hit with projremove = 0) is no longer a thing a HitDef can break: the
// HitDef stays active for what comes next and p1stateno does not fire.
TEST_F(ProjHitTest, AProjectileWithNoHitsLeftDoesNotUseUpAHitDef) {
    ASSERT_TRUE(
        Start(FiringStates(Fireball("velocity = 0, 0\nprojhits = 0\nprojremove = var(3)"),
                           "[Statedef 300]\ntype = S\nmovetype = A\nphysics = N\nanim = 6000\n"
                           "[State 300]\ntype = HitDef\ntrigger1 = Time = 0\nattr = S, NA\n"
                           "hitflag = MAFP\np1stateno = 310\n"
                           "[Statedef 310]\ntype = S\nphysics = N\n[State 310]\ntype = Null\ntrigger1 = 0\n"),
              0.0f, 300.0f));
    for (int32_t remove : {0, 1}) {
        p2_->var[3] = remove;
        Fire(p2_);
    }
    ASSERT_EQ(Used(p2_), 2);
    for (int n = 0; n < 2; ++n) {
        Proj(p2_, n)->posX = 10.0f;
        Proj(p2_, n)->posY = 0.0f;
    }
    PlayerChangeState(300, p1_);
    p1_->hitImmuneTime = 5;  // the projectiles lie on p1 too
    w_.Tick();
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Proj(p2_, n)->removeOnHit, n);
        EXPECT_EQ(Proj(p2_, n)->state, kProjFlying);
        EXPECT_EQ(Proj(p2_, n)->hitsLeft, 0);
    }
    EXPECT_EQ(p1_->hitDef.active, 1);
    EXPECT_EQ(p1_->stateNo, 300);
}

struct CancelRow {
    int32_t priority1, priority2;
    int32_t state1, state2;
    int32_t after1, after2;  // priorities after
};

TEST_F(ProjHitTest, ProjectilesCancelEachOtherByPriority) {
    const CancelRow rows[] = {
        {1, 1, kProjCancelled, kProjCancelled, 0, 0},
        {2, 1, kProjFlying, kProjCancelled, 1, 1},
        {1, 3, kProjCancelled, kProjFlying, 1, 2},
        // The lowest priority there is stays the lowest.
        {INT32_MIN, INT32_MIN, kProjCancelled, kProjCancelled, INT32_MIN, INT32_MIN},
        {INT32_MIN + 1, INT32_MIN, kProjFlying, kProjCancelled, INT32_MIN, INT32_MIN},
    };
    for (const CancelRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.priority1 << " vs " << r.priority2);
        ScriptWorld w;
        int32_t ch = w.Load(
            ScriptChar()
                .Anims(ProjAnims())
                .States(FiringStates(Fireball("projpriority = var(1)\nprojhits = var(2)\nvelocity = 0, 0"))));
        ASSERT_GE(ch, 0);
        Player* p1 = w.Add(1, ch, 0.0f);
        Player* p2 = w.Add(2, ch, 300.0f);
        p1->var[1] = r.priority1;
        p2->var[1] = r.priority2;
        p1->var[2] = p2->var[2] = 1;
        p1->var[58] = p2->var[58] = 1;
        w.Tick();
        Projectile* a = ProjAt(p1);
        Projectile* b = ProjAt(p2);
        ASSERT_TRUE(a && b);
        a->posX = 150.0f;
        b->posX = 160.0f;
        w.Tick();
        EXPECT_EQ(a->state, r.state1);
        EXPECT_EQ(b->state, r.state2);
        EXPECT_EQ(a->priority, r.after1);
        EXPECT_EQ(b->priority, r.after2);
        EXPECT_EQ(p1->projContact, r.state1 == kProjCancelled ? kContactCancelled : kContactNone);
        EXPECT_EQ(p2->projContact, r.state2 == kProjCancelled ? kContactCancelled : kContactNone);
    }
}

TEST_F(ProjHitTest, AProjectileWithoutAttrNeverHitsButCancels) {
    ASSERT_TRUE(Start(FiringStates(ProjectileKeys("offset = 0, -30\nvelocity = 0, 0\nprojcancelanim = 6030")),
                      0.0f, 100.0f));
    Fire(p1_);
    Fire(p2_);
    Projectile* a = Proj(p1_);
    Projectile* b = Proj(p2_);
    ASSERT_TRUE(a && b);
    a->posX = 100.0f;  // on p2
    b->posX = 300.0f;
    w_.Tick(3);
    EXPECT_EQ(p2_->stateNo, 0);
    EXPECT_EQ(a->state, kProjFlying);
    b->posX = 105.0f;
    w_.Tick();
    EXPECT_EQ(a->state, kProjCancelled);
    EXPECT_EQ(b->state, kProjCancelled);
}

}  // namespace
