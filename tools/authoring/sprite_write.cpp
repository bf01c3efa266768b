/*
 * Assembles complete image, palette and sprite files in memory as byte strings. Fields are
 * appended in file order, so the order of the calls is the file layout, and header fields known
 * only later are patched at fixed positions. The PCX writers share one header builder and one line
 * encoder. Both SFF writers start from the same 512-byte header; version 1 chains each subfile to
 * the next, while version 2 gathers nodes and data in separate strings and joins them at the end.
 */
#include "tools/authoring/sprite_write.h"

namespace {

constexpr size_t kSffHeader = 512;

// The signature and its closing zero take 12 bytes, so the version lands at offset 12. The rest is
// zero until the writers patch it.
std::string SffHeader(uint32_t version) {
    std::string h("VorclastSpr", 11);
    h.push_back('\0');
    PutLe32(&h, version);
    h.resize(kSffHeader, '\0');
    return h;
}

std::string PcxHeader(int width, int height, int planes, int bytesPerLine, const Rgb* palette, int xmin,
                      int ymin) {
    std::string h;
    h.push_back(10);  // manufacturer
    h.push_back(5);   // version
    h.push_back(1);   // run-length encoding
    h.push_back(8);   // bits per pixel per plane
    PutLe16(&h, uint16_t(xmin));
    PutLe16(&h, uint16_t(ymin));
    // The far corner is inclusive: xmin 5 with width 100 gives 104.
    PutLe16(&h, uint16_t(xmin + width - 1));
    PutLe16(&h, uint16_t(ymin + height - 1));
    PutLe16(&h, 72);
    PutLe16(&h, 72);
    // The header has room for the first 16 colours only; a null or short palette leaves zeros.
    for (int i = 0; i < 48; ++i)
        h.push_back(char(palette && size_t(i) < palette->size() ? (*palette)[size_t(i)] : 0));
    h.push_back(0);
    h.push_back(char(planes));
    PutLe16(&h, uint16_t(bytesPerLine));
    PutLe16(&h, 1);
    h.resize(128, '\0');
    return h;
}

// One scan line of one plane, padded to bytesPerLine with zeros.
void EncodeLine(std::string* out, const std::vector<uint8_t>& line) {
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
        // Bytes from 0xC0 up mark a count, so even a single pixel of such a value needs one in
        // front. A lone C8 becomes C1 C8, and five 07 become C5 07.
        if (n > 1 || line[i] >= 0xC0) out->push_back(char(0xC0 | n));
        out->push_back(char(line[i]));
        i += n;
    }
}

}  // namespace

std::string PcxWrite8(int width, int height, const Pixels& pixels, const Rgb* palette, int xmin, int ymin) {
    // Rounds the line length up to an even number, so a width of 5 is stored as 6 bytes with a
    // zero at the end.
    int bytesPerLine = (width + 1) & ~1;
    std::string out = PcxHeader(width, height, 1, bytesPerLine, palette, xmin, ymin);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(size_t(bytesPerLine), 0);
        for (int x = 0; x < width; ++x) line[size_t(x)] = pixels[size_t(y * width + x)];
        EncodeLine(&out, line);
    }
    if (palette) {
        // The marker byte comes right before the colours. They are appended as given, so the
        // caller supplies all 768 bytes.
        out.push_back(12);
        out.append(palette->begin(), palette->end());
    }
    return out;
}

std::string PcxWrite24(int width, int height, const std::vector<uint8_t>& rgb) {
    int bytesPerLine = (width + 1) & ~1;
    std::string out = PcxHeader(width, height, 3, bytesPerLine, nullptr, 0, 0);
    for (int y = 0; y < height; ++y) {
        // Each row is stored as three lines, first red, then green, then blue, and runs do not
        // cross from one into the next.
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<uint8_t> line(size_t(bytesPerLine), 0);
            for (int x = 0; x < width; ++x) line[size_t(x)] = rgb[size_t((y * width + x) * 3 + plane)];
            EncodeLine(&out, line);
        }
    }
    return out;
}

std::string ActWrite(const Rgb& rgbByIndex) {
    std::string out;
    for (int k = 0; k < 256; ++k) {
        // The first triplet written is colour 255, from byte 765 on. Colours beyond the end of the
        // input become black.
        size_t i = size_t(255 - k) * 3;
        for (int c = 0; c < 3; ++c)
            out.push_back(char(i + size_t(c) < rgbByIndex.size() ? rgbByIndex[i + size_t(c)] : 0));
    }
    return out;
}

