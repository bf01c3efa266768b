// The blitters against two baselines measured in the same run: memcpy of the
// destination bytes, and a plain 256-entry look-up-and-copy loop. "vs_memcpy"
// is how many times longer a draw takes than the memcpy of the bytes it
// covers. The big target (4096 x 4096, 32 MiB) does not fit the caches; the
// 640 x 480 frame is what a game screen draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/blit_simd.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/blit_reference.h"

namespace {

constexpr int32_t kBig = 4096;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture like a drawn background or fighter: runs of shaded colours, and
// (for sprites with transparency) a clear margin and holes.
RefSprite Picture(int32_t w, int32_t h, bool transparent, uint32_t seed) {
    std::mt19937 rng(seed);
    RefSprite s = RefRandomSprite(rng, 1, 1, 0, 0);
    s.width = w;
    s.height = h;
    s.pixels.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        int32_t left = transparent ? w / 6 + int32_t(rng() % unsigned(w / 10 + 1)) : 0;
        int32_t right = transparent ? w - w / 6 - int32_t(rng() % unsigned(w / 10 + 1)) : w;
        for (int32_t x = left; x < right;) {
            uint8_t c = uint8_t(1 + rng() % 255);
            int32_t run = 1 + int32_t(rng() % 12);
            if (transparent && rng() % 16 == 0) c = 0;
            for (int32_t k = 0; k < run && x < right; ++k, ++x)
                s.pixels[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    }
    return s;
}

// The middle of a set of timings: a draw and its baseline are both taken by
// their median, so that neither a lucky nor a disturbed run decides a ratio.
double Median(std::vector<double> times) {
    if (times.empty()) return 0;
    const size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(middle), times.end());
    return times[middle];
}

template <class F>
double MedianSeconds(int repeats, F&& f) {
    std::vector<double> times;
    times.reserve(size_t(repeats));
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        f();
        times.push_back(Seconds(start));
    }
    return Median(std::move(times));
}

struct BigBuffers {
    std::vector<uint16_t> from = std::vector<uint16_t>(size_t(kBig) * kBig, 0x1234);
    std::vector<uint16_t> onto = std::vector<uint16_t>(size_t(kBig) * kBig, 0);
    std::vector<uint8_t> indexes = std::vector<uint8_t>(size_t(kBig) * kBig, 7);
    uint16_t table[256];
    BigBuffers() {
        for (int i = 0; i < 256; ++i) table[i] = uint16_t(i * 0x0101);
    }
};

BigBuffers& Big() {
    static BigBuffers b;
    return b;
}

void Memcpy(size_t pixels) {
    BigBuffers& b = Big();
    std::memcpy(b.onto.data(), b.from.data(), pixels * 2);
    benchmark::DoNotOptimize(b.onto.data());
    benchmark::ClobberMemory();
}

void LookupCopy(size_t pixels) {
    BigBuffers& b = Big();
    uint16_t* d = b.onto.data();
    const uint8_t* s = b.indexes.data();
    for (size_t i = 0; i < pixels; ++i) d[i] = b.table[s[i]];
    benchmark::DoNotOptimize(b.onto.data());
    benchmark::ClobberMemory();
}

// Median time of a baseline over about a fifth of a second of runs, measured
// right after the draw it is compared with.
template <class F>
double BaselineSeconds(size_t pixels, F&& baseline) {
    baseline(pixels);
    auto start = Clock::now();
    baseline(pixels);
    const double once = std::max(Seconds(start), 1e-7);
    const int repeats = int(std::clamp(0.2 / once, 5.0, 20000.0));
    return MedianSeconds(repeats, [&] { baseline(pixels); });
}

