// Presenting frames in OpenGL mode on a real display (Xvfb with Mesa's
// software renderer): the window is read back with glReadPixels.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/gl_texture.h"
#include "graphics/render/present.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/sdl_video.h"
#include "services/core/error_state.h"
#include "tests/support/video_frames.h"

namespace {

// One pixel as OpenGL reads it back: four bytes in this order, so a vector of them can be passed
// straight to glReadPixels and glGetTexImage.
struct Rgba {
    uint8_t r, g, b, a;
    // Alpha is left out, so a pixel read from the window matches whatever alpha the window's
    // buffer holds. Tests that care about alpha check it themselves.
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour a 16-bit frame pixel should have in the window. Expected values go through the same
// conversion table as the display, while ColoursShowWithTheirLowBitsZero checks against separately
// listed colours.
Rgba Converted(uint16_t p) {
    Rgba c{0, 0, 0, 255};
    Rgb565Shown(p, &c.r, &c.g, &c.b);
    return c;
}

::testing::AssertionResult SameColour(Rgba got, Rgba want, int32_t x, int32_t y) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << ", " << y << ") shows " << int(got.r) << "," << int(got.g) << "," << int(got.b)
           << " for " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// The window as rows from the top, read from the given buffer.
std::vector<Rgba> ReadWindow(int32_t width, int32_t height, GLenum buffer) {
    std::vector<Rgba> bottomUp(size_t(width) * size_t(height));
    // Without page flipping the shown frame is read from GL_FRONT, with it from GL_BACK.
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Rgba> rows(bottomUp.size());
    // OpenGL returns the bottom row first while frames start at the top, so the rows are turned
    // over: for a height of 480, row 0 comes from row 479.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            rows[size_t(y) * size_t(width) + size_t(x)] =
                bottomUp[size_t(height - 1 - y) * size_t(width) + size_t(x)];
        }
    }
    return rows;
}

