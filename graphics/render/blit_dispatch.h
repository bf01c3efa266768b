// The entry points every sprite draw goes through: they route by flip, scale,
// angle and blend mode to one blitter, and refuse what the blitters cannot
// draw (a render target not 15 or 16 bits deep, a sprite deeper than 8 bits
// outside the true-colour path, a zero scale, an unknown blend or flip).
#pragma once

#include <cstdint>

#include "graphics/render/blend.h"

struct SpriteSet;

// Flip codes of the unscaled path; the scaled and rotated paths carry flips in
// the signs of their scales.
constexpr int32_t kFlipNone = 0;
constexpr int32_t kFlipH = 1;
constexpr int32_t kFlipV = 2;
constexpr int32_t kFlipHV = 3;

// The three entry points.
void BlitSprite(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t flip, BlendMode blend,
                int32_t sourceAlpha, int32_t destAlpha);
void BlitSpriteScaled(SpriteSet* set, int32_t slot, int32_t x, int32_t y, float xScale, float yScale,
                      BlendMode blend, int32_t sourceAlpha, int32_t destAlpha);
void BlitSpriteRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2, BlendMode blend, int32_t sourceAlpha,
                       int32_t destAlpha);

// Unscaled, one per blend and flip. BlitNormal also draws true-colour surface
// sprites, with SprBlitSurface.
void BlitNormal(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitNormalH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitNormalV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitNormalHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitAdd(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitAddH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitAddV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitAddHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitSub(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitSubH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitSubV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitSubHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitAddAlpha(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha, int32_t destAlpha);
void BlitAddAlphaH(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                   int32_t destAlpha);
void BlitAddAlphaV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                   int32_t destAlpha);
void BlitAddAlphaHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                    int32_t destAlpha);

// Scaled by blend: the sign of each scale picks the flip, a scale of 0 draws
// nothing. The variants take the destination size in pixels.
void BlitNormalScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale);
void BlitAddScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale);
void BlitSubScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale);
void BlitAddAlphaScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                        int32_t sourceAlpha, int32_t destAlpha);
void BlitShadowScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                      uint16_t colour);
// Colour 0 drawn too; positive scales only.
void BlitOpaqueScaled(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale);
// BlitNormalScaled with the sprite's palette slot replaced for this one draw.
void BlitNormalScaledPal(SpriteSet* set, int32_t slot, float x, float y, float xScale, float yScale,
                         int32_t paletteSlot);

void BlitNormalScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitNormalScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitNormalScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitNormalScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitAddScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitAddScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitAddScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitAddScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitSubScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitSubScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitSubScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitSubScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitAddAlphaScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                             int32_t sourceAlpha, int32_t destAlpha);
void BlitAddAlphaScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                         int32_t sourceAlpha, int32_t destAlpha);
void BlitAddAlphaScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                         int32_t sourceAlpha, int32_t destAlpha);
void BlitAddAlphaScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                          int32_t sourceAlpha, int32_t destAlpha);
void BlitShadowScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                           uint16_t colour);
void BlitShadowScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour);
void BlitShadowScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour);
void BlitShadowScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour);
void BlitOpaqueScaledPlain(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);

// Rotated by blend: negative scales are folded into the angle and the choice
// between a blitter's normal and mirrored form.
void BlitNormalRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2);
void BlitAddRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale, float yScale,
                    float xScale2, float yScale2);
void BlitSubRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale, float yScale,
                    float xScale2, float yScale2);
void BlitAddAlphaRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                         float yScale, float xScale2, float yScale2, int32_t sourceAlpha, int32_t destAlpha);
// Subtracts one RGB565 colour wherever the sprite's pixel is not 0.
void BlitShadowRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2, uint16_t colour);
// BlitAddAlphaRotated with the second scale pair 1, 1.
void BlitAddAlphaRotatedUnit(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                             float yScale, int32_t sourceAlpha, int32_t destAlpha);

// Copies the whole surface of a true-colour sprite onto the render target's
// surface with its top-left corner at (x, y); nothing unless both are surfaces.
void SprBlitSurface(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
