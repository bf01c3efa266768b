#include "graphics/render/blit_rotated.h"

#include "graphics/render/blit_core.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/sine_table.h"

namespace {

// A corner of the turned sprite: its offset from the drawing position and its row.
struct Vertex {
    float x;
    float y;
    int64_t row;
};

// Rows and columns of the tiles a turned picture is drawn in.
constexpr int64_t kRotatedTileRows = 8;
constexpr int64_t kRotatedTileCols = 128;
// Pictures of more pixels than this are read from beyond the caches.
constexpr int64_t kRotatedFarPixels = int64_t(4) << 20;

// Pictures reaching further than this from the drawing position are not drawn:
// their 16.16 edge arithmetic would not fit.
constexpr float kMaxExtent = 1073741824.0f;

struct RotatedPlan {
    int64_t px;
    int64_t py;
    int64_t cosine;  // 1024 = 1.0
    int64_t sine;
    int64_t t;  // x scale x 1024
    int64_t u;  // y scale x 1024
    float xScale2;
    float yScale2;
    int64_t colStep;  // source movement per target pixel to the right, 16.16
    int64_t rowStep;
    Vertex top;
    Vertex left;
    Vertex right;
    Vertex bottom;
    int64_t leftEdge;  // 16.16 offsets of both edges on the top row
    int64_t rightEdge;
    int64_t slopeA;  // the top-left edge and the right-bottom edge, per row
    int64_t slopeB;  // the top-right edge and the left-bottom edge, per row
};

// Angle index w gives the corners that are the top, left, right and bottom
// vertices of the turned rectangle: 0 left or top side, 1 right or bottom side.
constexpr int kCorners[4][4][2] = {
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}},  // 1 .. 719
    {{1, 1}, {1, 0}, {0, 1}, {0, 0}},  // 720 .. 1439
    {{0, 1}, {1, 1}, {0, 0}, {1, 0}},  // 1440 .. 2159
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},  // 2160 .. 2879
};

bool PlanRotated(const BlitSource& s, float x, float y, int32_t w, int64_t t, int64_t u, float sx, float sy,
                 float s2x, float s2y, RotatedPlan* p) {
    p->px = FloorSat64(double(x) + 0.5);
    p->py = FloorSat64(double(y) + 0.5);
    p->cosine = SineTable[(w + kSineQuarterTurn) % kSineFullTurn];
    p->sine = SineTable[w];
    p->t = t;
    p->u = u;
    p->xScale2 = s2x;
    p->yScale2 = s2y;
    p->colStep = TruncSat64(float(p->cosine * 65536 / t) / s2x);
    p->rowStep = TruncSat64(float(p->sine * 65536 / u) / s2x);

    const double cf = double(p->cosine) / 1024.0;
    const double sf = double(p->sine) / 1024.0;
    const int64_t cols[2] = {-int64_t(s.axisX), int64_t(s.width) - 1 - s.axisX};
    const int64_t rows[2] = {-int64_t(s.axisY), int64_t(s.height) - 1 - s.axisY};
    const int(&corners)[4][2] = kCorners[w / kSineQuarterTurn];
    Vertex* vertices[4] = {&p->top, &p->left, &p->right, &p->bottom};
    for (int k = 0; k < 4; ++k) {
        const double cu = double(cols[corners[k][0]]);
        const double rv = double(rows[corners[k][1]]);
        Vertex& v = *vertices[k];
        v.x = float(double(s2x) * (double(sx) * cu * cf + double(sy) * rv * sf));
        v.y = float(double(s2y) * (-double(sx) * cu * sf + double(sy) * rv * cf));
        if (!(std::fabs(v.x) <= kMaxExtent) || !(std::fabs(v.y) <= kMaxExtent)) return false;
        v.row = FloorSat64(double(v.y) + 0.5);
    }
    if (p->left.row == p->top.row || p->right.row == p->top.row) {
        // Axis-aligned after rounding: straight sides.
        p->slopeA = 0;
        p->slopeB = 0;
        p->leftEdge = TruncSat64(p->left.x * 65536.0f);
        p->rightEdge = TruncSat64(p->right.x * 65536.0f);
    } else {
        p->slopeA = std::abs(TruncSat64((p->top.x - p->left.x) * 65536.0f / float(p->top.row - p->left.row)));
        p->slopeB =
            std::abs(TruncSat64((p->right.x - p->top.x) * 65536.0f / float(p->top.row - p->right.row)));
        p->leftEdge = TruncSat64(p->top.x * 65536.0f);
        p->rightEdge = p->leftEdge;
    }
    return true;
}

