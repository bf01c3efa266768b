/*
 * Routes each draw request to the blitter for its blend, flip and size. Unscaled draws pick an
 * entry from a table by blend and flip, scaled ones turn the signs of their scales into a variant
 * and a positive size, and rotated ones fold negative scales into an angle and a mirror flag.
 * Before a palette blitter runs, the depths of sprite and target are checked. Sprites deeper than
 * 8 bits have a single way through, the plain copy, which hands them to SDL. The target is read
 * from the shared Target record, so it must be set before a draw.
 */
#include "graphics/render/blit_dispatch.h"

#include <SDL.h>

#include "graphics/render/blit_rotated.h"
#include "graphics/render/blit_scaled.h"
#include "graphics/render/blit_unscaled.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"

namespace {

// Reads the depth kept in the Target record, not the target sprite's own, which BlitFetch tests
// for itself.
bool TargetDrawable() {
    return Target.depth == 15 || Target.depth == 16;
}

// An 8-bit (or shallower) sprite into a 15- or 16-bit target.
bool Drawable(SpriteSet* set, int32_t slot) {
    // The null test must stay ahead of the depth test, since a slot may have no sprite.
    const Sprite* s = SprSetSpriteAt(set, slot);
    return s && TargetDrawable() && s->depth <= 8;
}

// The blitter is a template argument, so each entry below gets its own direct call and its extra
// arguments (alphas or a colour) keep their types. A draw that does not qualify is dropped without
// a report.
template <auto Blitter, class... A>
void IfDrawable(SpriteSet* set, int32_t slot, A... args) {
    if (Drawable(set, slot)) Blitter(set, slot, args...);
}

// The scaled entries: the signs of the scales choose the variant, which takes
// the destination size in pixels.
template <class... A>
void SplitScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                 void (*const (&variants)[4])(SpriteSet*, int32_t, float, float, float, float, A...),
                 A... args) {
    // The pack A is deduced from the variants and from args alike, so both must name exactly the
    // same types: a plain int for the shadow colour would not compile.
    const Sprite* s = SprSetSpriteAt(set, slot);
    if (!s) return;
    // Still signed here; the branches below negate it where needed, so a variant receives a
    // positive size. A 40 pixel wide sprite at xScale -1.5 gives -60 and reaches variant 1 as 60.
    const float dw = float(s->width) * xScale;
    const float dh = float(s->height) * yScale;
    // Strict comparisons on both axes: a scale of zero or NaN matches no branch and nothing is
    // drawn.
    if (yScale > 0 && xScale > 0) {
        variants[0](set, slot, x, y, dw, dh, args...);
    } else if (yScale > 0 && xScale < 0) {
        variants[1](set, slot, x, y, -dw, dh, args...);
    } else if (yScale < 0 && xScale > 0) {
        variants[2](set, slot, x, y, dw, -dh, args...);
    } else if (yScale < 0 && xScale < 0) {
        variants[3](set, slot, x, y, -dw, -dh, args...);
    }
}

using ScaledVariant = void (*)(SpriteSet*, int32_t, float, float, float, float);
using ScaledAlphaVariant = void (*)(SpriteSet*, int32_t, float, float, float, float, int32_t, int32_t);
using ScaledShadowVariant = void (*)(SpriteSet*, int32_t, float, float, float, float, uint16_t);

// The order plain, H, V, HV is the one SplitScaled indexes by, and each table below must keep it.
constexpr ScaledVariant kNormalScaled[4] = {BlitNormalScaledPlain, BlitNormalScaledH, BlitNormalScaledV,
                                            BlitNormalScaledHV};
constexpr ScaledVariant kAddScaled[4] = {BlitAddScaledPlain, BlitAddScaledH, BlitAddScaledV, BlitAddScaledHV};
constexpr ScaledVariant kSubScaled[4] = {BlitSubScaledPlain, BlitSubScaledH, BlitSubScaledV, BlitSubScaledHV};
// A separate type because these variants take the two alphas after the size.
constexpr ScaledAlphaVariant kAddAlphaScaled[4] = {BlitAddAlphaScaledPlain, BlitAddAlphaScaledH,
                                                   BlitAddAlphaScaledV, BlitAddAlphaScaledHV};
