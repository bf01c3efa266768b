// PCX images: 8 bits per pixel in one plane (indexed) or three (true colour).
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_private.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"

namespace {

// Decodes a run-length coded PCX stream into a tightly packed pixel buffer and can wrap the result
// as a set holding one sprite. PcxRead checks the header, weighs the claimed size against the
// stream's length before allocating, then passes one byte reader through the rows and on into the
// palette search, so the rows must be decoded first. The caller owns the returned pixels.
// PcxLoadSet hands them to a new set and links the palette when the image is indexed. Failures
// leave a text in ErrorMessage and return null.
constexpr int kPcxHeaderSize = 128;
constexpr int kPcxPaletteMarker = 12;

// Bytes of the stream after the header. Memory streams are read in place, files
// byte by byte; the caller puts the stream position back either way.
struct PcxBytes {
    MFstream* stream;
    const uint8_t* p = nullptr;
    const uint8_t* end = nullptr;

    explicit PcxBytes(MFstream* s) : stream(s) {
        // The cursor must already be past the header. Next then advances only this private copy,
        // so a memory stream's own cursor does not move.
        if (s->kind != kMFfile) {
            p = s->cursor;
            end = s->bufferEnd;
        }
    }
    // Gives 0 to 255, or a negative value at the end, which callers must test before masking or
    // storing.
    int Next() {
        if (stream->kind == kMFfile) return MFgetc(stream);
        return p < end ? *p++ : -1;
    }
};

bool PcxFail(const char* text) {
    ErrorMessage.Set(text);
    return false;
}

struct PcxHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    int32_t bytesPerLine = 0;
    uint8_t colours16[48] = {};
};

bool ParseHeader(const uint8_t* h, PcxHeader* out) {
    if (h[3] != 8) return PcxFail("PCX image is not 8 bits per pixel.");
    int32_t xmin = GfxLeU16(h + 4);
    int32_t ymin = GfxLeU16(h + 6);
    int32_t xmax = GfxLeU16(h + 8);
    int32_t ymax = GfxLeU16(h + 10);
    if (xmax < xmin || ymax < ymin) return PcxFail("PCX image has invalid bounds.");
    out->planes = h[65];
    if (out->planes != 1 && out->planes != 3) return PcxFail("PCX image must have 1 or 3 planes.");
    // The bounds are inclusive: xmin 0 and xmax 319 give a width of 320.
    out->width = xmax - xmin + 1;
    out->height = ymax - ymin + 1;
    out->bytesPerLine = GfxLeU16(h + 66);
    std::memcpy(out->colours16, h + 16, sizeof(out->colours16));
    return true;
}

// Run-length rows: a byte with both top bits set is a run of its low six bits'
// count of the next byte. A run ends with its row; bytes beyond the width are dropped.
void DecodeRows(PcxBytes* in, const PcxHeader& hdr, uint8_t* pixels) {
    // A zero bytesPerLine makes this 0, so the loop that divides by it below is never entered.
    const int64_t rowBytes = int64_t(hdr.bytesPerLine) * hdr.planes;
    const size_t w = size_t(hdr.width);
    for (int32_t y = 0; y < hdr.height; ++y) {
        uint8_t* row = pixels + size_t(y) * w * size_t(hdr.planes);
        int64_t i = 0;
        while (i < rowBytes) {
            int b = in->Next();
            // Data that ends early is no error: the pixels not reached keep the zeros of the
            // caller's calloc.
            if (b < 0) return;
            int64_t count = 1;
            // The bytes 0xC5 0x07 store 7 five times. A pixel value of 0xC0 or more therefore has
            // to be written as a run, and 0xC0 itself is a run of zero that still consumes the
            // next byte.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                b = in->Next();
                if (b < 0) return;
            }
            for (; count > 0 && i < rowBytes; --count, ++i) {
                int64_t plane = i / hdr.bytesPerLine;
                size_t x = size_t(i % hdr.bytesPerLine);
                // Padding is skipped without leaving the loop, so i still advances and the next
                // plane starts in the right place.
                if (x >= w) continue;
                if (hdr.planes == 1) {
                    row[x] = uint8_t(b);
                } else {
                    // Planes arrive one after another but are stored interleaved, the first plane
                    // last in each pixel. With bytesPerLine 4, i = 5 is plane 1, x = 1, and lands
                    // in row[4].
                    row[x * 3 + size_t(2 - plane)] = uint8_t(b);
                }
            }
        }
    }
}

