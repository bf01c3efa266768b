// Video modes, resizes and the full-screen switch in software mode, on SDL's
// dummy video driver.
#include "graphics/render/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/gl_texture.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/sdl_video.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/imports.h"
#include "services/input/input_devices.h"
#include "tests/support/input_events.h"
#include "tests/support/video_frames.h"

namespace {

// Records every mode set and fails those the test picks.
struct ModeSetSpy {
    // Holds the flags word of each attempt in order, refused attempts included. The sizes are not
    // kept, so tests read those from GfxVideo.
    std::vector<uint32_t> calls;
    // Null refuses nothing. Otherwise it is asked with the flags of the attempt, so a test can
    // fail the first try and let a second one with other flags through.
    bool (*fails)(uint32_t flags) = nullptr;
};
// SpySetMode is a free function without a context argument, so its record has to live at namespace
// scope. SetUp replaces it with a fresh one so that no counts or predicates leak between tests.
ModeSetSpy Spy;

// Stands in for the mode-set hook. It notes the flags first and decides afterwards, so a refusal
// still counts as a call. A refusal leaves an SDL error text behind, which the tests find again in
// LibraryErrorMessage. Otherwise the real function runs and a real dummy-driver window results.
int32_t SpySetMode(int32_t width, int32_t height, uint32_t flags) {
    Spy.calls.push_back(flags);
    if (Spy.fails && Spy.fails(flags)) {
        SDL_SetError("refused by the test");
        return 0;
    }
    return SdlVideoSetModeSdl(width, height, flags);
}

// Puts the spy between GfxSetVideoMode and SDL for the length of one test. The base fixture has
// already initialised the video layer when a test body starts.
class VideoModeTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        Spy = ModeSetSpy{};
        // Installed last, after the base set-up, so the record holds just what the test body
        // causes.
        SdlVideoSetMode = SpySetMode;
    }
    // The video state holds the window's current surface, of this size.
    static void ExpectWindowOf(int32_t width, int32_t height) {
        // ASSERT leaves just this helper, not the calling test, but that is enough to keep the
        // reads of w and h below from going through a null pointer.
        ASSERT_NE(GfxVideo.screen, nullptr);
        // SDL replaces the window surface when the window changes size, so a pointer kept from
        // before a resize would be stale. Comparing with the current surface catches that.
        EXPECT_EQ(GfxVideo.screen, SDL_GetWindowSurface(SdlVideoWindow()));
        EXPECT_EQ(GfxVideo.screen->w, width);
        EXPECT_EQ(GfxVideo.screen->h, height);
        EXPECT_EQ(GfxVideo.windowWidth, width);
        EXPECT_EQ(GfxVideo.windowHeight, height);
    }
    void TearDown() override {
        // The hooks are globals that outlive the fixture. They go back to the real functions
        // before the base tears down, and so before the next test starts.
        SdlVideoSetMode = SdlVideoSetModeSdl;
        SdlVideoResize = SdlVideoResizeSdl;
        VideoTest::TearDown();
    }
};

TEST_F(VideoModeTest, SoftwareModeMakesOneCentredWindowWithItsSurface) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    SDL_Window* window = SdlVideoWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(GfxVideo.screen, nullptr);
    EXPECT_EQ(GfxVideo.screen, SDL_GetWindowSurface(window));
    EXPECT_EQ(GfxVideo.screen->w, 640);
    EXPECT_EQ(GfxVideo.screen->h, 480);
    EXPECT_EQ(GfxVideo.windowWidth, 640);
    EXPECT_EQ(GfxVideo.windowHeight, 480);
    EXPECT_EQ(GfxVideo.sdlFlags, kSdlHwSurface);
    // The depth asked for is 16, but the one recorded is that of the surface the window really
    // got.
    EXPECT_EQ(GfxVideo.depth, GfxVideo.screen->format->BitsPerPixel);
    EXPECT_EQ(GfxVideo.bytesPerPixel, GfxDepthBytes(GfxVideo.depth));
    // The render target carries its own copy of the depth, which must agree with the video state,
    // as drawing goes by the target.
    EXPECT_EQ(Target.depth, GfxVideo.depth);
    EXPECT_EQ(Target.bytesPerPixel, GfxVideo.bytesPerPixel);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Zemra");
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);

    // A second mode set keeps the window and changes its size.
    ASSERT_EQ(GfxSetVideoMode(320, 240, 16, 0), 1);
    EXPECT_EQ(SdlVideoWindow(), window);
    EXPECT_EQ(GfxVideo.screen->w, 320);
    EXPECT_EQ(GfxVideo.windowWidth, 320);
    EXPECT_EQ(GfxVideo.windowHeight, 240);
}

