/*
 * Draws sprites into a 16-bit frame in plain wide arithmetic and calls the engine's blitters on
 * the same picture, so a test can compare the two. A reference draw works out which target pixels
 * it covers, maps each back to a sprite pixel and hands both to Painter, which applies the blend.
 * Rotated draws at 0 and 180 degrees go on to the scaled routine, and scaled draws at natural size
 * go on to the unscaled one. On the engine's side RefMakeTarget sets the global Target, which has
 * to happen before a FastBlit call, and RefTargetPixels reads the result back.
 */
#include "tests/support/blit_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/render/blit_rotated.h"
#include "graphics/render/blit_scaled.h"
#include "graphics/render/blit_unscaled.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"

namespace {

constexpr int64_t kR = 0xF800;
constexpr int64_t kG = 0x07E0;
constexpr int64_t kB = 0x001F;
constexpr int64_t kMasks[3] = {kR, kG, kB};

// The channel stays at its place in the word, so sums and limits are compared with the mask itself
// and not with 31 or 63.
int64_t Channel(int64_t colour, int k) {
    return colour & kMasks[k];
}

// ((c x a) >> 8) & mask, channel by channel.
int64_t ScaleColour(int64_t colour, int64_t alpha) {
    // The mask drops the fraction bits that the shift pushes into the channel below. Red 0xF800 at
    // alpha 128 gives 0x7C00, and masking leaves 0x7800. Alpha 256 returns the colour unchanged.
    int64_t out = 0;
    for (int k = 0; k < 3; ++k) out |= ((Channel(colour, k) * alpha) >> 8) & kMasks[k];
    return out;
}

uint16_t PixelOp(const RefBlend& b, const std::array<uint16_t, 256>& table,
                 const std::array<uint16_t, 256>& alpha, uint16_t d, uint8_t c) {
    // A shadow takes its one colour for each index it draws; the other kinds look the index up in
    // the table.
    const int64_t S = b.kind == RefKind::Shadow ? int64_t(b.colour) : int64_t(table[c]);
    const int64_t D = d;
    int64_t out = 0;
    switch (b.kind) {
        case RefKind::Normal:
        case RefKind::Opaque:
            return uint16_t(S);
        case RefKind::Add:
            // Limiting each channel at its mask stops a carry into the next one: green 0x07E0 plus
            // 0x0020 would be 0x0800, the lowest bit of red.
            for (int k = 0; k < 3; ++k) out |= std::min(Channel(D, k) + Channel(S, k), kMasks[k]);
            return uint16_t(out);
        case RefKind::Sub:
        case RefKind::Shadow:
            // Each channel stops at zero, so a dark target pixel cannot borrow from the channel
            // above.
            for (int k = 0; k < 3; ++k) out |= std::max<int64_t>(Channel(D, k) - Channel(S, k), 0);
            return uint16_t(out);
        case RefKind::AddAlpha: {
            // The source colour was already scaled by sourceAlpha when the Painter was built, so
            // only the target pixel is scaled here.
            const int64_t T = alpha[c];
            const int64_t Dp = ScaleColour(D, b.destAlpha);
            if (int64_t(b.sourceAlpha) + b.destAlpha > 256) {
                for (int k = 0; k < 3; ++k) out |= std::min(Channel(T, k) + Channel(Dp, k), kMasks[k]);
            } else {
                // With alphas that add up to 256 or less, no channel can pass its mask, so no
                // limit is needed: full red on full red at 128 and 128 is 0x7800 + 0x7800 =
                // 0xF000.
                for (int k = 0; k < 3; ++k) out += Channel(T, k) + Channel(Dp, k);
            }
            return uint16_t(out & 0xFFFF);
        }
    }
    return d;
}

// Applies the kind to one target pixel for source index c.
struct Painter {
    RefFrame& f;
    const RefSprite& s;
    const RefBlend& b;
    std::array<uint16_t, 256> alpha{};

