#include "services/input/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "services/config/key_config.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/input_events.h"

namespace {

using Codes = std::vector<int32_t>;
constexpr int32_t R = kMergedReleaseBit;

// What the fight tick does with one captured code for one player.
void FeedPlayer(InputBuf* buf, const KeyMap& internal, int32_t code) {
    int32_t button = InputKeyToButton(code, internal);
    int32_t b = button & 15;
    if (buf->facing && (b == 2 || b == 4)) button = (button & ~15) | (6 - b);
    if (button) InputBufPush(buf, button);
}

std::vector<int32_t> DrainBuf(InputBuf* buf) {
    std::vector<int32_t> out;
    while (int32_t e = InputBufPop(buf)) out.push_back(e);
    return out;
}

class InputTest : public InputEngineTest {
protected:
    Settings& S() { return game_->settings; }
    void AllKeysNone(KeyMap* map) {
        for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) (*map)[slot] = kKeyCodeNone;
    }
};

TEST_F(InputTest, KeyPressReachesTheButtonBufferWithTheFacingSwap) {
    // Player 1 configures "x" for A and keeps the arrows.
    KeyMap& keys = S().keyMap[0];
    AllKeysNone(&keys);
    keys[KeySlotRight] = 275;
    keys[KeySlotLeft] = 276;
    keys[KeySlotA] = 'x';
    ASSERT_EQ(InputRemapKeys(), 1);

    PushKey(SDLK_RIGHT, true);
    PushKey(SDLK_x, true);
    Codes captured = PollCaptured();
    // The game sees the internal codes: Right and player 1's built-in A ",".
    ASSERT_EQ(captured, (Codes{275, ','}));

    InputBuf facingRight;
    InputBuf facingLeft;
    facingLeft.facing = 1;
    for (int32_t code : captured) {
        FeedPlayer(&facingRight, S().internalMap[0], code);
        FeedPlayer(&facingLeft, S().internalMap[0], code);
    }
    EXPECT_EQ(DrainBuf(&facingRight), (Codes{2, 5}));
    EXPECT_EQ(DrainBuf(&facingLeft), (Codes{4, 5}));
    EXPECT_EQ(facingLeft.buttons[4], 1);

    PushKey(SDLK_RIGHT, false);
    captured = PollCaptured();
    ASSERT_EQ(captured, (Codes{275 | R}));
    FeedPlayer(&facingLeft, S().internalMap[0], captured[0]);
    EXPECT_EQ(DrainBuf(&facingLeft), (Codes{4 | 16}));
    EXPECT_EQ(facingLeft.buttons[4], 0);

    // The unconfigured built-in key "," now drives nothing.
    PushKeyTap(SDLK_COMMA);
    EXPECT_EQ(PollCaptured(), Codes{});
}

TEST_F(InputTest, KeyAndPadMergeOnOneInternalCode) {
    AttachVirtualPad(2, 0, 8);
    S().keyMap[0][KeySlotA] = ',';
    S().padMap[0][KeySlotA] = 5;  // pad 0, virtual 4: the first button
    S().usesJoystick[0] = 1;
    InputApplyConfig();
    ASSERT_EQ(PadEnabled, 1);
    ASSERT_EQ(InputRemapKeys(), 1);
    SDL_Joystick* pad = PadRecords[0].joystick;

    PushKey(SDLK_COMMA, true);
    SetPadButton(pad, 0, true);
    EXPECT_EQ(PollCaptured(), (Codes{','}));
    EXPECT_EQ(InputMergedStates[int(',')], kMergedKeyBit | kMergedPadBit);
    // Letting go of the key alone releases nothing.
    PushKey(SDLK_COMMA, false);
    EXPECT_EQ(PollCaptured(), Codes{});
    SetPadButton(pad, 0, false);
    EXPECT_EQ(PollCaptured(), (Codes{',' | R}));
    // The pad alone drives it too; the pad ring still has the raw codes.
    SetPadButton(pad, 0, true);
    EXPECT_EQ(PollCaptured(), (Codes{','}));
    EXPECT_EQ(PadQueuePop(), 5);
    EXPECT_EQ(PadQueuePop(), 5 | 0x100);
    EXPECT_EQ(PadQueuePop(), 5);
}

// Alt+Return switches full screen from the key ring; whatever Return is bound
// to (player 1's Start) is not pressed by it, with either Alt.
TEST_F(InputTest, AltReturnDrivesNothingButReturnAloneDoes) {
    const int32_t start = S().internalMap[0][KeySlotStart];
    ASSERT_GT(start, 0);
    for (SDL_Keycode alt : {SDLK_LALT, SDLK_RALT}) {
        SCOPED_TRACE(alt);
        PushKey(alt, true);
        PushKeyTap(SDLK_RETURN);
        Codes captured = PollCaptured();
        EXPECT_EQ(InputMergedStates[start], 0);
        PushKey(alt, false);
        const Codes released = PollCaptured();
        captured.insert(captured.end(), released.begin(), released.end());
        EXPECT_EQ(std::count(captured.begin(), captured.end(), start), 0);
        EXPECT_EQ(std::count(captured.begin(), captured.end(), start | R), 0);
    }
    PushKeyTap(SDLK_RETURN);
    EXPECT_EQ(PollCaptured(), (Codes{start, start | R}));
}

TEST_F(InputTest, FullCaptureRingKeepsTheNewest255) {
    // Without a remap table every key drives its own code.
    Codes expected;
    for (int32_t i = 0; i < 150; ++i) {
        PushKeyTap(SDLK_a);
        if (i * 2 >= 300 - 255) expected.push_back('a');
        if (i * 2 + 1 >= 300 - 255) expected.push_back('a' | R);
    }
    EXPECT_EQ(PollCaptured(), expected);
}

