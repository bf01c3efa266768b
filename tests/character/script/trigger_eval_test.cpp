/*
 * Evaluates compiled triggers against a small prepared fight and compares the result's type, its
 * value and the console text it leaves. SetUp builds three players and a helper with known
 * positions, timers, hits, projectiles and explods; each Row then names who asks and what. Check
 * compiles the text with the asker's character data, runs ExprEval and makes sure the shared
 * expression stack is empty again. A second fixture puts lines into a table to test how
 * TrigArrayTest combines them. Fatal errors are turned into exceptions by a global hook that lasts
 * for one test.
 */
#include "character/script/trigger_eval.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "character/script/expr.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "tests/support/expr_text.h"
#include "tests/support/script_world.h"

namespace {

// Expected result: type ('b' bottom, 'i' int, 'f' float) and value, and the
// console text the evaluation leaves ("" none; the prefix of each warning
// line is written as "@" for the asker's own warning line).
struct Row {
    int asker;  // 1 p1, 2 p2, 3 p3, 5 p1's helper
    const char* text;
    char type;
    double value;
    const char* console = "";
};

// Thrown from ScriptFatalHook, so that a test can expect a fatal error with EXPECT_THROW and go on
// to read the message it left.
struct FatalStop {};

class TriggerEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharData& kaede = world_.Char(0);
        kaede.commands.commands = {{1, 1}, {2, 1}};
        kaede.commands.names = {"QCF_a", "b"};
        world_.Char(1).commands = kaede.commands;

        p1_ = world_.Add(1, 0, -50.0f);  // Kaede, coordinate scale 2, facing right
        p2_ = world_.Add(2, 1, 70.0f);   // Bruno, scale 1, facing left
        p3_ = world_.Add(3, 1, -80.0f);  // Bruno, p1's partner
        h_ = world_.AddHelper(p1_, 7);
        h_->posX = -40.0f;
        p1_->p2 = p2_;
        p2_->p2 = p1_;
        p3_->p2 = p2_;
        h_->p2 = p2_;

        FakeGameState& g = world_.GameState();
        g.cameraX = 10.0f;
        g.cameraOriginX = 10.0f;
        g.groundLine = 400;
        g.random = 1234;

        p1_->posY = -20.0f;
        p1_->velX = 3.0f;
        p2_->velX = -4.0f;
        p1_->stateTime = 7;
        p1_->stateNo = 200;
        p1_->prevStateNo = 20;
        p2_->stateNo = 20;
        p2_->stateType = kStateTypeAir;
        p2_->moveType = kMoveTypeAttack;
        p2_->hitDef.guardDist = 200;
        p2_->life = 800;
        p1_->edgeWidthFront = 3;
        // Index 1 is the label of "QCF_a", whose timer is thus running: command = "QCF_a" holds
        // for p1, while "b", label 2, does not.
        p1_->labelTimers[1] = 2;
        p1_->hitCount = 3;
        p1_->uniqHitCount = 2;
        p1_->moveContact = kContactHit;
        p1_->moveContactTime = 3;
        p1_->var[2] = 9;
        p1_->fvar[1] = 1.5f;
        p1_->sysvar[4] = -4;
        p1_->sysfvar[0] = 0.25f;
        p1_->roundsExisted = 2;
        p1_->hitPauseTime = 4;
        p1_->palNo = 3;
        PlayerSetPower(p1_, 500);

        GetHitVars& hit = p1_->getHit;
        // Stored in game units, reported in p1's: 5 / 2 is cut to the int 2 by gethitvar(xveladd),
        // and xVel 4 gives 2.0.
        hit.xVelAdd = 5;
        hit.xVel = 4.0f;
        hit.yVel = -2.0f;
        hit.fall = 1;
        hit.fallRecover = 1;
        hit.fallTime = 10;
        hit.fallRecoverTime = 4;
        hit.hitShakeTime = 0;
        hit.hitTime = -1;
        hit.damage = 33;
        hit.fallEnvShake = {0, 12, 60.0f, 6.0f, 90.0f};
        hit.binder = p2_;
        // The target entry below contains no 5, so target(5) and numtarget(5) have to find the hit
        // id here, in the victim's own hit data.
        p2_->getHit.chainId = 5;

        // p1 hit p2: p2 is p1's target with hit id 5.
        PoolAdd(p1_->targets, TargetEntry{p2_, 15, 1, 0, 0, 0, 0, p2_->id}, 0, 0);

