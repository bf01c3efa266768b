/*
 * Checks reading PCX images and ACT colour tables from streams in memory. Most PCX tests build a
 * file with the writer helpers, sometimes damage its bytes, and pass it to Read, which keeps the
 * decoded pixels in an Image. The set test goes one level up and checks the sprite and palette
 * that PcxLoadSet makes of a single picture. Slightly short data is accepted and filled in, while
 * an unusable PCX header must fail and leave an error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"
#include "tests/support/sprite_files.h"

namespace {

// Owns the buffer PcxRead returns and frees it at the end of the scope. Copying an Image would
// free that buffer twice, and a second Read into the same one would lose the first buffer, so each
// read takes a fresh Image.
struct Image {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    size_t size = 0;
    ~Image() { std::free(pixels); }
};

// Reads a PCX from bytes placed after a few leading bytes, to show that the
// read starts at the stream position and puts it back.
bool Read(const std::string& pcx, Image* img, Palette* pal) {
    std::string bytes = "abc" + pcx;
    MFstream* s = MFopenMem(bytes.data(), bytes.size());
    MFseek(s, 3, 0);
    img->pixels = PcxRead(s, &img->width, &img->height, &img->depth, &img->size, pal);
    EXPECT_EQ(MFtell(s), 3);
    MFclose(s);
    return img->pixels != nullptr;
}

// As 37 is odd, the first 256 pixels all differ, so a shifted or swapped pixel shows. Larger
// pictures also reach values from 0xC0 up, such as 6 x 37 = 222, which PCX can store only as a run
// because those top bits mark a run header.
Pixels Checker(int w, int h) {
    Pixels px;
    for (int i = 0; i < w * h; ++i) px.push_back(uint8_t((i * 37) % 256));
    return px;
}

TEST(Pcx, EightBitWithPalette) {
    Rgb rgb = TestRgb256(3);
    Pixels px = Checker(5, 3);  // odd width: the padding byte of each row is dropped
    Image img;
    Palette pal;
    ASSERT_TRUE(Read(PcxWrite8(5, 3, px, &rgb, 10, 20), &img, &pal));
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.depth, 8);
    EXPECT_EQ(img.size, 15u);
    EXPECT_EQ(Pixels(img.pixels, img.pixels + 15), px);
    ASSERT_EQ(pal.count, 256);
    EXPECT_EQ(pal.ownsColours, 1);
    for (int i : {0, 17, 255}) {
        EXPECT_EQ(pal.colours[4 * i], rgb[size_t(3 * i)]);
        EXPECT_EQ(pal.colours[4 * i + 1], rgb[size_t(3 * i + 1)]);
        EXPECT_EQ(pal.colours[4 * i + 2], rgb[size_t(3 * i + 2)]);
        EXPECT_EQ(pal.colours[4 * i + 3], 255);
    }
    // The palette owns its colours and Image frees only the pixels, so this is left to the test.
    std::free(pal.colours);
}

TEST(Pcx, MissingPaletteKeepsHeaderColours) {
    Rgb rgb = TestRgb256(0);
    std::string pcx = PcxWrite8(2, 2, {1, 2, 3, 4}, &rgb);
    pcx.resize(pcx.size() - 769);  // drop the marker and the 256 colours
    Image img;
    Palette pal;
    ASSERT_TRUE(Read(pcx, &img, &pal));
    EXPECT_EQ(pal.colours[4 * 15], 15);  // from the 16-colour header palette
    EXPECT_EQ(pal.colours[4 * 15 + 1], 240);
    // Index 16 is the first colour the header has no room for: it reads as black but still gets
    // 255 as its fourth byte.
    EXPECT_EQ(pal.colours[4 * 16], 0);
    EXPECT_EQ(pal.colours[4 * 16 + 3], 255);
    std::free(pal.colours);
}

TEST(Pcx, TrueColourStoredBlueGreenRed) {
    std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    Image img;
    Palette pal{};
    pal.count = -7;  // untouched: a 24-bit image has no palette
    ASSERT_TRUE(Read(PcxWrite24(3, 1, rgb), &img, &pal));
    EXPECT_EQ(img.depth, 24);
    EXPECT_EQ(img.size, 9u);
    // PCX keeps each row as a red, a green and a blue plane, so the reader has to interleave them:
    // the first pixel 10, 20, 30 comes out as 30, 20, 10.
    EXPECT_EQ(Pixels(img.pixels, img.pixels + 9), (Pixels{30, 20, 10, 60, 50, 40, 90, 80, 70}));
    EXPECT_EQ(pal.count, -7);
}

TEST(Pcx, RunsEndWithTheirRow) {
    std::string pcx = PcxWrite8(2, 2, {0, 0, 0, 0});
    // Keeps just the 128-byte header, so the rows written by hand follow it directly.
    pcx.resize(128);
    // 0xC3 is a run header of length 0xC3 & 0x3F = 3. Row 1 takes two of the 5s and the third is
    // dropped; carried over, it would make row 2 read 5, 7.
    pcx += std::string("\xC3\x05\x07\x08", 4);  // a run of 3 in a row of 2, then row 2
    Image img;
    ASSERT_TRUE(Read(pcx, &img, nullptr));
    EXPECT_EQ(Pixels(img.pixels, img.pixels + 4), (Pixels{5, 5, 7, 8}));
}

TEST(Pcx, TruncatedDataLeavesZeros) {
    std::string pcx = PcxWrite8(4, 4, Checker(4, 4));
    pcx.resize(pcx.size() - 5);
    Image img;
    ASSERT_TRUE(Read(pcx, &img, nullptr));
    // In the full picture this pixel is 15 x 37 - 512 = 43, so 0 shows that its data was cut off.
    EXPECT_EQ(img.pixels[15], 0);
    EXPECT_EQ(img.pixels[1], 37);
}

// The patched offsets are PCX header fields: bits per pixel at 3, xmin at 4, ymin at 6, xmax at 8,
// ymax at 10 and planes at 65. Raising a minimum to 5 puts it above the maximum of this 4 x 2
// picture.
TEST(Pcx, BadHeadersFail) {
    std::string good = PcxWrite8(4, 2, Checker(4, 2));
    struct Case {
        const char* name;
        std::function<void(std::string*)> patch;
    } cases[] = {
        {"4 bits per pixel", [](std::string* p) { (*p)[3] = 4; }},
        {"2 planes", [](std::string* p) { (*p)[65] = 2; }},
        {"xmax below xmin", [](std::string* p) { PutLe16(p, 4, 5); }},
        {"ymax below ymin", [](std::string* p) { PutLe16(p, 6, 5); }},
        {"far larger than its data",
         [](std::string* p) {
             // Claims billions of pixels for a file that holds 8. This must be refused, not padded
             // with zeros like a picture that lacks a few bytes.
             PutLe16(p, 8, 60000);
             PutLe16(p, 10, 60000);
         }},
        {"header cut short", [](std::string* p) { p->resize(100); }},
    };
    for (const Case& c : cases) {
        std::string pcx = good;
        c.patch(&pcx);
        Image img;
        // Cleared for each case, so text left by the one before cannot satisfy the check.
        ErrorMessage.Clear();
        EXPECT_FALSE(Read(pcx, &img, nullptr)) << c.name;
        EXPECT_FALSE(ErrorMessage.empty()) << c.name;
    }
}

TEST(Pcx, LoadSetHoldsOneSprite) {
    Rgb rgb = TestRgb256();
    Pixels px = Checker(3, 2);
    std::string pcx = PcxWrite8(3, 2, px, &rgb);
    MFstream* s = MFopenMem(pcx.data(), pcx.size());
    SpriteSet* set = PcxLoadSet(s);
    MFclose(s);
    ASSERT_NE(set, nullptr);
    Sprite* sp = SprSetFindSprite(set, 0, 0);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->storage, kSprRaw);
    // The sprite points at the set's own block and does not own it, so the pixels go with the set.
    EXPECT_EQ(sp->data, set->dataBlock);
    EXPECT_EQ(sp->ownsData, 0);
    EXPECT_EQ(sp->colourCount, 256);
    EXPECT_EQ(sp->axisX, 0);
    // Row 1 starts one width, 3 pixels, into the data.
    EXPECT_EQ(sp->rowTable[1], 3);
    ASSERT_NE(SprSetFindPalette(set, 0, 0), nullptr);
    EXPECT_EQ(sp->paletteSlot, 0);
    EXPECT_EQ(Pixels(SprGetPixels(set, 0), SprGetPixels(set, 0) + 6), px);
    SprSetFree(set);

    std::string pcx24 = PcxWrite24(1, 1, {1, 2, 3});
    s = MFopenMem(pcx24.data(), pcx24.size());
    set = PcxLoadSet(s);
    MFclose(s);
    ASSERT_NE(set, nullptr);
    sp = SprSetFindSprite(set, 0, 0);
    EXPECT_EQ(sp->depth, 24);
    EXPECT_EQ(sp->colourCount, 0);
    // Slot 0 is a valid palette, as above, so having none is told by -1.
    EXPECT_EQ(sp->paletteSlot, -1);
    EXPECT_EQ(SprSetFindPalette(set, 0, 0), nullptr);
    SprSetFree(set);
}

// The table is 256 triplets, last colour first, 768 bytes in all. Extra bytes are ignored and up
// to 3 missing ones are accepted, so 765 still loads and 764 fails.
TEST(Act, ReadsReversedTriplets) {
    Rgb rgb = TestRgb256(1);
    std::string act = ActWrite(rgb);
    struct Case {
        size_t length;
        int result;
    } cases[] = {{768, 1}, {800, 1}, {767, 1}, {765, 1}, {764, 0}, {0, 0}};
    for (const Case& c : cases) {
        std::string bytes = act;
        bytes.resize(c.length, '\x11');
        uint8_t colours[1024];
        for (int i = 0; i < 1024; ++i) colours[i] = 0x5A;
        MFstream* s = MFopenMem(bytes.data(), bytes.size());
        EXPECT_EQ(PalReadAct(colours, s), c.result) << c.length;
        MFclose(s);
        if (!c.result) continue;
        // Colour 255 is the first triplet in the file, so a cut at the end cannot reach it.
        EXPECT_EQ(colours[4 * 255], rgb[3 * 255]) << c.length;
        EXPECT_EQ(colours[4 * 7 + 1], rgb[3 * 7 + 1]) << c.length;
        EXPECT_EQ(colours[3], 0x5A);  // fourth bytes untouched
        // Colour 0 is the file's last triplet: missing bytes read as 255.
        EXPECT_EQ(colours[0], c.length >= 766 ? rgb[0] : 255) << c.length;
        // Blue is the very last byte, at offset 767, and needs all 768, while red at offset 765
        // needs only 766.
        EXPECT_EQ(colours[2], c.length >= 768 ? rgb[2] : 255) << c.length;
    }
}

}  // namespace
