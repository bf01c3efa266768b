// Unscaled blitters: the sprite's axis lands at (x, y); H reads each source row
// from its right end, V reads the rows from the bottom.
#pragma once

#include <cstdint>

struct SpriteSet;

// The scaled forms use the same drawing when the target size matches the sprite's, so a change to
// it shows in both sets. Nothing is returned, so a caller cannot tell that a sprite was not
// fetched.
void BlitterNormal(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterNormalH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterNormalV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
// Flipping both ways amounts to turning the sprite by 180 degrees, not to a mirror image.
void BlitterNormalHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);

// Colour 0 drawn too.
void BlitterOpaque(SpriteSet* set, int32_t slot, int32_t x, int32_t y);

void BlitterAdd(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterAddH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterAddV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterAddHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);

// Position and alphas are all int32_t, so the compiler will not notice swapped arguments: the
// source alpha comes first.
void BlitterAddAlpha(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                     int32_t destAlpha);
void BlitterAddAlphaH(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                      int32_t destAlpha);
void BlitterAddAlphaV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                      int32_t destAlpha);
void BlitterAddAlphaHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                       int32_t destAlpha);

// No shadow forms follow, as the scaled shadow blitters handle the sprite's own size themselves.
void BlitterSub(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterSubH(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterSubV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
void BlitterSubHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y);
