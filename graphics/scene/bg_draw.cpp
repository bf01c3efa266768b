// Drawing a background layer: the clear colour, element windows, single and
// tiled sprites and animations.
#include <algorithm>
#include <cmath>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"

namespace {

// Draws one layer of a background set into the global Target. BgDrawLayer walks the element pool
// and hands matching elements to BgDrawElem, which narrows Target's clip to the element's window,
// picks a sprite, parallax or animation path by type, and puts the clip back. Tiled elements
// describe each axis with TileAxisOf, and ForEachTile turns the two axes into draw positions.
// Positions, window shifts and the parallax factor are read as they stand, so BgSetScale and
// BgUpdatePos must have run for the frame.
struct SavedClip {
    int32_t left, top, right, bottom;
};

SavedClip SaveClip() {
    return SavedClip{Target.clipLeft, Target.clipTop, Target.clipRight, Target.clipBottom};
}

// The clip exactly as it was, an empty one included (GfxSetClipRect would
// turn an empty clip into a one-pixel one).
void RestoreClip(const SavedClip& c) {
    GfxSetClipRect(c.left, c.top, c.right, c.bottom);
    Target.clipLeft = c.left;
    Target.clipTop = c.top;
    Target.clipRight = c.right;
    Target.clipBottom = c.bottom;
}

// A bare cast to uint8_t would wrap, turning 300 into 44; clamped it stays at 255.
int32_t ClampChannel(int32_t v) {
    return std::clamp(v, 0, 255);
}

// One copy of a normal element's sprite by its blend. A tiled copy without
// blend or mask goes straight to the opaque blitter, given its size, and only
// where that blitter can draw.
void DrawSprite(BgSet* set, const BgElem& e, float x, float y, bool tiled) {
    switch (e.blend) {
        case kBlendAdd:
            BlitAddScaled(set->sprites, e.spriteSlot, x, y, e.drawScaleX, e.drawScaleY);
            return;
        case kBlendSub:
            BlitSubScaled(set->sprites, e.spriteSlot, x, y, e.drawScaleX, e.drawScaleY);
            return;
        case kBlendAddAlpha:
            BlitAddAlphaScaled(set->sprites, e.spriteSlot, x, y, e.drawScaleX, e.drawScaleY, e.sourceAlpha,
                               e.destinationAlpha);
            return;
        default:
            break;
    }
    if (e.mask == 1) {
        BlitNormalScaled(set->sprites, e.spriteSlot, x, y, e.drawScaleX, e.drawScaleY);
        return;
    }
    if (!tiled) {
        BlitOpaqueScaled(set->sprites, e.spriteSlot, x, y, e.drawScaleX, e.drawScaleY);
        return;
    }
    const Sprite* sprite = SprSetSpriteAt(set->sprites, e.spriteSlot);
    // Written as !(scale > 0) so that a NaN scale is refused along with zero and negative ones.
    if (!sprite || !(e.drawScaleX > 0.0f) || !(e.drawScaleY > 0.0f) ||
        (Target.depth != 15 && Target.depth != 16) || sprite->depth > 8) {
        return;
    }
    BlitOpaqueScaledPlain(set->sprites, e.spriteSlot, x, y, float(sprite->width) * e.drawScaleX,
                          float(sprite->height) * e.drawScaleY);
}

// Where the copies of one axis start, how far apart they are and how many
// there are (-1: as many as cover the target). A step of 0 or less could never
// cover the target, so such an axis draws its one copy.
struct TileAxis {
    double start;
    double step;
    int64_t copies;
};

TileAxis TileAxisOf(int32_t tile, double step, double axis, double start) {
    // A NaN step fails this test too. ForEachTile depends on it: an axis with copies -1 stops only
    // when its position passes the far edge, which takes a positive, finite step.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(start) || tile == 0 || tile < 0) {
        return TileAxis{start, step, 1};
    }
    if (tile > 1) return TileAxis{start, step, tile};
    // Slides the first copy by whole steps until its edge (position less axis) lies between -step
    // and 0, so the near side is covered. With step 100, axis 10 and start 260, e goes 250, 50,
    // -50; the axis starts at -40 and the edges fall at -50, 50, 150.
    double e = start - axis;
    if (e < -step || e > 0.0) e -= step * std::trunc(e / step);
    if (e > 0.0) e -= step;
    return TileAxis{axis + e, step, -1};
}

// Calls draw(x, y) for every copy whose position, less the axis offset, lies
// before the target's far edges.
template <class F>
void ForEachTile(const TileAxis& ax, double offsetX, const TileAxis& ay, double offsetY, F&& draw) {
    for (int64_t iy = 0; ay.copies < 0 || iy < ay.copies; ++iy) {
        // Multiplying the index, rather than adding up steps, keeps rounding errors from growing
        // with the number of copies.
        double y = ay.start + double(iy) * ay.step;
        // An axis with more than one copy has a positive step, so once one position is past the
        // edge the rest are too.
        if (!(y - offsetY < double(Target.height))) break;
        for (int64_t ix = 0; ax.copies < 0 || ix < ax.copies; ++ix) {
            double x = ax.start + double(ix) * ax.step;
            if (!(x - offsetX < double(Target.width))) break;
            draw(x, y);
        }
    }
}

}  // namespace

