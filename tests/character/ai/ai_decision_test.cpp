/*
 * Drives the computer player's decision functions directly, without running a fight, so that one
 * step can be checked with chosen numbers. The fixture puts two players 60 units apart, with the
 * second in the middle of an attack that the first is watching. The tests then follow the decision
 * in order: collecting moves that can answer, testing reach, leaving the guard, and turning a
 * chosen move into a forced command. The last two tests need no fight scene: the label list's
 * capacity and the computer level's ramps.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "character/ai/ai.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "services/core/gamevars.h"
#include "tests/support/script_world.h"

namespace {

// A hint whose attack became active `active` ticks in, reaching from 20 to 68
// units in front at chest height.
AiHint Move(int32_t stateNo, float active) {
    AiHint h{};
    h.stateNo = stateNo;
    h.situationCount = 1;
    h.situations[0].stateType = kStateTypeStand;
    h.commands[0] = 1;
    h.commands[1] = -1;
    h.activeTime.mean = active;
    h.attackExtents = AiExtents{{20, 0, 0, 0}, {-120, 0, 0, 0}, {68, 0, 0, 0}, {-96, 0, 0, 0}};
    h.bodyExtents.left.mean = -FLT_MAX;
    return h;
}

// Kaede in slot 1 watching Bruno's move in slot 2, 60 units away; both
// stand in state 0 with their animations' boxes.
class AiDecisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        p_ = world_.Add(1, 0, -30.0f);
        o_ = world_.Add(2, 1, 30.0f);
        world_.Tick();
        // The places are set again after the tick because the distances in the tests are worked
        // out from exactly -30 and 30.
        p_->posX = -30.0f;
        o_->posX = 30.0f;
        p_->ai.aiControlled = 1;
        p_->ctrl = 1;
        p_->stateType = kStateTypeStand;
        o_->stateNo = 200;  // no stance: the reach test reads its current move
        // This points at the fixture's member, while aiWatchedHint below takes a copy. A test that
        // changes watched_ therefore has to assign aiWatchedHint again, or the two disagree.
        o_->ai.aiCurrentHint = &watched_;
        watched_ = Move(200, 10.0f);
        p_->ai.aiWatchedHint = watched_;
        p_->ai.aiWatched = o_;
        p_->ai.aiWatching = 1;
        // Two ticks in, with the attack active at 10, leaves an answer 8 ticks to strike first.
        p_->ai.aiWatchTicks = 2;
    }

    ScriptWorld world_;
    Player* p_ = nullptr;
    Player* o_ = nullptr;
    AiHint watched_{};
};

TEST_F(AiDecisionTest, CollectsTheMovesThatStrikeFirstUpToTheLimit) {
    Pool<AiHint>* table = p_->ai.aiHints.ground;
    ASSERT_NE(table, nullptr);
    for (int32_t i = 0; i < 60; ++i) PoolAdd(table, Move(1000 + i, 3.0f), 0, 1000 + i);
    PoolAdd(table, Move(900, 9.0f), 0, 900);  // active too late: 8 ticks are left
    EXPECT_EQ(AiCollectMoves(p_), kAiCandidateMax);
    // The list ends with a null pointer, so the array needs room for one entry beyond the limit.
    EXPECT_EQ(p_->ai.aiCandidates[kAiCandidateMax], nullptr);
    EXPECT_EQ(p_->ai.aiCandidates[0]->stateNo, 1000);

    struct Case {
        const char* what;
        void (*spoil)(Player* p);
    };
    // Each case spoils one condition of a scene that otherwise yields candidates, so a result of 0
    // comes from that condition alone.
    const Case cases[] = {
        {"no control", [](Player* p) { p->ctrl = 0; }},
        {"not watching", [](Player* p) { p->ai.aiWatching = 0; }},
        {"lying: no table", [](Player* p) { p->stateType = kStateTypeLying; }},
        {"the watched player left", [](Player* p) { p->ai.aiWatched->active = 0; }},
        {"out of reach", [](Player* p) { p->ai.aiWatched->posX = 400.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The players are shared by the cases, so every field a case may spoil is saved here and
        // put back after the checks.
        int32_t active = o_->active;
        float x = o_->posX;
        int32_t ctrl = p_->ctrl, watching = p_->ai.aiWatching, stateType = p_->stateType;
        c.spoil(p_);
        EXPECT_EQ(AiCollectMoves(p_), 0);
        // Even an empty result writes the ending null, so candidates from the previous call do not
        // linger.
        EXPECT_EQ(p_->ai.aiCandidates[0], nullptr);
        o_->active = active;
        o_->posX = x;
        p_->ctrl = ctrl;
        p_->ai.aiWatching = watching;
        p_->stateType = stateType;
    }
}

TEST_F(AiDecisionTest, AReversalStrikesFirstOnlyAgainstTheAttrItCatches) {
    Pool<AiHint>* table = p_->ai.aiHints.ground;
    watched_.attr = 1 | 8;  // S, NA
    p_->ai.aiWatchedHint = watched_;
    // The three start equally early, at tick 3, and differ in what they catch and for how long.
    // The attack comes in 8 ticks: a window from 3 to 9 covers it, one from 3 to 5 does not.
    AiHint catches = Move(700, 3.0f), misses = Move(701, 3.0f), early = Move(702, 3.0f);
    catches.reversalAttr = 1 | 8;
    catches.active[0].time.mean = 9.0f;
    // This shares the NA bit with the watched attack but not the S bit, and one matching half is
    // not enough.
    misses.reversalAttr = 2 | 8;  // C, NA
    misses.active[0].time.mean = 9.0f;
    early.reversalAttr = 1 | 8;
    early.active[0].time.mean = 5.0f;  // its catching window closes before the attack
    for (AiHint* h : {&catches, &misses, &early}) PoolAdd(table, *h, 0, h->stateNo);
    ASSERT_EQ(AiCollectMoves(p_), 1);
    EXPECT_EQ(p_->ai.aiCandidates[0]->stateNo, 700);
    // Once the attack has passed, a reversal is never the answer.
    p_->ai.aiWatchTicks = 12;
    // With control back at 30 there are still 18 ticks left at tick 12, so lack of time is not
    // what rules the reversal out.
    watched_.control[0].time.mean = 30.0f;
    p_->ai.aiWatchedHint = watched_;
    EXPECT_EQ(AiCollectMoves(p_), 0);
}

TEST_F(AiDecisionTest, ReachUsesTheLearnedExtentsInPlaceOfTheFramesBoxes) {
    // Bruno's recorded punch reaches 68 units: Kaede's standing body 60
    // units away is within it, at 120 it is not.
    p_->stateNo = 0;
    p_->ai.aiHints.stances[kAiStanceStand] =
        AiExtents{{-24, 0, 0, 0}, {-116, 0, 0, 0}, {24, 0, 0, 0}, {0, 0, 0, 0}};
    // Bruno at 30 strikes from 10 down to -38, and Kaede's body at -30 spans -54 to -6, so they
    // overlap. The result is 100 for a hit in reach and 0 otherwise.
    EXPECT_EQ(AiHintReaches(p_, o_, nullptr), 100);
    // The stance as learned, not the frame's boxes, is what is reached.
    AiExtents& stance = p_->ai.aiHints.stances[kAiStanceStand];
    // This moves the body to between -330 and -280, well clear of the attack, though the players
    // have not moved.
    stance.left.mean = -300.0f;
    stance.right.mean = -250.0f;
    EXPECT_EQ(AiHintReaches(p_, o_, nullptr), 0);
    stance.left.mean = -24.0f;
    stance.right.mean = 24.0f;
    // From 90 the attack ends at 90 - 68 = 22, short of the body's front edge at -6.
    o_->posX = 90.0f;
    EXPECT_EQ(AiHintReaches(p_, o_, nullptr), 0);
    // A hint passed in takes the place of the opponent's current one: reaching 200 units from 90
    // it gets to -110, past the body.
    AiHint longer = Move(200, 1.0f);
    longer.attackExtents.right.mean = 200.0f;
    EXPECT_EQ(AiHintReaches(p_, o_, &longer), 100);
    // Extents still empty: the frames' own boxes (the stance has no attack).
    o_->ai.aiCurrentHint = nullptr;
    o_->posX = 30.0f;
    EXPECT_EQ(AiHintReaches(p_, o_, nullptr), 0);
}

TEST_F(AiDecisionTest, TheGuardEndsInIdleWhenNothingCanAnswer) {
    p_->ai.aiMode = kAiModeGuard;
    p_->ai.aiModeTicks = 3;
    p_->ai.aiLevel = 9;
    p_->ai.aiWatchTicks = 12;  // the watched attack has passed
    watched_.active[0].time.mean = 11.0f;
    // At tick 12 the attack's last active tick, 11, is over, but control returns only at 30. A
    // learned move could still punish, yet this test adds none to the table, so the guard gives
    // way to idle.
    watched_.control[0].time.mean = 30.0f;
    p_->ai.aiWatchedHint = watched_;
    o_->moveType = kMoveTypeAttack;
    EXPECT_EQ(AiChooseMode(p_, 9), 1);
    EXPECT_EQ(p_->ai.aiMode, kAiModeIdle);
    EXPECT_EQ(p_->ai.aiPrevMode, kAiModeGuard);
}

TEST_F(AiDecisionTest, PerformingPutsTheMovesCommandIntoTheForcedList) {
    AiHint h = Move(200, 3.0f);
    h.situations[0].stateType = kStateTypeCrouch;
    h.commands[0] = 1;
    struct Case {
        const char* what;
        int32_t label;
        int32_t forced;
    };
    const Case cases[] = {
        {"a label of the command list", 1, 1},
        {"a label the list does not hold", 500, -1},
        {"a negative label", -7, -1},
    };
    p_->commands->labelCount = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Move() already put -1 in the second slot, so the list holds just this one label.
        h.commands[0] = c.label;
        p_->ai.aiChosenHint = &h;
        p_->ai.aiMode = kAiModePerform;
        p_->ai.aiModeTicks = 0;
        p_->ai.aiCommandIssued = 0;
        p_->ai.aiForcedCommands[0] = -1;
        // Crouching is needed first; after 4 ticks the command goes anyway.
        for (int t = 0; t < 5; ++t) {
            AiModePerformMove(p_);
            EXPECT_EQ(p_->ai.aiCommandIssued, 0) << t;
            EXPECT_TRUE(p_->inputBuf.buttons[kAiButtonDown]);
            // The function is called directly here, so the test advances the mode's tick count
            // itself.
            ++p_->ai.aiModeTicks;
        }
        AiModePerformMove(p_);
        // The command counts as issued even when its label is refused, so the mode does not try it
        // again.
        EXPECT_EQ(p_->ai.aiCommandIssued, 1);
        EXPECT_EQ(p_->ai.aiForcedCommands[0], c.forced);
    }
    // A forced label is active in the next input step; already crouching,
    // the command goes at once.
    p_->stateType = kStateTypeCrouch;
    h.commands[0] = 2;
    p_->ai.aiCommandIssued = 0;
    p_->ai.aiForcedCommands[0] = -1;
    AiModePerformMove(p_);
    AiForceCommands(p_);
    EXPECT_EQ(p_->labelTimers[2], 1);
}

TEST(AiLabelListTest, HoldsNineLabelsEndedByMinusOne) {
    // Only the first element becomes -1, which is enough for an empty list; the rest are zero.
    int32_t list[kAiCmdListSize] = {-1};
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(AiCmdListAdd(list, 10 + i), 1);
    EXPECT_EQ(AiCmdListAdd(list, 99), 0);
    EXPECT_EQ(list[8], 18);
    EXPECT_EQ(list[9], -1);
    // Left uninitialised, so the -1 found at index 9 must have been written by the copy.
    int32_t copy[kAiCmdListSize];
    AiCmdListCopy(list, copy);
    EXPECT_EQ(copy[8], 18);
    EXPECT_EQ(copy[9], -1);
}

TEST(AiLevelTest, RampsOverArcadeMatchesAndSurvivalRounds) {
    ScriptWorld world;
    Settings& s = world.Vars().settings;
    FakeGameState& g = world.GameState();
    s.options.difficulty = 6;
    s.survivalAiRampStart[0] = 0;
    s.survivalAiRampStart[1] = -2;
    s.survivalAiRampEnd[0] = 10;
    s.survivalAiRampEnd[1] = 3;
    s.arcadeAiRampStart[0] = 2;
    s.arcadeAiRampStart[1] = 0;
    s.arcadeAiRampEnd[0] = 4;
    s.arcadeAiRampEnd[1] = 4;
    s.teamAiRampEnd[0] = 1;
    s.teamAiRampEnd[1] = -9;
    struct Case {
        const char* what;
        int32_t arcade, survival, round, match, lineups;
        int32_t level;
    };
    // Survival adds to a base of 4: -2 at round 0, 3 from round 10 on, and 0.5 at round 5, which
    // is cut to 4. Arcade adds to the difficulty 6: 2 halfway gives 8, 4 past the end gives 10 and
    // is cut to 8, and the team ramp's -9 gives -3, raised to 1.
    const Case cases[] = {
        {"no run: the difficulty", 0, 0, 5, 5, 1, 6},
        {"survival, base 4, round 5", 0, 1, 5, 1, 1, 4},
        {"survival, before the ramp", 0, 1, 0, 1, 1, 2},
        {"survival, past its end", 0, 1, 40, 1, 1, 7},
        {"arcade, match 4: halfway", 1, 0, 1, 4, 1, 8},
        {"arcade, past the end: clamped to 8", 1, 0, 1, 9, 1, 8},
        {"arcade against a team: clamped to 1", 1, 0, 1, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.arcadeSide = c.arcade;
        g.survivalSide = c.survival;
        g.roundNo = c.round;
        g.matchNo = c.match;
        g.lineupCount[2] = c.lineups;
        EXPECT_EQ(AiLevelCompute(), c.level);
    }
}

}  // namespace
