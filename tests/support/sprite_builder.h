// Builds sprite sets in memory, for tests that need sprites and palettes
// without a sprite file.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "tests/support/sprite_encode.h"

// RGBA colours (4 bytes each); the n-th of a test palette.
std::vector<uint8_t> TestColours(int count, int seed = 0);

// An 8-bit sprite that owns a copy of its pixels (raw storage) or of their
// compressed form (compression 2 RLE8, 3 RLE5, 4 LZ5), with a row table and a
// fresh cache key; linked to palette slot paletteSlot (-1 none). The slot, or -1.
int32_t AddTestSprite(SpriteSet* set, int32_t group, int32_t number, int32_t width, int32_t height,
                      const Pixels& pixels, int compression = 0, int32_t axisX = 0, int32_t axisY = 0,
                      int32_t paletteSlot = -1);
// A palette owning a copy of count RGBA colours. The slot, or -1.
int32_t AddTestPalette(SpriteSet* set, int32_t group, int32_t number, const std::vector<uint8_t>& colours);

// A decode cache for the scope of a test, installed as the run's cache.
struct DecodePool;
class DecodePoolScope {
public:
    explicit DecodePoolScope(int64_t bytes = 256 * 1024);
    ~DecodePoolScope();
    DecodePoolScope(const DecodePoolScope&) = delete;
    DecodePoolScope& operator=(const DecodePoolScope&) = delete;
    DecodePool* pool;
};