void BgDrawLayer(BgSet* set, int32_t layer) {
    if (!set || !set->elements) return;
    // A red of -1 marks "no clear colour".
    if (layer == 0 && set->activeClearColour[0] != -1) {
        GfxClear(GfxMapRGB(uint8_t(ClampChannel(set->activeClearColour[0])),
                           uint8_t(ClampChannel(set->activeClearColour[1])),
                           uint8_t(ClampChannel(set->activeClearColour[2]))));
    }
    Pool<BgElem>* pool = set->elements;
    // Slot order decides overlap: within a layer, a later slot is drawn over an earlier one.
    for (int32_t slot = 0; slot < pool->capacity; ++slot) {
        if (pool->IsUsed(slot) && pool->At(slot)->layerNumber == layer) BgDrawElem(pool->At(slot), set);
    }
}

void BgDrawElem(BgElem* e, BgSet* set) {
    if (!e || !set) return;
    const SavedClip saved = SaveClip();
    // Position 10 at scale 2 on a target 640 wide gives 20 + 320 = 340. The sum is made in 64 bits
    // and saturated, since a huge position plus the half width could overflow an int.
    const int32_t px =
        Int64ToIntSat(int64_t(RoundToInt(float(e->positionX * e->drawScaleX))) + int64_t(Target.width / 2));
    const int32_t py = RoundToInt(float(e->positionY * e->drawScaleY));
    // The clip is still untouched here, so no restore is needed. Past the window step every path
    // must reach RestoreClip, or this window would cut the elements drawn after it.
    if (!e->enabled || !e->visible) return;
    if (e->window) {
        GfxSetClipRectScaled(float(int64_t(e->windowX1) - e->windowShiftX),
                             float(int64_t(e->windowY1) - e->windowShiftY),
                             float(int64_t(e->windowX2) - e->windowShiftX),
                             float(int64_t(e->windowY2) - e->windowShiftY), e->drawScaleX, e->drawScaleY);
    }
    switch (e->type) {
        case kBgNormal:
            if (e->tileX != 0 || e->tileY != 0) {
                BgDrawTiled(set, e);
            } else {
                DrawSprite(set, *e, float(px), float(py), false);
            }
            break;
        case kBgParallax:
            BgDrawParallax(e, set, 1.0f, e->yFactor);
            break;
        case kBgAnim:
            if (e->tileX == 0 && e->tileY == 0) {
                AnimInstDrawAt(e->animation, px, py, e->drawScaleX, e->drawScaleY);
            } else {
                BgDrawAnimTiled(e);
            }
            break;
        default:
            break;
    }
    RestoreClip(saved);
}

void BgDrawTiled(BgSet* set, BgElem* e) {
    if (!set || !e) return;
    const Sprite* sprite = SprSetSpriteAt(set->sprites, e->spriteSlot);
    if (!sprite) return;
    const double sx = e->drawScaleX, sy = e->drawScaleY;
    const double axisX = double(sprite->axisX) * sx, axisY = double(sprite->axisY) * sy;
    // A step is the sprite plus its gap, scaled: width 64, spacing 16 and scale 2 put the copies
    // 160 apart.
    const TileAxis ax = TileAxisOf(e->tileX, (double(e->spriteWidth) + e->tileSpacingX) * sx, axisX,
                                   double(e->positionX) * sx + double(Target.width / 2));
    const TileAxis ay = TileAxisOf(e->tileY, (double(e->spriteHeight) + e->tileSpacingY) * sy, axisY,
                                   double(e->positionY) * sy);
    ForEachTile(ax, axisX, ay, axisY,
                [&](double x, double y) { DrawSprite(set, *e, float(x), float(y), true); });
}

void BgDrawAnimTiled(BgElem* e) {
    if (!e || !e->animation) return;
    const double sx = e->drawScaleX, sy = e->drawScaleY;
    // The spacing alone sets the distance between copies; the frame's size plays no part. Spacing
    // 32 at scale 2 gives 64.
    double stepX = double(e->tileSpacingX) * sx, stepY = double(e->tileSpacingY) * sy;
    // A step of 0 would leave a single copy, so it falls back to one unit at the current scale.
    if (!(stepX > 0.0)) stepX = sx;
    if (!(stepY > 0.0)) stepY = sy;
    const TileAxis ax =
        TileAxisOf(e->tileX, stepX, 0.0, double(e->positionX) * sx + double(Target.width / 2));
    const TileAxis ay = TileAxisOf(e->tileY, stepY, 0.0, double(e->positionY) * sy);
    ForEachTile(ax, 0.0, ay, 0.0, [&](double x, double y) {
        AnimInstDrawScaled(e->animation, FloatToIntSat(x), FloatToIntSat(y), e->drawScaleX, e->drawScaleY,
                           e->drawScaleX, e->drawScaleY, 0);
    });
}
