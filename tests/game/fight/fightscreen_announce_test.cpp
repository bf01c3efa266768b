// The round announcements at their ticks with their texts, and the win icon
// each kind of round end records.
#include <gtest/gtest.h>

#include <string>

#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/effect/explod.h"
#include "tests/support/fight_screen_world.h"
#include "tests/support/temp_dir.h"

namespace {

KeyedText AnnounceText() {
    KeyedText text = FightScreenText();
    text.Set("Round", "round2.spr", "3,0")
        .Set("Round", "round.default.text", "\"Round %i\"")
        .Set("Round", "fight.time", "5")
        .Set("Round", "KO.time", "4")
        .Set("Round", "KO.spr", "3,0")
        .Set("Round", "DKO.spr", "3,0")
        .Set("Round", "TO.spr", "3,0")
        .Set("Round", "win2.font", "0")
        .Set("Round", "win2.text", "\"%s & %s\"")
        .Set("Round", "draw.font", "0")
        .Set("Round", "draw.text", "\"%s: draw %d%n\"");
    return text;
}

class FightAnnounceTest : public TempDirTest {
protected:
    // The text of the element's explod in the screen pool, "-" when it has none.
    std::string Shown(const MotifElem& element) {
        ExplodPool* pool = w_.Fight().screenExplods;
        int32_t i = ExplodFind(pool, element.uniqueId, element.ownerId);
        return i < 0 ? "-" : pool->explods[size_t(i)].text;
    }
    void Update(int32_t state, int32_t tick) {
        ExplodPoolClear(w_.Fight().screenExplods);
        RoundState& r = w_.Fight().round;
        r.state = state;
        r.stateTick = tick;
        FightAnnouncerUpdate();
    }

