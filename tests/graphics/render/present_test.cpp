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

class PresentTest : public VideoTest {
protected:
    void TearDown() override {
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame_);
        VideoTest::TearDown();
    }
    void MakeFrame(int32_t width, int32_t height, int32_t block) {
        frame_ = GfxCreateScreenBuffer(width, height);
        ASSERT_NE(frame_, nullptr);
        ASSERT_EQ(GfxSetRenderTarget(frame_), 1);
        FillBlockPattern(frame_, block);
    }
    // The window pixel at (x, y) against the frame pixel it should show.
    void ExpectShows(int32_t x, int32_t y, int32_t fx, int32_t fy) {
        uint8_t r, g, b, wr, wg, wb;
        SurfaceRgb(GfxVideo.screen, x, y, &r, &g, &b);
        Rgb565AsShown(FramePixel(frame_, fx, fy), GfxVideo.screen->format, &wr, &wg, &wb);
        ASSERT_TRUE(r == wr && g == wg && b == wb)
            << "window (" << x << ", " << y << ") shows " << int(r) << "," << int(g) << "," << int(b)
            << ", frame (" << fx << ", " << fy << ") is " << int(wr) << "," << int(wg) << "," << int(wb);
    }
    void PaintScreen(uint8_t r, uint8_t g, uint8_t b) {
        SDL_FillRect(GfxVideo.screen, nullptr, SDL_MapRGB(GfxVideo.screen->format, r, g, b));
    }
    SpriteSet* frame_ = nullptr;
};

TEST_F(PresentTest, EqualSizesShowTheFrameAsItIs) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    MakeFrame(640, 480, 8);
    GfxPresentStretched(frame_);
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) ExpectShows(x, y, x, y);
    }
}

TEST_F(PresentTest, StretchedToADoubleSizeWindowEachPixelBecomesABlock) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    GfxResizeVideo(1280, 960);
    ASSERT_EQ(GfxVideo.windowWidth, 1280);
    MakeFrame(640, 480, 3);
    GfxPresentStretched(frame_);
    for (int32_t y = 0; y < 960; ++y) {
        for (int32_t x = 0; x < 1280; ++x) ExpectShows(x, y, x / 2, y / 2);
    }
}

TEST_F(PresentTest, StretchedByAQuarterCoversTheWholeWindow) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    GfxResizeVideo(800, 600);
    MakeFrame(640, 480, 4);
    PaintScreen(255, 0, 255);
    GfxPresentStretched(frame_);
    // Each block of 4 x 4 frame pixels becomes 5 x 5 window pixels; their
    // middles show it whichever way the zoom rounds.
    for (int32_t y = 2; y < 600; y += 5) {
        for (int32_t x = 2; x < 800; x += 5) ExpectShows(x, y, x * 4 / 5, y * 4 / 5);
    }
    ExpectShows(0, 0, 0, 0);
    ExpectShows(799, 599, 639, 479);
}

TEST_F(PresentTest, UnscaledPresentationPlacesTheFrame) {
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    MakeFrame(32, 24, 4);
    PaintScreen(0, 0, 0);
    GfxPresentAt(frame_, 10, 5);
    ExpectShows(10, 5, 0, 0);
    ExpectShows(41, 28, 31, 23);
    uint8_t r, g, b;
    SurfaceRgb(GfxVideo.screen, 9, 5, &r, &g, &b);
    EXPECT_EQ(r | g | b, 0);
    SurfaceRgb(GfxVideo.screen, 42, 29, &r, &g, &b);
    EXPECT_EQ(r | g | b, 0);
}

TEST_F(PresentTest, PageFlippingPresentsToo) {
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, kVideoFlagPageFlip), 1);
    MakeFrame(64, 48, 4);
    GfxPresentStretched(frame_);
    ExpectShows(0, 0, 0, 0);
    ExpectShows(63, 47, 63, 47);
    GfxResizeVideo(128, 96);
    GfxPresentStretched(frame_);
    ExpectShows(127, 95, 63, 47);
}

TEST_F(PresentTest, SilentModePresentsNothing) {
    GfxVideo.renderMode = kRenderModeSilent;
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    MakeFrame(32, 24, 4);  // sizes differ: the stretched path is not taken either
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
    GfxPresentStretched(nullptr);  // before any mode set, no frame
    MakeFrame(32, 24, 4);
    GfxPresentStretched(frame_);  // no window yet
    GfxPresentAt(frame_, 0, 0);
    ASSERT_EQ(GfxSetVideoMode(64, 48, 16, 0), 1);
    SpriteSet* empty = SprSetCreate(1, 1);
    GfxPresentStretched(empty);
    GfxPresentAt(empty, 0, 0);
    SprSetFree(empty);
}

}  // namespace