        // Projectiles: id 3 flying, id 4 removing; the last contact was a hit of 3.
        Projectile proj{};
        proj.id = 3;
        proj.state = kProjFlying;
        PoolAdd(p1_->projectiles->pool, proj, 0, 0);
        // Being removed, this one no longer counts: numproj is 1 and numprojid(4) is 0.
        proj.id = 4;
        proj.state = kProjRemoving;
        PoolAdd(p1_->projectiles->pool, proj, 0, 0);
        p1_->projContact = kContactHit;
        p1_->projContactId = 3;
        p1_->projContactTime = 2;

        // Explods: two of p1 (ids 4 and 6), one of p2.
        const int32_t explodOwners[3][2] = {{0, 4}, {0, 6}, {1, 4}};
        for (int i = 0; i < 3; ++i) {
            Explod& x = g.explods->explods[size_t(i)];
            x.used = 1;
            x.ownerId = explodOwners[i][0];
            x.id = explodOwners[i][1];
            g.explods->count++;
        }

        // p1 plays action 200 at tick 2: its second element starts now.
        PlayerChangeAnim(p1_, 200);
        // Two updates bring the animation to tick 2. From there animelemtime(1) is 2, animtime is
        // 2 - 10 = -8, and the third element, which starts at tick 5, is still 3 ticks away, so
        // animelemtime(3) is -3.
        AnimInstUpdate(p1_->anim);
        AnimInstUpdate(p1_->anim);
        world_.ClearConsole();
        ScriptFatalHook = [] { throw FatalStop{}; };
    }
    // The hook is global and would otherwise go on throwing in tests outside this fixture.
    void TearDown() override { ScriptFatalHook = nullptr; }

    Player* Asker(int n) { return n == 5 ? h_ : world_.At(n); }

    // The console line a warning about player p prints.
    static std::string Line(const Player* p, const char* text) {
        // The leading 100 is the game time, as the gametime row shows. The state number is read
        // when the line is built, so it must still be the one the warning was printed with.
        return "100 : Warning: Player " + std::string(p->name) + " (" + std::to_string(p->id) +
               ") in state " + std::to_string(p->stateNo) + ": " + text;
    }

    void Check(const Row& row) {
        SCOPED_TRACE(row.text);
        Player* asker = Asker(row.asker);
        Expr e{};
        ASSERT_EQ(ExprCompile(row.text, &e, asker->charData, nullptr, 0), 1)
            << ErrorMessage.c_str() << LibraryErrorMessage.c_str();
        world_.ClearConsole();
        int32_t i = -12345;
        float f = -12345.0f;
        int code = ExprEval(asker, &e, &i, &f);
        // -1 means empty. A trigger that left an argument behind, or popped one too few after a
        // failed redirection, would show here even if its value were right.
        EXPECT_EQ(ExprStack.top, -1);
        switch (row.type) {
            case 'b':
                EXPECT_EQ(code, kEvalBottom);
                break;
            case 'i':
                EXPECT_EQ(code, kEvalInt);
                EXPECT_EQ(i, int32_t(row.value));
                break;
            default:
                EXPECT_EQ(code, kEvalFloat);
                EXPECT_FLOAT_EQ(f, float(row.value));
                break;
        }
        std::string want = row.console;
        // Turns "@var index out of range" for p1 into "100 : Warning: Player Kaede (0) in state
        // 200: var index out of range". A row without console text demands that nothing at all was
        // printed.
        if (!want.empty() && want[0] == '@') want = Line(asker, row.console + 1);
        EXPECT_EQ(world_.Console(""), want);
        ExprFree(&e);
    }

    void CheckAll(const std::vector<Row>& rows) {
        for (const Row& row : rows) Check(row);
    }

    ScriptWorld world_;
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
    Player* p3_ = nullptr;
    Player* h_ = nullptr;
};

