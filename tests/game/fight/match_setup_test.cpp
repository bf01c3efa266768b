// Setting up a match: rounds to win, the turns recovery, the life balance of
// unequal teams and survival, each member's life; the quick match of the
// command line and the demo fight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/char/char_slot.h"
#include "character/player/player.h"
#include "game/fight/match.h"
#include "game/main/cmdline.h"
#include "game/screens/select_file.h"
#include "tests/support/fight_world.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

// A team of count line-ups whose first one holds members fighters in the mode.
void MakeTeam(Team* team, int32_t count, int32_t members, int32_t mode = kTeamModeSingle) {
    *team = Team{};
    team->lineupCount = count;
    // Line-up 0 alone takes the asked mode and size. With count 3 and members 1 in turns mode,
    // line-ups 1 and 2 are single ones of one fighter. count must fit the lineups array.
    for (int32_t l = 0; l < count; ++l) {
        team->lineups[l].teamMode = l == 0 ? mode : kTeamModeSingle;
        team->lineups[l].memberCount = l == 0 ? members : 1;
        for (LineupMember& m : team->lineups[l].members) m.charIndex = -1;  // no players to make
    }
}

// Each test fills the fight variables by hand, calls one setup function and reads the result back
// from the same world. The character table made in SetUp is needed by the quick match and the
// demo, which look characters up in it.
class MatchSetupTest : public TempDirTest {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(SelectVarsCreate());
        ASSERT_TRUE(SelectAllocCharTable());
    }
    void TearDown() override {
        // A test may have put pointers to its own local fighters here, and those are gone once its
        // body returns. They are set to null without being followed, before the world itself is
        // destroyed.
        for (Player*& p : Game->players) p = nullptr;
        SelectFreeCharTable();
        SelectVarsFree();
    }
    FightVars& F() { return world_.Fight(); }
    Team* Teams() { return world_.Fight().teams; }

    FightWorld world_;
};

// In the two rows with worked numbers the ratio is c / b: 0.5 / 0.75 = 2/3 for the simul team, and
// (1/3) / (1/2) = 2/3 for the turns team. The larger side is the one that loses life; its opponent
// stays at 1.
TEST_F(MatchSetupTest, LifeBalanceBetweenUnequalTeams) {
    struct Case {
        const char* what;
        int32_t lineups1, members1, mode1, lineups2, members2, mode2;
        int32_t wins, vs2Life, survival, quick;
        float ratio1, ratio2;
    };
    const Case cases[] = {
        {"single against single", 1, 1, kTeamModeSingle, 1, 1, kTeamModeSingle, 2, 200, 0, 0, 1.0f, 1.0f},
        // b = 150 x (2 / 2) / 200 = 0.75, c = 1 / 2: team 1 gets 2/3.
        {"simul of two with 150", 1, 2, kTeamModeSimul, 1, 1, kTeamModeSingle, 2, 150, 0, 0, 2.0f / 3.0f,
         1.0f},
        {"single against simul", 1, 1, kTeamModeSingle, 1, 2, kTeamModeSimul, 2, 200, 0, 0, 1.0f, 0.5f},
        {"option 0 counts as 200", 1, 2, kTeamModeSimul, 1, 1, kTeamModeSingle, 2, 0, 0, 0, 0.5f, 1.0f},
        {"a negative option too", 1, 2, kTeamModeSimul, 1, 1, kTeamModeSingle, 2, -50, 0, 0, 0.5f, 1.0f},
        {"no wins count as one", 1, 1, kTeamModeSingle, 1, 1, kTeamModeSingle, 0, 200, 0, 0, 1.0f, 1.0f},
        // The single team must win three rounds: b = 1 / 2, c = 1 / 3.
        {"turns of three against single", 3, 1, kTeamModeTurns, 1, 1, kTeamModeSingle, 2, 200, 0, 0,
         2.0f / 3.0f, 1.0f},
        {"a quick match keeps full life", 1, 2, kTeamModeSimul, 1, 1, kTeamModeSingle, 2, 150, 0, 1, 1.0f,
         1.0f},
        {"survival of one line-up", 1, 1, kTeamModeSingle, 1, 1, kTeamModeSingle, 2, 200, 1, 0, 1.0f, 1.0f},
        {"survival of three line-ups", 3, 1, kTeamModeTurns, 1, 1, kTeamModeSingle, 2, 200, 1, 0, 0.8f, 1.0f},
        {"empty teams are left alone", 1, 0, kTeamModeSingle, 1, 0, kTeamModeSingle, 2, 200, 0, 0, 1.0f,
         1.0f},
    };
    // Every row writes all its inputs again, the survival side and quick flag included, so no row
    // depends on the one before it. MakeTeam also clears the ratio left by the last setup.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTeam(&Teams()[0], c.lineups1, c.members1, c.mode1);
        MakeTeam(&Teams()[1], c.lineups2, c.members2, c.mode2);
        F().roundConfig.matchWins = c.wins;
        world_.Vars().settings.options.team1VS2Life = c.vs2Life;
        F().survivalSide = c.survival;
        F().match.quickMatch = c.quick;
        GameSetupMatch();
        EXPECT_FLOAT_EQ(Teams()[0].lifeRatio, c.ratio1);
        EXPECT_FLOAT_EQ(Teams()[1].lifeRatio, c.ratio2);
    }
}