    // Scales the whole palette once per draw. The frame, sprite and blend are held by reference
    // and must outlive the Painter.
    Painter(RefFrame& frame, const RefSprite& sprite, const RefBlend& blend) : f(frame), s(sprite), b(blend) {
        for (int i = 0; i < 256; ++i)
            alpha[size_t(i)] = uint16_t(ScaleColour(s.table[size_t(i)], b.sourceAlpha));
    }
    // Checks no bounds: callers must pass a target inside the frame and a source inside the
    // sprite. Index 0 is transparent except for Opaque, which is the sole difference between
    // Opaque and Normal.
    void Put(int64_t tx, int64_t ty, int64_t sx, int64_t sy) {
        uint8_t c = s.pixels[size_t(sy * s.width + sx)];
        if (c == 0 && b.kind != RefKind::Opaque) return;
        uint16_t& d = f.pixels[size_t(ty * f.width + tx)];
        d = PixelOp(b, s.table, alpha, d, c);
    }
};

struct Clip {
    int64_t left, top, right, bottom;
};

// The edges are inclusive. A clip reaching past the frame is cut to it, which keeps the writes in
// Put inside the pixel array; an empty clip ends with right below left, so the loops do not run.
Clip ClipOf(const RefFrame& f) {
    return Clip{std::max(f.clipLeft, 0), std::max(f.clipTop, 0), std::min(f.clipRight, f.width - 1),
                std::min(f.clipBottom, f.height - 1)};
}

// The addalpha routes: true when the draw is taken (or dropped) by them.
template <class Draw>
bool AlphaRoutes(const RefBlend& b, Draw draw) {
    // The redraw uses another kind, so the caller's recursion ends after one step.
    if (b.kind != RefKind::AddAlpha) return false;
    // Source 256 with target 0 is a plain copy, and 256 with 256 is a saturated add.
    if (b.sourceAlpha == 256 && b.destAlpha == 0) {
        draw(RefBlend{RefKind::Normal});
        return true;
    }
    if (b.sourceAlpha == 256 && b.destAlpha == 256) {
        draw(RefBlend{RefKind::Add});
        return true;
    }
    // Source 0 with target 256 would leave each pixel as it was, so the draw counts as handled
    // with nothing drawn.
    return b.sourceAlpha == 0 && b.destAlpha == 256;
}

// Keeps NaN and infinity away from the conversions to integer below, which are undefined for them.
bool Finite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Sines times 1024 in steps of an eighth of a degree, built on the first call: 720 entries make 90
// degrees and 2880 a full turn. Entry 360, for 45 degrees, is 724.08 cut to 724.
const std::vector<int32_t>& Sines() {
    static std::vector<int32_t> table = [] {
        std::vector<int32_t> t(3600);
        for (int i = 0; i < 3600; ++i)
            t[size_t(i)] = int32_t(std::sin(i * 0.01745329238474369 * 0.125) * 1024.0);
        // The quarter turns are set by hand so that they are exact, however std::sin rounds before
        // the cut to an integer.
        t[0] = 0;
        t[720] = 1024;
        t[1440] = 0;
        t[2160] = -1024;
        t[2880] = 0;
        return t;
    }();
    return table;
}

}  // namespace

// Intersects the sprite's rectangle with the clip and walks the target pixels left. Positions are
// 64-bit, so x or y near the int32_t limits does not overflow.
void RefBlitUnscaled(RefFrame& f, const RefSprite& s, const RefBlend& b, bool flipH, bool flipV, int32_t x,
                     int32_t y) {
    if (AlphaRoutes(b, [&](const RefBlend& r) { RefBlitUnscaled(f, s, r, flipH, flipV, x, y); })) return;
    const Clip clip = ClipOf(f);
    const int64_t w = s.width;
    const int64_t h = s.height;
    // The axis pixel lands on x with or without the flip. With w 10, axisX 3 and x 100 the left
    // edge is 97 unflipped and 94 flipped; there target 100 is offset 6, which reads column 9 - 6
    // = 3.
    const int64_t left = flipH ? int64_t(x) + s.axisX - w + 1 : int64_t(x) - s.axisX;
    const int64_t top = flipV ? int64_t(y) + s.axisY - h + 1 : int64_t(y) - s.axisY;
    if (top > clip.bottom || top + h <= clip.top || left > clip.right || left + w <= clip.left) return;
    Painter paint(f, s, b);
    for (int64_t ty = std::max(top, clip.top); ty <= std::min(top + h - 1, clip.bottom); ++ty) {
        for (int64_t tx = std::max(left, clip.left); tx <= std::min(left + w - 1, clip.right); ++tx) {
            int64_t sx = tx - left;
            int64_t sy = ty - top;
            if (flipH) sx = w - 1 - sx;
            if (flipV) sy = h - 1 - sy;
            paint.Put(tx, ty, sx, sy);
        }
    }
}

