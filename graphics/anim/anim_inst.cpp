/*
 * Plays one action of a set by counting ticks. An update first matches the element to the tick,
 * wraps at the end of the action, looks up the sprite, and then counts the tick up, so between
 * updates the tick stands one past the frame shown. The element search moves forward only; code
 * that turns the tick back must return to element 0 first. The owner may swap the action set at
 * any time, so slots and indices are checked again before use.
 */
#include "graphics/anim/anim_inst.h"

#include <algorithm>
#include <new>

#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/util.h"

namespace {

// Index and pointer are set together; the pointer becomes null when the action has no such
// element.
void SetElement(AnimInst* inst, int32_t index) {
    inst->elementIndex = index;
    inst->element = AnimElemAt(AnimInstAction(inst), index);
}

// A slot past the set's groups falls back to the first slot.
bool GuardSlot(AnimInst* inst) {
    // True means the slot was changed, which tells AnimInstChange that the cached element belongs
    // to another action.
    if (!inst->actionSet) return false;
    if (inst->actionSlot < 0 || inst->actionSlot >= inst->actionSet->groupCount) {
        inst->actionSlot = 0;
        return true;
    }
    return false;
}

}  // namespace

void AnimInstInit(AnimInst* inst, ActionSet* actionSet, SpriteSet* sprites) {
    *inst = AnimInst{};
    inst->actionSet = actionSet;
    inst->sprites = sprites;
    // 0 is a real blend mode (none), so -1 has to stand for no override.
    inst->blendOverride = -1;
    inst->sourceAlphaMultiplier = 256;
    inst->destinationAlphaBase = 256;
}

AnimInst* AnimInstCreate(ActionSet* actionSet, SpriteSet* sprites) {
    auto* inst = new (std::nothrow) AnimInst();
    if (!inst) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    AnimInstInit(inst, actionSet, sprites);
    return inst;
}

void AnimInstFree(AnimInst* inst) {
    delete inst;
}

Action* AnimInstAction(const AnimInst* inst) {
    return inst ? AnimActionAt(inst->actionSet, inst->actionSlot) : nullptr;
}

void AnimInstSyncElem(AnimInst* inst) {
    Action* action = AnimInstAction(inst);
    if (!action) return;
    int32_t i = inst->elementIndex;
    // An owner that swapped the set may leave an index the new action lacks.
    if (i < 0 || i >= action->elementCount) i = 0;
    // Moves on while the next element has already started, so elements of time 0 are passed in one
    // go: with starts 0, 0, 5 and tick 0 it ends on element 1.
    while (i + 1 < action->elementCount) {
        const AnimElem* next = AnimElemAt(action, i + 1);
        if (!next || next->startTick > inst->tick) break;
        ++i;
    }
    // Done even when the index did not change, so the pointer follows a swapped set.
    SetElement(inst, i);
}

int AnimInstUpdate(AnimInst* inst) {
    Action* action = AnimInstAction(inst);
    if (!action) return 0;
    AnimInstSyncElem(inst);
    int looped = 0;
    // With a total of 20 and a loop start of 5, tick 20 becomes 5. The element goes back to 0
    // because the search cannot step backwards.
    if (action->totalTime != -1 && inst->tick >= action->totalTime) {
        inst->tick = action->loopStartTick;
        SetElement(inst, 0);
        AnimInstSyncElem(inst);
        looped = 1;
    }
    const AnimElem* e = inst->element;
    const SpriteSet* set = inst->sprites;
    // A missing sprite gives -1, which makes the draw functions show nothing while the animation
    // keeps its time.
    inst->spriteSlot =
        (e && set && set->sprites) ? PoolFind(set->sprites, e->spriteGroup, e->spriteNumber) : -1;
    inst->ticksPlayed = Int64ToIntSat(int64_t(inst->ticksPlayed) + 1);
    inst->tick = Int64ToIntSat(int64_t(inst->tick) + 1);
    return looped;
}