TEST_F(MatchSetupTest, RoundsToWinAndTurnsRecovery) {
    // Two different values, so that a mix-up of wins and draws would show in the checks below.
    F().roundConfig.matchWins = 2;
    F().roundConfig.matchMaxDrawGames = 3;
    MakeTeam(&Teams()[0], 1, 1);
    MakeTeam(&Teams()[1], 1, 1);
    GameSetupMatch();
    for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(Teams()[t].roundsToWin, 2);
        EXPECT_EQ(Teams()[t].maxDrawGames, 3);
        EXPECT_EQ(Teams()[t].lifeReset, 1);
        EXPECT_EQ(Teams()[t].recoveryBase, 0);
    }
    // Turns against single: both teams recover between rounds; the single
    // team must beat every line-up.
    MakeTeam(&Teams()[0], 1, 1);
    MakeTeam(&Teams()[1], 3, 1, kTeamModeTurns);
    GameSetupMatch();
    for (int32_t t = 0; t < 2; ++t) {
        // The recovery values are the same for both teams, although only the second one fights in
        // turns. The three draws allowed by the configuration drop to 0 here.
        EXPECT_EQ(Teams()[t].recoveryBase, 125);
        EXPECT_FLOAT_EQ(Teams()[t].recoveryBonus, 275.0f);
        EXPECT_FLOAT_EQ(Teams()[t].recoveryFactor, 0.6f);
        EXPECT_EQ(Teams()[t].lifeReset, 0);
        EXPECT_EQ(Teams()[t].maxDrawGames, 0);
    }
    // One win for each of the three opposing line-ups, in place of the configured 2, which still
    // holds for the turns team.
    EXPECT_EQ(Teams()[0].roundsToWin, 3);
    EXPECT_EQ(Teams()[1].roundsToWin, 2);

    // Survival: the human side never wins the match by rounds.
    F().survivalSide = 2;
    // MakeTeam leaves the survival side alone, so it stays at 2, which is index 1 of the teams,
    // for both setups below.
    MakeTeam(&Teams()[0], 1, 1);
    MakeTeam(&Teams()[1], 1, 1);
    GameSetupMatch();
    EXPECT_EQ(Teams()[1].roundsToWin, 999999);
    EXPECT_EQ(Teams()[0].roundsToWin, 1) << "each opponent team needs one win";
    // Only the human side is rebuilt. The opponent's goal must still follow it, from 1 win to 3,
    // one for each line-up.
    MakeTeam(&Teams()[1], 3, 1, kTeamModeTurns);
    GameSetupMatch();
    // Whole-number division makes the base 41, while the bonus is a float: 275 / 2.5 = 110.
    EXPECT_EQ(Teams()[1].recoveryBase, 125 / 3);
    EXPECT_FLOAT_EQ(Teams()[1].recoveryBonus, 275.0f / 2.5f);
    EXPECT_EQ(Teams()[0].roundsToWin, 3);
}

