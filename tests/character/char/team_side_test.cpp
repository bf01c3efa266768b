// A team side's players made from its current line-up through the character
// cache and freed back into it, their persistent variables kept in the team's
// store, the reload of a side, and the turn of a team's line-up order.
#include "character/char/team_side.h"

#include <gtest/gtest.h>

#include <string>

#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "character/char/team.h"
#include "character/player/player.h"
#include "services/core/error_state.h"
#include "services/input/input.h"
#include "tests/support/script_world.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

// Checks how a side's players are made from its team's line-up, freed, reloaded and put in a new
// order. The fixture points the character imports at these globals, so Teams supplies the line-ups
// and the stores of persistent variables, Current receives the line-up copied by a reload, and
// AllAi stands for every player being the computer's. Fill writes a line-up, TeamSideCreatePlayers
// takes one cache reference for each member, and TeamSideDestroyPlayers gives the references back
// and saves the variables. The globals outlive a test, so SetUp clears them each time.
Team Teams[2];
Lineup Current[2];
int32_t AllAi = 0;

// Holds a script world and a character table of three entries, the last of which cannot be loaded.
// A test fills a line-up before it makes or reloads a side. The table is declared after the world
// and so is destroyed before it, which is why TearDown takes the world's pointer to it away.
class TeamSideTest : public TempDirTest {
protected:
    void SetUp() override {
        // Entries 0 and 1 are the test fighter in two folders; entry 2 has
        // no files.
        for (int32_t i = 0; i < 3; ++i) {
            CharSlot slot;
            slot.location = "chars/f" + std::to_string(i) + "/";
            slot.defName = kTestCharDef;
            if (i < 2) WriteCharFolder(slot.location, ScriptChar().files);
            table_.slots.push_back(slot);
        }
        table_.count = 3;
        // More room than there are entries, so a character with no references left stays cached
        // and a test can tell a release from an unload.
        table_.cacheLimit = 4;
        w_.Vars().charTable = &table_;
        w_.Vars().settings.sound = 0;
        for (Team& t : Teams) t = Team{};
        for (Lineup& l : Current) l = Lineup{};
        AllAi = 0;
        CharacterImport.team = [](int32_t side) { return &Teams[side]; };
        CharacterImport.currentLineup = [](int32_t side) { return &Current[side]; };
        CharacterImport.allComputerControlled = [] { return AllAi; };
    }
    // The order matters: the players hold references into the cache and go first, then the cache
    // is emptied while the table can still be reached, and the pointer is cleared last.
    void TearDown() override {
        TeamSideDestroyPlayers(0);
        TeamSideDestroyPlayers(1);
        CharCacheClear();
        w_.Vars().charTable = nullptr;
    }
    // A line-up of the team with members {player number, character} in order.
    static Lineup& Fill(int32_t side, int32_t lineup,
                        std::initializer_list<std::pair<int32_t, int32_t>> members) {
        Team& t = Teams[side];
        // The count only grows, so line-ups can be filled in any order and filling one again does
        // not drop those after it.
        if (t.lineupCount <= lineup) t.lineupCount = lineup + 1;
        Lineup& l = t.lineups[lineup];
        // Filling the same line-up again replaces its members instead of adding to them.
        l.memberCount = 0;
        for (auto [playerNo, ch] : members)
            l.members[l.memberCount++] = LineupMember{playerNo, ch, 0, side, 0};
        return l;
    }
    Player* P(int32_t slot) { return w_.At(slot); }

    ScriptWorld w_;
    CharTable table_;
};