constexpr ScaledShadowVariant kShadowScaled[4] = {BlitShadowScaledPlain, BlitShadowScaledH, BlitShadowScaledV,
                                                  BlitShadowScaledHV};

using UnscaledEntry = void (*)(SpriteSet*, int32_t, int32_t, int32_t);
using UnscaledAlphaEntry = void (*)(SpriteSet*, int32_t, int32_t, int32_t, int32_t, int32_t);

// By blend (none, add, sub) and flip.
constexpr UnscaledEntry kUnscaled[3][4] = {
    {BlitNormal, BlitNormalH, BlitNormalV, BlitNormalHV},
    {BlitAdd, BlitAddH, BlitAddV, BlitAddHV},
    {BlitSub, BlitSubH, BlitSubV, BlitSubHV},
};
// Kept apart from kUnscaled for its longer signature; flip alone is the index.
constexpr UnscaledAlphaEntry kUnscaledAlpha[4] = {BlitAddAlpha, BlitAddAlphaH, BlitAddAlphaV, BlitAddAlphaHV};

// Negative scales become a turn of the angle and a mirror: a mirrored x scale
// reverses the angle, a mirrored y scale is a half turn of the reversed one, and
// the second pair mirrors in screen space.
struct FoldedRotation {
    // In degrees. It can come out as exactly 360, since a reversed angle of 0 is not wrapped.
    float angle;
    // None of the four scales is below zero once folded.
    float xScale;
    float yScale;
    float xScale2;
    float yScale2;
    // Toggled by each negative scale, so an even number of them cancels out.
    bool mirror;
};

// The steps run in a fixed order because each one works on the angle the previous one left. With
// an angle of 30 and both first scales negative, the x step gives 330 and the y step gives 210
// with the mirror off again, which is just a half turn of the original 30.
FoldedRotation FoldRotation(float angle, float xScale, float yScale, float xScale2, float yScale2) {
    FoldedRotation f{angle, xScale, yScale, xScale2, yScale2, false};
    if (f.xScale < 0) {
        f.mirror = true;
        f.xScale = -f.xScale;
        f.angle = 360.0f - f.angle;
    }
    // Taken alone, an angle of 30 goes to 210 and then to 150, with the mirror on.
    if (f.yScale < 0) {
        float a = f.angle + 180.0f;
        // One subtraction is enough for angles from 0 to 360, because the sum then stays at or
        // below 540.
        if (a >= 360.0f) a -= 360.0f;
        f.mirror = !f.mirror;
        f.yScale = -f.yScale;
        f.angle = 360.0f - a;
    }
    // The angle stays as it is: this mirror applies after the rotation and is carried by the flag
    // alone.
    if (f.xScale2 < 0) {
        f.mirror = !f.mirror;
        f.xScale2 = -f.xScale2;
    }
    // A vertical mirror in screen space equals a horizontal one plus a half turn, so both the
    // angle and the flag change.
    if (f.yScale2 < 0) {
        f.angle += 180.0f;
        if (f.angle >= 360.0f) f.angle -= 360.0f;
        f.mirror = !f.mirror;
        f.yScale2 = -f.yScale2;
    }
    return f;
}

// Folds the scales, then calls one of two blitters with the same signature. Writing mirrored as
// decltype(normal) keeps it out of the deduction, so A comes from normal and the trailing
// arguments. The blitters can rely on scales that are not negative.
template <class... A>
void FoldAndBlit(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale, float yScale,
                 float xScale2, float yScale2,
                 void (*normal)(SpriteSet*, int32_t, float, float, float, float, float, float, float, A...),
                 decltype(normal) mirrored, A... args) {
    FoldedRotation f = FoldRotation(angle, xScale, yScale, xScale2, yScale2);
    if (!Drawable(set, slot)) return;
    (f.mirror ? mirrored : normal)(set, slot, x, y, f.angle, f.xScale, f.yScale, f.xScale2, f.yScale2,
                                   args...);
}

}  // namespace

// ---- unscaled ----