TEST_F(MatchSetupTest, AFreshMatchState) {
    // The reference stays in use after the setup, so the state has to be reset in place.
    RoundState& r = F().round;
    r.wins[0] = 2;
    r.draws = 1;
    r.roundNo = 4;
    r.matchDecided = 1;
    r.winIcons[1][3] = 2;
    world_.Vars().hitDefSerial = 77;
    F().match.victoryQuote = "old";
    Teams()[0].stores[1][2].quoteChoice = 5;
    GameSetupMatch();
    EXPECT_EQ(r.wins[0], 0);
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.roundNo, 1);
    EXPECT_EQ(r.matchDecided, 0);
    // An empty icon entry is -1, not 0, so clearing the arrays to zero would not be enough.
    EXPECT_EQ(r.winIcons[1][3], -1);
    EXPECT_EQ(r.perfect[0][0], -1);
    EXPECT_EQ(world_.Vars().hitDefSerial, 0);
    EXPECT_TRUE(F().match.victoryQuote.empty());
    EXPECT_EQ(Teams()[0].stores[1][2].quoteChoice, -1);
}

TEST_F(MatchSetupTest, EachMembersLifeFromItsCharacterTheRatioAndTheOption) {
    // The table is indexed by player number, so five entries reach player 4; numbers 1 and 3 are
    // the two members of the first team. It holds plain pointers, and the fighters stay owned by
    // this test.
    world_.Vars().players.assign(5, nullptr);
    auto a = std::make_unique<Player>();
    auto b = std::make_unique<Player>();
    a->constants.dataLife = b->constants.dataLife = 1000;
    world_.Vars().players[1] = a.get();
    world_.Vars().players[3] = b.get();
    Lineup& lineup = F().currentLineups[0];
    lineup.memberCount = 2;
    lineup.members[0].playerNo = 1;
    lineup.members[1].playerNo = 3;
    Teams()[0].lifeRatio = 2.0f / 3.0f;
    world_.Vars().settings.options.life = 150;
    // One life above the coming maximum of 1000 and one below it, to tell cutting from refilling.
    a->life = 1200;
    b->life = 300;
    TeamSetLife(0, 0);
    EXPECT_EQ(a->lifeMax, 1000);  // 1000 x 2/3 x 150 / 100, rounded
    EXPECT_EQ(a->life, 1000) << "cut to the new maximum";
    EXPECT_EQ(a->lifeShown, 1000);
    EXPECT_EQ(b->life, 300) << "kept below it";
    // With 1 as the second argument life is refilled to the maximum, so b goes from 300 to 1000;
    // with 0 it was merely capped.
    TeamSetLife(0, 1);
    EXPECT_EQ(b->life, 1000);
    EXPECT_EQ(b->lifeRed, 1000);
    Teams()[0].lifeRatio = 0.0f;
    TeamSetLife(0, 1);
    EXPECT_EQ(a->lifeMax, 1) << "never a maximum of 0";
    // Teams are 0 and 1. The call passes by returning without harm, as nothing is checked after
    // it.
    TeamSetLife(2, 1);  // no such team
}

