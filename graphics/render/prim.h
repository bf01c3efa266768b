// Plain drawing without sprites into the current render target: clearing,
// pixels, lines, rectangle outlines and fills, in plain, additive,
// subtractive and half-transparent forms. Every colour is an RGB565 value
// that passes once through the screen palette effect. Nothing is ever
// written outside the target's clip rectangle, whatever the coordinates.
#pragma once

#include <cstdint>

// The whole target, whatever its clip: 1, 2 or 4 bytes per pixel (1 byte:
// the colour's low byte).
void GfxClear(uint32_t colour);
// One pixel of 1, 2 or 4 bytes when inside the clip.
void GfxPutPixel(int32_t x, int32_t y, uint32_t colour);
// One 16-bit pixel complemented when inside the clip.
void GfxInvertPixel(int32_t x, int32_t y);

// A line between two points; rows and columns of equal integer coordinates
// take the row and column forms.
void GfxDrawLine(float x1, float y1, float x2, float y2, uint32_t colour);
// The clipping step of GfxDrawLine: the part of the segment inside the clip.
void GfxDrawLineClipped(float x1, float y1, float x2, float y2, uint32_t colour);
// Rasterises a line whose end points lie inside the clip (points outside it
// are first limited to it), the colour already final.
void GfxLineRaster(const int32_t* rowTable, uint8_t* pixels, float x1, float y1, float x2, float y2,
                   uint16_t colour);
// The parameter t at which the segment start + t * direction meets the clip
// edge through the edge point with the given inward normal.
float GfxClipParam(float startX, float startY, float dirX, float dirY, float normalX, float normalY,
                   float edgeX, float edgeY);

// Rows from x1 to x2 and columns from y1 to y2, inclusive, in any order.
void GfxHLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
void GfxVLine(int32_t y1, int32_t y2, int32_t x, uint32_t colour);
void GfxHLineAdd(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
void GfxVLineAdd(int32_t y1, int32_t y2, int32_t x, uint32_t colour);
void GfxHLineSub(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
void GfxVLineSub(int32_t y1, int32_t y2, int32_t x, uint32_t colour);

// Outlines: four lines; the additive one from rows and columns, so its
// corners are added twice.
void GfxDrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void GfxDrawRectAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

// Fills, corners inclusive, in any order. Half: the target halved, then the
// colour added.
void GfxFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void GfxFillRectAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void GfxFillRectHalf(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void GfxFillRectSub(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

// The 16-bit pixel operations, D the target pixel and K the colour.
uint16_t GfxPixelAdd(uint16_t d, uint16_t k);
uint16_t GfxPixelSub(uint16_t d, uint16_t k);
uint16_t GfxPixelHalf(uint16_t d, uint16_t k);
