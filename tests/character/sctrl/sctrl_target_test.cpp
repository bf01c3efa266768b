// The target and binding controllers, run by the test fighter in its state
// 700 on the players in its target list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "character/fight/helper.h"
#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/character/sctrl/controller_world.h"

namespace {

using ::testing::HasSubstr;

// A state that leaves a player alone (no controllers, no physics, no
// turning), and a guard state of an attacker, which the player tick runs
// before the others and marks as guarding.
constexpr char kHeld[] =
    "[Statedef 701]\ntype = S\nphysics = N\nctrl = 0\n[State 701]\ntype = Null\ntrigger1 = 0\n"
    "[Statedef 130]\ntype = S\nmovetype = A\nphysics = N\nctrl = 0\n[State 130]\ntype = Null\ntrigger1 = 0\n";

// p (slot 1) has hit q (slot 2, hit id 5) and r (slot 4, hit id 7), in that
// order; both stand still in state 701. r stands at x 150 facing left like q.
struct Targets {
    explicit Targets(const std::string& controllers) : t(controllers, kHeld) {
        if (!t.p) return;
        r = t.w.Add(4, t.ch, 150.0f);
        PlayerChangeState(701, t.q);
        PlayerChangeState(701, r);
        t.q->getHit.chainId = 5;
        r->getHit.chainId = 7;
        TargetAdd(t.p, t.q);
        TargetAdd(t.p, r);
    }
    int32_t Count() const { return t.p->targets->usedCount; }
    bool Has(const Player* who) const { return TargetFindPlayer(t.p->targets, who) != nullptr; }

