// Scaled blitters: the sprite's axis lands at (x, y) and the sprite covers
// dw x dh target pixels (positive; the flip is in the choice of blitter).
#pragma once

#include <cstdint>

struct SpriteSet;

// A position or size that is not finite draws nothing, and neither does a width or height of zero
// or less. When both sizes are within 0.001 of the sprite's own, the position is turned into
// integers and the unscaled drawing is used.
void BlitterNormalScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
// The H forms mirror the axis with the picture, so it still lands on x: with width 10, axisX 2 and
// dw 20 the left edge is x - 14, against x - 4 in the plain form.
void BlitterNormalScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
// The V forms do the same with rows: the top edge is y - (height - 1 - axisY) * dh / height.
void BlitterNormalScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterNormalScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);

// Colour 0 drawn too.
void BlitterOpaqueScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);

void BlitterAddScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterAddScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterAddScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterAddScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);

void BlitterAddAlphaScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                           int32_t sourceAlpha, int32_t destAlpha);
void BlitterAddAlphaScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                            int32_t sourceAlpha, int32_t destAlpha);
void BlitterAddAlphaScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                            int32_t sourceAlpha, int32_t destAlpha);
void BlitterAddAlphaScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                             int32_t sourceAlpha, int32_t destAlpha);

void BlitterSubScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterSubScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterSubScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);
void BlitterSubScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh);

// Subtracts the RGB565 colour wherever the sprite's pixel is not 0.
void BlitterShadowScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, uint16_t colour);
// Shadows take the scaled path even at the sprite's own size, so their edges keep the fractional
// rounding: a top edge at 10.5 starts on row 10, one at 10.6 on row 11.
void BlitterShadowScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                          uint16_t colour);
void BlitterShadowScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                          uint16_t colour);
void BlitterShadowScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                           uint16_t colour);