std::string SffV1Write(const std::vector<SffV1Subfile>& subfiles) {
    std::string out = SffHeader(0x01000100);
    PutLe32(&out, 20, uint32_t(subfiles.size()));
    PutLe32(&out, 24, uint32_t(kSffHeader));
    PutLe32(&out, 28, 32);
    for (size_t i = 0; i < subfiles.size(); ++i) {
        const SffV1Subfile& sf = subfiles[i];
        // Taken before any field of this subfile is appended, while out.size() is still its start.
        // A first subfile with a 100-byte image gives 512 + 32 + 100 = 644. The last subfile
        // stores 0 instead.
        size_t next = out.size() + 32 + sf.image.size();
        PutLe32(&out, i + 1 < subfiles.size() ? uint32_t(next) : 0);
        PutLe32(&out, uint32_t(sf.image.size()));
        PutLe16(&out, uint16_t(sf.axisX));
        PutLe16(&out, uint16_t(sf.axisY));
        PutLe16(&out, uint16_t(sf.group));
        PutLe16(&out, uint16_t(sf.number));
        PutLe16(&out, uint16_t(sf.image.empty() ? sf.link : 0));
        out.push_back(sf.samePalette ? 1 : 0);
        // Fills the 19 bytes written so far up to the 32 that the next offset counts on.
        out.append(13, '\0');
        out += sf.image;
    }
    return out;
}

// The 28 and the 16 below are the node sizes SffV2Write appends, so they must change together with
// its fields.
size_t SffV2SpriteNodeAt(size_t index) {
    return kSffHeader + 28 * index;
}

size_t SffV2PaletteNodeAt(size_t spriteCount, size_t index) {
    return SffV2SpriteNodeAt(spriteCount) + 16 * index;
}

// Node offsets are relative to the start of the literal or translated block, so nodes can be built
// before the blocks' places in the file are known. Palettes go into the literal block ahead of the
// sprites. A link must be a valid index into its own list.
std::string SffV2Write(const std::vector<SffV2Palette>& palettes, const std::vector<SffV2Sprite>& sprites,
                       uint32_t version) {
    std::string literal;
    std::string translated;
    std::string paletteNodes;
    for (const SffV2Palette& p : palettes) {
        bool linked = p.link >= 0;
        PutLe16(&paletteNodes, p.group);
        PutLe16(&paletteNodes, p.number);
        PutLe16(&paletteNodes,
                uint16_t(linked ? palettes[size_t(p.link)].colours.size() / 4 : p.colours.size() / 4));
        PutLe16(&paletteNodes, uint16_t(linked ? p.link : 0));
        // The offset is the block's size before this data joins it, so the append has to come
        // after. Linked nodes store zero for both offset and size.
        PutLe32(&paletteNodes, linked ? 0 : uint32_t(literal.size()));
        PutLe32(&paletteNodes, linked ? 0 : uint32_t(p.colours.size()));
        if (!linked) literal.append(p.colours.begin(), p.colours.end());
    }
    std::string spriteNodes;
    for (const SffV2Sprite& s : sprites) {
        bool linked = s.link >= 0;
        std::string data = s.data.empty() ? EncodeSprite(s.compression, s.pixels) : s.data;
        std::string& blockOf = s.translated ? translated : literal;
        PutLe16(&spriteNodes, s.group);
        PutLe16(&spriteNodes, s.number);
        PutLe16(&spriteNodes, uint16_t(s.width));
        PutLe16(&spriteNodes, uint16_t(s.height));
        PutLe16(&spriteNodes, uint16_t(s.axisX));
        PutLe16(&spriteNodes, uint16_t(s.axisY));
        PutLe16(&spriteNodes, uint16_t(linked ? s.link : 0));
        spriteNodes.push_back(char(s.compression));
        spriteNodes.push_back(char(s.depth));
        PutLe32(&spriteNodes, linked ? 0 : uint32_t(blockOf.size()));
        PutLe32(&spriteNodes, linked ? 0 : uint32_t(data.size()));
        PutLe16(&spriteNodes, s.palette);
        PutLe16(&spriteNodes, s.translated ? 1 : 0);
        if (!linked) blockOf += data;
    }
    std::string out = SffHeader(version);
    // These starts must follow the same order as the final concatenation.
    size_t spriteAt = kSffHeader;
    size_t paletteAt = spriteAt + spriteNodes.size();
    size_t literalAt = paletteAt + paletteNodes.size();
    size_t translatedAt = literalAt + literal.size();
    PutLe32(&out, 36, uint32_t(spriteAt));
    PutLe32(&out, 40, uint32_t(sprites.size()));
    PutLe32(&out, 44, uint32_t(paletteAt));
    PutLe32(&out, 48, uint32_t(palettes.size()));
    PutLe32(&out, 52, uint32_t(literalAt));
    PutLe32(&out, 56, uint32_t(literal.size()));
    PutLe32(&out, 60, uint32_t(translatedAt));
    PutLe32(&out, 64, uint32_t(translated.size()));
    return out + spriteNodes + paletteNodes + literal + translated;
}
