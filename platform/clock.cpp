/*
 * Reads the steady clock as nanosecond ticks and as wrapping milliseconds, so changes to the
 * system time move neither.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

using SteadyClock = std::chrono::steady_clock;

int64_t PlatformClockTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

int64_t PlatformClockFrequency() {
    return 1000000000;
}

uint32_t PlatformMilliseconds() {
    static const SteadyClock::time_point start = SteadyClock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    // Keeps the low 32 bits: 4294967295 is followed by 0, after about 49.7 days.
    return uint32_t(uint64_t(ms));
}

void PlatformSleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
