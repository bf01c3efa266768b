// A ReversalDef catching an attack: the attacker takes the reverser's hit
// definition as a hit, and its own attack ends.
#include "character/fight/hit.h"
#include "character/fight/hit_private.h"
#include "character/fight/target_list.h"
#include "character/imports.h"

void ReversalApply(Player* r, Player* a) {
    HitDefRuntime& h = r->hitDef;
    // Like a HitDef's, only a hitonce definition keeps one target and acts once.
    if (h.hitOnce) {
        if (h.used) return;
        TargetDropAll(r, a);
        h.used = 1;
    }

    // An override counts only when the definition would send the attacker to a state. Then the
    // target entry, the hit variables, the palette effect and the states are left out, while
    // pauses, power, spark and counters still apply.
    bool overridden = h.p2StateNo != -1 && HitOverrideFind(a, h.attr) >= 0;
    TargetEntry* entry = nullptr;
    if (!overridden) {
        // Null when the list is full, so the uses below check it.
        entry = TargetAdd(r, a);
        if (entry) {
            entry->hitDefSerial = h.serial;
            // TargetAdd may return an entry from an earlier hit, whose bind must not carry over.
            entry->bindOffsetX = entry->bindOffsetY = entry->bindTime = entry->bound = 0;
        }
    }
    r->sprPriority = h.p1SprPriority;
    a->sprPriority = h.p2SprPriority;
    int32_t sparkX, sparkY;
    HitSparkPosition(r, a, &h, &sparkX, &sparkY);

    if (!overridden) {
        HitSetGetHitVars(nullptr, &h, r, a, r->posX, r->posY, r->facing, 0);
        if (entry && (a->getHit.fall || (h.hitFlag & kHitFlagFall))) {
            // 15 points less a cost of 4 leaves 11. The cost is then cleared, so a further catch
            // by this definition costs nothing unless it is set again.
            entry->juggle = Int64ToIntSat(int64_t(entry->juggle) - h.juggleCost);
            h.juggleCost = 0;
        }
        if (h.p1FacingTurn) r->pendingFacing = -r->facing;
    }
    r->pendingHitPause = h.p1PauseTime;
    a->pendingHitPause = h.p2ShakeTime;
    HitPowerAdd(r, h.getPowerHit);

    // One tick longer than the reverser's pause, so a pause of 8 gives 9; the sum is made in 64
    // bits and cannot overflow.
    int32_t immune = Int64ToIntSat(int64_t(h.p1PauseTime) + 1);
    a->hitByAttr1 = a->hitByAttr2 = kHitByAllAttributes;
    a->moveContact = kContactReversed;
    a->moveContactTime = 0;
    a->hitByTime1 = a->hitByTime2 = 0;
    a->hitImmuneTime = immune;
    if (h.attr & kAttrThrowBits) r->hitImmuneTime = immune;
    HitCountersAdd(r, h.numHits, true);

    if (!overridden && (h.palFx.time > 0 || h.palFx.time == -1)) a->palFx = h.palFx;
    HitSparkSpawn(h.sparkNo, r, sparkX, sparkY, h.sparkNoOwn, r->facing == -1 ? 1 : 0, 0);
    if (!overridden) {
        HitStates(&h, r, a);
        if (entry) {
            entry->bindTime = h.snapBindTime;
            entry->bindOffsetX = FloatToIntSat(double(HitToGame(float(h.maxDistX), r)));
            entry->bindOffsetY = FloatToIntSat(double(HitToGame(float(h.maxDistY), r)));
        }
    }
    // Done for an overridden catch too: the attack ends whatever the attacker's overrides say.
    a->hitDef.active = 0;
    if (h.hitOnce) h.used = 1;
}
