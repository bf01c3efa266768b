// Parallax elements: a sprite drawn one screen line at a time, each sprite row
// with its own width and start, so that a floor seems to recede.
#include <algorithm>
#include <cmath>
#include <new>

#include "graphics/graphics_private.h"
#include "graphics/render/blit_core.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/util.h"

namespace {

// One screen line of a row: screen pixels first .. last, the source walked in
// 16.16 steps from pos. The source index never passes the row's last pixel.
template <bool Masked>
void DrawSpan(uint16_t* line, const uint8_t* row, int64_t rowWidth, const uint16_t* table, int64_t first,
              int64_t last, int64_t pos, int64_t step) {
    const int64_t lastIndex = rowWidth - 1;
    if (step == 65536 && (pos & 0xFFFF) == 0 && (pos >> 16) + (last - first) <= lastIndex) {
        // Unit scale: pixel for pixel.
        const uint8_t* src = row + (pos >> 16);
        for (int64_t x = first; x <= last; ++x, ++src) {
            if (Masked && *src == 0) continue;
            line[x] = table[*src];
        }
        return;
    }
    for (int64_t x = first; x <= last; ++x, pos += step) {
        const uint8_t index = row[std::min(pos >> 16, lastIndex)];
        if (Masked && index == 0) continue;
        line[x] = table[index];
    }
}

struct RowCopy {
    uint16_t* line;
    const uint8_t* row;
    int64_t rowWidth;
    const uint16_t* table;
    double t;
    int64_t step;
    bool masked;
};

// One copy of a row covering screen pixels left .. left + width - 1, cut to the clip.
void DrawCopy(const RowCopy& c, const BlitDest& d, int64_t left, int64_t width) {
    const int64_t first = std::max<int64_t>(left, d.clipLeft);
    const int64_t last = std::min<int64_t>(left + width - 1, d.clipRight);
    if (first > last) return;
    const int64_t pos = TruncSat64(double(first - left) / c.t * 65536.0);
    if (c.masked) {
        DrawSpan<true>(c.line, c.row, c.rowWidth, c.table, first, last, pos, c.step);
    } else {
        DrawSpan<false>(c.line, c.row, c.rowWidth, c.table, first, last, pos, c.step);
    }
}

}  // namespace

int BgParallaxInit(int32_t tileFlags, BgSet* set, BgElem* e, int32_t topWidth, int32_t bottomWidth,
                   float yScaleStart, float yScaleDelta, int32_t widthForm) {
    if (!set || !e) return 0;
    const Sprite* sprite = SprSetSpriteAt(set->sprites, e->spriteSlot);
    if (!sprite || sprite->storage != kSprRaw || sprite->depth != 8 || !sprite->data || topWidth <= 0)
        return 0;
    const int32_t rows = std::max(sprite->height, 0);
    const int32_t w = std::max(sprite->width, 0);
    const auto* pixels = static_cast<const uint8_t*>(sprite->data);
    auto rowOffset = [&](int32_t f) -> int64_t {
        return sprite->rowTable ? int64_t(sprite->rowTable[f]) : int64_t(f) * w;
    };
    e->type = kBgParallax;
    e->spriteWidth = topWidth;
    e->ratio = float(bottomWidth) / float(topWidth);
    e->yScaleStart = yScaleStart;
    e->yScaleDelta = -yScaleDelta;
    e->tileX = tileFlags & 1;
    e->tileY = 0;
    e->widthForm = widthForm;
    try {
        e->rowWidths.assign(size_t(rows), 0);
        e->rowStarts.assign(size_t(rows), 0);
        e->rowData.clear();
        if (!widthForm) {
            for (int32_t f = 0; f < rows; ++f) {
                e->rowWidths[size_t(f)] = w;
                e->rowStarts[size_t(f)] = rowOffset(f);
            }
            e->ownsRows = 0;
            return 1;
        }
        // A single row has no slope to follow: it takes the top width.
        int64_t total = 0;
        for (int32_t f = 0; f < rows; ++f) {
            double width = rows > 1
                               ? double(topWidth) + double(int64_t(bottomWidth) - topWidth) * f / (rows - 1)
                               : double(topWidth);
            e->rowWidths[size_t(f)] = FloatToIntSat(width);
            e->rowStarts[size_t(f)] = total;
            total += int64_t(e->rowWidths[size_t(f)]) + 4;
            // Widths come from the file: rows far wider than any screen would
            // only exhaust memory.
            if (total > int64_t(kSprMaxPixelBytes)) {
                OutOfMemoryFlag = 1;
                return 0;
            }
        }
        e->rowData.assign(size_t(total), 0);
        for (int32_t f = 0; f < rows; ++f) {
            const int64_t width = e->rowWidths[size_t(f)];
            const uint8_t* src = pixels + rowOffset(f);
            uint8_t* dst = e->rowData.data() + e->rowStarts[size_t(f)];
            for (int64_t i = 0; i < width; ++i) dst[i] = src[i * w / width];
        }
        e->ownsRows = 1;
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        return 0;
    }
    return 1;
}