    FightScreenWorld w_{AnnounceText()};
};

TEST_F(FightAnnounceTest, EachAnnouncementAtItsTick) {
    ASSERT_TRUE(w_.loaded());
    RoundConfig& r = w_.Fight().roundConfig;
    RoundState& round = w_.Fight().round;
    round.roundNo = 2;
    round.introCounter = 11;
    Update(kRoundIntro, 0);
    EXPECT_EQ(Shown(r.roundDefault), "-") << "one tick early";
    round.introCounter = 12;  // round.time 10 + 2
    Update(kRoundIntro, 0);
    EXPECT_EQ(Shown(r.roundDefault), "Round 2");
    EXPECT_EQ(r.roundDefault.text, "Round %i") << "the template is put back";
    EXPECT_NE(Shown(r.rounds[1]), "-") << "round 2's own element too";
    EXPECT_EQ(Shown(r.rounds[0]), "-");

    Update(kRoundFight, 5);
    EXPECT_EQ(Shown(r.fight), "-");
    Update(kRoundFight, 6);
    EXPECT_NE(Shown(r.fight), "-");

    // The KO text at KO.time + 11 (the loader's 10 more and one), counted on
    // through the win poses from the last tick of the round-over state.
    round.koType = kKoSingle;
    Update(kRoundOver, 15);
    EXPECT_NE(Shown(r.ko), "-");
    round.overTick = 10;
    Update(kRoundWinPoses, 5);
    EXPECT_NE(Shown(r.ko), "-");
    round.koType = kKoDouble;
    Update(kRoundOver, 15);
    EXPECT_EQ(Shown(r.ko), "-") << "a double KO shows only DKO";
    EXPECT_NE(Shown(r.dko), "-");
    round.koType = kKoTimeOver;
    Update(kRoundOver, 15);
    EXPECT_NE(Shown(r.to), "-");

    // Nothing of the intro or the fight element in a demo.
    w_.Fight().demo.running = 1;
    Update(kRoundIntro, 0);
    Update(kRoundFight, 6);
    EXPECT_EQ(Shown(r.roundDefault), "-");
    EXPECT_EQ(Shown(r.fight), "-");
}

TEST_F(FightAnnounceTest, WinTextsNameTheWinners) {
    RoundConfig& r = w_.Fight().roundConfig;
    RoundState& round = w_.Fight().round;
    w_.AddPlayer(1);
    w_.AddPlayer(2);
    round.winner = 1;
    Update(kRoundWinPoses, 60);
    EXPECT_EQ(Shown(r.win), "-");
    Update(kRoundWinPoses, 61);  // win.time 60 + 1
    EXPECT_EQ(Shown(r.win), "P1");
    EXPECT_EQ(r.win.text, "%s");
    round.winner = 2;
    Update(kRoundWinPoses, 61);
    EXPECT_EQ(Shown(r.win), "P2");
    w_.AddPlayer(4);
    Update(kRoundWinPoses, 61);
    EXPECT_EQ(Shown(r.win2), "P2 & P4");
    EXPECT_EQ(Shown(r.win), "-");

    // A draw shows only after a time-over, and its text is no format.
    round.winner = 0;
    round.koType = kKoDouble;
    Update(kRoundWinPoses, 61);
    EXPECT_EQ(Shown(r.draw), "-");
    round.koType = kKoTimeOver;
    Update(kRoundWinPoses, 61);
    EXPECT_EQ(Shown(r.draw), "P2: draw %d%n");
}

TEST_F(FightAnnounceTest, WinIconByTheAttackThatEndedTheRound) {
    RoundState& round = w_.Fight().round;
    Player* p1 = w_.AddPlayer(1);
    w_.AddPlayer(2);
    struct Case {
        int32_t attr;
        int32_t icon;
    };
    const Case cases[] = {
        {1 | 8, kWinIconNormal},      // S, NA
        {1 | 16, kWinIconSpecial},    // SA
        {1 | 32, kWinIconHyper},      // HA
        {1 | 64, kWinIconThrow},      // NT
        {1 | 128, kWinIconSpecial},   // ST: special, not throw
        {1 | 256, kWinIconHyper},     // HT
        {4 | 1024, kWinIconSpecial},  // SP
        {0, kWinIconNormal},
    };
    for (const Case& c : cases) {
        round.wins[0] = 3;
        round.winIcons[0][3] = -1;
        FightWinIconRecordKO(2, 1, c.attr);
        EXPECT_EQ(round.winIcons[0][3], c.icon) << c.attr;
        EXPECT_EQ(round.perfect[0][3], kWinIconPerfectMark) << c.attr;
    }
    p1->life = 10;
    FightWinIconRecord(kWinIconChip, 1, 0);
    EXPECT_EQ(round.winIcons[0][3], kWinIconChip);
    EXPECT_EQ(round.perfect[0][3], -1) << "not perfect with life lost";

    // A knock-out by one's own side gives the other side the teammate icon;
    // without a victim side, side 1 gets the normal one.
    round.wins[1] = 0;
    FightWinIconRecordKO(1, 1, 0);
    EXPECT_EQ(round.winIcons[1][0], kWinIconTeammate);
    EXPECT_EQ(round.perfect[1][0], kWinIconPerfectMark);
    round.winIcons[0][3] = -1;
    FightWinIconRecordKO(0, 2, 64);
    EXPECT_EQ(round.winIcons[0][3], kWinIconNormal);

    // Nothing is recorded at 10 wins or in the round-over state.
    round.winIcons[0][3] = -1;
    round.state = kRoundOver;
    FightWinIconRecord(-1, 1, 16);
    EXPECT_EQ(round.winIcons[0][3], -1);
    round.state = kRoundFight;
    round.wins[0] = 10;
    FightWinIconRecord(-1, 1, 16);
    round.wins[0] = -1;
    FightWinIconRecord(-1, 1, 16);
    FightWinIconRecord(-1, 3, 16);
    for (int32_t k = 0; k < kWinIconSlots; ++k) EXPECT_NE(round.winIcons[0][k], kWinIconSpecial) << k;
}

}  // namespace
