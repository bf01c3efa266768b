// The select screen driven by scripted keys: one and two players in every
// team mode, random select, the stage, palettes, backing out, the demo's
// automatic choices, the return from a match; and the cursor, team-menu and
// stage moves one by one.
#include "game/screens/select_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "game/screens/select_file.h"
#include "game/screens/select_private.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "tests/support/motif_text.h"
#include "tests/support/screen_world.h"

namespace {

class SelectScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        RandSeedGlobal(4321);
    }
    // Three characters on the first row of the 2 x 3 grid.
    void ThreeCharacters(const KeyedText& text = MotifText()) {
        LoadMotif(text);
        AddCharacter(0, "AA", 10, 11);
        AddCharacter(1, "AB", 12, 13);
        AddCharacter(2, "BA", 14, 0);
    }
    static Team& T(int side) { return Fight()->teams[side]; }
    static const LineupMember& Member(int side, int lineup, int member) {
        return T(side).lineups[lineup].members[member];
    }
    // Runs the select screen tick by tick until it ends (at most n ticks).
    static int32_t RunTicks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            if (!SelectTick()) return SelectEnd();
            SelectDraw();
        }
        ADD_FAILURE() << "the select screen did not end in " << n << " ticks";
        return SelectEnd();
    }
    static int32_t RunTicksFrom(int32_t mode, int32_t player) {
        SelectBegin(mode, player);
        return RunTicks(3000);
    }
    static int32_t SelectRunStageForTest(ScreenInput in) {
        return SelectRunStage(0, SelectState.programs, &in);
    }
};

// Player 1's keys: arrows, a ",", b ".", c "/", x "l", y ";", z "'", Start Return.
// Player 2's: w s a d, a "f", b "g", c "h", Start "u".

TEST_F(SelectScreenTest, ArcadeOnePlayerPicksAFighterAndTheOpponentsAreLeftOpen) {
    ThreeCharacters();
    Taps({SDLK_RIGHT, SDLK_COMMA});
    ASSERT_EQ(SelectRun(0, 0), 1);
    EXPECT_EQ(Fight()->arcadeSide, 1);
    EXPECT_EQ(Fight()->gameType, kGameNormal);
    EXPECT_EQ(T(0).lineupCount, 1);
    EXPECT_EQ(T(0).teamSize, 1);
    EXPECT_EQ(T(0).lineups[0].teamMode, kTeamModeSingle);
    EXPECT_EQ(T(0).lineups[0].memberCount, 1);
    const LineupMember& m = Member(0, 0, 0);
    EXPECT_EQ(m.playerNo, 1);
    EXPECT_EQ(m.charIndex, 1);
    EXPECT_EQ(m.palette, 0);
    EXPECT_EQ(m.keyMap, 0);
    EXPECT_EQ(m.aiControlled, 0);
    // The other side is set up for the arcade order to fill.
    EXPECT_EQ(T(1).lineupCount, 1);
    EXPECT_EQ(T(1).teamSize, 1);
    EXPECT_EQ(Member(1, 0, 0).playerNo, 2);
    EXPECT_EQ(Member(1, 0, 0).charIndex, -1);
    EXPECT_EQ(Member(1, 0, 0).aiControlled, 1);
    EXPECT_EQ(Fight()->stagePath, "");  // no stage step
    EXPECT_EQ(MotifGet()->select.lastPicked[0][0].column, 1);
    EXPECT_EQ(MotifGet()->select.lastPicked[0][0].row, 0);
}

TEST_F(SelectScreenTest, ArcadeChosenByPlayerTwoFightsOnSideTwo) {
    ThreeCharacters();
    Taps({SDLK_f});  // player 2 starts on cell (0, 2)
    ASSERT_EQ(SelectRun(0, 1), 1);
    EXPECT_EQ(Fight()->arcadeSide, 2);
    EXPECT_EQ(Member(1, 0, 0).charIndex, 2);
    EXPECT_EQ(Member(1, 0, 0).playerNo, 2);
    EXPECT_EQ(Member(1, 0, 0).keyMap, 1);
    EXPECT_EQ(Member(0, 0, 0).charIndex, -1);
    EXPECT_EQ(Member(0, 0, 0).playerNo, 1);
}

