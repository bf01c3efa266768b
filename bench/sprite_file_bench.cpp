// Loading a version 2 sprite file of 5,000 small sprites, and one of many
// palette nodes naming the same colours, from memory, against a memcpy of the
// file's bytes in the same run; and a decode-cache hit with many blocks
// cached, against a hash-map look-up.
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

// Runs the benchmark's loads of the file, then reports the file's size, the
// items and the time of one load against a memcpy of the file's bytes.
template <class F>
void LoadAgainstMemcpy(benchmark::State& state, const std::string& file, int64_t items, int loadRuns,
                       F load) {
    for (auto _ : state) load();
    std::vector<char> copy(file.size());
    double copySeconds = SecondsPerRun(
        [&] {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::ClobberMemory();
        },
        200);
    double loadSeconds = SecondsPerRun(load, loadRuns);
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
    state.counters["file_bytes"] = double(file.size());
    state.counters["vs_memcpy"] = loadSeconds / copySeconds;
}

// A set of the file through a memory stream; null on failure.
SpriteSet* LoadFromMemory(const std::string& file) {
    MFstream* s = MFopenMem(file.data(), file.size());
    SpriteSet* set = SffLoad(s);
    MFclose(s);
    return set;
}

void BM_SffV2Load5000Sprites(benchmark::State& state) {
    const std::string& file = ManySpritesFile();
    LoadAgainstMemcpy(state, file, kSprites, 20, [&] {
        SpriteSet* set = LoadFromMemory(file);
        benchmark::DoNotOptimize(set);
        SprSetFree(set);
    });
}

// 65,536 palette nodes that all name one palette's colours and 20,000 small
// sprites on the last of them: the load stays near the cost of reading the
// file, in time and in memory (one palette record).
constexpr int kRepeatedPalettes = 65536;
constexpr int kSpritesOnTheLast = 20000;

const std::string& RepeatedPalettesFile() {
    static const std::string file = [] {
        std::vector<uint8_t> colours(256 * 4, 0x40);
        std::vector<SffV2Sprite> sprites;
        for (int i = 0; i < kSpritesOnTheLast; ++i) {
            SffV2Sprite s;
            s.group = uint16_t(i / 1000);
            s.number = uint16_t(i % 1000);
            s.width = 1;
            s.height = 1;
            s.pixels = {uint8_t(i)};
            s.palette = uint16_t(kRepeatedPalettes - 1);
            sprites.push_back(std::move(s));
        }
        return SffV2RepeatPaletteNode(SffV2Write({{1, 1, colours}}, sprites), 0, kRepeatedPalettes - 1, 2);
    }();
    return file;
}

void BM_SffV2LoadRepeatedPalettes(benchmark::State& state) {
    const std::string& file = RepeatedPalettesFile();
    size_t records = 0;
    LoadAgainstMemcpy(state, file, kRepeatedPalettes + kSpritesOnTheLast, 5, [&] {
        SpriteSet* set = LoadFromMemory(file);
        records = set ? set->paletteRecords.size() : 0;
        SprSetFree(set);
    });
    state.counters["palette_records"] = double(records);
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
BENCHMARK(BM_SffV2LoadRepeatedPalettes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCacheHit)->Arg(16)->Arg(4096);
