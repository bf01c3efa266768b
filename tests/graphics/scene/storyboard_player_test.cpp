// The storyboard player, headless and unthrottled: whole storyboards played
// to their end with the frames of chosen ticks, the letterbox, every way
// playback is cut short, pausing, and files that are missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/imports.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/sprite_set.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/blit_scene.h"
#include "tests/support/input_events.h"
#include "tests/support/storyboard_text.h"
#include "tests/support/video_frames.h"

namespace {

// SceneStoryboardPlay returns when playback is over, so the fixture looks in through an import the
// player calls once per tick and keeps one pixel per call in seen_.
class StoryboardPlayerTest : public InputEngineTest {
protected:
    void SetUp() override {
        InputEngineTest::SetUp();
        VideoTestStart();
        TimerInit();
        game_->unthrottled = 1;
        // Saved before the callbacks go in and put back in TearDown: they reach the fixture
        // through current_, which must not be used once the test object is gone.
        saved_ = GraphicsImport;
        current_ = this;
        // Asked for once per tick, before the tick's drawing: the frame
        // buffer still holds the frame of the tick before.
        GraphicsImport.spriteLayer = [] {
            const StoryboardPlayerTest* t = current_;
            current_->seen_.push_back(FramePixel(t->frame_, t->probeX_, t->probeY_));
            return static_cast<SpriteLayer*>(nullptr);
        };
        GraphicsImport.demoRunning = [] { return current_->demo_; };
        WriteFile("sb/sb.sff", StoryboardSff({StoryboardSprite(0, 0, 4, 2), StoryboardSprite(1, 0, 3, 3)}));
        UseFrame(640, 480);
    }
    // The render target is let go before frame_ is freed, and the base class goes last because
    // SetUp began with it.
    void TearDown() override {
        GraphicsImport = saved_;
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame_);
        TimerDeinit();
        VideoTestStop();
        InputEngineTest::TearDown();
    }
    // Detaches the old frame, frees it and hands a new one to the game. On the first call frame_
    // is still null. A failed ASSERT leaves this helper, not the test that called it.
    void UseFrame(int width, int height) {
        GfxSetRenderTarget(nullptr);  // the player goes back to the target it found
        SprSetFree(frame_);
        frame_ = GfxCreateScreenBuffer(width, height);
        game_->frameBuffer = frame_;
        ASSERT_NE(frame_, nullptr);
    }
    void Play(const StoryboardText& text) {
        WriteFile("sb/scene.def", text.str());
        SceneStoryboardPlay("sb/scene.def");
    }
    // The log grows over several plays, so a test that wants one play's lines calls LogReset
    // first.
    static std::string Log() { return ReadFile("zemra.log"); }

    SpriteSet* frame_ = nullptr;
    std::vector<uint16_t> seen_;
    int probeX_ = 10;
    int probeY_ = 10;
    int32_t demo_ = 0;
    GraphicsImports saved_;
    static StoryboardPlayerTest* current_;
};

StoryboardPlayerTest* StoryboardPlayerTest::current_ = nullptr;

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;

// Five ticks by default. A longer first scene, such as 40, leaves room for input to end playback
// well before the storyboard does.
StoryboardText TwoScenes(const char* firstEnd = "3") {
    return StoryboardText()
        .Info(320, 240)
        .Def()
        .Scene("red", {{"end.time", firstEnd}, {"clearcolor", "255, 0, 0"}})
        .Scene("blue", {{"end.time", "2"}, {"clearcolor", "0, 0, 255"}});
}

TEST_F(StoryboardPlayerTest, PlaysToItsEndWithTheFrameOfEveryTick) {
    Play(TwoScenes());
    // Tick 0 finds the frame just cleared; ticks 1 to 4 the frames of ticks 0 to 3.
    EXPECT_EQ(seen_, (std::vector<uint16_t>{0, kRed, kRed, kRed, kBlue}));
    // The last tick's frame is drawn after the last callback, so it is read from the buffer once
    // Play has returned.
    EXPECT_EQ(FramePixel(frame_, 10, 10), kBlue);
    // Cuts off what was logged before, then compares the rest exactly. Without the word, substr
    // throws and the test fails.
    EXPECT_EQ(Log().substr(Log().find("Playing")),
              "Playing storyboard sb/scene.def: scene\n"
              "Storyboard playback finished OK\n"
              "Finished playing storyboard sb/scene.def: scene\n");
    EXPECT_EQ(game_->paused, 0);
}

