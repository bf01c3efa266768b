/*
 * Draws explods and their floor images. ExplodDrawLayer picks the explods of a pass and hands them
 * to ExplodDraw, which turns stage coordinates into screen ones, puts the explod's window and
 * blending in force, and lets DrawKind draw by kind. The clip rectangle, the font wrap mode and
 * the instance's blend fields are shared state, so they are put back after the draw.
 * ExplodDrawShadows asks the stage for its settings once and passes them to ExplodDrawShadow,
 * which blits a reflection first and the shadow after it.
 */
#include <cstdint>

#include "graphics/effect/explod.h"
#include "graphics/effect/shadow.h"
#include "graphics/imports.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// Without a camera the origin is 0, and stage and screen coordinates coincide.
float OriginX() {
    return GraphicsImport.cameraOriginX ? GraphicsImport.cameraOriginX() : 0.0f;
}
float OriginY() {
    return GraphicsImport.cameraOriginY ? GraphicsImport.cameraOriginY() : 0.0f;
}

bool DrawShadowsOn() {
    return Game ? Game->settings.drawShadows != 0 : kDefaultDrawShadows != 0;
}

// The clip rectangle of the render target, put back after a windowed draw.
struct SavedClip {
    int32_t left, top, right, bottom;

    // Copies the corners when constructed, so it has to exist before the window is set.
    SavedClip()
        : left(Target.clipLeft), top(Target.clipTop), right(Target.clipRight), bottom(Target.clipBottom) {}
    void Restore() const {
        if (left <= right && top <= bottom) {
            GfxSetClipRect(left, top, right, bottom);
        } else {
            // An empty clip cannot be set again from its corners.
            Target.clipLeft = left;
            Target.clipTop = top;
            Target.clipRight = right;
            Target.clipBottom = bottom;
        }
    }
};

// A negative scale mirrors the image on that axis; bit is 1 for horizontal, 2 for vertical.
float Signed(float scale, int32_t flip, int32_t bit) {
    return (flip & bit) ? -scale : scale;
}

// Takes screen coordinates. The animation gets its flip as bits and a position in whole pixels,
// the sprite gets its flip as the sign of the scales, and text ignores flip.
void DrawKind(Explod* e, float x, float y) {
    switch (e->kind) {
        case kExplodAnim:
            AnimInstDrawScaled(&e->animation, FloatToIntSat(x), FloatToIntSat(y), e->scaleX, e->scaleY,
                               e->scaleX, e->scaleY, e->flip);
            break;
        case kExplodSprite:
            BlitNormalScaled(e->sprites, e->spriteSlot, x, y, Signed(e->scaleX, e->flip, 1),
                             Signed(e->scaleY, e->flip, 2));
            break;
        case kExplodText: {
            // The wrap mode is a global, so it is swapped only around this print and other texts
            // keep theirs.
            const int32_t wrap = FontWrapMode;
            FontWrapMode = e->textWrap;
            FontPrint(e->textOverride ? e->textOverride->c_str() : e->text.c_str(), e->font, x, y, e->scaleX,
                      e->scaleY, e->align, e->bank, e->colourR, e->colourG, e->colourB);
            FontWrapMode = wrap;
            break;
        }
        default:
            break;
    }
}

}  // namespace

void ExplodDraw(Explod* explod) {
    if (!explod || !explod->used) return;
    float x = explod->x;
    float y = explod->y;
    if (explod->stageSpace) {
        x -= OriginX();
        y -= OriginY();
    }
    SavedClip clip;
    // windowY2 alone decides; the other corners are not tested.
    const bool windowed = explod->windowY2 != -1;
    if (windowed) GfxSetClipRect(explod->windowX1, explod->windowY1, explod->windowX2, explod->windowY2);
    AnimInst& a = explod->animation;
    // The instance's own blend values are replaced for this draw only, so the explod's settings do
    // not pile up on it from frame to frame.
    const int32_t blend = a.blendOverride;
    const int32_t source = a.sourceAlphaMultiplier;
    const int32_t base = a.destinationAlphaBase;
    a.blendOverride = explod->blend;
    a.sourceAlphaMultiplier = explod->sourceAlpha;
    a.destinationAlphaBase = explod->destAlpha;
    DrawKind(explod, x, y);
    a.blendOverride = blend;
    a.sourceAlphaMultiplier = source;
    a.destinationAlphaBase = base;
    if (windowed) clip.Restore();
}

void ExplodDrawLayer(ExplodPool* pool, int32_t layer) {
    if (!pool) return;
    for (Explod& e : pool->explods) {
        if (e.used && !e.drawnByOwner && (layer == -1 || e.layer == layer)) ExplodDraw(&e);
    }
}

