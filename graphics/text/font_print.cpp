/*
 * Prints text in bitmap or TrueType fonts and measures it. Control runs downward: FontPrint cuts
 * the text into rows as FontWrapMode asks, FontPrintLines splits a row at newlines and aligns each
 * line, and FontDrawLine picks the bitmap or TrueType drawing. Bitmap and TrueType measuring part
 * ways in the same manner, by the font's kind. Clipping comes from the shared render target, and a
 * bitmap line's tint is set on the palette inside the font's own sprite set. Measured widths are
 * unscaled; callers here apply the x scale themselves.
 */
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "graphics/text/font_private.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/imports.h"

// Read afresh by each FontPrint call; FontPrintLines and FontDrawLine ignore it and never wrap.
int32_t FontWrapMode = kFontWrapNone;

namespace {

constexpr size_t kNoLimit = SIZE_MAX;
constexpr size_t kPrintfBuffer = 4096;

// A negative limit means the text runs to its zero byte.
size_t LimitOf(int32_t limit) {
    return limit < 0 ? kNoLimit : size_t(limit);
}

// Written as positive tests so that a NaN scale is refused as well.
bool ScalesDrawable(float xScale, float yScale) {
    return xScale > 0.0f && yScale > 0.0f;
}

// A colour component of 255 is full colour, as 256 is.
int32_t TintOf(int32_t c) {
    return c == 255 ? 256 : c;
}

int32_t GlyphWidth(const Font* font, unsigned char c) {
    return c < kFontGlyphCodes ? font->glyphWidth[c] : 0;
}

int32_t BitmapCharWidth(const Font* font, unsigned char c) {
    return c == ' ' ? font->sizeW : GlyphWidth(font, c);
}

// Every character adds the spacing after it, so one spacing comes off at the end: glyphs 5 and 6
// wide with spacing 1 sum to 13 and give 12.
int64_t BitmapWidthN(const Font* font, const char* text, size_t length) {
    int64_t widest = 0;
    int64_t line = 0;
    for (size_t i = 0; i < length && text[i]; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += BitmapCharWidth(font, c) + int64_t(font->spacingX);
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, line);
    return widest > 0 ? widest - font->spacingX : widest;
}

int32_t TextWidthN(const Font* font, const char* text, size_t length) {
    if (font->kind == kFontTrueType) return FontTtfTextWidth(font, text, length);
    return Int64ToIntSat(BitmapWidthN(font, text, length));
}

// Counts the characters of text that make up one row, including a newline or blank that ends it,
// so that the caller can step straight to the next row. The result is 0 when the first character
// is already too wide.
int32_t BitmapFitChars(const char* text, const Font* font, int32_t room, bool byWord) {
    const int64_t tab = 4 * (int64_t(font->sizeW) + font->spacingX);
    int64_t w = 0;
    int32_t count = 0;
    for (; text[count]; ++count) {
        const auto c = static_cast<unsigned char>(text[count]);
        if (c == '\n') return count + 1;
        if (c == '\t' && tab > 0) {
            // Integer division truncates toward zero, so a negative w, possible with negative
            // spacing, needs its own rounding down. With tab 32, w = 40 moves to 64 and w = -5
            // moves to 0.
            const int64_t q = w >= 0 ? w / tab : -((-w + tab - 1) / tab);
            w = (q + 1) * tab;
        } else {
            // A tab without a tab stop is a blank.
            w += BitmapCharWidth(font, c == '\t' ? ' ' : c);
        }
        // Tested before the spacing is added: the gap after a row's last character need not fit.
        if (w > room) break;
        w += font->spacingX;
    }
    if (!byWord || !text[count]) return count;
    const auto over = static_cast<unsigned char>(text[count]);
    // The blank that overflows is taken into this row, so the next one does not begin with it.
    if (IsSpaceAscii(over)) return count + 1;
    // Goes back to just after the last blank or hyphen: "abc de" that overflows at "e" gives 4,
    // leaving "de" for the next row. A word with no such place before it is cut at count.
    if (count > 0 && over != '-') {
        for (int32_t j = count - 1; j >= 0; --j) {
            if (IsSpaceAscii(static_cast<unsigned char>(text[j])) || text[j] == '-') return j + 1;
        }
    }
    return count;
}

// The shortest row: one byte, or for UTF-8 text one whole character, so that
// a character wider than the room is never cut.
int32_t MinRow(const Font* font, const char* text) {
    // The text must not be empty: the scan below starts at its second byte.
    int32_t n = 1;
    if (font->kind == kFontTrueType) {
        while (text[n] && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    }
    return n;
}

void DrawBitmapLine(const char* text, size_t limit, Font* font, float x, float y, float xScale, float yScale,
                    int32_t bank, int32_t r, int32_t g, int32_t b) {
    SpriteSet* set = font->glyphs;
    if (!set || !set->palettes) return;
    int32_t paletteSlot = PoolFind(set->palettes, 0, bank);
    // A bank the font lacks falls back to bank 0.
    if (paletteSlot < 0) paletteSlot = PoolFind(set->palettes, 0, 0);
    Palette* palette = SprSetPaletteAt(set, paletteSlot);
    if (!palette) return;
    // The palette stays in the set between prints, so effects are reset before this print's tint
    // is applied.
    PalResetFx(palette);
    PalScaleMul(palette, TintOf(r), TintOf(g), TintOf(b));
    PalUpdate(palette);

    float pen = x + float(font->offsetX) * xScale;
    // y is the line's bottom pixel row: with sizeH 8, offsetY 0 and scale 1, y = 10 puts the top
    // at 3 and the glyph on rows 3 to 10.
    const float top = y + float(int64_t(font->offsetY) - font->sizeH) * yScale + 1.0f;
    // A line that starts left of the clip is still drawn, since its later glyphs may reach into
    // view.
    if (pen > float(Target.clipRight) || top > float(Target.clipBottom)) return;
    const float lineStart = pen;
    const float blank = float(int64_t(font->sizeW) + font->spacingX) * xScale;
    const float tab = 4.0f * blank;
    for (size_t i = 0; i < limit && text[i] && text[i] != '\n'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        if (c == '\t' && tab > 0.0f) {
            // Tab stops count from the line's start, and a pen exactly on a stop moves to the next
            // one.
            pen = lineStart + (std::floor((pen - lineStart) / tab) + 1.0f) * tab;
            continue;
        }
        // The range test comes before the table lookup, which holds no entry for codes from
        // kFontGlyphCodes up.
        const int32_t slot = c == '\t' || c == ' ' || c >= kFontGlyphCodes ? -1 : font->glyphSlot[c];
        if (slot < 0) {
            pen += blank;
            continue;
        }
        BlitNormalScaledPal(set, slot, pen, top, xScale, yScale, paletteSlot);
        pen += float(int64_t(font->spacingX) + font->glyphWidth[c]) * xScale;
    }
}

}  // namespace

void FontPrintLines(const char* text, int32_t limit, Font* font, float x, float y, float xScale, float yScale,
                    int32_t alignment, int32_t bank, int32_t r, int32_t g, int32_t b) {
    if (!text || !font || !ScalesDrawable(xScale, yScale)) return;
    const size_t lim = LimitOf(limit);
    const float pitch = float(int64_t(font->spacingY) + font->sizeH) * yScale;
    size_t pos = 0;
    while (pos < lim && text[pos]) {
        if (y - float(font->sizeH) * yScale + 1.0f > float(Target.clipBottom)) return;
        size_t end = pos;
        while (end < lim && text[end] && text[end] != '\n') ++end;
        const size_t length = end - pos;
        if (length > 0) {
            float start = x;
            if (alignment == kFontAlignCentre || alignment == kFontAlignRight) {
                const float w = float(TextWidthN(font, text + pos, length)) * xScale;
                // Right alignment makes x the last column covered: a width of 20 at x = 100 starts
                // at 81.
                start = alignment == kFontAlignCentre ? x - w / 2.0f : x - w + 1.0f;
            }
            FontDrawLine(text + pos, int32_t(std::min<size_t>(length, INT32_MAX)), font, start, y, xScale,
                         yScale, bank, r, g, b);
        }
        // Empty lines move y down too, though nothing is drawn for them.
        y += pitch;
        if (end >= lim || text[end] != '\n') return;
        pos = end + 1;
    }
}

void FontDrawLine(const char* text, int32_t limit, Font* font, float x, float y, float xScale, float yScale,
                  int32_t bank, int32_t r, int32_t g, int32_t b) {
    if (!text || !font) return;
    if (font->kind == kFontTrueType) {
        FontDrawLineTTF(text, limit, font, x, y, xScale, yScale, r, g, b);
        return;
    }
    DrawBitmapLine(text, LimitOf(limit), font, x, y, xScale, yScale, bank, r, g, b);
}

void FontPrint(const char* text, Font* font, float x, float y, float xScale, float yScale, int32_t alignment,
               int32_t bank, int32_t r, int32_t g, int32_t b) {
    // The wrap room divides by the x scale: a scale that prints nothing is
    // refused before it is used.
    if (!text || !font || !ScalesDrawable(xScale, yScale)) return;
    if (FontWrapMode == kFontWrapNone) {
        FontPrintLines(text, -1, font, x, y, xScale, yScale, alignment, bank, r, g, b);
        return;
    }
    const bool byWord = FontWrapMode == kFontWrapWord;
    const float pitch = float(int64_t(font->sizeH) + font->spacingY) * yScale;
    const char* row = text;
    while (*row) {
        // Rows only move down from here: once one starts below the clip, all do.
        if (pitch >= 0.0f && y - float(font->sizeH) * yScale + 1.0f > float(Target.clipBottom)) return;
        // Columns from x to the clip's right edge inclusive, turned into unscaled units: clipRight
        // 319, x 20 and scale 2 give 150.
        const int32_t room = FloatToIntSat((float(Target.clipRight) - x + 1.0f) / xScale);
        int32_t n = FontFitChars(row, font, room, byWord ? 1 : 0);
        // A row of no characters would keep this loop from ever advancing.
        if (n < 1) n = MinRow(font, row);
        int32_t shown = n;
        // The blank that ends a row is stepped over but not printed, so it does not shift centred
        // or right-aligned rows.
        if (byWord && IsSpaceAscii(static_cast<unsigned char>(row[n - 1]))) --shown;
        FontPrintLines(row, shown, font, x, y, xScale, yScale, alignment, bank, r, g, b);
        row += n;
        y += pitch;
    }
}

void FontPrintLeft(const char* text, Font* font, int32_t x, int32_t y, int32_t bank, int32_t r, int32_t g,
                   int32_t b) {
    FontPrint(text, font, float(x), float(y), 1.0f, 1.0f, kFontAlignLeft, bank, r, g, b);
}

void FontPrintRight(const char* text, Font* font, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) {
    FontPrint(text, font, float(x), float(y), 1.0f, 1.0f, kFontAlignRight, 0, r, g, b);
}

// Formats into a fixed stack buffer, then prints left-aligned at scale 1, wrapping as FontPrint
// does.
void FontPrintf(Font* font, int32_t x, int32_t y, int32_t bank, int32_t r, int32_t g, int32_t b,
                const char* format, ...) {
    if (!format) return;
    char text[kPrintfBuffer];
    va_list ap;
    va_start(ap, format);
    BoundedFormatInto(text, sizeof text, format, ap);
    va_end(ap);
    FontPrintLeft(text, font, x, y, bank, r, g, b);
}

void FontPrintScaled(const char* text, Font* font, float x, float y, float xScale, float yScale,
                     int32_t alignment, int32_t bank, int32_t r, int32_t g, int32_t b) {
    FontPrint(text, font, x, y, xScale, yScale, alignment, bank, r, g, b);
}

int32_t FontTextWidth(const char* text, const Font* font) {
    if (!text || !font) return 0;
    return TextWidthN(font, text, kNoLimit);
}

int32_t FontCharWidth(const Font* font, int32_t character) {
    if (!font) return 0;
    if (font->kind == kFontTrueType) {
        const char one[2] = {char(character), 0};
        return FontTtfTextWidth(font, one, 1);
    }
    if (character == ' ') return font->sizeW;
    // The character is a signed 32-bit value, so both ends are checked before indexing.
    return character >= 1 && character < kFontGlyphCodes ? font->glyphWidth[character] : 0;
}

int32_t FontFitChars(const char* text, const Font* font, int32_t width, int32_t byWord) {
    if (!text || !font) return 0;
    if (font->kind == kFontTrueType) return FontTtfFitChars(text, font, width, byWord != 0);
    return BitmapFitChars(text, font, width, byWord != 0);
}

int32_t FontLinePitch(const Font* font) {
    return font ? Int64ToIntSat(int64_t(font->sizeH) + font->spacingY) : 0;
}

void FontInstallServicesImports() {
    ServicesImport.fontPrint = FontPrint;
    ServicesImport.fontLinePitch = FontLinePitch;
}

// Clears only the entries that still point here, so a replacement installed meanwhile stays.
void FontWithdrawServicesImports() {
    if (ServicesImport.fontPrint == FontPrint) ServicesImport.fontPrint = nullptr;
    if (ServicesImport.fontLinePitch == FontLinePitch) ServicesImport.fontLinePitch = nullptr;
}
