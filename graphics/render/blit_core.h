// What the blitter files share: fetching a draw's source and destination, the
// choice of pixel operation, and the span loops they run in. Each loop is
// written once and instantiated per kind, so an inner loop carries only its own
// operation and the transparency test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "graphics/render/blend.h"
#include "graphics/render/blit_ops.h"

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
    // The target is larger than the caches: long spans of solid pixels are
    // written past them, so the writes need not read the target first.
    bool stream;
};

// Targets of at least this many bytes are written with streaming stores.
constexpr int64_t kStreamTargetBytes = int64_t(16) << 20;
// Spans shorter than this are written the plain way even then.
constexpr int64_t kStreamSpan = 256;

// Orders a draw's streaming stores before whatever follows it.
inline void BlitStreamFence(const BlitDest& d) {
#if ZEMRA_BLIT_SIMD
    if (d.stream) _mm_sfence();
#else
    (void)d;
#endif
}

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

inline BlitParams BlitAlphas(int32_t sourceAlpha, int32_t destAlpha) {
    return BlitParams{sourceAlpha, destAlpha, 0};
}
inline BlitParams BlitShadowColour(uint16_t colour) {
    return BlitParams{kAlphaOne, 0, colour};
}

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

// addalpha with the sum capped or not.
template <AlphaDest Dest, class Run>
void RunAlpha(bool cap, const uint16_t* table, int32_t destAlpha, Run&& run) {
    if (cap) {
        run(OpAlpha<Dest, true>{table, destAlpha});
    } else {
        run(OpAlpha<Dest, false>{table, destAlpha});
    }
}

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
        if (p.colour != 0) run(OpShadow{{nullptr}, p.colour});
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
            RunAlpha<AlphaDest::Half>(cap, table, d, run);
        } else if (d > 0 && d < kAlphaOne) {
            RunAlpha<AlphaDest::Low>(cap, table, d, run);
        } else {
            RunAlpha<AlphaDest::Any>(cap, table, d, run);
        }
    }
}

// ---- span loops ----

inline bool HasZeroByte(uint64_t v) {
    return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

inline uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

#if ZEMRA_BLIT_SIMD
// The colours of eight indexes (the low byte of v first).
template <class Op>
inline __m128i Colours8(uint64_t v, const Op& op) {
    if constexpr (Op::kConstant) {
        return _mm_set1_epi16(int16_t(op.Colour(0)));
    } else {
        const uint16_t* t = op.table;
        auto at = [&](int b) { return uint64_t(t[(v >> (8 * b)) & 0xFF]) << (16 * (b & 3)); };
        const uint64_t lo = at(0) | at(1) | at(2) | at(3);
        const uint64_t hi = at(4) | at(5) | at(6) | at(7);
        return _mm_set_epi64x(int64_t(hi), int64_t(lo));
    }
}

// The colours of the eight indexes p[0], p[Step], ... p[7 * Step], which v
// also holds (the first in its low byte): half are taken from v and half read
// again from memory, so that neither the arithmetic units nor the load ports
// carry all the work.
template <int Step, class Op>
inline __m128i Colours8At(const uint8_t* p, uint64_t v, const Op& op) {
    if constexpr (Op::kConstant) {
        return _mm_set1_epi16(int16_t(op.Colour(0)));
    } else {
        const uint16_t* t = op.table;
        const uint32_t a = t[v & 0xFF] | (uint32_t(t[(v >> 8) & 0xFF]) << 16);
        const uint32_t b = t[(v >> 16) & 0xFF] | (uint32_t(t[(v >> 24) & 0xFF]) << 16);
        const uint32_t c = t[p[Step * 4]] | (uint32_t(t[p[Step * 5]]) << 16);
        const uint32_t e = t[p[Step * 6]] | (uint32_t(t[p[Step * 7]]) << 16);
        return _mm_unpacklo_epi64(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(a)), _mm_cvtsi32_si128(int32_t(b))),
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(c)), _mm_cvtsi32_si128(int32_t(e))));
    }
}

// Eight target pixels for the indexes in v (not all 0) and their colours s:
// pixels under index 0 keep their value unless the kind is opaque.
template <class Op>
inline void Store8(uint16_t* d, uint64_t v, __m128i s, const Op& op, bool stream) {
    auto* p = reinterpret_cast<__m128i*>(d);
    const bool holes = !Op::kOpaque && HasZeroByte(v);
    if (!Op::kReadsDest && !holes) {
        if (stream) {
            _mm_stream_si128(p, s);
        } else {
            _mm_storeu_si128(p, s);
        }
        return;
    }
    const __m128i old = _mm_loadu_si128(p);
    __m128i r = op.Mix8(old, s);
    if (holes) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i clear = _mm_cmpeq_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(v)), zero), zero);
        r = _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, r));
    }
    _mm_storeu_si128(p, r);
}
#endif

// Pixels before the first 16-byte boundary of a span written with streaming
// stores, which need aligned addresses.
inline int64_t StreamHead(const uint16_t* d, int64_t n, bool stream) {
    if (!stream) return 0;
    return std::min<int64_t>(n, int64_t((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15) / 2);
}

// n target pixels from source indexes read forwards (Step 1) or backwards
// (Step -1) from s, eight at a time where it can: a group of transparent
// pixels is skipped whole.
template <int Step, class Op>
inline void SpanRun(uint16_t* d, const uint8_t* s, int64_t n, const Op& op, bool stream = false) {
    auto one = [&](int64_t k) {
        const uint8_t c = s[Step * k];
        if (Op::kOpaque || c) d[k] = op.Mix(d[k], op.Colour(c));
    };
    int64_t k = 0;
    for (const int64_t head = StreamHead(d, n, stream); k < head; ++k) one(k);
    for (; k + 8 <= n; k += 8) {
        uint64_t v = Load8(Step > 0 ? s + k : s - k - 7);
        if constexpr (Step < 0) v = __builtin_bswap64(v);
        if (!Op::kOpaque && v == 0) continue;
#if ZEMRA_BLIT_SIMD
        if constexpr (Op::kSimd) {
            Store8(d + k, v, Colours8At<Step>(s + Step * k, v, op), op, stream);
            continue;
        }
#endif
        for (int64_t b = k; b < k + 8; ++b) one(b);
    }
    for (; k < n; ++k) one(k);
}

// n target pixels from indexes whose colours were looked up beforehand.
template <class Op>
inline void SpanPrepared(uint16_t* d, const uint8_t* index, const uint16_t* colours, int64_t n, const Op& op,
                         bool stream = false) {
    auto one = [&](int64_t k) {
        if (!Op::kOpaque && !index[k]) return;
        if constexpr (Op::kConstant) {
            d[k] = op.Mix(d[k], op.Colour(0));
        } else {
            d[k] = op.Mix(d[k], colours[k]);
        }
    };
    int64_t k = 0;
    for (const int64_t head = StreamHead(d, n, stream); k < head; ++k) one(k);
#if ZEMRA_BLIT_SIMD
    if constexpr (Op::kSimd) {
        for (; k + 8 <= n; k += 8) {
            const uint64_t v = Load8(index + k);
            if (!Op::kOpaque && v == 0) continue;
            const __m128i s = Op::kConstant ? _mm_set1_epi16(int16_t(op.Colour(0)))
                                            : _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + k));
            Store8(d + k, v, s, op, stream);
        }
    }
#endif
    for (; k < n; ++k) one(k);
}
