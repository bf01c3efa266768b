// The arcade order by groups and maximum matches, the opponents it gives each
// match, and the random teams of survival runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/fight/team.h"
#include "game/screens/select_file.h"
#include "services/core/gamevars.h"

namespace {

// Every test gets its own game with an empty character table and a fixed random seed, so the draws
// repeat from run to run. TearDown frees things in the reverse order of their creation and clears
// the global last, because the frees come while it is still set.
class ArcadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game = &game_;
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(FightVarsCreate());
        ASSERT_TRUE(SelectVarsCreate());
        ASSERT_TRUE(SelectAllocCharTable());
        RandSeedGlobal(1234);
    }
    void TearDown() override {
        SelectFreeCharTable();
        SelectVarsFree();
        FightVarsFree();
        Game = nullptr;
    }

    // Characters by their arcade group (-1 never in arcade runs), each with
    // palettes 1 to 4 and the first default given.
    void Characters(const std::vector<int32_t>& groups, int32_t firstDefault = 1) {
        for (int32_t g : groups) {
            CharSlot* slot = SelectPrepareCharSlot();
            ASSERT_NE(slot, nullptr);
            slot->order = g;
            // One bit per palette, the lowest for palette 1, so 0xF stands for palettes 1 to 4.
            // The defaults count from 1, while a line-up member's palette counts from 0.
            slot->palMask = 0xF;
            slot->availablePals = 0xF;
            slot->palDefaults[0] = firstDefault;
            // The count is raised only after the slot is filled. A character's index is thus its
            // position in the given list, which the tests rely on when they name characters by
            // number.
            ++Game->charTable->count;
        }
    }

    // The human plays side 1; the opponents are team 2 with line-ups of the
    // given sizes.
    Team& Opponents(std::vector<int32_t> lineups, int32_t mode = kTeamModeSingle) {
        FightVars& f = *Fight();
        f.arcadeSide = 1;
        Team& t = f.teams[1];
        // Starts from an empty team, since teamSize is added up below and would otherwise grow
        // with each call.
        t = Team{};
        t.lineupCount = int32_t(lineups.size());
        for (size_t l = 0; l < lineups.size(); ++l) {
            t.lineups[l].teamMode = mode;
            t.lineups[l].memberCount = lineups[l];
            t.teamSize += lineups[l];
            // Opponents get the even player numbers 2, 4 and so on, and begin without a character
            // or palette.
            for (int32_t i = 0; i < lineups[l]; ++i) t.lineups[l].members[i] = {2 + 2 * i, -1, -1, 1, 1};
        }
        return t;
    }

    // Copies only the entries in use; the -1 that ends the list is left out.
    std::vector<int32_t> Order() {
        const ArcadeOrder& o = Select()->arcade;
        return std::vector<int32_t>(o.entries.begin(), o.entries.begin() + o.length);
    }
    int32_t GroupOf(int32_t character) { return Game->charTable->slots[size_t(character)].order; }
    // Groups beyond the given lists are set to 0, so nothing remains from an earlier call and an
    // empty list switches every group off.
    void MaxMatches(std::vector<int32_t> arcade, std::vector<int32_t> team = {}) {
        for (int32_t g = 0; g < kArcadeOrderGroups; ++g) {
            Select()->arcadeMaxMatches[g] = size_t(g) < arcade.size() ? arcade[size_t(g)] : 0;
            Select()->teamMaxMatches[g] = size_t(g) < team.size() ? team[size_t(g)] : 0;
        }
    }

    GameVars game_;
};

