// A reference blitter written plainly from the drawing rules, one pixel at a
// time, and helpers that hold the same picture as a sprite set and render
// target, so the engine's blitters can be compared with it frame for frame.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

struct SpriteSet;

struct RefSprite {
    int32_t width = 0;
    int32_t height = 0;
    int32_t axisX = 0;
    int32_t axisY = 0;
    std::vector<uint8_t> pixels;          // width x height indexes
    std::array<uint8_t, 1024> colours{};  // 256 RGBA colours
    int32_t colourCount = 256;            // the palette's count
    std::array<uint16_t, 256> table{};    // RGB565 table, as the palette holds it
};

struct RefFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = -1;
    int32_t clipBottom = -1;
};

enum class RefKind { Normal, Opaque, Add, Sub, AddAlpha, Shadow };

struct RefBlend {
    RefKind kind = RefKind::Normal;
    int32_t sourceAlpha = 256;
    int32_t destAlpha = 0;
    uint16_t colour = 0;  // shadow
};

// Unscaled: the axis at (x, y).
void RefBlitUnscaled(RefFrame& f, const RefSprite& s, const RefBlend& b, bool flipH, bool flipV, int32_t x,
                     int32_t y);
// Scaled: the axis at (x, y), dw x dh target pixels.
void RefBlitScaled(RefFrame& f, const RefSprite& s, const RefBlend& b, bool flipH, bool flipV, float x,
                   float y, float dw, float dh);
// Scaled with flips in the signs of the scales, as the scaled entries split them.
void RefBlitScaledSigned(RefFrame& f, const RefSprite& s, const RefBlend& b, float x, float y, float xScale,
                         float yScale);
// Rotated, normal or mirrored form, positive scales.
void RefBlitRotated(RefFrame& f, const RefSprite& s, const RefBlend& b, bool mirror, float x, float y,
                    float angle, float xScale, float yScale, float xScale2, float yScale2);

// A picture of random indexes (about `clear` in 256 of them 0) with random
// colours; the table is filled as a fresh palette fills it.
RefSprite RefRandomSprite(std::mt19937& rng, int32_t width, int32_t height, int32_t axisX, int32_t axisY,
                          int32_t clear = 64, int32_t colourCount = 256);
// Rebuilds the table from the colours, as a fresh palette does.
void RefRefreshTable(RefSprite* s);
// A frame of random pixels with the whole frame as clip.
RefFrame RefRandomFrame(std::mt19937& rng, int32_t width, int32_t height);
// A black frame with the whole frame as clip.
RefFrame RefBlankFrame(int32_t width, int32_t height);

// The sprite as an 8-bit set: sprite slot 0 in raw storage with its palette at
// palette slot 0. Free with SprSetFree.
SpriteSet* RefMakeSpriteSet(const RefSprite& s);
// The frame as a 16-bit raw target set, made the render target with the
// frame's clip (the clip is stored as given). Free with SprSetFree.
SpriteSet* RefMakeTarget(const RefFrame& f, int32_t depth = 16);
// The target's pixels now.
std::vector<uint16_t> RefTargetPixels(SpriteSet* target);

// The engine's blitter of that kind and flip (or form) on sprite slot 0; false
// when the family has no such blitter (opaque flipped or rotated, shadow unscaled).
bool FastBlitUnscaled(SpriteSet* set, const RefBlend& b, bool flipH, bool flipV, int32_t x, int32_t y);
bool FastBlitScaled(SpriteSet* set, const RefBlend& b, bool flipH, bool flipV, float x, float y, float dw,
                    float dh);
bool FastBlitRotated(SpriteSet* set, const RefBlend& b, bool mirror, float x, float y, float angle,
                     float xScale, float yScale, float xScale2, float yScale2);

// Index of the first pixel where the two differ, -1 when they agree.
int64_t RefFirstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);
