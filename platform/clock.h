// Monotonic clock and sleep: what the timer and frame pacing stand on.
#pragma once

#include <cstdint>

// Ticks of the high-resolution monotonic clock and their number per second.
int64_t PlatformClockTicks();
int64_t PlatformClockFrequency();
// Milliseconds since an arbitrary start; wraps like a 32-bit millisecond counter.
uint32_t PlatformMilliseconds();
void PlatformSleepMs(uint32_t ms);