TEST_F(VideoModeTest, FlagsRecordWhatWasAsked) {
    struct Case {
        int32_t videoFlags;
        uint32_t sdlFlags;
        int cursor;
    };
    // The cases run in order on one window, so each starts from the state the one before left. The
    // last repeats the first to check the way back from full screen.
    const Case cases[] = {
        {0, kSdlHwSurface, SDL_ENABLE},
        {kVideoFlagDirectX, kSdlHwSurface, SDL_ENABLE},  // the DirectX choice does nothing here
        {kVideoFlagPageFlip, kSdlHwSurface | kSdlDoubleBuf, SDL_ENABLE},
        {kVideoFlagFullscreen, kSdlHwSurface | kSdlFullscreen, SDL_DISABLE},
        {kVideoFlagFullscreen | kVideoFlagPageFlip, kSdlHwSurface | kSdlFullscreen | kSdlDoubleBuf,
         SDL_DISABLE},
        {0, kSdlHwSurface, SDL_ENABLE},  // back to a window shows the cursor again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoFlags);
        ASSERT_EQ(GfxSetVideoMode(640, 480, 0, c.videoFlags), 1);
        EXPECT_EQ(GfxVideo.videoFlags, c.videoFlags);
        EXPECT_EQ(GfxVideo.sdlFlags, c.sdlFlags);
        // The recorded flags and the flags handed to SDL are checked apart, since one could be
        // right without the other.
        EXPECT_EQ(Spy.calls.back(), c.sdlFlags);
        // SDL_QUERY returns the cursor state without changing it.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.cursor);
        const bool full = (SDL_GetWindowFlags(SdlVideoWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
        EXPECT_EQ(full, (c.videoFlags & kVideoFlagFullscreen) != 0);
    }
}

// Refuses the first software attempt, which carries the hardware bit, and lets the retry without
// it pass.
bool FailsWithHwSurface(uint32_t flags) {
    return (flags & kSdlHwSurface) != 0;
}
bool AlwaysFails(uint32_t) {
    return true;
}

TEST_F(VideoModeTest, FailedSoftwareModeIsTriedOnceMoreWithoutHardwareBits) {
    Spy.fails = FailsWithHwSurface;
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, kVideoFlagPageFlip), 1);
    ASSERT_EQ(Spy.calls.size(), 2u);
    EXPECT_EQ(Spy.calls[0], kSdlHwSurface | kSdlDoubleBuf);
    // Only the hardware bit is dropped for the retry; the double-buffer bit from the page-flip
    // choice stays.
    EXPECT_EQ(Spy.calls[1], kSdlDoubleBuf);
    // The state keeps the flags of the attempt that worked, not of the one that was asked for
    // first.
    EXPECT_EQ(GfxVideo.sdlFlags, kSdlDoubleBuf);
    EXPECT_NE(GfxVideo.screen, nullptr);
    // A first refusal that the retry makes good must not leave an error code behind.
    EXPECT_EQ(BuiltinErrorCode, 0);
}

TEST_F(VideoModeTest, ModeThatFailsTwiceGivesCodeFourAndNoSurface) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    // Forget the successful call, so that the count of two below is the failing attempt and its
    // retry.
    Spy.calls.clear();
    Spy.fails = AlwaysFails;
    EXPECT_EQ(GfxSetVideoMode(800, 600, 16, 0), 0);
    EXPECT_EQ(Spy.calls.size(), 2u);
    EXPECT_EQ(BuiltinErrorCode, 4);
    EXPECT_EQ(GfxVideo.screen, nullptr);
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "refused by the test");
    // What the last successful mode set stored stays.
    EXPECT_EQ(GfxVideo.windowWidth, 640);
}

// The classic library let a failed OpenGL mode set pass unnoticed and went on
// with OpenGL calls without a context.
TEST_F(VideoModeTest, FailedOpenGlModeIsReported) {
    GfxVideo.renderMode = kRenderModeOpenGl;
    Spy.fails = AlwaysFails;
    EXPECT_EQ(GfxSetVideoMode(640, 480, 16, 0), 0);
    EXPECT_EQ(BuiltinErrorCode, 4);
    // Unlike software mode, OpenGL mode gets a single attempt.
    ASSERT_EQ(Spy.calls.size(), 1u);
    EXPECT_EQ(Spy.calls[0], kSdlHwSurface | kSdlOpenGl | kSdlResizable | kSdlHwAccel);
    EXPECT_EQ(SdlVideoHasGl(), 0);
}

TEST_F(VideoModeTest, OpenGlModeWithoutOpenGlFailsCleanly) {
    // The dummy driver has no OpenGL: the real failure, not a test's.
    GfxVideo.renderMode = kRenderModeOpenGl;
    EXPECT_EQ(GfxSetVideoMode(640, 480, 16, 0), 0);
    EXPECT_EQ(BuiltinErrorCode, 4);
    EXPECT_FALSE(LibraryErrorMessage.empty());
    EXPECT_EQ(SdlVideoHasGl(), 0);
}

