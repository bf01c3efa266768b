// Fights of the test fighter tick by tick: its light punch (x), sweep
// (crouching a) and rising strike land, are guarded, trade, miss, run out
// of juggle points, knock down and are reversed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/fight/target.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/anim/anim_inst.h"
#include "services/input/keymap.h"
#include "tests/support/script_world.h"

namespace {

// The test fighter is localcoord 320 in a 640-wide game: its units are two
// game units. The light punch reaches 68 game units, the body is 24 wide.
class HitScriptTest : public ::testing::Test {
protected:
    // Players of the character in slots 1 (at -40, facing right) and 2 (at
    // 40, facing left).
    void Start(const ScriptChar& ch = ScriptChar()) {
        int32_t c = w_.Load(ch);
        ASSERT_GE(c, 0);
        ch_ = c;
        p1_ = w_.Add(1, c, -40.0f);
        p2_ = w_.Add(2, c, 40.0f);
        w_.Tick(2);
    }
    // Ticks until done holds, at most max ticks: the ticks it took, or -1.
    int32_t TickUntil(const std::function<bool()>& done, int32_t max = 60) {
        for (int32_t t = 1; t <= max; ++t) {
            w_.Tick();
            if (done()) return t;
        }
        return -1;
    }
    // A press takes effect on the tick after its own: the input step writes
    // presses once a tick without an event follows.
    void Tap(int32_t slot, int32_t button) {
        w_.Press(slot, button);
        w_.Tick(2);
        w_.Release(slot, button);
    }

    ScriptWorld w_;
    int32_t ch_ = -1;
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
};

TEST_F(HitScriptTest, ALightPunchOnAStandingPlayer) {
    Start();
    Tap(1, KeySlotX);
    ASSERT_EQ(p1_->stateNo, 200) << w_.Console();
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.damage, 24);
    EXPECT_EQ(p2_->getHit.hitShakeTime, 8);
    EXPECT_EQ(p2_->getHit.xVel, 8.0f);  // -4 away from the attacker, in game units
    EXPECT_EQ(p2_->getHit.lastAttacker, p1_);
    EXPECT_EQ(p1_->pendingHitPause, 8);
    EXPECT_EQ(p1_->moveContact, kContactHit);
    EXPECT_EQ(p1_->hitCount, 1);
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    EXPECT_EQ(p1_->p2, p2_);
    EXPECT_EQ(p2_->p2, p1_);

    w_.Tick();
    EXPECT_EQ(p2_->life, 976);  // the pending damage is taken
    EXPECT_EQ(p1_->hitPauseTime, 7);
    EXPECT_EQ(p2_->getHit.hitShakeTime, 7);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5001; }), 0);
    EXPECT_GT(p2_->velX, 0.0f);  // pushed away
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 0 && p2_->ctrl; }), 0);
    EXPECT_EQ(p2_->life, 976);
}

TEST_F(HitScriptTest, ASweepOnACrouchingPlayer) {
    // A low hit that neither trips nor throws up (which would make the
    // defender stand).
    Start(ScriptChar()
              .Edit("testchar.st", "ground.type = Trip", "ground.type = Low")
              .Edit("testchar.st", "ground.velocity = -2, -4", "ground.velocity = -2")
              .Edit("testchar.st", "fall = 1", ""));
    w_.Press(2, KeySlotCrouch);
    w_.Press(1, KeySlotCrouch);
    w_.Tick(8);
    ASSERT_EQ(p2_->stateNo, 11);
    Tap(1, KeySlotA);
    ASSERT_EQ(p1_->stateNo, 210) << w_.Console();
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5010; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.damage, 40);
    EXPECT_EQ(p2_->getHit.hitShakeTime, 10);
    EXPECT_EQ(p1_->pendingHitPause, 10);
    EXPECT_EQ(p2_->getHit.animType, 1);    // medium
    EXPECT_EQ(p2_->getHit.groundType, 2);  // low
    EXPECT_EQ(p2_->getHit.slideTime, 10);
    EXPECT_EQ(p2_->getHit.hitTime, 14);
}

