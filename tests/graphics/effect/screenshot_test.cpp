/*
 * Saves frames as PNG files and reads them back through libpng to check names, pixels and
 * failures. ScreenshotTest points the global Game at its own game_, MakeFrame gives that a 16-bit
 * frame buffer, GfxScreenshot writes it under a numbered relative name, and ReadPng decodes the
 * result. The number lives in the global GfxScreenshotCounter and carries over from call to call,
 * so it is reset before each test. PngWriteTest hands surfaces and open streams straight to
 * PngWriteSurface, without Game.
 */
#include "graphics/effect/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/present.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_frames.h"

namespace {

// What ReadPng found. While ok is false the other fields must not be relied on: they are empty if
// the header could not be read, and rgba may be incomplete if the pixels could not.
struct PngRead {
    bool ok = false;
    png_uint_32 fileFormat = 0;  // the colour type as libpng describes the file
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes any PNG to four bytes a pixel with no row padding, so pixel (x, y) starts at 4 * (y *
// width + x).
PngRead ReadPng(const char* path) {
    PngRead out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return out;
    // Must be saved before the next line asks for RGBA, or the file's own colour type would be
    // lost. The buffer size below also depends on the format, so it comes after the change.
    out.fileFormat = image.format;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    return out;
}

class ScreenshotTest : public TempDirTest {
protected:
    void SetUp() override {
        GfxScreenshotCounter = 0;
        Game = &game_;
    }
    void TearDown() override {
        Game = nullptr;
        SprSetFree(game_.frameBuffer);
    }
    void MakeFrame(int w, int h) {
        game_.frameBuffer = GfxCreateScreenBuffer(w, h);
        ASSERT_TRUE(game_.frameBuffer);
    }
    // Gives the frame as one run of 16-bit pixels; indexing past the first row is right only while
    // rows have no padding.
    uint16_t* Pixels() { return static_cast<uint16_t*>(GfxGetSurface(game_.frameBuffer, 0)->pixels); }
    GameVars game_;
};

// The numbers go 2, 4, 5: existing files are stepped over, and 0 is not taken again after its file
// is removed, because the counter only moves on from the last number used. The files holding "x"
// must keep that text.
TEST_F(ScreenshotTest, NamesSkipFilesThatExistAndNumbersAreNeverHandedOutTwice) {
    MakeFrame(4, 3);
    WriteFile("zemra000.png", "x");
    WriteFile("zemra001.png", "x");
    GfxScreenshot();
    EXPECT_TRUE(ReadPng("zemra002.png").ok);
    WriteFile("zemra003.png", "x");
    GfxScreenshot();
    EXPECT_TRUE(ReadPng("zemra004.png").ok);
    std::remove("zemra000.png");
    GfxScreenshot();
    EXPECT_FALSE(FileExists("zemra000.png"));
    EXPECT_TRUE(ReadPng("zemra005.png").ok);
    EXPECT_EQ(ReadFile("zemra001.png"), "x");
    EXPECT_EQ(ReadFile("zemra003.png"), "x");
}

TEST_F(ScreenshotTest, NumbersPastThreeDigitsGrow) {
    MakeFrame(2, 2);
    GfxScreenshotCounter = 999;
    GfxScreenshot();
    GfxScreenshot();
    EXPECT_TRUE(ReadPng("zemra999.png").ok);
    EXPECT_TRUE(ReadPng("zemra1000.png").ok);
    // Setting the counter back shows the zero padding: 42 becomes 042, while 1000 above needed
    // four digits.
    GfxScreenshotCounter = 42;
    GfxScreenshot();
    EXPECT_TRUE(FileExists("zemra042.png"));
}

TEST_F(ScreenshotTest, TheFileHoldsTheFrameBufferAsOpaqueRgba) {
    // An odd width, so that no row is a multiple of four pixels.
    MakeFrame(7, 5);
    uint16_t* p = Pixels();
    // The largest value is 34 * 1871 + 13 = 63627, so nothing wraps in 16 bits and the 35 pixels
    // all differ.
    for (int i = 0; i < 35; ++i) p[i] = uint16_t(i * 1871 + 13);
    p[0] = 0xF800;  // pure red
    p[1] = 0x0000;
    p[2] = 0xFFFF;
    p[3] = 0x07E0;
    GfxScreenshot();
    const PngRead png = ReadPng("zemra000.png");
    ASSERT_TRUE(png.ok);
    // ReadPng always returns an alpha byte, so the alpha checks below would pass for a file
    // without alpha too. Only the stored format tells them apart.
    EXPECT_EQ(png.fileFormat, png_uint_32(PNG_FORMAT_RGBA));
    EXPECT_EQ(png.width, 7);
    EXPECT_EQ(png.height, 5);
    for (int i = 0; i < 35; ++i) {
        const uint8_t* c = &png.rgba[size_t(4 * i)];
        // However the channels are widened, their top bits are the frame's.
        EXPECT_EQ(c[0] >> 3, p[i] >> 11) << i;
        EXPECT_EQ(c[1] >> 2, (p[i] >> 5) & 63) << i;
        EXPECT_EQ(c[2] >> 3, p[i] & 31) << i;
        EXPECT_EQ(c[3], 255) << i;
    }
    EXPECT_GT(png.rgba[0], 0);
    EXPECT_EQ(png.rgba[1], 0);
    EXPECT_EQ(png.rgba[2], 0);
    EXPECT_EQ(std::vector<uint8_t>(png.rgba.begin() + 4, png.rgba.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 255}));
    // Byte 8 is the red of pixel 2 and byte 13 the green of pixel 3. Full 5-bit red gives at least
    // 31 << 3 = 0xF8, full 6-bit green at least 63 << 2 = 0xFC.
    EXPECT_GE(png.rgba[8], 0xF8);
    EXPECT_GE(png.rgba[13], 0xFC);
}

// A screenshot is what the player saw: every frame colour comes out as the
// render modes show it, by the table the presentation tests use.
TEST_F(ScreenshotTest, ColoursAreThoseTheScreenShows) {
    constexpr int32_t kBlock = 3;
    // The extra column keeps the width from being a multiple of the block size.
    const int32_t w = kBlock * int32_t(kShownColours.size()) + 1;
    MakeFrame(w, 2 * kBlock);
    FillShownColours(game_.frameBuffer, kBlock);
    GfxScreenshot();
    const PngRead png = ReadPng("zemra000.png");
    ASSERT_TRUE(png.ok);
    for (int32_t y = 0; y < 2 * kBlock; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const ShownColour& want = ShownColourAt(x, y, kBlock);
            const uint8_t* c = &png.rgba[size_t(4 * (y * w + x))];
            // An assertion, so the first wrong pixel ends the test instead of every pixel adding a
            // failure.
            ASSERT_TRUE(c[0] == want.r && c[1] == want.g && c[2] == want.b && c[3] == 255)
                << std::hex << "0x" << want.pixel << std::dec << " at " << x << "," << y << " saved as "
                << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << "," << int(c[3]) << ", not "
                << int(want.r) << "," << int(want.g) << "," << int(want.b) << ",255";
        }
    }
}

TEST_F(ScreenshotTest, AStretchedWindowDoesNotChangeTheFile) {
    VideoTestStart();
    // The window is twice the frame in both directions, so a file taken from the window would
    // measure 40 by 30.
    ASSERT_TRUE(GfxSetVideoMode(40, 30, 16, 0));
    MakeFrame(20, 15);
    ASSERT_TRUE(GfxSetRenderTarget(game_.frameBuffer));
    FillBlockPattern(game_.frameBuffer, 3);
    GfxPresentStretched(game_.frameBuffer);
    GfxScreenshot();
    const PngRead png = ReadPng("zemra000.png");
    // Stopped before the assertion on the file, which would leave the test early and skip it.
    VideoTestStop();
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 20);
    EXPECT_EQ(png.height, 15);
    EXPECT_EQ(png.rgba[size_t(4 * (20 * 14 + 19)) + 0] >> 3, BlockPatternPixel(19, 14, 3) >> 11);
}

