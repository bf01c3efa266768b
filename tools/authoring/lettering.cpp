/*
 * Turns text into pictures of stroked letters. Each character is looked up in a fixed table of
 * line segments on a small grid, scaled by the style and drawn segment by segment as limbs while a
 * pen position moves right. Measuring and drawing take their steps from the same advance
 * calculation, so a width asked for beforehand agrees with what is drawn later. Small letters
 * share the capitals' strokes and differ in scale, and a character without an entry leaves a gap.
 * The table is the one shared state and does not change once built.
 */
#include "tools/authoring/lettering.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Strokes as x0 y0 x1 y1 on the 4 x 6 grid (y down from the cap line); a
// stroke of length 0 is a dot.
struct Glyph {
    // Letters are stored as capitals, because Find folds small letters before it compares.
    int code;
    // Covers the grid cell alone; Advance adds the stroke weight and the spacing.
    float advance;  // in grid units
    // Four numbers make a stroke, so the length must be a multiple of four. 'T' has eight: a bar
    // from (0, 0) to (4, 0) and a stem from (2, 0) to (2, 6). A y above 6 reaches below the
    // baseline, as the tail of ',' does.
    std::vector<float> strokes;
};

// The table is built on the first call and kept until the program ends, so the pointers Find
// returns into it stay valid.
const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {'A', 4, {0, 6, 2, 0, 2, 0, 4, 6, 1, 3.8f, 3, 3.8f}},
        {'B', 4, {0, 0, 0, 6, 0, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 2, 4, 2, 3, 3,
                  0, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 4, 5, 3, 6, 3, 6, 0, 6}},
        {'C', 4, {4, 1, 3, 0, 3, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 5, 1, 6, 1, 6, 3, 6, 3, 6, 4, 5}},
        {'D', 4, {0, 0,    0, 6,    0, 0,    2.5f, 0, 2.5f, 0, 4, 1.5f,
                  4, 1.5f, 4, 4.5f, 4, 4.5f, 2.5f, 6, 2.5f, 6, 0, 6}},
        {'E', 4, {4, 0, 0, 0, 0, 0, 0, 6, 0, 6, 4, 6, 0, 3, 3, 3}},
        {'F', 4, {4, 0, 0, 0, 0, 0, 0, 6, 0, 3, 3, 3}},
        {'G', 4, {4, 1, 3, 0, 3, 0, 1, 0, 1, 0, 0, 1, 0, 1,    0, 5,    0,    5,
                  1, 6, 1, 6, 3, 6, 3, 6, 4, 5, 4, 5, 4, 3.5f, 4, 3.5f, 2.5f, 3.5f}},
        {'H', 4, {0, 0, 0, 6, 4, 0, 4, 6, 0, 3, 4, 3}},
        {'I', 2, {1, 0, 1, 6}},
        {'J', 4, {4, 0, 4, 5, 4, 5, 3, 6, 3, 6, 1, 6, 1, 6, 0, 5}},
        {'K', 4, {0, 0, 0, 6, 4, 0, 0, 3.5f, 1.4f, 2.6f, 4, 6}},
        {'L', 4, {0, 0, 0, 6, 0, 6, 4, 6}},
        {'M', 5, {0, 6, 0, 0, 0, 0, 2.5f, 3.5f, 2.5f, 3.5f, 5, 0, 5, 0, 5, 6}},
        {'N', 4, {0, 6, 0, 0, 0, 0, 4, 6, 4, 6, 4, 0}},
        {'O', 4, {1, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 5, 4, 5, 3, 6,
                  3, 6, 1, 6, 1, 6, 0, 5, 0, 5, 0, 1, 0, 1, 1, 0}},
        {'P', 4, {0, 6, 0, 0, 0, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 2, 4, 2, 3, 3, 3, 3, 0, 3}},
        {'Q', 4, {1, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 5, 4, 5, 3,    6,    3, 6,
                  1, 6, 1, 6, 0, 5, 0, 5, 0, 1, 0, 1, 1, 0, 2.5f, 4.5f, 4, 6.5f}},
        {'R', 4, {0, 6, 0, 0, 0, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 2, 4, 2, 3, 3, 3, 3, 0, 3, 2, 3, 4, 6}},
        {'S', 4, {4, 1, 3, 0, 3, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 2, 0, 2, 1, 3, 1, 3,
                  3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 4, 5, 3, 6, 3, 6, 1, 6, 1, 6, 0, 5}},
        {'T', 4, {0, 0, 4, 0, 2, 0, 2, 6}},
        {'U', 4, {0, 0, 0, 5, 0, 5, 1, 6, 1, 6, 3, 6, 3, 6, 4, 5, 4, 5, 4, 0}},
        {'V', 4, {0, 0, 2, 6, 2, 6, 4, 0}},
        {'W', 5, {0, 0, 1.2f, 6, 1.2f, 6, 2.5f, 2.5f, 2.5f, 2.5f, 3.8f, 6, 3.8f, 6, 5, 0}},
        {'X', 4, {0, 0, 4, 6, 4, 0, 0, 6}},
        {'Y', 4, {0, 0, 2, 3, 4, 0, 2, 3, 2, 3, 2, 6}},
        {'Z', 4, {0, 0, 4, 0, 4, 0, 0, 6, 0, 6, 4, 6}},
        {'0', 4, {1, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 5, 4, 5, 3,    6,    3,    6,
                  1, 6, 1, 6, 0, 5, 0, 5, 0, 1, 0, 1, 1, 0, 3.2f, 1.4f, 0.8f, 4.6f}},
        {'1', 3, {0.5f, 1, 1.8f, 0, 1.8f, 0, 1.8f, 6}},
        {'2', 4, {0, 1, 1, 0, 1, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 2, 4, 2, 0, 6, 0, 6, 4, 6}},
        {'3', 4, {0, 0,    4, 0, 4, 0, 2, 2.5f, 2, 2.5f, 3, 2.5f, 3, 2.5f, 4, 3.5f,
                  4, 3.5f, 4, 5, 4, 5, 3, 6,    3, 6,    1, 6,    1, 6,    0, 5}},
        {'4', 4, {3, 6, 3, 0, 3, 0, 0, 4, 0, 4, 4, 4}},
        {'5', 4, {4, 0, 0, 0, 0, 0, 0, 3, 0, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 4, 5, 3, 6, 3, 6, 0, 6}},
        {'6', 4, {3, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 5, 1, 6, 1, 6,
                  3, 6, 3, 6, 4, 5, 4, 5, 4, 4, 4, 4, 3, 3, 3, 3, 0, 3}},
        {'7', 4, {0, 0, 4, 0, 4, 0, 1.5f, 6}},
        {'8', 4, {1, 0, 3, 0, 3, 0, 4, 1, 4, 1, 4, 2, 4, 2, 3, 3, 3, 3, 1, 3, 1, 3, 0, 2, 0, 2, 0, 1, 0, 1,
                  1, 0, 1, 3, 0, 4, 0, 4, 0, 5, 0, 5, 1, 6, 1, 6, 3, 6, 3, 6, 4, 5, 4, 5, 4, 4, 4, 4, 3, 3}},
        {'9', 4, {4, 3, 1, 3, 1, 3, 0, 2, 0, 2, 0, 1, 0, 1, 1, 0, 1, 0,
                  3, 0, 3, 0, 4, 1, 4, 1, 4, 5, 4, 5, 3, 6, 3, 6, 1, 6}},
        {'!', 1, {0.5f, 0, 0.5f, 4, 0.5f, 6, 0.5f, 6}},
        {'?', 4, {0, 1, 1, 0, 1, 0,    3, 0,    3, 0,    4, 1, 4, 1,
                  4, 2, 4, 2, 2, 3.5f, 2, 3.5f, 2, 4.2f, 2, 6, 2, 6}},
        {'.', 1, {0.5f, 6, 0.5f, 6}},
        {',', 1, {0.7f, 5.6f, 0.2f, 7}},
        {':', 1, {0.5f, 2, 0.5f, 2, 0.5f, 5.5f, 0.5f, 5.5f}},
        {';', 1, {0.6f, 2, 0.6f, 2, 0.7f, 5.6f, 0.2f, 7}},
        {'\'', 1, {0.5f, 0, 0.5f, 1.5f}},
        {'"', 2, {0.3f, 0, 0.3f, 1.5f, 1.7f, 0, 1.7f, 1.5f}},
        {'-', 3, {0.2f, 3, 2.8f, 3}},
        {'+', 3, {0, 3, 3, 3, 1.5f, 1.5f, 1.5f, 4.5f}},
        {'/', 3, {3, 0, 0, 6}},
        {'%', 4, {4, 0, 0, 6, 0.6f, 0.8f, 0.6f, 0.8f, 3.4f, 5.2f, 3.4f, 5.2f}},
        {'(', 2, {1.6f, 0, 0.4f, 1.5f, 0.4f, 1.5f, 0.4f, 4.5f, 0.4f, 4.5f, 1.6f, 6}},
        {')', 2, {0.4f, 0, 1.6f, 1.5f, 1.6f, 1.5f, 1.6f, 4.5f, 1.6f, 4.5f, 0.4f, 6}},
        {'[', 2, {1.6f, 0, 0.4f, 0, 0.4f, 0, 0.4f, 6, 0.4f, 6, 1.6f, 6}},
        {']', 2, {0.4f, 0, 1.6f, 0, 1.6f, 0, 1.6f, 6, 1.6f, 6, 0.4f, 6}},
        {'\\', 3, {0, 0, 3, 6}},
        {'`', 1, {0.2f, 0, 0.8f, 1.2f}},
        {'&', 4, {4, 6,    1, 2,    1, 2,    1, 0.8f, 1, 0.8f, 2,    0, 2,    0, 3, 0.8f,
                  3, 0.8f, 0, 4.5f, 0, 4.5f, 1, 6,    1, 6,    2.5f, 6, 2.5f, 6, 4, 4}},
        {'#', 4, {1.3f, 0.5f, 0.8f, 5.5f, 3.2f, 0.5f, 2.7f, 5.5f, 0, 2, 4, 2, 0, 4, 4, 4}},
        {'=', 3, {0.2f, 2.2f, 2.8f, 2.2f, 0.2f, 3.8f, 2.8f, 3.8f}},
        {'<', 3, {3, 1, 0, 3, 0, 3, 3, 5}},
        {'>', 3, {0, 1, 3, 3, 3, 3, 0, 5}},
        {'*', 3, {1.5f, 1, 1.5f, 4, 0, 1.8f, 3, 3.2f, 3, 1.8f, 0, 3.2f}},
        {'_', 4, {0, 6.5f, 4, 6.5f}},
    };
    return glyphs;
}

