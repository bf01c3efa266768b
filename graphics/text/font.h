// Fonts and the one text printer: bitmap fonts (glyph sprites drawn by the
// software blitters through a palette bank and a colour tint) and TrueType
// fonts (rendered by SDL_ttf and blitted onto the render target). Two file
// formats describe them: the binary FNT v1 ("VorclastFnt", a PCX of every
// glyph and a definition text) and the "fnt v2" text, which names a sprite
// file of glyphs or a TrueType font file.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string>

struct MFstream;
struct SpriteSet;
struct TextParser;

constexpr int32_t kFontBitmap = 0;
constexpr int32_t kFontTrueType = 1;

// Glyph codes that can have a glyph: 1 to 127.
constexpr int32_t kFontGlyphCodes = 128;
// The informative name of a fnt v2 file is kept up to this many characters.
constexpr size_t kFontNameMax = 64;

struct Font {
    int32_t kind = kFontBitmap;  // kFontBitmap or kFontTrueType
    // Added to the print position, times the print scales. A FNT v1 file's y
    // is stored negated, so there a positive y raises the text.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t sizeW = 0;  // width of a space and of a missing glyph
    int32_t sizeH = 0;  // line height for layout; TrueType: the point size opened
    int32_t variableWidth = 1;
    int32_t spacingX = 0;         // after every character
    int32_t spacingY = 0;         // between lines
    int32_t blend = 0;            // TrueType: 0 solid, else blended (anti-aliased)
    SpriteSet* glyphs = nullptr;  // bitmap: glyph of code c = sprite (0, c), bank b = palette (0, b)
    TTF_Font* ttf = nullptr;
    std::string name;
    // Bitmap: the glyph sprite's slot in the glyph set and its width for each
    // code, found once at load; slot -1 where a code has no glyph.
    int32_t glyphSlot[kFontGlyphCodes];
    int32_t glyphWidth[kFontGlyphCodes];
};

// The printer-wide wrap mode: 0 none, 1 by character, 2 by word. 0 except
// while an explod's text is printed.
constexpr int32_t kFontWrapNone = 0;
constexpr int32_t kFontWrapChar = 1;
constexpr int32_t kFontWrapWord = 2;
extern int32_t FontWrapMode;

// Alignments of FontPrint.
constexpr int32_t kFontAlignLeft = 1;
constexpr int32_t kFontAlignCentre = 0;
constexpr int32_t kFontAlignRight = -1;

// A search list of FontLoadSet: directory strings ended by a null pointer.
// The default list holds one empty directory (names used as given).
using FontSearchDirs = const char* const*;
extern const char* const FontDefaultSearchDirs[];

// Loading. requestedHeight above 0 opens a TrueType font at that height
// instead of its own; a point size past four times the taller of the game and
// the window opens at that bound, with a line in the log. Null on any failure,
// with nothing written to the error texts: callers report their own context.
Font* FontLoadFile(const char* path, int32_t requestedHeight);
// From the stream's position; the stream is left where it was. directory is
// where the file's own references are resolved.
Font* FontLoadStream(MFstream* stream, const char* directory, int32_t requestedHeight);
// font0 to font9 (with "font<i>.height") of the parser's selected group into
// fonts[0..9], each name tried in every directory of the list in turn (null:
// the default list). A font found nowhere leaves its slot null.
void FontLoadSet(TextParser* parser, Font* fonts[10], FontSearchDirs dirs);
// Null is accepted.
void FontFree(Font* font);

// Printing. alignment 1 left (x is the first pen position), 0 centred (x is
// the middle), -1 right (x is the last column); y is the first line's
// baseline; bank selects the palette of a bitmap font (a missing bank prints
// with bank 0); r, g, b from 0 to 255 tint the text (255 is full colour).
void FontPrint(const char* text, Font* font, float x, float y, float xScale, float yScale, int32_t alignment,
               int32_t bank, int32_t r, int32_t g, int32_t b);
void FontPrintLeft(const char* text, Font* font, int32_t x, int32_t y, int32_t bank, int32_t r, int32_t g,
                   int32_t b);
void FontPrintRight(const char* text, Font* font, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);
// Formats at most 4095 characters (longer texts are cut), then as FontPrintLeft.
void FontPrintf(Font* font, int32_t x, int32_t y, int32_t bank, int32_t r, int32_t g, int32_t b,
                const char* format, ...) __attribute__((format(printf, 8, 9)));
void FontPrintScaled(const char* text, Font* font, float x, float y, float xScale, float yScale,
                     int32_t alignment, int32_t bank, int32_t r, int32_t g, int32_t b);

// The printer's steps. limit is the most bytes printed (-1 no limit).
void FontPrintLines(const char* text, int32_t limit, Font* font, float x, float y, float xScale, float yScale,
                    int32_t alignment, int32_t bank, int32_t r, int32_t g, int32_t b);
// One line, from its first pen position x and baseline y, up to a newline,
// the end of the text or limit bytes.
void FontDrawLine(const char* text, int32_t limit, Font* font, float x, float y, float xScale, float yScale,
                  int32_t bank, int32_t r, int32_t g, int32_t b);
void FontDrawLineTTF(const char* text, int32_t limit, Font* font, float x, float y, float xScale,
                     float yScale, int32_t r, int32_t g, int32_t b);

// Measuring, in unscaled pixels.
// The widest line of the text.
int32_t FontTextWidth(const char* text, const Font* font);
int32_t FontCharWidth(const Font* font, int32_t character);
// How many bytes of the text fill one row of the given width, by character
// or (byWord set) ending after a blank or "-".
int32_t FontFitChars(const char* text, const Font* font, int32_t width, int32_t byWord);

// Line pitch for the debug console: size h plus spacing y; 0 for null.
int32_t FontLinePitch(const Font* font);
// Makes FontPrint the debug console's printer (GfxInit does this); the
// withdrawal leaves another printer alone.
void FontInstallServicesImports();
void FontWithdrawServicesImports();
