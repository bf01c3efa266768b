/*
 * Checks the questions that can be asked about players: who is nearest, who is a partner or an
 * enemy, how far apart bodies are, and which scale, target or screen position applies. Each test
 * puts players into a ScriptWorld by slot, character index and x, then writes their fields
 * directly and asks again. Steps within a test build on each other, so a field set early still
 * counts in later expectations. In these tests slots 1 and 3 stand against slots 2 and 4.
 */
#include "character/player/player_query.h"

#include <gtest/gtest.h>

#include <string>

#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "tests/support/script_world.h"

namespace {

class PlayerQueryTest : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so players and settings from one test do not
    // reach the next.
    ScriptWorld world_;
};

// Bruno (scale 1) is 16 wide in front and 15 behind on the ground. p1 at 0
// faces right; the opponents face left, so their front edges face p1.
TEST_F(PlayerQueryTest, TheNearestEnemyIsP2) {
    Player* p1 = world_.Add(1, 1, 0.0f);
    // The added 32 cancels the two front widths of 16, so the number before it is the body
    // distance: a is at 50, b at 30 and c at 40.
    Player* a = world_.Add(2, 1, 50.0f + 32.0f);  // body distance 50
    Player* b = world_.AddHelper(a, 1, kHelperPlayer);
    b->posX = 30.0f + 32.0f;
    Player* c = world_.Add(4, 1, 40.0f + 32.0f);
    Player* normal = world_.AddHelper(a, 2, kHelperNormal);
    normal->posX = 20.0f;  // nearer, but not of the player type
    EXPECT_EQ(PlayerFindNearestEnemy(p1), b);

    // Knocked down in 5150: only on its first tick there.
    b->stateNo = 5150;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), b);
    // One tick later b drops out, and c at 40 beats a at 50.
    b->stateTime = 1;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), c);

    // An attacking player keeps its target while it qualifies.
    PoolAdd(p1->targets, TargetEntry{a, 0, 0, 0, 0, 0, 0, a->id}, 0, 0);
    // a is farther away than c (50 against 40), so this result can come only from the target list,
    // not from the distance.
    p1->moveType = kMoveTypeAttack;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), a);
    // The kept target must pass the same 5150 test; past its first tick there, the search falls
    // back to distance and finds c.
    a->stateNo = 5150;
    a->stateTime = 3;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), c);

    // Equal distances: the earlier slot. A helper asks for its root's side.
    c->posX = a->posX;
    a->stateNo = 0;
    // Leaving the attack move type stops the target entry from deciding, so the tie between slots
    // 2 and 4 is what gets tested.
    p1->moveType = kMoveTypeIdle;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), a);
    Player* mine = world_.AddHelper(p1, 3, kHelperNormal);
    mine->teamSide = 0;
    EXPECT_EQ(PlayerFindNearestEnemy(mine), a);

    // b still has stateTime 1 from above, so all three candidates are past their first tick. The
    // normal helper is still there but does not count.
    c->stateNo = a->stateNo = b->stateNo = 5150;
    c->stateTime = a->stateTime = 2;
    EXPECT_EQ(PlayerFindNearestEnemy(p1), nullptr);
}

TEST_F(PlayerQueryTest, PartnersEnemiesAndIds) {
    Player* p1 = world_.Add(1, 0);
    Player* p2 = world_.Add(2, 1);
    Player* p3 = world_.Add(3, 1);
    Player* p4 = world_.Add(4, 1);
    Player* h = world_.AddHelper(p1, 1);
    EXPECT_EQ(PlayerNumPartner(p1), 1);
    // The index counts from 0 in slot order, and an index past the last match gives nullptr.
    EXPECT_EQ(PlayerPartner(p1, 0), p3);
    EXPECT_EQ(PlayerPartner(p1, 1), nullptr);
    EXPECT_EQ(PlayerNumPartner(h), 1) << "a helper's partners leave out its root";
    EXPECT_EQ(PlayerPartner(h, 0), p3);
    EXPECT_EQ(PlayerNumEnemy(p1), 2);
    EXPECT_EQ(PlayerEnemy(p1, 0), p2);
    EXPECT_EQ(PlayerEnemy(p1, 1), p4);
    EXPECT_EQ(PlayerEnemy(p1, 2), nullptr);
    EXPECT_EQ(PlayerById(h->id), h);
    EXPECT_EQ(PlayerById(999), nullptr);
    // The record of p4 stays in memory, so its id can still be read below; it is just no longer
    // found.
    PlayerSetActive(4, 0);
    EXPECT_EQ(PlayerNumEnemy(p1), 1);
    EXPECT_EQ(PlayerById(p4->id), nullptr) << "only active players";
}

