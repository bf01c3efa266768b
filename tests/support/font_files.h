// Font files for tests, over the font writers of the authoring library: fnt
// v2 texts naming the DejaVu font of the system, glyph strips, small fonts
// loaded from bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sprite_files.h"
#include "tools/authoring/font_write.h"

struct Font;

// A TrueType font of size 10,20, spacing 1,2 and the given blend naming
// DejaVu Sans, which is not beside it: it is found among the system's fonts.
FntV2Def FntV2DejaVu(const std::string& blend = "0");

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
