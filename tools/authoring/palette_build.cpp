/*
 * Fills stretches of a 256-colour table by interpolating between colours, and flattens the table
 * to bytes for files. The functions that fill a stretch return it as a ramp for painting. They do
 * not check bounds, so first + count must not exceed 256.
 */
#include "tools/authoring/palette_build.h"

#include <algorithm>

namespace {

// Adding 0.5 rounds to the nearest value: from 100 to 28 at 0.72 is 48.16 and gives 48.
Colour Mix(Colour a, Colour b, float t) {
    auto one = [t](uint8_t x, uint8_t y) {
        float v = float(x) + (float(y) - float(x)) * t;
        return uint8_t(std::clamp(int(v + 0.5f), 0, 255));
    };
    return Colour{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

}  // namespace

Ramp PaletteBlend(PaletteBuild* palette, uint8_t first, uint8_t count, Colour from, Colour to) {
    for (int i = 0; i < count; ++i) {
        // Five entries get 0, 0.25, 0.5, 0.75 and 1; a single entry takes the first colour.
        float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
        palette->colours[first + i] = Mix(from, to, t);
    }
    return Ramp{first, count};
}

Ramp PaletteRamp(PaletteBuild* palette, uint8_t first, uint8_t count, Colour base) {
    // Shadows lean to a cool violet, highlights to a warm cream.
    const Colour shadow = Mix(Colour{base.r, base.g, base.b}, Colour{28, 20, 48}, 0.72f);
    const Colour light = Mix(base, Colour{255, 248, 226}, 0.55f);
    // Puts the base three fifths of the way up. With count 5, entries 0 to 3 run from shadow to
    // base and entry 4 is the highlight. Counts 1 and 2 end at the base, so the division by zero
    // below is not reached.
    int mid = count * 3 / 5;
    for (int i = 0; i < count; ++i) {
        Colour c;
        if (i <= mid) {
            c = Mix(shadow, base, mid > 0 ? float(i) / float(mid) : 1.0f);
        } else {
            c = Mix(base, light, float(i - mid) / float(count - 1 - mid));
        }
        palette->colours[first + i] = c;
    }
    return Ramp{first, count};
}

void PaletteSet(PaletteBuild* palette, uint8_t index, Colour colour) {
    palette->colours[index] = colour;
}

std::vector<uint8_t> PaletteRgba(const PaletteBuild& palette) {
    std::vector<uint8_t> out;
    out.reserve(256 * 4);
    for (const Colour& c : palette.colours) out.insert(out.end(), {c.r, c.g, c.b, 0});
    return out;
}

Rgb PaletteRgb(const PaletteBuild& palette) {
    Rgb out;
    out.reserve(256 * 3);
    for (const Colour& c : palette.colours) out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}
