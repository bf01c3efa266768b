// Palettes made of ramps: each ramp runs from a shadow through a base colour
// to a highlight, so shapes painted with it look lit. A palette is written as
// RGBA for sprite files and as RGB for ACT files.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/authoring/canvas.h"
#include "tools/authoring/sprite_write.h"

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct PaletteBuild {
    Colour colours[256];
};

// Fills count entries from `first` with a ramp around the base colour: the
// darkest a cool shadow, the lightest a warm highlight.
Ramp PaletteRamp(PaletteBuild* palette, uint8_t first, uint8_t count, Colour base);
// Fills count entries from `first` blending from one colour to another.
Ramp PaletteBlend(PaletteBuild* palette, uint8_t first, uint8_t count, Colour from, Colour to);
void PaletteSet(PaletteBuild* palette, uint8_t index, Colour colour);

// Four bytes per colour (R, G, B, 0) for an SFF version 2 palette node.
std::vector<uint8_t> PaletteRgba(const PaletteBuild& palette);
// Three bytes per colour for ACT and PCX files.
Rgb PaletteRgb(const PaletteBuild& palette);

// A colour from 0xRRGGBB.
constexpr Colour Hex(uint32_t rgb) {
    return Colour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
}