TEST_F(TriggerEvalTest, StateAndAnimationValues) {
    // stateTime 7 makes timemod = 4, 3 true, as 7 leaves 3 when divided by 4. The action has three
    // elements, so asking for a fourth or ninth gives bottom. animelemno(4) looks at tick 2 + 4 =
    // 6, past the start of element 3 at tick 5; animelemno(-5) would lie before the first tick and
    // gives bottom.
    CheckAll({
        {1, "time", 'i', 7},
        {1, "statetime", 'i', 7},
        {1, "stateno", 'i', 200},
        {1, "prevstateno", 'i', 20},
        {1, "timemod = 4, 3", 'i', 1},
        {1, "timemod = 4, 2", 'i', 0},
        {1, "anim", 'i', 200},
        {1, "animtime", 'i', 2 - 10},
        {1, "animelem = 2", 'i', 1},
        {1, "animelem = 2, >= 0", 'i', 1},
        {1, "animelem = 1, > 1", 'i', 1},
        {1, "animelem = 3", 'i', 0},
        {1, "animelem = 4", 'b', 0},
        {1, "animelemtime(1)", 'i', 2},
        {1, "animelemtime(3)", 'i', -3},
        {1, "animelemtime(9)", 'b', 0},
        {1, "animelemno(0)", 'i', 2},
        {1, "animelemno(4)", 'i', 3},
        {1, "animelemno(-5)", 'b', 0},
        {1, "animexist(6)", 'i', 1},
        {1, "animexist(7)", 'i', 0},
        {1, "selfanimexist(5)", 'i', 1},
        {1, "statetype = S", 'i', 1},
        {1, "statetype != C", 'i', 1},
        {1, "statetype = A", 'i', 0},
        {1, "movetype = I", 'i', 1},
        {1, "p2statetype = A", 'i', 1},
        {1, "p2movetype = A", 'i', 1},
        {1, "p2stateno", 'i', 20},
        {1, "ctrl", 'i', 1},
        {1, "alive", 'i', 1},
        {1, "facing", 'i', 1},
        {2, "facing", 'i', -1},
        {1, "id", 'i', 0},
        {3, "id", 'i', 2},
        {2, "teamside", 'i', 2},
        {1, "roundsexisted", 'i', 2},
        {1, "standby", 'i', 0},
        {1, "hitpausetime", 'i', 4},
        {1, "palno", 'i', 4},
        {1, "life", 'i', 1000},
        {1, "lifemax", 'i', 1000},
        {1, "p2life", 'i', 800},
        {1, "hitcount", 'i', 3},
        {1, "uniqhitcount", 'i', 2},
        {1, "movehit", 'i', 4},
        {1, "movecontact", 'i', 4},
        {1, "moveguarded", 'i', 0},
        {1, "movereversed", 'i', 0},
    });
}

// p1 (scale 2) reports distances in its own units: game units / 2.
TEST_F(TriggerEvalTest, PositionsAndDistancesAreInTheAskersUnits) {
    // p2dist x is (70 + 50) / 2 = 60 for p1 and 120 for p2, whose scale is 1. Distances count
    // forward, so p2, facing left with velocity -4, reports 4. The edge triggers give ints: (315 +
    // 50) / 2 = 182.5 becomes 182, and taking off the edge width of 3, already in p1's units,
    // leaves 179.5, reported as 179. hitvel x returns the stored 4 undivided, unlike
    // gethitvar(xvel).
    CheckAll({
        {1, "pos x", 'f', (-50 - 10) / 2.0},
        {1, "pos y", 'f', -10},
        {1, "screenpos x", 'f', (-50 - 10 + 320) / 2.0},
        {1, "screenpos y", 'f', (-20 + 400) / 2.0},
        {1, "vel x", 'f', 1.5},
        {2, "vel x", 'f', 4},
        {1, "p2dist x", 'f', 60},
        {2, "p2dist x", 'f', 120},
        {1, "p2dist y", 'f', 10},
        // p1's front edge is at -50 + 2 * 16; p2 faces p1 in the air, its
        // front at 70 - 12.
        {1, "p2bodydist x", 'f', (58 + 18) / 2.0},
        // Screen edges at -295 and 315 with the camera at 10.
        {1, "frontedgedist", 'i', 182},
        {1, "backedgedist", 'i', 122},
        {1, "frontedgebodydist", 'i', 179},
        {5, "parentdist x", 'f', -5},
        {5, "rootdist x", 'f', -5},
        {1, "parentdist x", 'b', 0},
        {1, "rootdist x", 'b', 0},
        {1, "gamewidth", 'f', 320},
        {2, "gamewidth", 'f', 640},
        {1, "gameheight", 'f', 240},
        {1, "const240p(10)", 'f', 10},
        {1, "const480p(10)", 'f', 5},
        {1, "const720p(10)", 'f', 2.5},
        {1, "hitvel x", 'f', 4},
        {1, "hitvel y", 'f', -2},
    });
}

