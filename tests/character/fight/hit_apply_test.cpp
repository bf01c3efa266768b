/*
 * Checks what landing a hit does to both players. A test arms an attacker with Fire, which takes
 * hit definition keys as text, then calls HitDefApply or ReversalApply and reads the outcome. The
 * defender's side of it is mostly in getHit, the attacker's in its targets, contact and counters,
 * and the shared part in the world's sparks, combos, icons, shake and console. No ticks run
 * between the calls, so pending values stay readable and carry over into a second hit of the same
 * test. Loops over rows mostly add a throwaway defender and remove it again, while p1 lives on
 * through the whole test.
 */
#include <cfloat>
#include <string>
#include <vector>

#include "character/sctrl/state_owner.h"
#include "tests/character/fight/hit_fixture.h"

namespace {

// Bruno against Bruno in a 640-wide game: distances of a 320-wide screen
// ("scaled") are doubled.
class HitApplyTest : public HitFixture {
protected:
    void SetUp() override {
        TwoPlayers();
        p2_->ticksSinceHit = 10;
    }
    // Power is reached through the player's powerRef pointer, so that must be set before the call.
    int32_t Power(const Player* p) const { return *p->powerRef; }
    // Returns the live list, not a copy: icons pile up over the hits of a test, and a test with a
    // second part clears the list in between.
    const std::vector<std::string>& Icons() { return world_.GameState().winIcons; }
};

TEST_F(HitApplyTest, AStandingHit) {
    // The screen positions are set on different players on purpose: the spark checks below take x
    // from the defender's 300 and y from the attacker's 400.
    p2_->screenX = 300.0f;
    p1_->screenY = 400.0f;
    Fire(p1_,
         "attr = S, NA\ndamage = 50, 5\npausetime = 12, 15\nground.velocity = -4\nground.hittime = 11\n"
         "ground.slidetime = 7\nsparkxy = -10, -70\nanimtype = medium\nid = 3\n");
    HitDefApply(p1_, p2_);
    const GetHitVars& g = p2_->getHit;
    EXPECT_EQ(p2_->stateNo, 5000);
    EXPECT_EQ(p2_->prevStateNo, 0);
    EXPECT_EQ(p2_->moveType, kMoveTypeHit);
    EXPECT_EQ(p2_->ctrl, 0);
    EXPECT_EQ(g.damage, 50);
    // The two pausetime values go to different players: the second, 15, is the defender's shake,
    // the first, 12, the attacker's pending pause.
    EXPECT_EQ(g.hitShakeTime, 15);
    EXPECT_EQ(p1_->pendingHitPause, 12);
    EXPECT_EQ(g.xVel, 4.0f);  // away from the attacker
    EXPECT_EQ(g.yVel, 0.0f);
    EXPECT_EQ(g.hitTime, 11);
    EXPECT_EQ(g.slideTime, 7);
    EXPECT_EQ(g.animType, kAnimTypeMedium);
    // No ground.type key is given, so this is the default.
    EXPECT_EQ(g.groundType, kHitTypeHigh);
    EXPECT_EQ(g.guarded, 0);
    EXPECT_EQ(g.fall, 0);
    EXPECT_EQ(g.lastAttacker, p1_);
    EXPECT_EQ(g.chainId, 3);
    // The attribute is a sum of flags, here 1 for S plus 8 for NA. The override slots further down
    // use the same sum, with 7 for the three state types together.
    EXPECT_EQ(g.lastHitAttr, 1 + 8);
    // The default, since no yaccel key is given. An explicit yaccel is stored as written, as the
    // 0.4 in the falls test shows.
    EXPECT_FLOAT_EQ(g.yAccel, 0.7f);
    // Still the full life: the 50 points are only pending in getHit.damage at this stage.
    EXPECT_EQ(g.comboStartLife[0], 1000);
    EXPECT_EQ(g.hitCount, 1);
    // p1 is at index 1, the same number that customOwnerSlot gives for it in StatesOfBothPlayers.
    EXPECT_EQ(p2_->hitBySerials[1], p1_->hitDef.serial);

    TargetEntry* e = TargetFindPlayer(p1_->targets, p2_);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hitDefSerial, p1_->hitDef.serial);
    // A standing defender is charged no juggle points, so the entry keeps its starting 15.
    EXPECT_EQ(e->juggle, 15);
    EXPECT_EQ(p1_->moveContact, kContactHit);
    EXPECT_EQ(p1_->hitCount, 1);
    EXPECT_EQ(p1_->uniqHitCount, 1);
    EXPECT_EQ(p1_->comboHits, 1);
    EXPECT_EQ(Combos(), (std::vector<std::string>{"1 1"}));
    EXPECT_EQ(Power(p1_), 150);        // getpower: damage x 3
    EXPECT_EQ(Power(p2_), 100);        // givepower: damage x 2
    EXPECT_EQ(p1_->hitDef.active, 1);  // no hitonce

    // The spark of the common effects at the defender's front edge.
    ASSERT_EQ(Sparks(), 1);
    const Explod& s = Spark(0);
    // Worked out: 300 - (16 - 10) = 294, so an x of -10 in sparkxy puts the spark 6 units towards
    // the attacker.
    EXPECT_EQ(s.x, 300.0f - (16.0f - 10.0f));
    EXPECT_EQ(s.y, 400.0f - 70.0f);
    EXPECT_EQ(s.layer, 2);
    EXPECT_EQ(s.flip, 0);
    // The remove time tells which action was played. The actions used in these tests differ in it:
    // 5 for this default spark, 3 for the guard spark and for 40, 10 for a character's own 200.
    EXPECT_EQ(s.removeTime, 5);
    EXPECT_EQ(s.scaleX, 0.5f);
    EXPECT_EQ(s.stageSpace, 1);
    EXPECT_EQ(Icons().size(), 0u);
    EXPECT_EQ(world_.Console(), "");
}

