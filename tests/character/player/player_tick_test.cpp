/*
 * Drives the per-player tick with small scripted fighters and checks the fields it leaves behind.
 * A test loads a character built from state text, sets player fields by hand, runs ticks and
 * compares the result. Ticks come in two forms: the world's Tick runs the fight with both players,
 * including the hit pause countdown, while a direct PlayerTick call advances just the one player
 * given. Since a state's type, physics and move type take effect in its first tick, many tests run
 * one tick after PlayerChangeState before they set the values they measure. Binding and bounds
 * have tests that call their own functions directly, without a tick.
 */
#include "character/player/player_tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/script_fatal.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "services/sound/sound.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/script_world.h"

namespace {

// Thrown from the fatal hook, so that control leaves PlayerTick in the middle of its state loop
// and the test can still look at the player.
struct FatalStop {};

// The test fighter, whose own state file holds the given states (they come
// before the common states, so a state given here replaces the common one).
// Player 1 stands at x 0 facing right, player 2 at x 200 facing left.
class PlayerTickTest : public ::testing::Test {
protected:
    // The hook is a global, so one left set would still throw in whichever test runs next in this
    // process.
    void TearDown() override { ScriptFatalHook = nullptr; }

    // Both players share the one loaded character, so states given here apply to player 2 as well.
    // Returns null when the load fails, which is why callers wrap it in ASSERT_TRUE. The console
    // is cleared last, so a later console check does not see messages from loading.
    Player* Fighter(const std::string& states = "", ScriptChar ch = ScriptChar()) {
        if (!states.empty()) ch.States(states);
        int32_t n = w_.Load(ch);
        if (n < 0) return nullptr;
        p_ = w_.Add(1, n, 0.0f);
        q_ = w_.Add(2, n, 200.0f);
        w_.ClearConsole();
        return p_;
    }

    // A statedef whose one controller never fires.
    static std::string Plain(int32_t state, const char* type = "S", const char* physics = "N",
                             const char* moveType = "I") {
        // The text ends inside the statedef, so a test can append more "[State n]" blocks and they
        // belong to this state. The default physics N leaves the velocity alone, which keeps the
        // expected positions simple: velX 3 moves the player exactly 3 in a tick.
        std::string n = std::to_string(state);
        return "[Statedef " + n + "]\ntype = " + type + "\nphysics = " + physics +
               "\nmovetype = " + moveType + "\n[State " + n + "]\ntype = Null\ntrigger1 = 0\n";
    }

