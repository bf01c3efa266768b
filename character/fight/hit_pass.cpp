// The collision pass of a fight tick: who pushes whom apart, who reverses
// whom, whose HitDef may hit whom, and the hits applied in an order that
// alternates between odd and even ticks.
#include <cmath>

#include "character/fight/hit.h"
#include "character/fight/hit_private.h"
#include "character/fight/proj_hit.h"
#include "character/player/player_tick.h"
#include "graphics/anim/anim_inst.h"

namespace {

// A teamSide of 0 never counts as an opponent, not even against side 1 or 2, so such a player is
// neither pushed nor reversed in the pass.
bool Opponents(const Player* a, const Player* b) {
    return a->teamSide != 0 && b->teamSide != 0 && a->teamSide != b->teamSide;
}

// The cell in the defender's row for this attacker, or null when there is no row or the slot is
// out of range. Game is read unchecked, which holds because HitPass returns early without one.
int32_t* CanHitCell(Player* defender, const Player* attacker) {
    if (!defender->hitThisTick || attacker->slot < 0 || attacker->slot > Game->slotCount) return nullptr;
    return &defender->hitThisTick[attacker->slot];
}

// a's HitDef lands on b, given whether each may hit the other.
bool Lands(const Player* a, bool aHits, const Player* b, bool bHits) {
    // When both could hit, the higher priority wins alone. At equal priority, two Hit types both
    // land, while a Hit type against a Dodge type lands neither way.
    if (!aHits) return false;
    if (!bHits) return true;
    const HitDefRuntime& ha = a->hitDef;
    const HitDefRuntime& hb = b->hitDef;
    if (ha.priority != hb.priority) return ha.priority > hb.priority;
    return ha.priorityType == kPriorityHit && hb.priorityType != kPriorityDodge;
}

// Visits each unordered pair once, lower index first: three players give (0,1), (0,2), (1,2). A
// test that has a direction must therefore be made both ways inside f.
template <class F>
void ForEachPair(Player** list, int32_t n, F f) {
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i + 1; j < n; ++j) f(list[i], list[j]);
    }
}

void PushAll(Player** list, int32_t n) {
    ForEachPair(list, n, [](Player* a, Player* b) {
        if (Opponents(a, b)) PlayerPushCheck(a, b);
    });
}

// Each set cell is cleared once its hit is applied, so a landed hit is used up here.
void ApplyHitsOn(Player* d, Player** list, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        int32_t* cell = CanHitCell(d, list[i]);
        if (!cell || !*cell) continue;
        HitDefApply(list[i], d);
        *cell = 0;
    }
}

// Halves round upward, so 2.5 gives 3 and -2.5 gives -2.
int32_t RoundToInt(float v) {
    return FloatToIntSat(std::floor(double(v) + 0.5));
}

// The width of p toward the given side (1 right, -1 left).
int32_t WidthToward(const Player* p, int32_t side) {
    bool air = p->stateType == kStateTypeAir;
    int32_t front = air ? p->constants.sizeAirFront : p->constants.sizeGroundFront;
    int32_t back = air ? p->constants.sizeAirBack : p->constants.sizeGroundBack;
    // The front width counts when p faces the asked side, the back width otherwise. A front of 16
    // plus an extra 4 at scale 1.5 gives 30.
    int64_t w = p->facing == side ? int64_t(front) + p->playerWidthFront : int64_t(back) + p->playerWidthBack;
    return RoundToInt(float(w) * PlayerCharScale(p));
}

bool AttacksOrJumps(const Player* p) {
    return p->moveType == kMoveTypeAttack || p->stateType == kStateTypeAir;
}

// Standing p with other more than its height above it.
bool PassesOver(const Player* p, const Player* other) {
    if (p->stateType != kStateTypeStand) return false;
    return p->posY - other->posY > float(p->constants.sizeHeight) * PlayerCharScale(p);
}

}  // namespace

void PlayerPushApart(Player* a, Player* b) {
    if (PassesOver(a, b) || PassesOver(b, a)) return;
    Player* left;
    // Equal positions give no order, so opposite facings put the player facing right on the left.
    // With equal facings, the tested player goes behind the other if it attacks or is airborne.
    if (a->posX != b->posX) {
        left = a->posX < b->posX ? a : b;
    } else if (a->facing != b->facing) {
        left = a->facing == 1 ? a : b;
    } else if (a->facing == 1) {
        left = AttacksOrJumps(b) ? b : a;
    } else {
        left = AttacksOrJumps(a) ? b : a;
    }
    Player* right = left == a ? b : a;
    // Two widths from content can pass the int32 limit together.
    int64_t w = int64_t(WidthToward(left, 1)) + WidthToward(right, -1);
    float d = right->posX - left->posX;
    float gw = float(HitGameWidth());
    if (d < gw * 10.0f / 320.0f) {
        float m = (left->posX + right->posX) / 2.0f;
        left->posX = m - gw * 5.0f / 320.0f;
        right->posX = m + gw * 5.0f / 320.0f;
    }
    // The overlap is shared equally: widths of 40 at a distance of 30 move each player by 5.
    if (d < float(w)) {
        float half = (float(w) - d) / 2.0f;
        left->posX -= half;
        right->posX += half;
    }
}