TEST_F(SelectScreenTest, VersusBothPlayersPickAtOnceAndEitherChoosesTheStage) {
    ThreeCharacters();
    AddStage("stages/one.def", "One");
    AddStage("stages/two.def", "Two");
    // Both on the same character with the same button; then player 2 steps
    // the stage to the first, player 1 to the second and confirms.
    Taps({SDLK_RIGHT, SDLK_a, SDLK_COMMA, SDLK_f, SDLK_d, SDLK_RIGHT, SDLK_COMMA});
    ASSERT_EQ(SelectRun(1, 0), 1);
    EXPECT_EQ(Fight()->arcadeSide, 0);
    EXPECT_EQ(Member(0, 0, 0).charIndex, 1);
    EXPECT_EQ(Member(1, 0, 0).charIndex, 1);
    EXPECT_EQ(Member(0, 0, 0).palette, 0);
    EXPECT_EQ(Member(1, 0, 0).palette, 1);  // the first was taken
    EXPECT_EQ(Member(1, 0, 0).keyMap, 1);
    EXPECT_EQ(Fight()->stagePath, "stages/two.def");
}

TEST_F(SelectScreenTest, TeamArcadeSimulAgainstTurnsOfThree) {
    ThreeCharacters();
    // Simul (the default item); two fighters; the opponents' menu (side 2's
    // layout, where left raises the value): Turns, 3.
    Taps({SDLK_COMMA, SDLK_COMMA, SDLK_RIGHT, SDLK_COMMA, SDLK_DOWN, SDLK_LEFT, SDLK_COMMA});
    ASSERT_EQ(SelectRun(2, 0), 1);
    EXPECT_EQ(Fight()->arcadeSide, 1);
    EXPECT_EQ(T(0).lineupCount, 1);
    EXPECT_EQ(T(0).teamSize, 2);
    EXPECT_EQ(T(0).lineups[0].teamMode, kTeamModeSimul);
    EXPECT_EQ(T(0).lineups[0].partnerRule, kPartnerComputer);
    EXPECT_EQ(T(0).lineups[0].memberCount, 2);
    EXPECT_EQ(Member(0, 0, 0).charIndex, 0);
    EXPECT_EQ(Member(0, 0, 0).aiControlled, 0);
    EXPECT_EQ(Member(0, 0, 1).charIndex, 1);
    EXPECT_EQ(Member(0, 0, 1).playerNo, 3);
    EXPECT_EQ(Member(0, 0, 1).keyMap, 0);
    EXPECT_EQ(Member(0, 0, 1).aiControlled, 1);  // the computer's partner
    EXPECT_EQ(T(1).lineupCount, 3);
    EXPECT_EQ(T(1).teamSize, 3);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(T(1).lineups[l].teamMode, kTeamModeSingle) << l;
        EXPECT_EQ(T(1).lineups[l].memberCount, 1) << l;
        EXPECT_EQ(Member(1, l, 0).playerNo, 2) << l;
        EXPECT_EQ(Member(1, l, 0).aiControlled, 1) << l;
    }
    const SelectInfo& si = MotifGet()->select;
    EXPECT_EQ(si.teamChoice[0].item, kTeamModeSimul);
    EXPECT_EQ(si.teamChoice[1].item, kTeamModeTurns);
    EXPECT_EQ(si.teamChoice[1].value, 3);
}

