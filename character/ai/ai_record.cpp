// The move recorder: a move a root player starts by a command is followed
// tick by tick (when its attack became active, how far the player went, what
// its boxes covered, when control came back) and, when it ends well, folded
// into the player's learned tables.
#include <cfloat>
#include <cmath>

#include "character/ai/ai.h"
#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// Only left.mean carries this mark. ai_tables.cpp tests for the same value, so the two constants
// must stay equal.
constexpr float kEmptyExtents = -FLT_MAX;

// A stat made of one observation: Fresh(7) has mean, min and max of 7 and a spread of 0.
AiStat Fresh(int32_t v) {
    return AiStat{float(v), v, v, 0.0f};
}

struct Sample {
    int32_t t;
    int32_t x;
    int32_t y;
};

Sample Now(const Player* p) {
    const AiMoveRecord& r = p->ai.aiRecord;
    // The facing at the start of the move makes forward positive, even if the player turns later:
    // from startX 100 with facing -1, posX 70 gives (70 - 100) * -1 = 30. Height is not mirrored.
    return Sample{r.ticks, FloatToIntSat((double(p->posX) - r.startX) * r.startFacing),
                  FloatToIntSat(double(p->posY) - r.startY)};
}

void SetMoment(AiMoment* m, const Sample& s) {
    m->time = Fresh(s.t);
    m->x = Fresh(s.x);
    m->y = Fresh(s.y);
}

const ClsnList* AttackBoxes(const Player* p) {
    return p->anim && p->anim->element ? p->anim->element->clsn1 : nullptr;
}

const ClsnList* BodyBoxes(const Player* p) {
    return p->anim && p->anim->element ? p->anim->element->clsn2 : nullptr;
}

// The smallest of the three counts wins, so an index below the result stays inside boxes even when
// the list claims more. A null list counts as empty.
int32_t BoxCount(const ClsnList* list) {
    if (!list) return 0;
    int32_t n = list->filled < list->boxCount ? list->filled : list->boxCount;
    return n < int32_t(list->boxes.size()) ? n : int32_t(list->boxes.size());
}

// Compared in 64 bits, because a position near the 32-bit limit plus a box edge would overflow an
// int32_t.
float Min(float stored, int64_t v) {
    int64_t s = FloatToIntSat(stored);
    return float(v < s ? v : s);
}

float Max(float stored, int64_t v) {
    int64_t s = FloatToIntSat(stored);
    return float(v > s ? v : s);
}

// Widens extents by the boxes offset by (x, y); empty extents take the first box.
void Widen(AiExtents* e, const ClsnList* list, int32_t x, int32_t y) {
    int32_t n = BoxCount(list);
    if (n == 0) return;
    // The mark has to be replaced before the loop: Min would otherwise find it lower than any box
    // and keep it as the left edge.
    if (e->left.mean == kEmptyExtents) {
        const ClsnBox& b = list->boxes[0];
        e->left.mean = float(int64_t(x) + b.x1);
        e->top.mean = float(int64_t(y) + b.y1);
        e->right.mean = float(int64_t(x) + b.x2);
        e->bottom.mean = float(int64_t(y) + b.y2);
    }
    for (int32_t i = 0; i < n; ++i) {
        const ClsnBox& b = list->boxes[size_t(i)];
        e->left.mean = Min(e->left.mean, int64_t(x) + b.x1);
        e->top.mean = Min(e->top.mean, int64_t(y) + b.y1);
        e->right.mean = Max(e->right.mean, int64_t(x) + b.x2);
        e->bottom.mean = Max(e->bottom.mean, int64_t(y) + b.y2);
    }
}

bool AttackActive(const Player* p) {
    return p->hitDef.active && BoxCount(AttackBoxes(p)) > 0;
}