TEST_F(ArcadeTest, EachGroupGivesItsMaximumOfMatchesInTurn) {
    // Four of group 0, two of group 1, one never in arcade runs, one of the tenth group.
    Characters({0, 1, 0, -1, 0, 1, 0, 9});
    // Group 0 gives two of its four characters and group 1 one of its two. The tenth group may
    // give three but has a single character, so it adds one: 2 + 1 + 1 = 4 entries.
    MaxMatches({2, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    Opponents({1});
    ArcadeBuildOrder();
    const std::vector<int32_t> order = Order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(GroupOf(order[0]), 0);
    EXPECT_EQ(GroupOf(order[1]), 0);
    EXPECT_NE(order[0], order[1]);
    EXPECT_EQ(GroupOf(order[2]), 1);
    // Character 7 is the only one in the tenth group, so this entry does not depend on the random
    // draw.
    EXPECT_EQ(order[3], 7);
    EXPECT_EQ(Select()->arcade.entries[4], -1);
    EXPECT_EQ(Select()->arcade.progress, 0);
}

TEST_F(ArcadeTest, AGroupShortOfATeamRepeatsOneOfItsOwn) {
    Characters({0, 0, 0, 1});
    // With a simul line-up the team maximum counts, not the 5 for single matches: 2 matches of 2
    // members need 4 entries. Group 0 has only characters 0 to 2, so the fourth entry repeats one
    // of them and does not borrow character 3 from group 1.
    MaxMatches({5}, {2});
    Opponents({2}, kTeamModeSimul);
    ArcadeBuildOrder();
    const std::vector<int32_t> order = Order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.begin() + 3), (std::set<int32_t>{0, 1, 2}));
    EXPECT_LT(order[3], 3);
}