TEST_F(HitApplyTest, CrouchingAirTripAndDownHits) {
    struct Row {
        const char* what;
        int32_t stateType;
        float y;
        const char* keys;
        int32_t state;
        float xVel;
        float yVel;
        int32_t hitTime;
        float yOff;
    };
    // The rows set ground.hittime to 9, but only the plain crouching hit uses it: the tripped one
    // already gets 20, like the air hits without a key. Lying counts as down only at y 0; at -5
    // the air velocity and state 5020 apply. The last row gives no down.velocity, so the air
    // velocity is used, and yOff becomes 30.
    const Row rows[] = {
        {"crouching", kStateTypeCrouch, 0.0f, "ground.velocity = -2\n", 5010, 2.0f, 0.0f, 9, 0.0f},
        {"crouching tripped", kStateTypeCrouch, 0.0f, "ground.type = trip\nground.velocity = -2, -3\n", 5070,
         2.0f, -3.0f, 20, 0.0f},
        {"in the air", kStateTypeAir, -50.0f, "air.velocity = -3, -6\nair.hittime = 14\n", 5020, 3.0f, -6.0f,
         14, 0.0f},
        {"lying above the ground", kStateTypeLying, -5.0f, "air.velocity = -3, -6\n", 5020, 3.0f, -6.0f, 20,
         0.0f},
        {"lying down", kStateTypeLying, 0.0f, "down.velocity = -1, 0\ndown.hittime = 17\n", 5080, 1.0f, 0.0f,
         17, 0.0f},
        {"lying down, knocked up", kStateTypeLying, 0.0f, "air.velocity = -3, -6\ndown.bounce = 1\n", 5080,
         3.0f, -6.0f, 20, 30.0f},
    };
    for (const Row& r : rows) {
        // A new defender for each row, so that the state and velocities left by one hit cannot
        // decide the next.
        Player* d = Add(4, 40.0f);
        d->stateType = r.stateType;
        d->posY = r.y;
        Fire(p1_, std::string("ground.hittime = 9\n") + r.keys);
        HitDefApply(p1_, d);
        EXPECT_EQ(d->stateNo, r.state) << r.what;
        EXPECT_EQ(d->getHit.xVel, r.xVel) << r.what;
        EXPECT_EQ(d->getHit.yVel, r.yVel) << r.what;
        EXPECT_EQ(d->getHit.hitTime, r.hitTime) << r.what;
        EXPECT_EQ(d->getHit.yOff, r.yOff) << r.what;
        EXPECT_EQ(d->getHit.damage, 0) << r.what;
        Remove(d);
    }
}

// Both shake records of a hit carry all five values: the hit's into the
// game's running shake, the fall's into the defender for its landing.
TEST_F(HitApplyTest, ShakeRecordsArriveWhole) {
    Fire(p1_,
         "envshake.time = 6\nenvshake.ampl = 5\nenvshake.freq = 30\nenvshake.phase = 45\n"
         "fall.envshake.time = 4\nfall.envshake.ampl = 3\nfall.envshake.freq = 120\n");
    world_.GameState().shake = ShakeRecord{9, 1, 1.0f, 1.0f, 1.0f};  // a shake already running is replaced
    HitDefApply(p1_, p2_);
    const ShakeRecord& hit = Shake();
    // Back to 0 from the 9 of the old shake: the new one starts from its beginning.
    EXPECT_EQ(hit.elapsed, 0);
    EXPECT_EQ(hit.time, 6);
    EXPECT_FLOAT_EQ(hit.freq, 30.0f);
    EXPECT_FLOAT_EQ(hit.ampl, 5.0f);
    EXPECT_FLOAT_EQ(hit.phase, 45.0f);
    const ShakeRecord& fall = p2_->getHit.fallEnvShake;
    EXPECT_EQ(fall.elapsed, 0);
    EXPECT_EQ(fall.time, 4);
    EXPECT_FLOAT_EQ(fall.freq, 120.0f);
    EXPECT_FLOAT_EQ(fall.ampl, 3.0f);
    EXPECT_FLOAT_EQ(fall.phase, 90.0f);  // no phase key and a freq of 90 or more
}