// Finds the first and last target pixel on each axis, then steps through the sprite in 16.16 fixed
// point. The i, F, rowBase and stepY values serve rows; j, G, colBase and stepX do the same for
// columns. The order of float operations decides the rounding, so regrouping an expression can
// move a sample.
void RefBlitScaled(RefFrame& f, const RefSprite& s, const RefBlend& b, bool flipH, bool flipV, float x,
                   float y, float dw, float dh) {
    if (!Finite({x, y, dw, dh})) return;
    if (dw <= 0 || dh <= 0) return;
    if (AlphaRoutes(b, [&](const RefBlend& r) { RefBlitScaled(f, s, r, flipH, flipV, x, y, dw, dh); }))
        return;
    const int32_t w = s.width;
    const int32_t h = s.height;
    // Within 0.001 of natural size the draw is unscaled, with the position cut toward zero: 10.9
    // becomes 10 and -0.5 becomes 0. Shadows stay on the scaled path.
    if (b.kind != RefKind::Shadow && std::fabs(w - dw) < 0.001 && std::fabs(h - dh) < 0.001) {
        RefBlitUnscaled(f, s, b, flipH, flipV, int32_t(x), int32_t(y));
        return;
    }
    // Subtracting a zero colour changes nothing.
    if (b.kind == RefKind::Shadow && b.colour == 0) return;
    const Clip clip = ClipOf(f);
    const int32_t cl = int32_t(clip.left), ct = int32_t(clip.top), cr = int32_t(clip.right),
                  cb = int32_t(clip.bottom);

    // Left edge of the scaled picture; a flip measures the axis from the other side. With w 10,
    // axisX 3, dw 20 and x 100 it is 94 unflipped and 88 flipped.
    float X = flipH ? x - (w - 1 - s.axisX) * dw / w : x - s.axisX * dw / w;
    float Y = flipV ? y - (h - 1 - s.axisY) * dh / h : y - s.axisY * dh / h;
    if (cb < Y || ct >= Y + dh - 0.5 || cr < X || cl >= X + dw - 0.5) return;

    // The first row is Y rounded to the nearest, with halves going down: 10.5 gives 10 and 10.6
    // gives 11.
    int64_t i = int64_t(std::floor(Y));
    if (Y - 0.5 > i) i += 1;
    int64_t F = 0;
    // Source offset of that first row, negative when the row lies above Y. For Y 10.25, h 10 and
    // dh 20, row 10 gives -0.25 * 0.5 * 65536 = -8192.
    if (Y != std::floor(Y)) F = int64_t(std::floor((float(i) - Y) * h / dh * 65536));
    // Rows above the clip are skipped in one multiplication, not by adding stepY for each, so the
    // truncation of stepY does not build up over them.
    if (i < ct) {
        F += int64_t(std::floor(float(ct - i) * h / dh * 65536));
        i = ct;
    }
    // The last row is inclusive: Y 10 with dh 20 ends at 29, unless the clip ends sooner.
    int64_t end = std::min<int64_t>(int64_t(std::ceil(Y + dh - 1)), cb);
    if (end < i) return;

    int64_t j = int64_t(std::floor(X));
    if (X - 0.5 > j) j += 1;
    int64_t G = int64_t(std::floor((float(j) - X) * w / dw * 65536));
    // When X is less than half a pixel left of the clip, j has already rounded to cl and this adds
    // zero.
    if (X < cl) {
        G += int64_t(std::floor(float(cl - j) * w / dw * 65536));
        j = cl;
    }
    int64_t last = std::min<int64_t>(int64_t(std::ceil(X + dw - 1)), cr);

    // Source distance for one target pixel, cut to 1/65536: w 10 drawn 20 wide gives 32768, half a
    // source pixel.
    int64_t stepX = int64_t(float(int64_t(w) * 65536) / dw);
    int64_t stepY = int64_t(float(int64_t(h) * 65536) / dh);
    // A negative offset would sample before the sprite, so those target pixels are passed over.
    // With G -8192 and a step of 32768, one column is skipped and G becomes 24576.
    while (G < 0 && j <= last) {
        G += stepX;
        j += 1;
    }
    while (F < 0 && i <= end) {
        F += stepY;
        i += 1;
    }
    // Splits the offset into a whole source pixel and a fraction; the loops below carry the
    // fraction over.
    int64_t colBase = G >> 16;
    G &= 0xFFFF;
    int64_t rowBase = F >> 16;
    F &= 0xFFFF;
    int64_t cols = last - j + 1;
    int64_t rows = end - i + 1;
    if (cols <= 0 || rows <= 0) return;
    // If the last column would sample past the sprite, the step shrinks by 1/65536, which moves
    // the last sample back by cols - 1 such units. Rows get the same correction.
    if (colBase + (((cols - 1) * stepX + G) >> 16) >= w) stepX -= 1;
    if (rowBase + (((rows - 1) * stepY + F) >> 16) >= h) stepY -= 1;

    Painter paint(f, s, b);
    for (int64_t ty = i; ty <= end; ++ty) {
        // A row that still falls past the bottom moves back by one source row. F keeps the change,
        // so it holds for the following rows too.
        if (rowBase + (F >> 16) >= h) F -= 65536;
        int64_t srow = rowBase + (F >> 16);
        if (srow >= 0 && srow < h) {
            // Flips alter only the source index read, so flipped and unflipped draws share the
            // same sampling steps.
            int64_t sy = flipV ? h - 1 - srow : srow;
            int64_t col = colBase;
            int64_t g = G;
            for (int64_t tx = j; tx <= last; ++tx) {
                // Samples beyond the sprite (possible only for extreme sizes) are not drawn.
                if (col >= 0 && col < w) paint.Put(tx, ty, flipH ? w - 1 - col : col, sy);
                // The whole part of g moves on to col and the fraction stays for the next pixel.
                g += stepX;
                col += g >> 16;
                g &= 0xFFFF;
            }
        }
        F += stepY;
    }
}

