// Timing for benchmarks that report a ratio against a baseline measured in the
// same run: the mean wall-clock seconds of one call.
#pragma once

#include <chrono>

template <class F>
double SecondsPerRun(F&& f, int repeats) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}
