// The pixel operation of each blend kind, one pixel at a time and (with SSE2)
// eight at a time, and on x86-64 also sixteen (AVX2) and thirty-two (AVX-512)
// at a time for the paths the processor is found to run. Every operation
// gives the new target pixel from the old one and the source colour; Colour
// gives the source colour of an index.
#pragma once

#include <cstdint>

#include "graphics/render/blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZEMRA_BLIT_SIMD 1
#else
#define ZEMRA_BLIT_SIMD 0
#endif

// The wider paths are compiled function by function for their instruction
// sets, so the program still runs on a processor with SSE2 alone; they are
// only called once the processor is known to run them.
#if ZEMRA_BLIT_SIMD && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEMRA_BLIT_WIDE 1
#define ZEMRA_AVX2 __attribute__((target("avx2")))
#define ZEMRA_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
#else
#define ZEMRA_BLIT_WIDE 0
#endif

#if ZEMRA_BLIT_SIMD
// Per channel saturating sums and differences: each channel is moved to the
// top of a 16-bit lane, where the unsigned saturating operations cap it.
inline __m128i Rgb565AddSat8(__m128i d, __m128i s) {
    const __m128i mr = _mm_set1_epi16(int16_t(kMaskR));
    const __m128i mg = _mm_set1_epi16(int16_t(kMaskG));
    __m128i r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, mr), _mm_and_si128(s, mr)), mr);
    __m128i g =
        _mm_adds_epu16(_mm_slli_epi16(_mm_and_si128(d, mg), 5), _mm_slli_epi16(_mm_and_si128(s, mg), 5));
    g = _mm_and_si128(_mm_srli_epi16(g, 5), mg);
    __m128i b = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(s, 11)), 11);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

inline __m128i Rgb565SubSat8(__m128i d, __m128i s) {
    const __m128i mr = _mm_set1_epi16(int16_t(kMaskR));
    const __m128i mg = _mm_set1_epi16(int16_t(kMaskG));
    __m128i r = _mm_subs_epu16(_mm_and_si128(d, mr), _mm_and_si128(s, mr));
    __m128i g =
        _mm_subs_epu16(_mm_slli_epi16(_mm_and_si128(d, mg), 5), _mm_slli_epi16(_mm_and_si128(s, mg), 5));
    g = _mm_srli_epi16(g, 5);
    __m128i b = _mm_srli_epi16(_mm_subs_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(s, 11)), 11);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

// Per channel ((c x a) >> 8) & mask for a in 0 .. 255: the high half of the
// product with a x 256.
inline __m128i Rgb565Scale8(__m128i c, __m128i a256) {
    const __m128i mr = _mm_set1_epi16(int16_t(kMaskR));
    const __m128i mg = _mm_set1_epi16(int16_t(kMaskG));
    const __m128i mb = _mm_set1_epi16(int16_t(kMaskB));
    __m128i r = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(c, mr), a256), mr);
    __m128i g = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(c, mg), a256), mg);
    __m128i b = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(c, mb), a256), mb);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}
#endif

#if ZEMRA_BLIT_WIDE
// The same three operations on sixteen and on thirty-two pixels.
ZEMRA_AVX2 inline __m256i Rgb565AddSat16(__m256i d, __m256i s) {
    const __m256i mr = _mm256_set1_epi16(int16_t(kMaskR));
    const __m256i mg = _mm256_set1_epi16(int16_t(kMaskG));
    __m256i r = _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(d, mr), _mm256_and_si256(s, mr)), mr);
    __m256i g = _mm256_adds_epu16(_mm256_slli_epi16(_mm256_and_si256(d, mg), 5),
                                  _mm256_slli_epi16(_mm256_and_si256(s, mg), 5));
    g = _mm256_and_si256(_mm256_srli_epi16(g, 5), mg);
    __m256i b = _mm256_srli_epi16(_mm256_adds_epu16(_mm256_slli_epi16(d, 11), _mm256_slli_epi16(s, 11)), 11);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

ZEMRA_AVX2 inline __m256i Rgb565SubSat16(__m256i d, __m256i s) {
    const __m256i mr = _mm256_set1_epi16(int16_t(kMaskR));
    const __m256i mg = _mm256_set1_epi16(int16_t(kMaskG));
    __m256i r = _mm256_subs_epu16(_mm256_and_si256(d, mr), _mm256_and_si256(s, mr));
    __m256i g = _mm256_subs_epu16(_mm256_slli_epi16(_mm256_and_si256(d, mg), 5),
                                  _mm256_slli_epi16(_mm256_and_si256(s, mg), 5));
    g = _mm256_srli_epi16(g, 5);
    __m256i b = _mm256_srli_epi16(_mm256_subs_epu16(_mm256_slli_epi16(d, 11), _mm256_slli_epi16(s, 11)), 11);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

ZEMRA_AVX2 inline __m256i Rgb565Scale16(__m256i c, __m256i a256) {
    const __m256i mr = _mm256_set1_epi16(int16_t(kMaskR));
    const __m256i mg = _mm256_set1_epi16(int16_t(kMaskG));
    const __m256i mb = _mm256_set1_epi16(int16_t(kMaskB));
    __m256i r = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(c, mr), a256), mr);
    __m256i g = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(c, mg), a256), mg);
    __m256i b = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(c, mb), a256), mb);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