TEST_F(SelectScreenTest, TeamVersusTurnsOfThreeAgainstSingle) {
    ThreeCharacters();
    AddStage("stages/one.def", "One");
    // Player 1: Turns, 3, and three picks; player 2: Single and a pick; then
    // player 2 confirms the stage on random.
    Taps({SDLK_DOWN, SDLK_RIGHT, SDLK_COMMA, SDLK_COMMA, SDLK_RIGHT, SDLK_COMMA, SDLK_RIGHT, SDLK_COMMA,
          SDLK_w, SDLK_f, SDLK_f, SDLK_f});
    ASSERT_EQ(SelectRun(3, 0), 1);
    EXPECT_EQ(T(0).lineupCount, 3);
    EXPECT_EQ(T(0).teamSize, 3);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(T(0).lineups[l].memberCount, 1) << l;
        EXPECT_EQ(Member(0, l, 0).charIndex, l) << l;
        EXPECT_EQ(Member(0, l, 0).playerNo, 1) << l;
        // Each fighter of a turns team is the player's own, one after another.
        EXPECT_EQ(Member(0, l, 0).aiControlled, 0) << l;
        EXPECT_EQ(Member(0, l, 0).keyMap, 0) << l;
    }
    EXPECT_EQ(T(0).lineups[0].teamMode, kTeamModeSingle);
    EXPECT_EQ(T(0).lineups[1].teamMode, kTeamModeSingle);
    EXPECT_EQ(T(1).lineupCount, 1);
    EXPECT_EQ(T(1).lineups[0].teamMode, kTeamModeSingle);
    EXPECT_EQ(Member(1, 0, 0).charIndex, 2);
    EXPECT_EQ(Fight()->stagePath, "stages/one.def");  // random from a list of one
}

TEST_F(SelectScreenTest, TeamCoopTheSecondFighterIsPickedByPlayerTwo) {
    ThreeCharacters();
    // Player 1 picks; player 2 moves the cursor on and picks; player 1 takes
    // Single for the opponents.
    Taps({SDLK_COMMA, SDLK_d, SDLK_d, SDLK_f, SDLK_UP, SDLK_COMMA});
    ASSERT_EQ(SelectRun(4, 0), 1);
    EXPECT_EQ(T(0).lineups[0].teamMode, kTeamModeSimul);
    EXPECT_EQ(T(0).lineups[0].partnerRule, kPartnerOtherPlayer);
    EXPECT_EQ(Member(0, 0, 0).charIndex, 0);
    EXPECT_EQ(Member(0, 0, 1).charIndex, 2);
    EXPECT_EQ(Member(0, 0, 1).playerNo, 3);
    EXPECT_EQ(Member(0, 0, 1).keyMap, 1);
    EXPECT_EQ(Member(0, 0, 1).aiControlled, 0);
    EXPECT_EQ(T(1).lineups[0].teamMode, kTeamModeSingle);
    EXPECT_EQ(T(1).lineups[0].memberCount, 1);
}

TEST_F(SelectScreenTest, SurvivalTrainingAndWatchSetTheirSidesAndGameTypes) {
    struct Case {
        int32_t mode;
        std::vector<SDL_Keycode> keys;
        int32_t gameType, survivalSide, otherChar;
        int32_t ai;  // player 1's first fighter
    };
    const Case cases[] = {
        {5, {SDLK_UP, SDLK_COMMA, SDLK_COMMA, SDLK_COMMA, SDLK_COMMA}, kGameSurvival, 1, -1, 0},
        {7, {SDLK_COMMA, SDLK_LEFT, SDLK_COMMA, SDLK_COMMA}, kGameTraining, 0, 1, 0},
        {8,
         {SDLK_COMMA, SDLK_COMMA, SDLK_COMMA, SDLK_RIGHT, SDLK_RIGHT, SDLK_COMMA, SDLK_COMMA},
         kGameWatch,
         0,
         2,
         1},
    };
    ThreeCharacters();
    for (const Case& c : cases) {
        for (SDL_Keycode k : c.keys) PushKeyTap(k);
        ASSERT_EQ(SelectRun(c.mode, 0), 1) << c.mode;
        EXPECT_EQ(Fight()->gameType, c.gameType) << c.mode;
        EXPECT_EQ(Fight()->survivalSide, c.survivalSide) << c.mode;
        EXPECT_EQ(Fight()->arcadeSide, 0) << c.mode;
        EXPECT_EQ(Member(0, 0, 0).charIndex, 0) << c.mode;
        EXPECT_EQ(Member(0, 0, 0).aiControlled, c.ai) << c.mode;
        EXPECT_EQ(Member(1, 0, 0).charIndex, c.otherChar) << c.mode;
        EXPECT_EQ(Member(1, 0, 0).keyMap, c.mode == 5 ? 1 : 0) << c.mode;
    }
}

