#include "graphics/render/blit_scaled.h"

#include "graphics/render/blit_wide.h"
#include "services/core/util.h"

namespace {

// Where a scaled draw lands and how it walks the source, in 16.16 fixed point
// held in 64 bits: positions far off screen or steps from tiny sizes cannot
// overflow.
struct ScaledPlan {
    int64_t firstRow;
    int64_t lastRow;
    int64_t firstCol;
    int64_t cols;
    int64_t colPos;  // source column of the first pixel, counted from the read side
    int64_t colStep;
    int64_t rowPos;  // source row of the first row, counted from the read side
    int64_t rowStep;
};

// Moves a start that samples before the sprite forward one target pixel at a
// time until it samples inside (or runs past the end).
void SkipNegative(int64_t* pos, int64_t* index, int64_t last, int64_t step) {
    if (*pos >= 0 || *index > last) return;
    int64_t avail = last - *index + 1;
    int64_t n = step > 0 ? std::min(avail, FloorDiv(-*pos + step - 1, step)) : avail;
    *pos += n * step;
    *index += n;
}

// The placement, clipping and stepping shared by every scaled kind. The float
// expressions are kept in single precision in the order they are written, as
// the placement depends on their rounding.
template <bool H, bool V>
bool PlanScaled(const BlitSource& s, const BlitDest& d, float x, float y, float dw, float dh, ScaledPlan* p) {
    const float w = float(s.width);
    const float h = float(s.height);
    const float X = H ? x - float(s.width - 1 - s.axisX) * dw / w : x - float(s.axisX) * dw / w;
    const float Y = V ? y - float(s.height - 1 - s.axisY) * dh / h : y - float(s.axisY) * dh / h;
    if (double(d.clipBottom) < double(Y) || double(d.clipTop) >= double(Y + dh) - 0.5) return false;
    if (double(d.clipRight) < double(X) || double(d.clipLeft) >= double(X + dw) - 0.5) return false;

    // A fraction above one half starts on the next pixel, one half or below on this one.
    int64_t i = FloorSat64(Y);
    if (double(Y) - 0.5 > double(i)) ++i;
    int64_t f = 0;
    if (Y != std::floor(Y)) f = FloorSat64((float(i) - Y) * h / dh * 65536.0f);
    if (i < d.clipTop) {
        f += FloorSat64(float(d.clipTop - i) * h / dh * 65536.0f);
        i = d.clipTop;
    }
    int64_t end = std::min<int64_t>(CeilSat64(Y + dh - 1.0f), d.clipBottom);
    if (end < i) return false;

    int64_t j = FloorSat64(X);
    if (double(X) - 0.5 > double(j)) ++j;
    int64_t g = FloorSat64((float(j) - X) * w / dw * 65536.0f);
    if (X < float(d.clipLeft)) {
        g += FloorSat64(float(d.clipLeft - j) * w / dw * 65536.0f);
        j = d.clipLeft;
    }
    int64_t last = std::min<int64_t>(CeilSat64(X + dw - 1.0f), d.clipRight);

    int64_t stepX = TruncSat64(float(int64_t(s.width) * 65536) / dw);
    int64_t stepY = TruncSat64(float(int64_t(s.height) * 65536) / dh);
    SkipNegative(&g, &j, last, stepX);
    SkipNegative(&f, &i, end, stepY);
    const int64_t cols = last - j + 1;
    const int64_t rows = end - i + 1;
    if (cols <= 0 || rows <= 0) return false;
    // Float rounding may carry the last sample onto the sprite's far edge; one
    // unit less per step pulls it back.
    if (((__int128)g + (__int128)(cols - 1) * stepX) >> 16 >= s.width) --stepX;
    if (((__int128)f + (__int128)(rows - 1) * stepY) >> 16 >= s.height) --stepY;
    *p = ScaledPlan{i, end, j, cols, g, stepX, f, stepY};
    return true;
}

// The indexes of one source row at the listed columns, and their colours.
// Doubled: every source column shows twice (an exact scale of 2), so the
// source is read eight columns at a time and each one spread over two.
template <class Op>
void PrepareRow(const uint8_t* from, const int32_t* index, int64_t n, bool doubled, uint8_t* indexes,
                uint16_t* colours, const Op& op) {
    int64_t k = 0;
#if ZEMRA_BLIT_SIMD
    if (doubled) {
        // The columns go in pairs once past a first single one.
        if (n > 1 && index[0] != index[1]) {
            indexes[0] = from[index[0]];
            if constexpr (!Op::kConstant) colours[0] = op.Colour(indexes[0]);
            k = 1;
        }
        for (; k + 16 <= n; k += 16) {
            const uint8_t* at = from + index[k];
            const uint64_t v = Load8(at);
            const __m128i bytes = _mm_cvtsi64_si128(int64_t(v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(indexes + k), _mm_unpacklo_epi8(bytes, bytes));
            if constexpr (!Op::kConstant) {
                const __m128i c = Colours8At<1>(at, v, op);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + k), _mm_unpacklo_epi16(c, c));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + k + 8), _mm_unpackhi_epi16(c, c));
            }
        }
    }
