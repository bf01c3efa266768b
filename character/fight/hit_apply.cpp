// One permitted hit of a HitDef: guard or hit, damage, power and juggle
// points, the target list, the spark, and both players' next states.
#include <cmath>

#include "character/fight/hit.h"
#include "character/fight/hit_private.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/sctrl/state_owner.h"
#include "graphics/effect/explod.h"
#include "services/core/error.h"

namespace {

constexpr int32_t kWinIconGuardKill = 3;
// A guard kill earns its icon only while the attacker's side has won fewer rounds than this.
constexpr int32_t kWinIconRoundsShown = 10;
constexpr float kCornerPushDecay = 0.7f;
constexpr float kCornerPushMinSpeed = 1.0f;

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. The sum is done in
// double so that large floats do not lose the added half.
int32_t Round(float v) {
    return FloatToIntSat(std::floor(double(v) + 0.5));
}

bool CanGuardIn(const Player* d) {
    return d->stateType == kStateTypeStand || d->stateType == kStateTypeCrouch ||
           d->stateType == kStateTypeAir;
}

}  // namespace

// The lowest active slot that matches wins; -1 means no override.
int32_t HitOverrideFind(const Player* d, int32_t attr) {
    for (int32_t i = 0; i < kPlayerHitOverrides; ++i) {
        const HitOverrideSlot& o = d->hitOverrides[i];
        if (o.active && HitAttrMatch(o.attr, attr)) return i;
    }
    return -1;
}

// The sum is made in 64 bits and saturated, so a huge amount cannot wrap round. A player without a
// power reference gains nothing.
void HitPowerAdd(Player* p, int32_t amount) {
    if (!p->powerRef) return;
    PlayerSetPower(p, Int64ToIntSat(int64_t(*p->powerRef) + amount));
}

// With numHits 1 and two defenders in one tick, uniqHitCount rises by 2 but hitCount by 1. This
// relies on HitDefApply setting lastHitCountTick only after this call, so the first defender still
// counts.
void HitCountersAdd(Player* a, int32_t numHits, bool everyCounter) {
    a->comboHits = Int64ToIntSat(int64_t(a->comboHits) + numHits);
    a->uniqHitCount = Int64ToIntSat(int64_t(a->uniqHitCount) + numHits);
    // Defenders hit in the same tick count once.
    if (everyCounter || a->lastHitCountTick != HitGameTime())
        a->hitCount = Int64ToIntSat(int64_t(a->hitCount) + numHits);
    a->moveContact = kContactHit;
    a->moveContactTime = 0;
    CharComboAdd(a->teamSide, numHits);
}

void HitStates(const HitDefRuntime* h, Player* a, Player* d) {
    if (h->p1StateNo != -1) PlayerChangeState(h->p1StateNo, a);
    if (h->p2GetP1State) {
        // The attacker's states are lent before the change to p2StateNo below, so that state is
        // entered with them already in place.
        StateEnterCustom(d, &h->p2GetP1StateOwner);
        d->moveType = kMoveTypeHit;
    }
    if (h->p2StateNo != -1) {
        TargetDropAll(d, nullptr);
        ExplodRemoveOnGetHit(CharExplodPool(), d->id);
        PlayerChangeState(h->p2StateNo, d);
        // Control is taken after the state change, overriding whatever the change left there.
        d->ctrl = 0;
    }
}

// The entry may be null only when an override slot is given; that path returns before the entry is
// used. An override state of -1 leaves the defender in its current state.
void HitFinishStates(const HitDefRuntime* h, Player* a, Player* d, int32_t overrideSlot, TargetEntry* entry) {
    if (overrideSlot >= 0) {
        int32_t stateNo = d->hitOverrides[overrideSlot].stateNo;
        if (stateNo != -1) PlayerChangeState(stateNo, d);
        return;
    }
    HitStates(h, a, d);
    entry->bindTime = h->snapBindTime;
    entry->bindOffsetX = FloatToIntSat(double(HitToGame(float(h->maxDistX), a)));
    entry->bindOffsetY = FloatToIntSat(double(HitToGame(float(h->maxDistY), a)));
}

