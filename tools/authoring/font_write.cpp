/*
 * Builds font files as byte strings in memory, which the caller then saves. A v1 font is one
 * result, while a bitmap v2 font takes two, the text and the sprite file.
 */
#include "tools/authoring/font_write.h"

#include "tools/authoring/le_bytes.h"

std::string FntV1Write(const std::string& pcx, const std::string& definition, uint32_t version) {
    constexpr uint32_t kHeader = 64;
    std::string out("VorclastFnt", 11);
    out.push_back('\0');
    PutLe32(&out, version);
    PutLe32(&out, kHeader);
    PutLe32(&out, uint32_t(pcx.size()));
    // The text follows the image directly: a 1000-byte PCX puts it at 64 + 1000 = 1064.
    PutLe32(&out, kHeader + uint32_t(pcx.size()));
    PutLe32(&out, uint32_t(definition.size()));
    // The signature with its zero byte fills 12 bytes and the five fields 20; zeros pad these 32
    // to 64, where the first offset places the PCX.
    out.resize(kHeader, '\0');
    out += pcx;
    out += definition;
    return out;
}

std::string FntV2Text(const FntV2Def& d) {
    std::string t = "[FNT v2]\n";
    if (!d.name.empty()) t += "name = \"" + d.name + "\"\n";
    t += "[Def]\n";
    auto key = [&](const char* k, const std::string& v) {
        if (!v.empty()) t += std::string(k) + " = " + v + "\n";
    };
    key("type", d.type);
    key("size", d.size);
    key("spacing", d.spacing);
    key("offset", d.offset);
    key("blend", d.blend);
    key("file", d.file);
    return t;
}

std::string GlyphSffWrite(const std::vector<GlyphSprite>& glyphs,
                          const std::vector<std::vector<uint8_t>>& banks) {
    std::vector<SffV2Palette> palettes;
    for (size_t b = 0; b < banks.size(); ++b) {
        SffV2Palette p;
        p.group = 0;
        p.number = uint16_t(b);
        p.colours = banks[b];
        palettes.push_back(p);
    }
    std::vector<SffV2Sprite> sprites;
    for (const GlyphSprite& g : glyphs) {
        SffV2Sprite s;
        s.group = 0;
        // The character code serves as the sprite number and must fit in 16 bits.
        s.number = uint16_t(g.code);
        s.width = int16_t(g.width);
        s.height = int16_t(g.height);
        s.axisX = int16_t(g.axisX);
        s.axisY = int16_t(g.axisY);
        s.pixels = g.pixels;
        sprites.push_back(s);
    }
    return SffV2Write(palettes, sprites);
}