// Scans the table in order and returns null for a character without strokes, which callers treat
// as a gap.
const Glyph* Find(int code) {
    // toupper is defined only for unsigned char values and EOF, which is why the loops over text
    // below read it as unsigned char.
    int c = std::toupper(code);
    for (const Glyph& g : Glyphs()) {
        if (g.code == c) return &g;
    }
    return nullptr;
}

// Grid units to pixels for this character (small letters are 3/4 the size).
float Unit(int code, const LetterStyle& s) {
    // Six grid units span the cap height: at the default 24 pixels a unit is 4 pixels for 'A' and
    // 3 for 'a'.
    float unit = s.capHeight / 6.0f;
    return std::islower(code) ? unit * 0.75f : unit;
}

// Gives the pen step from one character to the next, including the gap after it.
float Advance(int code, const LetterStyle& s) {
    const Glyph* g = Find(code);
    float units = g ? g->advance : 2.5f;  // a space
    // A stroke on the edge of the grid sticks out by its radius, so the weight is added once for
    // each side and is not scaled by width. In the default style 'I' takes 2 * 4 + 6 + 2 = 16
    // pixels and 'a' takes 4 * 3 + 6 + 2 = 20.
    return units * Unit(code, s) * s.width + 2 * s.weight + s.spacing;
}

}  // namespace

