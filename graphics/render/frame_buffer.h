// The frame buffer: the 16-bit RGB565 image every screen composes into, a
// sprite set of one surface sprite whose rows are contiguous.
#pragma once

#include <cstdint>

struct SpriteSet;

// A set holding sprite (0, 0): width x height, depth 16, stored as an SDL
// surface over zeroed pixels of pitch exactly 2 x width. Null when anything
// cannot be made (OutOfMemoryFlag set when memory ran out).
SpriteSet* GfxCreateScreenBuffer(int32_t width, int32_t height);
