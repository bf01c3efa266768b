// Presenting frames in software mode: the window surface read back after a
// frame is shown unscaled and stretched.
#include "graphics/render/present.h"

#include <gtest/gtest.h>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/sprite/sprite_set.h"
#include "services/config/settings.h"
#include "tests/support/video_frames.h"

namespace {

// Each test presents frame_ to GfxVideo.screen and compares the two through Shows. The fixture
// owns one frame at a time and frees whatever frame_ holds when the test ends.
class PresentTest : public VideoTest {
protected:
    void TearDown() override {
        // The render target is dropped before the set it points to is freed, and the base class
        // shuts down last. frame_ can be null here, as after the colour test, which frees its own
        // frames.
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame_);
        VideoTest::TearDown();
    }
    // A frame of coloured blocks made the render target; checked by the
    // caller, so that a failure ends the test there.
    ::testing::AssertionResult MakeFrame(int32_t width, int32_t height, int32_t block) {
        // The old frame_ is overwritten, not freed, so a test that makes a second frame must first
        // release the one it has. On a later failure the new set stays in frame_ and TearDown
        // frees it.
        frame_ = GfxCreateScreenBuffer(width, height);
        if (!frame_) return ::testing::AssertionFailure() << "no frame buffer";
        if (GfxSetRenderTarget(frame_) != 1) return ::testing::AssertionFailure() << "not a render target";
        FillBlockPattern(frame_, block);
        return ::testing::AssertionSuccess();
    }
    // The window pixel at (x, y) against the frame pixel it should show.
    ::testing::AssertionResult Shows(int32_t x, int32_t y, int32_t fx, int32_t fy) {
        uint8_t r, g, b, wr, wg, wb;
        // Both sides are brought to 8 bits a channel, the frame's 16-bit pixel by Rgb565Shown, and
        // must match exactly, with no tolerance for rounding.
        SurfaceRgb(GfxVideo.screen, x, y, &r, &g, &b);
        Rgb565Shown(FramePixel(frame_, fx, fy), &wr, &wg, &wb);
        if (r == wr && g == wg && b == wb) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "window (" << x << ", " << y << ") shows " << int(r) << "," << int(g) << "," << int(b)
               << ", frame (" << fx << ", " << fy << ") is " << int(wr) << "," << int(wg) << "," << int(wb);
    }
    void PaintScreen(uint8_t r, uint8_t g, uint8_t b) {
        // The colour is mapped through the window surface's own format, so this works at whatever
        // depth the surface has.
        SDL_FillRect(GfxVideo.screen, nullptr, SDL_MapRGB(GfxVideo.screen->format, r, g, b));
    }
    SpriteSet* frame_ = nullptr;
};

TEST_F(PresentTest, EqualSizesShowTheFrameAsItIs) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    ASSERT_TRUE(MakeFrame(640, 480, 8));
    GfxPresentStretched(frame_);
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) ASSERT_TRUE(Shows(x, y, x, y));
    }
}

TEST_F(PresentTest, StretchedToADoubleSizeWindowEachPixelBecomesABlock) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    // The window is now exactly twice the frame in each direction. Integer division maps it back:
    // window columns 0 and 1 show frame column 0, and column 1279 shows 639.
    GfxResizeVideo(1280, 960);
    ASSERT_EQ(GfxVideo.windowWidth, 1280);
    ASSERT_TRUE(MakeFrame(640, 480, 3));
    GfxPresentStretched(frame_);
    for (int32_t y = 0; y < 960; ++y) {
        for (int32_t x = 0; x < 1280; ++x) ASSERT_TRUE(Shows(x, y, x / 2, y / 2));
    }
}

TEST_F(PresentTest, StretchedByAQuarterCoversTheWholeWindow) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    GfxResizeVideo(800, 600);
    ASSERT_TRUE(MakeFrame(640, 480, 4));
    // Painted first, so that a strip the stretch fails to cover keeps this colour instead of the
    // frame's.
    PaintScreen(255, 0, 255);
    GfxPresentStretched(frame_);
    // Each block of 4 x 4 frame pixels becomes 5 x 5 window pixels; their
    // middles show it whichever way the zoom rounds.
    for (int32_t y = 2; y < 600; y += 5) {
        // Window pixel 2 gives 2 * 4 / 5 = 1, inside frame block 0 to 3, and window pixel 7 gives
        // 5, inside block 4 to 7.
        for (int32_t x = 2; x < 800; x += 5) ASSERT_TRUE(Shows(x, y, x * 4 / 5, y * 4 / 5));
    }
    ASSERT_TRUE(Shows(0, 0, 0, 0));
    // The last window pixel must show the last frame pixel, which proves the stretch reaches the
    // right and bottom edges.
    ASSERT_TRUE(Shows(799, 599, 639, 479));
}