bool LetteringHas(int code) {
    return Find(code) != nullptr;
}

float LetteringWidth(const std::string& text, const LetterStyle& style) {
    float w = 0;
    for (unsigned char c : text) w += Advance(c, style);
    // Each advance ends with a gap, and the one after the last character is taken off: "AI" in the
    // default style is 24 + 16 - 2 = 38. Empty text gives 0 instead of a negative width.
    return w > 0 ? w - style.spacing : 0;
}

float DrawLettering(Canvas* canvas, const std::string& text, float x, float baseline,
                    const LetterStyle& style) {
    float pen = x;
    for (unsigned char c : text) {
        const Glyph* g = Find(c);
        if (g) {
            float unit = Unit(c, style);
            // All characters stand on the baseline, so a small letter starts lower: with 24-pixel
            // capitals its top is 18 pixels above the baseline, not 24.
            float top = baseline - 6 * unit;
            Paint paint;
            paint.ramp = style.ramp;
            // The strokes of one character share a group, and the next character gets a new one.
            paint.group = CanvasNewGroup(canvas);
            // The bound needs four numbers to be left, so an incomplete last stroke is skipped
            // instead of read past the end.
            for (size_t i = 0; i + 3 < g->strokes.size(); i += 4) {
                auto at = [&](float gx, float gy) {
                    float py = top + gy * unit;
                    // The added weight puts the left edge of a stroke at grid x 0 on the pen. The
                    // slant grows with the height above the baseline: at 0.25 the top of a
                    // 24-pixel capital moves 6 pixels right, points on the baseline stay, and
                    // tails below it move left.
                    return Point{pen + style.weight + gx * unit * style.width + (baseline - py) * style.slant,
                                 py};
                };
                DrawLimb(canvas, at(g->strokes[i], g->strokes[i + 1]), style.weight,
                         at(g->strokes[i + 2], g->strokes[i + 3]), style.weight, paint);
            }
        }
        // This runs for characters without strokes too, which is how a space moves the pen.
        pen += Advance(c, style);
    }
    // Outlining waits until all the characters are drawn and is done once for the canvas.
    if (style.ink) CanvasOutline(canvas, style.ink);
    // For non-empty text this is x plus LetteringWidth of the same text and style, apart from
    // rounding.
    return pen - style.spacing;
}