// The signs select at most one of the four calls, and the sizes are negated so that the scaled
// routine gets positive ones. A scale of zero matches none and draws nothing.
void RefBlitScaledSigned(RefFrame& f, const RefSprite& s, const RefBlend& b, float x, float y, float xScale,
                         float yScale) {
    float dw = s.width * xScale;
    float dh = s.height * yScale;
    if (yScale > 0 && xScale > 0) RefBlitScaled(f, s, b, false, false, x, y, dw, dh);
    if (yScale > 0 && xScale < 0) RefBlitScaled(f, s, b, true, false, x, y, -dw, dh);
    if (yScale < 0 && xScale > 0) RefBlitScaled(f, s, b, false, true, x, y, dw, -dh);
    if (yScale < 0 && xScale < 0) RefBlitScaled(f, s, b, true, true, x, y, -dw, -dh);
}

// Finds the four turned corners, follows the outline row by row from the top corner to the bottom
// one, and maps each span back into the sprite. Rows and columns are counted from the axis point
// until a pixel is written.
void RefBlitRotated(RefFrame& f, const RefSprite& s, const RefBlend& b, bool mirror, float x, float y,
                    float angle, float sx, float sy, float s2x, float s2y) {
    if (!Finite({x, y, angle, sx, sy, s2x, s2y})) return;
    if (sx <= 0 || sy <= 0 || s2x <= 0 || s2y <= 0) return;
    // The axis point is rounded to a whole target pixel, so moving by a fraction cannot change the
    // shape.
    const int64_t px = int64_t(std::floor(x + 0.5));
    const int64_t py = int64_t(std::floor(y + 0.5));
    // The first pair of scales is cut to 1/1024 steps. Anything smaller becomes zero, and T and U
    // are divisors below.
    const int64_t T = int64_t(sx * 1024);
    const int64_t U = int64_t(sy * 1024);
    if (T == 0 || U == 0) return;
    if (AlphaRoutes(
            b, [&](const RefBlend& r) { RefBlitRotated(f, s, r, mirror, x, y, angle, sx, sy, s2x, s2y); })) {
        return;
    }
    // Adds enough full turns to make a negative angle non-negative: -90 gives int(0.25) + 1 = 1
    // turn, so 270.
    if (angle < 0) angle = angle + float(360 * (int64_t(angle / -360) + 1));
    // The angle is cut to eighths of a degree: 45.1 gives 360, the same as 45.
    int64_t w = int64_t(angle * 8) % 2880;
    if (w < 0) w += 2880;
    if (w == 0) {
        RefBlitScaledSigned(f, s, b, x, y, mirror ? -sx * s2x : sx * s2x, sy * s2y);
        return;
    }
    // A half turn equals both flips. The mirrored form flips horizontally once more, which cancels
    // that one and leaves x positive.
    if (w == 1440) {
        RefBlitScaledSigned(f, s, b, x, y, mirror ? sx * s2x : -sx * s2x, -sy * s2y);
        return;
    }
    if (b.kind == RefKind::Shadow && b.colour == 0) return;
    const Clip clip = ClipOf(f);
    // The cosine is the sine a quarter turn further on, wrapped to stay within one turn.
    const int64_t c = Sines()[size_t((w + 720) % 2880)];
    const int64_t sn = Sines()[size_t(w)];
    // Source column and row change, in 16.16, for one target pixel to the right. The 1024 in the
    // sine and in the scale cancel: at 90 degrees with sy 2 and s2x 1, Fs is 1024 * 65536 / 2048 =
    // 32768, half a source row.
    const int64_t E = int64_t(float(c * 65536 / T) / s2x);
    const int64_t Fs = int64_t(float(sn * 65536 / U) / s2x);

    // Corners: 0 the left column or top row, 1 the right column or bottom row.
    const int64_t colAt[2] = {-s.axisX, s.width - 1 - s.axisX};
    const int64_t rowAt[2] = {-s.axisY, s.height - 1 - s.axisY};
    // Names the sprite corner, as column side then row side, that becomes the top, left, right and
    // bottom one in each quarter turn. Between 0 and 90 degrees the upper right corner is on top,
    // so the first entry is {1, 0}.
    static const int kByQuadrant[4][4][2] = {
        {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
        {{1, 1}, {1, 0}, {0, 1}, {0, 0}},
        {{0, 1}, {1, 1}, {0, 0}, {1, 0}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
    };
    float vx[4];
    float vy[4];
    int64_t vrow[4];
    for (int k = 0; k < 4; ++k) {
        double u = double(colAt[kByQuadrant[w / 720][k][0]]);
        double v = double(rowAt[kByQuadrant[w / 720][k][1]]);
        double cosv = c / 1024.0;
        double sinv = sn / 1024.0;
        // The first scales act along the sprite's own axes before the turn, the second along the
        // screen's axes after it.
        vx[k] = float(s2x * (sx * u * cosv + sy * v * sinv));
        vy[k] = float(s2y * (-sx * u * sinv + sy * v * cosv));
        // Gives up on corners beyond 2^30 pixels, which bounds the fixed-point edge values and the
        // number of rows walked.
        if (std::fabs(vx[k]) > 1073741824.0f || std::fabs(vy[k]) > 1073741824.0f) return;
        vrow[k] = int64_t(std::floor(vy[k] + 0.5));
    }
    enum { kTop, kLeft, kRight, kBottom };
    int64_t a = 0;
    int64_t bslope = 0;
    int64_t leftEdge;
    int64_t rightEdge;
    // A side corner that rounds to the top row would make a slope below divide by zero. The span
    // then stays fixed between the left and right corners, and the test against the sprite trims
    // what lies outside.
    if (vrow[kLeft] == vrow[kTop] || vrow[kRight] == vrow[kTop]) {
        leftEdge = int64_t(vx[kLeft] * 65536);
        rightEdge = int64_t(vx[kRight] * 65536);
    } else {
        // Opposite sides are parallel, so two slopes serve four sides: a for top to left and right
        // to bottom, bslope for top to right and left to bottom.
        a = std::abs(int64_t((vx[kTop] - vx[kLeft]) * 65536 / float(vrow[kTop] - vrow[kLeft])));
        bslope = std::abs(int64_t((vx[kRight] - vx[kTop]) * 65536 / float(vrow[kTop] - vrow[kRight])));
        leftEdge = int64_t(vx[kTop] * 65536);
        rightEdge = leftEdge;
    }

    Painter paint(f, s, b);
    auto outside = [&](int64_t col, int64_t row) {
        return (col >> 16) < 0 || (col >> 16) >= s.width || (row >> 16) < 0 || (row >> 16) >= s.height;
    };
    for (int64_t r = vrow[kTop]; r <= vrow[kBottom]; ++r) {
        const int64_t ty = py + r;
        if (ty > clip.bottom) break;
        // Rows above the clip draw nothing but still reach the edge updates at the end of the
        // loop, or the spans further down would be wrong.
        if (ty >= clip.top) {
            int64_t lo = leftEdge >> 16;
            int64_t hi = rightEdge >> 16;
            if (mirror) {
                // Mirroring writes to px minus the offset, so the right clip edge limits the low
                // end of the span and the left edge the high end.
                lo = std::max(lo, px - clip.right);
                hi = std::min(hi, px - clip.left);
            } else {
                lo = std::max(lo, clip.left - px);
                hi = std::min(hi, clip.right - px);
            }
            if (lo <= hi) {
                // Turns the first target point of the span back into the sprite: undo the second
                // scales, rotate back, undo the first scales, then add the axis.
                int64_t col = s.axisX * int64_t(65536) +
                              int64_t(65536.0f * (float(c * lo) / s2x - float(sn * r) / s2y) / float(T));
                int64_t row = s.axisY * int64_t(65536) +
                              int64_t(65536.0f * (float(sn * lo) / s2x + float(c * r) / s2y) / float(U));
                int64_t n = hi - lo + 1;
                // The outline and the samples are rounded separately, so span ends can miss the
                // sprite. Samples lie on a straight line through a rectangle, so those inside are
                // consecutive, and trimming both ends keeps each index given to Put valid.
                int64_t first = 0;
                int64_t lastk = n - 1;
                while (first < n && outside(col + first * E, row + first * Fs)) ++first;
                while (lastk >= first && outside(col + lastk * E, row + lastk * Fs)) --lastk;
                for (int64_t k = first; k <= lastk; ++k) {
                    int64_t tx = mirror ? px - (lo + k) : px + lo + k;
                    paint.Put(tx, ty, (col + k * E) >> 16, (row + k * Fs) >> 16);
                }
            }
        }
        // The left edge moves outward down to the left corner and then back in; the right edge
        // does the same around its own corner.
        if (r < vrow[kLeft]) {
            leftEdge -= a;
        } else {
            leftEdge += bslope;
        }
        if (r < vrow[kRight]) {
            rightEdge += bslope;
        } else {
            rightEdge -= a;
        }
    }
}

// The same generator state and arguments give the same sprite. A second number is drawn only for a
// pixel that is not clear, so changing clear also changes the later pixels and the colours.
RefSprite RefRandomSprite(std::mt19937& rng, int32_t width, int32_t height, int32_t axisX, int32_t axisY,
                          int32_t clear, int32_t colourCount) {
    RefSprite s;
    s.width = width;
    s.height = height;
    s.axisX = axisX;
    s.axisY = axisY;
    s.colourCount = colourCount;
    s.pixels.resize(size_t(width) * size_t(height));
    for (auto& p : s.pixels) p = int32_t(rng() % 256) < clear ? 0 : uint8_t(1 + rng() % 255);
    for (auto& c : s.colours) c = uint8_t(rng());
    RefRefreshTable(&s);
    return s;
}

// The table comes from the engine's own PalInit, so palette conversion is not what the comparison
// tests. Call it after changing colours or colourCount, because the reference draws read only the
// table.
void RefRefreshTable(RefSprite* s) {
    Palette pal;
    PalInit(&pal, s->colourCount, s->colours.data(), 0);
    std::memcpy(s->table.data(), pal.table, sizeof pal.table);
}

RefFrame RefRandomFrame(std::mt19937& rng, int32_t width, int32_t height) {
    RefFrame f;
    f.width = width;
    f.height = height;
    f.pixels.resize(size_t(width) * size_t(height));
    for (auto& p : f.pixels) p = uint16_t(rng());
    f.clipRight = width - 1;
    f.clipBottom = height - 1;
    return f;
}

RefFrame RefBlankFrame(int32_t width, int32_t height) {
    RefFrame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), 0);
    f.clipRight = width - 1;
    f.clipBottom = height - 1;
    return f;
}