// Stores a finished move in the table of the stance it started from and returns 1 only if it was
// stored. Every path clears the record, so nothing leaks into the next move.
int Commit(Player* p, bool succeeded) {
    AiMoveRecord& r = p->ai.aiRecord;
    if (!succeeded) {
        AiRecordClear(p);
        return 0;
    }
    int32_t k = r.phaseLatch >= 0 && r.phaseLatch < kAiPhaseCount ? r.phaseLatch : 0;
    Sample s = Now(p);
    SetMoment(&r.hint.end[k], s);
    // AiRecordTick comes here before its own control check, so a move that regains control on its
    // very last tick gets its control moment here. A time of 0 means the slot is unset.
    if (r.hint.control[k].time.mean == 0.0f && p->ctrl) SetMoment(&r.hint.control[k], s);
    Pool<AiHint>* table = r.startStateType == kStateTypeStand || r.startStateType == kStateTypeCrouch
                              ? p->ai.aiHints.ground
                          : r.startStateType == kStateTypeAir ? p->ai.aiHints.air
                                                              : nullptr;
    if (!table) {
        AiRecordClear(p);
        return 0;
    }
    // The state number is the key. A known move is blended, and only phase k of its active and
    // control slots is touched; a new one is added, or dropped if PoolAdd reports a negative
    // result.
    if (AiHint* found = PoolFindPtr(table, 0, r.hint.stateNo)) {
        AiHintMerge(found, &r.hint, k);
    } else if (PoolAdd(table, r.hint, 0, r.hint.stateNo) < 0) {
        AiRecordClear(p);
        return 0;
    }
    AiRecordClear(p);
    return 1;
}

}  // namespace

void AiRecordClear(Player* p) {
    p->ai.aiRecord = AiMoveRecord{};
}

// The current hint is looked up before the learning test, so an opponent's AiChooseMode can read
// it even from a player that does not learn. With learning on, any unfinished record is
// overwritten.
int AiRecordStart(Player* p) {
    AiBlock& ai = p->ai;
    Pool<AiHint>* table = AiTableFor(&ai.aiHints, p->stateType);
    ai.aiCurrentHint = table ? PoolFindPtr(table, 0, p->stateNo) : nullptr;
    if (!ai.aiLearning) return 0;
    AiMoveRecord& r = ai.aiRecord;
    r = AiMoveRecord{};
    // A projectile launched before this move (from a state entered without a
    // command, or by a move that had already seen its attack) is not this
    // move's attack.
    ai.aiLastProjectileId = -1;
    // State 1 waits for the attack and state 2 has seen it. AiRecordTick commits only from 2 on,
    // so a move that never attacked is not learned.
    r.state = 1;
    r.startStateType = p->stateType;
    r.startFacing = p->facing;
    r.startX = FloatToIntSat(p->posX);
    r.startY = FloatToIntSat(p->posY);
    // Serials start at 0, so a fresh record must not match the first one.
    r.lastSerial = -1;
    r.hint.stateNo = p->stateNo;
    r.hint.stateType = p->stateType;
    r.hint.situations[0] = ai.aiSituation;
    r.hint.situationCount = 1;
    AiCmdListCopy(ai.aiLastCommands, r.hint.commands);
    r.hint.attackExtents.left.mean = kEmptyExtents;
    r.hint.bodyExtents.left.mean = kEmptyExtents;
    return 1;
}

// Boxes are shifted by the distance travelled, so the extents cover the whole path as seen from
// the starting point.
void AiRecordBoxExtents(Player* p, AiHint* hint) {
    Sample s = Now(p);
    Widen(&hint->attackExtents, AttackBoxes(p), s.x, s.y);
    Widen(&hint->bodyExtents, BodyBoxes(p), s.x, s.y);
}

void AiRecordStateExtents(Player* p) {
    if (!p->anim || !p->anim->element) return;
    int32_t stance;
    switch (p->stateNo) {
        case 0:
            stance = kAiStanceStand;
            break;
        case 20:
            stance = kAiStanceWalk;
            break;
        case 11:
            stance = kAiStanceCrouch;
            break;
        case 50:
            stance = kAiStanceJump;
            break;
        default:
            return;
    }
    // No offset is added, since a stance is measured around the player's own position. Widen never
    // shrinks, so the result covers all boxes seen in that stance.
    Widen(&p->ai.aiHints.stances[stance], BodyBoxes(p), 0, 0);
}

