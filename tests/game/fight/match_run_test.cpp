// Whole matches through the match flow, from the stage to the clean-up, with
// the match log they leave; the victory quote; the teammate faces; and what
// the unload keeps of the players.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/player/player.h"
#include "game/fight/fightscreen.h"
#include "game/fight/match.h"
#include "game/screens/select_file.h"
#include "services/core/error.h"
#include "tests/support/fight_screen_world.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

// A character table of the given display names, none with a select cell.
void MakeTable(std::initializer_list<const char*> names) {
    ASSERT_TRUE(SelectVarsCreate());
    ASSERT_TRUE(SelectAllocCharTable());
    CharTable& table = *Game->charTable;
    for (const char* name : names) {
        CharSlot& slot = table.slots[size_t(table.count++)];
        slot.displayName = name;
        slot.cell = -1;
    }
}

void FreeTable() {
    SelectFreeCharTable();
    SelectVarsFree();
}

// The match log's entries of rounds 1 to count of match 1, alike but for their
// number: player 1 at full life, player 2 with life2, no power.
std::string RoundEntries(int32_t count, int32_t winner, const char* timeLeft, const std::string names[2],
                         int32_t life2) {
    std::string out;
    for (int32_t n = 1; n <= count; ++n) {
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "[Match 1 Round %d]\nwinningteam = %d\ntimeleft = %s\n"
                      "p1.name = %s\np1.life = 1000\np1.power = 0\n"
                      "p2.name = %s\np2.life = %d\np2.power = 0\n\n",
                      n, winner, timeLeft, names[0].c_str(), names[1].c_str(), life2);
        out += entry;
    }
    return out;
}

class MatchRunTest : public TempDirTest {
protected:
    void SetUp() override {
        StageText().Write("stages/loop.def");
        MakeTable({"Kaede", "Bruno"});
        FightVars& f = w_.Fight();
        f.stagePath = "stages/loop.def";
        f.match.matchLog = 1;
        f.match.matchLogFile = "match.log";
        f.round.matchNo = 1;
        f.round.totalMatches = 3;
        f.roundConfig.matchWins = 2;
        Game->settings.options.time = 2;  // rounds of 3 seconds
        Game->unthrottled = 1;
        RandSeedGlobal(11);
        f.matchSeed = 5;
        // The world's two characters stand in the cache, so the match set-up
        // makes its players from them.
        for (int32_t c = 0; c < 2; ++c) Cache(c, c);
    }
    void TearDown() override {
        // They belong to the world, not to the cache.
        CharTable& table = *Game->charTable;
        for (CharSlot& slot : table.slots) slot = CharSlot{};
        table.loaded = 0;
        FreeTable();
    }
    // The world's character ch as the cached character of table entry index.
    void Cache(int32_t index, int32_t ch) {
        CharTable& table = *Game->charTable;
        CharData& data = w_.Script().Char(ch);
        data.charIndex = index;
        if (!table.slots[size_t(index)].charData) ++table.loaded;
        table.slots[size_t(index)].charData = &data;
    }

    RoundWorld w_;
};

// Two fighters who never meet: every round runs out of time with both at
// full life, a draw. With one draw allowed the second gives both teams a win
// and the third decides the match for team 1.
TEST_F(MatchRunTest, AMatchOfTimeOversRunsToItsEndAndLogsEveryRound) {
    const std::string names[2] = {w_.P(1)->name, w_.P(2)->name};
    EXPECT_EQ(GameRunMatch(), 1);
    const RoundState& r = w_.Round();
    EXPECT_EQ(r.matchDecided, 1);
    EXPECT_EQ(r.matchWinner, 1);
    EXPECT_EQ(r.roundNo, 3);
    EXPECT_EQ(Game->players[1], nullptr) << "the players are gone with the match";

    const std::string round = RoundEntries(3, 0, "0.00", names, 1000);
    EXPECT_EQ(ReadFile("match.log"),
              "[Match 1]\n"
              "totalmatches = 3\n"
              "team1.1 = Kaede\n"
              "team2.1 = Bruno\n"
              "stage = stages/loop.def\n"
              "\n" +
                  round);
}