// An edge width at the int32 limit (a Width controller's) lies far past the
// screen's edge, also for a player in the air, whose width is one wider.
TEST_F(TriggerEvalTest, AnEdgeWidthAtTheLimitLeavesNoRoomToTheEdge) {
    // The one added in the air would carry INT32_MAX past the int32 range if summed in 32 bits,
    // and the wrapped width could then give a large positive distance. The result has to stay far
    // below zero instead.
    p2_->edgeWidthFront = p2_->edgeWidthBack = INT32_MAX;
    for (const char* text : {"frontedgebodydist", "backedgebodydist"}) {
        SCOPED_TRACE(text);
        Expr e{};
        ASSERT_EQ(ExprCompile(text, &e, p2_->charData, nullptr, 0), 1) << ErrorMessage.c_str();
        int32_t i = 0;
        float f = 0.0f;
        EXPECT_EQ(ExprEval(p2_, &e, &i, &f), kEvalInt);
        EXPECT_LT(i, -2000000000);
        ExprFree(&e);
    }
}

TEST_F(TriggerEvalTest, ConstantsScaleByTheOwnerAndReportInTheAskersUnits) {
    CheckAll({
        {1, "const(data.life)", 'i', 1000},
        {1, "const(size.ground.front)", 'i', 16},
        // Bruno (scale 1) asking about Kaede: 16 * 2 game units.
        {2, "enemy, const(size.ground.front)", 'i', 32},
        {1, "const(velocity.walk.fwd.x)", 'f', 2.4},
        {2, "enemy, const(velocity.walk.fwd.x)", 'f', 4.8},
        {1, "const(movement.yaccel)", 'f', 0.44},
        {1, "const(data.fall.defence_mul)", 'f', 1},
    });
}

TEST_F(TriggerEvalTest, GetHitVarsByName) {
    CheckAll({
        {1, "gethitvar(xveladd)", 'i', 2},
        {1, "gethitvar(xvel)", 'f', 2},
        {1, "gethitvar(damage)", 'i', 33},
        {1, "gethitvar(isbound)", 'i', 1},
        {2, "gethitvar(isbound)", 'i', 0},
        {2, "gethitvar(chainid)", 'i', 5},
        {1, "gethitvar(fall.envshake.time)", 'i', 12},
        {1, "gethitvar(fall.envshake.dir)", 'i', 0},
        {1, "gethitvar(fall.envshake.ampl)", 'i', 3},
        {1, "gethitvar(fall.envshake.freq)", 'f', 60},
        {1, "gethitvar(fall.envshake.phase)", 'f', 90},
        {1, "hitfall", 'i', 1},
        {1, "hitshakeover", 'i', 1},
        {1, "hitover", 'i', 1},
        {1, "canrecover", 'i', 1},
        {2, "canrecover", 'i', 0},
    });
}

TEST_F(TriggerEvalTest, VariablesAndTheirIndexes) {
    // The first index past the end is 60 for var and 5 for sysvar and sysfvar; it and a negative
    // index give bottom with a warning. A float index is only cut: var(2.7) reads var[2], which is
    // 9, and warns.
    CheckAll({
        {1, "var(2)", 'i', 9},
        {1, "fvar(1)", 'f', 1.5},
        {1, "sysvar(4)", 'i', -4},
        {1, "sysfvar(0)", 'f', 0.25},
        {1, "var(60)", 'b', 0, "@var index out of range"},
        {1, "fvar(-1)", 'b', 0, "@fvar index out of range"},
        {1, "sysvar(5)", 'b', 0, "@sysvar index out of range"},
        {1, "sysfvar(5)", 'b', 0, "@sysfvar index out of range"},
        {1, "var(2.7)", 'i', 9, "@trigger arg truncated to int"},
        {1, "var(life * 100)", 'b', 0, "@var index out of range"},
    });
}

TEST_F(TriggerEvalTest, ProjectilesAndTheirContacts) {
    // The last contact was 2 ticks ago. Plain "projhit3 = 1" compares with the interval 0 to 0 and
    // is false, while "< 5" accepts it; "= 0" asks for the opposite. Id 0 stands for any
    // projectile, and projhittime(-2) warns and then answers like id 0. A contact that does not
    // match gives a time of -1.
    CheckAll({
        {1, "numproj", 'i', 1},
        {1, "numprojid(3)", 'i', 1},
        {1, "numprojid(4)", 'i', 0},
        {1, "numprojid(-1)", 'i', 0, "@Negative projID specified."},
        {1, "projhit3 = 1", 'i', 0},
        {1, "projhit3 = 1, < 5", 'i', 1},
        {1, "projhit3 = 0", 'i', 1},
        {1, "projhit = 1, < 5", 'i', 1},
        {1, "projhit4 = 1, < 5", 'i', 0},
        {1, "projhit4 = 0", 'i', 1},
        {1, "projguarded3 = 1, < 5", 'i', 0},
        {1, "projcontact3 = 1, < 5", 'i', 1},
        {1, "projhittime(3)", 'i', 2},
        {1, "projhittime(0)", 'i', 2},
        {1, "projhittime(4)", 'i', -1},
        {1, "projguardedtime(3)", 'i', -1},
        {1, "projcontacttime(3)", 'i', 2},
        {1, "projcanceltime(3)", 'i', -1},
        {1, "projhittime(-2)", 'i', 2, "@Negative projectile ID specified."},
    });
}

