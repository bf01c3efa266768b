// Presenting a 640x480 frame, unscaled and stretched to a 1280x960 window, in
// software and OpenGL mode, against a memcpy of the frame's bytes measured in
// the same run: "vs_memcpy" is how many times longer a presentation takes.
// Software mode runs on any video driver (the dummy one when there is no
// display); OpenGL mode needs a display and skips itself without one.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/present.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/bench_timing.h"
#include "tests/support/video_frames.h"

namespace {

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 480;
constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 2;

double MemcpyFrameSeconds() {
    std::vector<uint8_t> src(kFrameBytes, 1), dst(kFrameBytes);
    return SecondsPerRun(
        [&] {
            std::memcpy(dst.data(), src.data(), kFrameBytes);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        },
        2000);
}

// SDL's video stays started for the whole run: a display server such as
// Xvfb starts afresh when its last client leaves, and the next presenter
// would find no OpenGL there.
bool VideoStarted() {
    static const bool started = [] {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return started;
}

// The graphics layer in a render mode with a window of the given size and a
// frame of coloured blocks made the render target; torn down at scope end.
struct Presenter {
    SpriteSet* frame = nullptr;
    bool ready = false;

    Presenter(int32_t renderMode, int32_t windowWidth, int32_t windowHeight) {
        if (!VideoStarted() || !GfxInit()) return;
        GfxVideo.renderMode = renderMode;
        if (!GfxSetVideoMode(kFrameWidth, kFrameHeight, 16, 0)) return;
        if (windowWidth != kFrameWidth || windowHeight != kFrameHeight)
            GfxResizeVideo(windowWidth, windowHeight);
        frame = GfxCreateScreenBuffer(kFrameWidth, kFrameHeight);
        if (!frame || !GfxSetRenderTarget(frame)) return;
        FillBlockPattern(frame, 8);
        ready = true;
    }
    ~Presenter() {
        GfxSetRenderTarget(nullptr);
        SprSetFree(frame);
        GfxQuit();
        GfxVideo = VideoState{};
    }
    void Present() {
        GfxPresentStretched(frame);
        // OpenGL works behind the call: count the frame only once it is drawn.
        if (GfxVideo.renderMode == kRenderModeOpenGl) glFinish();
    }
};

void BenchPresent(benchmark::State& state, int32_t renderMode, int32_t windowWidth, int32_t windowHeight) {
    Presenter presenter(renderMode, windowWidth, windowHeight);
    if (!presenter.ready) {
        state.SkipWithError(renderMode == kRenderModeOpenGl ? "no OpenGL display" : "no video");
        return;
    }
    presenter.Present();  // the first frame makes the texture
    for (auto _ : state) presenter.Present();
    const double presentSeconds = SecondsPerRun([&] { presenter.Present(); }, 100);
    const double copySeconds = MemcpyFrameSeconds();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
    state.counters["frame_ms"] = presentSeconds * 1e3;
    state.counters["memcpy_ms"] = copySeconds * 1e3;
    state.counters["vs_memcpy"] = presentSeconds / copySeconds;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> src(kFrameBytes, 1), dst(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kFrameBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}

void BM_PresentSoftware(benchmark::State& state) {
    BenchPresent(state, kRenderModeSystem, kFrameWidth, kFrameHeight);
}
void BM_PresentSoftwareStretched(benchmark::State& state) {
    BenchPresent(state, kRenderModeSystem, kFrameWidth * 2, kFrameHeight * 2);
}
void BM_PresentOpenGl(benchmark::State& state) {
    BenchPresent(state, kRenderModeOpenGl, kFrameWidth, kFrameHeight);
}
void BM_PresentOpenGlStretched(benchmark::State& state) {
    BenchPresent(state, kRenderModeOpenGl, kFrameWidth * 2, kFrameHeight * 2);
}

}  // namespace

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_PresentSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSoftwareStretched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOpenGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOpenGlStretched)->Unit(benchmark::kMicrosecond);
