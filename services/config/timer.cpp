/*
 * Turns the platform's clock into relative time and a schedule of evenly spaced ticks. A frame
 * loop waits in TimerWaitNextTick and calls FramePacingStep after each frame, which counts the
 * tick and sets the skip flags for the next drawing. Due ticks are computed from the clock and
 * completed ones are counted, so their difference is the backlog. The state lives in gTimer.
 */
#include "services/config/timer.h"

#include "platform/clock.h"
#include "services/core/gamevars.h"

namespace {

constexpr int32_t kDefaultTickRate = 60;
constexpr int32_t kFpsPeriodAfterInit = 10;
constexpr int32_t kFpsPeriodAfterReset = 30;
constexpr int64_t kHundredths = 100;
// Behind by more than this many ticks: the next drawing is skipped.
constexpr int64_t kSkipDrawBehind = 1;
// Behind by more than this many ticks: the backlog is dropped instead.
constexpr int64_t kDropBacklogBehind = 4;

const TimerPlatform kRealPlatform = {PlatformClockTicks, PlatformClockFrequency, PlatformMilliseconds,
                                     PlatformSleepMs};

struct TimerState {
    TimerPlatform platform = kRealPlatform;
    int kind = 0;  // 1 high-resolution counter, 0 millisecond clock
    int64_t frequency = 0;
    int started = 0;
    int64_t base = 0;
    int32_t tickRate = kDefaultTickRate;
    int64_t tickLength = 1;
    int64_t tickBase = 0;
    int64_t ticksCounted = 0;
    int32_t fpsPeriod = kFpsPeriodAfterInit;
    int32_t fpsCounter = 0;
    int64_t fpsLastTime = 0;
    float fpsValue = -1.0f;
    // The millisecond clock widened to 64 bits across its wrap.
    uint32_t lastMs = 0;
    int64_t msHigh = 0;
};

// The one clock, tick schedule and frames-per-second meter of the process.
TimerState gTimer;

int64_t RawNow() {
    if (gTimer.kind == 1) return gTimer.platform.clockTicks();
    uint32_t ms = gTimer.platform.milliseconds();
    // A reading below the last one means the 32-bit clock wrapped, so 2^32 is carried: 4294967290
    // then 5 gives 4294967301. One reading per wrap is needed to notice it.
    if (ms < gTimer.lastMs) gTimer.msHigh += int64_t(1) << 32;
    gTimer.lastMs = ms;
    return gTimer.msHigh + ms;
}

void EnsureStarted() {
    if (!gTimer.started) TimerInit();
}

int64_t RelativeNow() {
    EnsureStarted();
    return RawNow() - gTimer.base;
}

// ((2 x frequency + 1) / rate) / 2, rounded; never 0, so a rate of 0 or one
// beyond the clock's resolution still gives a schedule that advances.
int64_t TickLengthFor(int32_t rate) {
    int64_t r = rate < 1 ? 1 : rate;
    // Both divisions truncate: 1000 units per second at rate 60 gives 2001 / 60 = 33, then 16
    // units.
    int64_t length = ((2 * gTimer.frequency + 1) / r) / 2;
    return length < 1 ? 1 : length;
}

int64_t TicksBehind() {
    int64_t behind = TimerTicksElapsed() - gTimer.ticksCounted;
    return behind < 0 ? 0 : behind;
}

}  // namespace

void TimerUsePlatform(const TimerPlatform* platform) {
    // Copies the table; base, frequency and kind still describe the former clock until TimerInit
    // runs.
    gTimer.platform = platform ? *platform : kRealPlatform;
}

int TimerInit() {
    int64_t frequency = gTimer.platform.clockFrequency();
    if (frequency > 0) {
        gTimer.kind = 1;
        gTimer.frequency = frequency;
    } else {
        gTimer.kind = 0;
        gTimer.frequency = 1000;
        // Seeds the wrap test, so that the first RawNow does not take an old lastMs for a wrap.
        gTimer.lastMs = gTimer.platform.milliseconds();
        gTimer.msHigh = 0;
    }
    gTimer.fpsPeriod = kFpsPeriodAfterInit;
    gTimer.fpsCounter = 0;
    gTimer.fpsLastTime = 0;
    gTimer.fpsValue = -1.0f;
    gTimer.started = 1;
    gTimer.base = RawNow();
    gTimer.tickRate = kDefaultTickRate;
    gTimer.tickLength = TickLengthFor(gTimer.tickRate);
    gTimer.tickBase = 0;
    gTimer.ticksCounted = 0;
    return 1;
}

