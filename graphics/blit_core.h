// What the blitter files share: fetching a draw's source and destination, the
// pixel operation of each blend kind, and the span loops they run in. Each loop
// is written once and instantiated per kind, so an inner loop carries only its
// own operation and the transparency test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "graphics/blend.h"

struct SpriteSet;

// An 8-bit sprite ready to draw.
struct BlitSource {
    const uint8_t* pixels;  // width x height bytes, rows contiguous
    int32_t width;
    int32_t height;
    int32_t axisX;
    int32_t axisY;
    const uint16_t* table;  // 256 RGB565 colours
};

// The render target's pixels and its clip, already cut to the target.
struct BlitDest {
    uint16_t* pixels;
    int64_t pitch;  // pixels per row
    int32_t clipLeft;
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// The palette (the set's override palette, else the sprite's palette slot, each
// brought up to date) and both pixel pointers. False when anything is missing:
// no target or a target that is not 15 or 16 bits deep, no such sprite, a
// sprite deeper than 8 bits or empty, no palette, no pixels, an empty clip.
bool BlitFetch(SpriteSet* set, int32_t slot, BlitSource* src, BlitDest* dst);

// The per-draw extras: the addalpha alphas and the shadow colour.
struct BlitParams {
    int32_t sourceAlpha = kAlphaOne;
    int32_t destAlpha = 0;
    uint16_t colour = 0;
};

enum class BlitKind { Normal, Opaque, Add, Sub, AddAlpha, Shadow };

// ---- numeric helpers ----

// Fixed-point values stay within +-2^60, so sums of a few of them cannot overflow.
constexpr double kFixedLimit = 1152921504606846976.0;

inline int64_t TruncSat64(double v) {
    if (!(v == v)) return 0;
    if (v >= kFixedLimit) return int64_t(kFixedLimit);
    if (v <= -kFixedLimit) return -int64_t(kFixedLimit);
    return int64_t(v);
}
inline int64_t FloorSat64(double v) {
    return TruncSat64(std::floor(v));
}
inline int64_t CeilSat64(double v) {
    return TruncSat64(std::ceil(v));
}

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The k in [0, n) for which 0 <= p + k * e < limit * 65536, that is the samples
// of a 16.16 walk that land inside [0, limit). They form one run; false when
// there are none.
inline bool StepRange(int64_t p, int64_t e, int64_t limit, int64_t n, int64_t* first, int64_t* last) {
    const int64_t hi = limit << 16;
    int64_t lo = 0;
    int64_t top = n - 1;
    if (e == 0) {
        if (p < 0 || p >= hi) return false;
    } else if (e > 0) {
        if (p >= hi) return false;
        if (p < 0) lo = std::max(lo, FloorDiv(-p + e - 1, e));
        top = std::min(top, FloorDiv(hi - 1 - p, e));
    } else {
        const int64_t f = -e;
        if (p < 0) return false;
        if (p >= hi) lo = std::max(lo, FloorDiv(p - hi, f) + 1);
        top = std::min(top, FloorDiv(p, f));
    }
    if (lo > top) return false;
    *first = lo;
    *last = top;
    return true;
}

inline bool AllFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// ---- pixel operations ----
// Each gives the new target pixel for source index c; kOpaque kinds also draw
// index 0.

struct OpNormal {
    static constexpr bool kOpaque = false;
    const uint16_t* table;
    uint16_t operator()(uint16_t, uint8_t c) const { return table[c]; }
};

struct OpOpaque {
    static constexpr bool kOpaque = true;
    const uint16_t* table;
    uint16_t operator()(uint16_t, uint8_t c) const { return table[c]; }
};

struct OpAdd {
    static constexpr bool kOpaque = false;
    const uint16_t* table;
    uint16_t operator()(uint16_t d, uint8_t c) const { return Rgb565AddSat(d, table[c]); }
};

struct OpSub {
    static constexpr bool kOpaque = false;
    const uint16_t* table;
    uint16_t operator()(uint16_t d, uint8_t c) const { return Rgb565SubSat(d, table[c]); }
};

struct OpShadow {
    static constexpr bool kOpaque = false;
    uint16_t colour;
    uint16_t operator()(uint16_t d, uint8_t) const { return Rgb565SubSat(d, colour); }
};

// addalpha with the source term precomputed; the destination halved by mask.
template <bool Cap>
struct OpAlphaHalf {
    static constexpr bool kOpaque = false;
    const uint16_t* table;
    uint16_t operator()(uint16_t d, uint8_t c) const {
        uint32_t dd = (uint32_t(d) >> 1) & kHalfMask;
        return Cap ? Rgb565AddSat(table[c], dd) : uint16_t(table[c] + dd);
    }
};

// addalpha with any destination alpha.
template <bool Cap>
struct OpAlpha {
    static constexpr bool kOpaque = false;
    const uint16_t* table;
    int32_t destAlpha;
    uint16_t operator()(uint16_t d, uint8_t c) const {
        uint32_t dd = Rgb565Scale(d, destAlpha);
        return Cap ? Rgb565AddSat(table[c], dd) : uint16_t(table[c] + dd);
    }
};

// Calls run with the operation of kind K. addalpha takes its routes here: full
// source over nothing is a plain copy, full over full is add, nothing over full
// draws nothing; otherwise the source term is built once for all 256 indexes.
// The capped sum is needed only when the two alphas add up to more than 1.
template <BlitKind K, class Run>
void BlitWithOp(const BlitSource& src, const BlitParams& p, Run&& run) {
    if constexpr (K == BlitKind::Normal) {
        run(OpNormal{src.table});
    } else if constexpr (K == BlitKind::Opaque) {
        run(OpOpaque{src.table});
    } else if constexpr (K == BlitKind::Add) {
        run(OpAdd{src.table});
    } else if constexpr (K == BlitKind::Sub) {
        run(OpSub{src.table});
    } else if constexpr (K == BlitKind::Shadow) {
        if (p.colour != 0) run(OpShadow{p.colour});
    } else {
        const int32_t s = p.sourceAlpha;
        const int32_t d = p.destAlpha;
        if (s == kAlphaOne && d == 0) return run(OpNormal{src.table});
        if (s == kAlphaOne && d == kAlphaOne) return run(OpAdd{src.table});
        if (s == 0 && d == kAlphaOne) return;
        uint16_t table[256];
        AddAlphaSourceTable(src.table, s, table);
        const bool cap = int64_t(s) + int64_t(d) > kAlphaOne;
        if (d == 0) {
            run(OpNormal{table});
        } else if (d == kAlphaOne && cap) {
            run(OpAdd{table});
        } else if (d == kAlphaOne / 2) {
            if (cap) {
                run(OpAlphaHalf<true>{table});
            } else {
                run(OpAlphaHalf<false>{table});
            }
        } else if (cap) {
            run(OpAlpha<true>{table, d});
        } else {
            run(OpAlpha<false>{table, d});
        }
    }
}

// ---- span loops ----

inline bool HasZeroByte(uint64_t v) {
    return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

// n target pixels from source bytes read forwards (Step 1) or backwards (Step
// -1) from s. Eight at a time: a group of transparent pixels is skipped and a
// group without any is drawn without the test.
template <int Step, class Op>
inline void SpanRun(uint16_t* d, const uint8_t* s, int64_t n, const Op& op) {
    int64_t k = 0;
    if constexpr (!Op::kOpaque) {
        for (; k + 8 <= n; k += 8) {
            uint64_t v;
            std::memcpy(&v, Step > 0 ? s + k : s - k - 7, 8);
            if (v == 0) continue;
            uint16_t* dk = d + k;
            if (!HasZeroByte(v)) {
                for (int b = 0; b < 8; ++b) {
                    uint8_t c = uint8_t(v >> (8 * (Step > 0 ? b : 7 - b)));
                    dk[b] = op(dk[b], c);
                }
            } else {
                for (int b = 0; b < 8; ++b) {
                    uint8_t c = uint8_t(v >> (8 * (Step > 0 ? b : 7 - b)));
                    if (c) dk[b] = op(dk[b], c);
                }
            }
        }
    }
    for (; k < n; ++k) {
        uint8_t c = s[Step * k];
        if (Op::kOpaque || c) d[k] = op(d[k], c);
    }
}

// n target pixels whose source columns are listed in index.
template <class Op>
inline void SpanIndexed(uint16_t* d, const uint8_t* row, const int32_t* index, int64_t n, const Op& op) {
    for (int64_t k = 0; k < n; ++k) {
        uint8_t c = row[index[k]];
        if (Op::kOpaque || c) d[k] = op(d[k], c);
    }
}

// n target pixels along a 16.16 walk through the source, written rightwards or
// (Mirror) leftwards from d. The caller has cut the walk to the sprite.
template <bool Mirror, class Op>
inline void SpanWalk(uint16_t* d, const uint8_t* src, int64_t width, int64_t col, int64_t row,
                     int64_t colStep, int64_t rowStep, int64_t n, const Op& op) {
    for (int64_t k = 0; k < n; ++k) {
        uint8_t c = src[(row >> 16) * width + (col >> 16)];
        if (Op::kOpaque || c) *d = op(*d, c);
        d += Mirror ? -1 : 1;
        col += colStep;
        row += rowStep;
    }
}

// ---- unscaled placement ----

// Draws the sprite with its axis at (x, y), read mirrored in H and/or V.
template <bool H, bool V, class Op>
void RunUnscaled(const BlitSource& s, const BlitDest& d, int64_t x, int64_t y, const Op& op) {
    const int64_t w = s.width;
    const int64_t h = s.height;
    const int64_t left = H ? x + s.axisX - w + 1 : x - s.axisX;
    const int64_t top = V ? y + s.axisY - h + 1 : y - s.axisY;
    if (top > d.clipBottom || top + h <= d.clipTop || left > d.clipRight || left + w <= d.clipLeft) return;
    const int64_t r0 = std::max<int64_t>(top, d.clipTop);
    const int64_t r1 = std::min<int64_t>(top + h - 1, d.clipBottom);
    const int64_t c0 = std::max<int64_t>(left, d.clipLeft);
    const int64_t c1 = std::min<int64_t>(left + w - 1, d.clipRight);
    const int64_t n = c1 - c0 + 1;
    const int64_t firstCol = H ? w - 1 - (c0 - left) : c0 - left;
    for (int64_t r = r0; r <= r1; ++r) {
        const int64_t srcRow = V ? h - 1 - (r - top) : r - top;
        SpanRun<H ? -1 : 1>(d.pixels + r * d.pitch + c0, s.pixels + srcRow * w + firstCol, n, op);
    }
}
