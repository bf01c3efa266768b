/*
 * Draws clears, single pixels, lines, outlines and fills straight into the memory of the current
 * target sprite. Rows, columns and fills all end in Fill16, which takes a Canvas from the global
 * Target, cuts the rectangle to the clip and applies one pixel operation. Sloped lines pass from
 * GfxDrawLine to GfxDrawLineClipped, which shortens them, and then to RasterOn, which steps along
 * them pixel by pixel. The canvas is rebuilt for each drawing call, so a changed target or clip
 * counts from the next call on. Apart from clears and GfxPutPixel, drawing needs a target of two
 * bytes per pixel.
 */
#include "graphics/render/prim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/render/blend.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"

namespace {

// The target as the primitives see it: its pixels, how to reach a row, and
// the clip cut to the sprite's own size.
struct Canvas {
    uint8_t* pixels = nullptr;
    const int32_t* rowTable = nullptr;
    int32_t rowBytes = 0;  // used when the sprite has no row table
    int32_t bytesPerPixel = 0;
    // The bounds are inclusive, so the defaults describe an empty clip: no x is both at least 0
    // and at most -1.
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    SDL_Surface* surface = nullptr;
};

// Fills the canvas from Target and its sprite; false means there is nothing to draw on and the
// canvas must not be used. The smaller of the recorded size and the sprite's present size bounds
// the clip, since Target only holds the size from when it was set.
bool TakeCanvas(Canvas* c) {
    Sprite* sprite = GfxTargetSprite();
    uint8_t* pixels = GfxTargetPixels(sprite);
    if (!pixels) return false;
    const int32_t width = std::min(Target.width, sprite->width);
    const int32_t height = std::min(Target.height, sprite->height);
    if (width <= 0 || height <= 0) return false;
    c->pixels = pixels;
    c->rowTable = sprite->rowTable;
    // Rounded up to whole bytes, so a depth of 15 gives (15 + 7) / 8 = 2 and is drawn like 16.
    c->bytesPerPixel = (sprite->depth + 7) / 8;
    c->surface = sprite->storage == kSprSurface ? static_cast<SDL_Surface*>(sprite->data) : nullptr;
    c->rowBytes = c->surface ? c->surface->pitch : width * c->bytesPerPixel;
    c->left = std::max(Target.clipLeft, 0);
    c->top = std::max(Target.clipTop, 0);
    c->right = std::min(Target.clipRight, width - 1);
    c->bottom = std::min(Target.clipBottom, height - 1);
    // An empty clip fails here, so callers that go on may rely on left <= right and top <= bottom;
    // std::clamp in RasterOn needs that.
    return c->left <= c->right && c->top <= c->bottom;
}

// Row table entries are byte offsets from the first pixel. Without a table the product is formed
// in ptrdiff_t, so a large image cannot overflow 32 bits. The row is not checked here; callers
// limit y first.
uint8_t* RowAt(const Canvas& c, int32_t y) {
    return c.pixels + (c.rowTable ? c.rowTable[y] : ptrdiff_t(y) * c.rowBytes);
}

uint16_t* Row16(const Canvas& c, int32_t y) {
    return reinterpret_cast<uint16_t*>(RowAt(c, y));
}

bool Inside(const Canvas& c, int32_t x, int32_t y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

// The colour after the screen effect. The effect is an RGB565 formula, so it
// tints 16-bit targets; other depths take the colour as given.
uint32_t ScreenColour(uint32_t colour, int32_t bytesPerPixel) {
    if (bytesPerPixel != 2) return colour;
    return PalFxScreenApply565(uint16_t(colour));
}

// A rectangle in any corner order cut to the clip; false when nothing is left.
bool CutRect(const Canvas& c, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
    // Tested before the cut, which would turn a rectangle wholly outside inside out: with a clip
    // of 0 to 319, columns 400 to 500 would become 400 to 319.
    if (*x2 < c.left || *x1 > c.right || *y2 < c.top || *y1 > c.bottom) return false;
    *x1 = std::max(*x1, c.left);
    *y1 = std::max(*y1, c.top);
    *x2 = std::min(*x2, c.right);
    *y2 = std::min(*y2, c.bottom);
    return true;
}

// Applies a pixel operation over a rectangle of a 16-bit target.
template <class Op>
void Fill16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, Op op) {
    Canvas c;
    // The order matters: CutRect reads the clip that TakeCanvas has just filled in, and Row16
    // below is right only for two-byte pixels.
    if (!TakeCanvas(&c) || c.bytesPerPixel != 2 || !CutRect(c, &x1, &y1, &x2, &y2)) return;
    // The screen effect is applied once, before the loop, so the operation blends with the final
    // colour and the pixels already in the target are not tinted again.
    const uint16_t k = uint16_t(ScreenColour(colour, 2));
    for (int32_t y = y1; y <= y2; ++y) {
        uint16_t* row = Row16(c, y);
        for (int32_t x = x1; x <= x2; ++x) row[x] = op(row[x], k);
    }
}

// One closure type per operation, so each fill loop is compiled with its
// operation inlined.
constexpr auto PixelSet = [](uint16_t, uint16_t k) { return k; };
constexpr auto PixelAdd = [](uint16_t d, uint16_t k) { return GfxPixelAdd(d, k); };
constexpr auto PixelSub = [](uint16_t d, uint16_t k) { return GfxPixelSub(d, k); };
constexpr auto PixelHalf = [](uint16_t d, uint16_t k) { return GfxPixelHalf(d, k); };

int32_t Trunc(float v) {
    return FloatToIntSat(v);
}

// Guards the line functions: a NaN fails both comparisons in std::clamp and would pass through the
// limits in RasterOn unchanged.
bool Finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// One bit for each clip edge the point lies beyond, 0 when it is inside. With a clip of 0 to 319
// by 0 to 239, the point (-5, 300) is left and below, 1 | 8 = 9. Two points that share a bit lie
// beyond the same edge, so the line between them cannot touch the clip.
int32_t OutCode(const Canvas& c, int32_t x, int32_t y) {
    int32_t code = 0;
    if (x < c.left) code |= 1;
    if (x > c.right) code |= 2;
    if (y < c.top) code |= 4;
    if (y > c.bottom) code |= 8;
    return code;
}

// Declared ahead for the callers below; the body stands in the second unnamed namespace block,
// which is the same namespace within this source.
void RasterOn(const Canvas& c, float x1, float y1, float x2, float y2, uint16_t colour);

}  // namespace

