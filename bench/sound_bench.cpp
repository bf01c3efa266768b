// Loading a 200-sound SND archive against reading the same bytes with MFread,
// measured in the same run: "vs_mfread" is how many times longer the load
// (parsing, WAV decoding and conversion to the mixer's format) takes than
// reading the archive's subfiles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/config/settings.h"
#include "services/sound/sound.h"
#include "services/text/stream.h"
#include "tests/support/bench_timing.h"
#include "tests/support/snd_file.h"
#include "tests/support/wav_file.h"

namespace {

constexpr int kSounds = 200;

// What a character's sounds look like: mostly 22050 Hz mono, some 11025 Hz
// 8-bit, a few 44100 Hz stereo, from a tenth of a second to half a second.
const std::string& Archive() {
    static const std::string archive = [] {
        std::vector<SndEntry> entries;
        for (int i = 0; i < kSounds; ++i) {
            int ms = 100 + (i * 37) % 400;
            std::string wav = i % 10 == 0  ? WavPcm(2, 16, 44100, 44100 * ms / 1000)
                              : i % 4 == 0 ? WavPcm(1, 8, 11025, 11025 * ms / 1000)
                                           : WavPcm(1, 16, 22050, 22050 * ms / 1000);
            entries.push_back({i / 10, i % 10, wav});
        }
        return SndArchive(entries);
    }();
    return archive;
}

bool OpenMixer() {
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return SndInit(8) == 1;
    }();
    return open;
}

SndTable* LoadFromMemory() {
    const std::string& a = Archive();
    MFstream* s = MFopenMem(a.data(), a.size());
    SndTable* table = SndLoadSnd(s);
    MFclose(s);
    return table;
}

// The baseline: walk the same subfile headers and read every WAV with MFread.
size_t ReadSubfiles(std::vector<unsigned char>* buf) {
    const std::string& a = Archive();
    MFstream* s = MFopenMem(a.data(), a.size());
    MFseek(s, 16, 0);
    uint32_t count = MFreadU32(s);
    uint32_t offset = MFreadU32(s);
    size_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        MFseek(s, offset, 0);
        offset = MFreadU32(s);
        uint32_t length = MFreadU32(s);
        MFseek(s, 8, 1);
        buf->resize(length);
        total += size_t(MFread(buf->data(), 1, length, s));
        benchmark::DoNotOptimize(buf->data());
        benchmark::ClobberMemory();
    }
    MFclose(s);
    return total;
}

void BM_SndLoadSnd200(benchmark::State& state) {
    if (!OpenMixer()) {
        state.SkipWithError("no mixer");
        return;
    }
    for (auto _ : state) {
        SndTable* table = LoadFromMemory();
        if (!table) {
            state.SkipWithError("archive did not load");
            return;
        }
        SndTableFree(table);
    }
    std::vector<unsigned char> buf;
    double loadSeconds = SecondsPerRun([] { SndTableFree(LoadFromMemory()); }, 20);
    double readSeconds = SecondsPerRun([&] { ReadSubfiles(&buf); }, 2000);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSounds);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Archive().size()));
    state.counters["sounds_per_s"] = kSounds / loadSeconds;
    state.counters["mfread_sounds_per_s"] = kSounds / readSeconds;
    state.counters["vs_mfread"] = loadSeconds / readSeconds;
}
BENCHMARK(BM_SndLoadSnd200)->Unit(benchmark::kMillisecond);

// The same archive from a file, read as a stream or whole first ([Misc] bufferedread).
void BM_SndLoadFile200(benchmark::State& state) {
    if (!OpenMixer()) {
        state.SkipWithError("no mixer");
        return;
    }
    std::string path = "zemra_bench_sounds.snd";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(Archive().data(), 1, Archive().size(), f) != Archive().size()) {
        state.SkipWithError("cannot write the archive");
        if (f) fclose(f);
        return;
    }
    fclose(f);
    CfgBufferedRead = int32_t(state.range(0));
    for (auto _ : state) {
        SndTable* table = SndLoadFile(path.c_str());
        if (!table) {
            state.SkipWithError("archive did not load");
            break;
        }
        SndTableFree(table);
    }
    CfgBufferedRead = 0;
    remove(path.c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSounds);
}
BENCHMARK(BM_SndLoadFile200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline on its own.
void BM_MFreadSubfiles200(benchmark::State& state) {
    std::vector<unsigned char> buf;
    for (auto _ : state) benchmark::DoNotOptimize(ReadSubfiles(&buf));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSounds);
}
BENCHMARK(BM_MFreadSubfiles200)->Unit(benchmark::kMicrosecond);

}  // namespace
