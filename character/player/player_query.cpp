/*
 * Answers questions about players for the rest of the game: who is in a slot, who is an enemy or
 * partner, how far apart two bodies are, whether an attack is near enough to guard, and where a
 * position type starts. Searches walk the shared player table of Game in slot order, so slot order
 * settles ties and numbering, and without a Game they find nobody. Distances build on widths
 * scaled by each character's coordinate scale. PlayerScreenEdges stores the edges that
 * PlayerAtScreenEdge later compares with, so the answer is only as fresh as the last store.
 */
#include "character/player/player_query.h"

#include <cmath>
#include <cstdlib>

#include "character/char/chardata.h"
#include "character/fight/projectile.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "graphics/anim/anim.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

constexpr int32_t kStateKnockedDown = 5150;
constexpr int32_t kScreenEdgeReach = 4;

int32_t GameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}

bool Active(const Player* q) {
    return q && q->active;
}

// Calls f for every active player in slot order until it returns true.
template <class F>
void ForEachActive(F&& f) {
    if (!Game) return;
    for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
        Player* q = PlayerAtSlot(s);
        if (Active(q) && f(q)) return;
    }
}

bool IsEnemyCandidate(const Player* p, int32_t side, const Player* q) {
    if (!Active(q) || q == p) return false;
    // A knocked-down player still counts on the first tick of that state, at state time 0, and
    // drops out afterwards.
    if (q->stateNo == kStateKnockedDown && q->stateTime != 0) return false;
    // Side 0 belongs to no team, so it neither has enemies nor is one.
    if (side == 0 || q->teamSide == 0 || q->teamSide == side) return false;
    return !q->isHelper || q->helperType == kHelperPlayer;
}

int32_t AbsDist(const Player* p, const Player* q) {
    return std::abs(FloatToIntSat(double(PlayerBodyDistX(p, q))));
}

float FrontWidth(const Player* p) {
    const CharConstants& k = p->constants;
    return PlayerCharScale(p) * float(p->stateType == kStateTypeAir ? k.sizeAirFront : k.sizeGroundFront);
}

float BackWidth(const Player* p) {
    const CharConstants& k = p->constants;
    return PlayerCharScale(p) * float(p->stateType == kStateTypeAir ? k.sizeAirBack : k.sizeGroundBack);
}

template <class F>
void ForEachTarget(Pool<TargetEntry>* targets, F&& f) {
    // The callback returns true to stop the walk, as in ForEachActive. Slots inside the used range
    // can be free and are skipped.
    if (!targets || targets->usedCount == 0) return;
    for (int32_t s = targets->firstUsed; s <= targets->lastUsed; ++s)
        if (targets->IsUsed(s) && f(targets->At(s))) return;
}

// A gone target (a destroyed helper, a reloaded side) counts for nothing.
bool TargetHasId(const TargetEntry* e, int32_t id) {
    const Player* t = TargetPlayer(e);
    // An id of -1 matches any target that still exists; other ids are compared with the chain id
    // of the hit the target took.
    return t && (id == -1 || t->getHit.chainId == id);
}

}  // namespace

Player* PlayerAtSlot(int32_t slot) {
    // Accepts any number, so callers can pass an unset slot of -1 and test the result. A valid
    // slot can still hold null or an inactive player.
    if (!Game || slot < 0 || size_t(slot) >= Game->players.size()) return nullptr;
    return Game->players[size_t(slot)];
}

float PlayerCharScale(const Player* p) {
    return p && p->charData ? p->charData->coordMap.xScale : 1.0f;
}

float PlayerStateScale(const Player* p) {
    // In another player's states, lengths are read in that player's coordinate scale. If the owner
    // is gone, the player's own scale serves.
    if (p->customStates) {
        if (const Player* owner = PlayerAtSlot(p->customOwnerSlot)) return PlayerCharScale(owner);
    }
    return PlayerCharScale(p);
}

float PlayerToGameUnits(float x, const Player* p) {
    return x * PlayerStateScale(p);
}

