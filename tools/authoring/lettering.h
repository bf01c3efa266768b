// Bold lettering drawn from strokes: every capital, digit and common mark is a
// few lines on a grid 4 wide and 6 tall, drawn as shaded capsules and inked.
// Small letters are drawn as smaller capitals. Used for logos, the fight
// screen's big words and the larger fonts.
#pragma once

#include <string>

#include "tools/authoring/canvas.h"

struct LetterStyle {
    float capHeight = 24;  // pixels from the baseline to the top of a capital
    float weight = 3;      // stroke radius in pixels
    float slant = 0;       // x shift per pixel of height (italic)
    float spacing = 2;     // pixels between letters
    float width = 1;       // how wide the letters are drawn (below 1 condensed)
    Ramp ramp;
    uint8_t ink = 1;  // 0: no outline
};

// How wide a text is drawn, in pixels.
float LetteringWidth(const std::string& text, const LetterStyle& style);
// Draws the text with its baseline at y starting at x; returns the pen
// position after it. Inks the canvas when the style has an ink.
float DrawLettering(Canvas* canvas, const std::string& text, float x, float baseline,
                    const LetterStyle& style);
// Whether the character has strokes (space has none but still advances).
bool LetteringHas(int code);
