/*
 * Checks how the players' key and pad maps become one remap table, and how applying the
 * configuration starts or skips the pads. A test writes configured codes into the settings, calls
 * InputRemapKeys or InputApplyConfig, then inspects InputRemapTable, the log or the codes captured
 * from pushed events. Whatever device an event comes from, a bound control arrives as the internal
 * code for that player and slot, which InputKeyToButton turns back into a slot. The settings must
 * be filled before the call, since the table is built from them at that moment.
 */
#include "services/config/key_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "tests/support/input_events.h"

namespace {

using Codes = std::vector<int32_t>;

class KeyConfigTest : public InputEngineTest {
protected:
    Settings& S() { return game_->settings; }
    // The log without its header.
    std::string LogBody() {
        // The title text is 11 characters long, so the second search starts on the line after it
        // and that line is dropped too. If no newline is found there, the whole log is returned.
        std::string log = ReadFile("zemra.log");
        size_t pos = log.find("status log\n");
        pos = log.find('\n', pos + 11);
        return pos == std::string::npos ? log : log.substr(pos + 1);
    }
    // Codes come in control order and are placed through kKeyMapControlSlots; a slot not listed
    // there keeps its old value. The array reference makes the compiler reject a list of another
    // length.
    static void FillMap(KeyMap* map, const int32_t (&codes)[kKeyMapControlCount]) {
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) (*map)[kKeyMapControlSlots[i]] = codes[i];
    }
    // Starts at slot 1 because slot 0 is no control; it keeps its value.
    static void FillNone(KeyMap* map, int32_t none) {
        for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) (*map)[slot] = none;
    }
};

TEST_F(KeyConfigTest, DefaultKeysAreTheInternalCodes) {
    const KeyMap& p1 = S().internalMap[0];
    const KeyMap& p2 = S().internalMap[1];
    const int32_t p1Slots[kKeyMapSlots] = {0, 273, 275, 274, 276, ',', '.', '/', 'l', ';', '\'', 13, 0};
    const int32_t p2Slots[kKeyMapSlots] = {0, 'w', 'd', 's', 'a', 'f', 'g', 'h', 'r', 't', 'y', 'u', 0};
    for (int32_t slot = 0; slot < kKeyMapSlots; ++slot) {
        EXPECT_EQ(p1[slot], p1Slots[slot]) << slot;
        EXPECT_EQ(p2[slot], p2Slots[slot]) << slot;
    }
    // Player two's codes lie 32 above player one's for the same control: 1 becomes 33 and 11
    // becomes 43.
    EXPECT_EQ(kDefaultPadButtons[0][0], 1);
    EXPECT_EQ(kDefaultPadButtons[0][10], 11);
    EXPECT_EQ(kDefaultPadButtons[1][0], 33);
    EXPECT_EQ(kDefaultPadButtons[1][10], 43);
}

TEST_F(KeyConfigTest, DefaultConfigurationDrivesEveryControl) {
    FillMap(&S().keyMap[0], kDefaultKeys[0]);
    FillMap(&S().keyMap[1], kDefaultKeys[1]);
    FillNone(&S().activePadMap[0], kPadCodeNone);
    FillNone(&S().activePadMap[1], kPadCodeNone);
    ASSERT_EQ(InputRemapKeys(), 1);
    EXPECT_EQ(LogBody(), "Remapping keys...OK\nReinitializing input engine...OK\n");
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) {
            // The default keys are themselves the internal codes, so each must map to itself.
            int32_t key = kDefaultKeys[p][i];
            EXPECT_EQ(InputRemapTable[size_t(key)], key);
        }
    }
    PushKeyTap(SDLK_w);
    PushKey(SDLK_RETURN, true);
    EXPECT_EQ(PollCaptured(), (Codes{'w', 'w' | kMergedReleaseBit, 13}));
    // Starts at -1 so that the check below proves the lookup wrote the zero-based player number.
    int32_t player = -1;
    EXPECT_EQ(InputKeyToButtonMask(S().internalMap, 'w', &player), 1);
    EXPECT_EQ(player, 1);
}

TEST_F(KeyConfigTest, AKeyBothPlayersConfiguredDrivesPlayerTwo) {
    FillNone(&S().keyMap[0], kKeyCodeNone);
    FillNone(&S().keyMap[1], kKeyCodeNone);
    S().keyMap[0][KeySlotA] = 'q';
    S().keyMap[1][KeySlotB] = 'q';
    // Two controls of one player on one key: the later control takes it.
    S().keyMap[0][KeySlotX] = 'e';
    S().keyMap[0][KeySlotY] = 'e';
    ASSERT_EQ(InputRemapKeys(), 1);
    // 'g' is player two's internal code for B, so player one's claim on 'q' is lost.
    EXPECT_EQ(InputRemapTable['q'], 'g');
    EXPECT_EQ(InputRemapTable['e'], ';');
    PushKey(SDLK_q, true);
    Codes captured = PollCaptured();
    ASSERT_EQ(captured, (Codes{'g'}));
    EXPECT_EQ(InputKeyToButton(captured[0], S().internalMap[1]), KeySlotB);
    // A result of 0 means that no slot holds the code, which is why slot 0 can't be a control.
    EXPECT_EQ(InputKeyToButton(captured[0], S().internalMap[0]), 0);
}