void PlayerPushCheck(Player* a, Player* b) {
    if (!a->playerPush || !b->playerPush) return;
    if (!HitBoxesMeet(a, HitBodyBoxes(a), b, HitBodyBoxes(b))) return;
    // In kGameTypeM both must be alive to be pushed apart; the bounds below are applied either
    // way.
    bool versus = !Game || Game->settings.gameType != kGameTypeM;
    if ((a->alive && b->alive) || versus) PlayerPushApart(b, a);
    PlayerStageBound(a);
    PlayerStageBound(b);
    if (a->screenBound) PlayerScreenBound(a);
    if (b->screenBound) PlayerScreenBound(b);
}

void HitPass() {
    if (!Game) return;
    GameVars& g = *Game;
    Player** list = g.hitPassList;
    int32_t n = 0;
    // Both ends of the active range are clamped to the player table, so a stale firstActive or
    // lastActive can't index outside it.
    int32_t last = g.lastActive < int32_t(g.players.size()) ? g.lastActive : int32_t(g.players.size()) - 1;
    for (int32_t s = g.firstActive < 0 ? 0 : g.firstActive; s <= last && n < GameVars::kHitPassListMax; ++s) {
        Player* p = g.players[size_t(s)];
        if (p && p->active && p->anim && p->anim->element) list[n++] = p;
    }
    // The loop may fill kHitPassListMax entries, so hitPassList needs room for one more.
    list[n] = nullptr;
    g.hitPassCount = n;

    // The countdown comes before the tests, so a player whose hitImmuneTime was 1 can be hit in
    // this same pass. HitDefCanHit sets juggleCost again for attackers that get that far.
    for (int32_t i = 0; i < n; ++i) {
        if (list[i]->hitImmuneTime > 0) --list[i]->hitImmuneTime;
        list[i]->juggleCost = 0;
    }
    PushAll(list, n);
    ForEachPair(list, n, [](Player* a, Player* b) {
        if (!Opponents(a, b)) return;
        if (ReversalCanHit(a, b)) ReversalApply(a, b);
        if (ReversalCanHit(b, a)) ReversalApply(b, a);
    });
    // Both directions are tested before either cell is written, since Lands needs both answers. No
    // hit is applied until all pairs are judged, so an early hit can't change a later verdict.
    ForEachPair(list, n, [](Player* a, Player* b) {
        bool ab = HitDefCanHit(a, b) != 0;
        bool ba = HitDefCanHit(b, a) != 0;
        if (int32_t* cell = CanHitCell(b, a)) *cell = Lands(a, ab, b, ba) ? 1 : 0;
        if (int32_t* cell = CanHitCell(a, b)) *cell = Lands(b, ba, a, ab) ? 1 : 0;
    });
    // Only the order of defenders alternates: with three players, an odd tick goes 0, 1, 2 and an
    // even one 2, 1, 0. Attackers are still taken from index 0 up.
    if (g.gameTime & 1) {
        for (int32_t i = 0; i < n; ++i) ApplyHitsOn(list[i], list, n);
    } else {
        for (int32_t i = n - 1; i >= 0; --i) ApplyHitsOn(list[i], list, n);
    }
    ForEachPair(list, n, [](Player* a, Player* b) {
        HitDefHitsProjectiles(a, b);
        HitDefHitsProjectiles(b, a);
    });
    ForEachPair(list, n, [](Player* a, Player* b) {
        if (b->hitByAttr1 & b->hitByAttr2) ProjHitPlayer(a, b);
        if (a->hitByAttr1 & a->hitByAttr2) ProjHitPlayer(b, a);
    });
    // Projectile hits are deducted only after every player was tested, so a projectile with one
    // hit left can strike several players in a tick. The cancel check then sees the reduced
    // counts.
    for (int32_t i = 0; i < n; ++i) ProjHitTimersTick(list[i]);
    ForEachPair(list, n, ProjCancelCheck);
    PushAll(list, n);
}