TEST_F(TeamSideTest, EachMemberBecomesAPlayerOfItsSlotAndCharacter) {
    // Both members use character 0, so the cache must hand out one loaded copy twice.
    Lineup& side1 = Fill(0, 0, {{1, 0}, {3, 0}});
    side1.members[1].aiControlled = 1;
    side1.members[1].palette = 5;
    Fill(1, 0, {{2, 1}});
    ASSERT_EQ(TeamSideCreatePlayers(0), 1) << ErrorMessage.c_str();
    ASSERT_EQ(TeamSideCreatePlayers(1), 1) << ErrorMessage.c_str();
    EXPECT_EQ(table_.slots[0].refCount, 2) << "one load for both members";
    EXPECT_EQ(table_.loaded, 2);
    // One row for each player. {3, 0, 1, 0, 0, 1, 5} reads: slot 3, team 0, second member,
    // character 0, key map 0, computer controlled, palette 5.
    struct Expect {
        int32_t slot, team, member, charIndex, keyMap, ai, pal;
    };
    for (const Expect& e :
         {Expect{1, 0, 0, 0, 0, 0, 0}, Expect{3, 0, 1, 0, 0, 1, 5}, Expect{2, 1, 0, 1, 1, 0, 0}}) {
        SCOPED_TRACE(e.slot);
        Player* p = P(e.slot);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->active);
        EXPECT_EQ(p->slot, e.slot);
        EXPECT_EQ(p->charData, table_.slots[size_t(e.charIndex)].charData);
        EXPECT_EQ(p->teamIndex, e.team);
        // teamIndex counts from 0 and teamSide from 1.
        EXPECT_EQ(p->teamSide, e.team + 1);
        EXPECT_EQ(p->lineupIndex, 0);
        EXPECT_EQ(p->memberIndex, e.member);
        // The key map goes by side and not by slot: players 1 and 3 share map 0, and player 2 has
        // map 1.
        EXPECT_EQ(p->keyMap, &w_.Vars().settings.internalMap[e.keyMap]);
        EXPECT_EQ(p->ai.aiControlled, e.ai);
        EXPECT_EQ(p->palNo, e.pal);
        // Each slot owns one bit of the second mask word: slot 3 has 1 << 2 = 4.
        EXPECT_EQ(p->palMask[1], 1u << (e.slot - 1));
        EXPECT_EQ(p->palMask[0] | p->palMask[2], 0u);
    }
    ASSERT_EQ(TeamSideDestroyPlayers(0), 1);
    EXPECT_EQ(P(1), nullptr);
    EXPECT_EQ(P(3), nullptr);
    EXPECT_EQ(table_.slots[0].refCount, 0);
    EXPECT_NE(table_.slots[0].charData, nullptr) << "still cached";
    EXPECT_NE(P(2), nullptr) << "the other side stays";
}

// Variables from the persist index upwards go through the team's store, and those below it start
// at zero again. With index 58, var 57 is lost while var 58 returns as 100 + 58 = 158. For the
// floats index 39 keeps 0.5 + 39 = 39.5 and loses fvar 38.
TEST_F(TeamSideTest, PersistentVariablesComeBackWhenTheSideIsMadeAgain) {
    Fill(0, 0, {{1, 0}});
    ASSERT_EQ(TeamSideCreatePlayers(0), 1);
    CharData* cd = table_.slots[0].charData;
    cd->constants.dataIntPersistIndex = 58;
    cd->constants.dataFloatPersistIndex = 39;
    // The player was made before the two indexes were changed and has constants of its own, so it
    // needs the new ones as well.
    P(1)->constants = cd->constants;
    for (int32_t i = 0; i < kPlayerVarCount; ++i) P(1)->var[i] = 100 + i;
    for (int32_t i = 0; i < kPlayerFvarCount; ++i) P(1)->fvar[i] = 0.5f + float(i);
    TeamSideDestroyPlayers(0);
    const MemberStore& store = Teams[0].stores[0][0];
    EXPECT_EQ(store.vars[57], 0);
    EXPECT_EQ(store.vars[58], 158);
    EXPECT_FLOAT_EQ(store.fvars[39], 39.5f);
    ASSERT_EQ(TeamSideCreatePlayers(0), 1);
    EXPECT_EQ(P(1)->var[57], 0);
    EXPECT_EQ(P(1)->var[58], 158);
    EXPECT_EQ(P(1)->var[59], 159);
    EXPECT_FLOAT_EQ(P(1)->fvar[38], 0.0f);
    EXPECT_FLOAT_EQ(P(1)->fvar[39], 39.5f);

    TeamStoreClear(0);
    EXPECT_EQ(Teams[0].stores[0][0].vars[58], 0);
}

