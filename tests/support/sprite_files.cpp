/*
 * Drives the sprite loaders and blitters with arbitrary bytes, and loads or patches sprite files
 * for tests. Both fuzz drivers take the same path: open the bytes as a stream, load a set, read
 * its pixels and palettes, draw its sprites into a small frame, then free the set and close the
 * stream. The reading and drawing helpers accept a null set, so a rejected input needs no branch.
 * Drawing goes through the global render target, so it is not for concurrent use.
 */
#include "tests/support/sprite_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/util.h"
#include "services/text/stream.h"
#include "tests/support/blit_reference.h"

Rgb TestRgb256(int seed) {
    Rgb c;
    for (int i = 0; i < 256; ++i) {
        c.push_back(uint8_t(i));
        c.push_back(uint8_t(255 - i));
        c.push_back(uint8_t(i / 2 + seed));
    }
    return c;
}

namespace {

void TouchAllPixels(SpriteSet* set) {
    if (!set || !set->sprites) return;
    for (int32_t i = 0; i < set->sprites->capacity; ++i) {
        Sprite* s = SprSetSpriteAt(set, i);
        if (!s) continue;
        // Volatile, so the compiler cannot drop the reads that are the whole point here.
        volatile uint8_t sink = 0;
        const uint8_t* p = SprGetPixels(set, i);
        size_t n = size_t(s->width) * size_t(s->height) * size_t(SprBytesPerPixel(s->depth));
        if (p && s->storage != kSprSurface) {
            // A stride of 61 samples the pixels cheaply and the last byte is read separately: 100
            // bytes are read at 0, 61 and 99, so a memory checker still notices a buffer that is
            // too short.
            for (size_t k = 0; k < n; k += 61) sink = uint8_t(sink + p[k]);
            if (n) sink = uint8_t(sink + p[n - 1]);
        }
        Palette* pal = SprSetUpdatePalette(set, s->paletteSlot);
        if (pal) sink = uint8_t(sink + pal->table[255]);
        (void)sink;
    }
}

// A 256-colour palette to draw sprites with in place of their own.
Palette* OverridePalette() {
    static Palette pal = [] {
        // Static so that the colours outlive the initialiser: PalInit gets 0 here, not the 1 with
        // which AddTestPalette makes an owning copy.
        static std::vector<uint8_t> rgba;
        Rgb rgb = TestRgb256(7);
        for (size_t i = 0; i < rgb.size(); i += 3)
            rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
        Palette p;
        PalInit(&p, 256, rgba.data(), 0);
        return p;
    }();
    return &pal;
}

// Every sprite through the blit dispatch into a small frame, with its own
// palette and with an override palette: unscaled with every flip and blend at
// both corners (so the first and the last pixels are read), scaled down to fit
// and mirrored, rotated, shadowed and opaque.
void DrawAllSprites(SpriteSet* set) {
    if (!set || !set->sprites) return;
    static const int sineReady = GfxInitSineTable();
    if (!sineReady) return;
    constexpr int32_t kSide = 24;
    RefFrame f;
    f.width = kSide;
    f.height = kSide;
    f.pixels.assign(size_t(kSide) * kSide, 0x1234);
    f.clipRight = kSide - 1;
    f.clipBottom = kSide - 1;
    SpriteSet* frame = RefMakeTarget(f);
    for (Palette* pal : {static_cast<Palette*>(nullptr), OverridePalette()}) {
        set->overridePalette = pal;
        for (int32_t i = 0; i < set->sprites->capacity; ++i) {
            const Sprite* s = SprSetSpriteAt(set, i);
            if (!s) continue;
            // Each corner is where the axis goes so that the sprite's top left, or its bottom
            // right, meets the frame's: a width of 100 with axis 10 gives x 10 and then -66.
            const int32_t corners[2][2] = {{s->axisX, s->axisY},
                                           {s->axisX + kSide - s->width, s->axisY + kSide - s->height}};
            for (const auto& at : corners) {
                for (int32_t flip = kFlipNone; flip <= kFlipHV; ++flip) {
                    for (BlendMode blend : {kBlendNone, kBlendAdd, kBlendSub, kBlendAddAlpha}) {
                        BlitSprite(set, i, at[0], at[1], flip, blend, 128, 128);
                    }
                }
            }
            // The 1 keeps an empty sprite from dividing by zero; a 96 by 48 sprite gets 0.25.
            const float fit = float(kSide) / float(std::max({s->width, s->height, 1}));
            for (float sx : {fit, -fit}) {
                BlitSpriteScaled(set, i, kSide / 2, kSide / 2, sx, -sx, kBlendAddAlpha, 200, 56);
                BlitShadowScaled(set, i, kSide / 2, kSide / 2, sx, sx, 0x0841);
                BlitSpriteRotated(set, i, kSide / 2, kSide / 2, 33.0f, sx, fit, 1.0f, -1.0f, kBlendNone, 256,
                                  0);
            }
            BlitSpriteScaled(set, i, corners[1][0], corners[1][1], 1.0f, 1.0f, kBlendNone, 256, 0);
            BlitOpaqueScaled(set, i, 0, 0, fit, fit);
        }
    }
    // The override palette is shared between sets, so this set lets go of it before it is copied
    // or freed.
    set->overridePalette = nullptr;
    SprSetFree(frame);
    Target = RenderTarget{};
}

}  // namespace