SpriteSet* RefMakeSpriteSet(const RefSprite& s) {
    SpriteSet* set = SprSetCreate(1, 1);
    Palette pal;
    PalInit(&pal, s.colourCount, s.colours.data(), 1);
    // The palette goes in first because the sprite has to name its slot.
    const int32_t palSlot = SprSetAddPaletteSlot(set, pal, 1, 1);
    Sprite sprite{};
    sprite.width = s.width;
    sprite.height = s.height;
    sprite.axisX = s.axisX;
    sprite.axisY = s.axisY;
    sprite.depth = 8;
    sprite.colourCount = 256;
    sprite.ownsData = 1;
    sprite.storage = kSprRaw;
    // At least one byte is requested, since malloc(0) may return null.
    sprite.data = std::malloc(std::max<size_t>(s.pixels.size(), 1));
    std::memcpy(sprite.data, s.pixels.data(), s.pixels.size());
    sprite.paletteSlot = palSlot;
    SprBuildRowTable(SprSetSpriteAt(set, SprSetAddSpriteSlot(set, sprite, 0, 0)));
    return set;
}

// Copies the frame and points the global Target at the copy, so the set must live as long as
// drawing goes on. The reference draws leave this copy alone; they change the RefFrame.
SpriteSet* RefMakeTarget(const RefFrame& f, int32_t depth) {
    SpriteSet* set = SprSetCreate(1, 1);
    Sprite sprite{};
    sprite.width = f.width;
    sprite.height = f.height;
    sprite.depth = depth;
    sprite.ownsData = 1;
    sprite.storage = kSprRaw;
    size_t bytes = f.pixels.size() * sizeof(uint16_t);
    sprite.data = std::malloc(std::max<size_t>(bytes, 1));
    std::memcpy(sprite.data, f.pixels.data(), bytes);
    sprite.paletteSlot = -1;
    SprBuildRowTable(SprSetSpriteAt(set, SprSetAddSpriteSlot(set, sprite, 0, 0)));
    Target.target = set;
    Target.spriteSlot = 0;
    Target.depth = depth;
    // Rounds up to whole bytes, so depths 15 and 16 both give 2.
    Target.bytesPerPixel = (depth + 7) / 8;
    Target.width = f.width;
    Target.height = f.height;
    Target.clipLeft = f.clipLeft;
    Target.clipTop = f.clipTop;
    Target.clipRight = f.clipRight;
    Target.clipBottom = f.clipBottom;
    return set;
}

