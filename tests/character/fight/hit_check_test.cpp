/*
 * Checks the yes-or-no decisions behind a single hit, without running a whole hit pass. The first
 * tests feed the matchers for hit flags, attribute masks and state bits by hand; the later ones
 * ask HitDefCanHit and ReversalCanHit about an attacker and a defender. Fire has to come before
 * those calls, because it loads the hit definition, the attacking move type and the animation with
 * the attack box. The tables of refusals spoil one condition of a pair that would otherwise
 * connect.
 */
#include <functional>

#include "character/sctrl/sctrl_parse.h"
#include "tests/character/fight/hit_fixture.h"

namespace {

using HitCheckTest = HitFixture;

TEST_F(HitCheckTest, HitFlagsAdmitStates) {
    TwoPlayers();
    struct Row {
        int32_t stateType;
        int32_t moveType;
        int32_t guardFlag;
        int32_t fall;
        const char* flags;
        int expected;
    };
    // Requirements add up: a lying player with fall set needs both D and F, while with fall 0 a
    // plain D is enough. M covers standing and crouching but not air. State type 0 matches no
    // letter, so even MAFD gives 0.
    const Row rows[] = {
        {kStateTypeStand, kMoveTypeIdle, 0, 0, "MAF", 1},
        {kStateTypeCrouch, kMoveTypeIdle, 0, 0, "MAF", 1},
        {kStateTypeCrouch, kMoveTypeIdle, 0, 0, "HA", 0},  // a crouching player needs L
        {kStateTypeAir, kMoveTypeIdle, 0, 0, "M", 0},
        {kStateTypeAir, kMoveTypeAttack, 0, 0, "A", 1},
        {kStateTypeLying, kMoveTypeHit, 0, 1, "MAF", 0},  // lying needs D
        {kStateTypeLying, kMoveTypeHit, 0, 1, "DF", 1},
        {kStateTypeLying, kMoveTypeHit, 0, 0, "D", 1},
        {kStateTypeAir, kMoveTypeHit, 0, 1, "MA", 0},  // falling needs F
        {kStateTypeAir, kMoveTypeHit, 0, 1, "MAF", 1},
        {kStateTypeStand, kMoveTypeIdle, 0, 0, "M+", 0},  // + only against a get-hit
        {kStateTypeStand, kMoveTypeHit, 0, 0, "M+", 1},
        {kStateTypeStand, kMoveTypeHit, 1, 0, "M+", 0},  // ... that is not a guard-hit
        {kStateTypeStand, kMoveTypeHit, 0, 0, "M-", 0},  // - never against a get-hit
        {kStateTypeStand, kMoveTypeAttack, 0, 0, "M-", 1},
        {0, kMoveTypeIdle, 0, 0, "MAFD", 0},
    };
    for (const Row& r : rows) {
        p2_->stateType = r.stateType;
        p2_->moveType = r.moveType;
        p2_->guardFlag = r.guardFlag;
        p2_->getHit.fall = r.fall;
        EXPECT_EQ(HitFlagMatch(p2_, SCtrlParseHitFlag(r.flags)), r.expected)
            << r.flags << " st " << r.stateType << " mt " << r.moveType << " guard " << r.guardFlag;
    }
}

// An attribute holds the state in its low three bits (1 standing, 2 crouching, 4 air) and the
// attack class in the bits above, with 4088 covering bits 3 to 11. A match needs a shared bit in
// both parts, and in both masks.
TEST_F(HitCheckTest, HitByMasksAndStateBits) {
    TwoPlayers();
    EXPECT_EQ(HitByMatch(p2_, 1 + 8), 1);
    // The mask is 4094. Against 9 it leaves 8, a class without a state, so the answer is 0;
    // against 10 it leaves 10 and passes.
    p2_->hitByAttr1 = 2 + 4 + 4088;  // not standing
    EXPECT_EQ(HitByMatch(p2_, 1 + 8), 0);
    EXPECT_EQ(HitByMatch(p2_, 2 + 8), 1);
    // The second mask is 23. An attribute of 10 keeps only its state bit here and fails, while 18
    // keeps both parts in both masks.
    p2_->hitByAttr2 = 7 + 16;  // special attacks only
    EXPECT_EQ(HitByMatch(p2_, 2 + 8), 0);
    EXPECT_EQ(HitByMatch(p2_, 2 + 16), 1);
    EXPECT_EQ(HitByMatch(p2_, 16), 0);  // no state bit

    // All state bits start set to show that they are replaced, not added to. The loop never resets
    // the attribute: 15 becomes 9, then 10, 12 and finally 8, as lying has no state bit.
    p1_->hitDef.attr = 7 + 8;
    const int32_t bits[] = {0, 1, 2, 4, 0};
    for (int32_t st = kStateTypeStand; st <= kStateTypeLying; ++st) {
        p1_->stateType = st;
        HitDefSetStateBits(p1_);
        EXPECT_EQ(p1_->hitDef.attr, bits[st] + 8) << st;
    }
}

TEST_F(HitCheckTest, AHitDefHitsWhenEveryTestPasses) {
    TwoPlayers();
    Fire(p1_, "attr = C, NA\nair.juggle = 4\n");
    p1_->hitDef.juggleCost = 3;  // the statedef's
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    // A passing check has a side effect: it charges the attacker with the hit definition's cost,
    // here 3 and not the 4 from air.juggle.
    EXPECT_EQ(p1_->juggleCost, 3);
    EXPECT_EQ(p1_->hitDef.attr, 1 + 8);  // the attacker stands
    EXPECT_EQ(HitDefCanHit(p2_, p1_), 0);
}

// Each row breaks one test of an otherwise landing hit.
TEST_F(HitCheckTest, EachTestCanStopAHit) {
    struct Row {
        const char* what;
        const char* keys;
        // Runs after the row's own Fire, so it can read the new application's serial; null when
        // the keys alone stop the hit.
        std::function<void(Player* a, Player* d)> change;
    };
    const Row rows[] = {
        {"inactive", "", [](Player* a, Player*) { a->hitDef.active = 0; }},
        {"idle attacker", "", [](Player* a, Player*) { a->moveType = kMoveTypeIdle; }},
        {"a reversal", "", [](Player* a, Player*) { a->hitDef.reversalAttr = 7 + 4088; }},
        {"immune", "", [](Player*, Player* d) { d->hitImmuneTime = 1; }},
        {"masks without a common bit", "",
         [](Player*, Player* d) {
             // The attack is 1 + 8 = 9. The first mask admits it, but the second, 18, shares no
             // bit with it, and one refusal is enough.
             d->hitByAttr1 = 1 + 8;
             d->hitByAttr2 = 2 + 16;
         }},
        {"own team", "affectteam = F\n", nullptr},
        {"own team, attacker on side 2", "affectteam = F\n",
         [](Player* a, Player* d) { std::swap(a->teamSide, d->teamSide); }},
        {"chainid without a hit", "chainid = 200\n", nullptr},
        {"chainid of another attacker", "chainid = 200\n",
         [](Player*, Player* d) {
             d->getHit.chainId = 200;
             d->getHit.lastAttacker = d;
         }},
        {"nochainid", "nochainid = 7\n",
         [](Player* a, Player* d) {
             d->getHit.chainId = 7;
             d->getHit.lastAttacker = a;
         }},
        {"second nochainid", "nochainid = 7, 8\n",
         [](Player* a, Player* d) {
             d->getHit.chainId = 8;
             d->getHit.lastAttacker = a;
         }},
        {"already a target of this application", "",
         [](Player* a, Player* d) {
             TargetEntry e{};
             e.target = d;
             e.targetId = d->id;
             e.juggle = 15;
             e.hitDefSerial = a->hitDef.serial;
             PoolAdd(a->targets, e, 0, 0);
         }},
        {"already hit by this application", "",
         [](Player* a, Player* d) { d->hitBySerials[a->slot] = a->hitDef.serial; }},
        {"boxes apart", "", [](Player*, Player* d) { d->posX = 100.0f; }},
        {"no attack box", "", [](Player* a, Player*) { PlayerChangeAnim(a, 0); }},
        {"juggle points used up", "",
         [](Player* a, Player* d) {
             // The serial -5 keeps this entry apart from the current application, so the refusal
             // comes from the points: 3 needed, 2 left.
             TargetEntry e{};
             e.target = d;
             e.targetId = d->id;
             e.juggle = 2;
             e.hitDefSerial = -5;
             PoolAdd(a->targets, e, 0, 0);
             a->hitDef.juggleCost = 3;
         }},
        {"hitflag", "hitflag = A\n", nullptr},
        {"hit-by mask of the attribute", "attr = S, HA\n",
         [](Player*, Player* d) { d->hitByAttr1 = 7 + 8 + 16; }},
    };
    for (const Row& r : rows) {
        Player* a = Add(1, 0.0f);
        Player* d = Add(2, 40.0f);
        Fire(a, "attr = S, NA\n");
        // The plain attack must land first, otherwise the 0 below would prove nothing about the
        // row.
        ASSERT_EQ(HitDefCanHit(a, d), 1) << r.what;
        // The row's keys go in front: the row with its own attr relies on the first of two attr
        // lines being the one read.
        Fire(a, std::string(r.keys) + "attr = S, NA\n");
        if (r.change) r.change(a, d);
        EXPECT_EQ(HitDefCanHit(a, d), 0) << r.what;
        Remove(a, d);
    }
}

TEST_F(HitCheckTest, ChainsTeamsAndJuggleChecksThatPass) {
    TwoPlayers();
    Fire(p1_, "attr = S, NA\nchainid = 200\nnochainid = 7\n");
    p2_->getHit.chainId = 200;
    p2_->getHit.lastAttacker = p1_;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);

