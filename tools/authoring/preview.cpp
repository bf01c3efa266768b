/*
 * Composes pictures into a grid on a checkered background and encodes the result as a PNG through
 * zlib. Pictures are collected first, because the largest one sets the size of all cells; pixels
 * are then coloured through each picture's own palette, enlarged if asked, and compressed.
 */
#include "tools/authoring/preview.h"

#include <zlib.h>

#include <algorithm>

namespace {

// PNG numbers are big-endian.
void PutBe32(std::string* s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s->push_back(char(v >> (8 * i)));
}

// The length counts the body alone, while the checksum covers the type and the body, so the two
// are joined before the CRC is taken.
void Chunk(std::string* out, const char* type, const std::string& body) {
    PutBe32(out, uint32_t(body.size()));
    std::string typed(type, 4);
    typed += body;
    out->append(typed);
    PutBe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

}  // namespace

// rgb must hold at least width * height * 3 bytes; its size is not checked.
std::string PngWriteRgb(int width, int height, const std::vector<uint8_t>& rgb) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // PNG rows start with a filter byte, and 0 means the row is stored unfiltered.
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(rgb.data()) + size_t(y) * size_t(width) * 3,
                   size_t(width) * 3);
    }
    // compressBound gives the largest possible result. compress2 then replaces packedSize with the
    // real one, and the resize cuts off the rest.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBe32(&header, uint32_t(width));
    PutBe32(&header, uint32_t(height));
    // The explicit length is needed because the string contains zero bytes, at which a plain
    // conversion would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(&out, "IHDR", header);
    Chunk(&out, "IDAT", packed);
    Chunk(&out, "IEND", "");
    return out;
}

void PreviewSheet::Add(const Cut& cut, const PaletteBuild& palette) {
    entries_.push_back({cut, palette});
}

std::string PreviewSheet::Png() const {
    int cellW = 8, cellH = 8;
    for (const Entry& e : entries_) {
        // The extra 8 pixels leave a margin of 4 on each side.
        cellW = std::max(cellW, e.cut.width + 8);
        cellH = std::max(cellH, e.cut.height + 8);
    }
    // Fewer pictures than columns narrow the sheet, and an empty sheet still becomes one 8 by 8
    // cell.
    int columns = std::max(1, std::min(columns_, int(entries_.size())));
    // Rounds up: 10 pictures in 8 columns need (10 + 7) / 8 = 2 rows.
    int rows = std::max(1, (int(entries_.size()) + columns - 1) / columns);
    int width = columns * cellW, height = rows * cellH;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t v = ((x / 8 + y / 8) & 1) ? 150 : 170;  // a checker shows what is transparent
            size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
            rgb[at] = rgb[at + 1] = rgb[at + 2] = v;
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        int ox = int(i % size_t(columns)) * cellW + 4, oy = int(i / size_t(columns)) * cellH + 4;
        for (int y = 0; y < e.cut.height; ++y) {
            for (int x = 0; x < e.cut.width; ++x) {
                uint8_t index = e.cut.pixels[size_t(y) * size_t(e.cut.width) + size_t(x)];
                // Marks the axis as a cross with arms of two pixels. It is tested only at pixels
                // of the picture, so an axis outside it does not show.
                bool axis = (x == e.cut.axisX && std::abs(y - e.cut.axisY) < 3) ||
                            (y == e.cut.axisY && std::abs(x - e.cut.axisX) < 3);
                // Index 0 is transparent and leaves the checker visible, but the cross is drawn
                // over it.
                if (!index && !axis) continue;
                size_t at = (size_t(oy + y) * size_t(width) + size_t(ox + x)) * 3;
                Colour c = axis ? Colour{255, 0, 255} : e.palette.colours[index];
                rgb[at] = c.r;
                rgb[at + 1] = c.g;
                rgb[at + 2] = c.b;
            }
        }
    }
    if (zoom_ <= 1) return PngWriteRgb(width, height, rgb);
    // Both directions grow, so zoom 3 needs nine times the bytes.
    std::vector<uint8_t> big(rgb.size() * size_t(zoom_) * size_t(zoom_));
    int bw = width * zoom_;
    for (int y = 0; y < height * zoom_; ++y) {
        for (int x = 0; x < bw; ++x) {
            // Integer division repeats each source pixel zoom times across and down, which keeps
            // the edges sharp.
            size_t from = (size_t(y / zoom_) * size_t(width) + size_t(x / zoom_)) * 3;
            size_t to = (size_t(y) * size_t(bw) + size_t(x)) * 3;
            for (int k = 0; k < 3; ++k) big[to + size_t(k)] = rgb[from + size_t(k)];
        }
    }
    return PngWriteRgb(bw, height * zoom_, big);
}
