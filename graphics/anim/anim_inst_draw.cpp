/*
 * Draws the frame that the last update left in the instance, using its sprite slot and its tick
 * less one, so an update has to come first. The three drawing paths share one course: pick the
 * elements covering the shown tick, work out place, flip and blend, then either queue a record
 * into the instance's layer or blit at once. They differ in how offsets are rounded and in which
 * blit or layer kind they use.
 */
#include "graphics/anim/anim_inst.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/sprite_layer.h"
#include "services/core/util.h"

namespace {

struct ElemBlend {
    BlendMode blend;
    int32_t source;
    int32_t destination;
};

// The element's own blend, or the instance's override with the element's
// alphas folded into the multiplier and base.
ElemBlend BlendOf(const AnimInst* inst, const AnimElem& e) {
    if (inst->blendOverride == -1) return {e.blend, e.sourceAlpha, e.destinationAlpha};
    // Alphas count 256 as 1.0, so the shift by 8 brings the product back to that scale: 256 times
    // 128 gives 128.
    int64_t source = (int64_t(e.sourceAlpha) * inst->sourceAlphaMultiplier) >> 8;
    int64_t base = inst->destinationAlphaBase;
    // Moves from the base towards 256 by the element's alpha: base 128 and alpha 64 give 128 + 32
    // = 160. Alpha 0 gives the base itself, alpha 256 gives 256.
    int64_t destination = base + (((256 - base) * e.destinationAlpha) >> 8);
    return {inst->blendOverride, Int64ToIntSat(source), Int64ToIntSat(destination)};
}

// Calls draw for each element of the current action that covers the tick the
// last update showed (tick - 1).
template <class F>
void ForShownElems(const AnimInst* inst, F&& draw) {
    Action* action = AnimInstAction(inst);
    // A slot of -1 means the last update found no sprite.
    if (!action || inst->spriteSlot < 0) return;
    // The update has already counted the tick up.
    int64_t shown = int64_t(inst->tick) - 1;
    for (int32_t i = 0; i < action->elementCount; ++i) {
        const AnimElem* e = AnimElemAt(action, i);
        // Relies on start ticks rising through the action, so nothing after this element is looked
        // at.
        if (!e || e->startTick > shown) break;
        // An element with start 5 and time 3 covers ticks 5, 6 and 7; one of time 0 covers none.
        if (e->time == -1 || shown < int64_t(e->startTick) + e->time) draw(*e);
    }
}

// Where and how one element is drawn.
struct Placed {
    int32_t x;
    int32_t y;
    int32_t flip;  // the owner's flip combined with the element's
    ElemBlend blend;
};

// The owner's position plus the scaled offset, truncated after the sum (plain
// and rotated draws).
Placed PlaceTruncated(const AnimInst* inst, const AnimElem& e, int32_t x, int32_t y, float xOffsetScale,
                      float yOffsetScale, int32_t flip) {
    // The owner's flip mirrors the offset as well as the picture; the element's own flip affects
    // the picture alone.
    float sx = (flip & 1) ? -1.0f : 1.0f;
    float sy = (flip & 2) ? -1.0f : 1.0f;
    // An offset of 5 at scale 0.5 on a mirrored owner at 100 gives 97.5 and lands on 97. Flips
    // combine by exclusive or, so a mirrored element on a mirrored owner is drawn unmirrored.
    return Placed{FloatToIntSat(float(x) + float(e.xOffset) * xOffsetScale * sx),
                  FloatToIntSat(float(y) + float(e.yOffset) * yOffsetScale * sy), flip ^ (e.flip & 3),
                  BlendOf(inst, e)};
}

// Each offset rounded on its own before the owner's position is added (scaled draws).
Placed PlaceRounded(const AnimInst* inst, const AnimElem& e, int32_t x, int32_t y, float xOffsetScale,
                    float yOffsetScale, int32_t flip) {
    float sx = (flip & 1) ? -1.0f : 1.0f;
    float sy = (flip & 2) ? -1.0f : 1.0f;
    float ox = sx * float(e.xOffset) * xOffsetScale;
    float oy = sy * float(e.yOffset) * yOffsetScale;
    // An offset of 7 at scale 0.4 is 2.8 and rounds to 3, so an owner at 100 gives 103 where
    // PlaceTruncated gives 102. Adding as integers keeps large owner positions exact.
    return Placed{Int64ToIntSat(int64_t(x) + RoundToInt(ox)), Int64ToIntSat(int64_t(y) + RoundToInt(oy)),
                  flip ^ (e.flip & 3), BlendOf(inst, e)};
}

LayerDraw QueuedDraw(const AnimInst* inst, const Placed& p, int32_t kind, float xScale, float yScale,
                     float angle) {
    // The record holds values and not the instance, so later updates of the animation do not alter
    // what it describes.
    LayerDraw d{};
    d.priority = inst->priority;
    d.set = inst->sprites;
    d.spriteSlot = inst->spriteSlot;
    d.overridePalette = nullptr;
    d.x = p.x;
    d.y = p.y;
    d.kind = kind;
    d.blend = p.blend.blend;
    d.sourceAlpha = p.blend.source;
    d.destAlpha = p.blend.destination;
    d.xScale = xScale;
    d.yScale = yScale;
    d.angle = angle;
    // Queued draws carry the flip beside an unsigned scale; the direct scaled and rotated blits
    // get it as the sign of the scale.
    d.flip = p.flip;
    return d;
}

// bit is 1 for the horizontal scale and 2 for the vertical one, matching the flip bits.
float Signed(float scale, int32_t flip, int32_t bit) {
    return (flip & bit) ? -scale : scale;
}

}  // namespace

