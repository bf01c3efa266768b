// The options screen driven by scripted keys: every row changed and saved
// into a configuration file whose comments and line endings stay, loading,
// the defaults question, the sub-pages and their keys; and the values as
// the rows show them.
#include "game/menus/options_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "services/config/config.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/game/menus/menu_script.h"
#include "tests/support/config_text.h"
#include "tests/support/motif_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Changes only the first occurrence. When the searched text is absent the test fails and prints
// that text, and the input comes back unchanged so that the later comparison still runs.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Expects bare line feeds. Text that already had CR LF would end up with a doubled carriage
// return.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each test starts from a known file that is already loaded. file_ holds exactly what was written,
// so a test can compare the file with it or derive the expected result from it.
class OptionsMenuTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        LoadMotif(MotifText());
        UseMotifFont();
        // The motif line is swapped before the line endings are converted, because the searched
        // text ends in a bare line feed and would no longer match once a carriage return stood
        // before it.
        file_ =
            Crlf(Replace(FullConfigText(), "motif = data/mine/system.def\n", "motif = data/system.def\n"));
        WriteConfig(file_);
        CfgLoadOptions();
    }
    void Repeat(SDL_Keycode key, int32_t times) {
        for (int32_t i = 0; i < times; ++i) Keys({key});
    }
    GameOptions& O() { return game_->settings.options; }
    std::string file_;
};

// The whole script is queued first and only then played by MenuOptionsRun. The cursor is never
// reset between the groups of keys, so a row added or moved in the menu shifts every change after
// it.
TEST_F(OptionsMenuTest, EveryRowChangedAndSavedKeepsTheFileAsTheUserWroteIt) {
    ASSERT_EQ(O().difficulty, 5);
    Repeat(SDLK_RIGHT, 4);  // 5 to 8, and no further
    Keys({SDLK_DOWN});
    Repeat(SDLK_LEFT, 10);  // 120 to 30, and no further
    Keys({SDLK_DOWN});
    // None is stored as -1, which is why the expected file below has "Time = -1".
    Repeat(SDLK_RIGHT, 4);  // 60, 80, 99, None, None
    Keys({SDLK_DOWN});
    Repeat(SDLK_LEFT, 5);  // 2 to -3
    Keys({SDLK_DOWN});
    // One press more than the distance of 60, so a volume that ran past its upper end would show.
    // The 31 presses from 30 down to 0 check the lower end in the same way.
    Repeat(SDLK_RIGHT, 61);  // 40 to 100
    Keys({SDLK_DOWN});
    Repeat(SDLK_LEFT, 31);   // 30 to 0
    Keys({SDLK_F2});         // TEAM MODE CONFIG at once
    Repeat(SDLK_RIGHT, 16);  // 150 to 300
    // The first Left takes teamLoseOnKO from 1 to 0, and the second shows that it stays there and
    // does not wrap round. Esc then closes only the sub-page.
    Keys({SDLK_DOWN, SDLK_LEFT, SDLK_LEFT, SDLK_ESCAPE});
    Keys({SDLK_F1});  // INPUT CONFIG: player 1's column by the arrows, player 2's by w s a d
    Keys({SDLK_DOWN, SDLK_LEFT, SDLK_s, SDLK_d, SDLK_ESCAPE});
    // Back on Input Config, which F1 pressed: down to Load/Save, Save, press.
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_RETURN});
    Keys({SDLK_ESCAPE});  // closes the message
    Keys({SDLK_ESCAPE});  // leaves
    MenuOptionsRun();
    EXPECT_EQ(steps_.size(), 1u);  // the last quiet tick is not needed
    // Shows that Esc ended the screen, since a script that runs out closes the window and sets
    // this flag.
    EXPECT_EQ(QuitRequested, 0);

    std::string want = file_;
    want = Replace(want, "Difficulty = 5   ; 1 to 8\r\n", "Difficulty = 8   ; 1 to 8\r\n");
    // The shorter number is padded with a blank, so the remark after it keeps its column: "120;"
    // becomes "30 ;".
    want = Replace(want, "Life = 120;per cent\r\n", "Life = 30 ;per cent\r\n");
    want = Replace(want, "Time = 60\r\n", "Time = -1\r\n");
    want = Replace(want, "GameSpeed = 2\r\n", "GameSpeed = -3\r\n");
    want = Replace(want, "WavVolume = 40\r\n", "WavVolume = 100\r\n");
    want = Replace(want, "MidiVolume = 30\r\n", "MidiVolume = 0\r\n");
    want = Replace(want, "Team.1VS2Life = 150\r\n", "Team.1VS2Life = 300\r\n");
    want = Replace(want, "Team.LoseOnKO = 1\r\n", "Team.LoseOnKO = 0\r\n");
    want = Replace(want, "P1.Joystick.type = 1\r\n", "P1.Joystick.type = 0\r\n");
    want = Replace(want, "P2.Joystick.type = 0   ; no pad\r\n", "P2.Joystick.type = 1   ; no pad\r\n");
    // The entire text is compared, so a lost remark, a changed line ending or a touched key that
    // is not listed above fails too.
    EXPECT_EQ(ReadConfig(), want);

    // Read back, the file gives the same options.
    game_->settings.options = GameOptions{};
    // The options were just set back to their initial values, so what is checked next has to come
    // from the saved file.
    CfgLoadOptions();
    EXPECT_EQ(O().difficulty, 8);
    EXPECT_EQ(O().life, 30);
    EXPECT_EQ(O().time, -1);
    EXPECT_EQ(O().gameSpeed, -3);
    EXPECT_EQ(O().wavVolume, 100);
    EXPECT_EQ(O().midiVolume, 0);
    EXPECT_EQ(O().team1VS2Life, 300);
    EXPECT_EQ(O().teamLoseOnKO, 0);
    // The joystick types lie beside the options in the settings, not inside them, so the reset
    // above does not clear them.
    EXPECT_EQ(game_->settings.joystickType[0], 0);
    EXPECT_EQ(game_->settings.joystickType[1], 1);
}

