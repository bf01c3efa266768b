// The clock, the fixed-rate tick schedule every frame loop waits on, frame
// pacing (skipping the drawing when the machine falls behind), a frames-per-
// second meter and a coarse clock in hundredths of a second.
#pragma once

#include <cstdint>

// What the timer stands on. The platform's clock unless a test installs its own,
// so that time can be driven exactly.
struct TimerPlatform {
    int64_t (*clockTicks)();
    int64_t (*clockFrequency)();  // 0 when there is no high-resolution counter
    uint32_t (*milliseconds)();   // the fallback clock; wraps at 32 bits
    void (*sleepMs)(uint32_t ms);
};
// Null restores the platform's clock. Takes effect at the next TimerInit.
void TimerUsePlatform(const TimerPlatform* platform);

// Starts the clock: the high-resolution counter when there is one, else the
// millisecond clock. Always 1. The tick rate starts at 60 per second.
int TimerInit();
// Stops the clock; the next use starts it again.
void TimerDeinit();
int TimerIsStarted();
// 1 on the high-resolution counter, 0 on the millisecond clock.
int TimerUsesPerformanceCounter();
// Clock units per second.
int64_t TimerGetFrequency();

// Time since TimerInit in hundredths of a second.
int64_t TimerGetTime();
// Call once per frame: measures every period + 1 frames and returns the last
// value in between (-1 until measured after TimerResetFPS).
float TimerGetFPS();
// Restarts the meter with a period of 30; returns the relative time now.
int64_t TimerResetFPS();

// Ticks per second; also restarts the schedule.
void TimerSetTickRate(int32_t rate);
int32_t TimerGetTickRate();
// Clock units per tick.
int64_t TimerGetTickLength();
// Forgets the backlog: tick 0 is due now. Returns the relative time now.
int64_t TimerResetTicks();
// Ticks that have become due since the schedule began.
int64_t TimerTicksElapsed();
// Ticks the game has completed since the schedule began.
int64_t TimerTicksCounted();
// Clock units until the tick after the last completed one is due; 0 or less when due.
int64_t TimerTimeToNextTick();
// Sleeps for all but the last few milliseconds, then spins until the next tick
// is due. Returns how many ticks the game is behind (0 or more).
int64_t TimerWaitNextTick();

// Frame pacing, on the game variables' skip setting, counter and flag.
void FramePacingReset();
// Call once per frame after presenting: counts the tick and decides whether
// the next frame is drawn.
void FramePacingStep();
