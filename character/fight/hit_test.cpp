// The tests that decide whether a hit definition may hit or reverse a
// player now, and the box helpers they share with the pushing.
#include "character/fight/hit.h"

#include "character/fight/hit_private.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"

namespace {

// The slot equal to slotCount is accepted too, so the row must hold slotCount + 1 serials.
bool InSlotRow(const Player* p, int32_t slot) {
    return p->hitBySerials && Game && slot >= 0 && slot <= Game->slotCount;
}

// The serial of the attacker's last application that hit p, or -1.
int32_t LastSerial(const Player* p, const Player* attacker) {
    return InSlotRow(p, attacker->slot) ? p->hitBySerials[attacker->slot] : -1;
}

}  // namespace

const ClsnList* HitAttackBoxes(const Player* p) {
    return p->anim && p->anim->element ? p->anim->element->clsn1 : nullptr;
}

const ClsnList* HitBodyBoxes(const Player* p) {
    return p->anim && p->anim->element ? p->anim->element->clsn2 : nullptr;
}

bool HitBoxesMeet(const Player* a, const ClsnList* aBoxes, const Player* b, const ClsnList* bBoxes) {
    int32_t dx = FloatToIntSat(double(b->posX + b->drawOffsetX) - double(a->posX + a->drawOffsetX));
    int32_t dy = FloatToIntSat(double(b->posY + b->drawOffsetY) - double(a->posY + a->drawOffsetY));
    return ClsnOverlap(aBoxes, a->facing == -1 ? 1 : 0, bBoxes, b->facing == -1 ? 1 : 0, dx, dy) != 0;
}

// The move type and fall are checked before the stance. A defender being hit needs the GetHit
// flag, and Plus further limits the hit to defenders who are being hit without guardFlag set. A
// falling defender also needs the Falling flag.
int HitFlagMatch(const Player* d, int32_t flags) {
    if (d->stateType == kStateTypeLying && !(flags & kHitFlagDown)) return 0;
    if (d->moveType == kMoveTypeHit) {
        if (!(flags & kHitFlagGetHit)) return 0;
        if (d->guardFlag && (flags & kHitFlagPlus)) return 0;
    } else if (flags & kHitFlagPlus) {
        return 0;
    }
    if (d->getHit.fall && !(flags & kHitFlagFalling)) return 0;
    switch (d->stateType) {
        case kStateTypeStand:
            return (flags & kHitFlagHigh) ? 1 : 0;
        case kStateTypeCrouch:
            return (flags & kHitFlagLow) ? 1 : 0;
        case kStateTypeAir:
            return (flags & kHitFlagAir) ? 1 : 0;
        case kStateTypeLying:
            return (flags & kHitFlagDown) ? 1 : 0;
        default:
            return 0;
    }
}

// Both hitBy masks must admit the attribute, with a state bit and a class bit in common; sharing
// only one kind is no match.
int HitByMatch(const Player* d, int32_t attr) {
    return HitAttrMatch(attr, d->hitByAttr1 & d->hitByAttr2) ? 1 : 0;
}

// An attacker in any other state type, such as lying, gets no state bit, and HitByMatch then
// refuses the hit.
void HitDefSetStateBits(Player* a) {
    int32_t bits = a->stateType == kStateTypeStand    ? 1
                   : a->stateType == kStateTypeCrouch ? 2
                   : a->stateType == kStateTypeAir    ? 4
                                                      : 0;
    a->hitDef.attr = (a->hitDef.attr & ~kAttrStateBits) | bits;
}

// Besides answering, this writes a's juggleCost and the state bits of its attr, even when a later
// test refuses the hit.
int HitDefCanHit(Player* a, Player* d) {
    HitDefRuntime& h = a->hitDef;
    if (!h.active || a->moveType == kMoveTypeIdle || h.reversalAttr != 0) return 0;
    if (d->hitImmuneTime > 0 || (d->hitByAttr1 & d->hitByAttr2) == 0) return 0;
    int32_t side = d->teamSide;
    bool team = a->teamSide == 2 ? TeamBitsMatch(side, &h.affectTeam) != 0 : (h.affectTeam & side) != 0;
    if (!team) return 0;
    // A chained hit needs the defender's last hit to carry that chain id and to come from this
    // same attacker.
    if (h.chainId != -1 && (d->getHit.chainId != h.chainId || d->getHit.lastAttacker != a)) return 0;
    if (h.noChainId1 != -1 && d->getHit.lastAttacker == a) {
        if (d->getHit.chainId == h.noChainId1) return 0;
        if (h.noChainId2 != -1 && d->getHit.chainId == h.noChainId2) return 0;
    }
    // One serial hits a defender once; both the target entry and the defender's own row are asked.
    TargetEntry* entry = TargetFindPlayer(a->targets, d);
    if (entry && entry->hitDefSerial == h.serial) return 0;
    if (LastSerial(d, a) == h.serial) return 0;
    if (!HitBoxesMeet(a, HitAttackBoxes(a), d, HitBodyBoxes(d))) return 0;
    if (!a->specialFlags[kFlagNoJuggleCheck]) {
        // With 3 juggle points left, a cost of 4 is refused and a cost of 3 passes. A cost of -1
        // is never refused, nor is a defender who isn't a target yet.
        if (entry && h.juggleCost != -1 && int64_t(entry->juggle) - h.juggleCost < 0) return 0;
        a->juggleCost = h.juggleCost;
    }
    if (!HitFlagMatch(d, h.hitFlag)) return 0;
    // The state bits must be current before the attribute is matched, since the attacker may have
    // changed stance since the definition was set.
    HitDefSetStateBits(a);
    return HitByMatch(d, h.attr);
}

// Attack boxes meet attack boxes here, not the body. Neither definition may have already hit the
// other player, and the reversalAttr test keeps this apart from HitDefCanHit, which refuses
// reversals.
int ReversalCanHit(Player* r, Player* a) {
    const HitDefRuntime& rh = r->hitDef;
    const HitDefRuntime& ah = a->hitDef;
    if (!rh.active || !ah.active || rh.reversalAttr == 0) return 0;
    if (LastSerial(a, r) == rh.serial || LastSerial(r, a) == ah.serial) return 0;
    if (!HitBoxesMeet(r, HitAttackBoxes(r), a, HitAttackBoxes(a))) return 0;
    return HitAttrMatch(rh.reversalAttr, ah.attr) ? 1 : 0;
}
