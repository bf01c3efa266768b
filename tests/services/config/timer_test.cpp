#include "services/config/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/core/gamevars.h"

namespace {

// A clock that moves only when the timer sleeps or reads it: every read
// advances it by one step, so the timer's spin ends.
struct FakeClock {
    int64_t now = 0;
    int64_t frequency = 0;
    int64_t readStep = 0;
    std::vector<uint32_t> sleeps;
};
FakeClock Fake;

int64_t FakeTicks() {
    return Fake.now += Fake.readStep;
}
int64_t FakeFrequency() {
    return Fake.frequency;
}
uint32_t FakeMilliseconds() {
    Fake.now += Fake.readStep;
    return uint32_t(Fake.now);
}
void FakeSleep(uint32_t ms) {
    Fake.sleeps.push_back(ms);
    Fake.now += Fake.frequency ? int64_t(ms) * Fake.frequency / 1000 : ms;
}
const TimerPlatform kFakePlatform = {FakeTicks, FakeFrequency, FakeMilliseconds, FakeSleep};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fake = FakeClock();
        TimerUsePlatform(&kFakePlatform);
        Game = &game_;
    }
    void TearDown() override {
        Game = nullptr;
        TimerDeinit();
        TimerUsePlatform(nullptr);
    }
    // The millisecond clock (no high-resolution counter), read steps of 0.
    void StartMilliseconds(int64_t start = 5000) {
        Fake.now = start;
        Fake.frequency = 0;
        TimerInit();
    }
    // A microsecond counter whose reads cost nothing.
    void StartCounter() {
        Fake.frequency = 1000000;
        Fake.now = 123456789;
        TimerInit();
    }
    GameVars game_;
};

TEST_F(TimerTest, ChoosesTheCounterOrFallsBackToMilliseconds) {
    StartCounter();
    EXPECT_EQ(TimerUsesPerformanceCounter(), 1);
    EXPECT_EQ(TimerGetFrequency(), 1000000);
    Fake.now += 2500000;
    EXPECT_EQ(TimerGetTime(), 250);  // hundredths

    StartMilliseconds();
    EXPECT_EQ(TimerUsesPerformanceCounter(), 0);
    EXPECT_EQ(TimerGetFrequency(), 1000);
    EXPECT_EQ(TimerIsStarted(), 1);
    Fake.now += 1234;
    EXPECT_EQ(TimerGetTime(), 123);
}

TEST_F(TimerTest, MillisecondClockSurvivesItsWrap) {
    StartMilliseconds(0xFFFFFF00u);
    Fake.now = int64_t(0x100000000) + 0x100;  // 512 ms later, past the 32-bit wrap
    EXPECT_EQ(TimerGetTime(), 51);
}

TEST_F(TimerTest, TickLengthIsRoundedAndNeverZero) {
    StartMilliseconds();
    struct Case {
        int32_t rate;
        int64_t length;
    } cases[] = {{60, 16}, {10, 100}, {65, 15}, {1000, 1}, {1500, 1}, {0, 1000}, {-5, 1000}};
    for (const Case& c : cases) {
        TimerSetTickRate(c.rate);
        EXPECT_EQ(TimerGetTickRate(), c.rate);
        EXPECT_EQ(TimerGetTickLength(), c.length) << c.rate;
    }
    StartCounter();
    TimerSetTickRate(60);
    EXPECT_EQ(TimerGetTickLength(), 16666);
    TimerSetTickRate(2000000000);
    EXPECT_EQ(TimerGetTickLength(), 1);
}

// Runs frame loops for one second of clock time; returns the ticks that came
// due within it.
int64_t TicksInOneSecond(int64_t frequency) {
    const int64_t end = Fake.now + frequency;
    int64_t ticks = 0;
    for (;;) {
        TimerWaitNextTick();
        if (Fake.now >= end) return ticks;
        FramePacingStep();
        ++ticks;
    }
}

TEST_F(TimerTest, MillisecondClockRunsSixtyTicksAsSixtyTwoAndAHalf) {
    Fake.readStep = 0;
    StartMilliseconds();
    TimerSetTickRate(60);
    Fake.readStep = 1;  // the spin must see time pass
    int64_t ticks = TicksInOneSecond(1000);
    EXPECT_GE(ticks, 62);
    EXPECT_LE(ticks, 63);
    EXPECT_EQ(game_.skipDraw, 0);

    StartCounter();
    TimerSetTickRate(60);
    Fake.readStep = 1;
    ticks = TicksInOneSecond(1000000);
    EXPECT_GE(ticks, 60);
    EXPECT_LE(ticks, 61);
}

TEST_F(TimerTest, WaitSleepsAllButTheLastMillisecondsThenSpins) {
    StartCounter();
    TimerSetTickRate(60);
    FramePacingStep();  // tick 1 is due at 16667 units
    Fake.now += 2000;   // 2 ms into it: 14.667 ms to go
    Fake.readStep = 10;
    EXPECT_EQ(TimerWaitNextTick(), 0);
    ASSERT_EQ(Fake.sleeps.size(), 1u);
    EXPECT_EQ(Fake.sleeps[0], 13u);
    EXPECT_LE(TimerTimeToNextTick(), 0);
    EXPECT_GT(TimerTimeToNextTick(), -50);  // the spin stopped as soon as it was due

    // With 2 ms or less to go it only spins.
    Fake.sleeps.clear();
    FramePacingStep();
    Fake.now += 16667 - 2500;
    TimerWaitNextTick();
    EXPECT_TRUE(Fake.sleeps.empty());
}