// Returns a copy, which later draws to the target do not change.
std::vector<uint16_t> RefTargetPixels(SpriteSet* target) {
    const Sprite* s = SprSetSpriteAt(target, 0);
    const auto* p = static_cast<const uint16_t*>(s->data);
    return std::vector<uint16_t>(p, p + size_t(s->width) * size_t(s->height));
}

namespace {

using Unscaled = void (*)(SpriteSet*, int32_t, int32_t, int32_t);
using UnscaledAlpha = void (*)(SpriteSet*, int32_t, int32_t, int32_t, int32_t, int32_t);
using Scaled = void (*)(SpriteSet*, int32_t, float, float, float, float);
using ScaledAlpha = void (*)(SpriteSet*, int32_t, float, float, float, float, int32_t, int32_t);
using ScaledShadow = void (*)(SpriteSet*, int32_t, float, float, float, float, uint16_t);
using Rotated = void (*)(SpriteSet*, int32_t, float, float, float, float, float, float, float);
using RotatedAlpha = void (*)(SpriteSet*, int32_t, float, float, float, float, float, float, float, int32_t,
                              int32_t);
using RotatedShadow = void (*)(SpriteSet*, int32_t, float, float, float, float, float, float, float,
                               uint16_t);

// By flip: none, H, V, HV.
const Unscaled kNormalU[4] = {BlitterNormal, BlitterNormalH, BlitterNormalV, BlitterNormalHV};
const Unscaled kAddU[4] = {BlitterAdd, BlitterAddH, BlitterAddV, BlitterAddHV};
const Unscaled kSubU[4] = {BlitterSub, BlitterSubH, BlitterSubV, BlitterSubHV};
const UnscaledAlpha kAlphaU[4] = {BlitterAddAlpha, BlitterAddAlphaH, BlitterAddAlphaV, BlitterAddAlphaHV};
const Scaled kNormalS[4] = {BlitterNormalScaled, BlitterNormalScaledH, BlitterNormalScaledV,
                            BlitterNormalScaledHV};
const Scaled kAddS[4] = {BlitterAddScaled, BlitterAddScaledH, BlitterAddScaledV, BlitterAddScaledHV};
const Scaled kSubS[4] = {BlitterSubScaled, BlitterSubScaledH, BlitterSubScaledV, BlitterSubScaledHV};
const ScaledAlpha kAlphaS[4] = {BlitterAddAlphaScaled, BlitterAddAlphaScaledH, BlitterAddAlphaScaledV,
                                BlitterAddAlphaScaledHV};
const ScaledShadow kShadowS[4] = {BlitterShadowScaled, BlitterShadowScaledH, BlitterShadowScaledV,
                                  BlitterShadowScaledHV};
// By form: normal, mirrored.
const Rotated kNormalR[2] = {BlitterNormalRotated, BlitterNormalRotatedMirror};
const Rotated kAddR[2] = {BlitterAddRotated, BlitterAddRotatedMirror};
const Rotated kSubR[2] = {BlitterSubRotated, BlitterSubRotatedMirror};
const RotatedAlpha kAlphaR[2] = {BlitterAddAlphaRotated, BlitterAddAlphaRotatedMirror};
const RotatedShadow kShadowR[2] = {BlitterShadowRotated, BlitterShadowRotatedMirror};

}  // namespace