// The blitters' channel operations.
uint16_t GfxPixelAdd(uint16_t d, uint16_t k) {
    return Rgb565AddSat(d, k);
}

uint16_t GfxPixelSub(uint16_t d, uint16_t k) {
    return Rgb565SubSat(d, k);
}

uint16_t GfxPixelHalf(uint16_t d, uint16_t k) {
    // Shifting the whole word pushes the lowest bit of red and of green into the top of the next
    // channel, so the mask has to follow the shift. Pure red 0xF800 becomes 0x7C00: red 15, plus a
    // stray bit 10 that belongs to green.
    return Rgb565AddSat((d >> 1) & kHalfMask, k);
}

// Builds its own row access instead of calling TakeCanvas, which would limit the clear to the clip
// and refuse an empty one.
void GfxClear(uint32_t colour) {
    Sprite* sprite = GfxTargetSprite();
    uint8_t* pixels = GfxTargetPixels(sprite);
    if (!pixels) return;
    const int32_t bytesPerPixel = (sprite->depth + 7) / 8;
    const uint32_t k = ScreenColour(colour, bytesPerPixel);
    if (sprite->storage == kSprSurface) {
        // SDL fills only within a surface's clip; the clear covers everything.
        auto* surface = static_cast<SDL_Surface*>(sprite->data);
        SDL_Rect clip;
        // The clip is saved first and put back after the fill, so SDL's clip still matches the one
        // in Target.
        SDL_GetClipRect(surface, &clip);
        SDL_SetClipRect(surface, nullptr);
        SDL_FillRect(surface, nullptr, k);
        SDL_SetClipRect(surface, &clip);
        return;
    }
    Canvas c;
    c.pixels = pixels;
    c.rowTable = sprite->rowTable;
    c.rowBytes = sprite->width * bytesPerPixel;
    const int32_t width = std::min(Target.width, sprite->width);
    const int32_t height = std::min(Target.height, sprite->height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = RowAt(c, y);
        switch (bytesPerPixel) {
            case 1:
                // The width is raised to 0 before the cast, because a negative value would turn
                // into an enormous size_t.
                std::memset(row, int(k & 0xFF), size_t(std::max(width, 0)));
                break;
            case 2:
                std::fill_n(reinterpret_cast<uint16_t*>(row), std::max(width, 0), uint16_t(k));
                break;
            case 4:
                std::fill_n(reinterpret_cast<uint32_t*>(row), std::max(width, 0), k);
                break;
            default:
                return;
        }
    }
}

void GfxPutPixel(int32_t x, int32_t y, uint32_t colour) {
    Canvas c;
    // TakeCanvas must succeed before Inside has bounds to test, and both come before any address
    // is computed from x and y.
    if (!TakeCanvas(&c) || !Inside(c, x, y)) return;
    const uint32_t k = ScreenColour(colour, c.bytesPerPixel);
    uint8_t* row = RowAt(c, y);
    switch (c.bytesPerPixel) {
        case 1:
            row[x] = uint8_t(k);
            break;
        case 2:
            reinterpret_cast<uint16_t*>(row)[x] = uint16_t(k);
            break;
        case 4:
            reinterpret_cast<uint32_t*>(row)[x] = k;
            break;
        default:
            break;
    }
}

