// The title menu driven by scripted keys: every item reached and taken by
// either player, hidden items skipped, Esc, the demo after the idle time,
// the information box, Options and back, and the markup printer's tags.
#include "game/menus/title_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/screens/motif.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"
#include "services/input/input_devices.h"
#include "tests/game/menus/menu_script.h"
#include "tests/support/input_events.h"
#include "tests/support/motif_text.h"

namespace {

class TitleMenuTest : public MenuScreenTest {
protected:
    void Load(KeyedText text = MotifText()) {
        LoadMotif(text);
        UseMotifFont();
    }
    FightVars& F() { return *Fight(); }
    // After the one-tick fade-in: down n times, then the given button.
    void Choose(int32_t downs, SDL_Keycode button) {
        Idle(2);
        for (int32_t i = 0; i < downs; ++i) Keys({SDLK_DOWN});
        Keys({button});
    }
};

TEST_F(TitleMenuTest, EveryItemIsTakenByThePlayerWhosePressedIt) {
    Load();
    struct Case {
        int32_t downs;
        SDL_Keycode button;  // Return is player 1's Start, f player 2's a
        int32_t item;
        int32_t player;
    };
    const Case cases[] = {
        {0, SDLK_RETURN, kTitleArcade, 0},
        {1, SDLK_RETURN, kTitleVersus, 0},
        {2, SDLK_f, kTitleTeamArcade, 1},
        {3, SDLK_RETURN, kTitleTeamVersus, 0},
        {4, SDLK_f, kTitleTeamCoop, 1},
        {5, SDLK_RETURN, kTitleSurvival, 0},
        {6, SDLK_COMMA, kTitleSurvivalCoop, 0},
        {7, SDLK_RETURN, kTitleTraining, 0},
        {8, SDLK_f, kTitleWatch, 1},
        {10, SDLK_RETURN, kTitleExit, 0},
        {11, SDLK_RETURN, kTitleArcade, 0},  // down wraps from Exit to Arcade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downs);
        F().menuItem = 0;
        Choose(c.downs, c.button);
        MenuTitleRun();
        EXPECT_EQ(F().menuItem, c.item);
        EXPECT_EQ(F().menuPlayer, c.player);
        EXPECT_EQ(QuitRequested, 0);
        steps_.clear();
    }
}

// Alt+Return switches full screen; its Return (player 1's Start) takes no
// item, though the mapped press comes out a tick before the raw key does.
TEST_F(TitleMenuTest, AltReturnSwitchesFullScreenAndTakesNoItem) {
    Load();
    static int toggles = 0;
    toggles = 0;
    const auto saved = ServicesImport.gfxToggleFullscreen;
    ServicesImport.gfxToggleFullscreen = [] {
        ++toggles;
        return 1;
    };
    onTick_ = [](int32_t tick) {
        if (tick == 3) {
            PushKey(SDLK_LALT, true);
            PushKey(SDLK_RETURN, true);
        } else if (tick == 6) {
            PushKey(SDLK_RETURN, false);
            PushKey(SDLK_LALT, false);
        }
    };
    F().menuItem = kTitleVersus;
    Idle(10);
    Keys({SDLK_ESCAPE});
    MenuTitleRun();
    ServicesImport.gfxToggleFullscreen = saved;
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(F().menuItem, kTitleExit) << "Esc, not the item under the cursor";
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(TitleMenuTest, TheCursorStartsOnTheLastItemAndWrapsUpwards) {
    Load();
    F().menuItem = kTitleTraining;
    Idle(2);
    Keys({SDLK_UP, SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleSurvivalCoop);
    F().menuItem = kTitleArcade;
    Idle(2);
    Keys({SDLK_UP, SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
}

TEST_F(TitleMenuTest, AnItemWithAnEmptyNameIsSkipped) {
    KeyedText text = MotifText();
    text.Set("Title Info", "menu.itemname.watch", "\"\"").Set("Title Info", "menu.itemname.options", "\"\"");
    Load(text);
    F().menuItem = kTitleTraining;
    Choose(1, SDLK_RETURN);
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    // A hidden last choice moves on to the next shown item.
    F().menuItem = kTitleWatch;
    Choose(0, SDLK_RETURN);
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
}

TEST_F(TitleMenuTest, EscDuringTheFadeInIsActedOnOnceTheFadeInEnds) {
    KeyedText text = MotifText();
    text.Set("Title Info", "fadein.time", "10").Set("Title Info", "fadeout.time", "5");
    Load(text);
    F().menuItem = kTitleVersus;
    Keys({SDLK_ESCAPE});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    EXPECT_EQ(F().menuPlayer, 0);
    // Ticks 0 to 9 fade in; the fade-out starts on tick 10 and ends after
    // tick 15; tick 16 is the last drawn.
    EXPECT_EQ(ticks_, 17);
}

TEST_F(TitleMenuTest, TheDemoStartsAfterTheWaitTimeOnlyWithCharacters) {
    KeyedText text = MotifText();
    text.Set("Demo Mode", "enabled", "1").Set("Demo Mode", "title.waittime", "30");
    Load(text);
    // Without characters the menu waits on.
    Idle(100);
    Keys({SDLK_ESCAPE});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    EXPECT_EQ(F().demo.running, 0);
    EXPECT_GT(ticks_, 100);

    AddCharacter(0, "brisk", 1, 1);
    ticks_ = 0;
    F().menuItem = kTitleTraining;
    Idle(20);
    Keys({SDLK_DOWN});  // a press starts the idle time again
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleVersus);
    EXPECT_EQ(F().menuPlayer, 0);
    EXPECT_EQ(F().demo.running, 1);
    EXPECT_EQ(F().demo.cycles, 0);
    // The press was on tick 20: idle ticks 21 to 51, the demo on the 31st.
    EXPECT_EQ(ticks_, 20 + 31 + 2);

    // Back from a demo the cursor is on the first item and the flag clear.
    steps_.clear();
    Choose(0, SDLK_RETURN);
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleArcade);
    EXPECT_EQ(F().demo.running, 0);
}

TEST_F(TitleMenuTest, AMenuWithoutItemsStartsADemoOrExits) {
    KeyedText text = MotifText();
    for (const char* item : {"arcade", "versus", "teamarcade", "teamversus", "teamcoop", "survival",
                             "survivalcoop", "training", "watch", "options", "exit"}) {
        text.Set("Title Info", std::string("menu.itemname.") + item, "\"\"");
    }
    Load(text);
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    EXPECT_EQ(ticks_, 0);
    AddCharacter(0, "brisk", 1, 1);
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleVersus);
    EXPECT_EQ(F().demo.running, 1);
}

TEST_F(TitleMenuTest, AFirstRunOpensTheInformationBoxOnce) {
    Load();
    game_->settings.firstRun = 1;
    // While the box is shown the cursor and the buttons do nothing; F1
    // closes it and the menu answers again while it slides out.
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_F1, SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleArcade);
    // The next visit does not open it; F1 does.
    Choose(0, SDLK_DOWN);
    Keys({SDLK_F1, SDLK_DOWN, SDLK_RETURN});
    Idle(60);
    Keys({SDLK_F1});
    Idle(60);
    Keys({SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleVersus);
}

TEST_F(TitleMenuTest, OptionsRunsAndTheTitleStartsAgain) {
    Load();
    F().menuItem = kTitleOptions;
    Choose(0, SDLK_RETURN);
    Keys({SDLK_ESCAPE});  // Esc leaves the options screen
    Idle(5);
    Keys({SDLK_UP, SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleWatch);
    const std::string log = LogText();
    EXPECT_NE(log.find("Options Screen\nReturn from Options Screen\n"), std::string::npos) << log;
}

TEST_F(TitleMenuTest, AClosedWindowTakesExit) {
    Load();
    PushQuit();
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    EXPECT_EQ(F().menuPlayer, 0);
}

class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game = &game_;
        small_.sizeH = 10;
        debug_.sizeH = 6;
        game_.smallFont = &small_;
        game_.debugFont = &debug_;
    }
    void TearDown() override { Game = nullptr; }
    GameVars game_;
    Font small_;
    Font debug_;
};

TEST_F(MarkupTest, TagsAtTheStartOfALineChooseFontAndColour) {
    struct Expect {
        std::string text;
        Font* font;
        int32_t y, r, g, b;
    };
    struct Case {
        const char* markup;
        std::vector<Expect> pieces;
    };
    const Case cases[] = {
        {"[big][col=1,2,3]X", {{"X", &small_, 100, 1, 2, 3}}},
        {"[small]a\nb", {{"a", &debug_, 106, 256, 256, 256}, {"b", &debug_, 107, 256, 256, 256}}},
        {"[bold]Y", {{"bold]Y", &small_, 100, 256, 256, 256}}},
        {"a[big]b[col=1,1,1]", {{"a[big]b[col=1,1,1]", &small_, 100, 256, 256, 256}}},
        // Font and colour carry over; a blank line only moves down.
        {"[col=9,8,7]one\n\n[small]two", {{"one", &small_, 110, 9, 8, 7}, {"two", &debug_, 122, 9, 8, 7}}},
        {"[col=5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const std::vector<MarkupPiece> got = MenuMarkupLayout(c.markup, 100);
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.pieces[i].text);
            EXPECT_EQ(got[i].font, c.pieces[i].font);
            EXPECT_EQ(got[i].y, c.pieces[i].y);
            EXPECT_EQ(got[i].r, c.pieces[i].r);
            EXPECT_EQ(got[i].g, c.pieces[i].g);
            EXPECT_EQ(got[i].b, c.pieces[i].b);
        }
    }
}