TEST_F(HitScriptTest, APunchOnAnAirbornePlayer) {
    Start();
    PlayerChangeState(50, p2_);
    p2_->stateType = kStateTypeAir;
    p2_->posY = -20.0f;
    p2_->velY = -4.0f;
    Tap(1, KeySlotX);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5020; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.damage, 24);
    EXPECT_EQ(p2_->getHit.xVel, 5.0f);  // air.velocity -2.5, -3.5
    EXPECT_EQ(p2_->getHit.yVel, -7.0f);
    EXPECT_EQ(p2_->getHit.hitTime, 20);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5030; }), 0);
    EXPECT_LT(p2_->velY, 0.0f);
}

TEST_F(HitScriptTest, AGuardedPunch) {
    Start();
    // Back (button numbers are the player's own), as the punch starts: it
    // walks back until the attack comes, then guards.
    w_.Press(2, KeySlotLeft);
    Tap(1, KeySlotX);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 150; }), 0) << w_.Console() << " " << p2_->stateNo;
    EXPECT_EQ(p2_->getHit.guarded, 1);
    EXPECT_EQ(p2_->getHit.damage, 2);  // the chip of damage = 24, 2
    EXPECT_EQ(p1_->moveContact, kContactGuarded);
    EXPECT_EQ(p1_->pendingHitPause, 8);
    w_.Tick();
    EXPECT_EQ(p2_->life, 998);
    EXPECT_EQ(p1_->hitCount, 0);
}

TEST_F(HitScriptTest, GuardFlagsChooseWhatCanBeGuarded) {
    // The sweep (guardflag L) cannot be guarded standing and trips.
    Start();
    w_.Press(1, KeySlotCrouch);
    w_.Tick(8);
    w_.Press(2, KeySlotLeft);
    Tap(1, KeySlotA);
    ASSERT_EQ(p1_->stateNo, 210) << w_.Console();
    bool guarding = false;
    ASSERT_GT(TickUntil([&] {
                  guarding = guarding || p2_->stateNo == 120 || p2_->stateNo == 130;
                  return p2_->stateNo == 5070;
              }),
              0)
        << w_.Console() << " " << p2_->stateNo;
    EXPECT_TRUE(guarding);
    EXPECT_EQ(p2_->getHit.guarded, 0);
    EXPECT_EQ(p2_->getHit.fall, 1);
}

TEST_F(HitScriptTest, HitFlagsChooseWhatCanBeHit) {
    // The punch (hitflag MAF) passes over a player lying down.
    Start();
    PlayerChangeState(5110, p2_);
    p2_->moveType = kMoveTypeHit;
    w_.Tick();
    ASSERT_EQ(p2_->stateType, kStateTypeLying);
    Tap(1, KeySlotX);
    w_.Tick(12);
    EXPECT_NE(p2_->stateNo, 5080);
    EXPECT_EQ(p2_->getHit.lastAttacker, nullptr);
    EXPECT_EQ(p1_->moveContact, 0);
}

TEST_F(HitScriptTest, BothPunchesTrade) {
    Start();
    w_.Press(1, KeySlotX);
    w_.Press(2, KeySlotX);
    w_.Tick(2);
    ASSERT_EQ(p1_->stateNo, 200);
    ASSERT_EQ(p2_->stateNo, 200);
    ASSERT_GT(TickUntil([&] { return p1_->stateNo == 5000 || p2_->stateNo == 5000; }), 0);
    EXPECT_EQ(p1_->stateNo, 5000);
    EXPECT_EQ(p2_->stateNo, 5000);
    EXPECT_EQ(p1_->getHit.damage, 24);
    EXPECT_EQ(p2_->getHit.damage, 24);
}

// Two punches on a falling player: the second needs the juggle points the
// first left (data.airjuggle 15).
TEST_F(HitScriptTest, JugglePointsLimitHitsOnAFallingPlayer) {
    for (int32_t juggle : {10, 7}) {
        ScriptWorld w;
        ScriptChar ch;
        ch.Edit("testchar.st", "sprpriority = 2", "sprpriority = 2\njuggle = " + std::to_string(juggle))
            .Edit("testchar.st", "pausetime = 8, 8", "pausetime = 0, 0\nfall = 1")
            .Edit("testchar.st", "air.velocity = -2.5, -3.5", "air.velocity = 0, 0");
        int32_t c = w.Load(ch);
        ASSERT_GE(c, 0);
        Player* a = w.Add(1, c, -40.0f);
        Player* d = w.Add(2, c, 40.0f);
        w.Tick(2);
        PlayerChangeState(50, d);
        d->stateType = kStateTypeAir;
        d->posY = -30.0f;
        d->velY = -6.0f;
        w.Press(1, KeySlotX);
        int32_t t = 0;
        for (; t < 20 && d->life == 1000; ++t) w.Tick();
        ASSERT_EQ(d->life, 1000 - 24) << juggle << w.Console();
        TargetEntry* e = TargetFindPlayer(a->targets, d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->juggle, 15 - juggle);
        PlayerChangeState(200, a);  // the next punch
        w.Tick(8);
        EXPECT_EQ(d->stateType, kStateTypeAir) << juggle;
        if (juggle == 10) {
            EXPECT_EQ(d->life, 1000 - 24);  // 5 points left are too few
            EXPECT_EQ(e->juggle, 5);
        } else {
            EXPECT_EQ(d->life, 1000 - 48);
            EXPECT_EQ(e->juggle, 1);
        }
    }
}