// The window shows each frame colour as the table gives it, unscaled and
// stretched alike.
TEST_F(PresentTest, ColoursShowWithTheirLowBitsZero) {
    // At scale 1 the window has the frame's size, and at scale 2 it is resized to 160 x 120 while
    // the frame stays 80 x 60, so both ways of presenting run.
    for (int32_t scale : {1, 2}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(GfxSetVideoMode(80, 60, 16, 0), 1);
        if (scale > 1) GfxResizeVideo(80 * scale, 60 * scale);
        ASSERT_TRUE(MakeFrame(80, 60, 10));
        FillShownColours(frame_, 10);
        GfxPresentStretched(frame_);
        for (int32_t y = 5; y < 60; y += 10) {
            for (int32_t x = 5; x < 80; x += 10) {
                const ShownColour& want = ShownColourAt(x, y, 10);
                uint8_t r, g, b;
                // The samples are block middles in frame coordinates, 5, 15, 25 and so on. At
                // scale 2 frame pixel 5 fills window pixels 10 and 11, and 5 * 2 = 10 hits the
                // first.
                SurfaceRgb(GfxVideo.screen, x * scale, y * scale, &r, &g, &b);
                ASSERT_TRUE(r == want.r && g == want.g && b == want.b)
                    << std::hex << "0x" << want.pixel << std::dec << " shows " << int(r) << "," << int(g)
                    << "," << int(b) << ", not " << int(want.r) << "," << int(want.g) << "," << int(want.b);
            }
        }
        // Released inside the loop because the next MakeFrame overwrites frame_. Setting it to
        // null keeps TearDown from freeing the set a second time.
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame_);
        frame_ = nullptr;
    }
}

TEST_F(PresentTest, UnscaledPresentationPlacesTheFrame) {
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    ASSERT_TRUE(MakeFrame(32, 24, 4));
    PaintScreen(0, 0, 0);
    // A 32 x 24 frame at (10, 5) covers columns 10 to 41 and rows 5 to 28, so its last pixel (31,
    // 23) lands on (41, 28).
    GfxPresentAt(frame_, 10, 5);
    ASSERT_TRUE(Shows(10, 5, 0, 0));
    ASSERT_TRUE(Shows(41, 28, 31, 23));
    uint8_t r, g, b;
    SurfaceRgb(GfxVideo.screen, 9, 5, &r, &g, &b);
    // The three channels joined by OR are 0 only if each one is 0, so the pixel just left of the
    // frame is still black.
    EXPECT_EQ(r | g | b, 0);
    SurfaceRgb(GfxVideo.screen, 42, 29, &r, &g, &b);
    EXPECT_EQ(r | g | b, 0);
}

TEST_F(PresentTest, PageFlippingPresentsToo) {
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, kVideoFlagPageFlip), 1);
    ASSERT_TRUE(MakeFrame(64, 48, 4));
    GfxPresentStretched(frame_);
    ASSERT_TRUE(Shows(0, 0, 0, 0));
    ASSERT_TRUE(Shows(63, 47, 63, 47));
    // The frame is kept across the resize. It is now half the window's size, so this second call
    // has to stretch it.
    GfxResizeVideo(128, 96);
    GfxPresentStretched(frame_);
    ASSERT_TRUE(Shows(127, 95, 63, 47));
}

TEST_F(PresentTest, SilentModePresentsNothing) {
    // Set before the mode, which must still succeed and give a screen surface to paint on and read
    // back.
    GfxVideo.renderMode = kRenderModeSilent;
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    ASSERT_TRUE(MakeFrame(32, 24, 4));  // sizes differ: the stretched path is not taken either
    // Such small values come back exactly only from a surface with 8 bits a channel, and any
    // presented pixel would replace them.
    PaintScreen(1, 2, 3);
    GfxPresentStretched(frame_);
    GfxPresentAt(frame_, 0, 0);
    for (int32_t y = 0; y < 48; y += 5) {
        for (int32_t x = 0; x < 64; x += 5) {
            uint8_t r, g, b;
            SurfaceRgb(GfxVideo.screen, x, y, &r, &g, &b);
            ASSERT_TRUE(r == 1 && g == 2 && b == 3);
        }
    }
}

TEST_F(PresentTest, NothingToPresentIsHarmless) {
    // The order of the calls is the test: first no mode and no frame, then a frame without a
    // window, then a window with a set that holds no sprite. Passing means that each call returns.
    GfxPresentStretched(nullptr);  // before any mode set, no frame
    ASSERT_TRUE(MakeFrame(32, 24, 4));
    GfxPresentStretched(frame_);  // no window yet
    GfxPresentAt(frame_, 0, 0);
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    SpriteSet* empty = SprSetCreate(1, 1);
    GfxPresentStretched(empty);
    GfxPresentAt(empty, 0, 0);
    SprSetFree(empty);
}

}  // namespace
