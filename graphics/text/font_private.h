// What the font files share among themselves.
#pragma once

#include <cstddef>
#include <cstdint>

struct Font;

// Fills the font's glyph table from sprites (0, 1) to (0, 127) of its glyph set.
void FontFindGlyphs(Font* font);

// TrueType measuring: the widest line within the first length bytes (each
// line's first 4095 bytes), and the bytes of the text that fill one row.
int32_t FontTtfTextWidth(const Font* font, const char* text, size_t length);
int32_t FontTtfFitChars(const char* text, const Font* font, int32_t width, bool byWord);

// TrueType: drops every rendered line kept for the font (before it is freed).
void FontForgetRendered(const Font* font);
// The number of rendered lines kept for any font.
int32_t FontRenderedCount();
