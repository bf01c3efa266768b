// The frame buffer: the 16-bit RGB565 image every screen composes into, a
// sprite set of one surface sprite whose rows are contiguous.
#pragma once

#include <cstdint>

struct SpriteSet;

// RGB565 channel masks of every drawing target.
constexpr uint32_t kRgb565RedMask = 0xF800;
constexpr uint32_t kRgb565GreenMask = 0x07E0;
constexpr uint32_t kRgb565BlueMask = 0x001F;

// A set holding sprite (0, 0): width x height, depth 16, stored as an SDL
// surface over zeroed pixels of pitch exactly 2 x width. Null when anything
// cannot be made (OutOfMemoryFlag set when memory ran out).
SpriteSet* GfxCreateScreenBuffer(int32_t width, int32_t height);