    Fire(p1_, "attr = S, NA\naffectteam = B\n");
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    // Both players are now on side 1, where B still hits and F starts to.
    p2_->teamSide = 1;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    Fire(p1_, "attr = S, NA\naffectteam = F\n");
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    p1_->teamSide = p2_->teamSide = 2;  // F seen from side 2
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    p1_->teamSide = 1;

    // A juggle cost over the points left passes with nojugglecheck.
    Fire(p1_, "attr = S, NA\n");
    TargetEntry e{};
    e.target = p2_;
    e.targetId = p2_->id;
    e.juggle = 2;
    PoolAdd(p1_->targets, e, 0, 0);
    p1_->hitDef.juggleCost = 2;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);  // exactly used up
    p1_->hitDef.juggleCost = 3;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 0);
    p1_->specialFlags[kFlagNoJuggleCheck] = 1;
    p1_->juggleCost = 0;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
    EXPECT_EQ(p1_->juggleCost, 0);  // not charged either
    p1_->specialFlags[kFlagNoJuggleCheck] = 0;
    p1_->hitDef.juggleCost = -1;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);

    // Draw offsets move the boxes.
    p2_->posX = 100.0f;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 0);
    // At 100 the body box spans 85..115, beyond the attack box at 10..60; the offset brings it
    // back to 25..55.
    p2_->drawOffsetX = -60.0f;
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 1);
}