// Simul: two on each side; the log names all four players in every round.
TEST_F(MatchRunTest, ASimulMatchRunsToItsEnd) {
    w_.Script().Add(3, 0, -100.0f);
    w_.Script().Add(4, 1, 100.0f);
    for (int32_t t = 0; t < 2; ++t) {
        Lineup& l = w_.Fight().teams[t].lineups[0];
        l.teamMode = kTeamModeSimul;
        l.memberCount = 2;
        l.members[1] = LineupMember{t + 3, t, 0, t, 0};
    }
    EXPECT_EQ(GameRunMatch(), 1);
    EXPECT_EQ(w_.Round().matchDecided, 1);
    const std::string log = ReadFile("match.log");
    EXPECT_NE(log.find("team1.1 = Kaede, Kaede\nteam2.1 = Bruno, Bruno\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Match 1 Round 3]\nwinningteam = 0\ntimeleft = 0.00\n"), std::string::npos) << log;
    EXPECT_NE(log.find("p4.life = 1000\n"), std::string::npos) << log;
}

// Turns of two line-ups each: no draws allowed, so every drawn round gives
// both teams a win and the second decides the match.
TEST_F(MatchRunTest, ATurnsMatchRunsToItsEnd) {
    for (int32_t t = 0; t < 2; ++t) {
        Team& team = w_.Fight().teams[t];
        team.lineupCount = 2;
        team.lineups[0].teamMode = kTeamModeTurns;
        team.lineups[1] = team.lineups[0];
    }
    EXPECT_EQ(GameRunMatch(), 1);
    const RoundState& r = w_.Round();
    EXPECT_EQ(r.matchDecided, 1);
    EXPECT_EQ(r.roundNo, 2);
    EXPECT_EQ(r.matchWinner, 1);
    EXPECT_EQ(r.winningLineup, 1) << "both teams moved on to their second line-up";
    const std::string log = ReadFile("match.log");
    EXPECT_NE(log.find("team1.1 = Kaede\nteam1.2 = Kaede\nteam2.1 = Bruno\nteam2.2 = Bruno\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Match 1 Round 2]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[Match 1 Round 3]"), std::string::npos) << log;
}

TEST_F(MatchRunTest, AMatchGoesOnWithoutItsLog) {
    LogReset();  // the status log of this folder
    w_.Fight().match.matchLogFile = "no/such/folder/match.log";
    EXPECT_EQ(GameRunMatch(), 1);
    EXPECT_EQ(w_.Round().matchDecided, 1);
    EXPECT_NE(ReadFile("zemra.log").find("match log no/such/folder/match.log"), std::string::npos);
    LogReset();
}

TEST_F(MatchRunTest, AMissingStageFailsTheMatch) {
    w_.Fight().stagePath = "stages/none.def";
    EXPECT_EQ(GameRunMatch(), 0);
    EXPECT_NE(std::string(ErrorMessage.c_str()), "");
}

TEST(MatchLogTest, HeaderNamesEveryLineupAndRoundsTheirPlayers) {
    TempDir dir;
    FightScreenWorld w;
    MakeTable({"Ann", "Bob", "Cat"});
    FightVars& f = w.Fight();
    f.match.matchLog = 1;
    f.match.matchLogFile = "log.txt";
    f.round.matchNo = 2;
    f.round.totalMatches = 7;
    f.stagePath = "stages/x.def";
    Team& t1 = f.teams[0];
    t1.lineupCount = 2;
    t1.lineups[0].memberCount = 2;
    t1.lineups[0].members[0].charIndex = 0;
    t1.lineups[0].members[1].charIndex = 2;
    t1.lineups[1].memberCount = 1;
    t1.lineups[1].members[0].charIndex = 1;
    f.teams[1].lineupCount = 1;
    f.teams[1].lineups[0].memberCount = 1;
    f.teams[1].lineups[0].members[0].charIndex = 1;
    MatchLogStart();

    Player* p1 = w.AddPlayer(1);
    Player* p2 = w.AddPlayer(2);
    Player* p3 = w.AddPlayer(3);
    p1->life = 512;
    p1->power = 2500;
    p3->powerRef = &p1->power;  // the power of its power owner
    p2->life = 0;
    f.round.roundNo = 3;
    f.round.winner = 1;
    f.round.timer = 45 * 60 + 30;
    MatchLogRound();
    f.round.roundNo = 4;
    f.round.winner = 0;
    f.round.timer = -1;
    MatchLogRound();
    const std::string expected =
        "[Match 2]\ntotalmatches = 7\nteam1.1 = Ann, Cat\nteam1.2 = Bob\nteam2.1 = Bob\nstage = "
        "stages/x.def\n\n"
        "[Match 2 Round 3]\nwinningteam = 1\ntimeleft = 45.50\n"
        "p1.name = P1\np1.life = 512\np1.power = 2500\n"
        "p2.name = P2\np2.life = 0\np2.power = 0\n"
        "p3.name = P3\np3.life = 1000\np3.power = 2500\n\n"
        "[Match 2 Round 4]\nwinningteam = 0\ntimeleft = -1.00\n"
        "p1.name = P1\np1.life = 512\np1.power = 2500\n"
        "p2.name = P2\np2.life = 0\np2.power = 0\n"
        "p3.name = P3\np3.life = 1000\np3.power = 2500\n\n";
    EXPECT_EQ(ReadFile("log.txt"), expected);
    f.match.matchLog = 0;
    MatchLogRound();
    EXPECT_EQ(ReadFile("log.txt"), expected) << "nothing without the flag";
    FreeTable();
}

