// Hits of projectiles: a player's HitDef breaking another's projectiles, the
// projectiles hitting players through the hit application with their owner
// as the attacker, the hits counted once per tick, and projectiles of two
// players cancelling each other by priority.
#include "character/fight/proj_hit.h"

#include "character/char/chardata.h"
#include "character/fight/hit.h"
#include "character/fight/hit_private.h"
#include "character/fight/projectile.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/clsn.h"
#include "services/sound/sound.h"

namespace {

// The hits of a projectile the hit pass leaves a defender: no class but
// the three projectile classes is spared, so no other projectile hits it in
// the same pass.
constexpr int32_t kHitByAllButProjectiles = 511;

const ClsnList* ProjAttackBoxes(const Projectile& p) {
    return p.anim.element ? p.anim.element->clsn1 : nullptr;
}
const ClsnList* ProjBodyBoxes(const Projectile& p) {
    return p.anim.element ? p.anim.element->clsn2 : nullptr;
}

int Mirrored(int32_t facing) {
    return facing == -1 ? 1 : 0;
}

int32_t Whole(float a, float b) {
    return FloatToIntSat(double(a) - double(b));
}

// The affectteam bits seen from the given side: a side-2 hitter has its two
// bits swapped.
bool Affects(int32_t hitterSide, int32_t affectTeam, int32_t side) {
    return hitterSide == 2 ? TeamBitsMatch(side, &affectTeam) != 0 : (affectTeam & side) != 0;
}

// One hit taken from a projectile: with none left it is cancelled (its
// owner's contact kind tells), otherwise it stops for its p1 pause time.
void LoseHitToCancel(Projectile& p, Player* owner) {
    --p.hitsLeft;
    if (p.hitsLeft <= 0) {
        p.state = kProjCancelled;
        p.stateTime = 0;
        owner->projContact = kContactCancelled;
        owner->projContactTime = 0;
    } else {
        p.hitPauseTime = p.hitDef.p1PauseTime;
    }
}

// A priority from content may already be the lowest there is.
void LosePriority(Projectile& p) {
    p.priority = Int64ToIntSat(int64_t(p.priority) - 1);
}

void NoteContact(Player* owner, const Projectile& p, int32_t kind) {
    owner->projContactId = p.id;
    owner->projContact = kind;
    owner->projContactTime = 0;
}

// The guard sound of a projectile broken by a HitDef, from its owner's
// sounds or the common ones, panned from the spark's place on screen.
void PlayBreakSound(const Projectile& p, const Player* owner) {
    const HitDefRuntime& h = p.hitDef;
    SndTable* table = CharFightCommonSounds();
    int32_t volume = 0;
    if (!h.guardSoundCommon) {
        table = owner->charData ? owner->charData->sounds : nullptr;
        volume = owner->charData ? owner->charData->volume : 0;
    }
    // The pan takes a position from the screen centre.
    double x = double(PlayerToGameUnits(float(h.sparkX), owner)) * p.facing + ProjScreenX(&p) -
               double(HitGameWidth()) * 0.5;
    SndPlayPlayerSound(table, h.guardSoundGroup, h.guardSoundNumber, FloatToIntSat(x), volume);
}

// Where the spark of a projectile's hit lands, with the owner's units.
void ProjSparkPosition(const Projectile& p, const Player* owner, int32_t* x, int32_t* y) {
    const HitDefRuntime& h = p.hitDef;
    double sx =
        double(PlayerToGameUnits(float(h.sparkX), owner)) * p.facing + ProjScreenX(&p) + CharCameraOriginX();
    double sy = double(PlayerToGameUnits(float(h.sparkY), owner)) + ProjScreenY(&p) + CharCameraOriginY();
    *x = FloatToIntSat(sx);
    *y = FloatToIntSat(sy);
}

// Whether projectile p may hit d now.
bool ProjMayHit(const Projectile& p, const Player* d) {
    const HitDefRuntime& h = p.hitDef;
    if (!ProjCanHitPlayers(p.state) || !h.active || p.hitPauseTime > 0) return false;
    if (!Affects(p.teamSide, h.affectTeam, d->teamSide)) return false;
    if (!HitByMatch(d, h.attr) || p.missCountdown > 0) return false;
    int32_t dx = Whole(d->posX + d->drawOffsetX, p.posX), dy = Whole(d->posY + d->drawOffsetY, p.posY);
    if (!ClsnOverlap(ProjAttackBoxes(p), Mirrored(p.facing), HitBodyBoxes(d), Mirrored(d->facing), dx, dy))
        return false;
    return HitFlagMatch(d, h.hitFlag) && p.hitsLeft > 0;
}

// One hit (or guard) of projectile p of owner o on d.
void ProjHitOne(Projectile& p, Player* o, Player* d) {
    HitDefRuntime& h = p.hitDef;
    HitDecision decision = HitDecide(h, o, d);
    bool guarded = decision.guarded;
    bool killing = decision.killing;
    int32_t overrideSlot = HitOverrideFind(d, h.attr);
    bool overridden = overrideSlot >= 0;
    if (overridden) {
        guarded = killing = false;
        if (h.p2GetP1State || h.p1StateNo != -1) return;
    }
    bool juggleChecked = !o->specialFlags[kFlagNoJuggleCheck];
    TargetEntry* entry = nullptr;
    if (!overridden) {
        d->sprPriority = h.p2SprPriority;
        entry = TargetAdd(o, d);
        if (!entry) return;  // a full target list drops the hit
        entry->bindOffsetX = entry->bindOffsetY = entry->bindTime = entry->bound = 0;
        // A juggle cost of -1 (no air.juggle) is never charged.
        if (juggleChecked && h.juggleCost != -1 && int64_t(entry->juggle) - h.juggleCost < 0) return;
    }
    // The win icons wait until the hit is known to be kept.
    if (killing) HitRecordWinIcons(decision, h, o, d);
    // An overridden hit has a spark all the same, so its place is always known.
    int32_t sparkX, sparkY;
    ProjSparkPosition(p, o, &sparkX, &sparkY);
    int32_t flip = Mirrored(p.facing);

    if (!guarded) {
        const HitOverrideSlot* slot = overridden ? &d->hitOverrides[overrideSlot] : nullptr;
        HitSetGetHitVars(slot, &h, o, d, p.posX, p.posY, p.facing, killing ? 1 : 0);
        HitPowerAdd(o, h.getPowerHit);
        if (!overridden && juggleChecked && d->getHit.fall && h.juggleCost != -1) {
            entry->juggle = Int64ToIntSat(int64_t(entry->juggle) - h.juggleCost);
            h.juggleCost = 0;
        }
        o->comboHits = Int64ToIntSat(int64_t(o->comboHits) + h.numHits);
        CharComboAdd(o->teamSide, h.numHits);
        NoteContact(o, p, kContactHit);
        d->hitByAttr2 = kHitByAllButProjectiles;
        d->hitByTime2 = 0;
        if (!overridden && (h.palFx.time > 0 || h.palFx.time == -1)) d->palFx = h.palFx;
        HitSparkSpawn(h.sparkNo, o, sparkX, sparkY, h.sparkNoOwn, flip, 0);
        HitFinishStates(&h, o, d, overrideSlot, entry);
    } else {
        HitGuardApply(d, &h, o, p.facing);
        HitPowerAdd(o, h.getPowerGuard);
        HitSparkSpawn(h.guardSparkNo, o, sparkX, sparkY, h.guardSparkNoOwn, flip, 1);
        NoteContact(o, p, kContactGuarded);
    }

    // The hit is counted once per tick, however many players it hit.
    p.hitThisTick = 1;
    if (p.hitsLeft - 1 <= 0 && p.removeOnHit) {
        p.pendingHitPause = 0;
        p.pendingMissTime = 0;
    } else {
        p.pendingHitPause = h.p1PauseTime;
        p.pendingMissTime = p.missTime;
    }
}

}  // namespace

