// Loading an AIR text of 2,000 actions, against cleaning the same text with the
// definition-file parser alone, measured in the same run: "vs_parse" is how
// many times longer the whole load takes than the cleaning.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/anim/anim.h"
#include "services/text/parser.h"
#include "services/text/stream.h"
#include "tests/support/air_text.h"
#include "tests/support/bench_timing.h"

namespace {

constexpr int kActions = 2000;

// A character-like text: every action has default body boxes, most frames own
// attack boxes, some loop from the middle, frames flip and blend now and then.
std::string AirTextOfActions(int actions) {
    AirText air;
    air.WithEnding(DefText::Ending::kCrLf).Comment("animation benchmark");
    for (int a = 0; a < actions; ++a) {
        air.Blank().Comment("action " + std::to_string(a)).Action(a);
        air.Clsn2Default({{-15, 0, 15, -80}, {-10, -80, 10, -95}});
        int frames = 3 + a % 6;
        for (int k = 0; k < frames; ++k) {
            if (k == frames / 2 && a % 3 == 0) air.LoopStart();
            if (k % 2 == 1) air.Clsn1({{10, -70, 60, -50}});
            air.Elem(a, k, k * 2 - 3, -k, 3 + k % 4, k % 5 == 4 ? "H" : "", k % 7 == 6 ? "AS128D128" : "");
        }
    }
    return air.str();
}

TextParser* Parse(const std::string& text) {
    MFstream* s = MFopenMem(text.data(), text.size());
    TextParser* p = TPParseStream(s, 0);
    MFclose(s);
    return p;
}

int32_t LoadOnce(const std::string& text) {
    TextParser* p = Parse(text);
    ActionSet* set = AnimLoad(p);
    int32_t stored = set ? set->actions->usedCount : -1;
    AnimFree(set);
    TPFree(p);
    return stored;
}

int32_t CleanOnce(const std::string& text) {
    TextParser* p = Parse(text);
    int32_t lines = p ? p->lineCount : -1;
    TPFree(p);
    return lines;
}

void BM_AnimLoadText(benchmark::State& state) {
    const std::string text = AirTextOfActions(kActions);
    int32_t stored = 0;
    for (auto _ : state) {
        stored = LoadOnce(text);
        benchmark::DoNotOptimize(stored);
    }
    if (stored != kActions) state.SkipWithError("load failed");
    double loadSeconds = SecondsPerRun([&] { benchmark::DoNotOptimize(LoadOnce(text)); }, 30);
    double cleanSeconds = SecondsPerRun([&] { benchmark::DoNotOptimize(CleanOnce(text)); }, 30);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["actions_per_s"] =
        benchmark::Counter(double(state.iterations()) * kActions, benchmark::Counter::kIsRate);
    state.counters["text_bytes"] = double(text.size());
    state.counters["load_ms"] = loadSeconds * 1e3;
    state.counters["parse_ms"] = cleanSeconds * 1e3;
    state.counters["vs_parse"] = loadSeconds / cleanSeconds;
}

// The set built from a text already cleaned, as the character loader does it.
void BM_AnimLoadParsed(benchmark::State& state) {
    const std::string text = AirTextOfActions(kActions);
    TextParser* p = Parse(text);
    int32_t stored = 0;
    for (auto _ : state) {
        ActionSet* set = AnimLoad(p);
        stored = set ? set->actions->usedCount : -1;
        AnimFree(set);
        benchmark::DoNotOptimize(stored);
    }
    TPFree(p);
    if (stored != kActions) state.SkipWithError("load failed");
    state.counters["actions_per_s"] =
        benchmark::Counter(double(state.iterations()) * kActions, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_AnimLoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimLoadParsed)->Unit(benchmark::kMillisecond);