#else
    (void)doubled;
#endif
    for (; k + 8 <= n; k += 8) {
        uint64_t v = 0;
        for (int b = 0; b < 8; ++b) v |= uint64_t(from[index[k + b]]) << (8 * b);
        std::memcpy(indexes + k, &v, 8);
        if constexpr (!Op::kConstant) {
#if ZEMRA_BLIT_SIMD
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + k), Colours8(v, op));
#else
            for (int b = 0; b < 8; ++b) colours[k + b] = op.Colour(indexes[k + b]);
#endif
        }
    }
    for (; k < n; ++k) {
        indexes[k] = from[index[k]];
        if constexpr (!Op::kConstant) colours[k] = op.Colour(indexes[k]);
    }
}

// Every row shares one set of source columns: they are listed once per strip
// of the span. A source row is read through the list (and its colours looked
// up) once for all the target rows that show it.
template <bool H, bool V, class Op>
void RunScaled(const BlitSource& s, const BlitDest& d, const ScaledPlan& p, const Op& op) {
    int64_t k0;
    int64_t k1;
    if (!StepRange(p.colPos, p.colStep, s.width, p.cols, &k0, &k1)) return;
    constexpr int64_t kStrip = 1024;
    int32_t index[kStrip];
    uint8_t indexes[kStrip];
    uint16_t colours[kStrip];
    int64_t pos = p.colPos + k0 * p.colStep;
    const int64_t h = s.height;
    for (int64_t a = k0; a <= k1; a += kStrip) {
        const int64_t n = std::min(kStrip, k1 - a + 1);
        for (int64_t k = 0; k < n; ++k) {
            const int64_t c = pos >> 16;
            index[k] = int32_t(H ? s.width - 1 - c : c);
            pos += p.colStep;
        }
        uint16_t* column = d.pixels + p.firstCol + a;
        int64_t f = p.rowPos;
        int64_t prepared = -1;
        for (int64_t r = p.firstRow;; ++r) {
            // Past the last row the previous source row is drawn again.
            if ((f >> 16) >= h) f -= 65536;
            const int64_t sr = f >> 16;
            if (sr >= 0 && sr < h) {
                const int64_t row = V ? h - 1 - sr : sr;
                if (row != prepared) {
                    PrepareRow(s.pixels + row * s.width, index, n, !H && p.colStep == 32768, indexes, colours,
                               op);
                    prepared = row;
                }
                SpanPrepared(column + r * d.pitch, indexes, colours, n, op, d.stream && n >= kStreamSpan);
            } else if (sr - h > p.lastRow - r) {
                break;  // each later row comes back at most one source row
            }
            if (r == p.lastRow) break;
            f += p.rowStep;
        }
    }
    BlitStreamFence(d);
}

