// Sprite decoders against a memcpy of the same output size, measured in the
// same run: "vs_memcpy" is how many times longer a decode takes than the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/copy_baseline.h"
#include "graphics/sprite/codecs.h"
#include "tests/support/sprite_encode.h"

namespace {

// A character-like picture: transparent margins around a body of shaded areas,
// flat runs of a few pixels broken by single pixels. Colours below 32 so every
// codec can hold it.
Pixels SpritePicture(int width, int height) {
    std::mt19937 rng(1234);
    Pixels px(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        int left = width / 5 + int(rng() % unsigned(width / 8));
        int right = width - width / 5 - int(rng() % unsigned(width / 8));
        for (int x = left; x < right;) {
            uint8_t colour = uint8_t(1 + rng() % 31);
            int len = 1 + int(rng() % 6);
            for (int k = 0; k < len && x < right; ++k, ++x)
                px[size_t(y) * size_t(width) + size_t(x)] = colour;
        }
    }
    return px;
}

void BenchDecoder(benchmark::State& state, int compression) {
    Pixels px = SpritePicture(256, 256);
    std::string data = EncodeSprite(compression, px);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    std::vector<uint8_t> out(px.size());
    SprDecoder codec = SprDecoderFor(compression);
    for (auto _ : state) {
        codec(bytes, data.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != px) state.SkipWithError("decoded picture differs");
    // The same work outside the harness, timed the way the baseline is.
    double decodeSeconds = SecondsPerRun(
        [&] {
            codec(bytes, data.size(), out.data(), out.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        2000);
    double copySeconds = MemcpySeconds(px.size(), 20000);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
    state.counters["in_bytes"] = double(data.size());
    state.counters["memcpy_GBps"] = double(px.size()) / copySeconds / 1e9;
    state.counters["vs_memcpy"] = decodeSeconds / copySeconds;
}

void BM_DecodeRle8(benchmark::State& state) {
    BenchDecoder(state, 2);
}
void BM_DecodeRle5(benchmark::State& state) {
    BenchDecoder(state, 3);
}
void BM_DecodeLz5(benchmark::State& state) {
    BenchDecoder(state, 4);
}

void BM_MemcpySpriteSize(benchmark::State& state) {
    std::vector<uint8_t> src(256 * 256, 1);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

}  // namespace

BENCHMARK(BM_MemcpySpriteSize);
BENCHMARK(BM_DecodeRle8);
BENCHMARK(BM_DecodeRle5);
BENCHMARK(BM_DecodeLz5);