void BlitSprite(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t flip, BlendMode blend,
                int32_t sourceAlpha, int32_t destAlpha) {
    // Both values index the tables below, so anything outside them is turned away first, including
    // kBlendInvalid.
    if (flip < kFlipNone || flip > kFlipHV || blend < kBlendDefault || blend > kBlendAddAlpha) return;
    if (blend == kBlendAddAlpha) {
        kUnscaledAlpha[flip](set, slot, x, y, sourceAlpha, destAlpha);
    } else {
        // The row is the blend value itself: none 0, add 1, sub 2. kBlendDefault is -1 and would
        // land before the table, so it takes the row of none; addalpha, 3, has already left
        // through the branch above.
        kUnscaled[blend == kBlendDefault ? kBlendNone : blend][flip](set, slot, x, y);
    }
}

// The one unscaled entry that accepts sprites deeper than 8 bits. Palette sprites go to the span
// blitter, the others to SDL.
void BlitNormal(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    const Sprite* s = SprSetSpriteAt(set, slot);
    if (!s || !TargetDrawable()) return;
    if (s->depth <= 8) {
        BlitterNormal(set, slot, x, y);
        return;
    }
    const Sprite* t = GfxTargetSprite();
    // SDL can copy only between surfaces, so both sides must be stored as one and the target must
    // have its data.
    if (s->storage == kSprSurface && t && t->storage == kSprSurface && t->data)
        SprBlitSurface(set, slot, x, y);
}

// Unlike BlitNormal, the flipped entries have no SDL route: a sprite deeper than 8 bits draws
// nothing here.
void BlitNormalH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterNormalH>(set, slot, x, y);
}
void BlitNormalV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterNormalV>(set, slot, x, y);
}
void BlitNormalHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterNormalHV>(set, slot, x, y);
}
// The add and sub entries take palette sprites only; a deeper sprite is left out rather than
// copied without its blend.
void BlitAdd(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterAdd>(set, slot, x, y);
}
void BlitAddH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterAddH>(set, slot, x, y);
}
void BlitAddV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterAddV>(set, slot, x, y);
}
void BlitAddHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterAddHV>(set, slot, x, y);
}
void BlitSub(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterSub>(set, slot, x, y);
}
void BlitSubH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterSubH>(set, slot, x, y);
}
void BlitSubV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterSubV>(set, slot, x, y);
}
void BlitSubHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    IfDrawable<BlitterSubHV>(set, slot, x, y);
}
// The alphas are passed on as given, with 256 as full strength.
void BlitAddAlpha(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sa, int32_t da) {
    IfDrawable<BlitterAddAlpha>(set, slot, x, y, sa, da);
}
void BlitAddAlphaH(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sa, int32_t da) {
    IfDrawable<BlitterAddAlphaH>(set, slot, x, y, sa, da);
}
void BlitAddAlphaV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sa, int32_t da) {
    IfDrawable<BlitterAddAlphaV>(set, slot, x, y, sa, da);
}
void BlitAddAlphaHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sa, int32_t da) {
    IfDrawable<BlitterAddAlphaHV>(set, slot, x, y, sa, da);
}

// ---- scaled ----

void BlitSpriteScaled(SpriteSet* set, int32_t slot, int32_t x, int32_t y, float xScale, float yScale,
                      BlendMode blend, int32_t sourceAlpha, int32_t destAlpha) {
    // The scaled path works in float; whole coordinates convert exactly up to 16777216 either way.
    const float fx = float(x);
    const float fy = float(y);
    switch (blend) {
        // The default blend draws as none, as in BlitSprite.
        case kBlendDefault:
        case kBlendNone:
            BlitNormalScaled(set, slot, fx, fy, xScale, yScale);
            break;
        case kBlendAdd:
            BlitAddScaled(set, slot, fx, fy, xScale, yScale);
            break;
        case kBlendSub:
            BlitSubScaled(set, slot, fx, fy, xScale, yScale);
            break;
        case kBlendAddAlpha:
            BlitAddAlphaScaled(set, slot, fx, fy, xScale, yScale, sourceAlpha, destAlpha);
            break;
        // kBlendInvalid and any other unlisted value draw nothing.
        default:
            break;
    }
}