void AnimInstDraw(AnimInst* inst, int32_t x, int32_t y, float xOffsetScale, float yOffsetScale,
                  int32_t flip) {
    ForShownElems(inst, [&](const AnimElem& e) {
        Placed p = PlaceTruncated(inst, e, x, y, xOffsetScale, yOffsetScale, flip);
        if (inst->layer) {
            // A plain draw has no scale or turn, so the record gets neutral values.
            SprLayerAdd(inst->layer, QueuedDraw(inst, p, kLayerDrawPlain, 1.0f, 1.0f, 0.0f));
        } else {
            BlitSprite(inst->sprites, inst->spriteSlot, p.x, p.y, p.flip, p.blend.blend, p.blend.source,
                       p.blend.destination);
        }
    });
}

void AnimInstDrawScaled(AnimInst* inst, int32_t x, int32_t y, float xScale, float yScale, float xOffsetScale,
                        float yOffsetScale, int32_t flip) {
    // Exactly 1 takes the plain path, where the offset is truncated with the position and not
    // rounded on its own.
    if (xScale == 1.0f && yScale == 1.0f) {
        AnimInstDraw(inst, x, y, xOffsetScale, yOffsetScale, flip);
        return;
    }
    ForShownElems(inst, [&](const AnimElem& e) {
        Placed p = PlaceRounded(inst, e, x, y, xOffsetScale, yOffsetScale, flip);
        if (inst->layer) {
            SprLayerAdd(inst->layer, QueuedDraw(inst, p, kLayerDrawScaled, xScale, yScale, 0.0f));
        } else {
            // This blit takes no flip argument, so mirroring goes in as a negative scale.
            BlitSpriteScaled(inst->sprites, inst->spriteSlot, p.x, p.y, Signed(xScale, p.flip, 1),
                             Signed(yScale, p.flip, 2), p.blend.blend, p.blend.source, p.blend.destination);
        }
    });
}

void AnimInstDrawAt(AnimInst* inst, int32_t x, int32_t y, float xScale, float yScale) {
    AnimInstDrawScaled(inst, x, y, xScale, yScale, xScale, yScale, 0);
}

void AnimInstDrawRotated(AnimInst* inst, int32_t x, int32_t y, float angle, float xScale, float yScale,
                         float xOffsetScale, float yOffsetScale, int32_t flip) {
    // A left-facing owner turns the other way.
    float turned = (flip & 1) ? -angle : angle;
    ForShownElems(inst, [&](const AnimElem& e) {
        Placed p = PlaceTruncated(inst, e, x, y, xOffsetScale, yOffsetScale, flip);
        if (inst->layer) {
            SprLayerAdd(inst->layer, QueuedDraw(inst, p, kLayerDrawRotated, xScale, yScale, turned));
        } else {
            // The position was already cut to whole pixels by PlaceTruncated, so the floats carry
            // no fraction.
            BlitSpriteRotated(inst->sprites, inst->spriteSlot, float(p.x), float(p.y), turned,
                              Signed(xScale, p.flip, 1), Signed(yScale, p.flip, 2), 1.0f, 1.0f, p.blend.blend,
                              p.blend.source, p.blend.destination);
        }
    });
}
