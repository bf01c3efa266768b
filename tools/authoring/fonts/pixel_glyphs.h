// Hand-drawn pixel glyphs for the printable ASCII characters.
#pragma once

#include <cstddef>
#include <vector>

struct PixelGlyph {
    int width = 0;
    int height = 0;
    std::vector<bool> on;  // row after row
};

// 5 x 7 glyphs; a character outside 32 .. 126 gives "?".
PixelGlyph SmallGlyph(int code);
// 3 x 5 glyphs.
PixelGlyph TinyGlyph(int code);