// Scales come in here and sizes in pixels go out to the Plain, H, V and HV entries below, so the
// two kinds of function must not be swapped although their parameter types match.
void BlitNormalScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale) {
    SplitScaled(set, slot, x, y, xScale, yScale, kNormalScaled);
}
void BlitAddScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale) {
    SplitScaled(set, slot, x, y, xScale, yScale, kAddScaled);
}
void BlitSubScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale) {
    SplitScaled(set, slot, x, y, xScale, yScale, kSubScaled);
}
// The alphas travel through SplitScaled as its extra arguments and reach the variant unchanged.
void BlitAddAlphaScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                        int32_t sourceAlpha, int32_t destAlpha) {
    SplitScaled(set, slot, x, y, xScale, yScale, kAddAlphaScaled, sourceAlpha, destAlpha);
}
// The colour stays uint16_t all the way, matching ScaledShadowVariant.
void BlitShadowScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                      uint16_t colour) {
    SplitScaled(set, slot, x, y, xScale, yScale, kShadowScaled, colour);
}

void BlitOpaqueScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale) {
    const Sprite* s = SprSetSpriteAt(set, slot);
    // There are no mirrored opaque variants, so only positive scales draw. The negated form also
    // turns NaN away, which a test for <= 0 would let through.
    if (!s || !(xScale > 0) || !(yScale > 0)) return;
    BlitOpaqueScaledPlain(set, slot, x, y, float(s->width) * xScale, float(s->height) * yScale);
}

// Draws with another palette slot by lending it to the sprite for one call. In BlitFetch an
// override palette on the set wins over any slot, so the lent one matters only without an
// override; there a negative slot means no palette and no draw.
void BlitNormalScaledPal(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                         int32_t paletteSlot) {
    Sprite* s = SprSetSpriteAt(set, slot);
    if (!s) return;
    // The sprite belongs to the set and is shared by later draws, so its own slot is kept for
    // putting back.
    const int32_t own = s->paletteSlot;
    s->paletteSlot = paletteSlot;
    BlitNormalScaled(set, slot, x, y, xScale, yScale);
    // Nothing between the two assignments may return early, or the sprite would keep the lent
    // slot.
    s->paletteSlot = own;
}

// Has a fallback the other scaled entries lack: a sprite deeper than 8 bits is still drawn when
// its size does not change.
void BlitNormalScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    const Sprite* s = SprSetSpriteAt(set, slot);
    if (!s) return;
    if (TargetDrawable() && s->depth <= 8) {
        BlitterNormalScaled(set, slot, x, y, dw, dh);
    } else if (dw == float(s->width) && dh == float(s->height)) {
        BlitNormal(set, slot, FloatToIntSat(x), FloatToIntSat(y));
    }
}

// The size is positive even though the image is mirrored; which function is called carries the
// flip.
void BlitNormalScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterNormalScaledH>(set, slot, x, y, dw, dh);
}
void BlitNormalScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterNormalScaledV>(set, slot, x, y, dw, dh);
}
void BlitNormalScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterNormalScaledHV>(set, slot, x, y, dw, dh);
}
// No unscaled fallback here: even at its own size a deeper sprite is not drawn.
void BlitAddScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterAddScaled>(set, slot, x, y, dw, dh);
}
void BlitAddScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterAddScaledH>(set, slot, x, y, dw, dh);
}
void BlitAddScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterAddScaledV>(set, slot, x, y, dw, dh);
}
void BlitAddScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterAddScaledHV>(set, slot, x, y, dw, dh);
}
void BlitSubScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterSubScaled>(set, slot, x, y, dw, dh);
}
void BlitSubScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterSubScaledH>(set, slot, x, y, dw, dh);
}
void BlitSubScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterSubScaledV>(set, slot, x, y, dw, dh);
}
void BlitSubScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterSubScaledHV>(set, slot, x, y, dw, dh);
}
// Takes the size first and the alphas last, the order SplitScaled passes them in.
void BlitAddAlphaScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                             int32_t da) {
    IfDrawable<BlitterAddAlphaScaled>(set, slot, x, y, dw, dh, sa, da);
}
void BlitAddAlphaScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                         int32_t da) {
    IfDrawable<BlitterAddAlphaScaledH>(set, slot, x, y, dw, dh, sa, da);
}
void BlitAddAlphaScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                         int32_t da) {
    IfDrawable<BlitterAddAlphaScaledV>(set, slot, x, y, dw, dh, sa, da);
}
void BlitAddAlphaScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                          int32_t da) {
    IfDrawable<BlitterAddAlphaScaledHV>(set, slot, x, y, dw, dh, sa, da);
}
// Only the shape of the sprite counts, since one colour replaces the palette. In BlitWithOp a
// colour of 0 draws nothing.
void BlitShadowScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                           uint16_t colour) {
    IfDrawable<BlitterShadowScaled>(set, slot, x, y, dw, dh, colour);
}
void BlitShadowScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour) {
    IfDrawable<BlitterShadowScaledH>(set, slot, x, y, dw, dh, colour);
}
void BlitShadowScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour) {
    IfDrawable<BlitterShadowScaledV>(set, slot, x, y, dw, dh, colour);
}
void BlitShadowScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour) {
    IfDrawable<BlitterShadowScaledHV>(set, slot, x, y, dw, dh, colour);
}
// Reached from BlitOpaqueScaled directly instead of through a variant table. In the span loops an
// opaque operation also writes the pixels under index 0.
void BlitOpaqueScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    IfDrawable<BlitterOpaqueScaled>(set, slot, x, y, dw, dh);
}