void HitDefHitsProjectiles(Player* a, Player* b) {
    HitDefRuntime& h = a->hitDef;
    if (!(h.hitFlag & kHitFlagProjectile) || a->moveType == kMoveTypeIdle || !h.active) return;
    const ClsnList* attack = HitAttackBoxes(a);
    ProjForEach(b->projectiles, [&](int32_t, Projectile& p) {
        // The HitDef breaks at most one projectile.
        if (!h.active || !ProjIsThreat(p.state)) return;
        if (!Affects(a->teamSide, h.affectTeam, p.teamSide)) return;
        if (p.hitPauseTime > 0 || p.missCountdown > 0) return;
        int32_t dx = Whole(a->posX + a->drawOffsetX, p.posX), dy = Whole(a->posY + a->drawOffsetY, p.posY);
        if (!ClsnOverlap(ProjBodyBoxes(p), Mirrored(p.facing), attack, Mirrored(a->facing), dx, dy)) return;
        // A spent projectile flying on has nothing left to break.
        if (p.hitsLeft <= 0) return;
        h.active = 0;
        PlayBreakSound(p, b);
        if (h.p1StateNo != -1) PlayerChangeState(h.p1StateNo, a);
        --p.hitsLeft;
        if (p.hitsLeft <= 0 && p.removeOnHit) {
            p.state = kProjRemoving;
            p.stateTime = 0;
        } else {
            p.hitPauseTime = p.hitDef.p1PauseTime;
        }
    });
}

void ProjHitPlayer(Player* o, Player* d) {
    if (d->hitImmuneTime > 0) return;
    ProjForEach(o->projectiles, [&](int32_t, Projectile& p) {
        if (ProjMayHit(p, d)) ProjHitOne(p, o, d);
    });
}

void ProjHitTimersTick(Player* player) {
    ProjForEach(player->projectiles, [](int32_t, Projectile& p) {
        if (!p.hitThisTick) return;
        --p.hitsLeft;
        p.missCountdown = p.pendingMissTime;
        p.hitThisTick = 0;
        p.hitPauseTime = p.pendingHitPause;
        if (p.hitsLeft <= 0 && p.removeOnHit) {
            p.state = kProjHitOut;
            p.stateTime = 0;
        }
    });
}

void ProjCancelCheck(Player* a, Player* b) {
    ProjForEach(a->projectiles, [&](int32_t, Projectile& q) {
        const ClsnList* qBody = ProjBodyBoxes(q);
        if (!ProjIsThreat(q.state) || !qBody) return;
        bool handled = false;
        ProjForEach(b->projectiles, [&](int32_t, Projectile& r) {
            if (handled || !ProjIsThreat(r.state)) return;
            if (!Affects(q.teamSide, q.hitDef.affectTeam, r.teamSide) &&
                !Affects(r.teamSide, r.hitDef.affectTeam, q.teamSide))
                return;
            if (!ClsnOverlap(qBody, Mirrored(q.facing), ProjBodyBoxes(r), Mirrored(r.facing),
                             Whole(r.posX, q.posX), Whole(r.posY, q.posY)))
                return;
            handled = true;
            bool rStrong = r.priority >= q.priority;
            if (rStrong) LoseHitToCancel(q, a);
            if (q.priority >= r.priority) {
                LosePriority(q);
                LoseHitToCancel(r, b);
            }
            if (rStrong) LosePriority(r);
        });
    });
}
