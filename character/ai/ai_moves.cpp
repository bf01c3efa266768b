// The computer player's reading of learned moves: whether a move would reach
// the other player, and which of its own moves answer a watched one in time.
#include <cfloat>

#include "character/ai/ai.h"
#include "character/player/player.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "services/core/util.h"

namespace {

constexpr int32_t kAttrStateBits = 7;  // S, C, A
constexpr int32_t kScoreFull = 100;

bool Empty(const AiExtents& e) {
    return e.left.mean == -FLT_MAX;
}

// Gives the index into the learned stance extents, or -1 for other states, which sends
// AiHintReaches on to the player's current hint.
int32_t StanceOf(int32_t stateNo) {
    switch (stateNo) {
        case 0:
            return kAiStanceStand;
        case 20:
            return kAiStanceWalk;
        case 11:
            return kAiStanceCrouch;
        case 50:
            return kAiStanceJump;
        default:
            return -1;
    }
}

// One box made of an extents record.
struct ExtentsBox {
    ClsnList list;

    explicit ExtentsBox(const AiExtents& e) {
        list.enabled = 1;
        list.boxCount = 1;
        list.boxes.push_back(ClsnBox{0, FloatToIntSat(e.left.mean), FloatToIntSat(e.top.mean),
                                     FloatToIntSat(e.right.mean), FloatToIntSat(e.bottom.mean)});
        list.filled = 1;
        list.referenceCount = 1;
    }
};

// Both a state bit and a class bit.
bool AttrMatches(int32_t bits) {
    // For example 65 passes, with 1 inside the state bits and 64 above them, while 1 or 64 alone
    // fails.
    return (bits & kAttrStateBits) != 0 && (bits & ~kAttrStateBits) != 0;
}

}  // namespace

// Tests whether a's attack would touch d, using a's attack boxes and d's body boxes. A nonempty
// learned record replaces the boxes of the current animation element, and a null hint falls back
// to a's aiCurrentHint. The answer is 100 or 0, with no degrees between.
int32_t AiHintReaches(Player* d, Player* a, const AiHint* hint) {
    if (!d || !a || !d->anim || !d->anim->element || !a->anim || !a->anim->element) return 0;
    const ClsnList* dSet = d->anim->element->clsn2;
    const ClsnList* aSet = a->anim->element->clsn1;

    const AiExtents* dExtents = nullptr;
    int32_t stance = StanceOf(d->stateNo);
    if (stance >= 0)
        dExtents = &d->ai.aiHints.stances[stance];
    else if (d->ai.aiCurrentHint)
        dExtents = &d->ai.aiCurrentHint->attackExtents;
    const AiExtents* aExtents = hint                  ? &hint->attackExtents
                                : a->ai.aiCurrentHint ? &a->ai.aiCurrentHint->attackExtents
                                                      : nullptr;

    // Both boxes must live until the overlap test, since the set pointers may lead into them. A
    // missing or empty record gives a zero box that the next two lines leave unused.
    ExtentsBox dBox(dExtents && !Empty(*dExtents) ? *dExtents : AiExtents{});
    ExtentsBox aBox(aExtents && !Empty(*aExtents) ? *aExtents : AiExtents{});
    if (dExtents && !Empty(*dExtents)) dSet = &dBox.list;
    if (aExtents && !Empty(*aExtents)) aSet = &aBox.list;

    int32_t dx = FloatToIntSat(double(a->posX) - double(d->posX));
    int32_t dy = FloatToIntSat(double(a->posY) - double(d->posY));
    return ClsnOverlap(dSet, d->facing == -1 ? 1 : 0, aSet, a->facing == -1 ? 1 : 0, dx, dy) ? kScoreFull : 0;
}

// One penalty is enough to rule a move out: the score starts at 100 at most, a penalty takes 100,
// and only a score above 0 is kept. The list points into the player's own table, so it holds only
// while those entries stay.
int32_t AiCollectMoves(Player* p) {
    AiBlock& ai = p->ai;
    ai.aiCandidateCount = 0;
    ai.aiCandidates[0] = nullptr;
    Player* w = ai.aiWatched;
    int32_t t = ai.aiWatchTicks;
    Pool<AiHint>* table = AiTableFor(&ai.aiHints, p->stateType);
    if (!ai.aiWatching || !table || !w || !w->active) return 0;

    const AiHint& wh = ai.aiWatchedHint;
    // With a mean active time of 12 and 5 ticks watched, d is 7, and an answer must become active
    // in under 7 ticks. Once that time has passed, d counts down to the watched player's regained
    // control instead.
    bool strikeFirst = wh.activeTime.mean > float(t);
    int32_t d;
    if (strikeFirst) {
        d = FloatToIntSat(double(wh.activeTime.mean) - t);  // ticks before the attack is active
    } else {
        int32_t k = w->ai.aiRecord.phaseLatch;
        if (k < 0 || k >= kAiPhaseCount) k = 0;
        if (wh.control[k].time.mean == 0.0f) return 0;
        d = FloatToIntSat(double(wh.control[k].time.mean) - t);  // ticks before it has control again
    }

    int32_t count = 0;
    for (int32_t s = table->firstUsed;
         table->usedCount > 0 && s <= table->lastUsed && count < kAiCandidateMax; ++s) {
        if (!table->IsUsed(s)) continue;
        AiHint& e = *table->At(s);
        int32_t score = e.activeTime.mean < float(d) ? kScoreFull : 0;
        if (AiHintReaches(w, p, &e) == 0) score -= kScoreFull;
        if (e.reversalAttr != 0) {
            if (strikeFirst) {
                if (FloatToIntSat(e.active[0].time.mean) < d) score -= kScoreFull;
                if (!AttrMatches(e.reversalAttr & wh.attr)) score -= kScoreFull;
            } else {
                score -= kScoreFull;
            }
        }
        // A watched reversal drops the answers whose attributes it would catch.
        if (wh.reversalAttr != 0 && strikeFirst && AttrMatches(e.attr & wh.reversalAttr)) score -= kScoreFull;
        if (!p->ctrl) score -= kScoreFull;
        if (score > 0) ai.aiCandidates[count++] = &e;
    }
    ai.aiCandidates[count] = nullptr;
    ai.aiCandidateCount = count;
    return count;
}