// Each row's span between the two edges is cut to the clip (mirrored about the
// drawing position's column for the mirrored form), its first source position
// is computed from the inverse transform and the rest is walked in 16.16 steps;
// the pixels at the ends that sample outside the sprite are dropped. The
// mirrored form writes the same samples right to left.
// One row's samples to draw: the first one's column (from the drawing
// position, before mirroring), its 16.16 source position and the count.
struct RotatedRun {
    int64_t row;
    int64_t x;
    int64_t col;
    int64_t srcRow;
    int64_t n;
};

// m samples of the sprite from the 16.16 source position (col, row) on,
// stepping (colStep, rowStep), drawn from d rightwards (mirrored: leftwards)
// in one colour (the shadow's): eight samples at a time go straight to the
// pixel operation, as no colour needs looking up.
template <bool Mirror, class Op>
inline void SpanSampled(uint16_t* d, const BlitSource& s, int64_t col, int64_t row, int64_t colStep,
                        int64_t rowStep, int64_t m, const Op& op) {
    static_assert(Op::kConstant);
    // Kept in registers: the vector stores may alias anything.
    const uint8_t* const pixels = s.pixels;
    const int64_t width = s.width;
    auto next = [&] {
        const uint8_t c = pixels[(row >> 16) * width + (col >> 16)];
        col += colStep;
        row += rowStep;
        return c;
    };
    int64_t j = 0;
#if ZEMRA_BLIT_SIMD
    const __m128i colour = _mm_set1_epi16(int16_t(op.Colour(0)));
    for (; j + 8 <= m; j += 8) {
        // The target's leftmost pixel in the low byte.
        uint64_t v = 0;
        for (int b = 0; b < 8; ++b) v |= uint64_t(next()) << (8 * (Mirror ? 7 - b : b));
        if (v != 0) Store8(Mirror ? d - j - 7 : d + j, v, colour, op, false);
    }
#endif
    for (; j < m; ++j) {
        uint16_t* at = Mirror ? d - j : d + j;
        if (next()) *at = op.Mix(*at, op.Colour(0));
    }
}