TEST_F(TeamSideTest, AFailedCreationGivesBackEverythingItTook) {
    Fill(0, 0, {{1, 0}, {3, 2}});
    ErrorMessage.Clear();
    EXPECT_EQ(TeamSideCreatePlayers(0), 0);
    // The error text builds up from the inside out: the file that failed first, then the player it
    // was meant for. Only this part is looked for, since more text comes before it.
    EXPECT_NE(
        std::string(ErrorMessage.c_str()).find("\nError loading chars/f2/testchar.def\nError loading p3"),
        std::string::npos)
        << ErrorMessage.c_str();
    EXPECT_EQ(table_.slots[0].refCount, 0) << "the first member's reference is released";
    EXPECT_EQ(P(1), nullptr);

    // A slot outside the player table: the members made before go again.
    Fill(0, 0, {{1, 0}, {3, 1}});
    // Leaves the indexes 0 to 2, so player 1 can still be made and player 3 has no place. Both
    // characters load, which means two references have to be given back.
    w_.Vars().players.resize(3);
    ErrorMessage.Clear();
    EXPECT_EQ(TeamSideCreatePlayers(0), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't create player 3");
    EXPECT_EQ(P(1), nullptr);
    EXPECT_EQ(w_.Vars().activeCount, 0);
    EXPECT_EQ(table_.slots[0].refCount, 0);
    EXPECT_EQ(table_.slots[1].refCount, 0);
}

TEST_F(TeamSideTest, AReloadKeepsTheLeadersPowerAndCopiesTheLineup) {
    Fill(0, 0, {{1, 0}});
    ASSERT_EQ(TeamSideCreatePlayers(0), 1);
    // Good only until the reload, which frees this player and makes another.
    Player* old = P(1);
    old->power = 1500;
    TeamSideReload(0);
    ASSERT_NE(P(1), nullptr);
    EXPECT_EQ(P(1)->power, 1500);
    // The shown values start at the kept power too, rather than climbing up to it from zero.
    EXPECT_EQ(P(1)->powerShown, 1500);
    EXPECT_EQ(P(1)->powerLevelShown, 1500);
    // Fill wrote only to the team, so the current line-up can have come from the reload alone.
    EXPECT_EQ(Current[0].memberCount, 1);
    EXPECT_EQ(Current[0].members[0].charIndex, 0);
    EXPECT_EQ(table_.slots[0].refCount, 1);

    // In the stress test and the demo every member is the computer's.
    Fill(1, 0, {{2, 1}});
    AllAi = 1;
    TeamSideReload(1);
    EXPECT_EQ(P(2)->ai.aiControlled, 1);
    EXPECT_EQ(Current[1].members[0].aiControlled, 1);
    // Side 0 was not reloaded here. Reloading one side also marks the other side's existing player
    // and its current line-up as the computer's.
    EXPECT_EQ(P(1)->ai.aiControlled, 1);
    EXPECT_EQ(Current[0].members[0].aiControlled, 1);
}

TEST_F(TeamSideTest, AReloadThatCannotMakeThePlayersEndsTheProgram) {
    Fill(0, 0, {{1, 2}});
    // The reload runs in a child process, so its exit does not end the test run.
    EXPECT_EXIT(TeamSideReload(0), ::testing::ExitedWithCode(1), "");
}

// The held direction of the human leader turns the remaining line-ups:
// right moves the next one to the front, left the last, up (with four left)
// the third; the second team reads right and left the other way round.
TEST_F(TeamSideTest, TheLeadersHeldDirectionTurnsTheRemainingLineups) {
    struct Case {
        const char* what;
        int32_t side, count, current, key, ai;
        const char* order;  // characters of the line-ups 0 to count - 1 afterwards
    };
    // The order strings name characters, and before the turn each line-up holds the character of
    // its own number. "2301" is therefore a turn by two places. With current = 1, line-up 0 has
    // been played and stays put, and 1, 2, 3 become 2, 3, 1.
    const Case cases[] = {
        {"nothing held", 0, 3, 0, 0, 0, "012"},
        {"right", 0, 3, 0, KeySlotRight, 0, "120"},
        {"left", 0, 3, 0, KeySlotLeft, 0, "201"},
        {"right for team 2", 1, 3, 0, KeySlotRight, 0, "201"},
        {"up with three left", 0, 3, 0, KeySlotJump, 0, "012"},
        {"up with four left", 0, 4, 0, KeySlotJump, 0, "2301"},
        {"only the remaining ones", 0, 4, 1, KeySlotRight, 0, "0231"},
        {"one left", 0, 3, 2, KeySlotRight, 0, "012"},
        {"a computer leader", 0, 3, 0, KeySlotRight, 1, "012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team& t = Teams[c.side];
        t = Team{};
        for (int32_t l = 0; l < c.count; ++l) {
            Fill(c.side, l, {{c.side + 1, l}});
            // Set on every line-up, so it holds whichever one is current.
            t.lineups[l].members[0].aiControlled = c.ai;
            // Tags the store with its line-up's number, so that a turn which moved the line-ups
            // but left their stores behind would show.
            t.stores[l][0].vars[59] = l;
        }
        t.currentLineup = c.current;
        KeyMap& keys = w_.Vars().settings.internalMap[c.side];
        // Gives each key slot a code of its own, so holding one code presses one direction. Slot 0
        // is left out, as a key of 0 in a case means nothing is held.
        for (int32_t b = 1; b < kKeyMapSlots; ++b) keys[b] = 300 + b;
        if (c.key) InputMergedStates[300 + c.key] = kMergedKeyBit;
        TeamRotateOrder(c.side);
        // The key states are global: a key left held would turn the line-ups of the next case too.
        if (c.key) InputMergedStates[300 + c.key] = 0;
        std::string order;
        for (int32_t l = 0; l < c.count; ++l) {
            order += char('0' + t.lineups[l].members[0].charIndex);
            EXPECT_EQ(t.stores[l][0].vars[59], t.lineups[l].members[0].charIndex) << "the store moves along";
        }
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
