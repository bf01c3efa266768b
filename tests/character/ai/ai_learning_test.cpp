#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "character/ai/ai.h"
#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/input/keymap.h"
#include "tests/character/fight/proj_scene.h"
#include "tests/support/script_world.h"

namespace {

uint32_t Seed = 1;
int32_t SeededRandom() {
    Seed = Seed * 1103515245u + 12345u;
    return int32_t((Seed >> 1) & 0x7FFFFFFF);
}

// Two test fighters, slot 1 at x1 and slot 2 at x2; the second may be a
// variant whose states are edited. Moves are started by pressing buttons, as a
// person would.
class AiLearningTest : public ::testing::Test {
protected:
    void Start(float x1, float x2, const ScriptChar& second = ScriptChar()) {
        int32_t a = world_.Load(ScriptChar());
        int32_t b = world_.Load(second);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        ch1_ = a;
        Seed = 11;
        CharacterImport.randNextMatch = SeededRandom;
        p1_ = world_.Add(1, a, x1);
        p2_ = world_.Add(2, b, x2);
        world_.Tick();
    }

    // A press of the button for one tick, then its release, and ticks until
    // the move it starts is over (at most limit ticks).
    void Tap(int32_t slot, int32_t button, int32_t limit = 120) {
        Player* p = world_.At(slot);
        auto idle = [p] { return p->moveType == kMoveTypeIdle && p->ctrl; };
        world_.Press(slot, button);
        world_.Tick();
        world_.Release(slot, button);
        for (int32_t t = 0; t < 5 && idle(); ++t) world_.Tick();
        for (int32_t t = 0; t < limit && !idle(); ++t) world_.Tick();
        world_.Tick();
    }

    // The label of the command "x": a press of x alone.
    int32_t PunchLabel() {
        for (const Command& c : world_.Char(ch1_).commands.commands) {
            if (c.elementCount == 1 && (c.elements[0].bits & kCmdKeyMask) == kCmdBitX) return c.label;
        }
        return -2;
    }

    // Both back at the given places (a hit slides its target away).
    void Stand(float x1, float x2) {
        p1_->posX = x1;
        p2_->posX = x2;
        world_.Tick();
    }

    static const AiHint* Hint(const Player* p, int32_t stateNo) {
        return p->ai.aiHints.ground ? PoolFindPtr(p->ai.aiHints.ground, 0, stateNo) : nullptr;
    }