void TimerDeinit() {
    // A restart goes through TimerInit, so the tick rate falls back to 60.
    gTimer.started = 0;
}
int TimerIsStarted() {
    return gTimer.started;
}

int TimerUsesPerformanceCounter() {
    EnsureStarted();
    return gTimer.kind;
}

int64_t TimerGetFrequency() {
    EnsureStarted();
    return gTimer.frequency;
}

int64_t TimerGetTime() {
    int64_t now = RelativeNow();
    return int64_t(__int128(now) * kHundredths / gTimer.frequency);
}

float TimerGetFPS() {
    // With a period of 30, thirty calls return the old value and the next one measures 31 frames:
    // half a second gives 62.
    if (gTimer.fpsCounter < gTimer.fpsPeriod) {
        ++gTimer.fpsCounter;
        return gTimer.fpsValue;
    }
    int64_t now = RelativeNow();
    int64_t elapsed = now - gTimer.fpsLastTime;
    gTimer.fpsCounter = 0;
    if (elapsed <= 0) return gTimer.fpsValue;  // no time passed: nothing to measure
    gTimer.fpsValue = float(double(gTimer.fpsPeriod + 1) * double(gTimer.frequency) / double(elapsed));
    gTimer.fpsLastTime = now;
    return gTimer.fpsValue;
}

int64_t TimerResetFPS() {
    int64_t now = RelativeNow();
    gTimer.fpsPeriod = kFpsPeriodAfterReset;
    gTimer.fpsCounter = 0;
    gTimer.fpsValue = -1.0f;
    gTimer.fpsLastTime = now;
    return now;
}

void TimerSetTickRate(int32_t rate) {
    // Must come first: a TimerInit started later by TimerResetTicks would put the rate back to 60.
    EnsureStarted();
    gTimer.tickRate = rate;
    gTimer.tickLength = TickLengthFor(rate);
    TimerResetTicks();
}

int32_t TimerGetTickRate() {
    return gTimer.tickRate;
}
int64_t TimerGetTickLength() {
    return gTimer.tickLength;
}

int64_t TimerResetTicks() {
    int64_t now = RelativeNow();
    gTimer.tickBase = now;
    gTimer.ticksCounted = 0;
    return now;
}

int64_t TimerTicksElapsed() {
    return (RelativeNow() - gTimer.tickBase) / gTimer.tickLength;
}
int64_t TimerTicksCounted() {
    return gTimer.ticksCounted;
}

int64_t TimerTimeToNextTick() {
    return gTimer.tickBase + gTimer.ticksCounted * gTimer.tickLength - RelativeNow();
}

int64_t TimerWaitNextTick() {
    int64_t remaining = TimerTimeToNextTick();
    int64_t ms = int64_t(__int128(remaining) * 1000 / gTimer.frequency);
    // Sleeps one millisecond less than remains, since a sleep can overrun; with 10 ms left it
    // sleeps 9 and spins the rest. At 2 ms or less, or when overdue, it does not sleep.
    if (ms > 2) gTimer.platform.sleepMs(uint32_t(ms - 1 > UINT32_MAX ? UINT32_MAX : ms - 1));
    while (TimerTimeToNextTick() > 0) {
    }
    return TicksBehind();
}

void FramePacingReset() {
    if (Game) {
        Game->skipCounter = 0;
        Game->skipDraw = 0;
    }
    TimerResetTicks();
}

void FramePacingStep() {
    ++gTimer.ticksCounted;
    int64_t behind = TicksBehind();
    if (!Game) return;
    Game->skipDraw = 0;
    // A setting other than -1 is a fixed skip: with 2 the counter runs 1, 2, 0, so one frame in
    // three is drawn; 0 draws every frame.
    if (Game->frameSkip != -1) {
        Game->skipCounter = Game->skipCounter >= Game->frameSkip ? 0 : Game->skipCounter + 1;
        Game->skipDraw = Game->skipCounter > 0;
    } else if (Game->unthrottled) {
        Game->skipCounter = 0;
    } else {
        Game->skipCounter = 0;
        // Five or more ticks behind, the schedule restarts and the next frame is drawn; two to
        // four behind, only the drawing is skipped so the game can catch up; one is tolerated.
        if (behind > kDropBacklogBehind) {
            TimerResetTicks();
        } else if (behind > kSkipDrawBehind) {
            Game->skipCounter = 1;
            Game->skipDraw = 1;
        }
    }
}