TEST_F(HitCheckTest, AReversalCatchesAnAttack) {
    TwoPlayers();
    Fire(p2_, "attr = S, NA\n");
    Fire(p1_, "reversal.attr = SCA, NA\n", true);
    // Here attack box meets attack box: p1_'s covers 10..60 and p2_'s, mirrored from x 40, covers
    // -20..30.
    EXPECT_EQ(ReversalCanHit(p1_, p2_), 1);
    EXPECT_EQ(ReversalCanHit(p2_, p1_), 0);  // a HitDef reverses nothing
    EXPECT_EQ(HitDefCanHit(p1_, p2_), 0);    // and a ReversalDef hits nothing

    struct Row {
        const char* what;
        std::function<void(Player* r, Player* a)> change;
    };
    // In action 210 the attacker's box lies at -80..-60, clear of the reverser's. Against the
    // reversal's 7 + 8, the attribute 1 + 16 shares only a state and 0 + 8 only a class, so both
    // fail.
    const Row rows[] = {
        {"attack inactive", [](Player*, Player* a) { a->hitDef.active = 0; }},
        {"reversal inactive", [](Player* r, Player*) { r->hitDef.active = 0; }},
        {"attacker already reversed by it",
         [](Player* r, Player* a) { a->hitBySerials[r->slot] = r->hitDef.serial; }},
        {"reverser already hit by it",
         [](Player* r, Player* a) { r->hitBySerials[a->slot] = a->hitDef.serial; }},
        {"attack boxes apart", [](Player*, Player* a) { PlayerChangeAnim(a, 210); }},
        {"another class", [](Player*, Player* a) { a->hitDef.attr = 1 + 16; }},
        {"another state", [](Player*, Player* a) { a->hitDef.attr = 0 + 8; }},
    };
    for (const Row& r : rows) {
        Player* rev = p1_;
        Player* att = p2_;
        // One pair serves all rows, so everything a row may touch is saved and put back.
        // hitBySerials is indexed by the other player's slot, hence 2 for the reverser and 1 for
        // the attacker. The check after the restore shows that nothing leaked into the next row.
        int32_t serials[2] = {rev->hitBySerials[2], att->hitBySerials[1]};
        HitDefRuntime saved[2] = {rev->hitDef, att->hitDef};
        r.change(rev, att);
        EXPECT_EQ(ReversalCanHit(rev, att), 0) << r.what;
        rev->hitDef = saved[0];
        att->hitDef = saved[1];
        rev->hitBySerials[2] = serials[0];
        att->hitBySerials[1] = serials[1];
        PlayerChangeAnim(att, 200);
        ASSERT_EQ(ReversalCanHit(rev, att), 1) << r.what;
    }
}

}  // namespace
