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

TimerState T;

int64_t RawNow() {
    if (T.kind == 1) return T.platform.clockTicks();
    uint32_t ms = T.platform.milliseconds();
    if (ms < T.lastMs) T.msHigh += int64_t(1) << 32;
    T.lastMs = ms;
    return T.msHigh + ms;
}

void EnsureStarted() {
    if (!T.started) TimerInit();
}

int64_t RelativeNow() {
    EnsureStarted();
    return RawNow() - T.base;
}

// ((2 x frequency + 1) / rate) / 2, rounded; never 0, so a rate of 0 or one
// beyond the clock's resolution still gives a schedule that advances.
int64_t TickLengthFor(int32_t rate) {
    int64_t r = rate < 1 ? 1 : rate;
    int64_t length = ((2 * T.frequency + 1) / r) / 2;
    return length < 1 ? 1 : length;
}

int64_t TicksBehind() {
    int64_t behind = TimerTicksElapsed() - T.ticksCounted;
    return behind < 0 ? 0 : behind;
}

}  // namespace

void TimerUsePlatform(const TimerPlatform* platform) {
    T.platform = platform ? *platform : kRealPlatform;
}

int TimerInit() {
    int64_t frequency = T.platform.clockFrequency();
    if (frequency > 0) {
        T.kind = 1;
        T.frequency = frequency;
    } else {
        T.kind = 0;
        T.frequency = 1000;
        T.lastMs = T.platform.milliseconds();
        T.msHigh = 0;
    }
    T.fpsPeriod = kFpsPeriodAfterInit;
    T.fpsCounter = 0;
    T.fpsLastTime = 0;
    T.fpsValue = -1.0f;
    T.started = 1;
    T.base = RawNow();
    T.tickRate = kDefaultTickRate;
    T.tickLength = TickLengthFor(T.tickRate);
    T.tickBase = 0;
    T.ticksCounted = 0;
    return 1;
}

void TimerDeinit() {
    T.started = 0;
}
int TimerIsStarted() {
    return T.started;
}

int TimerUsesPerformanceCounter() {
    EnsureStarted();
    return T.kind;
}

int64_t TimerGetFrequency() {
    EnsureStarted();
    return T.frequency;
}

int64_t TimerGetTime() {
    int64_t now = RelativeNow();
    return int64_t(__int128(now) * kHundredths / T.frequency);
}

float TimerGetFPS() {
    if (T.fpsCounter < T.fpsPeriod) {
        ++T.fpsCounter;
        return T.fpsValue;
    }
    int64_t now = RelativeNow();
    int64_t elapsed = now - T.fpsLastTime;
    T.fpsCounter = 0;
    if (elapsed <= 0) return T.fpsValue;  // no time passed: nothing to measure
    T.fpsValue = float(double(T.fpsPeriod + 1) * double(T.frequency) / double(elapsed));
    T.fpsLastTime = now;
    return T.fpsValue;
}

int64_t TimerResetFPS() {
    int64_t now = RelativeNow();
    T.fpsPeriod = kFpsPeriodAfterReset;
    T.fpsCounter = 0;
    T.fpsValue = -1.0f;
    T.fpsLastTime = now;
    return now;
}

void TimerSetTickRate(int32_t rate) {
    EnsureStarted();
    T.tickRate = rate;
    T.tickLength = TickLengthFor(rate);
    TimerResetTicks();
}

int32_t TimerGetTickRate() {
    return T.tickRate;
}
int64_t TimerGetTickLength() {
    return T.tickLength;
}

int64_t TimerResetTicks() {
    int64_t now = RelativeNow();
    T.tickBase = now;
    T.ticksCounted = 0;
    return now;
}

int64_t TimerTicksElapsed() {
    return (RelativeNow() - T.tickBase) / T.tickLength;
}
int64_t TimerTicksCounted() {
    return T.ticksCounted;
}

int64_t TimerTimeToNextTick() {
    return T.tickBase + T.ticksCounted * T.tickLength - RelativeNow();
}

int64_t TimerWaitNextTick() {
    int64_t remaining = TimerTimeToNextTick();
    int64_t ms = int64_t(__int128(remaining) * 1000 / T.frequency);
    if (ms > 2) T.platform.sleepMs(uint32_t(ms - 1 > UINT32_MAX ? UINT32_MAX : ms - 1));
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
    ++T.ticksCounted;
    int64_t behind = TicksBehind();
    if (!Game) return;
    Game->skipDraw = 0;
    if (Game->frameSkip != -1) {
        Game->skipCounter = Game->skipCounter >= Game->frameSkip ? 0 : Game->skipCounter + 1;
        Game->skipDraw = Game->skipCounter > 0;
    } else if (Game->unthrottled) {
        Game->skipCounter = 0;
    } else {
        Game->skipCounter = 0;
        if (behind > kDropBacklogBehind) {
            TimerResetTicks();
        } else if (behind > kSkipDrawBehind) {
            Game->skipCounter = 1;
            Game->skipDraw = 1;
        }
    }
}