TEST_F(SelectScreenTest, ARandomCellPicksTheCharacterItShows) {
    LoadMotif(MotifText());
    AddCharacter(0, "AA", 10, 11);
    AddCharacter(1, "AB", 12, 13);
    AddRandomCell(2);
    Taps({SDLK_RIGHT, SDLK_RIGHT, SDLK_x, SDLK_x, SDLK_x, SDLK_COMMA});  // x: a key of no player
    ASSERT_EQ(SelectRun(0, 0), 1);
    const int32_t picked = Member(0, 0, 0).charIndex;
    EXPECT_TRUE(picked == 0 || picked == 1) << picked;
    // In arcade runs the character's cell is remembered, not the random one.
    EXPECT_EQ(MotifGet()->select.lastPicked[0][0].column, picked);
    EXPECT_EQ(SelectState.cursors[0][0].column, 2);
    EXPECT_EQ(SelectState.cursors[0][0].state, kSelectCursorDone);
}

TEST_F(SelectScreenTest, TheRandomCellChangesItsCharacterEverySwitchTime) {
    KeyedText text = MotifText();
    text.Set("Select Info", "cell.random.switchtime", "3");
    LoadMotif(text);
    for (int c = 0; c < 3; ++c) AddCharacter(c, "AB", 10 + c, 0);
    AddRandomCell(3);
    SelectBegin(0, 0);
    Taps({SDLK_DOWN});
    std::vector<int32_t> shown;
    for (int i = 0; i < 14; ++i) {
        ASSERT_EQ(SelectTick(), 1);
        shown.push_back(SelectState.picks[0].shownColumn);
    }
    // On the random cell from the first tick on; a new character every third
    // tick of the step, never the one before.
    for (size_t i = 1; i < shown.size(); ++i) {
        if (i % 3 == 0) {
            EXPECT_NE(shown[i], shown[i - 1]) << i;
        } else if (i > 1) {
            EXPECT_EQ(shown[i], shown[i - 1]) << i;
        }
    }
    EXPECT_EQ(SelectState.picks[0].row, 1);
    EXPECT_EQ(SelectState.picks[0].column, 0);
    SelectEnd();
}

TEST_F(SelectScreenTest, StartHeldPicksTheSecondSixPalettes) {
    ThreeCharacters();
    CharSlot& slot = Game->charTable->slots[0];
    slot.palKeymap[6] = 9;  // a2 chooses palette 9
    SelectBegin(0, 0);
    PushKey(SDLK_RETURN, true);
    ASSERT_EQ(SelectTick(), 1);  // Start alone picks nothing
    PushKeyTap(SDLK_COMMA);
    ASSERT_EQ(SelectTick(), 1);
    EXPECT_EQ(SelectState.sideComplete[0], 1);
    PushKey(SDLK_RETURN, false);
    ASSERT_EQ(RunTicks(40), 1);
    EXPECT_EQ(Member(0, 0, 0).palette, 8);
}

TEST_F(SelectScreenTest, EscapeAClosedWindowOrAKeyInADemoBacksOut) {
    ThreeCharacters();
    T(0).lineupCount = 3;  // the game's teams stay as they were
    PushKeyTap(SDLK_ESCAPE);
    EXPECT_EQ(SelectRun(0, 0), 0);
    EXPECT_EQ(T(0).lineupCount, 3);

    PushQuit();
    EXPECT_EQ(SelectRun(1, 0), 0);
    QuitRequested = 0;

    Fight()->demo.running = 1;
    PushKeyTap(SDLK_x);
    EXPECT_EQ(SelectRun(1, 0), 0);
    EXPECT_EQ(T(0).lineupCount, 3);
}