TEST_F(MarkupTest, LongLinesArePrintedInPiecesAndTheInfoTextEndsWithItsPrompt) {
    const std::string line(1100, 'x');
    const std::vector<MarkupPiece> got = MenuMarkupLayout(line.c_str(), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text.size(), 510u);
    EXPECT_EQ(got[2].text.size(), 80u);
    const std::string info = MenuInfoText();
    EXPECT_EQ(info.rfind("[big]Zemra version 1.00 RC7 (2010.03.20) ", 0), 0u);
    EXPECT_NE(info.find("(2010.03.20) \n\n[big][col=192,192,192]"), std::string::npos)
        << "the notice starts with a blank line";
    EXPECT_EQ(info.substr(info.size() - 21), "Press F1 to continue.");
}

}  // namespace

namespace {

TEST(TitleScroll, AWrapToTheLastItemScrollsTwoRowsATickAndGlides) {
    // Five rows of 13 shown; the cursor wrapped from the first item to the
    // eleventh, so ten items lie above it.
    int32_t target = 0, position = 0;
    std::vector<int32_t> targets, positions;
    for (int32_t tick = 1; tick <= 15; ++tick) {
        MenuTitleScroll(10, 13, 5, tick, &target, &position);
        targets.push_back(target);
        positions.push_back(position);
    }
    EXPECT_EQ(targets, (std::vector<int32_t>{26, 52, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78}));
    // A fifth of the way plus one each tick; within two it lands.
    EXPECT_EQ(positions, (std::vector<int32_t>{6, 16, 29, 39, 47, 54, 59, 63, 67, 70, 72, 74, 75, 78, 78}));
    // Back to the first item: up by two rows a tick; on tick 0 at once.
    MenuTitleScroll(0, 13, 5, 0, &target, &position);
    EXPECT_EQ(target, 52);
    EXPECT_EQ(position, 52);
}

}  // namespace