TEST_F(TriggerEvalTest, PlayersTheTargetCanSee) {
    // Names compare without regard to case. p2 is attacking with a guard distance of 200 and
    // stands 120 units from p1, so inguarddist is 1 for p1; p1 is not attacking, so p2 gets 0.
    // After a warning, a negative id for numtarget or numexplod counts all of them.
    CheckAll({
        {1, "name = \"kaede\"", 'i', 1},
        {1, "p1name != \"Kaede\"", 'i', 0},
        {1, "p2name = \"BRUNO\"", 'i', 1},
        {1, "p3name = \"Bruno\"", 'i', 1},
        {2, "p3name = \"Bruno\"", 'i', 0},  // p2's partner slot 4 is empty
        {1, "p4name = \"Bruno\"", 'i', 0},  // only one opponent
        {1, "authorname = \"ines\"", 'i', 1},
        {1, "numpartner", 'i', 1},
        {2, "numpartner", 'i', 0},
        {1, "numenemy", 'i', 1},
        {2, "numenemy", 'i', 2},
        {1, "power", 'i', 500},
        {3, "power", 'i', 500},  // slot 1 owns side 1's power
        {2, "power", 'i', 0},
        {1, "powermax", 'i', 3000},
        {1, "inguarddist", 'i', 1},
        {2, "inguarddist", 'i', 0},
        {1, "ishelper", 'i', 0},
        {5, "ishelper", 'i', 1},
        {5, "ishelper(7)", 'i', 1},
        {5, "ishelper(8)", 'i', 0},
        {1, "numhelper", 'i', 1},
        {1, "numhelper(7)", 'i', 1},
        {5, "numhelper(7)", 'i', 1},
        {1, "numhelper(8)", 'i', 0},
        {1, "numtarget", 'i', 1},
        {1, "numtarget(5)", 'i', 1},
        {1, "numtarget(6)", 'i', 0},
        {1, "numtarget(-2)", 'i', 1, "@illegal target ID for numtarget"},
        {1, "numexplod", 'i', 2},
        {1, "numexplod(4)", 'i', 1},
        {1, "numexplod(5)", 'i', 0},
        {2, "numexplod", 'i', 1},
        {1, "numexplod(-2)", 'i', 2, "@illegal explod ID for numexplod"},
        {1, "playeridexist(2)", 'i', 1},
        {1, "playeridexist(99)", 'i', 0},
    });
}

TEST_F(TriggerEvalTest, RedirectionsAndTheirFailures) {
    // Two kinds of failure are kept apart. An illegal negative id warns and falls back to a
    // default, so helper(-1) still finds the helper with id 4; a legal id that matches nobody
    // warns and gives bottom. In "helper(99), ifelse(1, 2, 3)" the three arguments are already on
    // the stack when the helper is missed, and they have to be popped before bottom is pushed.
    CheckAll({
        {1, "helper(7), ishelper", 'i', 1},
        {1, "helper, id", 'i', 4},
        {1, "helper(99), life", 'b', 0, "@has no helper 99"},
        {1, "helper(-1), id", 'i', 4, "@Illegal helper ID in retargeted trigger"},
        {5, "parent, life", 'i', 1000},
        {5, "root, id", 'i', 0},
        {1, "parent, life", 'b', 0, "@has no parent"},
        {1, "root, life", 'b', 0, "@has no root"},
        {1, "target, life", 'i', 800},
        {1, "target(5), id", 'i', 1},
        {1, "target(6), life", 'b', 0, "@has no target with hit ID 6"},
        {1, "target(-2), id", 'i', 1, "@Illegal target ID in retargeted trigger"},
        {1, "partner, id", 'i', 2},
        {1, "partner(1), life", 'b', 0, "@has no 1-th partner"},
        {1, "partner(-1), id", 'i', 2, "@Illegal partner number in retargeted trigger"},
        {1, "enemy(-1), life", 'i', 800, "@Illegal enemy number in retargeted trigger"},
        {1, "enemy(1), life", 'b', 0, "@has no 1-th enemy"},
        {2, "enemy(1), id", 'i', 2},
        {1, "enemynear, id", 'i', 1},
        {1, "enemynear(1), life", 'b', 0, "@has no 1-th nearest enemy"},
        {1, "enemynear(-3), id", 'i', 1, "@Illegal near enemy number in retargeted trigger"},
        {1, "playerid(2), id", 'i', 2},
        {1, "playerid(99), life", 'b', 0, "@tried to access non-existent player with ID 99"},
        {1, "playerid(-5), id", 'i', 0, "@Illegal player number in retargeted trigger"},
        // A failed redirection drops the trigger's arguments.
        {1, "helper(99), var(1)", 'b', 0, "@has no helper 99"},
        {1, "helper(99), ifelse(1, 2, 3)", 'b', 0, "@has no helper 99"},
        // A redirected trigger's own warning names the asker and the target.
        {1, "enemy, var(60)", 'b', 0,
         "100 : Warning: Player Kaede (0) in state 200: in redirected trigger from player Bruno (1) in state "
         "20: "
         "var index out of range"},
    });
}