TEST_F(ScreenshotTest, AnExistingFileIsNeverWrittenOver) {
    // A dangling link cannot be opened for reading, so the probe takes its
    // name as free; the exclusive create refuses it and goes on to the next.
    MakeFrame(2, 2);
    ASSERT_EQ(symlink("elsewhere.png", "zemra000.png"), 0);
    GfxScreenshot();
    // A plain create would have followed the link and made this file.
    EXPECT_FALSE(FileExists("elsewhere.png"));
    EXPECT_TRUE(ReadPng("zemra001.png").ok);
    GfxScreenshot();
    EXPECT_TRUE(ReadPng("zemra002.png").ok);
}

TEST_F(ScreenshotTest, WithoutAFrameBufferNothingIsWritten) {
    GfxScreenshot();
    Game = nullptr;
    GfxScreenshot();
    EXPECT_FALSE(FileExists("zemra000.png"));
    // Neither call, with no frame buffer or with no Game, may use up a number.
    EXPECT_EQ(GfxScreenshotCounter, 0);
}

// ---- PngWriteSurface ----

class PngWriteTest : public TempDirTest {};

TEST_F(PngWriteTest, PaddedRowsAndPaletteSurfacesWriteTheirPixels) {
    // A 24-bit surface 5 pixels wide pads each row from 15 to 16 bytes.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(rgb);
    ASSERT_GT(rgb->pitch, 15);
    for (int y = 0; y < 3; ++y) {
        auto* row = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch;
        // Pixel bytes reach at most 10 * 2 + 14 = 34, so the filler 0xEE stands out. Reading rows
        // 15 bytes apart would start row 1 with it.
        for (int i = 0; i < rgb->pitch; ++i) row[i] = uint8_t(i < 15 ? 10 * y + i : 0xEE);
    }
    // The stream is handed over and not closed here, yet the file is read straight afterwards, so
    // the call must have finished it.
    ASSERT_EQ(PngWriteSurface(rgb, std::fopen("rgb.png", "wb")), 0);
    PngRead png = ReadPng("rgb.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.fileFormat, png_uint_32(PNG_FORMAT_RGB));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(png.rgba[size_t(4 * (y * 5 + x) + k)], 10 * y + 3 * x + k) << x << "," << y;
            }
        }
    }
    SDL_FreeSurface(rgb);

    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(indexed);
    SDL_Color colours[3] = {{1, 2, 3, 255}, {200, 100, 50, 255}, {0, 255, 0, 255}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 3);
    auto* px = static_cast<uint8_t*>(indexed->pixels);
    px[0] = 1;
    px[1] = 2;
    px[2] = 0;
    // Row 1 starts at pitch, not at index 3. It is pixel 3 of the decoded picture, so its green,
    // entry 2, is checked at bytes 12 and 13.
    px[indexed->pitch] = 2;
    ASSERT_EQ(PngWriteSurface(indexed, std::fopen("pal.png", "wb")), 0);
    png = ReadPng("pal.png");
    ASSERT_TRUE(png.ok);
    // The decoded pixels look the same for a true-colour file; this flag shows that the palette
    // itself was stored.
    EXPECT_TRUE(png.fileFormat & PNG_FORMAT_FLAG_COLORMAP);
    EXPECT_EQ(std::vector<uint8_t>(png.rgba.begin(), png.rgba.begin() + 12),
              (std::vector<uint8_t>{200, 100, 50, 255, 0, 255, 0, 255, 1, 2, 3, 255}));
    EXPECT_EQ(png.rgba[12], 0);
    EXPECT_EQ(png.rgba[13], 255);
    SDL_FreeSurface(indexed);
}