void GfxInvertPixel(int32_t x, int32_t y) {
    Canvas c;
    if (!TakeCanvas(&c) || c.bytesPerPixel != 2 || !Inside(c, x, y)) return;
    uint16_t* row = Row16(c, y);
    // The complement is computed as int, hence the cast back. Inverting twice restores the pixel:
    // 0x1234 becomes 0xEDCB and then 0x1234 again.
    row[x] = uint16_t(~row[x]);
}

// A row is a rectangle one pixel high and a column one that is one pixel wide, so this and the
// forms below share the corner ordering and clipping of Fill16.
void GfxHLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill16(x1, y, x2, y, colour, PixelSet);
}
void GfxVLine(int32_t y1, int32_t y2, int32_t x, uint32_t colour) {
    Fill16(x, y1, x, y2, colour, PixelSet);
}
void GfxHLineAdd(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill16(x1, y, x2, y, colour, PixelAdd);
}
void GfxVLineAdd(int32_t y1, int32_t y2, int32_t x, uint32_t colour) {
    Fill16(x, y1, x, y2, colour, PixelAdd);
}
void GfxHLineSub(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill16(x1, y, x2, y, colour, PixelSub);
}
void GfxVLineSub(int32_t y1, int32_t y2, int32_t x, uint32_t colour) {
    Fill16(x, y1, x, y2, colour, PixelSub);
}

void GfxFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Fill16(x1, y1, x2, y2, colour, PixelSet);
}
void GfxFillRectAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Fill16(x1, y1, x2, y2, colour, PixelAdd);
}
void GfxFillRectHalf(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Fill16(x1, y1, x2, y2, colour, PixelHalf);
}
void GfxFillRectSub(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    Fill16(x1, y1, x2, y2, colour, PixelSub);
}

// Goes round the corners in turn. Each side keeps one coordinate constant, so GfxDrawLine sends it
// to a row or column fill; the corners are written twice, which does not show with a plain store.
void GfxDrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    const float fx1 = float(x1), fy1 = float(y1), fx2 = float(x2), fy2 = float(y2);
    GfxDrawLine(fx1, fy1, fx1, fy2, colour);
    GfxDrawLine(fx1, fy2, fx2, fy2, colour);
    GfxDrawLine(fx2, fy2, fx2, fy1, colour);
    GfxDrawLine(fx2, fy1, fx1, fy1, colour);
}

// When y1 equals y2 both rows fall on the same pixels and the colour is added twice along the
// whole row; the same holds for the columns when x1 equals x2.
void GfxDrawRectAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    GfxHLineAdd(x1, x2, y1, colour);
    GfxHLineAdd(x1, x2, y2, colour);
    GfxVLineAdd(y1, y2, x1, colour);
    GfxVLineAdd(y1, y2, x2, colour);
}

void GfxDrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!Finite(x1, y1, x2, y2)) return;
    // Compared as whole pixels, not as floats: y values of 5.2 and 5.4 count as the same row. A
    // single point also ends here, as a row of one pixel.
    if (Trunc(y1) == Trunc(y2)) {
        GfxHLine(Trunc(x1), Trunc(x2), Trunc(y1), colour);
    } else if (Trunc(x1) == Trunc(x2)) {
        GfxVLine(Trunc(y1), Trunc(y2), Trunc(x1), colour);
    } else {
        GfxDrawLineClipped(x1, y1, x2, y2, colour);
    }
}

// Solves (start + t * dir - edge) . normal = 0 for t. From x = -10 with direction 40 and a left
// edge at 0, t = -10 / -40 = 0.25, which is x = 0. The divisor is zero for a segment parallel to
// the edge, so the caller must rule that out first.
float GfxClipParam(float startX, float startY, float dirX, float dirY, float normalX, float normalY,
                   float edgeX, float edgeY) {
    return ((startX - edgeX) * normalX + (startY - edgeY) * normalY) / -(normalX * dirX + normalY * dirY);
}

