// Rotated blitters: the sprite scaled in its own axes (x, y scale), turned
// counter-clockwise on screen by angle degrees, then scaled along the screen
// axes (the second pair), with its axis at (floor(x + 0.5), floor(y + 0.5)).
// The mirrored forms draw the same picture mirrored about the drawing
// position's column. Scales must be positive: the dispatch folds negative ones
// into the angle and the choice of form.
#pragma once

#include <cstdint>

struct SpriteSet;

void BlitterNormalRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                          float yScale, float xScale2, float yScale2);
void BlitterNormalRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                                float yScale, float xScale2, float yScale2);
void BlitterAddRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2);
void BlitterAddRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                             float yScale, float xScale2, float yScale2);
void BlitterAddAlphaRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                            float yScale, float xScale2, float yScale2, int32_t sourceAlpha,
                            int32_t destAlpha);
void BlitterAddAlphaRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                                  float yScale, float xScale2, float yScale2, int32_t sourceAlpha,
                                  int32_t destAlpha);
void BlitterSubRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                       float yScale, float xScale2, float yScale2);
void BlitterSubRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                             float yScale, float xScale2, float yScale2);
void BlitterShadowRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                          float yScale, float xScale2, float yScale2, uint16_t colour);
void BlitterShadowRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xScale,
                                float yScale, float xScale2, float yScale2, uint16_t colour);

// The angle index in 1/8 degrees, 0 .. 2879, of an angle in degrees; -1 when
// the angle is not finite.
int32_t BlitAngleIndex(float angle);