template <bool Mirror, class Op>
void RunRotated(const BlitSource& s, const BlitDest& d, const RotatedPlan& p, const Op& op) {
    const int64_t firstRow = std::max<int64_t>(p.top.row, d.clipTop - p.py);
    const int64_t lastRow = std::min<int64_t>(p.bottom.row, d.clipBottom - p.py);
    const int64_t spanMin = Mirror ? p.px - d.clipRight : d.clipLeft - p.px;
    const int64_t spanMax = Mirror ? p.px - d.clipLeft : d.clipRight - p.px;
    // The picture is drawn in tiles of rows and columns, so that the source
    // pixels one tile reads lie close together whatever the angle.
    constexpr int64_t kRows = kRotatedTileRows;
    constexpr int64_t kCols = kRotatedTileCols;
    RotatedRun runs[kRows];
    uint8_t samples[kCols];
    const bool far = int64_t(s.width) * s.height > kRotatedFarPixels;
    for (int64_t block = firstRow; block <= lastRow; block += kRows) {
        int64_t count = 0;
        int64_t from = INT64_MAX;
        int64_t to = INT64_MIN;
        for (int64_t r = block; r <= std::min(lastRow, block + kRows - 1); ++r) {
            const int64_t leftEdge = p.leftEdge - p.slopeA * (std::min(r, p.left.row) - p.top.row) +
                                     p.slopeB * std::max<int64_t>(0, r - p.left.row);
            const int64_t rightEdge = p.rightEdge + p.slopeB * (std::min(r, p.right.row) - p.top.row) -
                                      p.slopeA * std::max<int64_t>(0, r - p.right.row);
            const int64_t lo = std::max(leftEdge >> 16, spanMin);
            const int64_t hi = std::min(rightEdge >> 16, spanMax);
            if (hi < lo) continue;
            const float cx = float(p.cosine * lo) / p.xScale2;
            const float sx = float(p.sine * lo) / p.xScale2;
            const float cy = float(p.cosine * r) / p.yScale2;
            const float sy = float(p.sine * r) / p.yScale2;
            const int64_t col = int64_t(s.axisX) * 65536 + TruncSat64(65536.0f * (cx - sy) / float(p.t));
            const int64_t row = int64_t(s.axisY) * 65536 + TruncSat64(65536.0f * (sx + cy) / float(p.u));
            int64_t c0, c1, r0, r1;
            if (!StepRange(col, p.colStep, s.width, hi - lo + 1, &c0, &c1)) continue;
            if (!StepRange(row, p.rowStep, s.height, hi - lo + 1, &r0, &r1)) continue;
            const int64_t k0 = std::max(c0, r0);
            const int64_t k1 = std::min(c1, r1);
            if (k1 < k0) continue;
            runs[count++] = RotatedRun{r, lo + k0, col + k0 * p.colStep, row + k0 * p.rowStep, k1 - k0 + 1};
            from = std::min(from, lo + k0);
            to = std::max(to, lo + k1);
        }
        for (int64_t x = from; x <= to; x += kCols) {
            for (int64_t i = 0; i < count; ++i) {
                const RotatedRun& run = runs[i];
                const int64_t a = std::max(x, run.x);
                const int64_t b = std::min(x + kCols - 1, run.x + run.n - 1);
                if (b < a) continue;
                const int64_t m = b - a + 1;
                int64_t cc = run.col + (a - run.x) * p.colStep;
                int64_t rr = run.srcRow + (a - run.x) * p.rowStep;
                uint16_t* line = d.pixels + (p.py + run.row) * d.pitch;
                if constexpr (Op::kConstant) {
                    if (!far) {
                        SpanSampled<Mirror>(line + (Mirror ? p.px - a : p.px + a), s, cc, rr, p.colStep,
                                            p.rowStep, m, op);
                        continue;
                    }
                }
                // Gathered in screen order, then drawn as one span: the reads
                // of a whole row overlap (which matters once the picture is
                // larger than the caches), and the colours are looked up from
                // memory; sampled straight into the pixel operation, both are
                // lost.
                for (int64_t j = 0; j < m; ++j) {
                    samples[Mirror ? m - 1 - j : j] = s.pixels[(rr >> 16) * s.width + (cc >> 16)];
                    cc += p.colStep;
                    rr += p.rowStep;
                }
                SpanRun<1>(line + (Mirror ? p.px - b : p.px + a), samples, m, op);
            }
        }
    }
}

// At 0 and 180 degrees the scaled blitters draw the picture.
template <BlitKind K>
void RotatedAsScaled(SpriteSet* set, int32_t slot, float x, float y, float xs, float ys,
                     const BlitParams& params) {
    if constexpr (K == BlitKind::Normal) {
        BlitNormalScaled(set, slot, x, y, xs, ys);
    } else if constexpr (K == BlitKind::Add) {
        BlitAddScaled(set, slot, x, y, xs, ys);
    } else if constexpr (K == BlitKind::Sub) {
        BlitSubScaled(set, slot, x, y, xs, ys);
    } else if constexpr (K == BlitKind::AddAlpha) {
        BlitAddAlphaScaled(set, slot, x, y, xs, ys, params.sourceAlpha, params.destAlpha);
    } else {
        BlitShadowScaled(set, slot, x, y, xs, ys, params.colour);
    }
}