TEST_F(InputTest, HeldKeysAreResynchronised) {
    PushKey(SDLK_UP, true);
    SysPollEvents();
    InputCaptureClear();
    for (uint8_t& s : InputMergedStates) s = 0;
    InputResyncKeyStates();
    EXPECT_EQ(InputMergedStates[273], kMergedKeyBit);
    // A key released after the resync is released once.
    PushKey(SDLK_UP, false);
    EXPECT_EQ(PollCaptured(), (Codes{273 | R}));
}

TEST_F(InputTest, NothingIsCapturedWhileNoDeviceRuns) {
    KbdStarted = 0;
    InputOnKeyboardKey('q', 1);
    EXPECT_EQ(InputMergedStates[int('q')], kMergedKeyBit);
    KbdStarted = 1;
    EXPECT_EQ(InputCaptureHasEvent(), 0);
    EXPECT_EQ(InputCapturePop(), 0);
}

TEST_F(InputTest, InitRefusesWhileACallbackIsInstalled) {
    EXPECT_EQ(InputInit(), 0);  // the fixture's engine is running
    KbdCallback = nullptr;
    EXPECT_EQ(InputInit(), 0);  // the pad callback is still there
    PadCallback = nullptr;
    EXPECT_EQ(InputInit(), 1);
    InputDeinit();
    EXPECT_EQ(KbdCallback, nullptr);
    EXPECT_EQ(PadCallback, nullptr);
    EXPECT_TRUE(InputRemapTable.empty());
    EXPECT_EQ(InputCapturePop(), 0);
}

TEST(InputCodes, Normalisation) {
    struct Case {
        int32_t code;
        int32_t key;  // InputNormalizeKeyCode
        int32_t pad;  // InputNormalizePadCode
    };
    const Case cases[] = {
        {0, kMergedUnbound, 0},
        {1, 1, 513},
        {44, 44, 556},
        {127, 127, 639},
        {128, 128, kMergedUnbound},
        {129, 129, 641},
        {273, 273, (512 + 273 - 256) | R},
        {511, 511, (512 + 511 - 256) | R},
        {512, kMergedUnbound, kMergedUnbound},
        {512 + 44, 44 | R, kMergedUnbound},
        {256 + 5, 256 + 5, 517 | R},
        {256 + 128, 384, kMergedUnbound},
        {1023, 511 | R, kMergedUnbound},
        {1024, kMergedUnbound, kMergedUnbound},
        {-1, kMergedUnbound, kMergedUnbound},
        {INT32_MIN, kMergedUnbound, kMergedUnbound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InputNormalizeKeyCode(c.code), c.key);
        EXPECT_EQ(InputNormalizePadCode(c.code), c.pad);
    }
}

TEST(InputCodes, ButtonLookups) {
    KeyMap p1;
    KeyMap p2;
    const int32_t p1Keys[] = {273, 275, 274, 276, ',', '.', '/', 'l', ';', '\'', 13};
    const int32_t p2Keys[] = {'w', 'd', 's', 'a', 'f', 'g', 'h', 'r', 't', 'y', 'u'};
    for (int32_t i = 0; i < 11; ++i) {
        p1[i + 1] = p1Keys[i];
        p2[i + 1] = p2Keys[i];
    }
    // A key in two slots: the lower slot answers.
    p2[KeySlotZ] = 'g';
    struct Case {
        int32_t code;
        int32_t button1;  // InputKeyToButton with p1
        int32_t mask;     // InputKeyToButtonMask over both
        int32_t player;
    };
    const Case cases[] = {
        {273, 1, 1, 0},  {275, 2, 2, 0},    {276 | R, 4 + 16, 0, -1},  // releases give no menu button
        {',', 5, 16, 0}, {13, 11, 1024, 0}, {'u', 0, 1024, 1},          {'g', 0, 32, 1},
        {'z', 0, 0, -1}, {0, 0, 0, -1},     {kMergedUnbound, 0, 0, -1},
    };
    const KeyMap maps[2] = {p1, p2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InputKeyToButton(c.code, p1), c.button1);
        int32_t player = -1;
        EXPECT_EQ(InputKeyToButtonMask(maps, c.code, &player), c.mask);
        EXPECT_EQ(player, c.player);
    }
    EXPECT_EQ(InputKeyToButton('g', p2), 6);
    EXPECT_EQ(InputKeyToButton('g' | R, p2), 6 + 16);
    // Slot 12 and empty slots name nothing, not even the unbound code.
    KeyMap empty;
    EXPECT_EQ(InputKeyToButton(kMergedUnbound, empty), 0);
    empty[12] = 'k';
    int32_t player = -1;
    const KeyMap withTwelve[2] = {empty, empty};
    EXPECT_EQ(InputKeyToButtonMask(withTwelve, 'k', &player), 2048);

    EXPECT_EQ(InputKeyIsAttack(p1, ','), 1);
    EXPECT_EQ(InputKeyIsAttack(p1, '\''), 1);
    EXPECT_EQ(InputKeyIsAttack(p1, 13), 0);
    EXPECT_EQ(InputKeyIsAttack(p1, 273), 0);
    EXPECT_EQ(InputKeyIsAttack(p1, ',' | R), 0);
    EXPECT_EQ(InputKeyIsAttackOrStart(p1, 13), 1);
    EXPECT_EQ(InputKeyIsAttackOrStart(p1, 276), 0);
}

}  // namespace