void BgDrawParallax(BgElem* e, BgSet* set, float xScale, float yScale) {
    if (!e || !set || !(xScale > 0.0f) || !(yScale > 0.0f)) return;
    const Sprite* sprite = SprSetSpriteAt(set->sprites, e->spriteSlot);
    if (!sprite || sprite->depth != 8 || (Target.depth != 15 && Target.depth != 16)) return;
    const float t = xScale * e->drawScaleX;
    const float u = yScale * e->drawScaleY;
    if (!(t > 0.0f) || !(u > 0.0f) || !std::isfinite(t) || !std::isfinite(u)) return;
    BlitSource src;
    BlitDest dst;
    if (!BlitFetch(set->sprites, e->spriteSlot, &src, &dst)) return;
    const int64_t rows = int64_t(e->rowWidths.size());
    const uint8_t* base = e->ownsRows ? e->rowData.data() : static_cast<const uint8_t*>(sprite->data);
    if (rows == 0 || !base || e->spriteWidth <= 0) return;

    const int64_t ax = TruncSat64(double(sprite->axisX) * t);
    const int64_t y0 =
        FloorSat64(double(float(e->positionY * e->drawScaleY - std::trunc(sprite->axisY * u))) + 0.5);
    if (y0 > dst.clipBottom) return;
    const double px = double(e->positionX) * e->drawScaleX;
    const double half = double(Target.width / 2);
    const double topWidth = e->spriteWidth;
    const int64_t step = TruncSat64(65536.0 / t);
    // Sprite rows advance by 1/u per screen line. Taken as a product rather
    // than summed line by line, so lines above the clip cost nothing however
    // far above it the element starts.
    const float perLine = 1.0f / u;
    for (int64_t y = std::max<int64_t>(y0, dst.clipTop); y <= dst.clipBottom; ++y) {
        const int64_t r = TruncSat64(double(y - y0) * double(perLine));
        if (r >= rows) break;
        const int64_t rowWidth = e->rowWidths[size_t(r)];
        const double width = double(t) * double(rowWidth);
        const int64_t copyWidth = TruncSat64(width);
        if (copyWidth < 1 || rowWidth < 1) continue;  // narrower than one pixel
        int64_t left;
        if (e->widthForm) {
            left = TruncSat64((px - double(t) * topWidth * 0.5) * double(rowWidth) / topWidth + half);
        } else {
            left = TruncSat64(px * (1.0 + (double(e->ratio) - 1.0) * double(r + 1) / double(rows)) +
                              (half - double(ax)));
        }
        const RowCopy copy{dst.pixels + y * dst.pitch,
                           base + e->rowStarts[size_t(r)],
                           rowWidth,
                           src.table,
                           t,
                           step,
                           e->mask == 1};
        if (!e->tileX) {
            DrawCopy(copy, dst, left, copyWidth);
            continue;
        }
        if (left + copyWidth - 1 < dst.clipLeft || left > dst.clipLeft) {
            left = dst.clipLeft + (left - dst.clipLeft) % copyWidth;
            if (left > dst.clipLeft) left = TruncSat64(double(left) - width);
        }
        for (int64_t x = left; x <= dst.clipRight; x += copyWidth) DrawCopy(copy, dst, x, copyWidth);
    }
}