TEST_F(HitScriptTest, AFallAndTheRecovery) {
    // The sweep trips: the player falls, lies down and gets up.
    Start();
    w_.Press(1, KeySlotCrouch);
    w_.Tick(8);
    Tap(1, KeySlotA);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5070; }), 0) << w_.Console();
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5100; }), 0);
    EXPECT_EQ(p2_->posY, 0.0f);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5110; }), 0);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5120; }, 120), 0);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 0; }), 0);
    EXPECT_EQ(p2_->ctrl, 1);
    EXPECT_EQ(p2_->life, 960);
}

TEST_F(HitScriptTest, ARecoveryInTheAir) {
    Start();
    PlayerChangeState(1000, p1_);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000 || p2_->stateNo == 5020; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.fall, 1);
    // The strike's animation comes round again: stop it hitting once more.
    PlayerChangeState(0, p1_);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5050; }), 0) << p2_->stateNo;
    w_.Press(2, KeySlotX);
    w_.Press(2, KeySlotY);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5210; }, 20), 0) << p2_->stateNo;
    EXPECT_EQ(p2_->moveType, kMoveTypeIdle);
}

TEST_F(HitScriptTest, AReversalBeatsThePunch) {
    ScriptChar ch;
    ch.Edit(
        "testchar.st", "; Sweep (a)",
        "[Statedef 300]\ntype = S\nmovetype = A\nphysics = S\nctrl = 0\nanim = 200\n\n"
        "[State 300, catch]\ntype = ReversalDef\ntrigger1 = Time = 0\nreversal.attr = SCA, AA\n"
        "p1stateno = 310\npausetime = 5, 5\n\n"
        "[Statedef 310]\ntype = S\nmovetype = A\nphysics = S\nctrl = 0\n\n"
        "[State 310, done]\ntype = ChangeState\ntrigger1 = Time = 30\nvalue = 0\nctrl = 1\n\n; Sweep (a)");
    Start(ch);
    w_.Press(1, KeySlotX);
    PlayerChangeState(300, p2_);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 310; }), 0) << w_.Console() << " " << p2_->stateNo;
    EXPECT_EQ(p1_->moveContact, kContactReversed);
    EXPECT_EQ(p1_->hitDef.active, 0);
    EXPECT_EQ(p2_->moveContact, kContactHit);
    EXPECT_NE(TargetFindPlayer(p2_->targets, p1_), nullptr);
    w_.Tick(10);
    EXPECT_EQ(p2_->life, 1000);
    EXPECT_EQ(p2_->getHit.lastAttacker, nullptr);
}

TEST_F(HitScriptTest, TwoPunchesLandTogetherWithoutKilling) {
    // Both attackers' hits come in one tick; without kill the defender
    // keeps one life, the pending damage counted once.
    ScriptChar ch;
    ch.Edit("testchar.st", "damage = 24, 2", "damage = 24, 2\nkill = 0");
    Start(ch);
    Player* p3 = w_.Add(3, ch_, -40.0f);
    p2_->life = 30;
    w_.Tick();
    w_.Press(1, KeySlotX);
    w_.Press(3, KeySlotX);
    ASSERT_GT(TickUntil([&] { return p2_->stateNo == 5000; }), 0) << w_.Console();
    EXPECT_EQ(p2_->getHit.damage, 29);
    EXPECT_NE(TargetFindPlayer(p3->targets, p2_), nullptr);
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    w_.Tick();
    EXPECT_EQ(p2_->life, 1);
    EXPECT_EQ(p2_->alive, 1);
}

}  // namespace