// The spark sits at the edge of the defender's body, on the side the facings point to. If they
// face opposite ways, with front width 16, sparkX -10 and all scales 1, s is 16 - 10 = 6, in front
// of the defender. With equal facings and back width 15 it is 10 - 15 = -5, behind it. A negative
// sparkX thus moves the spark inwards in both cases.
void HitSparkPosition(const Player* a, const Player* d, const HitDefRuntime* h, int32_t* x, int32_t* y) {
    bool air = d->stateType == kStateTypeAir;
    float scale = PlayerCharScale(d);
    int32_t front = air ? d->constants.sizeAirFront : d->constants.sizeGroundFront;
    int32_t back = air ? d->constants.sizeAirBack : d->constants.sizeGroundBack;
    float s;
    if (a->facing != d->facing) {
        s = float(Round(float(front) * scale)) + HitToGame(float(h->sparkX), a);
    } else {
        s = HitToGame(-float(h->sparkX), a) - float(Round(float(back) * scale));
    }
    // A zoom of zero or less counts as 1.
    float dZoom = d->drawZoom > 0.0f ? d->drawZoom : 1.0f;
    float aZoom = a->drawZoom > 0.0f ? a->drawZoom : 1.0f;
    // The horizontal place is taken from the defender, the vertical one from the attacker.
    float sx = (s - d->drawOffsetX) * float(d->facing) * dZoom + d->screenX + CharCameraOriginX();
    float sy =
        (float(h->sparkY) * PlayerStateScale(a) - a->drawOffsetY) * aZoom + a->screenY + CharCameraOriginY();
    *x = FloatToIntSat(double(sx));
    *y = FloatToIntSat(double(sy));
}

HitDecision HitDecide(const HitDefRuntime& h, Player* a, Player* d) {
    HitDecision out{};
    if (HitFlagMatch(d, h.guardFlag) && d->guardFlag && !a->specialFlags[kFlagUnguardable]) {
        if (!CanGuardIn(d)) {
            // A guard in this statetype has no guard state: the hit lands.
            WarnPlayer(d, "Guard state error: wrong move type");
        } else {
            int32_t damage = HitDamageScale(d, h.damageGuard, h.guardKill);
            // A guard holds only if life remains. With life 10, 4 pending and 6 more to come, 0 is
            // left, so the hit lands unguarded and kills. Without guardKill, HitDamageScale
            // returns 5 for a living defender, 1 life is left and the guard holds.
            if (int64_t(d->life) - d->getHit.damage - damage > 0) {
                out.guarded = true;
            } else {
                out.killing = true;
                out.iconGuardKill = CharRoundState() != kRoundStateOver &&
                                    CharTeamRoundsWon(a->teamSide) < kWinIconRoundsShown;
            }
        }
    }
    // Also reached when a guard would have been fatal, so the full hit damage is then tested too
    // and both icons can be set. A helper running out of life sets no kill here.
    if (!out.guarded) {
        int32_t damage = HitDamageScale(d, h.damageHit, h.kill);
        if (int64_t(d->life) - d->getHit.damage - damage <= 0 && !d->isHelper) {
            out.killing = true;
            out.iconKo = true;
        }
    }
    // Only the killing flag is cleared: a guard that would have been fatal still lands as a hit.
    if (CharNoKo()) out.killing = false;
    return out;
}

void HitRecordWinIcons(const HitDecision& decision, const HitDefRuntime& h, const Player* a,
                       const Player* d) {
    if (!decision.killing) return;
    if (decision.iconGuardKill) CharWinIconRecord(a->teamSide, kWinIconGuardKill);
    if (decision.iconKo) CharWinIconRecordKo(d->teamSide, a->teamSide, h.attr);
}