// Handles the end of a move first, then the contact phase, the boxes and the attack, and advances
// the clock last. Samples therefore carry the tick count from before this call.
int AiRecordTick(Player* p, int32_t ran) {
    AiBlock& ai = p->ai;
    AiMoveRecord& r = ai.aiRecord;
    bool recording = p->anim && p->anim->element && ai.aiLearning && r.state != 0;
    bool idleCtrl = p->moveType == kMoveTypeIdle && p->ctrl;
    bool ended = idleCtrl || p->customStates || p->moveType == kMoveTypeHit;
    bool succeeded = idleCtrl && recording && r.state >= 2;
    // Dropped even when nothing is being recorded, because AiRecordStart sets the hint without
    // learning too.
    if (ended) ai.aiCurrentHint = nullptr;
    if (ai.aiLearning) AiRecordStateExtents(p);
    if (!recording) return 0;
    if (ended) return Commit(p, succeeded);

    int32_t k = p->moveContact == kContactGuarded ? 1 : p->moveContact == kContactHit ? 2 : 0;
    // The first contact decides the phase for the rest of the move: once guarded (1), a later hit
    // is still filed under 1, not 2.
    if (r.phaseLatch != 0)
        k = r.phaseLatch >= 0 && r.phaseLatch < kAiPhaseCount ? r.phaseLatch : 0;
    else
        r.phaseLatch = k;
    // Boxes and clock stand still during a hit pause or a game pause, so learned times count only
    // ticks in which the move ran.
    bool moving = ran && p->hitPauseTime == 0 && !(Game && Game->activePause != -1);
    if (moving) AiRecordBoxExtents(p, &r.hint);

    Sample s = Now(p);
    if (r.state == 1) {
        auto seen = [&] {
            r.hint.activeTime = Fresh(s.t);
            r.hint.activeX = Fresh(s.x);
            r.hint.activeY = Fresh(s.y);
            SetMoment(&r.hint.active[k], s);
            r.state = 2;
        };
        if (AttackActive(p)) {
            seen();
            r.hint.hitFlag = p->hitDef.hitFlag;
            r.hint.guardFlag = p->hitDef.guardFlag;
            r.hint.attr = p->hitDef.attr;
            r.hint.reversalAttr = p->hitDef.reversalAttr;
        }
        if (ai.aiLastProjectileId != -1) {
            seen();
            r.trackedProjectile = ai.aiLastProjectileId;
            ai.aiLastProjectileId = -1;
        }
    }
    // Tested separately rather than as an else, so the tick that first sees the attack also counts
    // its damage.
    if (r.state == 2) {
        bool active = AttackActive(p) || ProjCountActiveId(p->projectiles, r.trackedProjectile) > 0;
        if (active) {
            // Rewritten on each active tick, so the slot ends up with the last one: an attack
            // active on ticks 5 to 8 leaves activeTime 5 and a slot time of 8.
            SetMoment(&r.hint.active[k], s);
            // Damage is added once per change of serial, not per tick: three hits of 30 give 90.
            // The sum is clamped to the int32_t range.
            if (p->hitDef.serial != r.lastSerial) {
                int64_t damage = int64_t(FloatToIntSat(r.hint.damage.mean)) + p->hitDef.damageHit;
                r.hint.damage = Fresh(int32_t(damage > INT32_MAX   ? INT32_MAX
                                              : damage < INT32_MIN ? INT32_MIN
                                                                   : damage));
                r.lastSerial = p->hitDef.serial;
            }
        }
        if (r.hint.control[k].time.mean == 0.0f && p->ctrl) SetMoment(&r.hint.control[k], s);
    }
    if (moving) ++r.ticks;
    return 0;
}

void AiNotifyStateChange(Player* p) {
    Pool<AiHint>* table = AiTableFor(&p->ai.aiHints, p->stateType);
    p->ai.aiStateChanged = 1;
    // A state type without a table is announced as state 0 with a null table, and AiChooseMode
    // starts no watch on that.
    AiEventBroadcast(p, kAiEventNewMove, table ? p->stateNo : 0, table);
}
