// The key and joystick configuration screen driven by scripted keys and a
// virtual joystick: a player's keys reassigned and remapped, Space
// disabling controls, Esc undoing an assignment, the defaults, the cursor's
// rows, and the values as the screen names them.
#include "game/menus/key_config_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "services/config/key_config.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "tests/game/menus/menu_script.h"
#include "tests/support/input_events.h"
#include "tests/support/motif_text.h"

namespace {

class KeyConfigMenuTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        LoadMotif(MotifText());
        UseMotifFont();
        Settings& s = game_->settings;
        for (int32_t p = 0; p < 2; ++p) {
            Fill(&s.keyMap[p], kDefaultKeys[p]);
            Fill(&s.padMap[p], kDefaultPadButtons[p]);
        }
        InputSetActivePadMaps(&s);
        ASSERT_EQ(InputRemapKeys(), 1);
    }
    static void Fill(KeyMap* map, const int32_t (&codes)[kKeyMapControlCount]) {
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) (*map)[kKeyMapControlSlots[i]] = codes[i];
    }
    KeyMap& Keys1() { return game_->settings.keyMap[0]; }
    KeyMap& Keys2() { return game_->settings.keyMap[1]; }
    // The internal code a physical key drives now, 0 none.
    static int32_t Drives(int32_t key) {
        const int32_t at = InputNormalizeKeyCode(key);
        return at > 0 && at < int32_t(InputRemapTable.size()) ? InputRemapTable[size_t(at)] : 0;
    }
};

constexpr SDL_Keycode kNewKeys[kKeyMapControlCount] = {SDLK_i, SDLK_k, SDLK_j, SDLK_l, SDLK_1, SDLK_2,
                                                       SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7};

TEST_F(KeyConfigMenuTest, ConfigAllReassignsEveryKeyOfOnePlayer) {
    Keys({SDLK_F2});  // Config all for player 2
    for (SDL_Keycode k : kNewKeys) Keys({k});
    Keys({SDLK_ESCAPE});
    const int32_t tick = MenuKeyConfigRun(kKeyConfigKeys, 100);
    EXPECT_EQ(tick, 100 + ticks_);  // the options screen's count goes on
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Keys2()[kKeyMapControlSlots[i]], int32_t(kNewKeys[i]));
        // The new key drives player 2's internal code; the old one nothing.
        EXPECT_EQ(Drives(kNewKeys[i]), kDefaultKeys[1][i]);
        EXPECT_EQ(Keys1()[kKeyMapControlSlots[i]], kDefaultKeys[0][i]);
    }
    EXPECT_EQ(Drives('w'), 0);
    EXPECT_EQ(Drives(LegacyKeyUp), LegacyKeyUp);
    EXPECT_NE(LogText().find("Setting up input\nRemapping keys...OK\n"), std::string::npos);
    // A key press now arrives as the player's internal code.
    PushKeyTap(SDLK_i);
    EXPECT_EQ(PollCaptured(), (std::vector<int32_t>{'w', 'w' | kMergedReleaseBit}));
}

TEST_F(KeyConfigMenuTest, SpaceDisablesAndEscUndoesTheWholeAssignment) {
    // Player 1: Space for every control.
    Keys({SDLK_F1});
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) Keys({SDLK_SPACE});
    // Player 2: two keys, a new start that keeps them, one more, then Esc
    // brings back all eleven as they were when the second start began.
    Keys({SDLK_F2, SDLK_i, SDLK_k, SDLK_F2, SDLK_j, SDLK_ESCAPE});
    Keys({SDLK_ESCAPE});
    MenuKeyConfigRun(kKeyConfigKeys, 0);
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) {
        EXPECT_EQ(Keys1()[kKeyMapControlSlots[i]], kKeyCodeNone);
        EXPECT_EQ(MenuKeyConfigValueText(kKeyConfigKeys, Keys1()[kKeyMapControlSlots[i]]), "Not used");
        const int32_t kept = i == 0 ? 'i' : (i == 1 ? 'k' : kDefaultKeys[1][i]);
        EXPECT_EQ(Keys2()[kKeyMapControlSlots[i]], kept);
    }
    // Player 1's internal codes are out of reach.
    for (int32_t code = 1; code < int32_t(InputRemapTable.size()); ++code) {
        for (int32_t i = 0; i < kKeyMapControlCount; ++i)
            EXPECT_NE(InputRemapTable[size_t(code)], kDefaultKeys[0][i]);
    }
}

