// Contact sheets of drawn pictures as PNG files, so an author can look at
// what a content program draws without starting the engine.
#pragma once

#include <string>
#include <vector>

#include "tools/authoring/canvas.h"
#include "tools/authoring/palette_build.h"

// A PNG file of 8-bit RGB pixels, three bytes per pixel, row after row.
std::string PngWriteRgb(int width, int height, const std::vector<uint8_t>& rgb);

class PreviewSheet {
public:
    explicit PreviewSheet(int columns = 8, int zoom = 1) : columns_(columns), zoom_(zoom) {}
    // One picture in its palette, with its axis marked.
    void Add(const Cut& cut, const PaletteBuild& palette);
    std::string Png() const;

private:
    struct Entry {
        Cut cut;
        PaletteBuild palette;
    };
    int columns_;
    int zoom_;
    std::vector<Entry> entries_;
};
