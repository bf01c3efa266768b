// The unscaled span loops of the AVX2 and AVX-512 paths, and the unscaled
// placement that picks a path per draw. Both draw exactly what the SSE2 span
// loop draws, which also does the few pixels at their ends.
//
// AVX-512 holds the 256 colours of the palette in registers, their low bytes
// in four and their high bytes in four more, and looks up 64 indexes at a
// time with byte permutes; transparent pixels are left out by masked stores,
// so the target is read only by the kinds that mix with it. AVX2 has no such
// permute, so it looks the colours up one by one and mixes and stores sixteen
// at a time.
#pragma once

#include "graphics/render/blit_core.h"
#include "graphics/render/blit_simd.h"

#if ZEMRA_BLIT_WIDE

// ---- AVX2 ----

// The colours of the sixteen indexes p[0], p[Step], ... p[15 * Step], each
// index read from memory: on the processors measured that beats taking them
// out of a register, and gathers and shuffles both lose to it.
template <int Step, class Op>
ZEMRA_AVX2 inline __m256i Colours16(const uint8_t* p, const Op& op) {
    if constexpr (Op::kConstant) {
        return _mm256_set1_epi16(int16_t(op.Colour(0)));
    } else {
        const uint16_t* t = op.table;
        auto two = [t, p](int j) { return int32_t(t[p[Step * j]] | uint32_t(t[p[Step * (j + 1)]]) << 16); };
        return _mm256_setr_epi32(two(0), two(2), two(4), two(6), two(8), two(10), two(12), two(14));
    }
}

// Sixteen target pixels for the indexes in v (not all 0) and their colours
// s; holes: some index is 0.
template <class Op>
ZEMRA_AVX2 inline void Store16(uint16_t* d, __m128i v, bool holes, __m256i s, const Op& op, bool stream) {
    auto* p = reinterpret_cast<__m256i*>(d);
    holes = holes && !Op::kOpaque;
    if (!Op::kReadsDest && !holes) {
        if (stream) {
            _mm256_stream_si256(p, s);
        } else {
            _mm256_storeu_si256(p, s);
        }
        return;
    }
    const __m256i old = _mm256_loadu_si256(p);
    __m256i r = op.Mix16(old, s);
    if (holes) {
        const __m256i clear = _mm256_cmpeq_epi16(_mm256_cvtepu8_epi16(v), _mm256_setzero_si256());
        r = _mm256_blendv_epi8(r, old, clear);
    }
    _mm256_storeu_si256(p, r);
}

// SpanRun thirty-two pixels at a time.
template <int Step, class Op>
ZEMRA_AVX2 inline void SpanRunAvx2(uint16_t* d, const uint8_t* s, int64_t n, const Op& op, bool stream) {
    int64_t k = 0;
    if (stream) {
        k = std::min<int64_t>(n, int64_t((32 - (reinterpret_cast<uintptr_t>(d) & 31)) & 31) / 2);
        SpanRun<Step>(d, s, k, op);
    }
    auto load = [s](int64_t at) { return Step > 0 ? Load8(s + at) : __builtin_bswap64(Load8(s - at - 7)); };
    for (; k + 32 <= n; k += 32) {
        const uint64_t q0 = load(k), q1 = load(k + 8), q2 = load(k + 16), q3 = load(k + 24);
        const __m256i v = _mm256_set_epi64x(int64_t(q3), int64_t(q2), int64_t(q1), int64_t(q0));
        uint32_t zero = 0;
        if constexpr (!Op::kOpaque) {
            if (_mm256_testz_si256(v, v)) continue;
            zero = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
        }
        if ((zero & 0xFFFF) != 0xFFFF) {
            Store16(d + k, _mm256_castsi256_si128(v), zero & 0xFFFF, Colours16<Step>(s + Step * k, op), op,
                    stream);
        }
        if ((zero >> 16) != 0xFFFF) {
            Store16(d + k + 16, _mm256_extracti128_si256(v, 1), zero >> 16,
                    Colours16<Step>(s + Step * (k + 16), op), op, stream);
        }
    }
    SpanRun<Step>(d + k, s + Step * k, n - k, op);
}

template <int Step, class Op>
ZEMRA_AVX2 void RowsAvx2(uint16_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, int64_t rows,
                         int64_t n, const Op& op, bool stream) {
    for (int64_t r = 0; r < rows; ++r) SpanRunAvx2<Step>(d + r * dPitch, s + r * sPitch, n, op, stream);
}

// ---- AVX-512 ----

// A palette's 256 colours as their low bytes and their high bytes, 64 to a
// register.
struct Lut512 {
    __m512i low[4];
    __m512i high[4];
};

ZEMRA_AVX512 inline void Lut512Load(const uint16_t* table, Lut512* lut) {
    alignas(64) uint8_t evens[64];
    for (int j = 0; j < 64; ++j) evens[j] = uint8_t(2 * j);
    const __m512i even = _mm512_load_si512(evens);
    const __m512i odd = _mm512_add_epi8(even, _mm512_set1_epi8(1));
    for (int q = 0; q < 4; ++q) {
        const __m512i a = _mm512_loadu_si512(table + 64 * q);
        const __m512i b = _mm512_loadu_si512(table + 64 * q + 32);
        lut->low[q] = _mm512_permutex2var_epi8(a, even, b);
        lut->high[q] = _mm512_permutex2var_epi8(a, odd, b);
    }
}