// Treats the segment as start + t * (dx, dy) and narrows the range tIn to tOut from 0 to 1 edge by
// edge, then rasterises only what is left.
void GfxDrawLineClipped(float x1, float y1, float x2, float y2, uint32_t colour) {
    Canvas c;
    if (!Finite(x1, y1, x2, y2) || !TakeCanvas(&c) || c.bytesPerPixel != 2) return;
    if (OutCode(c, Trunc(x1), Trunc(y1)) & OutCode(c, Trunc(x2), Trunc(y2))) return;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    struct Edge {
        float nx, ny, ex, ey;
    };
    // The normals point into the clip, so the sign of a direction along one tells whether the
    // segment is entering past that edge or leaving.
    const Edge edges[4] = {
        {1, 0, float(c.left), 0},
        {-1, 0, float(c.right), 0},
        {0, 1, 0, float(c.top)},
        {0, -1, 0, float(c.bottom)},
    };
    float tIn = 0.0f;
    float tOut = 1.0f;
    for (const Edge& e : edges) {
        const float along = e.nx * dx + e.ny * dy;
        if (along == 0.0f) continue;  // parallel: the outcodes decided it
        const float t = GfxClipParam(x1, y1, dx, dy, e.nx, e.ny, e.ex, e.ey);
        // A crossing beyond either end does not shorten the segment. Written as a negation so that
        // a NaN is skipped as well.
        if (!(t >= 0.0f && t <= 1.0f)) continue;
        // The segment is inside only after its last entry and before its first exit, hence the
        // maximum here and the minimum below.
        if (along > 0.0f) {
            tIn = std::max(tIn, t);
        } else {
            tOut = std::min(tOut, t);
        }
    }
    // Catches lines that pass a corner, which the outcodes let through. With left and top at 0,
    // the line from (-10, 5) to (10, -15) enters past the left edge at 0.5 but has left through
    // the top at 0.25.
    if (tOut < tIn) return;
    const uint16_t k = uint16_t(ScreenColour(colour, 2));
    RasterOn(c, x1 + tIn * dx, y1 + tIn * dy, x1 + tOut * dx, y1 + tOut * dy, k);
}

void GfxLineRaster(const int32_t* rowTable, uint8_t* pixels, float x1, float y1, float x2, float y2,
                   uint16_t colour) {
    Canvas c;
    if (!pixels || !Finite(x1, y1, x2, y2) || !TakeCanvas(&c) || c.bytesPerPixel != 2) return;
    // Replaces the target's memory after TakeCanvas has set it. The clip still comes from the
    // current target, so the caller's buffer must cover that area; without a row table the
    // target's row step applies.
    c.pixels = pixels;
    c.rowTable = rowTable;
    RasterOn(c, x1, y1, x2, y2, colour);
}

namespace {

void RasterOn(const Canvas& c, float x1, float y1, float x2, float y2, uint16_t colour) {
    // Limited to the clip, so the walk stays inside the target and its
    // length is bounded by the clip's size.
    const float l = float(c.left), r = float(c.right), t = float(c.top), b = float(c.bottom);
    x1 = std::clamp(x1, l, r);
    x2 = std::clamp(x2, l, r);
    y1 = std::clamp(y1, t, b);
    y2 = std::clamp(y2, t, b);
    // Both coordinates are swapped together, so x always grows from here on and only y needs a
    // signed step.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    auto plot = [&c, colour](int32_t x, int32_t y) {
        if (Inside(c, x, y)) Row16(c, y)[x] = colour;
    };
    int32_t i = Trunc(x1), j = Trunc(y1);
    const int32_t iEnd = Trunc(x2), jEnd = Trunc(y2);
    // Handled apart because the swap above orders only x: j may lie on either side of jEnd. A line
    // of a single pixel ends here too.
    if (i == iEnd) {
        for (int32_t y = std::min(j, jEnd); y <= std::max(j, jEnd); ++y) plot(i, y);
        return;
    }
    if (j == jEnd) {
        for (int32_t x = i; x <= iEnd; ++x) plot(x, j);
        return;
    }
    // The walk steps before it plots, so the first pixel has to be set here.
    plot(i, j);
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const int32_t yStep = dy < 0 ? -1 : 1;
    const float fx = x1 - float(i);
    const float fy = y1 - float(j);
    // The walk along the major axis: a is the coordinate on it, b the other.
    auto walk = [&](float major, float minor, float fMajor, float fMinor, int32_t& a, int32_t aStep,
                    int32_t& b, int32_t bStep) {
        // The decision value of Bresenham's line method, with a last term for a start that is not
        // on a whole pixel. For a line from (0, 0) to (4, 2), d starts at 2 * 2 - 4 = 0 and the
        // walk plots (1, 1), (2, 1), (3, 2) and (4, 2).
        float d = 2 * minor - major + 2 * (fMinor * major - minor * fMajor);
        for (int32_t n = Trunc(major); n > 0; --n) {
            a += aStep;
            if (d >= 0) {
                b += bStep;
                d += 2 * minor - 2 * major;
            } else {
                d += 2 * minor;
            }
            // a and b refer to i and j in one order or the other, so this plots the right pixel
            // whichever axis is the major one.
            plot(i, j);
        }
    };
    // The longer axis takes a step each time, so the line has no gaps. dx cannot be negative after
    // the swap; a tie goes to x.
    if (dx >= std::fabs(dy)) {
        walk(dx, std::fabs(dy), fx, fy, i, 1, j, yStep);
    } else {
        walk(std::fabs(dy), dx, fy, fx, j, yStep, i, 1);
    }
}

}  // namespace
