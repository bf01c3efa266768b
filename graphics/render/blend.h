// Blend modes and the RGB565 pixel operations every blitter applies.
#pragma once

#include <cstdint>

// How a sprite is combined with the target.
using BlendMode = int32_t;
constexpr BlendMode kBlendInvalid = -2;  // an unknown name: drawn as nothing
constexpr BlendMode kBlendDefault = -1;  // drawn as none
constexpr BlendMode kBlendNone = 0;      // plain copy, colour 0 transparent
constexpr BlendMode kBlendAdd = 1;
constexpr BlendMode kBlendSub = 2;
constexpr BlendMode kBlendAddAlpha = 3;  // source x source alpha + target x destination alpha

// Alphas run 0 to 256 (256 = 1.0).
constexpr int32_t kAlphaOne = 256;

// "none", "add", "addalpha", "add1", "sub", "default" or empty, ignoring case;
// anything else is kBlendInvalid. Only "add1" writes the alphas (256 and 128).
// Null is the empty name.
BlendMode GfxParseBlendMode(const char* name, int32_t* sourceAlpha, int32_t* destAlpha);

// RGB565 channel masks.
constexpr uint32_t kMaskR = 0xF800;
constexpr uint32_t kMaskG = 0x07E0;
constexpr uint32_t kMaskB = 0x001F;
// Each channel halved: the shifted-in top bit of every channel cleared.
constexpr uint32_t kHalfMask = 0x7BEF;

// Channels of 0 to 255 to RGB565: the top five, six and five bits kept.
inline uint16_t Rgb565Pack(uint32_t r, uint32_t g, uint32_t b) {
    return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Per channel min(d + s, channel mask). The red and blue sums carry into bits
// 16 and 5, green into bit 11; each carry is spread over its channel's bits.
inline uint16_t Rgb565AddSat(uint32_t d, uint32_t s) {
    uint32_t rb = (d & (kMaskR | kMaskB)) + (s & (kMaskR | kMaskB));
    uint32_t g = (d & kMaskG) + (s & kMaskG);
    uint32_t rbCarry = rb & 0x10020;
    uint32_t gCarry = g & 0x800;
    rb = (rb | (rbCarry - (rbCarry >> 5))) & (kMaskR | kMaskB);
    g = (g | (gCarry - (gCarry >> 6))) & kMaskG;
    return uint16_t(rb | g);
}

// Per channel max(d - s, 0), as the complement of adding s to the complement.
inline uint16_t Rgb565SubSat(uint32_t d, uint32_t s) {
    return uint16_t(~Rgb565AddSat(~d & 0xFFFF, s));
}

// Per channel ((c x a) >> 8) & mask, the masked fields taken in place. The
// masked result depends only on the low 14 bits of a (two's complement), so any
// alpha from content is reduced to them and the products stay in 32 bits.
inline uint16_t Rgb565Scale(uint32_t c, int32_t a) {
    const int32_t a14 = int32_t(uint32_t(a) & 0x3FFF);
    int32_t r = ((int32_t(c & kMaskR) * a14) >> 8) & int32_t(kMaskR);
    int32_t g = ((int32_t(c & kMaskG) * a14) >> 8) & int32_t(kMaskG);
    int32_t b = ((int32_t(c & kMaskB) * a14) >> 8) & int32_t(kMaskB);
    return uint16_t(r | g | b);
}

// The addalpha source term of every palette entry: the palette scaled by the
// source alpha. All 256 entries are filled, so an index beyond the palette's
// colour count reads a defined value.
void AddAlphaSourceTable(const uint16_t* palette, int32_t sourceAlpha, uint16_t* out);