void HitDefApply(Player* a, Player* d) {
    HitDefRuntime& h = a->hitDef;
    if (d->hitImmuneTime > 0) return;
    if (h.hitOnce) {
        if (!h.active) return;
        TargetDropAll(a, d);
    }

    // Guard or hit. The win icons wait until the hit is known to be kept.
    HitDecision decision = HitDecide(h, a, d);
    bool guarded = decision.guarded;
    bool killing = decision.killing;

    int32_t overrideSlot = HitOverrideFind(d, h.attr);
    bool overridden = overrideSlot >= 0;
    // An override replaces the whole reaction, so neither guard nor kill applies. A hit that would
    // send either player into the attacker's chosen states is dropped entirely.
    if (overridden) {
        guarded = false;
        killing = false;
        if (h.p2GetP1State || h.p1StateNo != -1) return;
    }

    TargetEntry* entry = nullptr;
    // An overridden hit makes no target, and entry stays null; later uses are all kept off that
    // path.
    if (!overridden) {
        entry = TargetAdd(a, d);
        if (!entry) return;  // a full target list drops the hit
        entry->bindOffsetX = entry->bindOffsetY = entry->bindTime = entry->bound = 0;
        entry->hitDefSerial = h.serial;
    }
    if (killing) HitRecordWinIcons(decision, h, a, d);

    a->sprPriority = h.p1SprPriority;
    d->sprPriority = h.p2SprPriority;
    int32_t sparkX, sparkY;
    // Worked out before the reaction, because an override with forceAir changes the defender's
    // state type and with it the widths used here.
    HitSparkPosition(a, d, &h, &sparkX, &sparkY);

    bool tookEffect;
    if (!guarded) {
        int32_t facing = a->facing;
        if (!overridden) {
            bool airborne = d->stateType == kStateTypeAir;
            // Juggle points are spent only on a defender that is falling or that this hit makes
            // fall. Read before HitSetGetHitVars, which may set the fall flag itself.
            if (d->getHit.fall || (h.hitFlag & kHitFlagFall) || (h.airFall && airborne)) {
                entry->juggle = Int64ToIntSat(int64_t(entry->juggle) - a->juggleCost);
                h.juggleCost = 0;  // the rest of this application is free
            }
            bool turn = h.p1FacingTurn || (h.p1GetP2Facing == 1 && a->facing != d->facing) ||
                        (h.p1GetP2Facing == -1 && a->facing == d->facing);
            if (turn) {
                // The turn is left pending and a->facing stays as it is, so the reaction gets the
                // new facing through the local value.
                a->pendingFacing = -a->facing;
                facing = -a->facing;
            }
        }
        const HitOverrideSlot* slot = overridden ? &d->hitOverrides[overrideSlot] : nullptr;
        // The function call stands first so that it runs for overridden hits too; these count as
        // having taken effect whatever it returns.
        tookEffect =
            HitSetGetHitVars(slot, &h, a, d, a->posX, a->posY, facing, killing ? 1 : 0) != 0 || overridden;
        if (tookEffect) {
            a->pendingHitPause = h.p1PauseTime;
            HitPowerAdd(a, h.getPowerHit);
            HitCountersAdd(a, h.numHits, false);
            if (!overridden) {
                if (h.palFx.time > 0 || h.palFx.time == -1) d->palFx = h.palFx;
                // A throw makes both players immune for one tick more than the attacker's pause: a
                // pause of 12 gives 13.
                if (h.attr & kAttrThrowBits)
                    a->hitImmuneTime = d->hitImmuneTime = Int64ToIntSat(int64_t(h.p1PauseTime) + 1);
            }
        }
        // The spark and the state changes happen even if the hit type was None and the reaction
        // had no effect.
        HitSparkSpawn(h.sparkNo, a, sparkX, sparkY, h.sparkNoOwn, a->facing == -1 ? 1 : 0, 0);
        HitFinishStates(&h, a, d, overrideSlot, entry);
    } else {
        a->pendingHitPause = h.guardP1PauseTime;
        a->moveContact = kContactGuarded;
        a->moveContactTime = 0;
        tookEffect = HitGuardApply(d, &h, a, a->facing) != 0;
        HitPowerAdd(a, h.getPowerGuard);
        HitSparkSpawn(h.guardSparkNo, a, sparkX, sparkY, h.guardSparkNoOwn, a->facing == -1 ? 1 : 0, 1);
    }

    // At the screen edge the attacker is pushed instead. A given velocity of -4 moves an attacker
    // facing right by -4 and one facing left by 4, backwards in both cases.
    if (tookEffect && PlayerAtScreenEdge(d)) {
        a->pushVelX = d->hitVelXGiven * float(a->facing);
        a->pushVelY = 0.0f;
        a->pushMulX = a->pushMulY = kCornerPushDecay;
        a->pushMinSpeed = kCornerPushMinSpeed;
        a->pushTime = -1;
    }
    // Set after the counters, which compare it with the current tick to recognise a second
    // defender.
    a->lastHitCountTick = HitGameTime();
    // Stops a single-hit definition from reaching a second defender, which the active test near
    // the top then turns away.
    if (h.hitOnce) h.active = 0;
}
