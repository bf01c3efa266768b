// Timing for the benchmarks' baselines: each benchmark reports its speed as a
// ratio against plain work measured in the same run.
#pragma once

#include <chrono>

// Seconds one call of f takes, averaged over repeats calls.
template <class F>
double SecondsPerRun(F&& f, int repeats) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}
