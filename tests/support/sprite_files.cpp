#include "tests/support/sprite_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_file.h"
#include "services/text/stream.h"
#include "tests/support/blit_reference.h"
#include "tests/support/le_bytes.h"

namespace {

constexpr size_t kSffHeader = 512;

std::string SffHeader(uint32_t version) {
    std::string h("VorclastSpr", 11);
    h.push_back('\0');
    PutLe32(&h, version);
    h.resize(kSffHeader, '\0');
    return h;
}

std::string PcxHeader(int width, int height, int planes, int bytesPerLine, const Rgb* palette, int xmin,
                      int ymin) {
    std::string h;
    h.push_back(10);  // manufacturer
    h.push_back(5);   // version
    h.push_back(1);   // run-length encoding
    h.push_back(8);   // bits per pixel per plane
    PutLe16(&h, uint16_t(xmin));
    PutLe16(&h, uint16_t(ymin));
    PutLe16(&h, uint16_t(xmin + width - 1));
    PutLe16(&h, uint16_t(ymin + height - 1));
    PutLe16(&h, 72);
    PutLe16(&h, 72);
    for (int i = 0; i < 48; ++i)
        h.push_back(char(palette && size_t(i) < palette->size() ? (*palette)[size_t(i)] : 0));
    h.push_back(0);
    h.push_back(char(planes));
    PutLe16(&h, uint16_t(bytesPerLine));
    PutLe16(&h, 1);
    h.resize(128, '\0');
    return h;
}

// One scan line of one plane, padded to bytesPerLine with zeros.
void EncodeLine(std::string* out, const std::vector<uint8_t>& line) {
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
        if (n > 1 || line[i] >= 0xC0) out->push_back(char(0xC0 | n));
        out->push_back(char(line[i]));
        i += n;
    }
}

}  // namespace

void PutLe16(std::string* bytes, size_t at, uint16_t value) {
    (*bytes)[at] = char(value & 0xFF);
    (*bytes)[at + 1] = char(value >> 8);
}

void PutLe32(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

Rgb TestRgb256(int seed) {
    Rgb c;
    for (int i = 0; i < 256; ++i) {
        c.push_back(uint8_t(i));
        c.push_back(uint8_t(255 - i));
        c.push_back(uint8_t(i / 2 + seed));
    }
    return c;
}

std::string PcxWrite8(int width, int height, const Pixels& pixels, const Rgb* palette, int xmin, int ymin) {
    int bytesPerLine = (width + 1) & ~1;
    std::string out = PcxHeader(width, height, 1, bytesPerLine, palette, xmin, ymin);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(size_t(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) line[size_t(x)] = pixels[size_t(y * width + x)];
        EncodeLine(&out, line);
    }
    if (palette) {
        out.push_back(12);
        out.append(palette->begin(), palette->end());
    }
    return out;
}

std::string PcxWrite24(int width, int height, const std::vector<uint8_t>& rgb) {
    int bytesPerLine = (width + 1) & ~1;
    std::string out = PcxHeader(width, height, 3, bytesPerLine, nullptr, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<uint8_t> line(size_t(bytesPerLine), 0);
            for (int x = 0; x < width; ++x) line[size_t(x)] = rgb[size_t((y * width + x) * 3 + plane)];
            EncodeLine(&out, line);
        }
    }
    return out;
}

std::string ActWrite(const Rgb& rgbByIndex) {
    std::string out;
    for (int k = 0; k < 256; ++k) {
        size_t i = size_t(255 - k) * 3;
        for (int c = 0; c < 3; ++c)
            out.push_back(char(i + size_t(c) < rgbByIndex.size() ? rgbByIndex[i + size_t(c)] : 0));
    }
    return out;
}

std::string SffV1Write(const std::vector<SffV1Subfile>& subfiles) {
    std::string out = SffHeader(0x01000100);
    PutLe32(&out, 20, uint32_t(subfiles.size()));
    PutLe32(&out, 24, uint32_t(kSffHeader));
    PutLe32(&out, 28, 32);
    for (size_t i = 0; i < subfiles.size(); ++i) {
        const SffV1Subfile& sf = subfiles[i];
        size_t next = out.size() + 32 + sf.image.size();
        PutLe32(&out, i + 1 < subfiles.size() ? uint32_t(next) : 0);
        PutLe32(&out, uint32_t(sf.image.size()));
        PutLe16(&out, uint16_t(sf.axisX));
        PutLe16(&out, uint16_t(sf.axisY));
        PutLe16(&out, uint16_t(sf.group));
        PutLe16(&out, uint16_t(sf.number));
        PutLe16(&out, uint16_t(sf.image.empty() ? sf.link : 0));
        out.push_back(sf.samePalette ? 1 : 0);
        out.append(13, '\0');
        out += sf.image;
    }
    return out;
}