bool FastBlitUnscaled(SpriteSet* set, const RefBlend& b, bool flipH, bool flipV, int32_t x, int32_t y) {
    // The horizontal flip adds 1 and the vertical 2, matching the order of the tables: a vertical
    // flip alone is 2, the V entry.
    const int f = (flipH ? 1 : 0) + (flipV ? 2 : 0);
    switch (b.kind) {
        case RefKind::Normal:
            kNormalU[f](set, 0, x, y);
            return true;
        case RefKind::Opaque:
            // False means that nothing was drawn, so the caller has no frame to compare.
            if (f != 0) return false;
            BlitterOpaque(set, 0, x, y);
            return true;
        case RefKind::Add:
            kAddU[f](set, 0, x, y);
            return true;
        case RefKind::Sub:
            kSubU[f](set, 0, x, y);
            return true;
        case RefKind::AddAlpha:
            kAlphaU[f](set, 0, x, y, b.sourceAlpha, b.destAlpha);
            return true;
        case RefKind::Shadow:
            return false;
    }
    return false;
}

bool FastBlitScaled(SpriteSet* set, const RefBlend& b, bool flipH, bool flipV, float x, float y, float dw,
                    float dh) {
    // The flip selects the function, so dw and dh are passed on without a sign for it.
    const int f = (flipH ? 1 : 0) + (flipV ? 2 : 0);
    switch (b.kind) {
        case RefKind::Normal:
            kNormalS[f](set, 0, x, y, dw, dh);
            return true;
        case RefKind::Opaque:
            if (f != 0) return false;
            BlitterOpaqueScaled(set, 0, x, y, dw, dh);
            return true;
        case RefKind::Add:
            kAddS[f](set, 0, x, y, dw, dh);
            return true;
        case RefKind::Sub:
            kSubS[f](set, 0, x, y, dw, dh);
            return true;
        case RefKind::AddAlpha:
            kAlphaS[f](set, 0, x, y, dw, dh, b.sourceAlpha, b.destAlpha);
            return true;
        case RefKind::Shadow:
            kShadowS[f](set, 0, x, y, dw, dh, b.colour);
            return true;
    }
    return false;
}