ZEMRA_AVX512 inline __m512i Rgb565AddSat32(__m512i d, __m512i s) {
    const __m512i mr = _mm512_set1_epi16(int16_t(kMaskR));
    const __m512i mg = _mm512_set1_epi16(int16_t(kMaskG));
    __m512i r = _mm512_and_si512(_mm512_adds_epu16(_mm512_and_si512(d, mr), _mm512_and_si512(s, mr)), mr);
    __m512i g = _mm512_adds_epu16(_mm512_slli_epi16(_mm512_and_si512(d, mg), 5),
                                  _mm512_slli_epi16(_mm512_and_si512(s, mg), 5));
    g = _mm512_and_si512(_mm512_srli_epi16(g, 5), mg);
    __m512i b = _mm512_srli_epi16(_mm512_adds_epu16(_mm512_slli_epi16(d, 11), _mm512_slli_epi16(s, 11)), 11);
    return _mm512_or_si512(_mm512_or_si512(r, g), b);
}

ZEMRA_AVX512 inline __m512i Rgb565SubSat32(__m512i d, __m512i s) {
    const __m512i mr = _mm512_set1_epi16(int16_t(kMaskR));
    const __m512i mg = _mm512_set1_epi16(int16_t(kMaskG));
    __m512i r = _mm512_subs_epu16(_mm512_and_si512(d, mr), _mm512_and_si512(s, mr));
    __m512i g = _mm512_subs_epu16(_mm512_slli_epi16(_mm512_and_si512(d, mg), 5),
                                  _mm512_slli_epi16(_mm512_and_si512(s, mg), 5));
    g = _mm512_srli_epi16(g, 5);
    __m512i b = _mm512_srli_epi16(_mm512_subs_epu16(_mm512_slli_epi16(d, 11), _mm512_slli_epi16(s, 11)), 11);
    return _mm512_or_si512(_mm512_or_si512(r, g), b);
}

ZEMRA_AVX512 inline __m512i Rgb565Scale32(__m512i c, __m512i a256) {
    const __m512i mr = _mm512_set1_epi16(int16_t(kMaskR));
    const __m512i mg = _mm512_set1_epi16(int16_t(kMaskG));
    const __m512i mb = _mm512_set1_epi16(int16_t(kMaskB));
    __m512i r = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(c, mr), a256), mr);
    __m512i g = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(c, mg), a256), mg);
    __m512i b = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(c, mb), a256), mb);
    return _mm512_or_si512(_mm512_or_si512(r, g), b);
}
#endif

// kOpaque: index 0 is drawn too. kReadsDest: the result depends on the target.
// kConstant: every index has the same colour. kSimd: Mix8 exists.
struct OpNormal {
    static constexpr bool kOpaque = false;
    static constexpr bool kReadsDest = false;
    static constexpr bool kConstant = false;
    static constexpr bool kSimd = true;
    const uint16_t* table;
    uint16_t Colour(uint8_t c) const { return table[c]; }
    uint16_t Mix(uint16_t, uint16_t s) const { return s; }
#if ZEMRA_BLIT_SIMD
    __m128i Mix8(__m128i, __m128i s) const {
        return s;
    }
#endif
#if ZEMRA_BLIT_WIDE
    ZEMRA_AVX2 __m256i Mix16(__m256i, __m256i s) const {
        return s;
    }
    ZEMRA_AVX512 __m512i Mix32(__m512i, __m512i s) const {
        return s;
    }
#endif
};

struct OpOpaque : OpNormal {
    static constexpr bool kOpaque = true;
};

// Per channel sums capped at the channel's top, or differences held at 0.
struct AddChannels {
    static uint16_t One(uint16_t d, uint16_t s) { return Rgb565AddSat(d, s); }
#if ZEMRA_BLIT_SIMD
    static __m128i Eight(__m128i d, __m128i s) {
        return Rgb565AddSat8(d, s);
    }
#endif
#if ZEMRA_BLIT_WIDE
    ZEMRA_AVX2 static __m256i Sixteen(__m256i d, __m256i s) {
        return Rgb565AddSat16(d, s);
    }
    ZEMRA_AVX512 static __m512i ThirtyTwo(__m512i d, __m512i s) {
        return Rgb565AddSat32(d, s);
    }
#endif
};

