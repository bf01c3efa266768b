// The baseline most benchmarks report against: copying a block of bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/bench_timing.h"

// Seconds one memcpy of the given number of bytes takes, averaged over repeats.
inline double MemcpySeconds(size_t bytes, int repeats = 200) {
    std::vector<uint8_t> src(bytes, 1);
    std::vector<uint8_t> dst(bytes);
    return SecondsPerRun(
        [&] {
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        },
        repeats);
}
