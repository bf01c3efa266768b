// What the hit files share.
#pragma once

#include <cstdint>

#include "character/fight/target.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

struct ClsnList;

inline int32_t HitGameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}
inline int32_t HitGameTime() {
    return Game ? Game->gameTime : 0;
}

// An attribute test: the common bits keep a state bit and a class bit.
inline bool HitAttrMatch(int32_t a, int32_t b) {
    int32_t m = a & b;
    return (m & kAttrStateBits) && (m & kAttrClassBits);
}

// A distance or velocity of h in the attacker's units, in game units.
inline float HitToGame(float value, const Player* attacker) {
    return PlayerToGameUnits(value, attacker);
}
// A corner-push offset; one left unset (the n of a velocity it copies) is 0.
inline float HitVelOff(float value, const Player* attacker) {
    return value == kSCtrlUnset ? 0.0f : PlayerToGameUnits(value, attacker);
}

// The player's current frame's boxes, or null.
const ClsnList* HitAttackBoxes(const Player* player);
const ClsnList* HitBodyBoxes(const Player* player);
// ClsnOverlap of a's list with b's, b placed at the whole-unit difference of
// the two positions plus draw offsets, each list mirrored for a player
// facing left.
bool HitBoxesMeet(const Player* a, const ClsnList* aBoxes, const Player* b, const ClsnList* bBoxes);

// Whether a hit of h by a on d is guarded (a's unguardable assertion
// counts) or, not guarded, killing; and the win icon a killing hit earns,
// recorded by the caller once the hit is kept.
struct HitDecision {
    bool guarded;
    bool killing;
    bool iconGuardKill;
    bool iconKo;
};
HitDecision HitDecide(const HitDefRuntime& h, Player* attacker, Player* defender);
void HitRecordWinIcons(const HitDecision& decision, const HitDefRuntime& h, const Player* attacker,
                       const Player* defender);

// The index of the first active HitOverride slot of the defender that takes
// the attribute, or -1.
int32_t HitOverrideFind(const Player* defender, int32_t attr);
// Power grows by the amount, within the player's range and rules.
void HitPowerAdd(Player* player, int32_t amount);
// The hit counters of a hit that landed, and the combo of the team.
void HitCountersAdd(Player* attacker, int32_t numHits, bool everyCounter);
// p1stateno, p2getp1state and p2stateno of h for a hit that was not overridden.
void HitStates(const HitDefRuntime* h, Player* attacker, Player* defender);
// The states after a kept hit: the HitOverride slot's state (overrideSlot
// 0 or more), or the hit's states and the snap bind of the target entry.
void HitFinishStates(const HitDefRuntime* h, Player* attacker, Player* defender, int32_t overrideSlot,
                     TargetEntry* entry);