template <BlitKind K, bool H, bool V>
void BlitScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                const BlitParams& params = {}) {
    if (!AllFinite({x, y, dw, dh}) || !(dw > 0) || !(dh > 0)) return;
    BlitSource src;
    BlitDest dst;
    if (!BlitFetch(set, slot, &src, &dst)) return;
    if constexpr (K != BlitKind::Shadow) {
        if (std::fabs(float(src.width) - dw) < 0.001 && std::fabs(float(src.height) - dh) < 0.001) {
            const int64_t ix = FloatToIntSat(x);
            const int64_t iy = FloatToIntSat(y);
            BlitWithOp<K>(src, params, [&](const auto& op) { RunUnscaled<H, V>(src, dst, ix, iy, op); });
            return;
        }
    }
    ScaledPlan plan;
    if (!PlanScaled<H, V>(src, dst, x, y, dw, dh, &plan)) return;
    BlitWithOp<K>(src, params, [&](const auto& op) { RunScaled<H, V>(src, dst, plan, op); });
}

constexpr BlitKind kNormal = BlitKind::Normal;
constexpr BlitKind kAdd = BlitKind::Add;
constexpr BlitKind kSub = BlitKind::Sub;
constexpr BlitKind kAlpha = BlitKind::AddAlpha;
constexpr BlitKind kShadow = BlitKind::Shadow;

}  // namespace

void BlitterNormalScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kNormal, false, false>(set, slot, x, y, dw, dh);
}
void BlitterNormalScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kNormal, true, false>(set, slot, x, y, dw, dh);
}
void BlitterNormalScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kNormal, false, true>(set, slot, x, y, dw, dh);
}
void BlitterNormalScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kNormal, true, true>(set, slot, x, y, dw, dh);
}

void BlitterOpaqueScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<BlitKind::Opaque, false, false>(set, slot, x, y, dw, dh);
}

void BlitterAddScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kAdd, false, false>(set, slot, x, y, dw, dh);
}
void BlitterAddScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kAdd, true, false>(set, slot, x, y, dw, dh);
}
void BlitterAddScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kAdd, false, true>(set, slot, x, y, dw, dh);
}
void BlitterAddScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kAdd, true, true>(set, slot, x, y, dw, dh);
}

void BlitterAddAlphaScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                           int32_t da) {
    BlitScaled<kAlpha, false, false>(set, slot, x, y, dw, dh, BlitAlphas(sa, da));
}
void BlitterAddAlphaScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                            int32_t da) {
    BlitScaled<kAlpha, true, false>(set, slot, x, y, dw, dh, BlitAlphas(sa, da));
}
void BlitterAddAlphaScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                            int32_t da) {
    BlitScaled<kAlpha, false, true>(set, slot, x, y, dw, dh, BlitAlphas(sa, da));
}
void BlitterAddAlphaScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh, int32_t sa,
                             int32_t da) {
    BlitScaled<kAlpha, true, true>(set, slot, x, y, dw, dh, BlitAlphas(sa, da));
}

void BlitterSubScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kSub, false, false>(set, slot, x, y, dw, dh);
}
void BlitterSubScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kSub, true, false>(set, slot, x, y, dw, dh);
}
void BlitterSubScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kSub, false, true>(set, slot, x, y, dw, dh);
}
void BlitterSubScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh) {
    BlitScaled<kSub, true, true>(set, slot, x, y, dw, dh);
}

void BlitterShadowScaled(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                         uint16_t colour) {
    BlitScaled<kShadow, false, false>(set, slot, x, y, dw, dh, BlitShadowColour(colour));
}
void BlitterShadowScaledH(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                          uint16_t colour) {
    BlitScaled<kShadow, true, false>(set, slot, x, y, dw, dh, BlitShadowColour(colour));
}
void BlitterShadowScaledV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                          uint16_t colour) {
    BlitScaled<kShadow, false, true>(set, slot, x, y, dw, dh, BlitShadowColour(colour));
}
void BlitterShadowScaledHV(SpriteSet* set, int32_t slot, float x, float y, float dw, float dh,
                           uint16_t colour) {
    BlitScaled<kShadow, true, true>(set, slot, x, y, dw, dh, BlitShadowColour(colour));
}