// Quotes 3 and 7 only: the per-match generator picks between them, counting
// from index 1; a valid choice of the winner's wins.
TEST(VictoryQuoteTest, WinnersChoiceOrARandomExistingQuote) {
    TempDir dir;
    FightScreenWorld w;
    MakeTable({"Ann"});
    CharData data;
    data.quotes[3].reset(strdup("third"));
    data.quotes[7].reset(strdup("seventh"));
    Game->charTable->slots[0].charData = &data;
    FightVars& f = w.Fight();
    Team& team = f.teams[1];
    team.lineups[1].memberCount = 1;
    team.lineups[1].members[0].charIndex = 0;
    auto choose = [&](int32_t choice) {
        f.match.victoryQuote.clear();
        team.stores[1][0].quoteChoice = choice;
        GameChooseVictoryQuote();
        return f.match.victoryQuote;
    };
    f.round.matchWinner = 2;
    f.round.winningLineup = 1;
    EXPECT_EQ(choose(7), "") << "no quote before the match is decided";
    f.round.matchDecided = 1;
    EXPECT_EQ(choose(7), "seventh");
    EXPECT_EQ(choose(3), "third");
    std::string seen;
    for (int32_t seed : {1, 2, 3, 4}) {
        RandSeedMatch(seed);
        const int32_t next = RandNextMatch();
        RandSeedMatch(seed);
        const std::string quote = choose(5);  // quote 5 does not exist
        EXPECT_EQ(quote, next % 2 == 0 ? "third" : "seventh") << seed;
        seen += quote[0];
    }
    EXPECT_NE(seen.find('t'), std::string::npos);
    EXPECT_NE(seen.find('s'), std::string::npos);
    f.match.victoryQuote = "kept";
    GameChooseVictoryQuote();
    EXPECT_EQ(f.match.victoryQuote, "kept") << "a quote once chosen stays";
    Game->charTable->slots[0].charData = nullptr;
    FreeTable();
}

TEST(TeammateFacesTest, EachWaitingLineupGetsItsFirstMembersFace) {
    TempDir dir;
    KeyedText text = FightScreenText();
    text.Set("Turns Face", "p2.teammate.face.spr", "9000,0");
    FightScreenWorld w(text);
    WriteTestCharacter("chars/testchar");
    MakeTable({"Test"});
    CharSlot& slot = Game->charTable->slots[0];
    slot.location = "chars/testchar/";
    slot.defName = kTestCharDef;
    Team& team = w.Fight().teams[1];
    team.lineupCount = 3;
    for (int32_t l = 0; l < 3; ++l) {
        team.lineups[l].memberCount = 1;
        team.lineups[l].members[0].charIndex = l == 1 ? -1 : 0;
    }
    w.Fight().teams[0].lineupCount = 2;  // its face element is no sprite
    EXPECT_EQ(FightLoadTeammateFaces(), 1);
    FightScreen& fs = w.Screen();
    EXPECT_NE(fs.teammateFaces[1][0], nullptr);
    EXPECT_EQ(fs.teammateFaces[1][1], nullptr) << "no character, no face";
    EXPECT_NE(fs.teammateFaces[1][2], nullptr);
    EXPECT_EQ(fs.teammateScales[1][0], 1.0f);
    EXPECT_EQ(fs.teammateFaces[0][0], nullptr);
    FightFreeTeammateFaces();

    // In survival the computer's team gets none.
    w.Fight().survivalSide = 1;
    EXPECT_EQ(FightLoadTeammateFaces(), 1);
    EXPECT_EQ(fs.teammateFaces[1][0], nullptr);
    FreeTable();
}

}  // namespace