TEST_F(PngWriteTest, FailuresAreReportedAndTheProgramGoesOn) {
    // With these masks the bytes lie in memory as red, green, blue, alpha on a little-endian
    // machine.
    SDL_Surface* rgba = SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    ASSERT_TRUE(rgba);
    // A device that refuses every write: libpng's error comes back as -1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(PngWriteSurface(rgba, std::fopen("/dev/full", "wb")), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("libpng: error: "), std::string::npos);
    SDL_FreeSurface(rgba);

    // A 16-bit surface holds no byte layout of a PNG colour type: refused
    // rather than read past its rows.
    SDL_Surface* rgb565 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
    EXPECT_EQ(PngWriteSurface(rgb565, std::fopen("bad.png", "wb")), -1);
    SDL_FreeSurface(rgb565);
    EXPECT_EQ(PngWriteSurface(nullptr, std::fopen("none.png", "wb")), -1);
    // A null stream is what fopen gives when it cannot open the file, so callers may pass its
    // result on unchecked.
    EXPECT_EQ(PngWriteSurface(nullptr, nullptr), -1);
}

TEST(PngCallbacks, PrintLibpngsMessagesOnStandardError) {
    testing::internal::CaptureStderr();
    // The png pointer is null here, so the callbacks must print without looking at it.
    PngErrorCallback(nullptr, "broken");
    PngWarningCallback(nullptr, "odd");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "libpng: error: broken\nlibpng: warning: odd\n");
}

}  // namespace