struct SubChannels {
    static uint16_t One(uint16_t d, uint16_t s) { return Rgb565SubSat(d, s); }
#if ZEMRA_BLIT_SIMD
    static __m128i Eight(__m128i d, __m128i s) {
        return Rgb565SubSat8(d, s);
    }
#endif
#if ZEMRA_BLIT_WIDE
    ZEMRA_AVX2 static __m256i Sixteen(__m256i d, __m256i s) {
        return Rgb565SubSat16(d, s);
    }
    ZEMRA_AVX512 static __m512i ThirtyTwo(__m512i d, __m512i s) {
        return Rgb565SubSat32(d, s);
    }
#endif
};

// Mixes the palette colour into the target channel by channel.
template <class Channels>
struct OpChannels {
    static constexpr bool kOpaque = false;
    static constexpr bool kReadsDest = true;
    static constexpr bool kConstant = false;
    static constexpr bool kSimd = true;
    const uint16_t* table;
    uint16_t Colour(uint8_t c) const { return table[c]; }
    uint16_t Mix(uint16_t d, uint16_t s) const { return Channels::One(d, s); }
#if ZEMRA_BLIT_SIMD
    __m128i Mix8(__m128i d, __m128i s) const {
        return Channels::Eight(d, s);
    }
#endif
#if ZEMRA_BLIT_WIDE
    ZEMRA_AVX2 __m256i Mix16(__m256i d, __m256i s) const {
        return Channels::Sixteen(d, s);
    }
    ZEMRA_AVX512 __m512i Mix32(__m512i d, __m512i s) const {
        return Channels::ThirtyTwo(d, s);
    }
#endif
};

using OpAdd = OpChannels<AddChannels>;
using OpSub = OpChannels<SubChannels>;

// Subtracts one colour wherever the index is not 0.
struct OpShadow : OpChannels<SubChannels> {
    static constexpr bool kConstant = true;
    uint16_t colour;
    uint16_t Colour(uint8_t) const { return colour; }
};

// addalpha with the source term precomputed in the table. The destination term
// is the halved target (destination alpha 128), the target scaled by an alpha
// of 0 .. 255 (Low), or by any alpha content may give (the rest, one pixel at a
// time). Cap: the two alphas add up to more than 1, so the sum may overflow.
enum class AlphaDest { Half, Low, Any };

template <AlphaDest Dest, bool Cap>
struct OpAlpha {
    static constexpr bool kOpaque = false;
    static constexpr bool kReadsDest = true;
    static constexpr bool kConstant = false;
    static constexpr bool kSimd = Dest != AlphaDest::Any;
    const uint16_t* table;
    int32_t destAlpha;
    uint16_t Colour(uint8_t c) const { return table[c]; }
    uint16_t Mix(uint16_t d, uint16_t s) const {
        uint32_t dd = Dest == AlphaDest::Half ? (uint32_t(d) >> 1) & kHalfMask : Rgb565Scale(d, destAlpha);
        return Cap ? Rgb565AddSat(s, dd) : uint16_t(s + dd);
    }
#if ZEMRA_BLIT_SIMD
    __m128i Mix8(__m128i d, __m128i s) const {
        __m128i dd;
        if constexpr (Dest == AlphaDest::Half) {
            dd = _mm_and_si128(_mm_srli_epi16(d, 1), _mm_set1_epi16(int16_t(kHalfMask)));
        } else {
            dd = Rgb565Scale8(d, _mm_set1_epi16(int16_t(destAlpha << 8)));
        }
        return Cap ? Rgb565AddSat8(s, dd) : _mm_add_epi16(s, dd);
    }
#endif
#if ZEMRA_BLIT_WIDE
    ZEMRA_AVX2 __m256i Mix16(__m256i d, __m256i s) const {
        __m256i dd;
        if constexpr (Dest == AlphaDest::Half) {
            dd = _mm256_and_si256(_mm256_srli_epi16(d, 1), _mm256_set1_epi16(int16_t(kHalfMask)));
        } else {
            dd = Rgb565Scale16(d, _mm256_set1_epi16(int16_t(destAlpha << 8)));
        }
        return Cap ? Rgb565AddSat16(s, dd) : _mm256_add_epi16(s, dd);
    }
    ZEMRA_AVX512 __m512i Mix32(__m512i d, __m512i s) const {
        __m512i dd;
        if constexpr (Dest == AlphaDest::Half) {
            dd = _mm512_and_si512(_mm512_srli_epi16(d, 1), _mm512_set1_epi16(int16_t(kHalfMask)));
        } else {
            dd = Rgb565Scale32(d, _mm512_set1_epi16(int16_t(destAlpha << 8)));
        }
        return Cap ? Rgb565AddSat32(s, dd) : _mm512_add_epi16(s, dd);
    }
#endif
};