TEST_F(PlayerQueryTest, TheNearestAndSecondNearestOpposingRootPlayer) {
    Player* p1 = world_.Add(1, 1, 0.0f);
    EXPECT_EQ(PlayerEnemyNear(0, p1), nullptr);
    Player* p2 = world_.Add(2, 1, 100.0f);
    EXPECT_EQ(PlayerEnemyNear(0, p1), p2);
    EXPECT_EQ(PlayerEnemyNear(1, p1), nullptr);
    Player* p4 = world_.Add(4, 1, 100.0f);
    // PlayerFindNearestEnemy settles a tie the other way, in favour of the earlier slot.
    EXPECT_EQ(PlayerEnemyNear(0, p1), p4) << "a tie goes to slot 3 or 4";
    EXPECT_EQ(PlayerEnemyNear(1, p1), p2);
    p4->posX = 150.0f;
    EXPECT_EQ(PlayerEnemyNear(0, p1), p2);
    EXPECT_EQ(PlayerEnemyNear(1, p1), p4);
    // Just 0 (nearest) and 1 (second nearest) are valid; other indexes must give nullptr, not read
    // out of range.
    EXPECT_EQ(PlayerEnemyNear(2, p1), nullptr);
    EXPECT_EQ(PlayerEnemyNear(-1, p1), nullptr);
}

TEST_F(PlayerQueryTest, BodyDistancesUseTheWidthsOfTheStateType) {
    Player* p1 = world_.Add(1, 0, 0.0f);    // Kaede: scale 2, ground front 32, air front 24
    Player* p2 = world_.Add(2, 1, 100.0f);  // Bruno facing left
    EXPECT_FLOAT_EQ(PlayerDistX(p1, p2), 100.0f);
    // Each player faces the other, so the distance is positive from both sides.
    EXPECT_FLOAT_EQ(PlayerDistX(p2, p1), 100.0f);
    EXPECT_FLOAT_EQ(PlayerBodyDistX(p1, p2), 100.0f - 16.0f - 32.0f);
    p1->stateType = kStateTypeAir;
    EXPECT_FLOAT_EQ(PlayerBodyDistX(p1, p2), 100.0f - 16.0f - 24.0f);
    // p2 turned away from p1: its back edge counts.
    PlayerTurn(p2);
    EXPECT_FLOAT_EQ(PlayerBodyDistX(p1, p2), 100.0f - 15.0f - 24.0f);
    // Overlapping bodies give a negative distance.
    p2->posX = 10.0f;
    // p2 is still turned and p1 still in the air, so the value is 10 - 15 - 24 = -29; callers must
    // not take it for an absolute distance.
    EXPECT_LT(PlayerBodyDistX(p1, p2), 0.0f);
}

TEST_F(PlayerQueryTest, GuardDistanceIsStrict) {
    Player* a = world_.Add(1, 1, 0.0f);
    Player* d = world_.Add(2, 1, 80.0f);
    a->hitDef.guardDist = 80;
    a->moveType = kMoveTypeAttack;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 0) << "exactly at the guard distance is outside";
    d->posX = 79.9f;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 1);
    EXPECT_EQ(PlayerInGuardDist(d), 1);
    // The accepted range in front of the attacker is 0 <= distance < guardDist, here 0 up to but
    // not including 80.
    d->posX = 0.0f;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 1) << "distance 0 is inside";
    d->posX = -1.0f;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 0) << "behind the attacker";
    a->moveType = kMoveTypeIdle;
    d->posX = 10.0f;
    EXPECT_EQ(PlayerInGuardDist(d), 0) << "an idle attacker without projectiles";

    // With projectiles in flight only they count, from where they are.
    Projectile proj{};
    proj.state = kProjFlying;
    proj.posX = 200.0f;
    proj.facing = -1;
    proj.hitDef.active = 1;
    proj.hitDef.guardDist = 50;
    // The projectile at 200 faces left with a guard distance of 50, so it covers positions above
    // 150 up to 200. At 10 the defender is 190 away and outside; at 160 it is 40 away and inside,
    // although the attacker itself is idle.
    PoolAdd(a->projectiles->pool, proj, 0, 0);
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 0);
    d->posX = 160.0f;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 1);
    EXPECT_EQ(PlayerInGuardDist(d), 1);
    // The change goes through PoolFirst so that it reaches the entry in the pool, not the local
    // proj.
    PoolFirst(a->projectiles->pool)->hitDef.active = 0;
    EXPECT_EQ(PlayerInAttackGuardDist(a, d), 0);
}