TEST_F(TriggerEvalTest, MathematicalFunctions) {
    // Arguments outside a function's domain give bottom with a warning; log also refuses base 1,
    // whose logarithm is zero. abs keeps the type of its argument, while floor and ceil return an
    // int and clamp: 10000000000.0 becomes INT_MAX. ifelse has all its arguments evaluated
    // beforehand, but cond runs only the chosen branch, so the 1/0 in "cond(1, 5, 1/0)" is not
    // reached.
    CheckAll({
        {1, "pi", 'f', 3.1415927},
        {1, "e", 'f', 2.7182817},
        {1, "sin(0)", 'f', 0},
        {1, "cos(0)", 'f', 1},
        {1, "tan(0)", 'f', 0},
        {1, "atan(0)", 'f', 0},
        {1, "exp(0)", 'f', 1},
        {1, "asin(1)", 'f', 1.5707964},
        {1, "asin(2)", 'b', 0, "@asin argument out of range"},
        {1, "acos(-1.5)", 'b', 0, "@acos argument out of range"},
        {1, "ln(0)", 'b', 0, "@took ln of a non-positive number"},
        {1, "log(2, 8)", 'f', 3},
        {1, "log(1, 5)", 'b', 0, "@took log with non-positive base or argument."},
        {1, "log(2, -1)", 'b', 0, "@took log with non-positive base or argument."},
        {1, "abs(-2.5)", 'f', 2.5},
        {1, "abs(-3)", 'i', 3},
        {1, "floor(3.7)", 'i', 3},
        {1, "floor(-3.2)", 'i', -4},
        {1, "ceil(3.2)", 'i', 4},
        {1, "floor(7)", 'i', 7},
        {1, "floor(10000000000.0)", 'i', INT_MAX, "@Floor() result clamped to INT_MAX"},
        {1, "ceil(-10000000000.0)", 'i', INT_MIN, "@Ceil() result clamped to INT_MIN"},
        {1, "floor(var(60))", 'b', 0, "@var index out of range"},
        {1, "ifelse(0, 1, 2)", 'i', 2},
        {1, "ifelse(1, 1.5, 2)", 'f', 1.5},
        {1, "cond(1, 5, 1/0)", 'i', 5},
        {1, "cond(0, 5, 2.5)", 'f', 2.5},
        {1, "cond(var(2) = 9, life, 0)", 'i', 1000},
    });
}

TEST_F(TriggerEvalTest, RoundMatchAndTeamValues) {
    FakeGameState& g = world_.GameState();
    g.endKind = 1;  // won by knock-out
    g.winningSide = 1;
    g.perfectSide = 1;
    g.roundNo = 3;
    g.matchNo = 2;
    g.matchOver = 1;
    TimerSetTickRate(75);
    CheckAll({
        {1, "win", 'i', 1},        {1, "winko", 'i', 1},
        {1, "wintime", 'i', 0},    {1, "winperfect", 'i', 1},
        {1, "lose", 'i', 0},       {2, "lose", 'i', 1},
        {2, "loseko", 'i', 1},     {2, "losetime", 'i', 0},
        {2, "winperfect", 'i', 0}, {1, "drawgame", 'i', 0},
        {1, "matchover", 'i', 1},  {1, "roundno", 'i', 3},
        {1, "matchno", 'i', 2},    {1, "roundstate", 'i', 2},
        {1, "gametime", 'i', 100}, {1, "tickspersecond", 'i', 75},
        {1, "random", 'i', 234},   {1, "teammode = single", 'i', 1},
        {1, "ishometeam", 'i', 1}, {2, "ishometeam", 'i', 0},
    });
    // No winning side now means a draw, for which neither win nor lose holds. A lineup of 2 turns
    // side 1's mode into turns, and arcadeSide 1 moves the home team from p1 to p2.
    g.winningSide = 0;
    g.lineupCount[1] = 2;
    g.arcadeSide = 1;
    CheckAll({
        {1, "drawgame", 'i', 1},
        {1, "win", 'i', 0},
        {2, "lose", 'i', 0},
        {1, "teammode = turns", 'i', 1},
        {2, "teammode = simul", 'i', 0},
        {1, "ishometeam", 'i', 0},
        {2, "ishometeam", 'i', 1},
    });
}