void ExplodDrawShadows(ExplodPool* pool) {
    if (!pool || !DrawShadowsOn() || !GraphicsImport.stageShadow) return;
    ShadowSettings settings{};
    int32_t reflection = 0;
    if (!GraphicsImport.stageShadow(&settings, &reflection)) return;
    for (Explod& e : pool->explods) {
        if (!e.used || e.shadowColour == 0) continue;
        // -1 has to be resolved here, because ExplodDrawShadow takes its colour as a plain RGB565
        // value.
        int32_t colour = e.shadowColour == -1 ? int32_t(settings.colour) : e.shadowColour;
        ExplodDrawShadow(colour, &e, settings, reflection);
    }
}

void ExplodDrawShadow(int32_t colour, Explod* explod, const ShadowSettings& settings,
                      int32_t reflectionIntensity) {
    if (!explod || !DrawShadowsOn()) return;
    AnimInst& a = explod->animation;
    const AnimElem* elem = a.element;
    // Only ExplodNewAnim gives the instance an action set and sprites, so sprite and text explods
    // cast nothing.
    if (!AnimInstAction(&a) || !a.sprites || a.spriteSlot < 0 || !elem) return;
    SpriteSet* set = a.sprites;
    const int32_t slot = a.spriteSlot;
    const float originX = OriginX();
    const float originY = OriginY();
    const bool stage = explod->stageSpace != 0;

    const float screenX = stage ? explod->x - originX : explod->x;
    const int32_t x = FloatToIntSat(screenX + Signed(float(elem->xOffset) * explod->scaleX, explod->flip, 1));
    // Flips of the explod and of the frame cancel out: both horizontal gives an unflipped image.
    const int32_t flip = explod->flip ^ (elem->flip & 3);
    const float xScale = Signed(explod->scaleX, flip, 1);
    // Floor images are upside down unless the frame is flipped already.
    const float yScale = (flip & 2) ? explod->scaleY : -explod->scaleY;
    const float floor = float(Game ? Game->groundLine : 0);
    // Negative above the floor, as y grows downwards: floor 200 and y 150 give -50, and the
    // reflection below mirrors that to 250 when yOffset is 0.
    const float height = (stage ? explod->y : explod->y + originY) - floor;
    const bool addAlpha = explod->blend == kBlendAddAlpha;

    if (reflectionIntensity >= 1) {
        const int64_t r = reflectionIntensity;
        int64_t source = r;
        int64_t dest = 256 - r;
        // The explod's own alphas weaken the reflection: r = 64 with both alphas 128 gives source
        // 32 and dest 192 + 32 = 224, instead of 64 and 192.
        if (addAlpha) {
            source = r * explod->sourceAlpha / 256;
            dest = 256 - r + r * explod->destAlpha / 256;
        }
        float y = floor - (float(elem->yOffset) + height);
        if (stage) y -= originY;
        BlitAddAlphaRotatedUnit(set, slot, float(x), y, 0.0f, xScale, yScale, Int64ToIntSat(source),
                                Int64ToIntSat(dest));
    }

    const float squash = settings.yScale;
    // The squash shortens the distance from the floor: at scale 1, height -50 and squash 0.4 put
    // the shadow 20 below the floor line.
    const float y = floor - explod->scaleY * (float(elem->yOffset) + height) * squash - originY;
    // m is the shadow's strength, 256 being full. The more background an additive explod lets
    // through, the weaker it gets: destAlpha 200 leaves 56.
    int64_t m = addAlpha ? 256 - int64_t(explod->destAlpha) : 256;
    if (settings.fadeNear < settings.fadeFar) {
        // Strength rises evenly between the two levels: with fadeNear -100, fadeFar -50 and height
        // -75, 256 becomes 128. The test above also keeps the divisor from being zero.
        if (height <= float(settings.fadeNear)) {
            m = 0;
        } else if (height < float(settings.fadeFar)) {
            m = int64_t(double(m) * (double(height) - settings.fadeNear) /
                        (double(settings.fadeFar) - settings.fadeNear));
        }
    }
    // destAlpha has no limits of its own here, so the strength is brought back to 0 to 256 before
    // it scales anything.
    m = m < 0 ? 0 : (m > 256 ? 256 : m);
    int64_t intensity = settings.intensity;
    uint32_t c = uint32_t(colour) & 0xFFFF;
    if (m < 256) {
        intensity = (intensity * m) >> 8;
        c = Rgb565Scale(c, int32_t(m));
    }
    // Both alphas 0 keep neither sprite nor background, which leaves a black silhouette and makes
    // the two passes below needless.
    if (c == 0xFFFF || intensity == 256) {
        BlitAddAlphaRotated(set, slot, float(x), y, 0.0f, xScale, yScale, 1.0f, squash, 0, 0);
        return;
    }
    if (c != 0) BlitShadowRotated(set, slot, float(x), y, 0.0f, xScale, yScale, 1.0f, squash, uint16_t(c));
    // The second pass darkens by the intensity: 64 keeps 192 of 256 parts of the background. A
    // shadow faded down to 0 skips it.
    if (intensity >= 1) {
        BlitAddAlphaRotated(set, slot, float(x), y, 0.0f, xScale, yScale, 1.0f, squash, 0,
                            Int64ToIntSat(256 - intensity));
    }
}