TEST_F(HitApplyTest, FallsAndTheirValues) {
    p2_->stateType = kStateTypeAir;
    p2_->posY = -40.0f;
    p1_->juggleCost = 4;  // as the can-hit test charged it
    Fire(p1_,
         "air.velocity = -3, -6\nair.fall = 1\nfall.recover = 0\nfall.recovertime = 9\nfall.damage = 20\n"
         "fall.kill = 0\nfall.xvelocity = 1.5\nfall.yvelocity = -3\ndown.bounce = 1\nyaccel = 0.4\n"
         "envshake.time = 6\nenvshake.ampl = 5\nfall.envshake.time = 4\n");
    HitDefApply(p1_, p2_);
    // A reference, so the checks after the later hits in this test read the new values through it.
    const GetHitVars& g = p2_->getHit;
    EXPECT_EQ(g.fall, 1);
    // An airborne defender that falls takes its animation from fall.animtype. The keys set neither
    // that nor animtype, so back is the default.
    EXPECT_EQ(g.animType, kAnimTypeBack);  // fall.animtype
    EXPECT_EQ(g.fallRecover, 0);
    EXPECT_EQ(g.fallRecoverTime, 9);
    EXPECT_EQ(g.fallDamage, 20);
    EXPECT_EQ(g.fallKill, 0);
    EXPECT_EQ(g.fallTime, 0);
    EXPECT_EQ(g.fallEnvShake.time, 4);
    EXPECT_EQ(g.yAccel, 0.4f);
    EXPECT_EQ(Shake().time, 6);
    EXPECT_EQ(Shake().ampl, 5.0f);
    EXPECT_EQ(g.fallXVel, 1.5f);
    EXPECT_EQ(g.fallYVel, -3.0f);
    // An air.fall hit on an airborne defender charges the juggle points.
    EXPECT_EQ(TargetFindPlayer(p1_->targets, p2_)->juggle, 11);
    EXPECT_EQ(p1_->hitDef.juggleCost, 0);

    // A player hit where it lies bounces only with down.bounce.
    p2_->stateType = kStateTypeLying;
    p2_->posY = 0.0f;
    Fire(p1_,
         "fall = 1\nfall.xvelocity = 1.5\nfall.yvelocity = -3\ndown.bounce = 1\nair.velocity = -1, -2\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(g.downBounce, 1);
    EXPECT_EQ(g.fallXVel, 1.5f);
    EXPECT_EQ(g.fallYVel, -3.0f);
    EXPECT_EQ(g.hitCount, 2);  // the combo goes on
    Fire(p1_, "fall = 1\nfall.xvelocity = 1.5\nfall.yvelocity = -3\nair.velocity = -1, -2\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(g.downBounce, 0);
    // Both fall velocities were given in the keys, yet the hit discards them. They end up
    // different: x becomes the unset marker, y a plain zero.
    EXPECT_EQ(g.fallXVel, kSCtrlUnset);
    EXPECT_EQ(g.fallYVel, 0.0f);
}

TEST_F(HitApplyTest, AKillingGroundHit) {
    Fire(p1_, "attr = S, NA\ndamage = 2000\nground.velocity = -4, 0\n");
    HitDefApply(p1_, p2_);
    const GetHitVars& g = p2_->getHit;
    EXPECT_EQ(g.fall, 1);
    EXPECT_EQ(g.damage, 1000);                     // the whole life
    // The ground x velocity of -4 is reduced to 4 x 0.66 = 2.64 and then gets 2.5 x 2 = 5 on top,
    // 7.64 in all.
    EXPECT_FLOAT_EQ(g.xVel, 4.0f * 0.66f + 5.0f);  // 2.5 scaled, away from the attacker
    // The hit asks for a y velocity of 0, which the limit of -6 scaled turns into -12, so the body
    // leaves the ground.
    EXPECT_FLOAT_EQ(g.yVel, -12.0f);               // at most -6 scaled
    EXPECT_EQ(g.hitTime, 20);
    EXPECT_EQ(Icons(), (std::vector<std::string>{"ko 2 1 9"}));

    // Without kill the defender keeps 1 life and nothing is a knock-out.
    world_.GameState().winIcons.clear();
    // A second defender is needed because p2 already has its whole life pending as damage.
    Player* d = Add(4, 40.0f);
    Fire(p1_, "attr = S, NA\ndamage = 2000\nkill = 0\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(d->getHit.damage, 999);
    EXPECT_EQ(d->getHit.fall, 0);
    // The extra push of 5 belongs to a killing hit, so nothing is added here to the default
    // velocity of 0.
    EXPECT_EQ(d->getHit.xVel, 0.0f);
    EXPECT_EQ(Icons().size(), 0u);
}

TEST_F(HitApplyTest, NoKillingHitUnderTheNoKoSetting) {
    world_.GameState().noKo = 1;
    // The same hit as in AKillingGroundHit. There it makes the defender fall at -12 and adds an
    // icon; under noKo it does none of this.
    Fire(p1_, "attr = S, NA\ndamage = 2000\nground.velocity = -4, 0\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->getHit.fall, 0);
    EXPECT_EQ(p2_->getHit.yVel, 0.0f);
    EXPECT_EQ(Icons().size(), 0u);
}

TEST_F(HitApplyTest, DamageWithDamagePending) {
    p2_->life = 100;
    p2_->getHit.damage = 50;
    Fire(p1_, "damage = 60\nkill = 0\n");
    HitDefApply(p1_, p2_);
    // The sum of both hits: 50 were pending and the new hit may add only 100 - 1 - 50 = 49 of its
    // 60.
    EXPECT_EQ(p2_->getHit.damage, 99);  // one life left
    EXPECT_EQ(p2_->getHit.fall, 0);
}

TEST_F(HitApplyTest, DamageScaleTable) {
    struct Row {
        float defence;
        int32_t life;
        int32_t pending;
        int32_t damage;
        int32_t kill;
        int32_t alive;
        int32_t expected;
    };
    // The expected value is what the new hit adds, not the total pending. For example 3 x 0.5 =
    // 1.5 rounds to 2, and with 100 of 100 life pending 100 - 1 - 100 = -1 becomes 0. With kill
    // set the result may exceed the life left, as in the row giving 60 with 50 left, so the cap to
    // the whole life seen in AKillingGroundHit is not made here. Doubling INT32_MAX stays at the
    // maximum instead of wrapping round.
    const Row rows[] = {
        {1.0f, 1000, 0, 30, 1, 1, 30},
        {1.5f, 1000, 0, 30, 1, 1, 45},
        {0.5f, 1000, 0, 3, 1, 1, 2},    // rounded
        {0.1f, 1000, 0, 1, 1, 1, 1},    // any damage takes at least 1
        {0.1f, 1000, 4, 1, 1, 1, 0},    // ... unless something is pending
        {1.0f, 100, 0, 150, 0, 1, 99},  // one life left
        {1.0f, 100, 50, 60, 0, 1, 49},  // pending counted once
        {1.0f, 100, 100, 10, 0, 1, 0},  // never negative
        {1.0f, 100, 50, 60, 1, 1, 60},
        {1.0f, 100, 50, 60, 0, 0, 60},  // a knocked-out player is not spared
        {1.0f, 100, 0, -20, 1, 1, 0},   // a hit never heals
        {2.0f, 1000, 0, INT32_MAX, 1, 1, INT32_MAX},
        {2.0f, 1000, 5, INT32_MIN, 1, 1, 0},
    };
    for (const Row& r : rows) {
        // p2 can serve for all rows because the four fields that the rows vary are written anew
        // each time.
        p2_->defenceMul = r.defence;
        p2_->life = r.life;
        p2_->getHit.damage = r.pending;
        p2_->alive = r.alive;
        EXPECT_EQ(HitDamageScale(p2_, r.damage, r.kill), r.expected)
            << r.defence << " " << r.life << " " << r.pending << " " << r.damage;
    }
}

TEST_F(HitApplyTest, AGuardedHit) {
    // The defender is marked as guarding. The guard also needs a hit whose guardflag admits its
    // state type, here MA for a standing player.
    p2_->guardFlag = 1;
    p2_->screenX = 300.0f;
    Fire(p1_,
         "attr = S, NA\ndamage = 50, 5\nguardflag = MA\nground.velocity = -4\npausetime = 12, 15\n"
         "guard.pausetime = 8, 9\nguard.hittime = 6\nguard.slidetime = 4\nguard.ctrltime = 5\n");
    HitDefApply(p1_, p2_);
    const GetHitVars& g = p2_->getHit;
    EXPECT_EQ(p2_->stateNo, 150);
    EXPECT_EQ(p2_->prevStateNo, 0);
    EXPECT_EQ(g.guarded, 1);
    EXPECT_EQ(g.damage, 5);  // chip
    EXPECT_EQ(g.hitShakeTime, 9);
    EXPECT_EQ(g.hitTime, 6);
    EXPECT_EQ(g.slideTime, 4);
    EXPECT_EQ(g.ctrlTime, 5);
    // No guard.velocity is given, so it follows ground.velocity: -4 becomes 4, away from the
    // attacker.
    EXPECT_EQ(g.xVel, 4.0f);
    EXPECT_EQ(p2_->guardFlag, 1);
    EXPECT_EQ(p2_->moveType, kMoveTypeHit);
    EXPECT_EQ(p1_->pendingHitPause, 8);
    EXPECT_EQ(p1_->moveContact, kContactGuarded);
    EXPECT_EQ(p1_->hitCount, 0);
    EXPECT_EQ(Combos().size(), 0u);
    // Reckoned from the hit damage of 50, not from the 5 of chip: 50 x 3 / 2 = 75 for the attacker
    // and 50 x 2 / 2 = 50 for the defender.
    EXPECT_EQ(Power(p1_), 75);  // half the hit's
    EXPECT_EQ(Power(p2_), 50);
    ASSERT_EQ(Sparks(), 1);
    EXPECT_EQ(Spark(0).removeTime, 3);  // data.guard.sparkno

    struct Row {
        int32_t stateType;
        float y;
        int32_t state;
        float xVel;
        float yVel;
    };
    // The crouching row takes the ground velocity as it is. The airborne row derives its guard
    // velocity from the air velocity of -2, -2: x times 1.5 gives 3, y times 0.5 gives -1.
    for (const Row& r :
         {Row{kStateTypeCrouch, 0.0f, 152, 4.0f, 0.0f}, Row{kStateTypeAir, -30.0f, 154, 3.0f, -1.0f}}) {
        Player* d = Add(4, 40.0f);
        d->guardFlag = 1;
        d->stateType = r.stateType;
        d->posY = r.y;
        if (r.stateType == kStateTypeCrouch) Anim(d, 11);
        Fire(p1_, "guardflag = MA\nground.velocity = -4\nair.velocity = -2, -2\nairguard.ctrltime = 3\n");
        HitDefApply(p1_, d);
        EXPECT_EQ(d->stateNo, r.state);
        EXPECT_EQ(d->getHit.xVel, r.xVel);
        EXPECT_EQ(d->getHit.yVel, r.yVel);
        if (r.stateType == kStateTypeAir) {
            EXPECT_EQ(d->getHit.ctrlTime, 3);
        }
        Remove(d);
    }
}

TEST_F(HitApplyTest, GuardsThatDoNotHold) {
    // Guard damage that would empty the life lands as a killing hit.
    p2_->guardFlag = 1;
    p2_->life = 5;
    // The guard damage of 5 equals the life of 5, and that already counts as emptying it.
    Fire(p1_, "attr = S, NA\ndamage = 50, 5\nguardflag = MA\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->stateNo, 5000);
    EXPECT_EQ(p2_->getHit.guarded, 0);
    EXPECT_EQ(p2_->getHit.damage, 5);
    EXPECT_EQ(p2_->getHit.fall, 1);
    EXPECT_EQ(Icons(), (std::vector<std::string>{"icon 1 3", "ko 2 1 9"}));

    // With ten rounds won, no guard-kill icon.
    world_.GameState().winIcons.clear();
    roundsWon_[1] = 10;
    Player* d = Add(4, 40.0f);
    d->guardFlag = 1;
    d->life = 5;
    Fire(p1_, "attr = S, NA\ndamage = 1, 5\nguardflag = MA\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(Icons(), (std::vector<std::string>{}));
    // The hit's own damage is 1, so the 5 can only be the guard damage. In the first case above
    // this is not visible, since 50 capped to a life of 5 gives 5 as well.
    EXPECT_EQ(d->getHit.damage, 5);

    // Unguardable, a guardflag that does not admit the state, and a guard
    // in a statetype without a guard state (with a warning) all hit.
    struct Row {
        const char* keys;
        int32_t stateType;
        bool unguardable;
        bool warns;
    };
    for (const Row& r : {Row{"guardflag = MA\n", kStateTypeStand, true, false},
                         Row{"guardflag = L\n", kStateTypeStand, false, false},
                         Row{"guardflag = MAD\n", kStateTypeLying, false, true}}) {
        // Without this, a warning from an earlier row would still be found by the check below.
        world_.ClearConsole();
        Player* e = Add(3, 40.0f);
        e->teamSide = 2;
        e->guardFlag = 1;
        e->stateType = r.stateType;
        Fire(p1_, r.keys);
        // Written for both outcomes, because p1 is shared by the rows and would otherwise keep the
        // flag from the first one.
        p1_->specialFlags[kFlagUnguardable] = r.unguardable ? 1 : 0;
        HitDefApply(p1_, e);
        EXPECT_EQ(e->getHit.guarded, 0) << r.keys;
        EXPECT_EQ(world_.Console("").find("Guard state error: wrong move type") != std::string::npos, r.warns)
            << r.keys;
        Remove(e);
    }
}

TEST_F(HitApplyTest, AHitFromBehindSwapsHighAndLow) {
    struct Row {
        int32_t facing;
        const char* keys;
        int32_t ground;
        int32_t air;
    };
    // p1 faces 1, so a defender facing 1 is hit from behind and one facing -1 from the front.
    // Where a row gives no air.type, the ground type is used for it, and where it gives no
    // ground.type, that is high. High and low change places, but a trip stays a trip.
    const Row rows[] = {
        {-1, "animtype = medium\nground.type = high\nair.type = low\n", kHitTypeHigh, kHitTypeLow},
        {1, "animtype = medium\nground.type = high\nair.type = low\n", kHitTypeLow, kHitTypeHigh},
        {1, "animtype = up\nground.type = high\n", kHitTypeHigh, kHitTypeHigh},  // not for up
        {1, "animtype = light\nground.type = trip\n", kHitTypeTrip, kHitTypeTrip},
        {1, "animtype = hard\np2facing = 1\n", kHitTypeHigh, kHitTypeHigh},  // it turns to face the attacker
        {-1, "animtype = hard\np2facing = -1\n", kHitTypeHigh, kHitTypeHigh},    // turned away on purpose
        {1, "animtype = back\nground.type = high\n", kHitTypeLow, kHitTypeLow},  // back is hard on the ground
    };
    for (const Row& r : rows) {
        Player* d = Add(4, 40.0f);
        d->facing = r.facing;
        Fire(p1_, r.keys);
        HitDefApply(p1_, d);
        EXPECT_EQ(d->getHit.groundType, r.ground) << r.keys << r.facing;
        EXPECT_EQ(d->getHit.airType, r.air) << r.keys << r.facing;
        Remove(d);
    }
}

TEST_F(HitApplyTest, FacingRequests) {
    Fire(p1_, "p1facing = -1\nground.velocity = -4\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p1_->pendingFacing, -1);
    EXPECT_EQ(p1_->facing, 1);           // the player tick turns it
    // The direction comes from the requested facing although p1 has not turned yet: the same -4
    // gives 4 in the other tests and -4 here.
    EXPECT_EQ(p2_->getHit.xVel, -4.0f);  // pushed along the turned facing

    Player* away = Add(3, 40.0f);
    away->teamSide = 2;
    Fire(p1_, "p2facing = 1\n");
    HitDefApply(p1_, away);
    EXPECT_EQ(away->pendingFacing, -1);  // turns to face the attacker

    struct Row {
        const char* keys;
        int32_t dFacing;
        int32_t turn;
    };
    // With 1 the attacker takes the defender's facing, with -1 the opposite one, and a turn of 0
    // means it already faces that way. The last row shows that p1getp2facing wins over p1facing:
    // the opposite of -1 is 1, p1's present facing, so the turn asked for by p1facing = -1 is not
    // made.
    for (const Row& r :
         {Row{"p1getp2facing = 1\n", 1, 0}, Row{"p1getp2facing = 1\n", -1, -1},
          Row{"p1getp2facing = -1\n", -1, 0}, Row{"p1getp2facing = -1\np1facing = -1\n", 1, -1},
          Row{"p1getp2facing = -1\np1facing = -1\n", -1, 0}}) {
        Player* d = Add(4, 40.0f);
        d->facing = r.dFacing;
        // p1 is shared by the rows, and a -1 left from the row before would fail those that expect
        // no turn.
        p1_->pendingFacing = 0;
        Fire(p1_, r.keys);
        HitDefApply(p1_, d);
        EXPECT_EQ(p1_->pendingFacing, r.turn) << r.keys << r.dFacing;
        Remove(d);
    }
}

TEST_F(HitApplyTest, UnsetVelocitiesKeepTheCurrentOnes) {
    p2_->velX = 1.5f;
    p2_->velY = -0.5f;
    // The n leaves x unset while y is given: each axis is decided on its own.
    Fire(p1_, "ground.velocity = n, -3\nguard.velocity = -1\n");
    HitDefApply(p1_, p2_);
    // The kept velocity is taken over with its sign, without the turn away from the attacker that
    // a given value gets.
    EXPECT_EQ(p2_->getHit.xVel, 1.5f);
    EXPECT_EQ(p2_->getHit.yVel, -3.0f);

    Player* d = Add(4, 40.0f);
    d->stateType = kStateTypeLying;
    d->velX = 2.0f;
    d->velY = 0.25f;
    Fire(p1_, "down.velocity = -1, n\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(d->getHit.xVel, 1.0f);
    EXPECT_EQ(d->getHit.yVel, 0.25f);

    // A guard velocity copied from an unset one keeps the current one too,
    // and its corner push offset is none.
    Player* e = Add(3, 40.0f);
    e->teamSide = 2;
    e->guardFlag = 1;
    e->velX = -0.75f;
    Fire(p1_, "guardflag = MA\nground.velocity = n\n");
    HitDefApply(p1_, e);
    EXPECT_EQ(e->getHit.guarded, 1);
    EXPECT_EQ(e->getHit.xVel, -0.75f);
    EXPECT_EQ(e->hitVelXGiven, 0.0f);
}

TEST_F(HitApplyTest, SnapPlacesTheDefender) {
    p2_->posY = -10.0f;
    Fire(p1_, "snap = 30, 0\n");
    HitDefApply(p1_, p2_);
    // An offset from where the defender stands, not a position: the snap point is 30 in front of
    // p1 and p2 stands at 40, so it moves by -10. In y it goes from -10 to 0, hence +10.
    EXPECT_EQ(p2_->getHit.xOff, 30.0f - 40.0f);
    EXPECT_EQ(p2_->getHit.yOff, 10.0f);

    // Distances are the attacker's: Kaede's units are two game units.
    Player* k = Add(3, 0.0f, 0);
    Player* d = Add(4, 40.0f);
    Fire(k, "snap = 30, 0\n");
    HitDefApply(k, d);
    EXPECT_EQ(d->getHit.xOff, 60.0f - 40.0f);
    Remove(k, d);

    struct Row {
        const char* keys;
        float xOff;
    };
    // The defender stands at 40. It is moved only when that breaks the limit: a least distance of
    // 50 pushes it out by 10, a greatest of 30 pulls it in by 10, and the other two already hold.
    for (const Row& r : {Row{"mindist = 50\n", 10.0f}, Row{"mindist = 30\n", 0.0f},
                         Row{"maxdist = 30\n", -10.0f}, Row{"maxdist = 50\n", 0.0f}}) {
        Player* f = Add(4, 40.0f);
        Fire(p1_, r.keys);
        HitDefApply(p1_, f);
        EXPECT_EQ(f->getHit.xOff, r.xOff) << r.keys;
        Remove(f);
    }
}

TEST_F(HitApplyTest, ThrowsAndHitOnce) {
    Player* other = Add(4, 40.0f);
    // An entry made by hand gives p1 an earlier target, so that there is one for the throw to
    // drop.
    TargetEntry e{};
    e.target = other;
    e.targetId = other->id;
    PoolAdd(p1_->targets, e, 0, 0);
    Fire(p1_, "attr = S, NT\npausetime = 6, 6\n");
    HitDefApply(p1_, p2_);
    // One tick longer than the pause of 6, for the thrower as well as the thrown player.
    EXPECT_EQ(p1_->hitImmuneTime, 7);
    EXPECT_EQ(p2_->hitImmuneTime, 7);
    EXPECT_EQ(TargetFindPlayer(p1_->targets, other), nullptr);  // hitonce drops the others
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    // The keys do not mention hitonce; for a throw it is on by default.
    EXPECT_EQ(p1_->hitDef.active, 0);
    HitDefApply(p1_, other);
    EXPECT_EQ(other->stateNo, 0);  // spent
    EXPECT_EQ(TargetFindPlayer(p1_->targets, other), nullptr);

    // An immune defender takes nothing.
    Fire(p1_, "attr = S, NA\ndamage = 10\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->getHit.damage, 0);
}

TEST_F(HitApplyTest, AFullTargetListDropsTheHit) {
    // The target entries point into this vector, so it must not be resized while they are in the
    // list.
    std::vector<Player> others(kTargetMax);
    for (Player& o : others) {
        TargetEntry e{};
        e.target = &o;
        ASSERT_GE(PoolAdd(p1_->targets, e, 0, 0), 0);
    }
    // The damage would kill if the hit were kept, so the empty icon list below proves that the hit
    // was dropped before that was decided.
    Fire(p1_, "attr = S, NA\ndamage = 2000\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->stateNo, 0);
    EXPECT_EQ(p2_->getHit.damage, 0);
    EXPECT_EQ(p2_->getHit.lastAttacker, nullptr);
    EXPECT_EQ(Icons().size(), 0u);  // no icon for a hit that is not kept
    EXPECT_EQ(Combos().size(), 0u);
    EXPECT_EQ(Sparks(), 0);
    EXPECT_EQ(p1_->moveContact, 0);
}

TEST_F(HitApplyTest, HitOverrides) {
    // The slot begins with the active flag, the attributes it answers to and the state to enter;
    // the last field is forceair. An override replaces the state, and the defender does not become
    // a target, but contact and combo still count for the attacker.
    p2_->hitOverrides[2] = HitOverrideSlot{1, 7 + 8, 200, -1, 0};
    Fire(p1_, "attr = S, NA\ndamage = 40\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->stateNo, 200);
    EXPECT_EQ(TargetFindPlayer(p1_->targets, p2_), nullptr);
    EXPECT_EQ(p1_->moveContact, kContactHit);
    EXPECT_EQ(Combos().size(), 1u);

    // Overrides that do not match, or with forceair.
    Player* d = Add(4, 40.0f);
    d->hitOverrides[0] = HitOverrideSlot{1, 7 + 16, 200, -1, 0};  // special attacks only
    d->hitOverrides[1] = HitOverrideSlot{0, 7 + 8, 200, -1, 0};   // inactive
    Fire(p1_, "attr = S, NA\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(d->stateNo, 5000);
    d->hitOverrides[0] = HitOverrideSlot{1, 7 + 8, -1, -1, 1};
    Fire(p1_, "attr = S, NA\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(d->stateType, kStateTypeAir);
    EXPECT_EQ(d->stateNo, 5020);  // state -1 keeps the get-hit state

    // A throw into the attacker's own states is dropped altogether.
    Player* e = Add(3, 40.0f);
    e->teamSide = 2;
    e->hitOverrides[0] = HitOverrideSlot{1, 7 + 8, 200, -1, 0};
    // Earlier hits in this test have left sparks, so the dropped hit is checked against the count
    // before it.
    int32_t sparks = Sparks();
    Fire(p1_, "attr = S, NA\np1stateno = 200\n");
    HitDefApply(p1_, e);
    EXPECT_EQ(e->stateNo, 0);
    EXPECT_EQ(p1_->stateNo, 0);
    EXPECT_EQ(Sparks(), sparks);
}

TEST_F(HitApplyTest, StatesOfBothPlayers) {
    Fire(p1_, "attr = S, NA\np1stateno = 20\np2stateno = 200\nsnap = 25, 0, 4\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p2_->stateNo, 200);
    // p2getp1state is not in the keys: with p2stateno it is on by default, so state 200 is looked
    // up among p1's states. AReversal turns it off and finds customStates null.
    EXPECT_EQ(p2_->customStates, p1_->ownStates);  // p2getp1state
    EXPECT_EQ(p2_->customOwnerSlot, 1);
    EXPECT_EQ(p2_->moveType, kMoveTypeHit);
    EXPECT_EQ(p2_->ctrl, 0);
    TargetEntry* e = TargetFindPlayer(p1_->targets, p2_);
    ASSERT_NE(e, nullptr);
    // The third snap value is the bind time, and the first two are kept as the offset at which the
    // target is held.
    EXPECT_EQ(e->bindTime, 4);
    EXPECT_EQ(e->bindOffsetX, 25);
    EXPECT_EQ(e->bindOffsetY, 0);

    // A later hit takes the defender back to its own states.
    Player* k = Add(3, 40.0f);
    k->teamSide = 1;
    Fire(k, "attr = S, NA\n");
    HitDefApply(k, p2_);
    EXPECT_EQ(p2_->customStates, nullptr);
    EXPECT_EQ(p2_->stateNo, 5000);
}

TEST_F(HitApplyTest, CornerPushAtTheScreenEdge) {
    p2_->screenEdgeLeft = -1000;
    // p2 stands at 40, only 2 units from this edge, so the hit has to push the attacker back.
    p2_->screenEdgeRight = 42;
    Fire(p1_, "attr = S, NA\nground.velocity = -4\n");
    HitDefApply(p1_, p2_);
    EXPECT_FLOAT_EQ(p2_->hitVelXGiven, -5.2f);  // guard.velocity x 1.3
    EXPECT_FLOAT_EQ(p1_->pushVelX, -5.2f);
    EXPECT_EQ(p1_->pushVelY, 0.0f);
    EXPECT_EQ(p1_->pushMulX, 0.7f);
    EXPECT_EQ(p1_->pushMinSpeed, 1.0f);
    EXPECT_EQ(p1_->pushTime, -1);

    Player* d = Add(4, 40.0f);
    d->screenEdgeLeft = -1000;
    d->screenEdgeRight = 1000;
    // The first hit left -1 here. Clearing it lets the check below show that a defender far from
    // both edges sets off no push.
    p1_->pushTime = 0;
    Fire(p1_, "attr = S, NA\nground.velocity = -4\n");
    HitDefApply(p1_, d);
    EXPECT_EQ(p1_->pushTime, 0);
}

TEST_F(HitApplyTest, SparksOfEveryKind) {
    struct Row {
        const char* keys;
        int32_t attackerCh;
        int32_t count;
        int32_t removeTime;
        float scale;
        int32_t flip;
    };
    // A plain number names an action of the common effects, drawn at scale 0.5, and an S prefix
    // one of the attacker's own. In the rows with a count of 0 the last three columns are not
    // checked.
    const Row rows[] = {
        {"sparkno = -1\n", 1, 0, 0, 0.0f, 0},    {"sparkno = 40\n", 1, 1, 3, 0.5f, 0},
        {"sparkno = S200\n", 1, 1, 10, 1.0f, 0},  // the attacker's own action 200
        {"sparkno = S200\n", 0, 1, 10, 2.0f, 1},  // Kaede's own scale; facing left
        {"sparkno = 77\n", 1, 0, 0, 0.0f, 0},     // no such action
    };
    for (const Row& r : rows) {
        // Emptied for each row, since the count and Spark(0) must refer to this row's hit.
        ExplodPoolClear(world_.GameState().explods);
        Player* a = Add(3, 0.0f, r.attackerCh);
        Player* d = Add(4, 40.0f);
        if (r.flip) PlayerTurn(a);
        Fire(a, r.keys);
        HitDefApply(a, d);
        ASSERT_EQ(Sparks(), r.count) << r.keys;
        if (r.count) {
            EXPECT_EQ(Spark(0).removeTime, r.removeTime) << r.keys;
            EXPECT_EQ(Spark(0).scaleX, r.scale) << r.keys;
            EXPECT_EQ(Spark(0).flip, r.flip) << r.keys;
        }
        Remove(a, d);
    }
}

TEST_F(HitApplyTest, ATypeNoneHitTakesNoEffect) {
    // The hit is noted, with the last attacker set and a spark shown, but damage, state, contact
    // and pause stay as they were.
    Fire(p1_, "attr = S, NA\nground.type = none\ndamage = 30\n");
    HitDefApply(p1_, p2_);
    EXPECT_EQ(p2_->stateNo, 0);
    EXPECT_EQ(p2_->getHit.damage, 0);
    EXPECT_EQ(p2_->getHit.lastAttacker, p1_);
    EXPECT_EQ(p1_->moveContact, 0);
    EXPECT_EQ(p1_->pendingHitPause, 0);
    EXPECT_EQ(Sparks(), 1);
}

TEST_F(HitApplyTest, ShakeHoldsThroughARunningPause) {
    world_.Vars().activePause = 1;
    // Set to nonzero values first, so that the zeros below show that the hit clears them.
    p2_->pendingHitPause = 3;
    p2_->hitPauseTime = 2;
    Fire(p1_, "pausetime = 5, 11\n");
    HitDefApply(p1_, p2_);
    // With a pause running, the defender's shake of 11 is stored as time to move through it,
    // instead of as a hit pause that would be held up.
    EXPECT_EQ(p2_->superMoveTime, 11);
    EXPECT_EQ(p2_->pauseMoveTime, 0);
    EXPECT_EQ(p2_->pendingHitPause, 0);
    EXPECT_EQ(p2_->hitPauseTime, 0);
}

TEST_F(HitApplyTest, AReversal) {
    p1_->screenX = 100.0f;
    // p2 needs an active attack of its own, as that is what p1 catches. The last argument of the
    // next Fire makes p1's definition a reversal.
    Fire(p2_, "attr = S, NA\ndamage = 80\n");
    Fire(p1_,
         "reversal.attr = SCA, AA\npausetime = 9, 13\np1stateno = 20\np2stateno = 200\np2getp1state = 0\n"
         "getpower = 33\nsparkno = 40\n",
         true);
    ReversalApply(p1_, p2_);
    EXPECT_EQ(p2_->hitDef.active, 0);  // the attack is over
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p2_->stateNo, 200);
    EXPECT_EQ(p2_->ctrl, 0);
    EXPECT_EQ(p2_->customStates, nullptr);
    EXPECT_EQ(p2_->moveContact, kContactReversed);
    // 9 + 1: it follows the first pausetime value, the reverser's, and not the 13 that p2 itself
    // pauses.
    EXPECT_EQ(p2_->hitImmuneTime, 10);
    EXPECT_EQ(p2_->hitByAttr1, kHitByAllAttributes);
    EXPECT_EQ(p2_->pendingHitPause, 13);
    EXPECT_EQ(p2_->getHit.lastAttacker, p1_);
    // Neither the 80 of p2's own attack nor anything from the reversal is charged.
    EXPECT_EQ(p2_->getHit.damage, 0);
    EXPECT_EQ(p2_->hitBySerials[1], p1_->hitDef.serial);
    EXPECT_EQ(p1_->pendingHitPause, 9);
    EXPECT_EQ(p1_->moveContact, kContactHit);
    EXPECT_EQ(p1_->hitCount, 1);
    EXPECT_EQ(p1_->comboHits, 1);
    EXPECT_EQ(Power(p1_), 33);
    EXPECT_EQ(Combos().size(), 1u);
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    ASSERT_EQ(Sparks(), 1);
    EXPECT_EQ(Spark(0).removeTime, 3);
}

// Only a ReversalDef with hitonce drops the reverser's other targets and
// reverses once.
TEST_F(HitApplyTest, AReversalWithHitOnceReversesOnceAndDropsTheOtherTargets) {
    for (int32_t hitOnce : {0, 1}) {
        Player* other = Add(4, 40.0f);
        TargetAdd(p1_, other);
        Fire(p2_, "attr = S, NA\ndamage = 80\n");
        Fire(p1_, "reversal.attr = SCA, AA\nhitonce = " + std::to_string(hitOnce) + "\n", true);
        ReversalApply(p1_, p2_);
        EXPECT_EQ(p2_->hitDef.active, 0) << hitOnce;
        EXPECT_EQ(p1_->hitDef.used, hitOnce) << hitOnce;
        EXPECT_EQ(TargetFindPlayer(p1_->targets, other) != nullptr, hitOnce == 0) << hitOnce;
        EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr) << hitOnce;
        // The attack is armed again to offer a second catch. A reversal with hitonce is used up
        // and leaves it active at 1, one without ends it again at 0, so the expected value equals
        // hitOnce in both passes.
        p2_->hitDef.active = 1;
        ReversalApply(p1_, p2_);
        EXPECT_EQ(p2_->hitDef.active, hitOnce) << "a second catch " << hitOnce;
        // p1 goes on into the next pass, and without hitonce its list still points at the player
        // about to be removed.
        TargetDropAll(p1_, nullptr);
        Remove(other);
    }
}

}  // namespace