TEST_F(TriggerEvalTest, CommandsAreNotedForTheComputerPlayer) {
    // Set to a value the note will change: the true test of "QCF_a", command 0, has to turn it
    // into 1.
    p1_->ai.aiCommandUse[0] = -1;
    CheckAll({
        {1, "command = \"QCF_a\"", 'i', 1},
        {1, "command != \"QCF_a\"", 'i', 0},
        {1, "command = \"b\"", 'i', 0},
        {1, "command != \"b\"", 'i', 1},
    });
    EXPECT_EQ(p1_->ai.aiCommandUse[0], 1);
    EXPECT_EQ(p1_->ai.aiCommandUse[1], -1);  // only the true "=" test is noted
}

TEST_F(TriggerEvalTest, AiLevelOnlyForComputerPlayers) {
    // The steps build on each other. A level counts only under computer control; training hides it
    // again, until aiDummyControl brings it back.
    p1_->ai.aiLevel = 6;
    Check({1, "ailevel", 'i', 0});
    p1_->ai.aiControlled = 1;
    Check({1, "ailevel", 'i', 6});
    world_.GameState().gameType = kGameTypeTraining;
    Check({1, "ailevel", 'i', 0});
    p1_->ai.aiDummyControl = 1;
    Check({1, "ailevel", 'i', 6});
}

TEST_F(TriggerEvalTest, HitDefAttrNeedsAnAttackSharingStateAndAttackBits) {
    // Compiling a trigger yields the attribute bits without spelling them out: 1 + 2 + 8 = 11 for
    // SC, NA. "S, NA" shares 1 and 8 with that. "A, NA" shares only the attack bit 8, and "S, SA"
    // only the state bit 1, so both are false.
    Expr e{};
    ASSERT_EQ(ExprCompile("hitdefattr = SC, NA", &e, p1_->charData, nullptr, 0), 1);
    int32_t standCrouchNormalAttack = ExprLastTrigger(e)->ival1;
    ExprFree(&e);
    p1_->hitDef.attr = standCrouchNormalAttack;
    p1_->moveType = kMoveTypeAttack;
    CheckAll({
        {1, "hitdefattr = S, NA", 'i', 1},
        {1, "hitdefattr != S, NA", 'i', 0},
        {1, "hitdefattr = A, NA", 'i', 0},  // no common state bit
        {1, "hitdefattr = S, SA", 'i', 0},  // no common attack bit
    });
    p1_->moveType = kMoveTypeIdle;
    Check({1, "hitdefattr = S, NA", 'i', 0});
}

TEST_F(TriggerEvalTest, GameTypeMHasNoOpponentsAndEachPlayerOwnsItsPower) {
    // The mode has to be set before PlayerReset, because the reset settles whose power p3 uses. A
    // missing opponent gives bottom for p2life, yet p2name = still answers with the int 0.
    world_.Vars().settings.gameType = kGameTypeM;
    PlayerReset(p3_);  // its power is its own from now on
    PlayerSetPower(p3_, 70);
    CheckAll({
        {1, "p2life", 'b', 0},
        {1, "p2dist x", 'b', 0},
        {1, "p2name = \"Bruno\"", 'i', 0},
        {1, "power", 'i', 500},
        {3, "power", 'i', 70},
    });
}