TEST_F(TimerTest, WaitReturnsAtOnceWithTheBacklog) {
    StartCounter();
    TimerSetTickRate(60);
    Fake.now += 16667 * 4 + 100;  // four ticks due, none completed
    const int64_t before = Fake.now;
    EXPECT_EQ(TimerWaitNextTick(), 4);
    EXPECT_EQ(Fake.now, before);
    EXPECT_TRUE(Fake.sleeps.empty());
}

TEST_F(TimerTest, LateFramesSkipTheNextDrawingOrDropTheBacklog) {
    StartCounter();
    TimerSetTickRate(60);
    const int64_t tick = TimerGetTickLength();

    // Finishing 3 ticks late: the next frame is not drawn.
    Fake.now += tick * 4;
    FramePacingStep();
    EXPECT_EQ(game_.skipDraw, 1);
    EXPECT_EQ(game_.skipCounter, 1);

    // The frame after catches up by one tick and draws again.
    TimerResetTicks();
    FramePacingStep();
    EXPECT_EQ(game_.skipDraw, 0);

    // Finishing 5 ticks late: the schedule restarts and the next frame is drawn.
    TimerResetTicks();
    Fake.now += tick * 6;
    FramePacingStep();
    EXPECT_EQ(game_.skipDraw, 0);
    EXPECT_EQ(TimerTicksCounted(), 0);
    EXPECT_EQ(TimerTicksElapsed(), 0);

    // Exactly one tick behind is not late enough to skip.
    TimerResetTicks();
    Fake.now += tick * 2;
    FramePacingStep();
    EXPECT_EQ(game_.skipDraw, 0);

    // Unthrottled runs never skip.
    game_.unthrottled = 1;
    TimerResetTicks();
    Fake.now += tick * 4;
    FramePacingStep();
    EXPECT_EQ(game_.skipDraw, 0);
}

TEST_F(TimerTest, FixedSkipDrawsOneFrameThenSkipsN) {
    StartCounter();
    game_.frameSkip = 2;
    std::string drawn;
    for (int i = 0; i < 7; ++i) {
        drawn += game_.skipDraw ? 's' : 'd';
        FramePacingStep();
    }
    EXPECT_EQ(drawn, "dssdssd");
    game_.frameSkip = 0;
    game_.skipCounter = 0;
    for (int i = 0; i < 3; ++i) {
        FramePacingStep();
        EXPECT_EQ(game_.skipDraw, 0);
    }
}

TEST_F(TimerTest, PacingResetClearsTheSkipAndTheSchedule) {
    StartCounter();
    TimerSetTickRate(60);
    game_.skipCounter = 1;
    game_.skipDraw = 1;
    Fake.now += 100000;
    FramePacingReset();
    EXPECT_EQ(game_.skipCounter, 0);
    EXPECT_EQ(game_.skipDraw, 0);
    EXPECT_EQ(TimerTicksElapsed(), 0);
    EXPECT_EQ(TimerTicksCounted(), 0);
    EXPECT_EQ(TimerTimeToNextTick(), 0);
}

TEST_F(TimerTest, FpsMeterMeasuresEveryPeriodPlusOneFrames) {
    StartCounter();
    TimerResetFPS();
    for (int i = 0; i < 30; ++i) {
        Fake.now += 20000;  // 50 frames per second
        EXPECT_EQ(TimerGetFPS(), -1.0f) << i;
    }
    Fake.now += 20000;
    EXPECT_FLOAT_EQ(TimerGetFPS(), 50.0f);  // 31 frames in 0.62 s

    // No time has passed at the next measurement: the last value stays.
    for (int i = 0; i < 30; ++i) EXPECT_FLOAT_EQ(TimerGetFPS(), 50.0f);
    EXPECT_FLOAT_EQ(TimerGetFPS(), 50.0f);
    // And the meter goes on measuring afterwards.
    for (int i = 0; i < 30; ++i) TimerGetFPS();
    Fake.now += 310000;
    EXPECT_FLOAT_EQ(TimerGetFPS(), 100.0f);
}

TEST_F(TimerTest, FpsMeterAfterInitUsesAPeriodOfTen) {
    StartCounter();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(TimerGetFPS(), -1.0f);
    Fake.now += 1100000;  // 11 frames in 1.1 s, all counted from the start
    EXPECT_FLOAT_EQ(TimerGetFPS(), 10.0f);
}

TEST_F(TimerTest, PacingWithoutGameVariablesOnlyCountsTicks) {
    StartCounter();
    Game = nullptr;
    FramePacingStep();
    FramePacingReset();
    EXPECT_EQ(TimerTicksCounted(), 0);
}

}  // namespace