TEST_F(VideoModeTest, UnknownRenderModesAndSizesAreRefused) {
    for (int32_t mode : {-1, 3, 1000}) {
        // Reset in each pass, or the 4 left by the pass before would satisfy the check.
        BuiltinErrorCode = 0;
        GfxVideo.renderMode = mode;
        EXPECT_EQ(GfxSetVideoMode(640, 480, 16, 0), 0) << mode;
        EXPECT_EQ(BuiltinErrorCode, 4);
    }
    // The refusal comes before the hook is reached, so SDL is not asked at all.
    EXPECT_TRUE(Spy.calls.empty());
    GfxVideo.renderMode = kRenderModeSystem;
    // Zero, negative, and one past the largest side.
    for (auto [w, h] : {std::pair{0, 480}, {640, -1}, {kSdlVideoMaxSide + 1, 480}}) {
        BuiltinErrorCode = 0;
        EXPECT_EQ(GfxSetVideoMode(w, h, 16, 0), 0) << w << "x" << h;
        EXPECT_EQ(BuiltinErrorCode, 4);
        EXPECT_EQ(SdlVideoWindow(), nullptr);
    }
}

TEST_F(VideoModeTest, SilentModeOpensAPlainWindow) {
    GfxVideo.renderMode = kRenderModeSilent;
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    EXPECT_EQ(GfxVideo.sdlFlags, 0u);
    EXPECT_NE(GfxVideo.screen, nullptr);
}

TEST_F(VideoModeTest, SoftwareResizeTakesTheNewWindowSize) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    GfxResizeVideo(800, 600);
    ExpectWindowOf(800, 600);
    EXPECT_EQ(GfxVideo.sdlFlags, kSdlHwSurface);
}

// The classic handler stored whatever the mode set returned, so a failed
// resize left a null screen for the next frame to blit into.
TEST_F(VideoModeTest, FailedResizeKeepsWindowSurfaceAndSizes) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    // The state must survive each refused size, so every pass expects the same 640 x 480 again.
    for (auto [w, h] : {std::pair{0, 0}, {kSdlVideoMaxSide * 2, 600}, {-5, 600}}) {
        GfxResizeVideo(w, h);
        ExpectWindowOf(640, 480);
    }
}

TEST_F(VideoModeTest, ResizeBeforeAnyModeSetDoesNothing) {
    GfxResizeVideo(800, 600);
    EXPECT_EQ(SdlVideoWindow(), nullptr);
    EXPECT_EQ(GfxVideo.windowWidth, 0);
}

TEST_F(VideoModeTest, EventPumpHandsResizesOver) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    // The event pump reaches the video layer through this pointer. Checked first, a missing hook
    // fails here and not as a puzzling size below.
    ASSERT_EQ(ServicesImport.gfxResizeVideo, &GfxResizeVideo);
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED, 1280, 960);
    SysPollEvents();
    EXPECT_EQ(GfxVideo.windowWidth, 1280);
    EXPECT_EQ(GfxVideo.windowHeight, 960);
}

TEST_F(VideoModeTest, FullscreenSwitchKeepsSizeAndRebindsTheTarget) {
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, kVideoFlagPageFlip), 1);
    SpriteSet* frame = GfxCreateScreenBuffer(640, 480);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);
    // A clip unlike the full buffer: finding 0 to 639 after the switch shows that the target was
    // bound anew.
    GfxSetClipRect(10, 10, 20, 20);

    ASSERT_EQ(GfxSetFullscreen(1), 1);
    // The switch adds its bit and keeps the page-flip choice.
    EXPECT_EQ(GfxVideo.videoFlags, kVideoFlagFullscreen | kVideoFlagPageFlip);
    EXPECT_EQ(Spy.calls.back(), kSdlHwSurface | kSdlFullscreen | kSdlDoubleBuf);
    EXPECT_EQ(GfxVideo.windowWidth, 640);
    EXPECT_EQ(Target.target, frame);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipRight, 639);
    EXPECT_EQ(Target.clipBottom, 479);

    // Alt+Return through the event pump's hand-off switches back.
    ASSERT_NE(ServicesImport.gfxToggleFullscreen, nullptr);
    EXPECT_EQ(ServicesImport.gfxToggleFullscreen(), 1);
    EXPECT_EQ(GfxVideo.videoFlags, kVideoFlagPageFlip);
    EXPECT_FALSE(SDL_GetWindowFlags(SdlVideoWindow()) & SDL_WINDOW_FULLSCREEN);

    const std::string log = ReadFile("zemra.log");
    EXPECT_NE(log.find("Attempting to set graphics to 640x480x"), std::string::npos);
    EXPECT_NE(log.find(" mode 0x0 (fullscreen)...success\n"), std::string::npos);
    EXPECT_NE(log.find(" mode 0x0...success\n"), std::string::npos);
    // Unbind before freeing, or Target would go on pointing at the freed sprite set.
    GfxSetRenderTarget(nullptr);
    SprSetFree(frame);
}