TEST_F(SelectScreenTest, AutomaticSelectionChoosesEverythingAtRandom) {
    ThreeCharacters();
    AddStage("stages/one.def", "One");
    AddStage("stages/two.def", "Two");
    Fight()->stressTest = 1;
    ASSERT_EQ(RunTicksFrom(3, 0), 1);
    for (int side = 0; side < 2; ++side) {
        const Team& t = T(side);
        ASSERT_GE(t.lineupCount, 1) << side;
        for (int l = 0; l < t.lineupCount; ++l) {
            for (int k = 0; k < t.lineups[l].memberCount; ++k) {
                EXPECT_GE(Member(side, l, k).charIndex, 0) << side;
                EXPECT_LT(Member(side, l, k).charIndex, 3) << side;
            }
        }
    }
    EXPECT_TRUE(Fight()->stagePath == "stages/one.def" || Fight()->stagePath == "stages/two.def");
}

TEST_F(SelectScreenTest, BackFromAMatchTheTeamMenusConfirmAtOnce) {
    ThreeCharacters();
    MotifGet()->select.teamChoice[0] = SelectTeamChoice{kTeamModeTurns, 2};
    MotifGet()->select.teamChoice[1] = SelectTeamChoice{kTeamModeSingle, -1};
    MotifGet()->select.lastPicked[0][1] = SelectCellPos{2, 0};
    Fight()->match.backToSelect = 1;
    // Only the two picks: the second starts on its remembered cell.
    Taps({SDLK_COMMA, SDLK_COMMA});
    ASSERT_EQ(SelectRun(2, 0), 1);
    EXPECT_EQ(T(0).lineupCount, 2);
    EXPECT_EQ(Member(0, 0, 0).charIndex, 0);
    EXPECT_EQ(Member(0, 1, 0).charIndex, 2);
    EXPECT_EQ(T(1).lineupCount, 1);
    EXPECT_EQ(T(1).lineups[0].memberCount, 1);
}

class SelectMovesTest : public SelectScreenTest {
protected:
    // A 1 x 5 grid with characters on the cells given.
    void Row(std::initializer_list<int32_t> cells) {
        KeyedText text = MotifText();
        text.Set("Select Info", "rows", "1").Set("Select Info", "columns", "5");
        LoadMotif(text);
        for (int32_t c : cells) AddCharacter(c, "AB", 10, 0);
    }
    static int32_t Move(int32_t bits, int32_t* column, int32_t player = 0, int32_t cursorPlayer = 0) {
        int32_t row = 0;
        return SelectMoveCursor(bits, player, column, &row, cursorPlayer);
    }
};

TEST_F(SelectMovesTest, TheCursorStepsOverEmptyCellsAndWrapsOnlyWhenAsked) {
    struct Case {
        int32_t wrapping, moveOver;
        int32_t from, bits, to;
    };
    Row({0, 3, 4});
    const Case cases[] = {
        {0, 0, 4, kButtonRight, 4},  // the edge
        {1, 0, 4, kButtonRight, 0},  // wraps
        {1, 0, 0, kButtonLeft, 4},
        {0, 0, 0, kButtonRight, 3},  // over the empty cells
        {0, 1, 0, kButtonRight, 1},  // onto the empty cell
        {0, 0, 3, kButtonLeft, 0},
        {0, 0, 0, kButtonUp, 0},  // one row: nowhere to go
        {0, 0, 0, kButtonLeft | kButtonRight, 3},
    };
    for (const Case& c : cases) {
        MotifGet()->select.wrapping = c.wrapping;
        MotifGet()->select.moveOverEmptyBoxes = c.moveOver;
        int32_t column = c.from;
        Move(c.bits, &column);
        EXPECT_EQ(column, c.to) << c.from << " bits " << c.bits << " wrap " << c.wrapping;
    }
}

