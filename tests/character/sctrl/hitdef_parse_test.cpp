/*
 * Checks how the text of a hit definition becomes a HitDefSpec and then the plain values of a
 * HitDefRuntime. The first fixture calls the two steps directly: Parse fills spec_ from a
 * one-group text, and Eval also applies the spec to p_ and returns the result. The second compiles
 * a whole controller, fires it on the player and looks at p_->hitDef. Refused text shows in
 * ErrorMessage, values that are merely replaced show in the world's console. The world lasts for
 * one test, so a changed version, variable or setting stays in force for the later evaluations of
 * that test.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/char/chardata.h"
#include "character/fight/hitdef_runtime.h"
#include "character/player/player.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "tests/support/def_text.h"
#include "tests/support/script_world.h"

namespace {

// Hit definitions read from one controller group and evaluated for Kaede
// (coordinate scale 2 in a 640-wide game), in slot 1.
class HitDefParseTest : public ::testing::Test {
protected:
    // The two error texts are globals and outlive a test, so they are emptied before anything can
    // add to them. The player uses character 0, the same one Parse reads by default.
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        p_ = world_.Add(1, 0);
    }
    // Releases what the last Parse left in spec_, while world_ still exists. A test that never
    // parsed passes the zeroed spec here.
    void TearDown() override { SCtrlHitDefFree(&spec_); }

    // A test parses many bodies in a row, so the old spec is freed and zeroed first: nothing leaks
    // and no key of an earlier body shows up in the next result. The header line makes the body
    // group 0, which must be selected before the parse. Bodies may leave out the type key, because
    // reversal decides the kind here. ch picks the character whose engineVersion the version tests
    // change.
    bool Parse(const std::string& body, int reversal = 0, int ch = 0) {
        SCtrlHitDefFree(&spec_);
        spec_ = HitDefSpec{};
        parser_ = ParseDefText("[State 0, hit]\n" + body);
        TPGroupByIndex(parser_.get(), 0);
        return SCtrlHitDefParse(parser_.get(), &spec_, &world_.Char(ch), reversal) == 1;
    }
    // The evaluated definition of a group that must parse.
    HitDefRuntime Eval(const std::string& body, int reversal = 0) {
        // Starts from zeros, so a result cannot contain values of an earlier evaluation. The check
        // below is an EXPECT because an ASSERT cannot be used in a function that returns a value;
        // after a failed parse the apply still runs.
        HitDefRuntime h{};
        EXPECT_TRUE(Parse(body, reversal)) << body << ": " << ErrorMessage.c_str();
        // spec_ stays filled after this, so a test can change a variable and apply the same
        // definition again without parsing.
        SCtrlHitDefApply(&spec_, &h, p_);
        return h;
    }

    // Built anew for each test with the fixture, so tests may alter its characters, settings and
    // console without putting them back.
    ScriptWorld world_;
    Player* p_ = nullptr;
    HitDefSpec spec_{};
    TextParserPtr parser_;
};

// The baseline for the other tests: with no keys, -1, -2, kHitDistUnset and kSCtrlUnset stand for
// "not given" where 0 would be a real value.
TEST_F(HitDefParseTest, AnEmptyGroupGivesEveryDefault) {
    HitDefRuntime h = Eval("type = HitDef\n");
    EXPECT_EQ(h.affectTeam, kAffectTeamEnemy);
    EXPECT_EQ(h.attr, 0);
    EXPECT_EQ(h.id, 0);
    EXPECT_EQ(h.chainId, -1);
    EXPECT_EQ(h.noChainId1, -1);
    EXPECT_EQ(h.noChainId2, -1);
    // Three flags in one check: the sum is 3 when each of them is 1, so killing is allowed unless
    // a key turns it off.
    EXPECT_EQ(h.kill + h.guardKill + h.fallKill, 3);
    EXPECT_EQ(h.hitOnce, 0);
    EXPECT_EQ(h.juggleCost, -1);
    EXPECT_EQ(h.damageHit + h.damageGuard + h.getPowerHit + h.givePowerHit, 0);
    EXPECT_EQ(h.numHits, 1);
    EXPECT_EQ(h.hitSoundGroup, -1);
    EXPECT_EQ(h.hitSoundNumber, 0);
    EXPECT_EQ(h.hitSoundCommon, 1);
    EXPECT_EQ(h.guardSoundGroup, -1);
    EXPECT_EQ(h.guardSoundCommon, 1);
    EXPECT_EQ(h.guardFlag, 0);
    // The sum is that of "MA" (2 + 12 + 16, as the guardflag test shows) with 32 more for the F.
    EXPECT_EQ(h.hitFlag, 2 + 12 + 16 + 32);  // MAF
    EXPECT_EQ(h.priority, 4);
    EXPECT_EQ(h.priorityType, kPriorityHit);
    EXPECT_EQ(h.p1StateNo, -1);
    EXPECT_EQ(h.p2StateNo, -1);
    EXPECT_EQ(h.p2GetP1State, 0);
    EXPECT_EQ(h.snapBindTime, 0);
    EXPECT_EQ(h.p1SprPriority, 1);
    EXPECT_EQ(h.p2SprPriority, 0);
    EXPECT_EQ(h.animType, kAnimTypeLight);
    EXPECT_EQ(h.airAnimType, kAnimTypeLight);
    EXPECT_EQ(h.fallAnimType, kAnimTypeBack);
    EXPECT_EQ(h.forceStand + h.forceNoFall + h.reversalAttr, 0);
    EXPECT_EQ(h.fallDamage, 0);
    EXPECT_EQ(h.fallXVelocity, kSCtrlUnset);
    // Only the default is converted, -9 / 2 = -4.5. Velocities written in a group come back as
    // written, as the velocity test shows with down.velocity = 1.
    EXPECT_FLOAT_EQ(h.fallYVelocity, -4.5f);  // -9 game units at scale 2
    EXPECT_EQ(h.fallRecover, 1);
    EXPECT_EQ(h.fallRecoverTime, 4);
    EXPECT_EQ(h.sparkNo, -2);
    EXPECT_EQ(h.guardSparkNo, -2);
    EXPECT_EQ(h.sparkNoOwn + h.guardSparkNoOwn, 0);
    EXPECT_EQ(h.sparkX + h.sparkY, 0);
    EXPECT_EQ(h.p1FacingTurn + h.p1GetP2Facing + h.p2Facing, 0);
    EXPECT_EQ(h.minDistX, kHitDistUnset);
    EXPECT_EQ(h.minDistY, kHitDistUnset);
    EXPECT_EQ(h.maxDistX, kHitDistUnset);
    EXPECT_EQ(h.maxDistY, kHitDistUnset);
    EXPECT_EQ(h.groundType, kHitTypeHigh);
    EXPECT_EQ(h.airType, kHitTypeHigh);
    EXPECT_EQ(h.groundHitTime + h.groundSlideTime, 0);
    EXPECT_EQ(h.groundVelocityX, 0.0f);
    EXPECT_EQ(h.airHitTime, 20);
    EXPECT_EQ(h.airFall, 0);
    EXPECT_EQ(h.downBounce, 0);
    EXPECT_EQ(h.downHitTime, 20);
    EXPECT_EQ(h.guardDist, -1);
    EXPECT_EQ(h.yAccel, kSCtrlUnset);
    EXPECT_EQ(h.palFx.time, 0);
    EXPECT_EQ(h.palFx.mulR, 256);
    EXPECT_EQ(h.envShake.time, 0);
    // The shake amplitude is scaled the other way from the velocity above: multiplied, -4 * 2 =
    // -8. A written amplitude is multiplied too, as fall.envshake.ampl = 3 giving 6 shows.
    EXPECT_FLOAT_EQ(h.envShake.ampl, -8.0f);  // -4 at scale 2
    // The negative defaults must not set off the warnings that written negative values get.
    EXPECT_EQ(world_.Console(), "");
}

// The guard times default to the hit times position by position: guard.pausetime = 3 replaces the
// 12 but leaves the second value at 15.
TEST_F(HitDefParseTest, PauseTimesAndTheOlderVersionRule) {
    HitDefRuntime h = Eval("pausetime = 12, 15\n");
    EXPECT_EQ(h.p1PauseTime, 12);
    EXPECT_EQ(h.p2ShakeTime, 15);
    EXPECT_EQ(h.guardP1PauseTime, 12);
    EXPECT_EQ(h.guardP2ShakeTime, 15);
    h = Eval("pausetime = 12, 15\nguard.pausetime = 3\n");
    EXPECT_EQ(h.guardP1PauseTime, 3);
    EXPECT_EQ(h.guardP2ShakeTime, 15);
    h = Eval("pausetime = 12, 15\nguard.pausetime = 3, 4\n");
    EXPECT_EQ(h.guardP2ShakeTime, 4);

    // From here on the character counts as an older one, for which the attacker's pause is one
    // tick shorter: 12 becomes 11, while the 15 of the other player is untouched. The guard time
    // follows to 11.
    world_.Char(0).engineVersion = 0x0090000;  // 0.9
    h = Eval("pausetime = 12, 15\n");
    EXPECT_EQ(h.p1PauseTime, 11);
    EXPECT_EQ(h.p2ShakeTime, 15);
    EXPECT_EQ(h.guardP1PauseTime, 11);
    h = Eval("pausetime = 12, 15\nreversal.attr = SCA, AA\n", 1);
    EXPECT_EQ(h.p1PauseTime, 12);  // not for a ReversalDef
    EXPECT_EQ(h.guardP1PauseTime, 11);
    // A pause of 0 is not shortened, or it would become -1.
    h = Eval("pausetime = 0, 15\n");
    EXPECT_EQ(h.p1PauseTime, 0);
}

// Power not given is derived from the hit damage: 30 * 3 = 90 gained and 30 * 2 = 60 given. The
// guard value is half of the hit power, not a product of the guard damage: getpower = 40 gives 20
// although the guard damage is 5.
TEST_F(HitDefParseTest, PowerFollowsTheDamage) {
    HitDefRuntime h = Eval("damage = 30\n");
    EXPECT_EQ(h.getPowerHit, 90);  // default.attack.lifetopowermul 3
    EXPECT_EQ(h.getPowerGuard, 45);
    EXPECT_EQ(h.givePowerHit, 60);  // default.gethit.lifetopowermul 2
    EXPECT_EQ(h.givePowerGuard, 30);
    h = Eval("damage = 30, 5\ngetpower = 40\ngivepower = 7, 1\n");
    EXPECT_EQ(h.damageGuard, 5);
    EXPECT_EQ(h.getPowerHit, 40);
    EXPECT_EQ(h.getPowerGuard, 20);
    EXPECT_EQ(h.givePowerHit, 7);
    EXPECT_EQ(h.givePowerGuard, 1);

    // With the factor at 0.5 and var(1) at 10, the damage is 20, the power 20 * 0.5 = 10 and the
    // guard power 5.
    world_.Vars().settings.attackLifeToPowerMul = 0.5f;
    p_->var[1] = 10;
    h = Eval("damage = var(1) * 2\n");
    EXPECT_EQ(h.damageHit, 20);
    EXPECT_EQ(h.getPowerHit, 10);
    EXPECT_EQ(h.getPowerGuard, 5);
    p_->var[1] = 30;  // the defaults are the damage's expression, evaluated anew
    // Applies the parsed spec a second time: 30 * 2 * 0.5 = 30. A power worked out once at parse
    // time would still be 10.
    SCtrlHitDefApply(&spec_, &h, p_);
    EXPECT_EQ(h.getPowerHit, 30);
    EXPECT_EQ(world_.Console(), "");  // no truncation warning for the products
}

// Giving p2stateno also turns on p2GetP1State, with the attacker's slot and states recorded as the
// owner, unless p2getp1state = 0 says otherwise. Without p2stateno the flag stays 0.
TEST_F(HitDefParseTest, StatesFacingsAndForceStand) {
    HitDefRuntime h = Eval("p2stateno = 200\n");
    EXPECT_EQ(h.p2StateNo, 200);
    EXPECT_EQ(h.p2GetP1State, 1);
    EXPECT_EQ(h.p2GetP1StateOwner.ownerSlot, 1);
    EXPECT_EQ(h.p2GetP1StateOwner.states, world_.Char(0).states);
    h = Eval("p2stateno = 200\np2getp1state = 0\nsprpriority = 3\np2sprpriority = -2\n");
    EXPECT_EQ(h.p2GetP1State, 0);
    EXPECT_EQ(h.p1SprPriority, 3);
    EXPECT_EQ(h.p2SprPriority, -2);
    h = Eval("sprpriority = 3\np1sprpriority = 5\n");
    EXPECT_EQ(h.p1SprPriority, 5);

    struct Row {
        const char* body;
        int32_t forceStand;
    };
    // A y velocity in ground.velocity switches forcestand on by default, and a written forcestand
    // overrides that. Any stored value is a plain flag, so 2 comes out as 1.
    for (const Row& r : {Row{"ground.velocity = -5\n", 0}, Row{"ground.velocity = -5, -3\n", 1},
                         Row{"ground.velocity = -5, -3\nforcestand = 0\n", 0}, Row{"forcestand = 2\n", 1}})
        EXPECT_EQ(Eval(r.body).forceStand, r.forceStand) << r.body;

    h = Eval("p1facing = -1\n");
    EXPECT_EQ(h.p1FacingTurn, 1);
    // p1getp2facing takes precedence: with it set, p1facing = -1 no longer turns the player. Only
    // its sign is kept, so -7 becomes -1.
    h = Eval("p1facing = -1\np1getp2facing = -7\np2facing = 1\n");
    EXPECT_EQ(h.p1FacingTurn, 0);
    EXPECT_EQ(h.p1GetP2Facing, -1);
    EXPECT_EQ(h.p2Facing, 1);
}

// An id cannot be both required and forbidden. When chainid equals either nochainid value, the
// chain ids fall back to -1; ids that differ are kept. The repair is silent, as the empty console
// at the end covers all three evaluations.
TEST_F(HitDefParseTest, ChainIdsAndTheirRepairs) {
    HitDefRuntime h = Eval("chainid = 10\nnochainid = 10\n");
    EXPECT_EQ(h.chainId, -1);
    EXPECT_EQ(h.noChainId1, -1);
    EXPECT_EQ(h.noChainId2, -1);
    h = Eval("chainid = 10\nnochainid = 3, 10\n");
    EXPECT_EQ(h.chainId, -1);
    h = Eval("id = 5\nchainid = 10\nnochainid = 3, 4\n");
    EXPECT_EQ(h.id, 5);
    EXPECT_EQ(h.chainId, 10);
    EXPECT_EQ(h.noChainId1, 3);
    EXPECT_EQ(h.noChainId2, 4);
    EXPECT_EQ(world_.Console(), "");
}

// Values out of range are warned about and replaced.
TEST_F(HitDefParseTest, OutOfRangeValuesWarnAndAreReplaced) {
    // The pointer to member lets one loop check a different field per row; it limits the table to
    // int32_t fields.
    struct Row {
        const char* body;
        const char* warning;
        int32_t HitDefRuntime::*field;
        int32_t value;
    };
    // The replacement need not be the key's default: hitSoundNumber goes to -1 though it defaults
    // to 0, and airHitTime to 0 though it defaults to 20. Several bodies set a second key, such as
    // guard.ctrltime = 0 beside guard.slidetime = -1, because that key defaults to the first and
    // would pass on the bad value and its warning.
    const Row rows[] = {
        {"id = -3\n", "assigned negative hitID", &HitDefRuntime::id, 0},
        {"chainid = -4\n", "specified negative chainID", &HitDefRuntime::chainId, -1},
        {"nochainid = -4\n", "specified negative nochainID", &HitDefRuntime::noChainId1, -1},
        {"nochainid = 1, -4\n", "specified negative nochainID2", &HitDefRuntime::noChainId2, -1},
        {"air.juggle = -2\n", "illegal juggle points", &HitDefRuntime::juggleCost, -1},
        {"pausetime = 1, -1\nguard.pausetime = 0, 0\n", "specified negative p2shaketime",
         &HitDefRuntime::p2ShakeTime, 0},
        {"pausetime = -1\nguard.pausetime = 0\n", "specified negative pausetime", &HitDefRuntime::p1PauseTime,
         0},
        {"hitsound = -2, 0\n", "specified illegal sound group", &HitDefRuntime::hitSoundGroup, -1},
        {"hitsound = 1, -5\n", "specified illegal sound no", &HitDefRuntime::hitSoundNumber, -1},
        {"guardsound = -2, 0\n", "specified illegal gsound group", &HitDefRuntime::guardSoundGroup, -1},
        {"guardsound = 1, -5\n", "specified illegal gsound no", &HitDefRuntime::guardSoundNumber, -1},
        {"priority = -1\n", "specified negative hit priority", &HitDefRuntime::priority, 0},
        {"p1stateno = -2\n", "specified negative p1stateno", &HitDefRuntime::p1StateNo, -1},
        {"p2stateno = -2\n", "specified negative p2stateno", &HitDefRuntime::p2StateNo, -1},
        {"snap = 1, 2, -2\n", "specified illegal p2bindtime", &HitDefRuntime::snapBindTime, 1},
        {"fall.recovertime = -1\n", "specified negative recovertime", &HitDefRuntime::fallRecoverTime, 4},
        {"sparkno = -3\n", "illegal spark no", &HitDefRuntime::sparkNo, -2},
        {"guard.sparkno = -3\n", "illegal gspark no", &HitDefRuntime::guardSparkNo, -2},
        {"p2facing = 2\n", "Illegal p2facing parameter", &HitDefRuntime::p2Facing, 0},
        {"ground.hittime = -1\nguard.hittime = 0\n", "negative ground.p2hittime",
         &HitDefRuntime::groundHitTime, 0},
        {"ground.slidetime = -1\nguard.slidetime = 0\n", "negative ground.p2slidetime",
         &HitDefRuntime::groundSlideTime, 0},
        {"air.hittime = -1\n", "negative air.p2hittime", &HitDefRuntime::airHitTime, 0},
        {"down.hittime = -1\n", "negative down.p2hittime", &HitDefRuntime::downHitTime, 0},
        {"guard.hittime = -1\n", "negative guard.p2hittime", &HitDefRuntime::guardHitTime, 0},
        {"guard.slidetime = -1\nguard.ctrltime = 0\n", "negative guard.p2slidetime",
         &HitDefRuntime::guardSlideTime, 0},
        {"guard.ctrltime = -1\nairguard.ctrltime = 0\n", "negative guard.p2ctrltime",
         &HitDefRuntime::guardCtrlTime, 0},
        {"guard.pausetime = 1, -1\n", "negative guard.p2shaketime", &HitDefRuntime::guardP2ShakeTime, 0},
        {"guard.pausetime = -1\n", "negative guard.p1pausetime", &HitDefRuntime::guardP1PauseTime, 0},
        {"airguard.ctrltime = -1\n", "negative airguard.p2ctrltime", &HitDefRuntime::airGuardCtrlTime, 0},
    };
    for (const Row& r : rows) {
        // The console gathers text across evaluations, so without this a warning of an earlier row
        // could satisfy a later one.
        world_.ClearConsole();
        HitDefRuntime h = Eval(r.body);
        EXPECT_EQ(h.*r.field, r.value) << r.body;
        EXPECT_NE(world_.Console().find(r.warning), std::string::npos) << r.body << world_.Console();
        EXPECT_EQ(world_.Console().find('|'), std::string::npos) << r.body << world_.Console();
    }
}

// snap sets the minimum and maximum distance to the same point, here 20 and 0, and its third value
// is the bind time. mindist and maxdist can differ, and a coordinate left out stays kHitDistUnset.
TEST_F(HitDefParseTest, SnapAndDistancesByVersion) {
    HitDefRuntime h = Eval("snap = 20, 0, 5\n");
    EXPECT_EQ(h.minDistX, 20);
    EXPECT_EQ(h.minDistY, 0);
    EXPECT_EQ(h.maxDistX, 20);
    EXPECT_EQ(h.maxDistY, 0);
    EXPECT_EQ(h.snapBindTime, 5);
    h = Eval("snap = 20, 0, 5\nmindist = 1, 2\n");  // read only without snap
    EXPECT_EQ(h.minDistX, 20);
    h = Eval("mindist = 1, 2\nmaxdist = 30\n");
    EXPECT_EQ(h.minDistX, 1);
    EXPECT_EQ(h.minDistY, 2);
    EXPECT_EQ(h.maxDistX, 30);
    EXPECT_EQ(h.maxDistY, kHitDistUnset);
    EXPECT_FALSE(Parse("mindist = 1, 2, 3\n"));

    // For the older version a position may have a z, so the lists are one longer: the bind time
    // moves to the fourth value of snap, and the three-value mindist refused above now parses.
    world_.Char(0).engineVersion = 0x0090000;
    h = Eval("snap = 20, 0, 5\n");  // the third value is an ignored z
    EXPECT_EQ(h.minDistX, 20);
    EXPECT_EQ(h.maxDistY, 0);
    EXPECT_EQ(h.snapBindTime, 0);
    h = Eval("snap = 20, 0, 5, 7\nmaxdist = 1, 2, 3\n");
    EXPECT_EQ(h.snapBindTime, 7);
    h = Eval("mindist = 1, 2, 3\n");
    EXPECT_EQ(h.minDistY, 2);
}

TEST_F(HitDefParseTest, LettersOfTypeValues) {
    HitDefRuntime h = Eval("affectteam = Friend\nanimtype = Hard\nground.type = trip\n");
    EXPECT_EQ(h.affectTeam, kAffectTeamOwn);
    EXPECT_EQ(h.animType, kAnimTypeHard);
    EXPECT_EQ(h.airAnimType, kAnimTypeHard);  // follows animtype
    EXPECT_EQ(h.fallAnimType, kAnimTypeBack);
    EXPECT_EQ(h.groundType, kHitTypeTrip);
    EXPECT_EQ(h.airType, kHitTypeTrip);
    h = Eval("affectteam = b\nair.animtype = diagup\nground.type = Low\nair.type = N\n");
    EXPECT_EQ(h.affectTeam, kAffectTeamBoth);
    EXPECT_EQ(h.airAnimType, kAnimTypeDiagUp);
    EXPECT_EQ(h.fallAnimType, kAnimTypeDiagUp);  // an upward air.animtype carries on
    EXPECT_EQ(h.groundType, kHitTypeLow);
    EXPECT_EQ(h.airType, kHitTypeNone);
    h = Eval("air.animtype = up\nfall.animtype = medium\npriority = 5, Miss\n");
    EXPECT_EQ(h.fallAnimType, kAnimTypeMedium);
    EXPECT_EQ(h.priority, 5);
    EXPECT_EQ(h.priorityType, kPriorityMiss);
    h = Eval("priority = 2 ,   dodge\n");
    EXPECT_EQ(h.priorityType, kPriorityDodge);

    struct Row {
        const char* body;
        const char* message;
    };
    // Unlike a number out of range, an unknown word makes the whole parse fail. The messages for
    // priority and attr also quote the value.
    for (const Row& r :
         {Row{"affectteam = X\n", "Invalid affectteam value"}, Row{"animtype = Q\n", "Invalid animtype"},
          Row{"air.animtype = Q\n", "Invalid air.animtype"},
          Row{"fall.animtype = Q\n", "Invalid fall.animtype"},
          Row{"ground.type = Q\n", "Invalid ground.type"}, Row{"air.type = Q\n", "Invalid air.type"},
          Row{"priority = 5, x\n", "Invalid priority type: 5, x"},
          Row{"attr = X, NA\n", "Invalid attr: X, NA"}}) {
        // Messages are appended to this text, so it has to be empty before an exact comparison.
        ErrorMessage.Clear();
        EXPECT_FALSE(Parse(r.body)) << r.body;
        EXPECT_STREQ(ErrorMessage.c_str(), r.message) << r.body;
    }
}

TEST_F(HitDefParseTest, ListKeysMustUseUpTheirValue) {
    // Each of these must fail: too many or too few values, a missing comma, stray letters, a
    // prefix without its number, or a fraction for an integer. The unset letter is refused for
    // airguard.velocity although ground.velocity takes it.
    for (const char* body :
         {"damage = 10, 20, 30\n", "sparkxy = 1, 2x\n", "nochainid = 1 2\n", "ground.velocity = 1, 2, 3\n",
          "hitsound = 5, 0, 1\n", "sparkno = S\n", "priority = 4 4\n", "palfx.mul = 1, 2\n",
          "palfx.add = 1, 2, 3, 4\n", "palfx.sinadd = 1, 2\n", "airguard.velocity = n\n", "id = 2.5\n"})
        EXPECT_FALSE(Parse(body)) << body;
    // The counterpart: trailing values may be left out where they have defaults, so palfx.sinadd
    // takes three or four values.
    for (const char* body : {"damage = 10\n", "sparkxy = 1\n", "hitsound = 5\n", "ground.velocity = n\n",
                             "palfx.sinadd = 1, 2, 3\n", "palfx.sinadd = 1, 2, 3, 4\n"})
        EXPECT_TRUE(Parse(body)) << body << ": " << ErrorMessage.c_str();
}

// A letter before the number chooses whose data is used: S marks the spark or sound as the
// player's own, while F or no letter leaves it common.
TEST_F(HitDefParseTest, AttributesFlagsSparksAndSounds) {
    HitDefRuntime h = Eval(
        "attr = SC, NT\nhitflag = H-\nguardflag = MA\nsparkno = S5\nguard.sparkno = 7\n"
        "hitsound = S1, 2\nguardsound = F3, 4\nsparkxy = -10, -70\n");
    // Sum of two parts: S and C are 1 + 2 = 3, and NT is 64.
    EXPECT_EQ(h.attr, 3 + 64);
    EXPECT_EQ(h.hitOnce, 1);  // a throw attribute
    EXPECT_EQ(h.hitFlag, 4);
    EXPECT_EQ(h.guardFlag, 2 + 12 + 16);
    EXPECT_EQ(h.sparkNo, 5);
    EXPECT_EQ(h.sparkNoOwn, 1);
    EXPECT_EQ(h.guardSparkNo, 7);
    EXPECT_EQ(h.guardSparkNoOwn, 0);
    EXPECT_EQ(h.hitSoundGroup, 1);
    EXPECT_EQ(h.hitSoundNumber, 2);
    EXPECT_EQ(h.hitSoundCommon, 0);
    EXPECT_EQ(h.guardSoundGroup, 3);
    EXPECT_EQ(h.guardSoundCommon, 1);
    EXPECT_EQ(h.sparkX, -10);
    EXPECT_EQ(h.sparkY, -70);
    EXPECT_EQ(Eval("attr = S, NA\nhitonce = 1\nfall = 1\n").hitFlag & kHitFlagFall, kHitFlagFall);
    // The fall bit is not part of the default hit flags, so it is absent until the keys in the
    // line above bring it in.
    EXPECT_EQ(Eval("attr = S, NA\n").hitFlag & kHitFlagFall, 0);
}

// The letter n is a value of its own, kSCtrlUnset, and is passed on to the keys that default from
// it instead of being used in arithmetic. air.velocity = -2, -4 feeds the air guard velocity as -2
// * 1.5 = -3 and -4 / 2 = -2, and supplies the missing y of down.velocity.
TEST_F(HitDefParseTest, VelocityDefaultsAndTheUnsetLetter) {
    HitDefRuntime h = Eval("ground.velocity = n, -3\nair.velocity = -2, -4\ndown.velocity = 1\n");
    EXPECT_EQ(h.groundVelocityX, kSCtrlUnset);
    EXPECT_EQ(h.groundVelocityY, -3.0f);
    EXPECT_EQ(h.guardVelocity, kSCtrlUnset);  // follows ground.velocity x
    EXPECT_EQ(h.groundCornerPushVelOff, kSCtrlUnset);
    EXPECT_EQ(h.airGuardVelocityX, -3.0f);
    EXPECT_EQ(h.airGuardVelocityY, -2.0f);
    EXPECT_EQ(h.downVelocityX, 1.0f);
    EXPECT_EQ(h.downVelocityY, -4.0f);  // y from air.velocity
    h = Eval("air.velocity = -2, -4\nairguard.velocity = 5\ndown.velocity = n, N\n");
    EXPECT_EQ(h.airGuardVelocityX, 5.0f);
    EXPECT_EQ(h.airGuardVelocityY, -2.0f);
    EXPECT_EQ(h.downVelocityX, kSCtrlUnset);
    EXPECT_EQ(h.downVelocityY, kSCtrlUnset);

    // The corner push comes from the ground velocity, -4 * 1.3 = -5.2, and the other four pushes
    // take over that result. The slide time of 6 likewise runs on to the guard slide time, the
    // guard control time and the air guard control time.
    h = Eval("attr = S, NA\nground.velocity = -4\nground.slidetime = 6\nground.hittime = 9\n");
    EXPECT_EQ(h.guardVelocity, -4.0f);
    EXPECT_FLOAT_EQ(h.groundCornerPushVelOff, -5.2f);
    EXPECT_FLOAT_EQ(h.airCornerPushVelOff, -5.2f);
    EXPECT_FLOAT_EQ(h.downCornerPushVelOff, -5.2f);
    EXPECT_FLOAT_EQ(h.guardCornerPushVelOff, -5.2f);
    EXPECT_FLOAT_EQ(h.airGuardCornerPushVelOff, -5.2f);
    EXPECT_EQ(h.guardSlideTime, 6);
    EXPECT_EQ(h.guardHitTime, 9);
    EXPECT_EQ(h.guardCtrlTime, 6);
    EXPECT_EQ(h.airGuardCtrlTime, 6);
    // With an air attribute the ground corner push defaults to 0 instead. The air guard values
    // follow the guard values, so overriding the guard push (2) and control time (3) changes both.
    h = Eval("attr = A, NA\nground.velocity = -4\nguard.cornerpush.veloff = 2\nguard.ctrltime = 3\n");
    EXPECT_EQ(h.groundCornerPushVelOff, 0.0f);
    EXPECT_EQ(h.airGuardCornerPushVelOff, 2.0f);
    EXPECT_EQ(h.airGuardCtrlTime, 3);
    h = Eval("fall = 1\n");
    EXPECT_EQ(h.airFall, 1);
    EXPECT_EQ(Eval("fall = 1\nair.fall = 0\n").airFall, 0);
    EXPECT_EQ(Eval("yaccel = 0.5\nfall.xvelocity = 2\nfall.yvelocity = -3\n").yAccel, 0.5f);
}

// The colour of 300 draws a warning but is kept, unlike a negative palfx.time, which is set to 0.
// A written phase of 10 stays even at a frequency of 120; only a missing one becomes 90.
TEST_F(HitDefParseTest, PaletteAndShakeKeys) {
    HitDefRuntime h = Eval(
        "palfx.time = 10\npalfx.mul = 1, 2, 3\npalfx.add = 4, 5, 6\npalfx.sinadd = 7, 8, 9, 30\n"
        "palfx.color = 300\npalfx.invertall = 1\nenvshake.time = 5\nenvshake.freq = 120\n"
        "fall.envshake.time = 8\nfall.envshake.ampl = 3\nfall.envshake.freq = 120\nfall.envshake.phase = "
        "10\n");
    EXPECT_EQ(h.palFx.time, 10);
    EXPECT_EQ(h.palFx.mulG, 2);
    EXPECT_EQ(h.palFx.addB, 6);
    EXPECT_EQ(h.palFx.sinaddR, 7);
    EXPECT_EQ(h.palFx.sinaddPeriod, 30);
    EXPECT_EQ(h.palFx.color, 300);
    EXPECT_EQ(h.palFx.invertall, 1);
    EXPECT_NE(world_.Console().find("invalid PalFX color value"), std::string::npos);
    EXPECT_EQ(h.envShake.time, 5);
    EXPECT_EQ(h.envShake.phase, 90.0f);  // no phase key and freq 90 or more
    EXPECT_EQ(h.fallEnvShake.time, 8);
    EXPECT_FLOAT_EQ(h.fallEnvShake.ampl, 6.0f);
    EXPECT_EQ(h.fallEnvShake.phase, 10.0f);
    // A negative frequency loses its sign, with a warning, and a frequency of 0 is raised to
    // 0.001, so the result stays above zero.
    h = Eval("envshake.freq = -30\npalfx.time = -5\n");
    EXPECT_EQ(h.envShake.freq, 30.0f);
    EXPECT_EQ(h.palFx.time, 0);
    EXPECT_NE(world_.Console().find("negative freq for EnvShake"), std::string::npos);
    EXPECT_NE(world_.Console().find("invalid PalFX time"), std::string::npos);
    EXPECT_FLOAT_EQ(Eval("envshake.freq = 0\n").envShake.freq, 0.001f);
}

TEST_F(HitDefParseTest, ReversalAttribute) {
    // "SA" means two things by position: first the letters S and A, 1 + 4, later an attack class
    // worth 16. With 8 for NA the sum is 29.
    HitDefRuntime h = Eval("reversal.attr = SA, NA, SA\n", 1);
    EXPECT_EQ(h.reversalAttr, 1 + 4 + 8 + 16);
    ErrorMessage.Clear();
    // A plain attr does not stand in for reversal.attr, which a ReversalDef must have.
    EXPECT_FALSE(Parse("attr = S, NA\n", 1));
    EXPECT_STREQ(ErrorMessage.c_str(), "Missing reversal.attr parameter");
    ErrorMessage.Clear();
    EXPECT_FALSE(Parse("reversal.attr = Q\n", 1));
    EXPECT_STREQ(ErrorMessage.c_str(), "Invalid reversal.attr: Q");
    EXPECT_EQ(Eval("reversal.attr = SA, NA\n").reversalAttr, 0);  // a HitDef ignores it
}

// The controller as the state run fires it.
class HitDefControllerTest : public HitDefParseTest {
protected:
    // The compiled controller is this class's own and is freed first; the base then releases
    // spec_, which stays zeroed if only Compile was used.
    void TearDown() override {
        SCtrlFree(&sctrl_);
        HitDefParseTest::TearDown();
    }
    // Does for a whole controller what Parse does for a bare definition: the type line is added
    // because SCtrlParseType chooses the parser by it. The earlier controller is freed so a test
    // can compile several. A failed ASSERT leaves only this method, not the test that called it.
    void Compile(const std::string& type, const std::string& body) {
        SCtrlFree(&sctrl_);
        sctrl_ = SCtrl{};
        parser_ = ParseDefText("[State 0, hit]\ntype = " + type + "\n" + body);
        TPGroupByIndex(parser_.get(), 0);
        ASSERT_EQ(SCtrlParseType(parser_.get(), &sctrl_, &world_.Char(0)), 1) << ErrorMessage.c_str();
    }
    SCtrl sctrl_{};
};

TEST_F(HitDefControllerTest, FiringKeepsJuggleAndGuardDistanceAndScalesDamage) {
    Compile("HitDef", "damage = 30, 4\nair.juggle = 9\nguard.dist = 80\n");
    // Values from an earlier move, chosen to differ from those in the text, so the checks show
    // which the firing keeps (3) and which it replaces (160 by 80).
    p_->hitDef.juggleCost = 3;
    p_->hitDef.guardDist = 160;
    p_->attackMul = 1.5f;
    world_.Vars().hitDefSerial = 41;
    EXPECT_EQ(PlayerSCtrlApplyElem(p_, &sctrl_, nullptr), kSCtrlResultNone);
    EXPECT_EQ(p_->hitDef.active, 1);
    EXPECT_EQ(p_->hitDef.juggleCost, 3);  // air.juggle counts only for projectiles
    EXPECT_EQ(p_->hitDef.guardDist, 80);
    // The attack factor applies to both damages: 30 * 1.5 = 45 and 4 * 1.5 = 6.
    EXPECT_EQ(p_->hitDef.damageHit, 45);
    EXPECT_EQ(p_->hitDef.damageGuard, 6);
    // The definition takes the counter's value before it is advanced: 41 here, with 42 left for
    // the next firing.
    EXPECT_EQ(p_->hitDef.serial, 41);
    EXPECT_EQ(world_.Vars().hitDefSerial, 42);
    // Firing again is a new application.
    PlayerSCtrlApplyElem(p_, &sctrl_, nullptr);
    EXPECT_EQ(p_->hitDef.serial, 42);

    Compile("HitDef", "damage = 30\n");
    PlayerSCtrlApplyElem(p_, &sctrl_, nullptr);
    EXPECT_EQ(p_->hitDef.guardDist, 80);  // -1 keeps the distance
    EXPECT_EQ(world_.Console(), "");
}

TEST_F(HitDefControllerTest, AReversalDefStartsUnused) {
    Compile("ReversalDef", "reversal.attr = SCA, AA\n");
    // Set beforehand so that the 0 below can only come from the firing.
    p_->hitDef.used = 1;
    PlayerSCtrlApplyElem(p_, &sctrl_, nullptr);
    EXPECT_EQ(p_->hitDef.active, 1);
    EXPECT_EQ(p_->hitDef.used, 0);
    // S, C and A give 1 + 2 + 4, and AA covers the three attack classes, 8 + 16 + 32 = 56.
    EXPECT_EQ(p_->hitDef.reversalAttr, 1 + 2 + 4 + 56);
    // A separate controller, since this parse is meant to fail and Compile asserts success. It is
    // freed below all the same, as a failed parse may have filled part of it.
    SCtrl bad{};
    parser_ = ParseDefText("[State 0]\ntype = ReversalDef\n");
    TPGroupByIndex(parser_.get(), 0);
    ErrorMessage.Clear();
    EXPECT_EQ(SCtrlParseType(parser_.get(), &bad, &world_.Char(0)), 0);
    // The definition parser writes its reason first, then the controller parser adds its own line,
    // so both appear in that order.
    EXPECT_STREQ(ErrorMessage.c_str(), "Missing reversal.attr parameter\nError parsing Reversaldef");
    SCtrlFree(&bad);
}

}  // namespace