TEST_F(PlayerQueryTest, ScreenEdgesAndTheEdgeTest) {
    Player* p = world_.Add(1, 1, 0.0f);
    FakeGameState& g = world_.GameState();
    g.cameraX = 100.0f;
    g.screenLeft = 20;
    g.screenRight = 10;
    PlayerScreenEdges(p);
    EXPECT_EQ(p->screenEdgeLeft, 20 + 100 - 320);
    EXPECT_EQ(p->screenEdgeRight, 100 - 10 + 320);
    // The edges are -200 and 410. On the left, 4 units inside still counts and 5 does not; on the
    // right, 4 counts and 4.1 does not. A position beyond the edge, such as 414, counts too.
    const struct {
        float x;
        int edge;
    } rows[] = {{-200.0f, 1}, {-196.0f, 1}, {-195.0f, 0}, {406.0f, 1}, {405.9f, 0}, {414.0f, 1}};
    for (const auto& r : rows) {
        p->posX = r.x;
        EXPECT_EQ(PlayerAtScreenEdge(p), r.edge) << r.x;
    }
}

TEST_F(PlayerQueryTest, DamageScaling) {
    Player* p = world_.Add(1, 0);
    // Results round to nearest, so 12.5 gives 13 and 12.4 gives 12. A positive product below one
    // half is raised to 1 (1 x 0.4), but a multiplier of 0 gives 0. Negative damage keeps its
    // sign.
    const struct {
        int32_t damage;
        float mul;
        int32_t want;
    } rows[] = {{1, 0.4f, 1}, {1, 0.0f, 0}, {10, 1.25f, 13}, {10, 1.24f, 12}, {0, 2.0f, 0}, {-10, 0.5f, -5}};
    for (const auto& r : rows) {
        p->attackMul = r.mul;
        EXPECT_EQ(PlayerScaleDamage(p, r.damage), r.want) << r.damage << " x " << r.mul;
    }
}

TEST_F(PlayerQueryTest, UnitsFollowTheStateOwner) {
    Player* p1 = world_.Add(1, 0);  // scale 2
    Player* p2 = world_.Add(2, 1);  // scale 1
    EXPECT_FLOAT_EQ(PlayerToGameUnits(10.0f, p1), 20.0f);
    EXPECT_FLOAT_EQ(PlayerFromGameUnits(10.0f, p1), 5.0f);
    // customOwnerSlot selects whose scale converts units, while PlayerCharScale keeps answering
    // for the player's own character.
    p2->customStates = p1->ownStates;
    p2->customOwnerSlot = 1;
    EXPECT_FLOAT_EQ(PlayerToGameUnits(10.0f, p2), 20.0f) << "in p1's states, p1's units";
    EXPECT_FLOAT_EQ(PlayerCharScale(p2), 1.0f);
    p2->customOwnerSlot = 7;  // an empty slot: its own units
    EXPECT_FLOAT_EQ(PlayerToGameUnits(10.0f, p2), 10.0f);
    EXPECT_EQ(PlayerSelfAnimExist(200, p2), 1);
    EXPECT_EQ(PlayerSelfAnimExist(201, p2), 0);
}

TEST_F(PlayerQueryTest, TargetsById) {
    Player* p1 = world_.Add(1, 0);
    Player* p2 = world_.Add(2, 1);
    Player* p4 = world_.Add(4, 1);
    p2->getHit.chainId = 5;
    p4->getHit.chainId = 6;
    PoolAdd(p1->targets, TargetEntry{p2, 0, 0, 0, 0, 0, 0, p2->id}, 0, 0);
    PoolAdd(p1->targets, TargetEntry{p4, 0, 0, 0, 0, 0, 0, p4->id}, 0, 0);
    EXPECT_EQ(TargetFindPlayer(p1->targets, p4)->target, p4);
    EXPECT_EQ(TargetFindPlayer(p1->targets, p1), nullptr);
    // The id is compared with chainId in the target's getHit, not with a field of the entry. An id
    // of -1 matches any target, so the search returns the first entry added, p2.
    EXPECT_EQ(TargetFindById(p1->targets, 6)->target, p4);
    EXPECT_EQ(TargetFindById(p1->targets, -1)->target, p2);
    EXPECT_EQ(TargetFindById(p1->targets, 7), nullptr);
    EXPECT_EQ(TargetCountById(p1->targets, -1), 2);
    EXPECT_EQ(TargetCountById(p1->targets, 5), 1);
    EXPECT_EQ(TargetCountById(nullptr, -1), 0);
}