void AnimInstRestart(AnimInst* inst) {
    if (!inst) return;
    GuardSlot(inst);
    inst->ticksPlayed = 0;
    inst->tick = 0;
    SetElement(inst, 0);
}

int AnimInstChange(AnimInst* inst, int32_t actionNumber) {
    if (!inst || !inst->actionSet || !inst->actionSet->actions) return 0;
    if (GuardSlot(inst)) SetElement(inst, 0);
    int32_t slot = PoolFind(inst->actionSet->actions, 0, actionNumber);
    if (slot < 0) return 0;
    // Asking for the action already playing succeeds without restarting it; AnimInstRestart does
    // that.
    if (slot == inst->actionSlot) return 1;
    inst->actionSlot = slot;
    inst->ticksPlayed = 0;
    inst->tick = 0;
    SetElement(inst, 0);
    return 1;
}

int AnimInstSetElem(AnimInst* inst, int32_t n) {
    if (!inst) return 0;
    // Comes before the range test, so a failed jump still leaves the action rewound.
    AnimInstRestart(inst);
    Action* action = AnimInstAction(inst);
    if (!action || n < 0 || n >= action->elementCount) return 0;
    if (n == 0) return 1;
    AnimInstSyncElem(inst);
    while (inst->elementIndex != n) {
        // Between the ticks where the element can change, an update only counts
        // the tick up: skip those ticks at once, so huge element times cannot
        // stall the caller. Each pass then reaches a later element or loops.
        int64_t target = INT64_MAX;
        if (const AnimElem* next = AnimElemAt(action, inst->elementIndex + 1)) target = next->startTick;
        if (action->totalTime != -1) target = std::min<int64_t>(target, action->totalTime);
        if (target == INT64_MAX) return 0;  // on the last element of an action that never ends
        // Jump to element 2 of times 5, 5, 10: the tick skips to 5 and the update leaves 6 on
        // element 1, then it skips to 10 and leaves 11 on element 2.
        if (target > inst->tick) {
            int64_t skip = target - inst->tick;
            inst->ticksPlayed = Int64ToIntSat(inst->ticksPlayed + skip);
            inst->tick = int32_t(target);
        }
        // A loop means the end was passed without meeting element n.
        if (AnimInstUpdate(inst)) return 0;
    }
    // Takes back the last update's count, 11 to 10 in the example, so the next update shows the
    // first tick of element n.
    inst->tick = Int64ToIntSat(int64_t(inst->tick) - 1);
    inst->ticksPlayed = Int64ToIntSat(int64_t(inst->ticksPlayed) - 1);
    return 1;
}

int32_t AnimInstElemStart(const AnimInst* inst, int32_t n) {
    Action* action = AnimInstAction(inst);
    if (!action || n < 0 || n >= action->elementCount) return -1;
    const AnimElem* e = AnimElemAt(action, n);
    return e ? e->startTick : -1;
}

int32_t AnimInstElemNoAt(const AnimInst* inst, int32_t offset) {
    Action* action = AnimInstAction(inst);
    if (!action) return -1;
    int64_t t = int64_t(inst->tick) + offset;
    // A time before the action began has no element, at the end of an action too.
    if (t < 0) return -1;
    int64_t total = action->totalTime;
    if (total != -1 && t >= total) {
        int64_t loopStart = action->loopStartTick;
        int64_t loopLength = total - loopStart;
        // With loop start 5 and total 20, t = 37 gives 5 + 32 % 15 = 7. A loop of no length would
        // divide by zero, so it stays at the loop start.
        t = loopLength > 0 ? loopStart + (t - loopStart) % loopLength : loopStart;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < action->elementCount; ++i) {
        const AnimElem* e = AnimElemAt(action, i);
        // The count of started elements is the number from 1: starts 0, 5, 10 at t = 7 give 2.
        if (e && e->startTick <= t) ++count;
    }
    return count;
}
