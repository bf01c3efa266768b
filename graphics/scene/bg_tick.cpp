// A background's life between loading and drawing: the tick with its
// controllers, the reset and the per-frame positions.
#include <cmath>

#include "graphics/anim/anim_inst.h"
#include "graphics/scene/bg.h"
#include "services/core/util.h"

namespace {

// Advances the elements of a background and turns their state into positions for drawing. BgTick
// runs the controllers, then the animations, sine phases and velocities, and last the clock;
// BgUpdatePos afterwards combines that state with the camera into positionX and positionY, which
// BgDrawParallax reads. ForEachElem carries nearly all of this by visiting the used pool slots in
// ascending order, an order that linked elements depend on. BgReset puts the clock, controller
// timers and controller effects back to their starting values, so the next BgTick is a first tick
// again.
template <class F>
void ForEachElem(BgSet* set, F&& f) {
    if (!set || !set->elements) return;
    Pool<BgElem>* pool = set->elements;
    for (int32_t slot = 0; slot < pool->capacity; ++slot) {
        if (pool->IsUsed(slot)) f(pool->At(slot));
    }
}

// An id of -1 ends the list, and in first place it means that the controller addresses every
// element. With ids 3, 7, -1 only elements whose id is 3 or 7 match.
bool CtrlTargets(const BgCtrl& c, const BgElem& e) {
    if (c.ids[0] == -1) return true;
    for (int32_t i = 0; i < kBgCtrlMaxIds && c.ids[i] != -1; ++i) {
        if (c.ids[i] == e.id) return true;
    }
    return false;
}

// Each axis is tested on its own in the position and velocity cases, so a controller can change y
// and leave x alone by giving x as kBgCtrlUnset. The sine cases reuse x, y and z as amplitude,
// period and phase, and have no such test.
void ApplyCtrl(const BgCtrl& c, BgElem* e) {
    switch (c.type) {
        case kBgCtrlVisible:
            e->visible = c.value;
            break;
        case kBgCtrlEnable:
            e->enabled = c.value;
            break;
        case kBgCtrlPosSet:
            if (c.x != kBgCtrlUnset) e->controllerOffsetX = c.x;
            if (c.y != kBgCtrlUnset) e->controllerOffsetY = c.y;
            break;
        case kBgCtrlVelSet:
            if (c.x != kBgCtrlUnset) e->controllerVelocityX = c.x;
            if (c.y != kBgCtrlUnset) e->controllerVelocityY = c.y;
            break;
        case kBgCtrlPosAdd:
            if (c.x != kBgCtrlUnset) e->controllerOffsetX += c.x;
            if (c.y != kBgCtrlUnset) e->controllerOffsetY += c.y;
            break;
        case kBgCtrlVelAdd:
            if (c.x != kBgCtrlUnset) e->controllerVelocityX += c.x;
            if (c.y != kBgCtrlUnset) e->controllerVelocityY += c.y;
            break;
        case kBgCtrlAnim:
            if (e->type == kBgAnim && e->animation) {
                AnimInstChange(e->animation, c.value);
                AnimInstRestart(e->animation);
            }
            break;
        case kBgCtrlSinX:
            e->sinXAmplitude = c.x;
            e->sinXPeriod = c.y;
            e->sinXPhase = c.z;
            break;
        case kBgCtrlSinY:
            e->sinYAmplitude = c.x;
            e->sinYPeriod = c.y;
            e->sinYPhase = c.z;
            break;
        default:
            break;
    }
}

// The action number an instance plays, or -1.
int32_t PlayingAction(const AnimInst* inst) {
    if (!AnimInstAction(inst)) return -1;
    return inst->actionSet->actions->Slot(inst->actionSlot).key;
}

// One full wave takes period ticks: amplitude 10, period 60 and phase 15 give sin(pi / 2) = 1,
// hence 10. A period of 0 means no wave and must return before the division.
float SineOffset(float amplitude, float period, float phase) {
    if (period == 0.0f) return 0.0f;
    return float(double(amplitude) * std::sin(2.0 * M_PI * double(phase) / double(period)));
}

}  // namespace

void BgSetScale(BgSet* set, float xScale, float yScale) {
    ForEachElem(set, [&](BgElem* e) {
        e->drawScaleX = xScale;
        e->drawScaleY = yScale;
    });
}

void BgCtrlTick(BgSet* set) {
    if (!set) return;
    for (int32_t i = 0; i < set->controllerCount; ++i) {
        BgCtrl& c = set->controllers[size_t(i)];
        // Both ends of the range count: start 10 and end 20 act on 11 ticks. A start of -1 also
        // acts while the set's clock is 0, whatever the end time is.
        bool acts = (c.startTime <= c.timer && c.timer <= c.endTime) || (c.startTime == -1 && set->time == 0);
        if (acts) {
            ForEachElem(set, [&](BgElem* e) {
                if (CtrlTargets(c, *e)) ApplyCtrl(c, e);
            });
        }
        if (c.timer < INT32_MAX) ++c.timer;
        // The wrap comes after the increment, so a loop time of 30 runs the timer through 0 to 29.
        // A loop time of -1 never wraps.
        if (c.loopTime != -1 && c.timer >= c.loopTime) c.timer = 0;
    }
}