// Looks at the full-screen bit alone, so the windowed mode set that restores the picture gets
// through.
bool FailsFullscreen(uint32_t flags) {
    return (flags & kSdlFullscreen) != 0;
}

TEST_F(VideoModeTest, FailedFullscreenSwitchRestoresTheConfiguredMode) {
    LogReset();  // the log is opened once per process: start it in this test's folder
    // Three different sizes are in play: 320 x 240 configured, 640 x 480 set and 800 x 600 after
    // the resize. The 320 x 240 at the end can therefore come only from the settings.
    game_->settings.width = 320;
    game_->settings.height = 240;
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    GfxResizeVideo(800, 600);
    Spy.fails = FailsFullscreen;
    EXPECT_EQ(GfxSetFullscreen(1), 0);
    EXPECT_EQ(GfxVideo.videoFlags, 0);
    EXPECT_EQ(GfxVideo.windowWidth, 320);
    EXPECT_EQ(GfxVideo.windowHeight, 240);
    EXPECT_NE(GfxVideo.screen, nullptr);
    EXPECT_NE(ReadFile("zemra.log").find("(fullscreen)...failed\n"), std::string::npos);
}

TEST_F(VideoModeTest, InitAndQuitBracketTheLayer) {
    EXPECT_NE(SineTable, nullptr);
    EXPECT_NE(ScreenPalFx, nullptr);
    EXPECT_EQ(GfxVideo.renderMode, kRenderModeSystem);
    ASSERT_EQ(GfxSetVideoMode(640, 480, 16, 0), 1);
    EXPECT_EQ(ServicesImport.gfxResizeVideo, &GfxResizeVideo);
    EXPECT_EQ(GfxQuit(), 1);
    EXPECT_EQ(SineTable, nullptr);
    EXPECT_EQ(ScreenPalFx, nullptr);
    // With the hooks cleared, the event pump has no way left into the closed layer.
    EXPECT_EQ(ServicesImport.gfxResizeVideo, nullptr);
    EXPECT_EQ(ServicesImport.gfxToggleFullscreen, nullptr);
    EXPECT_EQ(SdlVideoWindow(), nullptr);
    EXPECT_EQ(GfxVideo.screen, nullptr);
    // The configured render mode is the video layer's.
    game_->settings.renderMode = kRenderModeOpenGl;
    EXPECT_EQ(GfxInit(), 1);  // the fixture quits once more
    EXPECT_EQ(GfxVideo.renderMode, kRenderModeOpenGl);
}

TEST(VideoSizesTest, BytesPerPixelAndTextureSides) {
    // Depths round up to whole bytes, so 15 takes 2. A depth of 0 also gives 2.
    const std::pair<int32_t, int32_t> depths[] = {{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}, {0, 2}};
    for (auto [depth, bytes] : depths) EXPECT_EQ(GfxDepthBytes(depth), bytes) << depth;
    // Sides go up to the next power of two, and an exact power stays: 512 gives 512, 513 gives
    // 1024.
    const std::pair<int32_t, int32_t> sides[] = {{1, 1}, {640, 1024}, {480, 512}, {512, 512}, {513, 1024}};
    for (auto [side, texture] : sides) EXPECT_EQ(GfxTexSizeFor(side), texture) << side;
}

TEST(GlTextureConvertTest, ChannelsKeepTheirTopBits) {
    // The last value has the lowest bit of each channel set: red 1, green 1, blue 1. Shifted to
    // the top of a byte these become 1 << 3 = 8, 1 << 2 = 4 and 8.
    const uint16_t px[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x0821};
    uint8_t out[6 * 4];
    GfxConvert565ToRgba(px, 6, out);
    // Four bytes a pixel, with alpha always 0xFF. The low bits stay zero, so full red is 31 << 3 =
    // 0xF8 and full green 63 << 2 = 0xFC, not 0xFF.
    const uint8_t want[6 * 4] = {0xF8, 0xFC, 0xF8, 0xFF, 0, 0, 0,    0xFF, 0xF8, 0, 0, 0xFF,
                                 0,    0xFC, 0,    0xFF, 0, 0, 0xF8, 0xFF, 8,    4, 8, 0xFF};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

}  // namespace