// ---- rotated ----

void BlitSpriteRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2, BlendMode blend, int32_t sourceAlpha,
                       int32_t destAlpha) {
    // Unlike the scaled path, the scales go on with their signs; FoldRotation deals with them
    // later.
    switch (blend) {
        case kBlendDefault:
        case kBlendNone:
            BlitNormalRotated(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2);
            break;
        case kBlendAdd:
            BlitAddRotated(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2);
            break;
        case kBlendSub:
            BlitSubRotated(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2);
            break;
        case kBlendAddAlpha:
            BlitAddAlphaRotated(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, sourceAlpha,
                                destAlpha);
            break;
        // Unlisted blends, kBlendInvalid among them, end without drawing.
        default:
            break;
    }
}

// Each rotated entry supplies a pair of blitters, the plain one first and the mirrored one second.
// Swapping them would mirror every draw that should not be and the reverse.
void BlitNormalRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2) {
    FoldAndBlit(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, BlitterNormalRotated,
                BlitterNormalRotatedMirror);
}
void BlitAddRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale, float yScale,
                    float xScale2, float yScale2) {
    FoldAndBlit(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, BlitterAddRotated,
                BlitterAddRotatedMirror);
}
void BlitSubRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale, float yScale,
                    float xScale2, float yScale2) {
    FoldAndBlit(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, BlitterSubRotated,
                BlitterSubRotatedMirror);
}
void BlitAddAlphaRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                         float yScale, float xScale2, float yScale2, int32_t sourceAlpha, int32_t destAlpha) {
    // The alphas follow both blitters because FoldAndBlit takes its extra arguments last.
    FoldAndBlit(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, BlitterAddAlphaRotated,
                BlitterAddAlphaRotatedMirror, sourceAlpha, destAlpha);
}
void BlitShadowRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2, uint16_t colour) {
    FoldAndBlit(set, slot, x, y, angle, xScale, yScale, xScale2, yScale2, BlitterShadowRotated,
                BlitterShadowRotatedMirror, colour);
}
// With the second pair of scales at 1, the last two steps of FoldRotation change nothing, so only
// the signs of xScale and yScale affect the angle and the mirror.
void BlitAddAlphaRotatedUnit(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                             float yScale, int32_t sourceAlpha, int32_t destAlpha) {
    BlitAddAlphaRotated(set, slot, x, y, angle, xScale, yScale, 1.0f, 1.0f, sourceAlpha, destAlpha);
}

// ---- true colour ----

void SprBlitSurface(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    // Both ends are looked up by set and slot, the target through the pair held in Target. If
    // either has no surface, nothing is drawn.
    SDL_Surface* from = GfxGetSurface(set, slot);
    SDL_Surface* onto = GfxGetSurface(Target.target, Target.spriteSlot);
    if (!from || !onto) return;
    // SDL reads only the position from this rectangle and ignores its size, hence the zeros. It
    // writes the clipped area back, which is why a local one is used.
    SDL_Rect at{x, y, 0, 0};
    // The null source rectangle means the whole sprite. No scaling takes place, and SDL clips to
    // the clip rectangle held by the destination surface.
    SDL_BlitSurface(from, nullptr, onto, &at);
}
