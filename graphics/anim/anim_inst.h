// A playing animation: one action of an ActionSet drawn with the sprites of a
// SpriteSet, advanced once per game tick with looping, drawn plain, scaled or
// rotated, at once or queued into a SpriteLayer.
#pragma once

#include <cstdint>

#include "graphics/anim/anim.h"

struct SpriteSet;
struct SpriteLayer;

struct AnimInst {
    ActionSet* actionSet;  // an owner may swap it (a player in another player's states)
    SpriteSet* sprites;
    int32_t ownsSprites;  // the owner frees sprites with the instance when set
    int32_t actionSlot;   // slot in the set's action pool, not the action number
    AnimElem* element;    // the element the last synchronisation reached
    int32_t elementIndex;
    int32_t ticksPlayed;            // since the last restart or change; looping does not reset it
    int32_t tick;                   // the action's own tick; back to the loop start on a loop
    int32_t blendOverride;          // BlendMode, or -1 for the element's own blend
    int32_t sourceAlphaMultiplier;  // 256 = 1.0
    int32_t destinationAlphaBase;   // 256 = 1.0
    int32_t spriteSlot;             // slot of the current element's sprite, -1 when it does not exist
    SpriteLayer* layer;             // queue draws here, or null to draw at once
    int32_t priority;               // of queued draws
};

// Sets up an instance held inside another record: zeroed, no blend override, alphas 256.
void AnimInstInit(AnimInst* inst, ActionSet* actionSet, SpriteSet* sprites);
// Null when memory runs out (OutOfMemoryFlag set). Choose an action with
// AnimInstChange before the first update.
AnimInst* AnimInstCreate(ActionSet* actionSet, SpriteSet* sprites);
void AnimInstFree(AnimInst* inst);  // the record only; null accepted

// The current action, or null when the instance has no set or its slot holds
// no action. Such an instance does nothing: no update effect, no draw, and its
// queries give -1.
Action* AnimInstAction(const AnimInst* inst);

// One game tick: 1 when the action looped during this call, else 0.
int AnimInstUpdate(AnimInst* inst);
// Moves the element forward to match the tick.
void AnimInstSyncElem(AnimInst* inst);
void AnimInstRestart(AnimInst* inst);
// 0 when the set has no such action (nothing changes). The current action keeps playing.
int AnimInstChange(AnimInst* inst, int32_t actionNumber);
// Jumps to element n (from 0) so that the next update shows it: 1, or 0 when
// it cannot be reached without looping.
int AnimInstSetElem(AnimInst* inst, int32_t n);

// Start tick of element n of the current action, -1 when out of range.
int32_t AnimInstElemStart(const AnimInst* inst, int32_t n);
// Number (from 1) of the element that covers tick + offset, wrapped into the
// loop past the end; 0 before the first element; -1 for a time before the start.
int32_t AnimInstElemNoAt(const AnimInst* inst, int32_t offset);

// Drawing the frame shown by the last update. x, y is where the owner's axis
// lands; flip bit 0 mirrors horizontally, bit 1 vertically. Element offsets are
// multiplied by the offset scales; with a layer the draw is queued instead.
void AnimInstDraw(AnimInst* inst, int32_t x, int32_t y, float xOffsetScale, float yOffsetScale, int32_t flip);
// AnimInstDraw when both scales are exactly 1.
void AnimInstDrawScaled(AnimInst* inst, int32_t x, int32_t y, float xScale, float yScale, float xOffsetScale,
                        float yOffsetScale, int32_t flip);
// Scaled, the offsets scaled alike, no flip.
void AnimInstDrawAt(AnimInst* inst, int32_t x, int32_t y, float xScale, float yScale);
// A left-facing owner (flip bit 0) turns the other way.
void AnimInstDrawRotated(AnimInst* inst, int32_t x, int32_t y, float angle, float xScale, float yScale,
                         float xOffsetScale, float yOffsetScale, int32_t flip);
