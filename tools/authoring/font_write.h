// Writers of font files: FNT v1 (a PCX of every glyph and its definition
// text behind the 64-byte header), fnt v2 texts, and the sprite file of the
// glyphs a bitmap fnt v2 file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/sprite_write.h"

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