// A table of trigger lines: groups by tag (-1 triggerall), lines by key.
class TrigArrayTestTest : public TriggerEvalTest {
protected:
    // The table takes over the compiled expression, so e is not freed here; ExprTableFree releases
    // it in TearDown. index is the line's place in its group, starting at 0.
    void Add(int32_t group, int32_t index, const char* text) {
        Expr e{};
        ASSERT_EQ(ExprCompile(text, &e, p1_->charData, nullptr, 0), 1) << text;
        PoolAdd(table_, e, group, index);
    }
    void TearDown() override {
        ExprTableFree(table_);
        TriggerEvalTest::TearDown();
    }
    Pool<Expr>* table_ = PoolCreate<Expr>(16);
};

// Lines of a group are joined by "and", groups by "or". With two groups, group 0 fails at its
// third line and group 1 makes the result 1; the last argument limits the groups tried, so with 1
// only the failing group is left.
TEST_F(TrigArrayTestTest, GroupsStopAtTheirFirstFalseLine) {
    Add(0, 0, "1");
    Add(0, 1, "1");
    Add(0, 2, "0");
    Add(0, 3, "var(60)");  // never evaluated: no warning
    Add(1, 0, "life = 1000");
    EXPECT_EQ(TrigArrayTest(table_, p1_, 2), 1);
    EXPECT_EQ(world_.Console(), "");
    EXPECT_EQ(TrigArrayTest(table_, p1_, 1), 0);
}

// Each var index here is out of range and would print its own warning, so the single line on the
// console shows that evaluation stopped at index 1 and never came to group 0.
TEST_F(TrigArrayTestTest, AFailingTriggerallStopsEverything) {
    Add(-1, 0, "1");
    Add(-1, 1, "var(60)");  // bottom is false
    Add(-1, 2, "var(61)");
    Add(0, 0, "var(62)");
    EXPECT_EQ(TrigArrayTest(table_, p1_, 1), 0);
    EXPECT_EQ(world_.Console(""), Line(p1_, "var index out of range")) << "one warning: nothing after it ran";
}

// NaN is unequal to zero, so a test for "not zero" takes it as true, whereas bottom carries no
// number and is turned into 0 by TrigEvalBool.
TEST_F(TrigArrayTestTest, NaNIsTrueAndBottomIsFalse) {
    p1_->fvar[0] = std::numeric_limits<float>::quiet_NaN();
    Add(0, 0, "fvar(0)");
    EXPECT_EQ(TrigArrayTest(table_, p1_, 1), 1);
    Add(1, 0, "helper(99), life");
    EXPECT_EQ(TrigEvalBool(p1_, PoolFindPtr(table_, 1, 0)), 0);
}

TEST_F(TrigArrayTestTest, AGroupWithoutItsFirstLineIsFatal) {
    Add(0, 1, "1");
    EXPECT_THROW(TrigArrayTest(table_, p1_, 1), FatalStop);
    EXPECT_STREQ(ErrorMessage.c_str(), "TrigArrayTest bug");
}

// The return code tells what was popped: 2 means a number of the other type that was converted, 3
// means bottom. The cut goes toward zero, so -2.9 becomes -2. The player is needed only for the
// warning: with null the conversion still happens in silence. The last two pops find an empty
// stack, which is fatal.
TEST_F(TriggerEvalTest, PopsAndTheirFailures) {
    int32_t i = 0;
    float f = 0.0f;
    ExprPushFloat(-2.9f);
    EXPECT_EQ(TrigPopInt(p1_, &i), 2);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(world_.Console(""), Line(p1_, "trigger arg truncated to int"));
    world_.ClearConsole();
    ExprPushFloat(1.5f);
    EXPECT_EQ(TrigPopInt(nullptr, &i), 2);
    EXPECT_EQ(world_.Console(), "");
    ExprPushBottom();
    EXPECT_EQ(TrigPopInt(p1_, &i), 3);
    EXPECT_EQ(i, 0);
    ExprPushInt(4);
    EXPECT_EQ(TrigPopFloat(&f), 2);
    EXPECT_EQ(f, 4.0f);
    ExprPushBottom();
    EXPECT_EQ(TrigPopFloat(&f), 3);
    EXPECT_THROW(TrigPopInt(p1_, &i), FatalStop);
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "Fatal: Expression stack underflow.");
    EXPECT_THROW(TrigPopFloat(&f), FatalStop);
}

// The trigger is built by hand, bypassing the compiler, so that TrigEval itself has to notice a
// number it cannot handle.
TEST_F(TriggerEvalTest, ACodeWithoutAHandlerIsFatal) {
    Trigger t{};
    t.code = 21;
    EXPECT_THROW(TrigEval(p1_, &t), FatalStop);
    EXPECT_STREQ(ErrorMessage.c_str(), "Missing trigger code 21");
}

}  // namespace