    ScriptWorld world_;
    int32_t ch1_ = -1;
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
};

TEST_F(AiLearningTest, ARootPlayerLearnsTheMoveItStartsByACommand) {
    Start(-20.0f, 20.0f);
    Tap(1, KeySlotX);
    const AiHint* h = Hint(p1_, 200);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(p1_->ai.aiRecord.state, 0);
    EXPECT_EQ(h->stateType, kStateTypeStand);
    EXPECT_EQ(h->situationCount, 1);
    EXPECT_EQ(h->situations[0].stateNo, 0);
    EXPECT_EQ(h->situations[0].ctrl, 1);
    EXPECT_EQ(h->commands[0], PunchLabel());
    EXPECT_EQ(h->commands[1], -1);
    // The punch's box comes with its second frame, 4 ticks in; it hit.
    EXPECT_EQ(h->activeTime.mean, 4.0f);
    EXPECT_EQ(h->activeX.mean, 0.0f);
    // Shown for the frame's 4 ticks and the first tick of the hit's pause.
    EXPECT_EQ(h->active[2].time.mean, 8.0f);
    EXPECT_EQ(h->active[0].time.mean, 0.0f);
    EXPECT_GT(h->end[2].time.mean, h->active[2].time.mean);
    EXPECT_EQ(h->control[2].time.mean, h->end[2].time.mean);
    EXPECT_EQ(h->damage.mean, 24.0f);
    EXPECT_EQ(h->attr, 1 | 8);  // S, NA
    EXPECT_EQ(h->guardFlag, SCtrlParseHitFlag("MA"));
    EXPECT_EQ(h->hitFlag, SCtrlParseHitFlag("MAF"));
    // The boxes as authored, in game units (coordinate scale 2).
    EXPECT_EQ(h->attackExtents.left.mean, 20.0f);
    EXPECT_EQ(h->attackExtents.top.mean, -120.0f);
    EXPECT_EQ(h->attackExtents.right.mean, 68.0f);
    EXPECT_EQ(h->attackExtents.bottom.mean, -96.0f);
    EXPECT_EQ(h->bodyExtents.left.mean, -24.0f);
    // Standing still showed the standing body.
    EXPECT_EQ(p1_->ai.aiHints.stances[kAiStanceStand].top.mean, -116.0f);

    // The same move again is merged into the entry.
    Tap(1, KeySlotX);
    EXPECT_EQ(p1_->ai.aiHints.ground->usedCount, 1);
    EXPECT_EQ(Hint(p1_, 200)->activeTime.mean, 4.0f);
}

TEST_F(AiLearningTest, OnlyAMoveWhoseAttackBecameActiveAndThatEndedWellIsStored) {
    Start(-20.0f, 20.0f);
    // A run forward is a move without an attack.
    world_.Press(1, KeySlotRight);
    world_.Tick();
    world_.Release(1, KeySlotRight);
    world_.Tick();
    world_.Press(1, KeySlotRight);
    world_.Tick(20);
    world_.Release(1, KeySlotRight);
    world_.Tick(20);
    EXPECT_EQ(Hint(p1_, 100), nullptr);
    EXPECT_EQ(p1_->ai.aiRecord.state, 0);

    // A punch cut short by a hit is dropped.
    world_.Press(2, KeySlotX);
    world_.Tick();
    world_.Release(2, KeySlotX);
    world_.Press(1, KeySlotX);
    world_.Tick();
    world_.Release(1, KeySlotX);
    for (int t = 0; t < 5 && p1_->stateNo != 200; ++t) world_.Tick();
    ASSERT_EQ(p1_->stateNo, 200);
    for (int t = 0; t < 20 && p1_->moveType != kMoveTypeHit; ++t) world_.Tick();
    ASSERT_EQ(p1_->moveType, kMoveTypeHit);
    world_.Tick(60);
    EXPECT_EQ(Hint(p1_, 200), nullptr);
    EXPECT_NE(Hint(p2_, 200), nullptr);
}

TEST_F(AiLearningTest, AChainedMoveStartsANewRecordAndTheFirstIsLost) {
    // b during the punch chains into the sweep.
    Start(-20.0f, 20.0f,
          ScriptChar().Edit("testchar.cmd", "[State -1, sweep]",
                            "[State -1, chain]\ntype = ChangeState\nvalue = 210\n"
                            "triggerall = command = \"b\"\ntrigger1 = StateNo = 200\n\n[State -1, sweep]"));
    Player* p = p2_;
    world_.Press(2, KeySlotX);
    world_.Tick(3);
    world_.Release(2, KeySlotX);
    ASSERT_EQ(p->stateNo, 200);
    Tap(2, KeySlotB);
    EXPECT_EQ(Hint(p, 200), nullptr);
    const AiHint* chained = Hint(p, 210);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->situations[0].stateNo, 200);  // started from the punch
}

TEST_F(AiLearningTest, AMoveThatOnlyLaunchesAProjectileIsActiveWhileItFlies) {
    // The punch throws a projectile at its second frame instead of hitting.
    ScriptChar thrower = ScriptChar()
                             .Anims(ProjAnims())
                             .Edit("testchar.st", "[State 200, hit]\ntype = HitDef\ntrigger1 = AnimElem = 2",
                                   "[State 200, hit]\ntype = Projectile\ntrigger1 = AnimElem = 2\nprojanim = "
                                   "6000\nprojid = 5\nvelocity = 1");
    int32_t ch = world_.Load(thrower);
    ASSERT_GE(ch, 0);
    p1_ = world_.Add(1, ch, -200.0f);
    p2_ = world_.Add(2, ch, 200.0f);
    world_.Tick();
    Tap(1, KeySlotX);
    const AiHint* h = Hint(p1_, 200);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->activeTime.mean, 4.0f);  // the tick of the launch
    EXPECT_GT(h->active[0].time.mean, h->activeTime.mean);
    EXPECT_EQ(h->end[0].time.mean, 12.0f);
    EXPECT_EQ(h->attr, 0);
    EXPECT_EQ(h->hitFlag, 0);
    EXPECT_EQ(h->guardFlag, 0);
    EXPECT_EQ(p1_->ai.aiLastProjectileId, -1);  // taken by the recorder
}

// A projectile launched before the move (from a state no command entered) is
// not the move's attack: the punch is learned with its own active tick and
// hit definition.
TEST_F(AiLearningTest, AProjectileFromBeforeTheMoveIsNotItsAttack) {
    Start(-20.0f, 20.0f);
    p1_->ai.aiLastProjectileId = 9;
    Tap(1, KeySlotX);
    const AiHint* h = Hint(p1_, 200);
    ASSERT_NE(h, nullptr);
    EXPECT_GT(h->activeTime.min, 0);
    EXPECT_NE(h->attr, 0);
    EXPECT_NE(h->hitFlag, 0);
}