TEST_F(ArcadeTest, TheOrderFollowsTheSeedAndIsEmptyWithoutMaximums) {
    Characters({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    MaxMatches({10});
    Opponents({1});
    RandSeedGlobal(99);
    ArcadeBuildOrder();
    const std::vector<int32_t> first = Order();
    // Seeding again with the same number has to give the same order, so the draw may depend on
    // nothing but the seed and the tables.
    RandSeedGlobal(99);
    ArcadeBuildOrder();
    EXPECT_EQ(Order(), first);
    std::vector<int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // Ten matches from ten characters use each one exactly once.
    EXPECT_EQ(sorted, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_NE(first, sorted);  // shuffled

    MaxMatches({});
    ArcadeBuildOrder();
    EXPECT_EQ(Select()->arcade.length, 0);
    EXPECT_EQ(Select()->arcade.entries[0], -1);

    // Without an arcade side nothing is drawn.
    Select()->arcade.length = 3;
    // The length of 3 is a marker: it survives only if the build returns before it touches the
    // order.
    Fight()->arcadeSide = 0;
    ArcadeBuildOrder();
    EXPECT_EQ(Select()->arcade.length, 3);
}

TEST_F(ArcadeTest, EachMatchTakesItsOpponentsFromTheOrder) {
    Characters({0, 0, 0}, 2);
    Team& team = Opponents({2});
    Select()->arcade.entries = {2, 0, 1, -1};
    Select()->arcade.length = 3;
    Select()->arcade.progress = 0;

    int32_t peek[kArcadePeekMax];
    // The second argument counts matches ahead. With two members a match, 0 reads entries 0 and 1,
    // and 1 starts at entry 2, where a single opponent is left.
    ASSERT_EQ(ArcadePeekOpponents(peek, 0), 2);
    EXPECT_EQ(peek[0], 2);
    EXPECT_EQ(peek[1], 0);
    ASSERT_EQ(ArcadePeekOpponents(peek, 1), 1);
    EXPECT_EQ(peek[0], 1);

    EXPECT_EQ(ArcadeNextOpponents(), 0);
    EXPECT_EQ(team.lineups[0].members[0].charIndex, 2);
    EXPECT_EQ(team.lineups[0].members[1].charIndex, 0);
    EXPECT_EQ(team.lineups[0].members[0].palette, 1);  // the first default, 2
    // Palette 1 is bit 0x2, so taking it leaves 0xD of 0xF.
    EXPECT_EQ(Game->charTable->slots[2].availablePals, 0xF & ~0x2);
    EXPECT_EQ(ArcadeMatchOpponentCount(), 2);

    // The last match has fewer entries than member slots.
    Select()->arcade.progress += ArcadeMatchOpponentCount();
    EXPECT_EQ(ArcadeMatchOpponentCount(), 1);
    EXPECT_EQ(ArcadeNextOpponents(), 1);
    EXPECT_EQ(team.lineups[0].members[0].charIndex, 1);
    // The palette the member held goes back to its earlier character.
    EXPECT_EQ(Game->charTable->slots[2].availablePals, 0xF);
    // No entry was left for the second member, so it keeps the character of the match before.
    EXPECT_EQ(team.lineups[0].members[1].charIndex, 0);

    // With the progress at the end of the order, peeking and counting give 0 and drawing gives -1.
    Select()->arcade.progress = 3;
    EXPECT_EQ(ArcadePeekOpponents(peek, 0), 0);
    EXPECT_EQ(ArcadeMatchOpponentCount(), 0);
    EXPECT_EQ(ArcadeNextOpponents(), -1);
}

TEST_F(ArcadeTest, SurvivalTeamsAreRandomComputerTeams) {
    Characters({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Team& team = Fight()->teams[1];
    team = Team{};
    // The member count of the first line-up is the only input; both line-ups are filled to that
    // size, giving 2 x 2 = 4 for the team.
    team.lineups[0].memberCount = 2;
    TeamFillRandom(&team, 1, 1);
    EXPECT_EQ(team.lineupCount, 2);
    EXPECT_EQ(team.teamSize, 4);
    EXPECT_EQ(team.currentLineup, 0);
    for (int32_t l = 0; l < 2; ++l) {
        const Lineup& lineup = team.lineups[l];
        EXPECT_EQ(lineup.teamMode, kTeamModeSimul);
        EXPECT_EQ(lineup.partnerRule, 2);
        EXPECT_EQ(lineup.memberCount, 2);
        for (int32_t i = 0; i < 2; ++i) {
            const LineupMember& m = lineup.members[i];
            EXPECT_EQ(m.playerNo, 2 + 2 * i);
            EXPECT_EQ(m.keyMap, 1);
            EXPECT_EQ(m.aiControlled, 1);
            EXPECT_GE(m.charIndex, 0);
            EXPECT_LT(m.charIndex, 10);
            EXPECT_GE(m.palette, 0);
        }
    }

    // The next opponents: the second line-up moves up with its palettes, and
    // the first line-up's palettes are free again.
    const Lineup first = team.lineups[0];
    const Lineup second = team.lineups[1];
    // Markers in two stores show where the data goes when the line-ups move up.
    team.stores[1][1].vars[59] = 7;
    team.stores[2][0].vars[0] = 9;
    // No palette is free beforehand, so a bit found set afterwards must have been given back by
    // the line-up that left.
    for (int32_t c = 0; c < Game->charTable->count; ++c) Game->charTable->slots[size_t(c)].availablePals = 0;
    TeamFillRandom(&team, 1, 0);
    EXPECT_EQ(team.lineups[0].members[0].charIndex, second.members[0].charIndex);
    EXPECT_EQ(team.lineups[0].members[1].palette, second.members[1].palette);
    EXPECT_EQ(team.lineups[1].memberCount, 2);
    EXPECT_EQ(team.stores[0][1].vars[59], 7);  // the stores move with their line-up
    EXPECT_EQ(team.stores[1][1].vars[59], 0);
    EXPECT_EQ(team.stores[2][0].vars[0], 0);
    int32_t checked = 0;
    for (int32_t i = 0; i < 2; ++i) {
        const LineupMember& gone = first.members[i];
        const Lineup& now = team.lineups[1];
        // A character drawn again for the new line-up may have taken a palette once more, so its
        // mask proves nothing and it is passed over.
        if (gone.charIndex == now.members[0].charIndex || gone.charIndex == now.members[1].charIndex)
            continue;
        EXPECT_NE(Game->charTable->slots[size_t(gone.charIndex)].availablePals & (1 << gone.palette), 0);
        ++checked;
    }
    // Guards against both members being passed over, which would leave the palette check without
    // effect.
    EXPECT_GE(checked, 1);

    // One member is a single line-up.
    team = Team{};
    team.lineups[0].memberCount = 1;
    TeamFillRandom(&team, 0, 1);
    EXPECT_EQ(team.lineups[0].teamMode, kTeamModeSingle);
    EXPECT_EQ(team.lineups[0].partnerRule, 0);
    // The second argument is the side: side 0 has player numbers from 1, side 1 from 2, in steps
    // of two within a line-up.
    EXPECT_EQ(team.lineups[1].members[0].playerNo, 1);
    EXPECT_EQ(team.teamSize, 2);
}

}  // namespace