float PlayerFromGameUnits(float x, const Player* p) {
    float scale = PlayerStateScale(p);
    // Undoes PlayerToGameUnits; a scale of 0 returns x unchanged rather than dividing by zero.
    return scale != 0.0f ? x / scale : x;
}

Player* PlayerFindNearestEnemy(Player* p) {
    // A player with a root, such as a helper, searches from the root's side.
    int32_t side = p->root ? p->root->teamSide : p->teamSide;
    Player* best = nullptr;
    int32_t bestDist = 0;
    auto consider = [&](Player* q) {
        if (!IsEnemyCandidate(p, side, q)) return;
        int32_t d = AbsDist(p, q);
        // Strictly nearer wins, so of two enemies at the same distance the one met first is kept.
        if (!best || d < bestDist) {
            best = q;
            bestDist = d;
        }
    };
    // While attacking, the current targets are tried first, and the nearest valid one wins even if
    // another enemy stands closer. Only when no target qualifies does the search go on to all
    // players.
    if (p->moveType == kMoveTypeAttack) {
        ForEachTarget(p->targets, [&](TargetEntry* e) {
            consider(TargetPlayer(e));
            return false;
        });
        if (best) return best;
    }
    ForEachActive([&](Player* q) {
        consider(q);
        return false;
    });
    return best;
}

namespace {

bool IsPartner(const Player* p, const Player* q) {
    return !q->isHelper && q->teamSide == p->teamSide && q != p && q != p->root;
}

bool IsEnemy(const Player* p, const Player* q) {
    return !q->isHelper && p->teamSide != 0 && q->teamSide != 0 && q->teamSide != p->teamSide;
}

// The n-th active player that passes the test, and the count of them.
template <class F>
Player* NthActive(int32_t n, int32_t* count, F&& pass) {
    Player* found = nullptr;
    int32_t i = 0;
    // Never stops early, because the count needs the whole walk. Callers that only count pass n =
    // -1, which no index equals.
    ForEachActive([&](Player* q) {
        if (!pass(q)) return false;
        if (i == n) found = q;
        ++i;
        return false;
    });
    if (count) *count = i;
    return found;
}

}  // namespace

Player* PlayerPartner(Player* p, int32_t n) {
    return NthActive(n, nullptr, [&](Player* q) { return IsPartner(p, q); });
}

int32_t PlayerNumPartner(Player* p) {
    int32_t count = 0;
    NthActive(-1, &count, [&](Player* q) { return IsPartner(p, q); });
    return count;
}

Player* PlayerEnemy(Player* p, int32_t n) {
    return NthActive(n, nullptr, [&](Player* q) { return IsEnemy(p, q); });
}

int32_t PlayerNumEnemy(Player* p) {
    int32_t count = 0;
    NthActive(-1, &count, [&](Player* q) { return IsEnemy(p, q); });
    return count;
}

Player* PlayerEnemyNear(int32_t n, Player* p) {
    // Looks only at two fixed slots, 2 and 4 for side 1, 1 and 3 for side 2, so n can be 0 or 1
    // and helpers are never returned.
    if (n < 0 || n >= 2) return nullptr;
    int32_t first = 0, second = 0;
    if (p->teamSide == 1) {
        first = 2;
        second = 4;
    } else if (p->teamSide == 2) {
        first = 1;
        second = 3;
    } else {
        return nullptr;
    }
    Player* a = PlayerAtSlot(first);
    Player* b = PlayerAtSlot(second);
    if (!Active(a)) a = nullptr;
    if (!Active(b)) b = nullptr;
    if (!a && !b) return nullptr;
    // With one active opponent, n = 0 gives that one and n = 1 gives null.
    if (!a || !b) return n == 0 ? (a ? a : b) : nullptr;
    // At equal distance the second slot counts as the nearer one.
    Player* nearest = AbsDist(p, b) <= AbsDist(p, a) ? b : a;
    return n == 0 ? nearest : (nearest == a ? b : a);
}