TEST_F(AiLearningTest, AComputerPlayerGuardsAnAttackItHasSeenBefore) {
    Start(-20.0f, 20.0f);
    Tap(2, KeySlotX);  // the opponent's punch becomes known
    p1_->ai.aiControlled = 1;
    p1_->ai.aiLevel = 8;
    int32_t guarded = 0, guardMode = 0;
    for (int round = 0; round < 8; ++round) {
        // The punch comes while the computer player stands close.
        world_.Tick(30);
        for (int t = 0; t < 300 && !(p1_->stateNo == 0 && p2_->stateNo == 0 && p2_->posX - p1_->posX < 80.0f);
             ++t)
            world_.Tick();
        world_.Press(2, KeySlotX);
        world_.Tick();
        world_.Release(2, KeySlotX);
        for (int t = 0; t < 30; ++t) {
            world_.Tick();
            if (p1_->ai.aiMode == kAiModeGuard) ++guardMode;
            if (p2_->moveContact == kContactGuarded && p2_->moveContactTime == 1) ++guarded;
        }
    }
    EXPECT_GT(guardMode, 0);
    EXPECT_GT(guarded, 0);
}

TEST_F(AiLearningTest, TheTopLevelGuardsASlowMoveAndPunishesItWithALearnedOne) {
    // The opponent's punch strikes once, barely pushes, and then keeps it
    // still until 40 ticks in: time for an answer.
    Start(-40.0f, 40.0f,
          ScriptChar()
              .Edit("testchar.st", "[State 200, done]\ntype = ChangeState\ntrigger1 = AnimTime = 0",
                    "[State 200, still]\ntype = ChangeAnim\ntrigger1 = AnimTime = 0\nvalue = 0\n\n"
                    "[State 200, done]\ntype = ChangeState\ntrigger1 = Time >= 40")
              .Edit("testchar.st", "ground.velocity = -4", "ground.velocity = -1"));
    // Scripted first: the punch of each, the opponent's one guarded.
    Tap(1, KeySlotX);
    world_.Tick(30);
    Stand(-40.0f, 40.0f);
    world_.Press(1, KeySlotLeft);
    world_.Press(2, KeySlotX);
    world_.Tick(14);
    world_.Release(2, KeySlotX);
    world_.Release(1, KeySlotLeft);
    world_.Tick(40);
    Stand(-15.0f, 15.0f);
    ASSERT_NE(Hint(p1_, 200), nullptr);
    ASSERT_NE(Hint(p2_, 200), nullptr);
    ASSERT_EQ(Hint(p2_, 200)->control[1].time.mean, 41.0f);
    int32_t lifeBefore = p2_->life;

    p1_->ai.aiControlled = 1;
    p1_->ai.aiLevel = 9;
    world_.Press(2, KeySlotX);
    world_.Tick();
    world_.Release(2, KeySlotX);
    int32_t guardAt = -1, performAt = -1, punchAt = -1;
    for (int t = 0; t < 60 && punchAt < 0; ++t) {
        world_.Tick();
        if (p1_->ai.aiMode == kAiModeGuard && guardAt < 0) guardAt = t;
        if (p1_->ai.aiMode == kAiModePerform && performAt < 0) performAt = t;
        if (p1_->stateNo == 200) punchAt = t;
    }
    ASSERT_GE(guardAt, 0);
    EXPECT_GT(performAt, guardAt);
    EXPECT_GE(punchAt, performAt);
    EXPECT_EQ(p2_->moveContact, kContactGuarded);
    // The answer comes once the punch can no longer reach, before the
    // opponent has control again (41 ticks in, as learned).
    EXPECT_GE(p1_->ai.aiWatchTicks, int32_t(Hint(p2_, 200)->active[1].time.mean));
    EXPECT_LT(p1_->ai.aiWatchTicks, 41);
    world_.Tick(20);
    EXPECT_LT(p2_->life, lifeBefore);
}

TEST_F(AiLearningTest, WalksToTheOpponentHoldingStart) {
    Start(-150.0f, 150.0f);
    p1_->ai.aiControlled = 1;
    p1_->ai.aiLevel = 9;  // no random play to get in the way
    world_.Press(2, KeySlotStart);
    world_.Tick(2);
    world_.Release(2, KeySlotStart);
    ASSERT_EQ(p1_->ai.aiMode, kAiModeMove);
    EXPECT_EQ(p1_->ai.aiPlan[0].kind, 1);
    EXPECT_EQ(p1_->ai.aiPlan[0].x, 110);
    for (int t = 0; t < 300 && p1_->ai.aiMode == kAiModeMove; ++t) world_.Tick();
    EXPECT_EQ(p1_->ai.aiMode, kAiModeIdle);
    world_.Tick(20);
    EXPECT_NEAR(p1_->posX, 110.0f, 12.0f);
    EXPECT_FALSE(p1_->inputBuf.buttons[kAiButtonFwd]);
}

}  // namespace