TEST_F(SelectMovesTest, ARowOfEmptyCellsKeepsTheCursor) {
    Row({2});
    for (int32_t wrapping : {0, 1}) {
        MotifGet()->select.wrapping = wrapping;
        int32_t column = 2;
        Move(kButtonRight, &column);
        EXPECT_EQ(column, 2);
        Move(kButtonLeft, &column);
        EXPECT_EQ(column, 2);
    }
}

TEST_F(SelectMovesTest, ButtonsGivePaletteIndexesOnlyOnOccupiedCellsForTheCursorsPlayer) {
    Row({0, 1, 2, 3, 4});
    Select()->cells[4].character = kSelectCellEmpty;
    MotifGet()->select.moveOverEmptyBoxes = 1;
    struct Case {
        int32_t bits;
        int32_t player;
        int32_t from;
        int32_t result;
        int32_t to;
    };
    const Case cases[] = {
        {kButtonA, 0, 0, 0, 0},
        {kButtonB, 0, 0, 1, 0},
        {kButtonC, 0, 0, 2, 0},
        {kButtonX, 0, 0, 3, 0},
        {kButtonY, 0, 0, 4, 0},
        {kButtonZ, 0, 0, 5, 0},
        {kButtonA | kButtonZ, 0, 0, 5, 0},      // z first
        {kButtonRight | kButtonB, 0, 0, 1, 1},  // moves, then picks
        {kButtonStart, 0, 0, -1, 0},
        {0, 0, 0, -1, 0},
        {kButtonA, 1, 0, -1, 0},                 // another player's input
        {kButtonRight | kButtonA, 1, 0, -1, 0},  // moves nothing either
        {kButtonA, 0, 4, -1, 4},                 // an empty cell
    };
    for (const Case& c : cases) {
        int32_t column = c.from;
        EXPECT_EQ(Move(c.bits, &column, c.player), c.result) << c.bits;
        EXPECT_EQ(column, c.to) << c.bits;
    }
    InputMergedStates[LegacyKeyReturn] = kMergedKeyBit;  // Start held
    int32_t column = 0;
    EXPECT_EQ(Move(kButtonC, &column), 8);
    InputMergedStates[LegacyKeyReturn] = 0;
    // Without characters nothing moves.
    Game->charTable->count = 0;
    column = 0;
    EXPECT_EQ(Move(kButtonRight | kButtonA, &column), -1);
    EXPECT_EQ(column, 0);
}

TEST_F(SelectScreenTest, TheTeamMenuMovesItemsAndValuesWithinTheirBounds) {
    ThreeCharacters();
    SelectBegin(2, 0);  // the first step is the own side's menu
    SelectTeamMenuItems(0, SelectState.programs, 1);
    SelectTeamMenu& menu = SelectState.menus[0];
    ASSERT_EQ(menu.count, 3);
    EXPECT_STREQ(menu.items[0].name, "Single");
    EXPECT_STREQ(menu.items[2].name, "Turns");
    EXPECT_EQ(menu.current, 1);  // the default item
    EXPECT_EQ(menu.shown, 1);
    struct Case {
        int32_t bits, direction, wrapping;
        int32_t current, value;  // of the current item afterwards
        int32_t result;
    };
    const Case cases[] = {
        {kButtonDown, 1, 0, 2, 2, -1},                                    // Turns
        {kButtonRight, 1, 0, 2, 3, -1},                                   // its value up
        {kButtonRight, 1, 0, 2, 4, -1},  {kButtonRight, 1, 0, 2, 4, -1},  // at its maximum
        {kButtonRight, -1, 0, 2, 3, -1},                                  // side 2's layout: mirrored
        {kButtonDown, 1, 0, 2, 3, -1},                                    // the last item without wrapping
        {kButtonDown, 1, 1, 0, -1, -1},                                   // wraps to Single
        {kButtonRight, 1, 1, 0, -1, -1},                                  // Single has no value
        {kButtonUp, 1, 1, 2, 3, -1},     {kButtonLeft, 1, 1, 2, 2, -1},
        {kButtonLeft, 1, 1, 2, 2, -1},  // at its minimum
        {kButtonStart, 1, 1, 2, 2, 2},   {kButtonY, 1, 1, 2, 2, 2},
    };
    for (const Case& c : cases) {
        MotifGet()->select.teamMenuMoveWrapping = c.wrapping;
        EXPECT_EQ(SelectTeamMenuInput(&menu, c.bits, c.direction), c.result) << c.bits;
        EXPECT_EQ(menu.current, c.current) << c.bits;
        EXPECT_EQ(menu.items[menu.current].value, c.value) << c.bits;
    }
    SelectEnd();
}