    ControllerWorld t;
    Player* r = nullptr;
};

// Puts a target into the guard state of kHeld, attacking already, so that its
// tick runs and marks it guarding before the controllers' player runs.
void Guarding(Player* target) {
    PlayerChangeState(130, target);
    target->moveType = kMoveTypeAttack;
}

std::string Fire(const std::string& keys) {
    return "[State 700, a]\ntrigger1 = Time = 0\n" + keys + "\n";
}

TEST(TargetControllerTest, TargetsAreSelectedByHitIdAndGuard) {
    struct Case {
        const char* keys;
        bool qGuards;
        int32_t qState;
        int32_t rState;
    };
    const Case cases[] = {
        {"type = TargetState\nvalue = 200\nid = 7", false, 701, 200},
        {"type = TargetState\nvalue = 200", false, 200, 200},
        {"type = TargetState\nvalue = 200\nid = 6", false, 701, 701},
        {"type = TargetState\nvalue = 200", true, 130, 200},
    };
    for (const Case& c : cases) {
        Targets s(Fire(c.keys));
        ASSERT_NE(s.r, nullptr);
        if (c.qGuards) Guarding(s.t.q);
        s.t.w.Tick();
        if (c.qGuards) {
            EXPECT_EQ(s.t.q->guardFlag, 1);
        }
        EXPECT_EQ(s.t.q->stateNo, c.qState) << c.keys << (c.qGuards ? " (q guards)" : "");
        EXPECT_EQ(s.r->stateNo, c.rState) << c.keys << (c.qGuards ? " (q guards)" : "");
    }
}

TEST(TargetControllerTest, TargetStateRunsTheStatesOfTheStateOwner) {
    Targets s(Fire("type = TargetState\nvalue = -3\nid = 5"));
    s.t.w.Tick();
    EXPECT_EQ(s.t.q->customStates, s.t.p->ownStates);
    EXPECT_EQ(s.t.q->customOwnerSlot, s.t.p->slot);
    EXPECT_EQ(s.t.q->stateNo, 0);
    EXPECT_THAT(s.t.w.Console(""), HasSubstr("attempted targetstate to negative"));
    EXPECT_EQ(s.t.p->stateNo, 700) << "the controller's own state stays";
}

TEST(TargetControllerTest, AGoneTargetIsNotTouched) {
    // h was hit and then destroyed; its slot now holds another helper.
    Targets s(Fire("type = TargetLifeAdd\nvalue = -100") + Fire("type = TargetState\nvalue = 200"));
    Player* h = s.t.w.AddHelper(s.t.q, 1);
    ASSERT_NE(h, nullptr);
    TargetAdd(s.t.p, h);
    ASSERT_EQ(s.Count(), 3);
    HelperDestroy(h);
    Player* again = s.t.w.AddHelper(s.t.q, 2);
    ASSERT_EQ(again, h) << "the slot's record is reused";
    s.t.w.Tick();
    EXPECT_EQ(again->life, again->lifeMax);
    EXPECT_NE(again->stateNo, 200);
    EXPECT_LT(s.t.q->life, s.t.q->lifeMax);
    EXPECT_EQ(s.t.q->stateNo, 200);
    EXPECT_FALSE(s.Has(again));
}

TEST(TargetControllerTest, LifePowerAndVelocityOfTargets) {
    Targets s(Fire("type = TargetLifeAdd\nvalue = -2000\nkill = 0\nid = 5") +
              Fire("type = TargetLifeAdd\nvalue = -30\nabsolute = 1\nid = 7") +
              Fire("type = TargetPowerAdd\nvalue = 500\nid = 5") +
              Fire("type = TargetVelSet\nx = 2\nid = 5") + Fire("type = TargetVelSet\ny = -1\nid = 7") +
              Fire("type = TargetVelAdd\nx = 1\ny = 3\nid = 7"));
    s.r->defenceMul = 2.0f;
    s.r->velX = 1.0f;
    s.t.q->velY = 9.0f;
    s.t.w.Tick();
    EXPECT_EQ(s.t.q->life, 1) << "kill = 0 leaves 1";
    EXPECT_EQ(s.r->life, s.r->lifeMax - 30) << "absolute ignores the defence";
    EXPECT_EQ(*s.t.q->powerRef, 500);
    // Local units of p (scale 2), x in q's own facing: q faces left.
    EXPECT_FLOAT_EQ(s.t.q->velX, -4.0f);
    EXPECT_FLOAT_EQ(s.t.q->velY, 9.0f) << "an absent y leaves the velocity";
    EXPECT_FLOAT_EQ(s.r->velX, 1.0f - 2.0f);
    EXPECT_FLOAT_EQ(s.r->velY, -2.0f + 6.0f);
}

TEST(TargetControllerTest, TargetFacingTurnsGuardingTargetsToo) {
    struct Case {
        const char* value;
        int32_t qFacing;
        int32_t rFacing;
    };
    const Case cases[] = {{"1", 1, 1}, {"-1", -1, -1}, {"0", -1, 1}};
    for (const Case& c : cases) {
        Targets s(Fire("type = TargetFacing\nvalue = " + std::string(c.value)));
        PlayerTurn(s.r);  // r already faces p's way
        Guarding(s.t.q);
        s.t.w.Tick();
        EXPECT_EQ(s.t.q->guardFlag, 1);
        EXPECT_EQ(s.t.q->facing, c.qFacing) << c.value;
        EXPECT_EQ(s.r->facing, c.rFacing) << c.value;
    }
}

TEST(TargetControllerTest, TargetDropKeepsTheExcludedHitId) {
    struct Case {
        const char* keys;
        bool q, r, u;  // kept
    };
    const Case cases[] = {
        {"type = TargetDrop", false, false, false},
        {"type = TargetDrop\nexcludeid = 5", true, false, false},
        {"type = TargetDrop\nexcludeid = 5\nkeepone = 0", true, false, true},
        {"type = TargetDrop\nexcludeid = 7\nkeepone = 0", false, true, false},
    };
    for (const Case& c : cases) {
        Targets s(Fire(c.keys));
        Player* u = s.t.w.Add(3, s.t.ch, 10.0f);  // a third target, also hit by id 5
        u->getHit.chainId = 5;
        TargetAdd(s.t.p, u);
        s.t.w.Tick();
        EXPECT_EQ(s.Has(s.t.q), c.q) << c.keys;
        EXPECT_EQ(s.Has(s.r), c.r) << c.keys;
        EXPECT_EQ(s.Has(u), c.u) << c.keys;
    }
}

TEST(TargetControllerTest, TargetBindSetsTheHold) {
    Targets s(Fire("type = TargetBind\ntime = -2\nid = 5") +
              Fire("type = TargetBind\ntime = 6\npos = 10, -5\nid = 7"));
    s.t.w.Tick();
    const TargetEntry* qe = TargetFindPlayer(s.t.p->targets, s.t.q);
    const TargetEntry* re = TargetFindPlayer(s.t.p->targets, s.r);
    ASSERT_NE(qe, nullptr);
    ASSERT_NE(re, nullptr);
    EXPECT_THAT(s.t.w.Console(""), HasSubstr("set illegal target bindtime"));
    EXPECT_EQ(qe->bindOffsetX, 0);
    EXPECT_EQ(qe->bindOffsetY, 0);
    EXPECT_EQ(re->bindOffsetX, 20);
    EXPECT_EQ(re->bindOffsetY, -10);
    // The tick holds the target at p's position plus the offset and counts down.
    EXPECT_EQ(qe->bindTime, 0) << "the one tick of time -2 has run";
    EXPECT_EQ(re->bindTime, 5);
}

TEST(TargetControllerTest, BindToTargetPlacesThePlayerAtTheTargetsPoint) {
    struct Case {
        const char* pos;
        float x;  // p's position after the bind
        float y;
        int32_t offsetX;  // q's hold offset
        int32_t offsetY;
    };
    // q at (50, 0) facing left; its head at (-4, -88), mid at (-4, -58), scale 2.
    const Case cases[] = {
        {"10, 0, H", 50.0f - (20.0f - 8.0f), -176.0f, 12, 176},
        {"10, 0, mid", 50.0f - (20.0f - 8.0f), -116.0f, 12, 116},
        {"10, 3, f", 50.0f - 20.0f, 6.0f, 20, -6},
        {"10", 30.0f, 0.0f, 20, 0},
    };
    for (const Case& c : cases) {
        Targets s(Fire("type = BindToTarget\nid = 5\ntime = 3\npos = " + std::string(c.pos)));
        s.t.w.Tick();
        const TargetEntry* e = TargetFindPlayer(s.t.p->targets, s.t.q);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(s.t.p->posX, c.x) << c.pos;
        EXPECT_FLOAT_EQ(s.t.p->posY, c.y) << c.pos;
        EXPECT_EQ(e->bindOffsetX, c.offsetX) << c.pos;
        EXPECT_EQ(e->bindOffsetY, c.offsetY) << c.pos;
        EXPECT_EQ(TargetFindPlayer(s.t.p->targets, s.r)->bindTime, 0) << "only the first target";
    }
}

TEST(TargetControllerTest, LoadErrors) {
    struct Case {
        const char* controller;
        const char* error;  // in the reason
    };
    const Case cases[] = {
        {"type = BindToTarget\npos = 10, 0, X", "Invalid bind position: X\n"},
        {"type = BindToTarget\npos = 10, 0, xyz", "Invalid bind position: xyz\n"},
        {"type = BindToTarget\npos = 10, H", "\nError parsing"},
        {"type = BindToTarget\npos = 10, 0 H", "\nError parsing"},
        {"type = TargetBind\npos = 1, 2, 3", "\nError parsing"},
        {"type = BindToRoot\npos = 1, 2, 3", "\nError parsing"},
        {"type = TargetState", "\nError parsing"},
        {"type = TargetPowerAdd\nid = 1", "\nError parsing"},
        {"type = TargetLifeAdd\nkill = 0", "\nError parsing"},
    };
    for (const Case& c : cases) {
        std::string error = ControllerLoadError(c.controller);
        EXPECT_THAT(error, HasSubstr(c.error)) << c.controller;
    }
    EXPECT_EQ(ControllerLoadError("type = BindToTarget\npos = 1, 2, Head"), "");
    EXPECT_EQ(ControllerLoadError("type = TargetDrop"), "");
}

TEST(TargetControllerTest, BindToParentBindsOnlyAHelper) {
    ControllerWorld t("[State 700, a]\ntype = BindToParent\ntrigger1 = Time = 0\ntime = -5\nfacing = -1\n");
    Player* h = t.w.AddHelper(t.p, 1);
    PlayerChangeState(700, h);
    h->posX = 200.0f;
    t.w.Tick();
    EXPECT_EQ(t.p->bindTime, 0) << "a root player does nothing";
    EXPECT_EQ(t.p->bindTarget, nullptr);
    EXPECT_THAT(t.w.Console(""), HasSubstr("illegal helper bindtime"));
    EXPECT_EQ(t.w.Console("").find("No parent"), std::string::npos);
    EXPECT_EQ(h->bindTarget, t.p);
    EXPECT_EQ(h->bindFacingMul, -1);
    // The bind follow-up of the tick has moved it onto its parent, mirrored,
    // for the one tick of time -5.
    EXPECT_FLOAT_EQ(h->posX, t.p->posX);
    EXPECT_EQ(h->facing, -t.p->facing);
    EXPECT_EQ(h->bindTime, 0);
}

TEST(TargetControllerTest, BindToRootFollowsTheRootAtItsOffset) {
    ControllerWorld t(
        "[State 700, a]\ntype = BindToRoot\ntrigger1 = Time = 0\nfacing = 3\npos = 10, -5\ntime = 4\n");
    Player* h = t.w.AddHelper(t.p, 1);
    Player* g = t.w.AddHelper(h, 2);
    PlayerChangeState(700, g);
    t.w.Tick();
    EXPECT_THAT(t.w.Console(""), HasSubstr("bind's facing param not +/-1 or 0"));
    EXPECT_EQ(g->bindTarget, t.p);
    EXPECT_EQ(g->bindFacingMul, 1);
    EXPECT_FLOAT_EQ(g->bindOffsetX, 20.0f);
    EXPECT_FLOAT_EQ(g->bindOffsetY, -10.0f);
    EXPECT_FLOAT_EQ(g->posX, t.p->posX + 20.0f);
    EXPECT_FLOAT_EQ(g->posY, t.p->posY - 10.0f);
    EXPECT_EQ(g->bindTime, 3);
    t.p->posX += 30.0f;
    t.w.Tick();
    EXPECT_FLOAT_EQ(g->posX, t.p->posX + 20.0f);
    // Without a root or parent a helper warns.
    ControllerWorld lone("[State 700, a]\ntype = BindToParent\ntrigger1 = Time = 0\n");
    Player* orphan = lone.w.AddHelper(lone.p, 1);
    orphan->parentId = -99;  // its parent is gone
    PlayerChangeState(700, orphan);
    lone.w.Tick();
    EXPECT_THAT(lone.w.Console(""), HasSubstr("No parent for bindtoparent"));
    EXPECT_EQ(orphan->bindTime, 0);
}

}  // namespace