TEST_F(MatchSetupTest, QuickMatchFromTheCommandLine) {
    WriteTestCharacter("chars/testchar");
    WriteTestCharacter("chars/other/files");
    StartupArgs args;
    // Names at index 0 and 2 are players 1 and 3 on the first side, index 1 is player 2 on the
    // second. A name may be a bare folder or a path to the def file.
    args.playerNames[0] = "testchar";
    args.playerNames[1] = "other/files/testchar.def";
    args.playerNames[2] = "testchar";
    args.palette[1] = 7;
    args.rounds = 3;
    args.stage = "dojo";
    GameQuickVsSetup(&args);
    const CharTable& table = *Game->charTable;
    // Fatal on failure, because the lines below read slots 0 and 1.
    ASSERT_EQ(table.count, 2) << "the same name is read once";
    EXPECT_EQ(table.slots[0].location, "chars/testchar/");
    EXPECT_EQ(table.slots[0].defName, "testchar.def");
    EXPECT_EQ(table.slots[1].location, "chars/other/files/");
    EXPECT_EQ(table.slots[0].cell, -1);
    EXPECT_EQ(table.slots[0].displayName, "Test Fighter");
    EXPECT_EQ(MatchCharDisplayName(0), "Test Fighter") << "no select cell: its own name";

    const Lineup& side1 = Teams()[0].lineups[0];
    ASSERT_EQ(side1.memberCount, 2);
    EXPECT_EQ(side1.teamMode, kTeamModeSimul) << "two names on one side";
    EXPECT_EQ(side1.members[0].playerNo, 1);
    EXPECT_EQ(side1.members[1].playerNo, 3);
    EXPECT_EQ(side1.members[1].charIndex, 0);
    EXPECT_EQ(side1.members[1].keyMap, 0);
    // The character's defaults count palettes from 1 and the member's palette from 0, hence the -
    // 1. The command line's 7 is taken unchanged.
    EXPECT_EQ(side1.members[1].palette, table.slots[0].palDefaults[2] - 1) << "player 3's default";
    EXPECT_EQ(Teams()[0].teamSize, 2);
    const Lineup& side2 = Teams()[1].lineups[0];
    EXPECT_EQ(side2.teamMode, kTeamModeSingle);
    EXPECT_EQ(side2.members[0].playerNo, 2);
    EXPECT_EQ(side2.members[0].keyMap, 1);
    EXPECT_EQ(side2.members[0].palette, 7) << "the command line's palette";
    EXPECT_EQ(F().currentLineups[1].members[0].charIndex, 1);
    // Indexed by player number less one: entry 2 is player 3 on side 0, entry 1 is player 2 on
    // side 1.
    EXPECT_EQ(F().match.inputSide[2], 0);
    EXPECT_EQ(F().match.inputSide[1], 1);
    EXPECT_EQ(F().roundConfig.matchWins, 3);
    EXPECT_EQ(F().stagePath, "stages/dojo.def");
}

TEST_F(MatchSetupTest, QuickMatchCharacterThatCannotBeReadEndsTheProgram) {
    StartupArgs args;
    args.playerNames[0] = "nobody";
    // The setup runs in a child process, so its exit does not stop the other tests. The message is
    // matched as a pattern against the child's error output.
    EXPECT_EXIT(GameQuickVsSetup(&args), ::testing::ExitedWithCode(1),
                "Cannot find character: chars/nobody/nobody.def");
}

TEST_F(MatchSetupTest, DemoFightOfTwoRandomCharacters) {
    GameDemoSetup();
    EXPECT_EQ(Teams()[0].lineups[0].members[0].charIndex, -1) << "no character to choose from";
    EXPECT_EQ(Teams()[0].lineups[0].memberCount, 1);

    WriteTestCharacter("chars/testchar");
    StartupArgs args;
    args.playerNames[0] = "testchar";
    // Used here just to read the character into slot 0, so that the demo has one to draw.
    GameQuickVsSetup(&args);
    // Twelve bits set, palettes 0 to 11, which gives the range checked below.
    Game->charTable->slots[0].palMask = 0xFFF;
    Game->charTable->slots[0].availablePals = 0xFFF;
    // A fixed seed makes the random choices the same in each run.
    RandSeedGlobal(5);
    F().stagePath = "somewhere";
    F().arcadeSide = 1;
    GameDemoSetup();
    for (int32_t t = 0; t < 2; ++t) {
        const LineupMember& m = Teams()[t].lineups[0].members[0];
        EXPECT_EQ(m.charIndex, 0);
        EXPECT_EQ(m.playerNo, t + 1);
        EXPECT_GE(m.palette, 0);
        EXPECT_LT(m.palette, 12);
        EXPECT_EQ(F().currentLineups[t].memberCount, 1);
    }
    EXPECT_NE(Teams()[0].lineups[0].members[0].palette, Teams()[1].lineups[0].members[0].palette)
        << "two players of one character take different palettes";
    EXPECT_TRUE(F().stagePath.empty()) << "a random stage follows";
    EXPECT_EQ(F().arcadeSide, 0);
}

}  // namespace
