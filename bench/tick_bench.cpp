// Two test fighters walking and standing in turn for 10,000 ticks of the
// players' part of the fight (input step, states, physics, bounds), against
// copying both player records once per tick ("vs_copy").
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "character/player/player.h"
#include "services/input/keymap.h"
#include "tests/support/bench_timing.h"
#include "tests/support/script_world.h"

namespace {

constexpr int kTicks = 10000;

struct Walkers {
    ScriptWorld world;
    Player* players[2] = {};
    int32_t tick = 0;

    Walkers() {
        int32_t ch = world.Load(ScriptChar());
        players[0] = world.Add(1, ch, -100.0f);
        players[1] = world.Add(2, ch, 100.0f);
    }
    // Forward for 40 ticks, then standing for 40: a walk towards each other
    // and back to the stand, with the screen bounds in reach.
    void Step() {
        int32_t phase = tick % 80;
        for (int32_t slot : {1, 2}) {
            if (phase == 0) world.Press(slot, KeySlotRight);
            if (phase == 40) world.Release(slot, KeySlotRight);
        }
        world.Tick();
        ++tick;
    }
};

double CopySeconds(Walkers& w) {
    std::vector<uint8_t> copy(2 * sizeof(Player));
    return SecondsPerRun(
        [&] {
            std::memcpy(copy.data(), w.players[0], sizeof(Player));
            std::memcpy(copy.data() + sizeof(Player), w.players[1], sizeof(Player));
            benchmark::DoNotOptimize(copy.data());
        },
        20000);
}

void BM_PlayerTicks(benchmark::State& state) {
    auto w = std::make_unique<Walkers>();
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) w->Step();
        benchmark::DoNotOptimize(w->players[0]->posX);
    }
    double tickSeconds = SecondsPerRun([&] { w->Step(); }, 2000);
    state.counters["ticks_per_s"] =
        benchmark::Counter(double(state.iterations()) * kTicks, benchmark::Counter::kIsRate);
    state.counters["vs_copy"] = tickSeconds / CopySeconds(*w);
}
BENCHMARK(BM_PlayerTicks)->Unit(benchmark::kMillisecond);

}  // namespace
