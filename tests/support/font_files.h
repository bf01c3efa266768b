// Writers of font files for tests: FNT v1 (a PCX of every glyph and its
// definition text behind the 64-byte header), fnt v2 texts over a sprite file
// of glyphs or naming a TrueType file, and the DejaVu font of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sprite_files.h"

struct Font;

// A FNT v1 file: the header, the PCX image, then the definition text (its
// [Def] and [Map] groups as given).
std::string FntV1Write(const std::string& pcx, const std::string& definition, uint32_t version = 0x100);

// The keys of a fnt v2 file; empty strings leave a key out.
struct FntV2Def {
    std::string name = "test";
    std::string type = "bitmap";
    std::string size = "4,6";
    std::string spacing = "1,1";
    std::string offset = "0,0";
    std::string blend;
    std::string file = "glyphs.sff";
};
std::string FntV2Text(const FntV2Def& def);
// A TrueType font of size 10,20, spacing 1,2 and the given blend naming
// DejaVu Sans, which is not beside it: it is found among the system's fonts.
FntV2Def FntV2DejaVu(const std::string& blend = "0");

// A glyph of a bitmap font over a sprite file: sprite (0, code).
struct GlyphSprite {
    int code = 0;
    int width = 0;
    int height = 0;
    Pixels pixels;  // bank indexes
    int axisX = 0;
    int axisY = 0;
};
// An SFF version 2 file of the glyphs and one 256-colour palette per bank,
// bank b as palette (0, b) with the RGBA colours given.
std::string GlyphSffWrite(const std::vector<GlyphSprite>& glyphs,
                          const std::vector<std::vector<uint8_t>>& banks);

// An image of `width` x `height` indexes whose column c holds columnIndex[c]
// on every row (0 past the list): glyph strips whose columns tell apart.
Pixels ColumnImage(int width, int height, const std::vector<uint8_t>& columnIndex);

// The system's DejaVu Sans file (fonts-dejavu-core), and its file name as a
// fnt v2 file names it.
constexpr const char* kDejaVuFile = "DejaVuSans.ttf";
std::string DejaVuPath();

// A font loaded from bytes through a memory stream; null on failure.
Font* FontLoadBytes(const std::string& bytes, const char* directory = "", int32_t requestedHeight = 0);

// A FNT v1 font of two solid glyphs, "A" 3 and "B" 2 pixels wide (PCX
// indexes 241 and 242: colours 1 and 2 of each 16-colour bank), size 4,6,
// spacing 1,2; null on failure.
Font* FontLoadBlocks();
// The bytes of that font's file.
std::string FntBlocksFile();

// One fuzz input as a font file: loaded from memory and, when it loads,
// measured and printed into a small frame in every wrap mode.
void FuzzOneFont(const uint8_t* data, size_t size);