class GlPresentTest : public TempDirTest {
protected:
    void SetUp() override {
        VideoTestStart();
        // Has to be set before OpenWith, since the mode set decides by it what kind of window to
        // make.
        GfxVideo.renderMode = kRenderModeOpenGl;
    }
    void TearDown() override {
        // The frame is detached before it is freed, so the render target is not left pointing at
        // released memory.
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame_);
        // Undoes the replacement made by FailedModeSetLeavesNothingToDrawWith. Here it also
        // happens when a test stops at a failed assertion, so the next test gets the real
        // function.
        SdlVideoSetMode = SdlVideoSetModeSdl;
        VideoTestStop();
    }
    // An OpenGL window of 640 x 480 and a frame of coloured blocks made the
    // render target; checked by the caller, so that a failed mode set ends
    // the test there.
    ::testing::AssertionResult OpenWith(int32_t videoFlags) {
        if (GfxSetVideoMode(640, 480, 16, videoFlags) != 1)
            return ::testing::AssertionFailure() << "mode set failed: " << LibraryErrorMessage.c_str();
        if (SdlVideoHasGl() != 1) return ::testing::AssertionFailure() << "no OpenGL context";
        frame_ = GfxCreateScreenBuffer(640, 480);
        if (!frame_) return ::testing::AssertionFailure() << "no frame buffer";
        if (GfxSetRenderTarget(frame_) != 1) return ::testing::AssertionFailure() << "not a render target";
        // Blocks of 8 x 8 pixels; ShowsStretchedTwice relies on this size when it decides which
        // pixels can be compared.
        FillBlockPattern(frame_, 8);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ShowsUnscaled(GLenum buffer) {
        std::vector<Rgba> window = ReadWindow(640, 480, buffer);
        for (int32_t y = 0; y < 480; ++y) {
            for (int32_t x = 0; x < 640; ++x) {
                auto same = SameColour(window[size_t(y) * 640 + size_t(x)],
                                       Converted(FramePixel(frame_, x, y)), x, y);
                if (!same) return same;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Owned by the fixture and freed in TearDown; it stays null if the mode set fails before it is
    // made.
    SpriteSet* frame_ = nullptr;
};

TEST_F(GlPresentTest, FrameShowsUnscaledThroughAPowerOfTwoTexture) {
    ASSERT_TRUE(OpenWith(0));
    EXPECT_EQ(GfxVideo.sdlFlags, kSdlHwSurface | kSdlOpenGl | kSdlResizable | kSdlHwAccel);
    // In OpenGL mode there is no software screen surface to draw on.
    EXPECT_EQ(GfxVideo.screen, nullptr);
    GfxPresentStretched(frame_);
    ASSERT_EQ(GfxFrameTexture.exists, 1);
    ASSERT_EQ(GfxFrameTexture.current, &GfxFrameTexture.texture);
    // The sides are rounded up to the next power of two, 640 to 1024 and 480 to 512. The frame
    // fills just 640 / 1024 = 0.625 by 480 / 512 = 0.9375 of the texture, and the quad must use
    // those shares.
    EXPECT_EQ(GfxFrameTexture.texture.allocWidth, 1024);
    EXPECT_EQ(GfxFrameTexture.texture.allocHeight, 512);
    EXPECT_EQ(GfxFrameTexture.texture.useCount, 1);
    EXPECT_FLOAT_EQ(float(GfxFrameTexture.usedWidth) / 1024.0f, 0.625f);
    EXPECT_FLOAT_EQ(float(GfxFrameTexture.usedHeight) / 512.0f, 0.9375f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(ShowsUnscaled(GL_FRONT));
}

// The window shows each frame colour as the table gives it, the same colours
// as in software mode, unscaled and stretched by the quad.
TEST_F(GlPresentTest, ColoursShowWithTheirLowBitsZero) {
    ASSERT_TRUE(OpenWith(0));
    FillShownColours(frame_, 8);
    for (int32_t scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // Only the window grows; the frame remains 640 x 480, which is why the sample positions
        // below are multiplied by the scale.
        if (scale > 1) GfxResizeVideo(640 * scale, 480 * scale);
        GfxPresentStretched(frame_);
        std::vector<Rgba> window = ReadWindow(640 * scale, 480 * scale, GL_FRONT);
        // Samples are taken at the middle of each 8-pixel block. At scale 2, frame column 4 is
        // window column 8, which filters between columns 3 and 4, both inside the block, so no
        // neighbour's colour mixes in.
        for (int32_t y = 4; y < 480; y += 8) {
            for (int32_t x = 4; x < 640; x += 8) {
                const ShownColour& c = ShownColourAt(x, y, 8);
                const int32_t wx = x * scale, wy = y * scale;
                ASSERT_TRUE(SameColour(window[size_t(wy) * 640 * scale + size_t(wx)],
                                       Rgba{c.r, c.g, c.b, 255}, wx, wy))
                    << std::hex << "0x" << c.pixel;
            }
        }
    }
}

TEST_F(GlPresentTest, TextureStorageStartsZeroedAndTheUploadBufferIsKept) {
    ASSERT_TRUE(OpenWith(0));
    GfxPresentStretched(frame_);
    const uint8_t* buffer = GfxFrameTexture.upload.data();
    const size_t size = GfxFrameTexture.upload.size();
    // The buffer holds the frame and not the larger texture: 640 * 480 pixels of 4 bytes are
    // 1228800 bytes.
    EXPECT_EQ(size, size_t(640) * 480 * 4);
    const uint32_t name = GfxFrameTexture.texture.name;
    // Further frames of the same size must reuse both the buffer and the texture; a changed
    // address or name would mean they were made anew for each frame.
    for (int i = 0; i < 3; ++i) GfxPresentStretched(frame_);
    EXPECT_EQ(GfxFrameTexture.upload.data(), buffer);
    EXPECT_EQ(GfxFrameTexture.upload.size(), size);
    EXPECT_EQ(GfxFrameTexture.texture.name, name);

    std::vector<Rgba> texels(size_t(1024) * 512);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Rows are 1024 texels apart, the texture's width and not the frame's. Row 0 is the top of the
    // frame, so no turning over is needed here.
    auto texel = [&](int32_t x, int32_t y) { return texels[size_t(y) * 1024 + size_t(x)]; };
    EXPECT_TRUE(texel(0, 0) == Converted(FramePixel(frame_, 0, 0)));
    // The frame's last column and row, once more beyond it.
    EXPECT_TRUE(texel(640, 100) == Converted(FramePixel(frame_, 639, 100)));
    // Linear filtering at the frame's edge also reads the texel beyond it. With the edge repeated
    // there it blends a colour with itself; with zeros the right and bottom borders would darken.
    EXPECT_TRUE(texel(100, 480) == Converted(FramePixel(frame_, 100, 479)));
    EXPECT_TRUE(texel(640, 480) == Converted(FramePixel(frame_, 639, 479)));
    // The rest was never drawn into: zeroed when allocated.
    for (auto [x, y] : {std::pair{641, 0}, {1023, 511}, {0, 481}, {700, 300}, {641, 481}}) {
        // Alpha is checked too, as an uploaded pixel could be black but these texels must be
        // untouched. Column 641 and row 481 are the first past the repeated edge.
        const Rgba t = texel(x, y);
        EXPECT_TRUE(t.r == 0 && t.g == 0 && t.b == 0 && t.a == 0) << x << "," << y;
    }
}

// Window pixel X samples the frame between columns (X - 1) / 2 and
// (X + 1) / 2; where both lie in one block of the pattern the filtered
// colour is that block's exactly, at the window's edges too.
::testing::AssertionResult ShowsStretchedTwice(SpriteSet* frame) {
    std::vector<Rgba> window = ReadWindow(1280, 960, GL_FRONT);
    auto exact = [](int32_t v, int32_t size) {
        // For v = 16 the columns are 7 and 8, in different blocks, so the pixel is passed over;
        // for v = 17 they are 8 and 9, in one block. The clamps serve the window's edges: v = 1279
        // would otherwise reach column 640.
        const int32_t a = std::max((v - 1) / 2, 0), b = std::min((v + 1) / 2, size - 1);
        return a / 8 == b / 8;
    };
    int32_t checked = 0;
    for (int32_t y = 0; y < 960; ++y) {
        if (!exact(y, 480)) continue;
        for (int32_t x = 0; x < 1280; ++x) {
            if (!exact(x, 640)) continue;
            auto same = SameColour(window[size_t(y) * 1280 + size_t(x)],
                                   Converted(FramePixel(frame, x / 2, y / 2)), x, y);
            if (!same) return same;
            ++checked;
        }
    }
    // Guards against passing with hardly anything compared. Two window pixels drop out at each
    // block border, leaving 1122 columns and 842 rows, or 944724 pixels, just above the limit of
    // 921600.
    if (checked > 1280 * 960 * 3 / 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "only " << checked << " pixels checked";
}

TEST_F(GlPresentTest, ResizedWindowGetsTheFrameStretchedByTheQuad) {
    ASSERT_TRUE(OpenWith(0));
    // Presenting first creates the texture, so the resize has an existing one to mark for
    // rebuilding; the next present rebuilds it and clears the mark.
    GfxPresentStretched(frame_);
    GfxResizeVideo(1280, 960);
    EXPECT_EQ(GfxFrameTexture.rebuild, 1);
    EXPECT_EQ(GfxVideo.windowWidth, 640);  // the frame is still uploaded unscaled
    EXPECT_EQ(GfxVideo.screenWidth, 1280);
    EXPECT_EQ(GfxVideo.screenHeight, 960);
    GfxPresentStretched(frame_);
    EXPECT_EQ(GfxFrameTexture.rebuild, 0);
    EXPECT_TRUE(ShowsStretchedTwice(frame_));
}

TEST_F(GlPresentTest, FirstFrameAfterAResizeShows) {
    ASSERT_TRUE(OpenWith(0));
    // Here no frame has been presented yet, so the texture is first created after the window has
    // its new size.
    GfxResizeVideo(1280, 960);
    GfxPresentStretched(frame_);
    EXPECT_TRUE(ShowsStretchedTwice(frame_));
}

TEST_F(GlPresentTest, PageFlippingSwapsTheFrameToTheFront) {
    ASSERT_TRUE(OpenWith(kVideoFlagPageFlip));
    EXPECT_TRUE(GfxVideo.sdlFlags & kSdlDoubleBuf);
    int doubleBuffered = 0;
    // Asks the context itself, since the flag above only shows what was requested.
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, 1);
    GfxPresentStretched(frame_);
    // Mesa keeps the back buffer through a swap; its front buffer of a
    // double-buffered window cannot be read back on Xvfb.
    EXPECT_TRUE(ShowsUnscaled(GL_BACK));
}

TEST_F(GlPresentTest, NewContextRebuildsTheTexture) {
    ASSERT_TRUE(OpenWith(0));
    GfxPresentStretched(frame_);
    // Remembered before the second mode set, which makes a new context. Texture names belong to
    // their context, so the old one cannot be used in the new.
    const uint32_t generation = SdlVideoGlGeneration();
    // Double buffering can only be chosen when the context is made.
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, kVideoFlagPageFlip), 1);
    EXPECT_NE(SdlVideoGlGeneration(), generation);
    EXPECT_EQ(GfxFrameTexture.rebuild, 1);
    GfxPresentStretched(frame_);
    // The texture records the generation it was built in, which lets a later context change be
    // noticed.
    EXPECT_EQ(GfxFrameTexture.glGeneration, SdlVideoGlGeneration());
    EXPECT_TRUE(ShowsUnscaled(GL_BACK));
}

TEST_F(GlPresentTest, WindowSwitchRebuildsTheTextureAndKeepsShowing) {
    ASSERT_TRUE(OpenWith(0));
    GfxPresentStretched(frame_);
    ASSERT_EQ(GfxSetFullscreen(0), 1);
    EXPECT_EQ(GfxFrameTexture.rebuild, 1);
    // The switch must leave the render target alone, or drawing would stop reaching the frame that
    // is presented.
    EXPECT_EQ(Target.target, frame_);
    GfxPresentStretched(frame_);
    EXPECT_EQ(GfxFrameTexture.rebuild, 0);
    EXPECT_TRUE(ShowsUnscaled(GL_FRONT));
}

int32_t RefuseMode(int32_t, int32_t, uint32_t) {
    // The comma drops whatever SDL_SetError gives and returns 0, the failure result, with the SDL
    // error text set.
    return SDL_SetError("refused by the test"), 0;
}

TEST_F(GlPresentTest, FailedModeSetLeavesNothingToDrawWith) {
    // Replaced before the first mode set, so no window or context comes into being in this test.
    SdlVideoSetMode = RefuseMode;
    EXPECT_EQ(GfxSetVideoMode(640, 480, 16, 0), 0);
    EXPECT_EQ(BuiltinErrorCode, 4);
    EXPECT_EQ(SdlVideoHasGl(), 0);
    frame_ = GfxCreateScreenBuffer(640, 480);
    // Both ways of presenting must return without a context, and neither may create the frame
    // texture.
    GfxPresentStretched(frame_);
    GfxPresent();
    EXPECT_EQ(GfxFrameTexture.exists, 0);
}

}  // namespace
