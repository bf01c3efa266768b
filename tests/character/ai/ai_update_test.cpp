/*
 * Drives the computer player's update one tick at a time and checks what it leaves behind. A press
 * enters the input buffer as a button number and a release as that number plus 16; the buffer also
 * keeps a held state, which Held reads and which survives when Pushed drains the events. The event
 * tests go through AiEventBroadcast and AiFightStep, which work across the players in the world,
 * while the planning test calls AiPlanMove directly and reads the steps it stores.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/ai/ai.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "services/core/gamevars.h"
#include "tests/support/script_world.h"

namespace {

// A computer player in slot 1 (Kaede) facing its opponent in slot 2, its
// per-tick update driven by hand.
class AiUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        p_ = world_.Add(1, 0, -40.0f);
        o_ = world_.Add(2, 1, 40.0f);
        p_->p2 = o_;
        o_->p2 = p_;
        p_->ai.aiControlled = 1;
    }

    bool Held(int32_t button) const { return p_->inputBuf.buttons[button] != 0; }
    // Also queues a press event, so tests drain it with Pushed before they look at what the update
    // itself pushed.
    void Hold(int32_t button) { InputBufPush(&p_->inputBuf, button); }
    // Every event pushed into the player's buffer since the last call.
    std::vector<int32_t> Pushed() {
        std::vector<int32_t> out;
        while (int32_t e = InputBufPop(&p_->inputBuf)) out.push_back(e);
        return out;
    }

    ScriptWorld world_;
    Player* p_ = nullptr;
    Player* o_ = nullptr;
};

TEST_F(AiUpdateTest, DoesNothingWithoutAnActiveOpponent) {
    p_->ai.aiForcedCommands[0] = 3;
    p_->ai.aiForcedCommands[1] = -1;
    // Both directions are held so that an update that got as far as resolving them would push a
    // release and fail the empty check.
    Hold(kAiButtonFwd);
    Hold(kAiButtonBack);
    Pushed();
    for (Player* opponent : {static_cast<Player*>(nullptr), o_}) {
        p_->p2 = opponent;
        o_->active = 0;
        AiUpdate(p_);
        EXPECT_EQ(p_->ai.aiForcedCommands[0], 3);
        EXPECT_TRUE(Pushed().empty());
    }
}

TEST_F(AiUpdateTest, ReleasesEveryButtonOutsideTheFight) {
    world_.GameState().roundState = kRoundStateOver;
    for (int32_t b : {kAiButtonUp, kAiButtonA, kAiButtonStart}) Hold(b);
    Pushed();
    AiUpdate(p_);
    EXPECT_EQ(Pushed(), (std::vector<int32_t>{kAiButtonUp + 16, kAiButtonA + 16, kAiButtonStart + 16}));
    for (int32_t b = 1; b <= kAiButtonLast; ++b) EXPECT_FALSE(Held(b)) << b;
}

TEST_F(AiUpdateTest, ContradictoryDirectionsAndTheQueueOfPendingInputs) {
    struct Case {
        int32_t guardFlag;
        std::vector<int32_t> held;
        int32_t released;
    };
    // guardFlag decides which of forward and back gives way: at 0 back is released, at 1 forward.
    const Case cases[] = {
        {0, {kAiButtonFwd, kAiButtonBack}, kAiButtonBack},
        {1, {kAiButtonFwd, kAiButtonBack}, kAiButtonFwd},
        {0, {kAiButtonUp, kAiButtonDown}, kAiButtonUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        for (int32_t b = 1; b <= kAiButtonLast; ++b) p_->inputBuf.buttons[b] = 0;
        for (int32_t b : c.held) Hold(b);
        Pushed();
        p_->guardFlag = c.guardFlag;
        // A queued input takes the tick: nothing is decided after it.
        InputBufPush(&p_->ai.aiPendingInput, kAiButtonZ);
        // One queued input leaves per tick: the first update pushes the direction's release and
        // then the press of Z, the second the release of Z alone, which leaves the queue empty for
        // the next case.
        InputBufPush(&p_->ai.aiPendingInput, kAiButtonZ + 16);
        AiUpdate(p_);
        EXPECT_EQ(Pushed(), (std::vector<int32_t>{c.released + 16, kAiButtonZ}));
        AiUpdate(p_);
        EXPECT_EQ(Pushed(), (std::vector<int32_t>{kAiButtonZ + 16}));
        EXPECT_EQ(p_->ai.aiModeTicks, 0);
    }
}

TEST_F(AiUpdateTest, EventsLiveInBoundedQueuesAndAreTakenOnce) {
    Player* third = world_.Add(3, 0, 0.0f);
    third->ai.aiControlled = 1;
    // The sender itself and players not driven by the computer get nothing.
    EXPECT_EQ(AiEventBroadcast(o_, kAiEventNewMove, 200, nullptr), 2);
    EXPECT_EQ(o_->ai.aiEventCount, 0);
    // Sends kAiEventMax + 2 events into queues that already hold one, so the last three find no
    // room. A full queue drops the newcomer, which is why the values 200 and 1 are still found
    // below.
    for (int i = 1; i < kAiEventMax + 3; ++i) AiEventBroadcast(o_, kAiEventMoveOver, i, nullptr);
    EXPECT_EQ(p_->ai.aiEventCount, kAiEventMax);
    EXPECT_EQ(AiEventBroadcast(o_, kAiEventMoveOver, 99, nullptr), 0);

    EXPECT_EQ(AiEventFind(p_, o_, kAiEventNewMove).value, 200);
    EXPECT_EQ(AiEventFind(p_, third, kAiEventNewMove).sender, nullptr);
    // A null sender matches any sender. Find returns the oldest match and leaves it queued; take
    // removes it, so the next find gives 2.
    EXPECT_EQ(AiEventFind(p_, nullptr, kAiEventMoveOver).value, 1);
    EXPECT_EQ(AiEventTake(p_, o_, kAiEventMoveOver).value, 1);
    EXPECT_EQ(AiEventFind(p_, o_, kAiEventMoveOver).value, 2);
    AiEvent none = AiEventFind(p_, o_, kAiEventTaken + 5);
    EXPECT_EQ(none.sender, nullptr);
    EXPECT_EQ(none.kind, -1);

    // The fight step empties every queue once the computer players have read them.
    AiFightStep();
    EXPECT_EQ(p_->ai.aiEventCount, 0);
    EXPECT_EQ(third->ai.aiEventCount, 0);
}

TEST_F(AiUpdateTest, AMoveOverIsAnnouncedOnceTheMoveHasEnded) {
    struct Case {
        const char* what;
        int32_t moveType;
        int32_t ctrl;
        int32_t stillPending;
    };
    // Control alone does not decide it: attacking keeps the change pending even with control, and
    // being hit settles it even without.
    const Case cases[] = {
        {"attacking", kMoveTypeAttack, 1, 1},
        {"idle without control", kMoveTypeIdle, 0, 1},
        {"idle with control", kMoveTypeIdle, 1, 0},
        {"being hit", kMoveTypeHit, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o_->ai.aiStateChanged = 1;
        o_->moveType = c.moveType;
        o_->ctrl = c.ctrl;
        AiFightStep();
        EXPECT_EQ(o_->ai.aiStateChanged, c.stillPending);
    }
}

TEST_F(AiUpdateTest, TheTrainingDummyJamsAButtonEverySixTicks) {
    world_.GameState().gameType = kGameTypeTraining;
    p_->ai.aiDummyJam = 1;  // A
    std::vector<int32_t> held;
    // 24 ticks cover two whole cycles of 6 held and 6 released.
    for (int t = 0; t < 24; ++t) {
        AiUpdate(p_);
        held.push_back(Held(kAiButtonA) ? 1 : 0);
    }
    const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                           1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(held, expected);
}

TEST_F(AiUpdateTest, TheTrainingDummyGuardsByTheAttacksGuardFlags) {
    world_.GameState().gameType = kGameTypeTraining;
    p_->ai.aiDummyGuard = 1;
    p_->moveType = kMoveTypeIdle;
    p_->ctrl = 1;
    o_->moveType = kMoveTypeAttack;
    o_->hitDef.guardDist = 1000;
    struct Case {
        int32_t guardFlag;
        bool down;
    };
    // The order matters: the first case leaves down held, so the second also shows that guardFlag
    // 4 lets it go.
    for (const Case& c : {Case{8, true}, Case{4, false}}) {
        SCOPED_TRACE(c.guardFlag);
        o_->hitDef.guardFlag = c.guardFlag;
        AiUpdate(p_);
        EXPECT_EQ(p_->ai.aiThreat, 1);
        EXPECT_TRUE(Held(kAiButtonBack));
        EXPECT_EQ(Held(kAiButtonDown), c.down);
    }
}

TEST_F(AiUpdateTest, PlansAWalkOrAJumpToAPoint) {
    // jump.neu y -8.6, jump.fwd 2.6, yaccel 0.45: a full jump covers
    // trunc(2.6 * 17.2 / 0.45) = 99 units and rises 82.
    p_->constants.velocityJumpY = -8.6f;
    p_->constants.velocityJumpFwdX = 2.6f;
    p_->constants.velocityJumpBackX = -2.6f;
    p_->posX = 0.0f;
    p_->facing = 1;
    struct Case {
        const char* what;
        float yAccel;
        int32_t x, y;
        AiPlanStep first, second;
    };
    // Kind 1 is a walk, kind 2 a jump, and kind 0 marks no further step; negative y is up. A
    // target 50 away lies inside the 99 unit jump and needs no walk. From 300 away the walk stops
    // 49 or 50 units short, about half a jump, and the jump follows. Without gravity, or with next
    // to no rise, the plan is a plain walk at y 0.
    const Case cases[] = {
        {"on the ground", 0.45f, 300, 0, {1, 300, 0}, {0, 0, 0}},
        {"within a jump", 0.45f, 50, -40, {2, 50, -40}, {0, 0, 0}},
        {"below the top, far", 0.45f, 300, -41, {1, 251, 0}, {2, 300, -41}},
        {"above the top, far", 0.45f, 300, -100, {1, 250, 0}, {2, 300, -100}},
        {"no gravity", 0.0f, 300, -100, {1, 300, 0}, {0, 0, 0}},
        {"no rise", 1e30f, 300, -100, {1, 300, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p_->constants.movementYAccel = c.yAccel;
        // Stale values, so a plan of one step has to overwrite the second kind with 0 and reset
        // the step index.
        p_->ai.aiPlan[1] = AiPlanStep{7, 7, 7};
        p_->ai.aiPlanStep = 1;
        // Takes y before x, the reverse of the order in Case and AiPlanStep.
        EXPECT_EQ(AiPlanMove(p_, c.y, c.x), 1);
        EXPECT_EQ(p_->ai.aiPlanStep, 0);
        const AiPlanStep* got = p_->ai.aiPlan;
        EXPECT_EQ(got[0].kind, c.first.kind);
        EXPECT_EQ(got[0].x, c.first.x);
        EXPECT_EQ(got[0].y, c.first.y);
        EXPECT_EQ(got[1].kind, c.second.kind);
        if (c.second.kind) {
            EXPECT_EQ(got[1].x, c.second.x);
            EXPECT_EQ(got[1].y, c.second.y);
        }
    }
}

}  // namespace