namespace {

TEST_F(TitleMenuTest, TheBoxCursorFollowsTheSelectedItem) {
    Load();
    // Items at y 100 and 113 (motif units, twice that in pixels); the box
    // cursor spans x -32 to 32 and y -10 to 2 around the item.
    uint16_t onFirst[2] = {}, onSecond[2] = {};
    onTick_ = [&](int32_t tick) {
        if (tick == 4) {
            onFirst[0] = Pixel(257, 181);
            onSecond[0] = Pixel(257, 207);
        }
        if (tick == 8) {
            onFirst[1] = Pixel(257, 181);
            onSecond[1] = Pixel(257, 207);
        }
    };
    Idle(5);
    Keys({SDLK_DOWN});
    Idle(3);
    Keys({SDLK_ESCAPE});
    MenuTitleRun();
    EXPECT_NE(onFirst[0], 0);
    EXPECT_EQ(onSecond[0], 0);
    EXPECT_EQ(onFirst[1], 0);
    EXPECT_NE(onSecond[1], 0);
}

TEST_F(TitleMenuTest, APsxPadsButtonElevenIsEsc) {
    ASSERT_GE(AttachVirtualPad(0, 0, 12), 0);
    Settings& s = game_->settings;
    s.joystickType[1] = s.activeJoystickType[1] = 22;
    s.usesJoystick[1] = 1;
    ASSERT_GT(PadInit(), 0);
    Load();
    Idle(2);
    PadTap(PadRecords[0].joystick, 10);  // pad code 11
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleExit);
    EXPECT_EQ(QuitRequested, 0);
    // Another pad type takes the same button as a button.
    s.activeJoystickType[1] = 1;
    F().menuItem = kTitleVersus;
    Idle(2);
    PadTap(PadRecords[0].joystick, 10);
    Idle(5);
    Keys({SDLK_RETURN});
    MenuTitleRun();
    EXPECT_EQ(F().menuItem, kTitleVersus);
}

}  // namespace

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TitleMenuTest, TheMainLoopPlaysTheIntroOnceBeforeTheTitleAndEndsOnExit) {
    KeyedText text = MotifText();
    text.Set("Files", "intro.storyboard", "intro.def");
    Load(text);
    const std::string played = "Playing storyboard intro.def";
    for (int32_t run = 0; run < 2; ++run) {
        Idle(2);
        Keys({SDLK_ESCAPE});
        EXPECT_EQ(GameMainLoop(1), 1);
        EXPECT_EQ(F().menuItem, kTitleExit);
        EXPECT_EQ(F().demo.introPlayed, 1);
        EXPECT_EQ(Count(LogText(), played), 1u);
    }
    // An ending or a game over clears the flag: the intro comes again.
    F().demo.introPlayed = 0;
    Idle(2);
    Keys({SDLK_ESCAPE});
    GameMainLoop(1);
    EXPECT_EQ(Count(LogText(), played), 2u);
}

}  // namespace