void FuzzOneSpriteFile(const uint8_t* data, size_t size) {
    // One cache serves all inputs of the run, which saves building it each time; it is installed
    // again on each call.
    static DecodePool* pool = DecodePoolCreate(1 << 20);
    SprDecodePool = pool;
    MFstream* s = MFopenMem(data, size);
    SpriteSet* set = SffLoad(s);
    TouchAllPixels(set);
    DrawAllSprites(set);
    SpriteSet* copy = set ? SprSetCopy(set) : nullptr;
    SprSetFree(copy);
    SprSetFree(set);
    const SprListEntry list[] = {{0, 0}, {9000, 0}, {9000, 1}, {-1, 0}};
    // Reads the same stream a second time without a rewind, which relies on SffLoad leaving the
    // position at the start.
    set = SffLoadSubset(s, list);
    TouchAllPixels(set);
    DrawAllSprites(set);
    SprSetFree(set);
    MFclose(s);
}

void FuzzOnePcx(const uint8_t* data, size_t size) {
    MFstream* s = MFopenMem(data, size);
    SpriteSet* set = PcxLoadSet(s);
    TouchAllPixels(set);
    DrawAllSprites(set);
    SprSetFree(set);
    MFclose(s);
}

std::string SffV2RepeatPaletteNode(const std::string& bytes, size_t node, int64_t count, uint16_t group) {
    auto field = [&](size_t at) { return LeU32(reinterpret_cast<const uint8_t*>(bytes.data()) + at); };
    const uint32_t tableAt = field(44);
    const uint32_t palettes = field(48);
    const size_t end = size_t(tableAt) + 16 * size_t(palettes);
    // Skips the node's group and number, so the 12 bytes copied are the rest of its 16.
    const size_t named = size_t(tableAt) + 16 * node + 4;
    std::string nodes;
    nodes.reserve(size_t(count) * 16);
    for (int64_t i = 0; i < count; ++i) {
        // With count 65537 the last node is (group + 1, 0).
        PutLe16(&nodes, uint32_t(group + i / 65536));
        PutLe16(&nodes, uint32_t(i % 65536));
        nodes.append(bytes, named, 12);
    }
    std::string out = bytes.substr(0, end) + nodes + bytes.substr(end);
    PutLe32(&out, 48, palettes + uint32_t(count));
    // The blocks after the table move by what it grew.
    for (size_t at : {size_t(36), size_t(52), size_t(60)}) {
        // The lambda reads the original bytes, so each offset is moved at most once. With 3 nodes
        // added to a table ending at 576, a block at 576 moves to 624 and one below 576 stays.
        if (field(at) >= end) PutLe32(&out, at, field(at) + uint32_t(nodes.size()));
    }
    return out;
}

SpriteSet* SffLoadBytes(const std::string& bytes, const SprListEntry* list) {
    MFstream* s = MFopenMem(bytes.data(), bytes.size());
    SpriteSet* set = list ? SffLoadSubset(s, list) : SffLoad(s);
    EXPECT_EQ(MFtell(s), 0) << "a load leaves the stream where it was";
    MFclose(s);
    return set;
}

Pixels SpritePixels(SpriteSet* set, int32_t group, int32_t number) {
    int32_t slot = set && set->sprites ? PoolFind(set->sprites, group, number) : -1;
    Sprite* s = SprSetSpriteAt(set, slot);
    const uint8_t* p = SprGetPixels(set, slot);
    if (!s || !p) return {};
    return Pixels(p, p + size_t(s->width) * size_t(s->height) * size_t(SprBytesPerPixel(s->depth)));
}