// The options are changed in memory only, so 5 for the difficulty can come back only by loading
// the file.
TEST_F(OptionsMenuTest, LoadTakesTheFileBackAndTheTeamDefaultsNeedNoQuestion) {
    O().difficulty = 2;
    O().team1VS2Life = 120;
    // Up from the first row wraps to the end of the page: one press reaches the last row, two the
    // defaults and three Load/Save, which stands on Load until Right is pressed.
    Keys({SDLK_UP, SDLK_UP, SDLK_UP, SDLK_RETURN});  // Load/Save on Load
    Keys({SDLK_DOWN, SDLK_UP});                      // moving closes the message
    Keys({SDLK_F2, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE});
    MenuOptionsRun();
    EXPECT_EQ(O().difficulty, 5);
    // The file has 150, so 200 shows that the team defaults were applied after the load and not
    // overwritten by it.
    EXPECT_EQ(O().team1VS2Life, 200);
    EXPECT_EQ(O().teamLoseOnKO, 0);
    EXPECT_EQ(ReadConfig(), file_);
    const std::string log = LogText();
    EXPECT_EQ(log.find("Config keys menu"), std::string::npos);
}

TEST_F(OptionsMenuTest, TheDefaultsQuestionResetsOnlyOnYes) {
    // Esc with the question open answers No and closes it; the next Esc leaves.
    Keys({SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE});
    MenuOptionsRun();
    EXPECT_EQ(O().difficulty, 5);
    EXPECT_EQ(steps_.size(), 1u);

    // Yes resets the six main options, not the team ones.
    Keys({SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_RIGHT, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN});
    MenuOptionsRun();
    EXPECT_EQ(O().difficulty, 4);
    EXPECT_EQ(O().life, 100);
    EXPECT_EQ(O().time, 99);
    EXPECT_EQ(O().gameSpeed, 0);
    EXPECT_EQ(O().wavVolume, 50);
    EXPECT_EQ(O().midiVolume, 50);
    // Still the file's value; the team page's own defaults would have made it 200.
    EXPECT_EQ(O().team1VS2Life, 150);
    // Resetting changes memory only. The file stays as it was until Save is chosen.
    EXPECT_EQ(ReadConfig(), file_);
}

// The script ends inside the Input Config page, so the closed window has to end that page and the
// options screen behind it.
TEST_F(OptionsMenuTest, AClosedWindowLeavesFromEveryPage) {
    Keys({SDLK_F1});
    MenuOptionsRun();  // the script's end closes the window
    EXPECT_EQ(QuitRequested, 1);
}

