// The whole program on the default content: a quick match of the two
// fighters, both played by the computer, from the command line through
// loading, the fight and shutdown, in this process. "ticks_per_s" counts the
// game loop's ticks against the wall time of the whole run with one frame in
// 2001 drawn (the speed test); "frame_ms" is the cost of one more drawn
// 640x480 frame, from the same match drawn every other tick (the stress
// test). Both against copying one frame's bytes ("vs_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/copy_baseline.h"
#include "game/main/startup.h"
#include "services/core/error.h"
#include "tests/support/content_install.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kFrameBytes = 640 * 480 * 2;

struct MatchRun {
    double seconds = 0;
    double ticks = 0;  // game-loop ticks
    double drawn = 0;  // frames drawn of them
};

// The last game loop's tick and skip counts from the status log.
void CountFrames(const std::string& log, MatchRun* run) {
    size_t at = 0;
    while ((at = log.find("Total frames:", at)) != std::string::npos) {
        unsigned total = 0, skipped = 0;
        if (std::sscanf(log.c_str() + at, "Total frames: %u \tSkipped frames: %u", &total, &skipped) == 2) {
            run->ticks += total;
            run->drawn += double(total) - skipped;
        }
        ++at;
    }
}

MatchRun PlayMatch(const char* pacing, const char* value) {
    // Headless, as the tests run: no window, no sound device, no dialog.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZEMRA_NO_DIALOG", "1", 0);
    ContentInstall install;
    std::vector<std::string> words = {"zemra",  "-p1",      "kestrel", "-p2",  "gorran",
                                      "-p1.ai", "1",        "-p2.ai",  "1",    "-rounds",
                                      "2",      "-nosound", "-seed",   "4711", pacing};
    if (value) words.push_back(value);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    MatchRun run;
    const auto start = std::chrono::steady_clock::now();
    if (GameMain(int(argv.size()), argv.data()) != 0) std::fprintf(stderr, "the match did not end cleanly\n");
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LogReset();
    CountFrames(ReadFile("zemra.log"), &run);
    return run;
}

void BM_ProgramFight(benchmark::State& state) {
    double seconds = 0, ticks = 0;
    for (auto _ : state) {
        const MatchRun run = PlayMatch("-speedtest", nullptr);
        seconds += run.seconds;
        ticks += run.ticks;
    }
    state.counters["ticks_per_s"] = seconds > 0 ? ticks / seconds : 0;
    state.counters["ticks"] = ticks / double(state.iterations());
    state.counters["vs_memcpy"] = seconds / ticks / MemcpySeconds(kFrameBytes);
}

void BM_ProgramFrame(benchmark::State& state) {
    double frameSeconds = 0;
    for (auto _ : state) {
        const MatchRun fast = PlayMatch("-speedtest", nullptr);
        const MatchRun drawn = PlayMatch("-stresstest", "1");
        const double frames = drawn.drawn - fast.drawn;
        if (frames > 0) frameSeconds += (drawn.seconds - fast.seconds) / frames;
    }
    frameSeconds /= double(state.iterations());
    state.counters["frame_ms"] = frameSeconds * 1e3;
    state.counters["vs_memcpy"] = frameSeconds / MemcpySeconds(kFrameBytes);
}

}  // namespace

BENCHMARK(BM_ProgramFight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgramFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