TEST_F(KeyConfigMenuTest, DefaultAndTheCursorsRows) {
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) Keys1()[kKeyMapControlSlots[i]] = 'a' + i;
    // Down from Config all is Default; Return there resets player 1.
    Keys({SDLK_DOWN, SDLK_RETURN});
    // Up from Default is Config all, up from Config all is Exit.
    Keys({SDLK_UP, SDLK_UP, SDLK_RETURN});
    MenuKeyConfigRun(kKeyConfigKeys, 0);
    for (int32_t i = 0; i < kKeyMapControlCount; ++i)
        EXPECT_EQ(Keys1()[kKeyMapControlSlots[i]], kDefaultKeys[0][i]);
    EXPECT_EQ(ticks_, 9);  // the Return on Exit ends the screen at once
}

TEST_F(KeyConfigMenuTest, AKeyBothPlayersTookDrivesPlayerTwo) {
    Keys({SDLK_F1, SDLK_q});
    for (int32_t i = 1; i < kKeyMapControlCount; ++i) Keys({SDLK_SPACE});
    Keys({SDLK_F2, SDLK_q});
    for (int32_t i = 1; i < kKeyMapControlCount; ++i) Keys({SDLK_SPACE});
    Keys({SDLK_ESCAPE});
    MenuKeyConfigRun(kKeyConfigKeys, 0);
    EXPECT_EQ(Drives('q'), 'w');
}

TEST_F(KeyConfigMenuTest, AVirtualJoystickAssignsItsButtons) {
    ASSERT_GE(AttachVirtualPad(0, 0, 12), 0);
    Settings& s = game_->settings;
    s.joystickType[0] = s.activeJoystickType[0] = 1;
    s.usesJoystick[0] = 1;
    InputApplyConfig();
    ASSERT_EQ(PadEnabled, 1);
    SDL_Joystick* pad = PadRecords[0].joystick;
    // Config all for player 1, then buttons 11 down to 1 (pad codes 11 to 1).
    Keys({SDLK_F1});
    for (int32_t b = 10; b >= 0; --b) PadTap(pad, b);
    Keys({SDLK_ESCAPE});
    MenuKeyConfigRun(kKeyConfigPads, 0);
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) {
        EXPECT_EQ(s.padMap[0][kKeyMapControlSlots[i]], 11 - i);
        EXPECT_EQ(s.activePadMap[0][kKeyMapControlSlots[i]], 11 - i);
    }
    EXPECT_EQ(s.padMap[1][KeySlotA], kDefaultPadButtons[1][4]);
    // Button 11 (pad code 11) is now player 1's up.
    SetPadButton(pad, 10, true);
    EXPECT_EQ(PollCaptured(), (std::vector<int32_t>{LegacyKeyUp}));
    EXPECT_EQ(MenuKeyConfigValueText(kKeyConfigPads, s.padMap[0][KeySlotJump]), "A-11");
}

TEST(KeyConfigValues, CodesAreNamedSafely) {
    struct Case {
        int32_t mode, code;
        const char* text;
    };
    const Case cases[] = {
        {kKeyConfigKeys, kKeyCodeNone, "Not used"},
        {kKeyConfigKeys, 0, "Not used"},
        {kKeyConfigKeys, -5, "Not used"},  // from a hand-edited file
        {kKeyConfigKeys, LegacyKeyUp, "up"},
        {kKeyConfigKeys, 'a', "a"},
        {kKeyConfigKeys, 400, ""},
        {kKeyConfigKeys, 9999, ""},
        {kKeyConfigPads, kPadCodeNone, "Not used"},
        {kKeyConfigPads, -1, "Not used"},
        {kKeyConfigPads, 37, "B-05"},
        {kKeyConfigPads, 1, "A-01"},
        {kKeyConfigPads, 107, "D-11"},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuKeyConfigValueText(c.mode, c.code), c.text) << c.code;
}

}  // namespace