TEST(OptionsValues, RowsShowTheirValues) {
    GameVars game;
    Game = &game;
    GameOptions& o = game.settings.options;
    // One option to set and the row that shows it. Page 0 is the main page and page 1 the team
    // page. The setters capture nothing, so they convert to plain function pointers.
    struct Case {
        void (*set)(GameOptions&);
        int32_t page, row;
        const char* text;
    };
    // The options are not reset between cases, so earlier values remain; each case reads only the
    // row it has just set. Difficulties 2, 3 and 6 pin where the word changes, and the last case
    // is a row without a value.
    const Case cases[] = {
        {[](GameOptions& o) { o.difficulty = 2; }, 0, 0, "Easy 2"},
        {[](GameOptions& o) { o.difficulty = 3; }, 0, 0, "Medium 3"},
        {[](GameOptions& o) { o.difficulty = 6; }, 0, 0, "Hard 6"},
        {[](GameOptions& o) { o.life = 300; }, 0, 1, "300%"},
        {[](GameOptions& o) { o.time = -1; }, 0, 2, "None"},
        {[](GameOptions& o) { o.time = 40; }, 0, 2, "40"},
        {[](GameOptions& o) { o.gameSpeed = -3; }, 0, 3, "Slow 3"},
        {[](GameOptions& o) { o.gameSpeed = 0; }, 0, 3, "Normal"},
        {[](GameOptions& o) { o.gameSpeed = 9; }, 0, 3, "Fast 9"},
        {[](GameOptions& o) { o.wavVolume = 0; }, 0, 4, "Off"},
        {[](GameOptions& o) { o.midiVolume = 100; }, 0, 5, "Max"},
        {[](GameOptions& o) { o.midiVolume = 37; }, 0, 5, "37"},
        {[](GameOptions& o) { o.team1VS2Life = 120; }, 1, 0, "120%"},
        {[](GameOptions& o) { o.teamLoseOnKO = 0; }, 1, 1, "Team loses"},
        {[](GameOptions& o) { o.teamLoseOnKO = 1; }, 1, 1, "AI keeps fighting"},
        {[](GameOptions& o) { o.teamLoseOnKO = 2; }, 1, 1, "Control AI"},  // only from a file
        {[](GameOptions&) {}, 0, 6, ""},
    };
    for (const Case& c : cases) {
        c.set(o);
        EXPECT_EQ(MenuOptionsValueText(c.page, c.row), c.text);
    }
    for (auto [type, text] : {std::pair{0, "Disabled"},
                              {1, "Enabled"},
                              {6, "6 button"},
                              {20, "Sidewinder"},
                              {21, "SNESKey"},
                              {22, "PSX Pad"},
                              {23, "N64 Pad"}}) {
        EXPECT_EQ(MenuJoystickTypeText(type), text);
    }
    // The global must not keep pointing at the local game once this test returns.
    Game = nullptr;
}

// Each result is fed back in as the next start. Steps are 20 wide except at the top: 80 goes to 99
// instead of 100, and from 99 the way down returns to 80, not 79. Both ends hold: -1 stays -1
// going up, and 20 stays 20 going down.
TEST(OptionsValues, TheTimeLimitStepsToNoneAndBack) {
    std::vector<int32_t> up = {20};
    for (int32_t i = 0; i < 5; ++i) up.push_back(MenuTimeStep(up.back(), 1));
    EXPECT_EQ(up, (std::vector<int32_t>{20, 40, 60, 80, 99, -1}));
    EXPECT_EQ(MenuTimeStep(-1, 1), -1);
    std::vector<int32_t> down = {-1};
    for (int32_t i = 0; i < 6; ++i) down.push_back(MenuTimeStep(down.back(), -1));
    EXPECT_EQ(down, (std::vector<int32_t>{-1, 99, 80, 60, 40, 20, 20}));
}

}  // namespace

namespace {

class JoystickTypeTest : public MenuScreenTest {};

TEST_F(JoystickTypeTest, AnotherPlayersJoystickKeepsItsActiveType) {
    ASSERT_GE(AttachVirtualPad(0, 0, 12), 0);
    Settings& s = game_->settings;
    // The chosen type and the type in use are separate fields. Both are set here, as if player 1
    // had been playing with this pad before the menu changes player 2.
    s.joystickType[0] = s.activeJoystickType[0] = 22;
    s.usesJoystick[0] = 1;
    ASSERT_GT(PadInit(), 0);
    // A marker in player 2's chosen map. It has to turn up in the active map once that player's
    // joystick is switched on.
    s.padMap[1][KeySlotA] = 37;
    MenuSetJoystickType(1, 1);
    EXPECT_EQ(s.activeJoystickType[0], 22);
    EXPECT_EQ(s.usesJoystick[1], 1);
    EXPECT_EQ(s.activeJoystickType[1], 1);
    EXPECT_EQ(s.activePadMap[1][KeySlotA], 37);
    EXPECT_NE(LogText().find("Setting up input\nRemapping keys...OK\n"), std::string::npos);
    // Nobody with a joystick: the pads stop.
    MenuSetJoystickType(0, 0);
    // Player 1 was switched off just before, so this call removes the last joystick user. It also
    // empties player 2's active map, where the marker 37 had been.
    MenuSetJoystickType(1, 0);
    EXPECT_EQ(PadEnabled, 0);
    EXPECT_EQ(s.activeJoystickType[0], 0);
    EXPECT_EQ(s.activePadMap[1][KeySlotA], kPadCodeNone);
}

// No virtual pad is attached here. The choice is still recorded in joystickType, while
// usesJoystick stays 0 because there is nothing to read from.
TEST_F(JoystickTypeTest, AJoystickChosenWithoutAPadStaysChosenButUnused) {
    Settings& s = game_->settings;
    MenuSetJoystickType(0, 1);
    EXPECT_EQ(s.joystickType[0], 1);
    EXPECT_EQ(s.usesJoystick[0], 0);
    EXPECT_EQ(s.usesJoystick[1], 0);
    EXPECT_EQ(PadEnabled, 0);
}

}  // namespace
