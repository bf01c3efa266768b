/*
 * Fills sprite sets and a decode cache for tests straight from memory. A sprite or palette is
 * first completed as a local record, then handed to the set; once a slot is returned the set holds
 * the memory, and on failure it is freed here and -1 comes back.
 */
#include "tests/support/sprite_builder.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/sprite/sprite_cache.h"

std::vector<uint8_t> TestColours(int count, int seed) {
    std::vector<uint8_t> c(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        c[size_t(4 * i)] = uint8_t(i + seed);
        c[size_t(4 * i + 1)] = uint8_t(255 - i);
        c[size_t(4 * i + 2)] = uint8_t(i * 3 + seed);
        c[size_t(4 * i + 3)] = 0;
    }
    return c;
}

int32_t AddTestSprite(SpriteSet* set, int32_t group, int32_t number, int32_t width, int32_t height,
                      const Pixels& pixels, int compression, int32_t axisX, int32_t axisY,
                      int32_t paletteSlot) {
    std::string bytes = EncodeSprite(compression, pixels);
    Sprite s{};
    s.width = width;
    s.height = height;
    s.axisX = axisX;
    s.axisY = axisY;
    s.depth = 8;
    s.colourCount = 256;
    // A compression outside the range from RLE8 to LZ5 is stored as raw, with a data size of 0 and
    // no cache key.
    s.storage = compression >= kSprRle8 && compression <= kSprLz5 ? compression : kSprRaw;
    s.dataSize = s.storage == kSprRaw ? 0 : int32_t(bytes.size());
    // The extra byte keeps the request above zero, so a null result means only that memory ran
    // out, even for an empty sprite.
    s.data = std::malloc(bytes.size() + 1);
    if (!s.data) return -1;
    std::memcpy(s.data, bytes.data(), bytes.size());
    s.ownsData = 1;
    s.paletteSlot = paletteSlot;
    if (s.storage != kSprRaw) s.cacheKey = SprNewCacheKey();
    if (height > 0 && !SprBuildRowTable(&s)) {
        SprFree(&s);
        return -1;
    }
    int32_t slot = SprSetAddSpriteSlot(set, s, group, number);
    if (slot < 0) SprFree(&s);
    return slot;
}

int32_t AddTestPalette(SpriteSet* set, int32_t group, int32_t number, const std::vector<uint8_t>& colours) {
    Palette p;
    if (!PalInit(&p, int32_t(colours.size() / 4), colours.data(), 1)) return -1;
    int32_t slot = SprSetAddPaletteSlot(set, p, group, number);
    if (slot < 0) std::free(p.colours);
    return slot;
}

DecodePoolScope::DecodePoolScope(int64_t bytes) : pool(DecodePoolCreate(bytes)) {
    SprDecodePool = pool;
}

DecodePoolScope::~DecodePoolScope() {
    // A pool installed later by someone else stays in place.
    if (SprDecodePool == pool) SprDecodePool = nullptr;
    DecodePoolFree(pool);
}