namespace {

// The unload keeps each member's persistent variables and gives its
// character's reference back, stamping the release.
TEST_F(MatchRunTest, UnloadKeepsPersistentVariablesAndStampsReleases) {
    Player* p1 = w_.P(1);
    Player* p2 = w_.P(2);
    for (Player* p : {p1, p2}) {
        p->teamIndex = p->teamSide - 1;
        p->lineupIndex = 0;
        p->memberIndex = 0;
        for (int32_t i = 0; i < kPlayerVarCount; ++i) p->var[i] = 100 + i;
        for (int32_t i = 0; i < kPlayerFvarCount; ++i) p->fvar[i] = 0.5f + float(i);
    }
    p1->constants.dataIntPersistIndex = 58;
    p1->constants.dataFloatPersistIndex = 39;
    p2->constants.dataIntPersistIndex = 60;  // nothing persists
    p2->constants.dataFloatPersistIndex = 40;
    CharTable& table = *Game->charTable;
    p1->charData->charIndex = 0;
    p2->charData->charIndex = 1;
    table.slots[0].refCount = 1;
    table.slots[1].refCount = 2;
    table.releaseCounter = 10;
    w_.Fight().arcadeSide = 1;
    w_.Fight().teams[0].teamSize = 1;
    w_.Fight().teams[1].teamSize = 3;
    w_.Fight().teams[0].stores[0][0].vars[0] = 9;
    GameUnloadMatch();
    const MemberStore& s1 = w_.Fight().teams[0].stores[0][0];
    EXPECT_EQ(s1.vars[0], 0) << "the store is zeroed first";
    EXPECT_EQ(s1.vars[57], 0);
    EXPECT_EQ(s1.vars[58], 158);
    EXPECT_EQ(s1.vars[59], 159);
    EXPECT_FLOAT_EQ(s1.fvars[39], 39.5f);
    EXPECT_FLOAT_EQ(s1.fvars[38], 0.0f);
    const MemberStore& s2 = w_.Fight().teams[1].stores[0][0];
    EXPECT_EQ(s2.vars[59], 0);
    // Player 1 is on the arcade side: its release counts as later by both team sizes.
    EXPECT_EQ(table.slots[0].refCount, 0);
    EXPECT_EQ(table.slots[0].releaseStamp, 10 + 4);
    EXPECT_EQ(table.slots[1].refCount, 1) << "still held";
    EXPECT_EQ(table.releaseCounter, 11);
    EXPECT_EQ(Game->players[1], nullptr);
    EXPECT_EQ(Game->players[2], nullptr);
}

}  // namespace

namespace {

// Player 2's character loses 10 life a tick while the round is fought: every
// round ends in a knock-out for team 1, and two of them decide the match. The
// timer of 99 seconds (5999 ticks) loses the 100 ticks of the drain and the
// tick that finds the knock-out: 5898 ticks, 98.30 seconds.
TEST_F(MatchRunTest, AMatchOfKnockOutsLogsItsWinner) {
    Game->settings.options.time = 99;
    // Loading a character works in a folder of its own: the match's files by full path.
    const std::string stage = dir_.path() + "/stages/loop.def";
    w_.Fight().stagePath = stage;
    w_.Fight().match.matchLogFile = dir_.path() + "/match.log";
    const int32_t drained = w_.Script().Load(ScriptChar().States(
        "[Statedef -2]\n[State -2, drain]\ntype = LifeAdd\ntrigger1 = RoundState = 2\nvalue = -10\n"));
    ASSERT_GE(drained, 0);
    Cache(1, drained);
    PlayerFree(w_.P(2));
    Game->players[2] = nullptr;
    Player* p2 = w_.Script().Add(2, drained, 140.0f);
    ASSERT_NE(p2, nullptr);
    const std::string names[2] = {w_.P(1)->name, p2->name};
    EXPECT_EQ(GameRunMatch(), 1) << ErrorMessage.c_str();
    EXPECT_EQ(w_.Round().matchWinner, 1);
    EXPECT_EQ(w_.Round().roundNo, 2);
    const std::string rounds = RoundEntries(2, 1, "98.30", names, 0);
    EXPECT_EQ(
        ReadFile(dir_.path() + "/match.log"),
        "[Match 1]\ntotalmatches = 3\nteam1.1 = Kaede\nteam2.1 = Bruno\nstage = " + stage + "\n\n" + rounds);
}

}  // namespace