bool FastBlitRotated(SpriteSet* set, const RefBlend& b, bool mirror, float x, float y, float angle,
                     float xScale, float yScale, float xScale2, float yScale2) {
    // The form selects the function; the angle and scales are passed on unchanged.
    const int m = mirror ? 1 : 0;
    switch (b.kind) {
        case RefKind::Normal:
            kNormalR[m](set, 0, x, y, angle, xScale, yScale, xScale2, yScale2);
            return true;
        case RefKind::Opaque:
            return false;
        case RefKind::Add:
            kAddR[m](set, 0, x, y, angle, xScale, yScale, xScale2, yScale2);
            return true;
        case RefKind::Sub:
            kSubR[m](set, 0, x, y, angle, xScale, yScale, xScale2, yScale2);
            return true;
        case RefKind::AddAlpha:
            kAlphaR[m](set, 0, x, y, angle, xScale, yScale, xScale2, yScale2, b.sourceAlpha, b.destAlpha);
            return true;
        case RefKind::Shadow:
            kShadowR[m](set, 0, x, y, angle, xScale, yScale, xScale2, yScale2, b.colour);
            return true;
    }
    return false;
}

// Different sizes give 0, the same result as a difference in the first pixel. For equal sizes,
// dividing the index by the frame width gives the row, and the remainder the column.
int64_t RefFirstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return int64_t(i);
    }
    return -1;
}