    ScriptWorld w_;
    // Both stay null until Fighter has loaded a character.
    Player* p_ = nullptr;
    Player* q_ = nullptr;
};

TEST_F(PlayerTickTest, TheTestFighterStandsAndWalks) {
    ASSERT_TRUE(Fighter());
    w_.Tick(10);
    EXPECT_EQ(p_->stateNo, 0);
    EXPECT_EQ(q_->stateNo, 0);
    EXPECT_EQ(w_.Console(), "");
    // The key is not released, so the walk state keeps setting its velocity. That is why five
    // ticks still show a single friction step, 2.5 * 2 * 0.84 = 4.2, and not a speed that shrinks
    // from tick to tick.
    w_.Press(1, KeySlotRight);
    w_.Tick(5);
    EXPECT_EQ(p_->stateNo, 20) << w_.Console();
    EXPECT_GT(p_->posX, 0.0f);
    EXPECT_FLOAT_EQ(p_->velX, 2.5f * 2 * 0.84f);  // walk.fwd, scale 2, then the friction of the tick
}

// The state runs first, then the velocity moves the player, then gravity
// changes the velocity; the bounds, the camera and the screen position follow.
TEST_F(PlayerTickTest, StatesThenPositionThenGravityThenBoundsAndScreen) {
    ASSERT_TRUE(
        Fighter("[Statedef 0]\ntype = A\nphysics = A\n"
                "[State 0]\ntype = VelSet\ntrigger1 = Time = 0\nx = 1\ny = -5\n"));
    // A camera origin and a ground line other than zero make the screen position differ from the
    // world position: x 2 becomes 312 and y -10 becomes 390.
    w_.GameState().cameraOriginX = 10.0f;
    w_.GameState().groundLine = 400;
    w_.Tick();
    EXPECT_FLOAT_EQ(p_->posX, 2.0f);    // x 1 at scale 2
    EXPECT_FLOAT_EQ(p_->posY, -10.0f);  // the velocity before gravity
    // Gravity comes after the move, so the player rises the full 10 units in this tick and the
    // reduced speed of -9.1 first counts in the next one.
    EXPECT_FLOAT_EQ(p_->velY, -10.0f + 0.45f * 2);
    EXPECT_EQ(p_->stateNo, 0);
    EXPECT_EQ(p_->stateTime, 1);
    EXPECT_FLOAT_EQ(p_->screenX, 2.0f - 10.0f + 320.0f);
    EXPECT_FLOAT_EQ(p_->screenY, -10.0f + 400.0f);
    EXPECT_EQ(w_.GameState().cameraUpdates, 2);  // once in each player's tick
    EXPECT_EQ(p_->lastTick, 100);

    // Falling back it lands on state 52 in the tick that brings it down,
    // and state 52's first-tick controllers run in that tick.
    int32_t ticks = 1;
    // The limit of 100 ticks turns a player that never lands into a failed check instead of a
    // hang.
    while (p_->stateNo == 0 && ticks < 100) {
        w_.Tick();
        ++ticks;
    }
    EXPECT_EQ(p_->stateNo, 52);
    EXPECT_EQ(p_->prevStateNo, 0);
    EXPECT_FLOAT_EQ(p_->posY, 0.0f);  // PosSet y = 0 at its time 0
    EXPECT_FLOAT_EQ(p_->velY, 0.0f);
    // Time 1 after the landing tick shows that state 52 already ran at time 0 within it. A landing
    // left for the next tick would still show 0.
    EXPECT_EQ(p_->stateTime, 1);
    EXPECT_EQ(p_->physics, kPhysicsStand);
}

TEST_F(PlayerTickTest, StandingFrictionStopsBelowOneUnitOfA320Screen) {
    ScriptChar ch;
    // With a friction factor of 1 the multiplication changes nothing, so the only thing that can
    // alter the standing velocity is the cut to zero at low speed.
    ch.Edit("testchar.cns", "stand.friction = 0.84", "stand.friction = 1");
    ASSERT_TRUE(Fighter(Plain(0, "S", "S") + Plain(11, "C", "C") + Plain(41, "A", "N"), ch));
    // The limit grows with the game width: 640 / 320 = 2, so 1.9 stops and 2.1 goes on, while at
    // width 320 the limit is 1. Exactly 1.0 is kept, so the comparison is strict. Crouching only
    // multiplies: 1.9 becomes 1.52 although it is below the limit.
    struct {
        int32_t gameWidth;
        int32_t state;
        float vel, after;
    } cases[] = {
        {640, 0, 1.9f, 0.0f},         {640, 0, 2.1f, 2.1f},  {640, 0, -1.9f, 0.0f},
        {640, 0, -2.1f, -2.1f},       {320, 0, 0.9f, 0.0f},  {320, 0, 1.0f, 1.0f},
        {640, 11, 1.9f, 1.9f * 0.8f}, {640, 41, 1.9f, 1.9f},  // no physics: the velocity stays
    };
    for (const auto& c : cases) {
        w_.Vars().settings.gameWidth = c.gameWidth;
        PlayerChangeState(c.state, p_);
        PlayerTick(p_);  // entry settings
        // Set after the entry tick, because that tick has already moved the player and applied
        // friction with whatever velocity was left from the previous case.
        p_->posX = 0.0f;
        p_->velX = c.vel;
        PlayerTick(p_);
        EXPECT_FLOAT_EQ(p_->velX, c.after) << c.gameWidth << " " << c.state << " " << c.vel;
        EXPECT_FLOAT_EQ(p_->posX, c.vel) << "the position moves before the friction";
    }
}

TEST_F(PlayerTickTest, State105NeverLandsThroughPhysics) {
    ASSERT_TRUE(Fighter(Plain(105, "A", "A") + Plain(50, "A", "A")));
    // State 50 is the control case: the same fall below the ground takes it to state 52, so the
    // result for 105 comes from the state number and not from the numbers of the fall.
    for (int32_t state : {105, 50}) {
        PlayerChangeState(state, p_);
        p_->posY = -50.0f;
        p_->velY = -5.0f;
        PlayerTick(p_);  // entry settings, high in the air
        // Below the ground and moving down is what brings on the landing. The entry tick before
        // had the player at -50 and rising, so it could not land early.
        p_->posY = 5.0f;
        p_->velY = 1.0f;
        PlayerTick(p_);
        EXPECT_EQ(p_->stateNo, state == 105 ? 105 : 52) << state;
    }
}

// A landing state that keeps the air physics, or none at all, lands the
// player once in the tick: the tick ends, and the next one lands it again.
TEST_F(PlayerTickTest, ALandingThatStaysInTheAirLandsOncePerTick) {
    // The second case renames the common state 52, so the change to 52 finds nothing and reports
    // it on the console. The state number still becomes 52 in both cases.
    struct {
        const char* what;
        std::string states;
        ScriptChar ch;
        bool missing;
    } cases[] = {
        {"air physics", Plain(50, "A", "A") + Plain(52, "A", "A"), ScriptChar(), false},
        {"no state 52", Plain(50, "A", "A"),
         ScriptChar().Edit(kTestCharCommon, "[Statedef 52]", "[Statedef 9052]"), true},
    };
    for (auto& c : cases) {
        // Each case needs a world of its own, because the cases differ in the character files and
        // not just in player fields.
        ScriptWorld w;
        int32_t n = w.Load(c.ch.States(c.states));
        ASSERT_GE(n, 0) << c.what;
        Player* p = w.Add(1, n, 0.0f);
        PlayerChangeState(50, p);
        p->posY = -50.0f;
        PlayerTick(p);  // entry settings, high in the air
        w.ClearConsole();
        p->posY = 5.0f;
        p->velY = 1.0f;
        PlayerTick(p);
        EXPECT_EQ(p->stateNo, 52) << c.what;
        // A previous state of 50 proves a single landing. A second one in the same tick would go
        // from 52 to 52 and leave 52 here, as the next tick does below.
        EXPECT_EQ(p->prevStateNo, 50) << c.what;
        EXPECT_EQ(w.Console().find("changed to invalid state 52") != std::string::npos, c.missing) << c.what;
        PlayerTick(p);
        EXPECT_EQ(p->stateNo, 52) << c.what;
        EXPECT_EQ(p->prevStateNo, 52) << c.what;  // landed again in the next tick
    }
}

TEST_F(PlayerTickTest, HitPauseHoldsTheStateAndThePhysics) {
    // The two counters differ only in ignorehitpause, so var 1 counts the ticks in which the state
    // runs normally and var 2 those in which it runs at all. Both blocks join the statedef that
    // Plain leaves open.
    ASSERT_TRUE(Fighter(Plain(0) +
                        "[State 0]\ntype = VarAdd\ntrigger1 = 1\nv = 1\nvalue = 1\n"
                        "[State 0]\ntype = VarAdd\ntrigger1 = 1\nv = 2\nvalue = 1\nignorehitpause = 1\n"));
    // A pending pause of 2 becomes the running pause in the first tick and costs two ticks. Over
    // the three ticks var 2 reaches 3, var 1 only 1, and the player moves once, by 3.
    p_->pendingHitPause = 2;
    p_->velX = 3.0f;
    w_.Tick();  // in hit pause; the fight tick counts it down to 1
    EXPECT_EQ(p_->hitPauseTime, 1);
    EXPECT_EQ(p_->pendingHitPause, 0);
    EXPECT_EQ(p_->var[1], 0);
    EXPECT_EQ(p_->var[2], 1);
    EXPECT_EQ(p_->stateTime, 0);
    EXPECT_FLOAT_EQ(p_->posX, 0.0f);
    w_.Tick();
    w_.Tick();  // out of it again
    EXPECT_EQ(p_->hitPauseTime, 0);
    EXPECT_EQ(p_->var[1], 1);
    EXPECT_EQ(p_->var[2], 3);
    EXPECT_FLOAT_EQ(p_->posX, 3.0f);

    // A player shaking from a hit discards its own hit pause.
    p_->getHit.hitShakeTime = 2;
    p_->hitPauseTime = 4;
    p_->pendingHitPause = 6;
    // Called directly, so the fight tick's countdown plays no part: a pause of 4 can only reach 0
    // here by being dropped.
    PlayerTick(p_);
    EXPECT_EQ(p_->hitPauseTime, 0);
    EXPECT_EQ(p_->pendingHitPause, 0);
}

TEST_F(PlayerTickTest, HitOverrideSlotsCountDown) {
    ASSERT_TRUE(Fighter(Plain(0)));
    // The fourth value is the time left. Time 2 lasts through one tick and ends in the second,
    // time 1 ends in the first, and -1 has no end and is not counted down. The last slot starts
    // inactive with time 5.
    p_->hitOverrides[0] = {1, 7, 100, 2, 0};
    p_->hitOverrides[1] = {1, 7, 100, -1, 0};
    p_->hitOverrides[2] = {1, 7, 100, 1, 0};
    p_->hitOverrides[3] = {0, 7, 100, 5, 0};
    PlayerTick(p_);
    EXPECT_EQ(p_->hitOverrides[0].active, 1);
    EXPECT_EQ(p_->hitOverrides[1].active, 1);
    EXPECT_EQ(p_->hitOverrides[2].active, 0);
    EXPECT_EQ(p_->hitOverrides[3].time, 5);  // an inactive slot is left alone
    PlayerTick(p_);
    EXPECT_EQ(p_->hitOverrides[0].active, 0);
    EXPECT_EQ(p_->hitOverrides[1].active, 1);
    EXPECT_EQ(p_->hitOverrides[1].time, -1);
}

TEST_F(PlayerTickTest, TheBinderLinkLastsWhileTheBinderHoldsThePlayer) {
    ASSERT_TRUE(Fighter(Plain(0)));
    // Each case after the first breaks exactly one condition of the link, so a failure names the
    // condition that is no longer checked.
    struct {
        const char* what;
        std::function<void(Player*)> change;
        bool kept;
    } cases[] = {
        {"holding", [](Player*) {}, true},
        {"inactive", [](Player* q) { q->active = 0; }, false},
        {"did not run this tick", [](Player* q) { q->lastTick = 99; }, false},
        {"no longer bound", [](Player* q) { PoolFirst(q->targets)->bound = 0; }, false},
        {"not a target", [](Player* q) { PoolRemove(q->targets, q->targets->firstUsed); }, false},
    };
    // Frees whatever slots are in use, so that an entry does not carry over into the next case.
    // The IsUsed test matters for the last case, which has already removed its entry.
    auto clear = [](Pool<TargetEntry>* targets) {
        for (int32_t s = 0; s < targets->capacity; ++s)
            if (targets->IsUsed(s)) PoolRemove(targets, s);
    };
    for (const auto& c : cases) {
        PoolAdd(q_->targets, TargetEntry{p_, 15, 0, 0, 0, 1, 1, p_->id}, 0, p_->id);
        q_->active = 1;
        // Player 2 does not tick in this test, so its last tick is set to the current game time by
        // hand. Without this the cases would fail on the tick check and not on their own change.
        q_->lastTick = w_.Vars().gameTime;
        c.change(q_);
        p_->getHit.binder = q_;
        PlayerTick(p_);
        EXPECT_EQ(p_->getHit.binder, c.kept ? q_ : nullptr) << c.what;
        clear(q_->targets);
    }
}

TEST_F(PlayerTickTest, PerTickFieldsComeBackEveryTick) {
    ScriptChar old;
    // The same test character with an older version number, for the part below where the version
    // decides what a hit pause does.
    old.Edit(kTestCharDef, "zemraversion = 1.0", "zemraversion = 0.9");
    int32_t oldCh = w_.Load(old);
    ASSERT_TRUE(Fighter(Plain(0)));
    Player* h = w_.AddHelper(p_, 1, kHelperNormal);
    Player* hp = w_.AddHelper(p_, 2, kHelperPlayer);
    Player* pre = w_.Add(3, oldCh, 50.0f);
    ASSERT_TRUE(h && hp && pre);
    // Puts a value other than the default into each field that fresh checks. The velocity is
    // zeroed so that the player stays at 30, -20, the position that must turn up as the previous
    // one.
    auto spoil = [](Player* x) {
        x->drawScaleX = x->drawScaleY = 3.0f;
        x->screenBound = x->moveCameraX = x->moveCameraY = x->playerPush = 7;
        x->angleDrawOn = 1;
        x->transMode = 2;
        x->transAlphaSrc = x->transAlphaDst = 9;
        x->edgeWidthFront = x->edgeWidthBack = x->playerWidthFront = x->playerWidthBack = 4;
        x->drawOffsetX = x->drawOffsetY = 5.0f;
        x->visible = 0;
        x->posX = 30.0f;
        x->posY = -20.0f;
        x->velX = x->velY = 0.0f;
        x->prevPosX = x->prevPosY = 1.0f;
    };
    // The caller passes the expected value of the four flags for screen, camera and pushing, since
    // they alone depend on the kind of player: 0 for a normal helper, 1 for the others here.
    auto fresh = [](Player* x, int32_t bound) {
        return x->drawScaleX == 1.0f && x->drawScaleY == 1.0f && x->screenBound == bound &&
               x->moveCameraX == bound && x->moveCameraY == bound && x->playerPush == bound &&
               x->angleDrawOn == 0 && x->transMode == -1 && x->transAlphaSrc == 256 &&
               x->transAlphaDst == 0 && x->edgeWidthFront == 0 && x->edgeWidthBack == 0 &&
               x->playerWidthFront == 0 && x->playerWidthBack == 0 && x->drawOffsetX == 0.0f &&
               x->drawOffsetY == 0.0f && x->visible == 1 && x->prevPosX == 30.0f && x->prevPosY == -20.0f;
    };
    for (Player* x : {p_, h, hp, pre}) {
        spoil(x);
        PlayerTick(x);
    }
    EXPECT_TRUE(fresh(p_, 1));
    EXPECT_TRUE(fresh(hp, 1));
    EXPECT_TRUE(fresh(h, 0)) << "a helper not of the player type is not bound to the screen";
    EXPECT_TRUE(fresh(pre, 1));

    // In hit pause a character before 1.0 keeps them, a newer one does not.
    for (Player* x : {p_, pre}) {
        // Spoiled a second time because the tick above has put the defaults back. Otherwise the
        // values the older character keeps could not be told from freshly reset ones.
        spoil(x);
        x->hitPauseTime = 3;
        PlayerTick(x);
    }
    EXPECT_TRUE(fresh(p_, 1));
    EXPECT_EQ(pre->drawScaleX, 3.0f);
    EXPECT_EQ(pre->visible, 0);
    EXPECT_EQ(pre->prevPosX, 1.0f);
}

TEST_F(PlayerTickTest, AnEndlessChangeStateLoopStopsTheGame) {
    // States 0 and 1 change into each other without end. Only state 1 adds to var 0, so the
    // variable counts every second change and shows how far the loop went before it was stopped.
    ASSERT_TRUE(
        Fighter("[Statedef 0]\n[State 0]\ntype = ChangeState\ntrigger1 = 1\nvalue = 1\n"
                "[Statedef 1]\n[State 1]\ntype = VarAdd\ntrigger1 = 1\nv = 0\nvalue = 1\n"
                "[State 1]\ntype = ChangeState\ntrigger1 = 1\nvalue = 0\n"));
    // The hook throws, so the endless loop ends in an exception that EXPECT_THROW can catch, with
    // the error text already written.
    ScriptFatalHook = [] { throw FatalStop{}; };
    ErrorMessage.Clear();
    EXPECT_THROW(PlayerTick(p_), FatalStop);
    EXPECT_STREQ(ErrorMessage.c_str(),
                 "State machine stuck in loop (stopped after 2500 loops): 0 for TestChar\n"
                 "Check your states for infinite ChangeState loops.");
    EXPECT_EQ(p_->var[0], 1251);  // 2502 changes, every second one from state 1

    // Escape held ends the loop quietly.
    p_->var[0] = 0;
    PlayerChangeState(0, p_);
    // The key table is global, so the key is released right after the tick. With the key held,
    // only the first change is made: the player is in state 1, but that state has not run, so var
    // 0 stays 0.
    KbdKeyTable[LegacyKeyEscape] = 1;
    PlayerTick(p_);
    KbdKeyTable[LegacyKeyEscape] = 0;
    EXPECT_EQ(p_->stateNo, 1);
    EXPECT_EQ(p_->var[0], 0);
}

// The engine's behaviours of some common states, each on one tick.
TEST_F(PlayerTickTest, FixedBehavioursOfCommonStates) {
    ASSERT_TRUE(Fighter(Plain(40) + Plain(120) + Plain(131, "C") + Plain(5070, "A", "N", "H") +
                        Plain(5100, "L", "N", "H") + Plain(5110, "L", "N", "H") + Plain(5120, "L", "N", "H") +
                        Plain(5200, "A", "N", "H") + Plain(200)));
    const float fallMul = p_->constants.dataFallDefenceMul;
    // With a multiplier of 1 the checks below would pass even if the fall never changed the
    // defence, so such a character is refused here.
    ASSERT_NE(fallMul, 1.0f);
    Player* attacker = q_;
    // One row of the table: before sets the fields just ahead of the measured tick, and check
    // reads them just after it.
    struct Case {
        int32_t state;
        int32_t time;  // state time before the tick
        std::function<void(Player*)> before;
        std::function<void(Player*)> check;
    };
    const Case cases[] = {
        {40, 0, [](Player* p) { p->airJumpsLeft = 0; }, [](Player* p) { EXPECT_EQ(p->airJumpsLeft, 1); }},
        {40, 3, [](Player* p) { p->airJumpsLeft = 0; }, [](Player* p) { EXPECT_EQ(p->airJumpsLeft, 0); }},
        {120, 2, [](Player* p) { p->guardFlag = 0; }, [](Player* p) { EXPECT_EQ(p->guardFlag, 1); }},
        {131, 2,
         [](Player* p) {
             p->guardFlag = 0;
             p->defenceMul = 5.0f;
         },
         [](Player* p) {
             EXPECT_EQ(p->guardFlag, 1);
             EXPECT_FLOAT_EQ(p->defenceMul, 1.0f);
         }},
        {200, 2, [](Player* p) { p->guardFlag = 0; }, [](Player* p) { EXPECT_EQ(p->guardFlag, 0); }},
        {5070, 0,
         [](Player* p) {
             p->getHit.fallCount = 1;
             p->defenceMul = 2.0f;
         },
         [&](Player* p) {
             EXPECT_EQ(p->getHit.fallCount, 2);
             EXPECT_FLOAT_EQ(p->defenceMul, 2.0f * fallMul);
         }},
        {5100, 0,
         [](Player* p) {
             // The fall count decides: a player that has already fallen once gets half the lying
             // time, 31 >> 1 = 15, while a first fall keeps its 20 in the next row.
             p->getHit.fallCount = 1;
             p->getHit.recoverTime = 31;
             p->defenceMul = 1.0f;
         },
         [&](Player* p) {
             EXPECT_EQ(p->getHit.recoverTime, 15);  // halved by a shift
             EXPECT_EQ(p->getHit.fallCount, 2);
             EXPECT_FLOAT_EQ(p->defenceMul, fallMul);
             EXPECT_EQ(p->hitByAttr1, kHitByAllAttributes);
         }},
        {5100, 0,
         [](Player* p) {
             p->getHit.fallCount = 0;
             p->getHit.recoverTime = 20;
         },
         [](Player* p) {
             EXPECT_EQ(p->getHit.recoverTime, 20);  // a first fall keeps it
             EXPECT_EQ(p->getHit.fallCount, 1);
         }},
        {5100, 4, [](Player* p) { p->getHit.recoverTime = 10; },
         [](Player* p) {
             EXPECT_EQ(p->hitByAttr1, 0);  // unhittable until something resets it
             EXPECT_EQ(p->hitByTime1, -1);
         }},
        {5110, 3, [](Player* p) { p->getHit.recoverTime = 5; },
         [](Player* p) {
             EXPECT_EQ(p->stateNo, 5110);
             EXPECT_EQ(p->getHit.recoverTime, 4);
         }},
        {5110, 0, [](Player* p) { p->getHit.recoverTime = 0; },
         [](Player* p) { EXPECT_EQ(p->stateNo, 5110) << "not on its first tick"; }},
        {5110, 3,
         [](Player* p) {
             // Life is above zero, so it is the cleared alive flag, and not the life value, that
             // keeps the player on the ground.
             p->getHit.recoverTime = 0;
             p->alive = 0;
             p->life = 1;
         },
         [](Player* p) { EXPECT_EQ(p->stateNo, 5110) << "not when knocked out"; }},
        {5110, 3,
         [&](Player* p) {
             // A time of 1 counts down to 0 and ends the lying state within the same tick. The
             // attacker, chain id and defence are set so that their reset on getting up can be
             // seen.
             p->getHit.recoverTime = 1;
             p->getHit.lastAttacker = attacker;
             p->getHit.chainId = 4;
             p->defenceMul = 3.0f;
         },
         [](Player* p) {
             // Gets up, and state 5120 behaves in the same tick.
             EXPECT_EQ(p->stateNo, 5120);
             EXPECT_EQ(p->prevStateNo, 5110);
             EXPECT_EQ(p->getHit.recoverTime, 60);  // liedown.time
             EXPECT_EQ(p->getHit.lastAttacker, nullptr);
             EXPECT_EQ(p->getHit.chainId, 0);
             EXPECT_FLOAT_EQ(p->defenceMul, 1.0f);
             EXPECT_EQ(p->stateTime, 1);
         }},
        {5120, 5,
         [&](Player* p) {
             p->getHit.lastAttacker = attacker;
             p->getHit.lastHitAttr = 9;
             p->defenceMul = 3.0f;
         },
         [](Player* p) {
             EXPECT_EQ(p->getHit.lastAttacker, nullptr);
             EXPECT_EQ(p->getHit.lastHitAttr, 0);
             EXPECT_FLOAT_EQ(p->defenceMul, 3.0f) << "only on its first tick";
         }},
        {5200, 0, [](Player* p) { p->defenceMul = 3.0f; },
         [](Player* p) { EXPECT_FLOAT_EQ(p->defenceMul, 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " at time " + std::to_string(c.time));
        // Clears what the previous row left on the shared player, such as its fall count or a
        // cleared alive flag.
        PlayerReset(p_);
        PlayerChangeState(c.state, p_);
        // For time 0 the measured tick has to be the state's first, so no tick may come before it.
        // For later times the first tick runs here and the state time is then overwritten.
        if (c.time > 0) {
            PlayerTick(p_);  // entry settings
            p_->stateTime = c.time;
        }
        // The tick clears the get-hit values of a player that is not being hit, so the move type
        // has to be set before the row fills in values such as recoverTime.
        p_->moveType = c.state >= 5000 ? kMoveTypeHit : kMoveTypeIdle;
        c.before(p_);
        PlayerTick(p_);
        c.check(p_);
    }
}

TEST_F(PlayerTickTest, AGuardEndsWithItsAnimation) {
    ASSERT_TRUE(Fighter(Plain(0) + Plain(11, "C") + Plain(51, "A")));
    // State 140 itself comes from the common states. The state type the player brings into it
    // decides where the guard ends: standing in 0, crouching in 11, in the air in 51.
    struct {
        int32_t stateType;
        int32_t after;
    } cases[] = {{kStateTypeStand, 0}, {kStateTypeCrouch, 11}, {kStateTypeAir, 51}};
    for (const auto& c : cases) {
        PlayerReset(p_);
        p_->stateType = c.stateType;
        PlayerChangeState(140, p_);
        PlayerChangeAnim(p_, 140);  // 4 ticks
        p_->getHit.chainId = 3;
        int32_t ticks = 0;
        while (p_->stateNo == 140 && ticks < 20) {
            PlayerTick(p_);
            ++ticks;
        }
        // The animation lasts 4 ticks and the state time starts at 0, so times 0 to 4 make five
        // ticks, and the fifth changes the state.
        EXPECT_EQ(ticks, 5) << c.stateType;  // ends on the tick its state time is 4
        EXPECT_EQ(p_->stateNo, c.after);
        EXPECT_EQ(p_->prevStateNo, 140);
        EXPECT_EQ(p_->getHit.chainId, 0);
        EXPECT_EQ(p_->guardFlag, 1);
    }
}

TEST_F(PlayerTickTest, GetHitValuesClearWhileNotBeingHitAndApplyWhileHit) {
    ASSERT_TRUE(Fighter(Plain(0) + Plain(5000, "S", "N", "H")));
    // A reference into the player, so the checks read what the tick has just changed.
    GetHitVars& g = p_->getHit;
    g.damage = 30;
    g.fallCount = 2;
    g.recoverTime = 3;
    g.fall = 1;
    g.fallKill = 0;
    g.fallEnvShake.time = 9;
    p_->defenceMul = 4.0f;
    PlayerTick(p_);
    EXPECT_EQ(g.damage, 0);
    EXPECT_EQ(g.fallCount, 0);
    EXPECT_EQ(g.fall, 0);
    EXPECT_EQ(g.recoverTime, 60);
    EXPECT_EQ(g.fallKill, 1);
    EXPECT_EQ(g.fallEnvShake.time, 0);
    EXPECT_FLOAT_EQ(p_->defenceMul, 1.0f);
    // The 30 damage was cleared and not applied, because a player that is not being hit takes
    // nothing from these values.
    EXPECT_EQ(p_->life, 1000);

    PlayerChangeState(5000, p_);
    // The entry tick makes state 5000's move type take hold. Values set before it could be cleared
    // as those of an idle player.
    PlayerTick(p_);
    g.damage = 30;
    g.xOff = 4.0f;
    g.yOff = -2.0f;
    g.hitShakeTime = 2;
    p_->pendingFacing = -1;
    PlayerTick(p_);
    EXPECT_EQ(p_->life, 970);
    EXPECT_EQ(g.damage, 0);
    EXPECT_FLOAT_EQ(p_->posX, 4.0f);
    EXPECT_FLOAT_EQ(p_->posY, -2.0f);
    EXPECT_EQ(g.xOff, 0.0f);
    EXPECT_EQ(g.hitShakeTime, 1);
    EXPECT_EQ(p_->facing, -1);
    EXPECT_EQ(p_->pendingFacing, 0);

    // Damage past the round's over.hittime is not taken; no-KO keeps 1.
    w_.GameState().roundState = kRoundStateOver;
    w_.GameState().roundTick = 10;
    g.damage = 100;
    PlayerTick(p_);
    EXPECT_EQ(p_->life, 970);
    w_.GameState().roundState = kRoundStateFight;
    w_.GameState().noKo = 1;
    g.damage = 5000;
    // 5000 damage is far more than the 970 left, so without the no-KO flag this tick would bring
    // life to zero.
    PlayerTick(p_);
    EXPECT_EQ(p_->life, 1);
    EXPECT_EQ(p_->alive, 1);
}

TEST_F(PlayerTickTest, KnockOutUnlessNoKoIsAsserted) {
    ASSERT_TRUE(Fighter(Plain(0) + Plain(5000, "S", "N", "H") +
                        "[Statedef -2]\n[State -2]\ntype = AssertSpecial\ntrigger1 = var(5)\nflag = noko\n"));
    // Var 5 switches the special state -2 controller that asserts noko, so the same player can
    // first be spared at life 0 and then knocked out without loading another character.
    p_->var[5] = 1;
    PlayerSetLife(p_, 0);
    w_.Tick(3);
    EXPECT_EQ(p_->alive, 1);
    EXPECT_EQ(p_->stateNo, 0);

    p_->var[5] = 0;
    p_->ctrl = 1;
    // Gives the player a target, so that the empty list checked below shows the knock-out dropped
    // it.
    PoolAdd(p_->targets, TargetEntry{q_, 15, 0, 0, 0, 0, 0, q_->id}, 0, q_->id);
    w_.Tick();
    EXPECT_EQ(p_->alive, 0);
    EXPECT_EQ(p_->ctrl, 0);
    EXPECT_EQ(p_->stateNo, 5030);
    // The velocity is given for a 320-wide screen and scaled to the game width: -2.8 * 640 / 320 =
    // -5.6 across and -7 up.
    EXPECT_FLOAT_EQ(p_->getHit.xVel, 640.0f * -2.8f / 320.0f);
    EXPECT_FLOAT_EQ(p_->getHit.yVel, 640.0f * -3.5f / 320.0f);
    EXPECT_EQ(p_->getHit.fall, 1);
    EXPECT_EQ(p_->targets->usedCount, 0);
    EXPECT_EQ(p_->koTime, 1);  // counted from the knock-out on
    w_.Tick(4);
    EXPECT_EQ(p_->koTime, 5);

    // A player already being hit keeps its state.
    PlayerReset(q_);
    PlayerChangeState(5000, q_);
    PlayerTick(q_);
    // Already in a being-hit state, so the knock-out clears alive but does not force the change to
    // state 5030 that an idle player gets above.
    q_->life = 0;
    PlayerTick(q_);
    EXPECT_EQ(q_->alive, 0);
    EXPECT_EQ(q_->stateNo, 5000);
}

TEST_F(PlayerTickTest, TheKnockOutSoundAndItsEchoes) {
    ASSERT_EQ(SndInit(8), 1);
    w_.Vars().settings.sound = 1;
    w_.Vars().settings.wavVolume = 150;
    ScriptChar ch;
    // The echo and the character's volume are off by default in the test files. The volume of 100
    // is added to the wave volume of 150, which gives the 250 checked below.
    ch.Edit("testchar.cns", "ko.echo = 0", "ko.echo = 1").Edit("testchar.cns", "volume = 0", "volume = 100");
    ASSERT_TRUE(Fighter(Plain(0) + "[Statedef -2]\n[State -2]\ntype = AssertSpecial\ntrigger1 = var(6)\n"
                                   "flag = nokosnd\n",
                        ch));
    w_.Tick();  // the screen positions
    MixerSpy spy;
    PlayerSetLife(q_, 0);  // at x 200 of a 640-wide screen
    w_.Tick();
    ASSERT_EQ(spy.Of("play").size(), 1u);
    // The volume starts at 250 and drops by 60 with each echo, to 190 and then 130. The mixer is
    // handed half of each: 125, 95 and 65.
    EXPECT_EQ(spy.Of("volume").back().a, 250 / 2);
    EXPECT_EQ(spy.Of("panning").back().b, 127 + 54);  // 200 right of the centre
    w_.Tick(18);
    EXPECT_EQ(spy.Of("play").size(), 1u);
    w_.Tick();  // 20 ticks after the knock-out
    ASSERT_EQ(spy.Of("play").size(), 2u);
    EXPECT_EQ(spy.Of("volume").back().a, 190 / 2);
    w_.Tick(30);
    ASSERT_EQ(spy.Of("play").size(), 3u);
    EXPECT_EQ(spy.Of("volume").back().a, 130 / 2);
    // Another 30 ticks bring no new sound, so two echoes are the end of it.
    w_.Tick(30);
    EXPECT_EQ(spy.Of("play").size(), 3u);

    // nokosnd keeps it silent.
    spy.Clear();
    p_->var[6] = 1;
    PlayerSetLife(p_, 0);
    // Sixty ticks cover the knock-out and the moments of both echoes, at 20 and 50 ticks, so
    // neither may sound either.
    w_.Tick(60);
    EXPECT_EQ(p_->alive, 0);
    EXPECT_EQ(spy.Of("play").size(), 0u);
    SndDeinit();
}

TEST_F(PlayerTickTest, CountersOfEveryTick) {
    ASSERT_TRUE(Fighter(Plain(0) + Plain(5000, "S", "N", "H")));
    PlayerTick(p_);  // entry settings
    // Slot 1 has one tick left: its time drops to 0 now, but its attributes stay 7 until the next
    // tick finds the time at 0. Slot 2 is already at 0 and is opened to all attributes at once.
    p_->hitByAttr1 = 7;
    p_->hitByTime1 = 1;
    p_->hitByAttr2 = 9;
    p_->hitByTime2 = 0;
    p_->moveContact = 2;
    p_->moveContactTime = 4;
    p_->projContactTime = 6;
    p_->ticksSinceHit = 8;
    p_->idleTime = 3;
    PlayerTick(p_);
    EXPECT_EQ(p_->hitByTime1, 0);
    EXPECT_EQ(p_->hitByAttr1, 7) << "still this tick";
    EXPECT_EQ(p_->hitByAttr2, kHitByAllAttributes);
    EXPECT_EQ(p_->moveContactTime, 5);
    EXPECT_EQ(p_->projContactTime, 7);
    EXPECT_EQ(p_->ticksSinceHit, 9);
    EXPECT_EQ(p_->idleTime, 4);
    PlayerTick(p_);
    EXPECT_EQ(p_->hitByAttr1, kHitByAllAttributes);

    // Being hit: hittime counts down once the shaking is over, the fall time
    // up, and the pause move times are lost.
    PlayerChangeState(5000, p_);
    PlayerTick(p_);
    GetHitVars& g = p_->getHit;
    // The shake ends before the hit time is counted, so the same tick already takes hitTime from 2
    // to 1. The ticks after it go to 0 and -1, and there it stops.
    g.hitTime = 2;
    g.hitShakeTime = 1;
    g.fall = 1;
    g.fallTime = 0;
    p_->pauseMoveTime = p_->superMoveTime = 5;
    PlayerTick(p_);  // the shake ends in this tick's bookkeeping
    EXPECT_EQ(g.hitTime, 1);
    EXPECT_EQ(g.fallTime, 1);
    EXPECT_EQ(p_->ticksSinceHit, 0);
    EXPECT_EQ(p_->idleTime, 0);
    EXPECT_EQ(p_->pauseMoveTime, 0);
    EXPECT_EQ(p_->superMoveTime, 0);
    PlayerTick(p_);
    PlayerTick(p_);
    EXPECT_EQ(g.hitTime, -1);
    PlayerTick(p_);
    EXPECT_EQ(g.hitTime, -1);

    // During a pause only that pause's move time counts down.
    p_->pauseMoveTime = p_->superMoveTime = 5;
    w_.Vars().activePause = 1;
    PlayerTick(p_);
    EXPECT_EQ(p_->pauseMoveTime, 5);
    EXPECT_EQ(p_->superMoveTime, 4);
    w_.Vars().activePause = -1;
}

TEST_F(PlayerTickTest, AKnockedOutPlayerBlinksOutWithGametypeM) {
    ASSERT_TRUE(Fighter(Plain(5150, "L", "N", "H")));
    w_.Vars().settings.gameType = kGameTypeM;
    PlayerChangeState(5150, p_);
    p_->alive = 0;
    std::string shown;
    // Each digit of the expected string belongs to the time at the same place in this list: shown
    // at 63, hidden at 64, and hidden for good at 180 and 185. Visible is set back to 1 in each
    // tick, so a digit does not depend on the one before it.
    for (int32_t t : {59, 60, 63, 64, 90, 91, 92, 120, 121, 122, 150, 153, 179, 180, 185}) {
        p_->stateTime = t;
        PlayerTick(p_);
        shown += char('0' + p_->visible);
    }
    EXPECT_EQ(shown, "111011001001000");
}

TEST_F(PlayerTickTest, TrainingBringsAKnockedOutPlayerBackAndRefillsIdlePlayers) {
    ASSERT_TRUE(Fighter(Plain(5150, "L", "N", "H") + Plain(5120, "L", "N", "I") + Plain(0)));
    w_.GameState().gameType = kGameTypeTraining;
    PlayerChangeState(5150, p_);
    p_->alive = 0;
    p_->life = 0;
    p_->koTime = 1;
    p_->getHit.xVelAdd = 3;
    p_->stateTime = 88;
    PlayerTick(p_);
    EXPECT_EQ(p_->stateNo, 5150);
    PlayerTick(p_);  // state time 90
    EXPECT_EQ(p_->stateNo, 5120);
    // A state entered while the states run ends its first tick at time 1. Here the change leaves
    // the time at -1 and the next tick only brings it to 0.
    EXPECT_EQ(p_->stateTime, -1);
    EXPECT_EQ(p_->alive, 1);
    EXPECT_EQ(p_->life, p_->lifeMax);
    EXPECT_EQ(p_->getHit.xVelAdd, 0);
    PlayerTick(p_);
    EXPECT_EQ(p_->stateTime, 0);

    PlayerChangeState(0, p_);
    PlayerSetPower(p_, 100);
    p_->life = 500;
    // The first tick makes 30 idle ticks, which is not enough, and the second makes 31 and fills
    // the power. Life needs longer: it is still 500 then and is filled from an idle time of 60.
    p_->idleTime = 29;
    PlayerTick(p_);
    EXPECT_EQ(*p_->powerRef, 100);
    PlayerTick(p_);  // 31 idle ticks
    EXPECT_EQ(*p_->powerRef, p_->powerMax);
    EXPECT_EQ(p_->life, 500);
    p_->idleTime = 60;
    PlayerTick(p_);
    EXPECT_EQ(p_->life, p_->lifeMax);
}

TEST_F(PlayerTickTest, AKnockedOutTeamMateIsNeitherPushedNorKeptOnScreen) {
    ASSERT_TRUE(Fighter(Plain(5150, "L", "N", "H")));
    // Player 3 is on the same side as player 1. The side must have another active player for the
    // exceptions below to apply, as the last part shows by switching this one off.
    Player* mate = w_.Add(3, int32_t(2), -50.0f);
    ASSERT_TRUE(mate);
    PlayerChangeState(5150, p_);
    p_->alive = 0;
    p_->stateTime = 8;
    PlayerTick(p_);  // state time 8
    // Pushing ends first: at state time 8 it is already off while the player is still bound to the
    // screen, and at 10 the screen and camera flags are off too.
    EXPECT_EQ(p_->playerPush, 0);
    EXPECT_EQ(p_->screenBound, 1);
    PlayerTick(p_);
    PlayerTick(p_);  // state time 10
    EXPECT_EQ(p_->screenBound, 0);
    EXPECT_EQ(p_->moveCameraX, 0);
    EXPECT_EQ(p_->moveCameraY, 0);

    // Alone on its side it is pushed as ever.
    mate->active = 0;
    PlayerTick(p_);
    EXPECT_EQ(p_->playerPush, 1);
}

TEST_F(PlayerTickTest, TheCharactersDrawOffsetIsAddedEveryTick) {
    ScriptChar ch;
    ch.Edit("testchar.cns", "draw.offset = 0, 0", "draw.offset = 3, -4");
    ASSERT_TRUE(Fighter(Plain(0), ch));
    PlayerTick(p_);
    // The offset is reset before the character's own is added, so it stays 3 * 2 = 6 and does not
    // grow from tick to tick. Turning mirrors x only.
    EXPECT_FLOAT_EQ(p_->drawOffsetX, 6.0f);  // scale 2
    EXPECT_FLOAT_EQ(p_->drawOffsetY, -8.0f);
    PlayerTurn(p_);
    PlayerTick(p_);
    EXPECT_FLOAT_EQ(p_->drawOffsetX, -6.0f);
}

TEST_F(PlayerTickTest, BoundTargetsFollowTheirHolder) {
    ASSERT_TRUE(Fighter(Plain(0) + Plain(5000, "S", "N", "H")));
    // Only a target that is being hit is moved by its holder, so player 2 enters state 5000 and
    // runs its first tick before it is bound.
    PlayerChangeState(5000, q_);
    PlayerTick(q_);
    p_->posX = 40.0f;
    p_->posY = -10.0f;
    p_->velX = 1.0f;
    PlayerTurn(p_);
    q_->getHit.xOff = 5.0f;
    // An offset of 30, -5 for 2 ticks. The holder moves from 40 to 41 and faces left, so the
    // target lands at 41 - 30 = 11 and at -10 - 5 = -15.
    PoolAdd(p_->targets, TargetEntry{q_, 15, 0, 30, -5, 2, 0, q_->id}, 0, q_->id);
    TargetEntry* e = PoolFirst(p_->targets);
    PlayerTick(p_);
    EXPECT_EQ(e->bound, 2);
    EXPECT_EQ(e->bindTime, 1);
    EXPECT_FLOAT_EQ(q_->posX, 41.0f - 30.0f);  // p moved by its velocity first; it faces left
    EXPECT_FLOAT_EQ(q_->posY, -15.0f);
    EXPECT_FLOAT_EQ(q_->velX, 1.0f);
    EXPECT_EQ(q_->getHit.xOff, 0.0f);
    EXPECT_EQ(q_->getHit.binder, p_);
    EXPECT_EQ(q_->posFreezeTime, 1);
    PlayerTick(p_);
    EXPECT_EQ(e->bindTime, 0);
    PlayerTick(p_);
    EXPECT_EQ(e->bound, 0) << "a bind time of 0 ends the binding";

    // A target that is not being hit is left where it is.
    e->bindTime = 3;
    PlayerChangeState(0, q_);
    PlayerTick(q_);
    q_->posX = 100.0f;
    PlayerTick(p_);
    EXPECT_FLOAT_EQ(q_->posX, 100.0f);
    // The time runs down from 3 to 2 even though the target was not moved.
    EXPECT_EQ(e->bindTime, 2);
}

TEST_F(PlayerTickTest, BindToFollowsItsReferences) {
    ASSERT_TRUE(Fighter(Plain(0)));
    // The player keeps pointers to these locals and reads them at each update, so they must
    // outlive the calls below.
    float x = 50.0f, y = -20.0f;
    int32_t facing = -1;
    struct {
        const char* what;
        bool withFacing;
        int32_t facingMul;
        int32_t bindTime;
        float posX;
        int32_t facingAfter;
        int32_t timeAfter;
    } cases[] = {
        {"facing and position", true, 1, 3, 50.0f - 10.0f, -1, 2},
        {"opposite facing", true, -1, -1, 50.0f - 10.0f, 1, -1},
        {"facing mul 0 keeps the own facing", true, 0, 1, 50.0f - 10.0f, 1, 0},
        {"position only: the own facing", false, 1, 2, 50.0f + 10.0f, 1, 1},
        {"unbound", true, 1, 0, 7.0f, 1, 0},
    };
    // The offset of 10 follows the referenced facing even when the player ends up facing the other
    // way: 50 - 10 = 40 in the first three rows. Without a facing reference the player's own
    // facing counts, giving 60. A bind time of -1 stays as it is, and 0 means not bound, so the
    // player stays at 7.
    for (const auto& c : cases) {
        p_->facing = 1;
        p_->posX = 7.0f;
        p_->posY = 0.0f;
        p_->bindTime = c.bindTime;
        p_->bindPosXRef = &x;
        p_->bindPosYRef = &y;
        p_->bindFacingRef = c.withFacing ? &facing : nullptr;
        p_->bindFacingMul = c.facingMul;
        p_->bindOffsetX = 10.0f;
        p_->bindOffsetY = 5.0f;
        PlayerBindToUpdate(p_);
        EXPECT_FLOAT_EQ(p_->posX, c.posX) << c.what;
        EXPECT_FLOAT_EQ(p_->posY, c.bindTime ? -15.0f : 0.0f) << c.what;
        EXPECT_EQ(p_->facing, c.facingAfter) << c.what;
        EXPECT_EQ(p_->bindTime, c.timeAfter) << c.what;
    }
}

TEST_F(PlayerTickTest, ScreenAndStageBounds) {
    ASSERT_TRUE(Fighter(Plain(0)));
    FakeGameState& g = w_.GameState();
    g.cameraX = 100.0f;
    g.screenLeft = 15;
    g.screenRight = 15;
    // The bounds functions are called directly in this test, because a whole tick would first set
    // the edge widths back to 0.
    p_->drawZoom = 1.0f;
    // The screen runs from 100 - 320 + 15 to 100 + 320 - 15 (a 640-wide game).
    struct {
        int32_t facing;
        int32_t front, back;
        float x, after;
    } cases[] = {
        {1, 0, 0, -500.0f, -205.0f},   {1, 0, 0, 500.0f, 405.0f},   {1, 0, 0, 0.0f, 0.0f},
        {1, 10, 3, -500.0f, -199.0f},  {1, 10, 3, 500.0f, 385.0f},  // back width 3 and front 10, times 2
        {-1, 10, 3, -500.0f, -185.0f}, {-1, 10, 3, 500.0f, 399.0f},
    };
    for (const auto& c : cases) {
        // Facing right, the back points to the left edge: -205 + 3 * 2 = -199 and 405 - 10 * 2 =
        // 385. Facing left swaps the widths: -205 + 20 = -185 and 405 - 6 = 399.
        p_->facing = c.facing;
        p_->edgeWidthFront = c.front;
        p_->edgeWidthBack = c.back;
        p_->posX = c.x;
        PlayerScreenBound(p_);
        EXPECT_FLOAT_EQ(p_->posX, c.after) << c.facing << " " << c.front << " " << c.back << " " << c.x;
    }
    // The stored edges are those of the screen itself. The last case had widths of 10 and 3, and
    // they do not show here.
    EXPECT_EQ(p_->screenEdgeLeft, -205);
    EXPECT_EQ(p_->screenEdgeRight, 405);

    g.leftBound = -300;
    g.rightBound = 250;
    // The stage bounds are multiplied by the stage scale, so -300 and 250 become -600 and 500 in
    // player units.
    g.stageScale = 2.0f;
    for (float x : {-700.0f, 600.0f, 20.0f}) {
        p_->posX = x;
        PlayerStageBound(p_);
        EXPECT_FLOAT_EQ(p_->posX, x < -600.0f ? -600.0f : x > 500.0f ? 500.0f : x);
    }

    // With gametype "m" a knocked-out player is bound by neither.
    w_.Vars().settings.gameType = kGameTypeM;
    p_->alive = 0;
    // Beyond both the stage bound of 500 and the screen edge of 405, so either function would pull
    // a living player back.
    p_->posX = 900.0f;
    PlayerStageBound(p_);
    PlayerScreenBound(p_);
    EXPECT_FLOAT_EQ(p_->posX, 900.0f);
}

}  // namespace