// The 256-colour palette after the marker byte; without a marker the header's
// 16 colours stay.
void ReadPalette(PcxBytes* in, const PcxHeader& hdr, uint8_t* colours) {
    for (int i = 0; i < 256; ++i) colours[4 * i + 3] = 255;
    for (int i = 0; i < 16; ++i) std::memcpy(colours + 4 * i, hdr.colours16 + 3 * i, 3);
    int b;
    while ((b = in->Next()) >= 0 && b != kPcxPaletteMarker) {
    }
    if (b < 0) return;
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) {
            int c = in->Next();
            // A palette cut short keeps the entries read so far; the rest stay as set above.
            if (c < 0) return;
            colours[4 * i + k] = uint8_t(c);
        }
    }
}

}  // namespace

uint8_t* PcxRead(MFstream* stream, int32_t* width, int32_t* height, int32_t* depth, size_t* size,
                 Palette* palette) {
    if (!stream) return nullptr;
    int64_t start = MFtell(stream);
    uint8_t h[kPcxHeaderSize];
    if (start < 0 || MFread(h, 1, sizeof(h), stream) != int64_t(sizeof(h))) {
        MFseek(stream, start, 0);
        PcxFail("PCX header is too short.");
        return nullptr;
    }
    PcxHeader hdr;
    int64_t fileSize = MFsize(stream);
    uint8_t* pixels = nullptr;
    size_t bytes = 0;
    if (ParseHeader(h, &hdr)) {
        bytes = size_t(hdr.width) * size_t(hdr.height) * size_t(hdr.planes);
        int64_t available = fileSize - (start + kPcxHeaderSize);
        // Keeps a tiny stream with huge bounds from forcing a huge allocation.
        if (bytes > kSprMaxPixelBytes || int64_t(bytes) > kPcxMaxExpansion * available + kPcxSlackPixels) {
            PcxFail("PCX image is larger than its data.");
        } else if (!(pixels = static_cast<uint8_t*>(std::calloc(bytes, 1)))) {
            OutOfMemoryFlag = 1;
            PcxFail("Out of memory reading a PCX image.");
        }
    }
    if (pixels) {
        PcxBytes in(stream);
        DecodeRows(&in, hdr, pixels);
        if (palette && hdr.planes == 1) {
            uint8_t colours[256 * 4] = {};
            ReadPalette(&in, hdr, colours);
            // The colours live on this stack frame, so the palette must take its own copy.
            if (!PalInit(palette, 256, colours, 1)) {
                std::free(pixels);
                pixels = nullptr;
                OutOfMemoryFlag = 1;
                PcxFail("Out of memory reading a PCX palette.");
            }
        }
    }
    // Reached on success and failure alike, since reading moved the stream.
    MFseek(stream, start, 0);
    // The four outputs are written only on success.
    if (!pixels) return nullptr;
    *width = hdr.width;
    *height = hdr.height;
    *depth = hdr.planes == 1 ? 8 : 24;
    *size = bytes;
    return pixels;
}

SpriteSet* PcxLoadSet(MFstream* stream) {
    Sprite s{};
    Palette pal;
    size_t size = 0;
    auto* pixels = PcxRead(stream, &s.width, &s.height, &s.depth, &size, &pal);
    if (!pixels) return nullptr;
    bool indexed = s.depth == 8;
    SpriteSet* set = SprSetCreate(1, indexed ? 1 : 0);
    if (!set) {
        std::free(pixels);
        // PcxRead fills pal only for a one-plane image; otherwise pal.colours is uninitialised and
        // must not be freed.
        if (indexed) std::free(pal.colours);
        return nullptr;
    }
    // From here the set holds the pixels and s.ownsData stays 0, so the failure path below does
    // not free them separately.
    set->dataBlock = pixels;
    s.storage = kSprRaw;
    s.data = pixels;
    s.dataSize = int32_t(size);
    s.colourCount = indexed ? 256 : 0;
    s.paletteSlot = -1;
    bool ok = SprBuildRowTable(&s) != 0;
    if (indexed) {
        if (ok && SprSetAddPalette(set, pal, 0, 0)) {
            SprLinkPalette(0, 0, set, &s);
        } else {
            // The set did not take the palette, either because the row table failed or the add
            // did, so its colours are still ours to free.
            std::free(pal.colours);
            ok = false;
        }
    }
    if (ok) ok = SprSetAddSprite(set, s, 0, 0);
    if (!ok) {
        SprFree(&s);
        SprSetFree(set);
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory loading a PCX image.");
        return nullptr;
    }
    return set;
}