Player* PlayerById(int32_t id) {
    Player* found = nullptr;
    ForEachActive([&](Player* q) {
        if (q->id != id) return false;
        found = q;
        return true;
    });
    return found;
}

int PlayerAtScreenEdge(const Player* p) {
    // Held in 64 bits so that the differences below can't overflow. With the left edge at 0, a
    // position of 4 is at the edge and 5 is not.
    int64_t x = FloatToIntSat(double(p->posX));
    return std::llabs(x - p->screenEdgeLeft) <= kScreenEdgeReach ||
           std::llabs(x - p->screenEdgeRight) <= kScreenEdgeReach;
}

float PlayerDistX(const Player* p, const Player* o) {
    return (o->posX - p->posX) * float(p->facing);
}

float PlayerBodyDistX(const Player* p, const Player* o) {
    // Measures from p's front edge to the side of o that is turned towards p. With scale 1, p at
    // 100 facing right with front width 16 reaches 116; o at 200 facing left with front width 16
    // starts at 184, so the result is 68. Overlapping bodies can give a negative distance.
    float front = p->posX + float(p->facing) * FrontWidth(p);
    float near;
    if ((p->posX - o->posX) * float(o->facing) > 0.0f)
        near = o->posX + float(o->facing) * FrontWidth(o);
    else
        near = o->posX - float(o->facing) * BackWidth(o);
    return float(p->facing) * (near - front);
}

int PlayerInAttackGuardDist(Player* a, Player* d) {
    float scale = PlayerCharScale(a);
    // Without a flying projectile the attacker's own position decides; with one, only the
    // projectiles do. In both cases the defender must be level or in front, and strictly inside
    // the range: a guardDist of 160 at scale 1 covers 0 to 159.
    if (ProjCountActive(a->projectiles) == 0) {
        int32_t dist = FloatToIntSat(double((d->posX - a->posX) * float(a->facing)));
        return dist >= 0 && float(dist) < float(a->hitDef.guardDist) * scale;
    }
    // Only flying projectiles threaten, as only they are counted above.
    int found = 0;
    ProjForEach(a->projectiles, [&](int32_t, const Projectile& proj) {
        // Once one projectile has matched, found makes the remaining calls return at once.
        if (found || !ProjIsThreat(proj.state) || !proj.hitDef.active) return;
        int64_t dist = int64_t(FloatToIntSat(double(d->posX - proj.posX))) * proj.facing;
        if (dist >= 0 && float(dist) < float(proj.hitDef.guardDist) * scale) found = 1;
    });
    return found;
}

int PlayerInGuardDist(Player* p) {
    int result = 0;
    ForEachActive([&](Player* q) {
        if (q->teamSide == 0 || q->teamSide == p->teamSide) return false;
        // An enemy that is neither attacking nor has a projectile in flight can't force a guard
        // and is skipped. The walk ends at the first enemy in range.
        if (q->moveType != kMoveTypeAttack && ProjCountActive(q->projectiles) == 0) return false;
        result = PlayerInAttackGuardDist(q, p);
        return result != 0;
    });
    return result;
}

int TeamBitsMatch(int32_t mask, const int32_t* value) {
    uint32_t v = uint32_t(*value);
    // Exchanges the two lowest bits and leaves the others alone, so a value of 1 is tested as 2
    // and meets a mask of 2, while a value of 3 stays 3.
    uint32_t swapped = (v & ~3u) | ((v & 1u) << 1) | ((v & 2u) >> 1);
    return (uint32_t(mask) & swapped) != 0;
}

int PlayerSelfAnimExist(int32_t action, const Player* p) {
    ActionSet* own = p->charData ? p->charData->anims : nullptr;
    return own && own->actions && PoolFind(own->actions, 0, action) >= 0;
}

TargetEntry* TargetFindPlayer(Pool<TargetEntry>* targets, const Player* player) {
    TargetEntry* found = nullptr;
    ForEachTarget(targets, [&](TargetEntry* e) {
        // The null test comes first because a gone target also yields null, and a search for no
        // player must not match it.
        if (!player || TargetPlayer(e) != player) return false;
        found = e;
        return true;
    });
    return found;
}

