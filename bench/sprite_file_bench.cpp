// Loading a version 2 sprite file of 5,000 small sprites from memory, against a
// memcpy of the file's bytes in the same run; and a decode-cache hit with many
// blocks cached, against a hash-map look-up.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_file.h"
#include "services/text/stream.h"
#include "tests/support/bench_timing.h"
#include "tests/support/sprite_files.h"

namespace {

constexpr int kSprites = 5000;

const std::string& ManySpritesFile() {
    static const std::string file = [] {
        std::vector<uint8_t> colours;
        for (int i = 0; i < 256; ++i) colours.insert(colours.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
        std::vector<SffV2Palette> palettes = {{1, 1, colours}};
        std::vector<SffV2Sprite> sprites;
        for (int i = 0; i < kSprites; ++i) {
            SffV2Sprite s;
            s.group = uint16_t(i / 100);
            s.number = uint16_t(i % 100);
            s.width = int16_t(24 + i % 17);
            s.height = int16_t(30 + i % 13);
            s.axisX = int16_t(s.width / 2);
            s.axisY = s.height;
            s.compression = uint8_t(i % 3 == 0 ? 2 : 4);
            for (int p = 0; p < s.width * s.height; ++p) {
                s.pixels.push_back(uint8_t(p % s.width < 4 ? 0 : (p / 5 + i) % 32));
            }
            sprites.push_back(std::move(s));
        }
        return SffV2Write(palettes, sprites);
    }();
    return file;
}

void BM_SffV2Load5000Sprites(benchmark::State& state) {
    const std::string& file = ManySpritesFile();
    auto load = [&] {
        MFstream* s = MFopenMem(file.data(), file.size());
        SpriteSet* set = SffLoad(s);
        MFclose(s);
        benchmark::DoNotOptimize(set);
        SprSetFree(set);
    };
    for (auto _ : state) load();
    std::vector<char> copy(file.size());
    double copySeconds = SecondsPerRun(
        [&] {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::ClobberMemory();
        },
        200);
    double loadSeconds = SecondsPerRun(load, 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    state.counters["file_bytes"] = double(file.size());
    state.counters["vs_memcpy"] = loadSeconds / copySeconds;
}

// A hit on one of many cached sprites costs a hash look-up, not a walk of the
// block chain: the time per hit should not grow with the blocks cached.
void BM_DecodeCacheHit(benchmark::State& state) {
    const int cached = int(state.range(0));
    DecodePool* pool = DecodePoolCreate(int64_t(cached) * 512 + 4096);
    SprDecodePool = pool;
    std::string data = EncodeLz5(Pixels(400, 3));
    std::vector<uint64_t> keys;
    for (int i = 0; i < cached; ++i) {
        keys.push_back(SprNewCacheKey());
        SprCacheDecode(kSprLz5, int32_t(data.size()), data.data(), keys.back());
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SprCacheDecode(kSprLz5, int32_t(data.size()), data.data(), keys[i]));
        i = (i + 97) % keys.size();
    }
    std::unordered_map<uint64_t, uint8_t*> map;
    for (uint64_t k : keys) map[k] = nullptr;
    double mapSeconds = SecondsPerRun(
        [&] {
            benchmark::DoNotOptimize(map.find(keys[i]));
            i = (i + 97) % keys.size();
        },
        1000000);
    double hitSeconds = SecondsPerRun(
        [&] {
            benchmark::DoNotOptimize(SprCacheDecode(kSprLz5, int32_t(data.size()), data.data(), keys[i]));
            i = (i + 97) % keys.size();
        },
        1000000);
    state.counters["vs_hash_map"] = hitSeconds / mapSeconds;
    SprDecodePool = nullptr;
    DecodePoolFree(pool);
}

}  // namespace

BENCHMARK(BM_SffV2Load5000Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCacheHit)->Arg(16)->Arg(4096);