void BgTick(BgSet* set) {
    if (!set) return;
    for (int i = 0; i < 3; ++i) set->activeClearColour[i] = set->clearColour[i];
    // Controllers run before the velocities are added and before the clock moves, so a velocity
    // set here already shifts the element in this tick, and a start time of -1 still sees time 0.
    BgCtrlTick(set);
    ForEachElem(set, [](BgElem* e) {
        if (e->enabled) {
            if (e->type == kBgAnim && e->animation) AnimInstUpdate(e->animation);
            if (e->sinXPeriod != 0.0f) e->sinXPhase += 1.0f;
            if (e->sinYPeriod != 0.0f) e->sinYPhase += 1.0f;
        }
        // Outside the enabled test: a disabled element stops animating and waving but keeps
        // drifting with its controller velocity.
        e->controllerOffsetX += e->controllerVelocityX;
        e->controllerOffsetY += e->controllerVelocityY;
    });
    // Stops at the maximum instead of overflowing; BgUpdatePos multiplies element velocities by
    // this clock.
    if (set->time < INT32_MAX) ++set->time;
}

void BgReset(BgSet* set) {
    if (!set) return;
    for (int i = 0; i < 3; ++i) set->activeClearColour[i] = set->clearColour[i];
    for (int32_t i = 0; i < set->controllerCount; ++i) set->controllers[size_t(i)].timer = 0;
    ForEachElem(set, [](BgElem* e) {
        if (e->type == kBgAnim && e->animation) {
            // The action is changed only when a controller has left another one playing; the
            // restart below is needed either way.
            if (PlayingAction(e->animation) != e->actionNumber) AnimInstChange(e->animation, e->actionNumber);
            AnimInstRestart(e->animation);
        }
        e->visible = 1;
        e->enabled = 1;
        e->controllerOffsetX = e->controllerOffsetY = 0.0f;
        e->controllerVelocityX = e->controllerVelocityY = 0.0f;
        e->sinXPhase = e->sinYPhase = 0.0f;
    });
    set->time = 0;
}

void BgUpdatePos(BgSet* set, float cameraX, float cameraY, float screenXOffset, float screenYOffset) {
    if (!set) return;
    set->cameraX = cameraX;
    set->cameraY = cameraY;
    // Captured by reference, so the anchor of the last unlinked element carries over to the linked
    // ones after it. A linked element does not move the anchor, so several in a row share one
    // base; without an unlinked element before them the base is 0, 0.
    float anchorX = 0.0f, anchorY = 0.0f;
    const float time = float(set->time);
    ForEachElem(set, [&](BgElem* e) {
        float sx = SineOffset(e->sinXAmplitude, e->sinXPeriod, e->sinXPhase);
        float sy = SineOffset(e->sinYAmplitude, e->sinYPeriod, e->sinYPhase);
        float x, y;
        if (!e->positionLink) {
            x = e->startX + e->deltaX * cameraX + e->velocityX * time + sx;
            y = e->startY + e->deltaY * cameraY + e->velocityY * time + sy;
            // Taken before controller and screen offsets are added, so linked elements follow the
            // camera, velocity and sine of their anchor but not its controller offset.
            anchorX = x;
            anchorY = y;
        } else {
            x = e->startX + sx + anchorX;
            y = e->startY + sy + anchorY;
        }
        e->positionX = x + e->controllerOffsetX + screenXOffset;
        e->positionY = y + e->controllerOffsetY + screenYOffset;
        if (e->window) {
            float shiftX = e->windowDeltaX * cameraX - screenXOffset - float(set->windowXOffset);
            float shiftY = e->windowDeltaY * cameraY - screenYOffset;
            e->windowShiftX = RoundToInt(shiftX);
            e->windowShiftY = RoundToInt(shiftY);
        }
        if (e->type == kBgParallax) {
            // The definition's delta, stored negated.
            float divisor = e->yScaleStart - e->yScaleDelta * cameraY;
            // With a start of 2, a stored delta of -0.5 and cameraY 4 the divisor is 4 and the
            // factor 0.25. A zero divisor gets a large finite factor, as BgDrawParallax draws
            // nothing for an infinite scale.
            e->yFactor = divisor == 0.0f ? 1000000.0f : 1.0f / divisor;
        }
    });
}

void BgSetCompat(BgSet* set) {
    if (set) set->preV1 = 1;
}

BgElem* BgGetElem(BgSet* set, int32_t index) {
    if (!set || !set->elements) return nullptr;
    return PoolFindPtr(set->elements, 0, index);
}

// With duplicate ids the lowest slot wins; the walk has no early exit, hence the test on found.
BgElem* BgFindElemById(BgSet* set, int32_t id) {
    BgElem* found = nullptr;
    ForEachElem(set, [&](BgElem* e) {
        if (!found && e->id == id) found = e;
    });
    return found;
}