TargetEntry* TargetFindById(Pool<TargetEntry>* targets, int32_t id) {
    TargetEntry* found = nullptr;
    ForEachTarget(targets, [&](TargetEntry* e) {
        if (!TargetHasId(e, id)) return false;
        found = e;
        return true;
    });
    return found;
}

int32_t TargetCountById(Pool<TargetEntry>* targets, int32_t id) {
    int32_t n = 0;
    ForEachTarget(targets, [&](TargetEntry* e) {
        if (TargetHasId(e, id)) ++n;
        return false;
    });
    return n;
}

int32_t PlayerScaleDamage(const Player* p, int32_t damage) {
    // Rounds halves upwards: 5 at a multiplier of 0.5 is 2.5 and becomes 3.
    int32_t r = FloatToIntSat(std::floor(double(damage) * double(p->attackMul) + 0.5));
    // Positive damage isn't rounded away: 1 at 0.3 would give 0 and returns 1. Only a multiplier
    // of exactly 0 removes it.
    if (damage > 0 && p->attackMul != 0.0f && r == 0) return 1;
    return r;
}

void PlayerPosTypeOrigin(Player* p, int32_t postype, Player* p2, float* x, float* y, float** xRef,
                         float** yRef, int32_t* facing, int32_t* screen) {
    float ox = 0.0f, oy = 0.0f;
    int32_t f = 1, scr = 1;
    // With both reference pointers the result is a live base plus an offset in x and y, so it can
    // follow a moving player or camera; otherwise x and y hold the whole position. For a position
    // type outside both branches the references are not written, so the caller must set them
    // beforehand.
    bool refs = xRef && yRef;
    if (postype == kPosTypeP1 || postype == kPosTypeP2) {
        Player* ref = p;
        if (postype == kPosTypeP2) {
            if (p2)
                ref = p2;
            else
                WarnPlayer(p, "tried to use relative pos of non-existent p2");
        }
        f = ref->facing;
        scr = 0;
        if (refs) {
            *xRef = &ref->screenX;
            *yRef = &ref->screenY;
        } else {
            ox = ref->posX;
            oy = ref->posY;
        }
    } else if (postype >= kPosTypeFront && postype <= kPosTypeRight) {
        f = postype <= kPosTypeBack ? p->facing : 1;
        bool left = postype == kPosTypeLeft || (postype == kPosTypeFront && p->facing == -1) ||
                    (postype == kPosTypeBack && p->facing == 1);
        int32_t width = GameWidth();
        if (refs) {
            *xRef = CharCameraPosX();
            *yRef = CharCameraPosY();
            ox = CharCameraUnshakenOffsetX();
            oy = CharCameraUnshakenOffsetY();
        } else {
            ox = CharCameraOriginX() - float(width / 2);
            oy = 0.0f;
        }
        // The right side is the last visible column, so a width of 320 adds 319.
        if (!left) ox += float(width - 1);
    }
    if (x) *x = ox;
    if (y) *y = oy;
    if (facing) *facing = f;
    if (screen) *screen = scr;
}

void PlayerScreenEdges(Player* p) {
    // A zoom of 0 or less counts as 1, which keeps the divisions below valid.
    float z = p->drawZoom > 0.0f ? p->drawZoom : 1.0f;
    float scale = CharStageScale();
    float camera = *CharCameraPosX();
    int32_t half = GameWidth() / 2;
    // Each edge is the camera position less or plus half the screen, moved inwards by the stage's
    // margin. With margins of 10, scale and zoom 1, the camera at 0 and a width of 320, the edges
    // are -150 and 150.
    p->screenEdgeLeft =
        FloatToIntSat(double(float(CharStageScreenLeft()) * scale / z + camera - float(half)));
    p->screenEdgeRight =
        FloatToIntSat(double(camera - float(CharStageScreenRight()) * scale / z + float(half)));
}
