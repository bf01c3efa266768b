#include <gtest/gtest.h>

#include <vector>

#include "services/input/input.h"

namespace {

using Events = std::vector<int32_t>;

Events Drain(InputBuf* buf) {
    Events out;
    while (int32_t e = InputBufPop(buf)) out.push_back(e);
    return out;
}

class InputBufTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (uint8_t& s : InputMergedStates) s = 0;
    }
    InputBuf buf_;
};

TEST_F(InputBufTest, FullRingKeepsTheNewest29) {
    Events expected;
    for (int32_t i = 0; i < 35; ++i) {
        int32_t event = (i % 12) + 1;
        InputBufPush(&buf_, event);
        if (i >= 6) expected.push_back(event);
    }
    EXPECT_EQ(Drain(&buf_), expected);
    EXPECT_EQ(InputBufPop(&buf_), 0);
}

TEST_F(InputBufTest, PushTracksButtonStatesAndRefusesWhatHasNoButton) {
    InputBufPush(&buf_, 5);         // press A
    InputBufPush(&buf_, 0x20 | 7);  // polled press C
    InputBufPush(&buf_, 0x10 | 5);  // release A
    InputBufPush(&buf_, 0);         // no button
    InputBufPush(&buf_, 0x10);      // no button, release
    // Low four bits 13 to 15 have no button state: refused, nothing written past it.
    InputBufPush(&buf_, 13);
    InputBufPush(&buf_, 0x30 | 15);
    EXPECT_EQ(buf_.buttons[5], 0);
    EXPECT_EQ(buf_.buttons[7], 1);
    EXPECT_EQ(buf_.read, 0);
    EXPECT_EQ(buf_.locked, 0);
    EXPECT_EQ(buf_.facing, 0);
    EXPECT_EQ(Drain(&buf_), (Events{5, 0x27, 0x15}));

    buf_.locked = 1;
    InputBufPush(&buf_, 6);
    EXPECT_EQ(buf_.buttons[6], 0);
    EXPECT_EQ(Drain(&buf_), Events{});

    buf_.locked = 0;
    InputBufClearButtons(&buf_);
    EXPECT_EQ(buf_.buttons[7], 0);
}

TEST_F(InputBufTest, TurningWithOneDirectionHeldReissuesIt) {
    // Holding back (button 4) while facing right, then turning to face left.
    InputBufPush(&buf_, 4);
    Drain(&buf_);
    InputBufSetFacing(&buf_, 1);
    EXPECT_EQ(Drain(&buf_), (Events{0x34, 0x22}));
    EXPECT_EQ(buf_.buttons[2], 1);
    EXPECT_EQ(buf_.buttons[4], 0);
    EXPECT_EQ(buf_.facing, 1);
    // Unchanged facing: nothing.
    InputBufSetFacing(&buf_, 1);
    EXPECT_EQ(Drain(&buf_), Events{});
    // Both directions held: nothing is re-issued.
    InputBufPush(&buf_, 4);
    Drain(&buf_);
    InputBufSetFacing(&buf_, 0);
    EXPECT_EQ(Drain(&buf_), Events{});
    EXPECT_EQ(buf_.facing, 0);
    // Locked: the flag follows, no events.
    InputBufPush(&buf_, 0x10 | 2);
    Drain(&buf_);
    buf_.locked = 1;
    InputBufSetFacing(&buf_, 1);
    EXPECT_EQ(Drain(&buf_), Events{});
    EXPECT_EQ(buf_.facing, 1);
}

TEST_F(InputBufTest, PollingMatchesTheMergedStatesWithTheFacingSwap) {
    KeyMap map;
    map[KeySlotJump] = 273;
    map[KeySlotRight] = 275;
    map[KeySlotLeft] = 276;
    map[KeySlotA] = ',';
    map[KeySlotB] = kKeyCodeNone;
    InputMergedStates[275] = kMergedKeyBit;
    InputMergedStates[int(',')] = kMergedPadBit;
    InputMergedStates[kMergedUnbound] = 0;

    InputBufPollKeys(&buf_, map);
    EXPECT_EQ(Drain(&buf_), (Events{0x22, 0x25}));
    // Already in step: nothing more.
    InputBufPollKeys(&buf_, map);
    EXPECT_EQ(Drain(&buf_), Events{});

    // Facing left, physical right is button 4 (back); the stale button 2 is let go.
    InputBuf left;
    left.facing = 1;
    left.buttons[2] = 1;
    InputBufPollKeys(&left, map);
    EXPECT_EQ(Drain(&left), (Events{0x24, 0x32, 0x25}));

    InputMergedStates[275] = 0;
    InputBufPollKeys(&buf_, map);
    EXPECT_EQ(Drain(&buf_), (Events{0x32}));

    InputBuf locked;
    locked.locked = 1;
    InputBufPollKeys(&locked, map);
    EXPECT_EQ(Drain(&locked), Events{});
}

}  // namespace