template <BlitKind K, bool Mirror>
void BlitRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float sx, float sy, float s2x,
                 float s2y, const BlitParams& params = {}) {
    if (!AllFinite({x, y, angle, sx, sy, s2x, s2y})) return;
    // Both pairs divide the inverse transform; negative ones are folded away
    // by the dispatch before a blitter is chosen.
    if (!(sx > 0) || !(sy > 0) || !(s2x > 0) || !(s2y > 0)) return;
    const int64_t t = TruncSat64(sx * 1024.0f);
    const int64_t u = TruncSat64(sy * 1024.0f);
    if (t == 0 || u == 0) return;
    if constexpr (K == BlitKind::AddAlpha) {
        const int32_t sa = params.sourceAlpha;
        const int32_t da = params.destAlpha;
        if (sa == kAlphaOne && da == 0)
            return BlitRotated<BlitKind::Normal, Mirror>(set, slot, x, y, angle, sx, sy, s2x, s2y);
        if (sa == kAlphaOne && da == kAlphaOne)
            return BlitRotated<BlitKind::Add, Mirror>(set, slot, x, y, angle, sx, sy, s2x, s2y);
        if (sa == 0 && da == kAlphaOne) return;
    }
    const int32_t w = BlitAngleIndex(angle);
    if (w < 0) return;
    if (w == 0) {
        return RotatedAsScaled<K>(set, slot, x, y, Mirror ? -sx * s2x : sx * s2x, sy * s2y, params);
    }
    if (w == kSineFullTurn / 2) {
        return RotatedAsScaled<K>(set, slot, x, y, Mirror ? sx * s2x : -sx * s2x, -sy * s2y, params);
    }
    if (!SineTable) return;
    BlitSource src;
    BlitDest dst;
    if (!BlitFetch(set, slot, &src, &dst)) return;
    RotatedPlan plan;
    if (!PlanRotated(src, x, y, w, t, u, sx, sy, s2x, s2y, &plan)) return;
    BlitWithOp<K>(src, params, [&](const auto& op) { RunRotated<Mirror>(src, dst, plan, op); });
}

}  // namespace

int32_t BlitAngleIndex(float angle) {
    if (!std::isfinite(angle)) return -1;
    float a = angle;
    if (a < 0) a = a + float(360.0 * (std::trunc(double(a / -360.0f)) + 1.0));
    if (!std::isfinite(a)) return -1;
    double index = std::fmod(std::trunc(double(a) * 8.0), double(kSineFullTurn));
    if (index < 0) index += kSineFullTurn;
    return int32_t(index);
}

void BlitterNormalRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                          float xs2, float ys2) {
    BlitRotated<BlitKind::Normal, false>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterNormalRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs,
                                float ys, float xs2, float ys2) {
    BlitRotated<BlitKind::Normal, true>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterAddRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                       float xs2, float ys2) {
    BlitRotated<BlitKind::Add, false>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterAddRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                             float xs2, float ys2) {
    BlitRotated<BlitKind::Add, true>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterAddAlphaRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                            float xs2, float ys2, int32_t sa, int32_t da) {
    BlitRotated<BlitKind::AddAlpha, false>(set, slot, x, y, angle, xs, ys, xs2, ys2, BlitAlphas(sa, da));
}
void BlitterAddAlphaRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs,
                                  float ys, float xs2, float ys2, int32_t sa, int32_t da) {
    BlitRotated<BlitKind::AddAlpha, true>(set, slot, x, y, angle, xs, ys, xs2, ys2, BlitAlphas(sa, da));
}
void BlitterSubRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                       float xs2, float ys2) {
    BlitRotated<BlitKind::Sub, false>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterSubRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                             float xs2, float ys2) {
    BlitRotated<BlitKind::Sub, true>(set, slot, x, y, angle, xs, ys, xs2, ys2);
}
void BlitterShadowRotated(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs, float ys,
                          float xs2, float ys2, uint16_t colour) {
    BlitRotated<BlitKind::Shadow, false>(set, slot, x, y, angle, xs, ys, xs2, ys2, BlitShadowColour(colour));
}
void BlitterShadowRotatedMirror(SpriteSet* set, int32_t slot, float x, float y, float angle, float xs,
                                float ys, float xs2, float ys2, uint16_t colour) {
    BlitRotated<BlitKind::Shadow, true>(set, slot, x, y, angle, xs, ys, xs2, ys2, BlitShadowColour(colour));
}