TEST_F(StoryboardPlayerTest, LetterboxKeepsTheStoryboardsShape) {
    const std::string air = "[Begin Action 1]\n1, 0, 0, 0, -1\n";
    struct Case {
        int width, height;
        int x, y;  // where the sprite's top-left pixel lands
    } cases[] = {
        {640, 480, 0, 0},
        {800, 480, 80, 0},
        {640, 600, 0, 60},
        {320, 480, 0, 120},
    };
    // The scale is the smaller of width / 320 and height / 240, and the space left is split into
    // two bars. 800x480 gives scale 2 and (800 - 640) / 2 = 80; 320x480 gives scale 1 and (480 -
    // 240) / 2 = 120.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        UseFrame(c.width, c.height);
        // Makes the frame the current target, so the player finds a full-size clip to give back.
        GfxSetRenderTarget(frame_);
        Play(StoryboardText().Info(320, 240).Def().Append(air).Scene(
            "", {{"end.time", "1"}, {"layer0.anim", "1"}}));
        // The caller gets its own clip back, not the letterbox.
        EXPECT_EQ(Target.clipLeft, 0);
        EXPECT_EQ(Target.clipTop, 0);
        EXPECT_EQ(Target.clipRight, c.width - 1);
        EXPECT_EQ(Target.clipBottom, c.height - 1);
        const int scale = c.width == 320 ? 1 : 2;
        EXPECT_EQ(SceneIdIndex(FramePixel(frame_, c.x, c.y)), 1);
        EXPECT_EQ(SceneIdIndex(FramePixel(frame_, c.x + scale - 1, c.y + scale - 1)), 1);
        // Two sprite pixels on along both axes is the far corner of the 3 by 3 sprite, index 9.
        EXPECT_EQ(SceneIdIndex(FramePixel(frame_, c.x + 2 * scale, c.y + 2 * scale)), 9);
        // Without a bar on this side the pixel before the sprite would be outside the frame.
        if (c.x > 0) {
            EXPECT_EQ(FramePixel(frame_, c.x - 1, c.y), 0);
        }
        if (c.y > 0) {
            EXPECT_EQ(FramePixel(frame_, c.x, c.y - 1), 0);
        }
    }
}

TEST_F(StoryboardPlayerTest, ButtonsEscAndAClosedWindowEndPlayback) {
    struct Case {
        const char* what;
        std::function<void()> push;
        std::string line;
    } cases[] = {
        {"Esc", [] { PushKeyTap(SDLK_ESCAPE); }, "Storyboard playback canceled by Esc\n"},
        {"closed window", [] { PushQuit(); }, "Storyboard playback canceled by Esc\n"},
        {"player 1 A", [] { PushKeyTap(SDLK_COMMA); }, "Storyboard playback canceled 10:0 k2C p0\n"},
        {"player 2 Start", [] { PushKeyTap(SDLK_u); }, "Storyboard playback canceled 400:1 k75 p0\n"},
        {"a direction", [] { PushKeyTap(SDLK_UP); }, "Storyboard playback finished OK\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogReset();
        // A closed window can leave this flag set, which would end the next case too; it is
        // cleared after the loop for later tests as well.
        QuitRequested = 0;
        // The event is queued before playback starts, and the player finds it there. The direction
        // key is the counterexample: the storyboard runs to its end.
        c.push();
        Play(TwoScenes("40"));
        const std::string log = Log();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_NE(log.find("Finished playing storyboard sb/scene.def: scene\n"), std::string::npos) << log;
    }
    QuitRequested = 0;
}

TEST_F(StoryboardPlayerTest, InADemoAnyKeyEndsPlaybackAsEsc) {
    demo_ = 1;
    PushKeyTap(SDLK_UP);
    Play(TwoScenes("40"));
    EXPECT_NE(Log().find("Storyboard playback canceled by Esc\n"), std::string::npos) << Log();
    // The same direction key leaves normal playback running. Here input ends it before the first
    // tick asks for its sprite layer, so no pixel is recorded.
    EXPECT_EQ(seen_.size(), 0u);
}

TEST_F(StoryboardPlayerTest, PauseHoldsTheScenesAndScrollLockStepsThem) {
    // Pause on the first tick, then one Scroll Lock per tick: four ticks run
    // in all, which ends a storyboard of four ticks; the pause is cleared.
    PushKey(SDLK_PAUSE, true);
    // The first tick runs with the pause and these three presses run ticks 2 to 4. Without them
    // the scene's time would stand still before its end.
    for (int i = 0; i < 3; ++i) PushKey(SDLK_SCROLLLOCK, true);
    Play(StoryboardText().Def().Scene("", {{"end.time", "4"}, {"clearcolor", "0, 0, 255"}}));
    EXPECT_NE(Log().find("Storyboard playback finished OK\n"), std::string::npos) << Log();
    EXPECT_EQ(seen_.size(), 4u);
    EXPECT_EQ(game_->paused, 0);
    EXPECT_EQ(KbdPauseByte, 0);
}

TEST_F(StoryboardPlayerTest, F12SavesTheFrame) {
    PushKeyTap(SDLK_F12);
    Play(TwoScenes());
    bool saved = false;
    // Just the two ends of the file name are known here, so the directory is searched by prefix
    // and extension. The key does not end playback, as the log shows.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        saved = saved || (name.starts_with("zemra") && name.ends_with(".png"));
    }
    EXPECT_TRUE(saved);
    EXPECT_NE(Log().find("Storyboard playback finished OK\n"), std::string::npos) << Log();
}

TEST_F(StoryboardPlayerTest, MissingAndBrokenFilesPlayNothing) {
    SceneStoryboardPlay("");
    EXPECT_FALSE(FileExists("zemra.log"));

    SceneStoryboardPlay("sb/none.def");
    EXPECT_NE(Log().find("Playing storyboard sb/none.def: scene\nStoryboard file not found: sb/none.def"),
              std::string::npos)
        << Log();
    // A missing file gets the opening line but no closing one.
    EXPECT_EQ(Log().find("Finished"), std::string::npos);

    // Emptied so that the search below sees the broken file's lines alone.
    LogReset();
    Play(StoryboardText().Scene("", {{"end.time", "1"}}));
    EXPECT_NE(Log().find("Can't access group scenedef\nCutscene error reading sb/scene.def\n"
                         "Error loading storyboard: sb/scene.def\n"),
              std::string::npos)
        << Log();
    // seen_ collects over all three calls, so none of them reached a tick.
    EXPECT_TRUE(seen_.empty());
}

}  // namespace