TEST_F(SelectScreenTest, TheStageMovesByOneAndByTenAndWrapsThroughRandom) {
    ThreeCharacters();
    for (int i = 1; i <= 12; ++i) AddStage("stages/" + std::to_string(i) + ".def", "S");
    SelectBegin(1, 0);
    SelectState.programs[0].entered = 1;  // the stage step, already shown
    SelectState.stageStepRan = 1;
    struct Case {
        int32_t from, bits, to;
    };
    const Case cases[] = {
        {-1, kButtonLeft, 11}, {0, kButtonLeft, -1}, {5, kButtonLeft, 4},  {11, kButtonRight, -1},
        {-1, kButtonRight, 0}, {-1, kButtonUp, -1},  {9, kButtonUp, -1},   {10, kButtonUp, 0},
        {11, kButtonUp, 1},    {-1, kButtonDown, 9}, {5, kButtonDown, 11}, {11, kButtonDown, 11},
    };
    for (const Case& c : cases) {
        SelectState.stage.index = c.from;
        ScreenInput in;
        in.bits = c.bits;
        EXPECT_EQ(SelectRunStageForTest(in), 0);
        EXPECT_EQ(SelectState.stage.index, c.to) << c.from << " bits " << c.bits;
    }
    ScreenInput confirm;
    confirm.bits = kButtonA;
    confirm.player = 1;  // not this step's player
    EXPECT_EQ(SelectRunStageForTest(confirm), 0);
    confirm.player = 0;
    EXPECT_EQ(SelectRunStageForTest(confirm), 1);
    SelectState.stage.index = 3;
    ASSERT_EQ(SelectEnd(), 1);
    EXPECT_EQ(Fight()->stagePath, "stages/4.def");
}

TEST_F(SelectScreenTest, WithoutStagesTheStageIsRandomAndThePathEmpty) {
    ThreeCharacters();
    Fight()->stagePath = "stages/old.def";
    Taps({SDLK_COMMA, SDLK_f, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_COMMA});
    ASSERT_EQ(SelectRun(1, 0), 1);
    EXPECT_EQ(SelectState.stage.index, -1);
    EXPECT_EQ(Fight()->stagePath, "");
}

using SelectScreenDeathTest = SelectScreenTest;

TEST_F(SelectScreenDeathTest, TheTagModeAndAMalformedMenuStepAreFatal) {
    ThreeCharacters();
    SelectBegin(2, 0);
    SelectProgram* programs = SelectState.programs;
    programs[0].steps[1].params[0] = kTeamMenuTag;
    ScreenInput confirm;
    confirm.bits = kButtonA;
    EXPECT_EXIT(SelectRunTeamMenu(0, programs, 1, &confirm), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("Error message: Not yet implemented"));
    programs[0].steps[1].params[4] = 1;
    EXPECT_EXIT(SelectTeamMenuItems(0, programs, 1), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("Error message: Menu - programmer's fault"));
    SelectEnd();
}

}  // namespace
