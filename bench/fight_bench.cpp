// A fight of two test fighters run headless: 20,000 fight ticks without drawing, and
// one composed 640x480 frame of the game loop (stage, layers, bars), each
// against copying the frame's bytes measured in the same run ("vs_memcpy").
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/copy_baseline.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/fight/tick.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kTicks = 20000;
constexpr size_t kFrameBytes = 640 * 480 * 2;

// Rounds follow rounds: no team ever wins the match.
void Prepare(RoundWorld& w) {
    StageText().Write("stages/bench.def");
    w.Fight().stagePath = "stages/bench.def";
    StageLoad();
    for (Team& t : w.Fight().teams) t.roundsToWin = 1000000;
    Game->settings.options.time = 5;
    Game->unthrottled = 1;
    RandSeedGlobal(1);
    RandSeedMatch(1);
    RoundReset();
}

void BM_FightTicks(benchmark::State& state) {
    TempDir dir;
    RoundWorld w(true);
    Prepare(w);
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) benchmark::DoNotOptimize(GameTick());
    }
    double tickSeconds = SecondsPerRun([] { GameTick(); }, 2000);
    state.counters["ticks_per_s"] =
        benchmark::Counter(double(state.iterations()) * kTicks, benchmark::Counter::kIsRate);
    state.counters["vs_memcpy"] = tickSeconds / MemcpySeconds(kFrameBytes);
}

// One tick of the game loop with its frame composed; Esc ends the loop after it.
void BM_FightFrame(benchmark::State& state) {
    TempDir dir;
    RoundWorld w(true);
    Prepare(w);
    KbdInit();
    for (auto _ : state) {
        KbdQueuePush(27);
        benchmark::DoNotOptimize(GameLoop(kScreenFight));
    }
    double frameSeconds = SecondsPerRun(
        [] {
            KbdQueuePush(27);
            GameLoop(kScreenFight);
        },
        200);
    KbdClear();
    state.counters["frame_ms"] = frameSeconds * 1e3;
    state.counters["vs_memcpy"] = frameSeconds / MemcpySeconds(kFrameBytes);
}

}  // namespace

BENCHMARK(BM_FightTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);