// The colours of the 64 indexes in v: the first 32 in c0, the rest in c1.
// The index bytes go through the permutes in the order the byte-to-word
// interleave, which works within 128-bit lanes, needs for the colours to come
// out in order.
ZEMRA_AVX512 inline void Colours64(__m512i v, const Lut512& lut, __m512i* c0, __m512i* c1) {
    // The zero-masked forms: GCC takes the plain ones' undefined filler for an
    // uninitialised value.
    const __m512i x = _mm512_maskz_permutexvar_epi64(0xFF, _mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0), v);
    const __mmask64 top = _mm512_movepi8_mask(x);  // index bit 7 picks the upper half of the table
    const __m512i low = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(lut.low[0], x, lut.low[1]),
                                               _mm512_permutex2var_epi8(lut.low[2], x, lut.low[3]));
    const __m512i high = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(lut.high[0], x, lut.high[1]),
                                                _mm512_permutex2var_epi8(lut.high[2], x, lut.high[3]));
    *c0 = _mm512_unpacklo_epi8(low, high);
    *c1 = _mm512_unpackhi_epi8(low, high);
}

// Up to 64 target pixels for the indexes in v where valid is set; pixels under
// index 0 are left alone unless the kind is opaque.
template <class Op>
ZEMRA_AVX512 inline void Store64(uint16_t* d, __m512i v, __mmask64 valid, const Op& op, const Lut512& lut,
                                 bool stream) {
    const __mmask64 draw = Op::kOpaque ? valid : _mm512_mask_test_epi8_mask(valid, v, v);
    if (!draw) return;
    __m512i c0, c1;
    if constexpr (Op::kConstant) {
        c0 = c1 = _mm512_set1_epi16(int16_t(op.Colour(0)));
    } else {
        Colours64(v, lut, &c0, &c1);
    }
    const auto m0 = __mmask32(draw);
    const auto m1 = __mmask32(draw >> 32);
    if constexpr (Op::kReadsDest) {
        c0 = op.Mix32(_mm512_maskz_loadu_epi16(m0, d), c0);
        c1 = op.Mix32(_mm512_maskz_loadu_epi16(m1, d + 32), c1);
    } else if (draw == ~__mmask64(0)) {
        if (stream) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d), c0);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 32), c1);
        } else {
            _mm512_storeu_si512(d, c0);
            _mm512_storeu_si512(d + 32, c1);
        }
        return;
    }
    _mm512_mask_storeu_epi16(d, m0, c0);
    _mm512_mask_storeu_epi16(d + 32, m1, c1);
}

// SpanRun 64 pixels at a time; the last few are read and written under masks.
template <int Step, class Op>
ZEMRA_AVX512 inline void SpanRunAvx512(uint16_t* d, const uint8_t* s, int64_t n, const Op& op,
                                       const Lut512& lut, bool stream) {
    int64_t k = 0;
    if (stream) {
        k = std::min<int64_t>(n, int64_t((64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63) / 2);
        SpanRun<Step>(d, s, k, op);
    }
    alignas(64) uint8_t backwards[64];
    if constexpr (Step < 0) {
        for (int j = 0; j < 64; ++j) backwards[j] = uint8_t(63 - j);
    }
    const __m512i reverse = Step < 0 ? _mm512_load_si512(backwards) : _mm512_setzero_si512();
    for (; k + 64 <= n; k += 64) {
        __m512i v;
        if constexpr (Step > 0) {
            v = _mm512_loadu_si512(s + k);
        } else {
            v = _mm512_maskz_permutexvar_epi8(~__mmask64(0), reverse, _mm512_loadu_si512(s - k - 63));
        }
        Store64(d + k, v, ~__mmask64(0), op, lut, stream);
    }
    if (k == n) return;
    const int64_t rest = n - k;
    const __mmask64 valid = ~__mmask64(0) >> (64 - rest);
    __m512i v;
    if constexpr (Step > 0) {
        v = _mm512_maskz_loadu_epi8(valid, s + k);
    } else {
        v = _mm512_maskz_permutexvar_epi8(~__mmask64(0), reverse,
                                          _mm512_maskz_loadu_epi8(valid << (64 - rest), s - k - 63));
    }
    Store64(d + k, v, valid, op, lut, false);
}

template <int Step, class Op>
ZEMRA_AVX512 void RowsAvx512(uint16_t* d, int64_t dPitch, const uint8_t* s, int64_t sPitch, int64_t rows,
                             int64_t n, const Op& op, bool stream) {
    Lut512 lut;
    if constexpr (!Op::kConstant) Lut512Load(op.table, &lut);
    for (int64_t r = 0; r < rows; ++r)
        SpanRunAvx512<Step>(d + r * dPitch, s + r * sPitch, n, op, lut, stream);
}

#endif

// ---- unscaled placement ----

// Draws the sprite with its axis at (x, y), read mirrored in H and/or V, on
// the current vector path.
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
    const int64_t rows = r1 - r0 + 1;
    const int64_t firstCol = H ? w - 1 - (c0 - left) : c0 - left;
    uint16_t* to = d.pixels + r0 * d.pitch + c0;
    const uint8_t* from = s.pixels + (V ? h - 1 - (r0 - top) : r0 - top) * w + firstCol;
    const int64_t fromPitch = V ? -w : w;
    const bool stream = d.stream && n >= kStreamSpan;
    constexpr int kStep = H ? -1 : 1;
#if ZEMRA_BLIT_WIDE
    if constexpr (Op::kSimd) {
        const BlitPath path = BlitPathGet();
        if (path == kBlitPathAvx512) {
            RowsAvx512<kStep>(to, d.pitch, from, fromPitch, rows, n, op, stream);
            return BlitStreamFence(d);
        }
        if (path == kBlitPathAvx2) {
            RowsAvx2<kStep>(to, d.pitch, from, fromPitch, rows, n, op, stream);
            return BlitStreamFence(d);
        }
    }
#endif
    for (int64_t r = 0; r < rows; ++r) SpanRun<kStep>(to + r * d.pitch, from + r * fromPitch, n, op, stream);
    BlitStreamFence(d);
}