// A render target and sprites held for a benchmark.
class Stage {
public:
    Stage(int32_t w, int32_t h) {
        GfxInitSineTable();
        RefFrame f;
        f.width = w;
        f.height = h;
        f.pixels.assign(size_t(w) * size_t(h), 0x4208);
        f.clipRight = w - 1;
        f.clipBottom = h - 1;
        target_ = RefMakeTarget(f);
    }
    ~Stage() {
        for (SpriteSet* s : sets_) SprSetFree(s);
        SprSetFree(target_);
        Target = RenderTarget{};
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    SpriteSet* Add(const RefSprite& s) {
        sets_.push_back(RefMakeSpriteSet(s));
        return sets_.back();
    }

private:
    SpriteSet* target_;
    std::vector<SpriteSet*> sets_;
};

// Runs draw under the harness and reports pixels per second and the ratios to
// both baselines for the same number of destination pixels, median against
// median.
template <class Draw>
double Report(benchmark::State& state, size_t pixels, Draw&& draw) {
    draw();
    std::vector<double> times;
    for (auto _ : state) {
        auto start = Clock::now();
        draw();
        benchmark::ClobberMemory();
        times.push_back(Seconds(start));
    }
    const double perDraw = Median(std::move(times));
    state.counters["pixels"] =
        benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_memcpy"] = perDraw / BaselineSeconds(pixels, Memcpy);
    state.counters["vs_lookup"] = perDraw / BaselineSeconds(pixels, LookupCopy);
    return perDraw;
}

// ---- baselines ----

void BM_Memcpy(benchmark::State& state) {
    const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
    Report(state, pixels, [&] { Memcpy(pixels); });
}

void BM_LookupCopy(benchmark::State& state) {
    const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
    Report(state, pixels, [&] { LookupCopy(pixels); });
}

// ---- the big target ----

enum Kind { kNormal, kOpaque, kAdd, kSub, kAlphaHalf, kAlpha, kShadow };
const char* const kKindNames[] = {"normal",           "opaque",           "add",   "sub",
                                  "addalpha 128/128", "addalpha 100/150", "shadow"};

// The blend of each kind, as the blitter tables of the reference library take it.
const RefBlend kKindBlends[] = {
    {RefKind::Normal},
    {RefKind::Opaque},
    {RefKind::Add},
    {RefKind::Sub},
    {RefKind::AddAlpha, 128, 128},
    {RefKind::AddAlpha, 100, 150},
    {RefKind::Shadow, 256, 0, 0x0821},
};

const char* const kPathNames[] = {"sse2", "avx2", "avx512"};

// Draws on the vector path of the benchmark's second argument while it lasts;
// false (the benchmark skipped) when the processor lacks it.
class OnPath {
public:
    explicit OnPath(benchmark::State& state) : ok_(BlitPathSet(BlitPath(state.range(1))) == 1) {
        if (!ok_) state.SkipWithError("this processor lacks the path");
        state.SetLabel(std::string(kKindNames[state.range(0)]) + " " + kPathNames[state.range(1)]);
    }
    ~OnPath() { BlitPathSet(BlitPathBest()); }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;
    explicit operator bool() const { return ok_; }

private:
    bool ok_;
};

// A full-target background: every pixel drawn.
void BM_BigUnscaled(benchmark::State& state) {
    OnPath path(state);
    if (!path) return;
    Stage stage(kBig, kBig);
    SpriteSet* set = stage.Add(Picture(kBig, kBig, false, 1));
    const RefBlend& blend = kKindBlends[state.range(0)];
    Report(state, size_t(kBig) * kBig, [&] { FastBlitUnscaled(set, blend, false, false, 0, 0); });
}

// The same over a 640 x 480 frame, which stays in the caches.
void BM_FrameUnscaled(benchmark::State& state) {
    OnPath path(state);
    if (!path) return;
    Stage stage(640, 480);
    SpriteSet* set = stage.Add(Picture(640, 480, false, 5));
    const RefBlend& blend = kKindBlends[state.range(0)];
    Report(state, size_t(640) * 480, [&] { FastBlitUnscaled(set, blend, false, false, 0, 0); });
}

void BM_BigScaled2x(benchmark::State& state) {
    state.SetLabel(kKindNames[state.range(0)]);
    Stage stage(kBig, kBig);
    SpriteSet* set = stage.Add(Picture(kBig / 2, kBig / 2, false, 2));
    const RefBlend& blend = kKindBlends[state.range(0)];
    const float size = float(kBig);
    Report(state, size_t(kBig) * kBig, [&] { FastBlitScaled(set, blend, false, false, 0, 0, size, size); });
}

// A 2800 x 2800 picture turned by 30 degrees: it covers about 11 million pixels.
void BM_BigRotated(benchmark::State& state) {
    state.SetLabel(kKindNames[state.range(0)]);
    Stage stage(kBig, kBig);
    const int32_t side = 2800;
    RefSprite picture = Picture(side, side, false, 3);
    picture.axisX = side / 2;
    picture.axisY = side / 2;
    SpriteSet* set = stage.Add(picture);
    const float c = kBig / 2.0f;
    const RefBlend& blend = kKindBlends[state.range(0)];
    Report(state, size_t(side) * side, [&] { FastBlitRotated(set, blend, false, c, c, 30, 1, 1, 1, 1); });
}

// A 300 x 300 picture turned by 30 degrees in a 640 x 480 frame, as fighters
// and explods are drawn: everything stays in the caches.
void BM_FrameRotated(benchmark::State& state) {
    state.SetLabel(kKindNames[state.range(0)]);
    Stage stage(640, 480);
    const int32_t side = 300;
    RefSprite picture = Picture(side, side, false, 4);
    picture.axisX = side / 2;
    picture.axisY = side / 2;
    SpriteSet* set = stage.Add(picture);
    const RefBlend& blend = kKindBlends[state.range(0)];
    Report(state, size_t(side) * side, [&] { FastBlitRotated(set, blend, false, 320, 240, 30, 1, 1, 1, 1); });
}

// ---- a game frame ----

// 640 x 480: three full-screen background layers at scale 2, two 200 x 200
// fighters with their shadows, 20 additive explods and a 20-image afterimage
// trail behind one fighter.
void BM_SyntheticFrame(benchmark::State& state) {
    Stage stage(640, 480);
    SpriteSet* far = stage.Add(Picture(320, 240, false, 10));
    SpriteSet* mid = stage.Add(Picture(320, 240, true, 11));
    SpriteSet* near = stage.Add(Picture(320, 240, true, 12));
    RefSprite fighter = Picture(200, 200, true, 13);
    fighter.axisX = 100;
    fighter.axisY = 199;
    SpriteSet* p1 = stage.Add(fighter);
    RefSprite other = Picture(200, 200, true, 14);
    other.axisX = 100;
    other.axisY = 199;
    SpriteSet* p2 = stage.Add(other);
    RefSprite spark = Picture(64, 64, true, 15);
    spark.axisX = 32;
    spark.axisY = 32;
    SpriteSet* explod = stage.Add(spark);
    auto frame = [&] {
        BlitOpaqueScaled(far, 0, 0, 0, 2, 2);
        BlitSpriteScaled(mid, 0, 0, 0, 2, 2, kBlendNone, 256, 0);
        for (int i = 0; i < 20; ++i) {
            BlitSpriteScaled(p1, 0, 140 + i * 6, 420, 1, 1, kBlendAddAlpha, 128, 128);
        }
        for (SpriteSet* p : {p1, p2}) {
            BlitShadowRotated(p, 0, p == p1 ? 220.0f : 420.0f, 420, 0, 1, -1, 1, 0.4f, 0x2104);
            BlitSpriteRotated(p, 0, p == p1 ? 220.0f : 420.0f, 420, 0, 1, 1, 1, 1, kBlendNone, 256, 0);
        }
        for (int i = 0; i < 20; ++i) {
            BlitSprite(explod, 0, 60 + (i * 97) % 520, 80 + (i * 53) % 320, i & 3, kBlendAdd, 256, 0);
        }
        BlitSpriteScaled(near, 0, 0, 0, 2, 2, kBlendNone, 256, 0);
    };
    const size_t pixels = 3 * 640 * 480 + 20 * 200 * 200 + 2 * 200 * 80 + 2 * 200 * 200 + 20 * 64 * 64;
    state.counters["ms_per_frame"] = Report(state, pixels, frame) * 1e3;
}

}  // namespace

BENCHMARK(BM_Memcpy)->Args({kBig, kBig})->Args({640, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupCopy)->Args({kBig, kBig})->Args({640, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigUnscaled)
    ->ArgsProduct({benchmark::CreateDenseRange(kNormal, kAlpha, 1),
                   benchmark::CreateDenseRange(kBlitPathSse2, kBlitPathAvx512, 1)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameUnscaled)
    ->ArgsProduct({benchmark::CreateDenseRange(kNormal, kAlpha, 1),
                   benchmark::CreateDenseRange(kBlitPathSse2, kBlitPathAvx512, 1)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BigScaled2x)->DenseRange(kNormal, kShadow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigRotated)->Arg(kNormal)->DenseRange(kAdd, kShadow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRotated)->Arg(kNormal)->DenseRange(kAdd, kShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyntheticFrame)->Unit(benchmark::kMicrosecond);