TEST_F(PlayerQueryTest, TeamBitsSwapTheTwoLowestBits) {
    // Value 2 becomes 1 after the swap and so meets mask 1, while value 1 becomes 2 and misses it.
    // Bits from 4 up stay in place: 4 meets mask 4 but not mask 3.
    const struct {
        int32_t mask;
        int32_t value;
        int want;
    } rows[] = {{1, 2, 1}, {2, 1, 1}, {1, 1, 0}, {3, 4, 0}, {4, 4, 1}, {0, 7, 0}};
    for (const auto& r : rows) EXPECT_EQ(TeamBitsMatch(r.mask, &r.value), r.want) << r.mask << " " << r.value;
}

// Gathers what PlayerPosTypeOrigin writes. The screen field is 0 for an origin taken from a player
// and 1 for the others.
struct Origin {
    float x, y;
    int32_t facing, screen;
};

TEST_F(PlayerQueryTest, PostypeOrigins) {
    Player* p1 = world_.Add(1, 0, -50.0f);
    Player* p2 = world_.Add(2, 1, 70.0f);
    p1->posY = -10.0f;
    FakeGameState& g = world_.GameState();
    g.cameraOriginX = 30.0f;
    g.unshakenOffsetX = 2.0f;
    g.unshakenOffsetY = 3.0f;
    auto origin = [&](Player* p, int32_t postype, Player* other) {
        // No row expects these starting values, so an output that is left unwritten makes the test
        // fail.
        Origin o{-1, -1, 0, -1};
        PlayerPosTypeOrigin(p, postype, other, &o.x, &o.y, nullptr, nullptr, &o.facing, &o.screen);
        return o;
    };
    // With cameraOriginX 30 the left edge is 30 - 320 = -290 and the right edge 349. Front and
    // back follow the player's facing and report it; left and right report 1 even for p2, which
    // faces left. The unknown postype 9 gives (0, 0) with facing 1.
    const struct {
        Player* p;
        int32_t postype;
        Origin want;
    } rows[] = {
        {p1, kPosTypeP1, {-50, -10, 1, 0}},
        {p1, kPosTypeP2, {70, 0, -1, 0}},
        {p1, kPosTypeFront, {30 - 320 + 639, 0, 1, 1}},
        {p1, kPosTypeBack, {30 - 320, 0, 1, 1}},
        {p2, kPosTypeFront, {30 - 320, 0, -1, 1}},
        {p2, kPosTypeBack, {30 - 320 + 639, 0, -1, 1}},  // facing left: back is the right edge
        {p2, kPosTypeLeft, {30 - 320, 0, 1, 1}},
        {p2, kPosTypeRight, {30 - 320 + 639, 0, 1, 1}},
        {p1, 9, {0, 0, 1, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.postype);
        Origin o = origin(r.p, r.postype, r.p == p1 ? p2 : p1);
        EXPECT_FLOAT_EQ(o.x, r.want.x);
        EXPECT_FLOAT_EQ(o.y, r.want.y);
        EXPECT_EQ(o.facing, r.want.facing);
        EXPECT_EQ(o.screen, r.want.screen);
    }

    // With references: the reference position and an offset from it.
    float* xRef = nullptr;
    float* yRef = nullptr;
    Origin o{};
    // When reference pointers are asked for, x and y hold an offset from the reference instead of
    // a full position, so the offset from p2 is 0.
    PlayerPosTypeOrigin(p1, kPosTypeP2, p2, &o.x, &o.y, &xRef, &yRef, nullptr, nullptr);
    EXPECT_EQ(xRef, &p2->screenX);
    EXPECT_EQ(yRef, &p2->screenY);
    EXPECT_EQ(o.x, 0.0f);
    // For an edge the reference is the camera, and the offset is the unshaken offset (2, 3); the
    // right edge adds 639 to x.
    PlayerPosTypeOrigin(p1, kPosTypeLeft, p2, &o.x, &o.y, &xRef, &yRef, nullptr, nullptr);
    EXPECT_EQ(xRef, &g.cameraX);
    EXPECT_EQ(yRef, &g.cameraY);
    EXPECT_FLOAT_EQ(o.x, 2.0f);
    EXPECT_FLOAT_EQ(o.y, 3.0f);
    // Outputs may be left out one by one: here y is null although yRef is still requested.
    PlayerPosTypeOrigin(p1, kPosTypeRight, p2, &o.x, nullptr, &xRef, &yRef, nullptr, nullptr);
    EXPECT_FLOAT_EQ(o.x, 2.0f + 639.0f);

    // postype p2 without a p2 warns and uses the player itself.
    world_.ClearConsole();
    o = origin(p1, kPosTypeP2, nullptr);
    EXPECT_FLOAT_EQ(o.x, -50.0f);
    EXPECT_EQ(world_.Console(""),
              "100 : Warning: Player Kaede (0) in state 0: tried to use relative pos of non-existent p2");
}

}  // namespace