TEST_F(KeyConfigTest, NoneEverywhereLeavesThePlayerUnreachable) {
    FillNone(&S().keyMap[0], kKeyCodeNone);
    FillMap(&S().keyMap[1], kDefaultKeys[1]);
    FillNone(&S().activePadMap[0], kPadCodeNone);
    FillNone(&S().activePadMap[1], kPadCodeNone);
    ASSERT_EQ(InputRemapKeys(), 1);
    for (int32_t code = 0; code < kMergedCodeCount; ++code) {
        int32_t internal = InputRemapTable[size_t(code)];
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) EXPECT_NE(internal, kDefaultKeys[0][i]) << code;
    }
    EXPECT_EQ(InputRemapTable[kMergedUnbound], 0);
}

TEST_F(KeyConfigTest, CodesOutsideTheTableBindNothing) {
    // Keyboard: out of range, release bits, negative; pads: past 128, release
    // bits, negative and the empty code 0.
    const int32_t keys[kKeyMapControlCount] = {0,         600,       1000, 1023,     1024, -5,
                                               INT32_MAX, INT32_MIN, 512,  512 + 13, 5000};
    // Stray high bits must not be masked off: 256 + 5 would turn into pad code 5, just as 512 + 13
    // above would turn into key 13.
    const int32_t pads[kKeyMapControlCount] = {0,   128, 129,  200,       255,      256 + 5,
                                               511, -1,  1000, INT32_MIN, INT32_MAX};
    FillMap(&S().keyMap[0], keys);
    FillMap(&S().keyMap[1], keys);
    FillMap(&S().activePadMap[0], pads);
    FillMap(&S().activePadMap[1], pads);
    // Unusable codes are ignored rather than reported, so the call still succeeds.
    ASSERT_EQ(InputRemapKeys(), 1);
    // Asserted first because the loop indexes the table up to this size.
    ASSERT_EQ(InputRemapTable.size(), size_t(kMergedCodeCount));
    for (int32_t code = 0; code < kMergedCodeCount; ++code)
        EXPECT_EQ(InputRemapTable[size_t(code)], 0) << code;
}

TEST_F(KeyConfigTest, ApplyWithoutPadsClearsTheJoystickFlags) {
    FillMap(&S().padMap[0], kDefaultPadButtons[0]);
    FillMap(&S().padMap[1], kDefaultPadButtons[1]);
    S().usesJoystick[0] = 1;
    InputApplyConfig();
    // A pad failure does not stop the input engine from being reinitialized, so the callbacks
    // checked below are still installed.
    EXPECT_EQ(LogBody(), "Initializing pads...failed\nReinitializing input engine...OK\n");
    EXPECT_EQ(S().usesJoystick[0], 0);
    EXPECT_EQ(S().usesJoystick[1], 0);
    // Player 1's active map was taken before the pads failed; player 2 has none.
    EXPECT_EQ(S().activePadMap[0][KeySlotA], 5);
    for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) EXPECT_EQ(S().activePadMap[1][slot], kPadCodeNone);
    EXPECT_EQ(S().activePadMap[1][0], 0);
    EXPECT_EQ(KbdCallback, InputOnKeyboardKey);
    EXPECT_EQ(PadCallback, InputOnPadButton);
}

TEST_F(KeyConfigTest, ApplyRestartsThePads) {
    AttachVirtualPad(2, 1, 12);
    S().usesJoystick[1] = 1;
    FillMap(&S().padMap[1], kDefaultPadButtons[0]);  // player 2 on the first pad
    InputApplyConfig();
    ASSERT_EQ(PadEnabled, 1);
    // The second call finds the pads running and must shut them down before starting them again,
    // hence the extra log line.
    InputApplyConfig();
    EXPECT_EQ(LogBody(),
              "Initializing pads...OK\nReinitializing input engine...OK\n"
              "Deinitializing pads\nInitializing pads...OK\nReinitializing input engine...OK\n");
    EXPECT_EQ(S().usesJoystick[1], 1);
    // With both keyboard maps emptied, only the active pad map left by InputApplyConfig can bind
    // anything.
    FillNone(&S().keyMap[0], kKeyCodeNone);
    FillNone(&S().keyMap[1], kKeyCodeNone);
    ASSERT_EQ(InputRemapKeys(), 1);
    // Button 0 of a pad with 2 axes and a hat is pad code 9: player 2's Y.
    SetPadButton(PadRecords[0].joystick, 0, true);
    Codes captured = PollCaptured();
    // The pad press arrives as 't', the same code that player two's keyboard default for Y gives.
    ASSERT_EQ(captured, (Codes{'t'}));
    EXPECT_EQ(InputKeyToButton(captured[0], S().internalMap[1]), KeySlotY);
}

TEST_F(KeyConfigTest, DisabledJoysticksAreNotStarted) {
    AttachVirtualPad(2, 0, 4);
    // This flag overrides usesJoystick even with a pad attached: the log has no pad line at all,
    // unlike a failed start.
    game_->noJoy = 1;
    S().usesJoystick[0] = 1;
    InputApplyConfig();
    EXPECT_EQ(PadEnabled, 0);
    EXPECT_EQ(LogBody(), "Reinitializing input engine...OK\n");
}

}  // namespace