size_t SffV2SpriteNodeAt(size_t index) {
    return kSffHeader + 28 * index;
}

size_t SffV2PaletteNodeAt(size_t spriteCount, size_t index) {
    return SffV2SpriteNodeAt(spriteCount) + 16 * index;
}

std::string SffV2Write(const std::vector<SffV2Palette>& palettes, const std::vector<SffV2Sprite>& sprites,
                       uint32_t version) {
    std::string literal;
    std::string translated;
    std::string paletteNodes;
    for (const SffV2Palette& p : palettes) {
        bool linked = p.link >= 0;
        PutLe16(&paletteNodes, p.group);
        PutLe16(&paletteNodes, p.number);
        PutLe16(&paletteNodes,
                uint16_t(linked ? palettes[size_t(p.link)].colours.size() / 4 : p.colours.size() / 4));
        PutLe16(&paletteNodes, uint16_t(linked ? p.link : 0));
        PutLe32(&paletteNodes, linked ? 0 : uint32_t(literal.size()));
        PutLe32(&paletteNodes, linked ? 0 : uint32_t(p.colours.size()));
        if (!linked) literal.append(p.colours.begin(), p.colours.end());
    }
    std::string spriteNodes;
    for (const SffV2Sprite& s : sprites) {
        bool linked = s.link >= 0;
        std::string data = s.data.empty() ? EncodeSprite(s.compression, s.pixels) : s.data;
        std::string& blockOf = s.translated ? translated : literal;
        PutLe16(&spriteNodes, s.group);
        PutLe16(&spriteNodes, s.number);
        PutLe16(&spriteNodes, uint16_t(s.width));
        PutLe16(&spriteNodes, uint16_t(s.height));
        PutLe16(&spriteNodes, uint16_t(s.axisX));
        PutLe16(&spriteNodes, uint16_t(s.axisY));
        PutLe16(&spriteNodes, uint16_t(linked ? s.link : 0));
        spriteNodes.push_back(char(s.compression));
        spriteNodes.push_back(char(s.depth));
        PutLe32(&spriteNodes, linked ? 0 : uint32_t(blockOf.size()));
        PutLe32(&spriteNodes, linked ? 0 : uint32_t(data.size()));
        PutLe16(&spriteNodes, s.palette);
        PutLe16(&spriteNodes, s.translated ? 1 : 0);
        if (!linked) blockOf += data;
    }
    std::string out = SffHeader(version);
    size_t spriteAt = kSffHeader;
    size_t paletteAt = spriteAt + spriteNodes.size();
    size_t literalAt = paletteAt + paletteNodes.size();
    size_t translatedAt = literalAt + literal.size();
    PutLe32(&out, 36, uint32_t(spriteAt));
    PutLe32(&out, 40, uint32_t(sprites.size()));
    PutLe32(&out, 44, uint32_t(paletteAt));
    PutLe32(&out, 48, uint32_t(palettes.size()));
    PutLe32(&out, 52, uint32_t(literalAt));
    PutLe32(&out, 56, uint32_t(literal.size()));
    PutLe32(&out, 60, uint32_t(translatedAt));
    PutLe32(&out, 64, uint32_t(translated.size()));
    return out + spriteNodes + paletteNodes + literal + translated;
}

namespace {

void TouchAllPixels(SpriteSet* set) {
    if (!set || !set->sprites) return;
    for (int32_t i = 0; i < set->sprites->capacity; ++i) {
        Sprite* s = SprSetSpriteAt(set, i);
        if (!s) continue;
        volatile uint8_t sink = 0;
        const uint8_t* p = SprGetPixels(set, i);
        size_t n = size_t(s->width) * size_t(s->height) * size_t(SprBytesPerPixel(s->depth));
        if (p && s->storage != kSprSurface) {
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
            const int32_t corners[2][2] = {{s->axisX, s->axisY},
                                           {s->axisX + kSide - s->width, s->axisY + kSide - s->height}};
            for (const auto& at : corners) {
                for (int32_t flip = kFlipNone; flip <= kFlipHV; ++flip) {
                    for (BlendMode blend : {kBlendNone, kBlendAdd, kBlendSub, kBlendAddAlpha}) {
                        BlitSprite(set, i, at[0], at[1], flip, blend, 128, 128);
                    }
                }
            }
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
    set->overridePalette = nullptr;
    SprSetFree(frame);
    Target = RenderTarget{};
}

}  // namespace

void FuzzOneSpriteFile(const uint8_t* data, size_t size) {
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
