// The Explod and ModifyExplod controllers, and RemoveExplod and
// ExplodBindTime on the explods they made: run by the test fighter (scale 2)
// in its state 700.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/effect/explod.h"
#include "graphics/render/blend.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/character/sctrl/controller_world.h"

namespace {

using ::testing::HasSubstr;

// Builds the text of one Explod controller in state 700, with the keys one per line. The default
// trigger holds on the first tick of the state, so further ticks make no second explod. Inside
// this namespace the bare name finds this function, which is why the type is written ::Explod.
std::string Explod(const std::string& keys, const char* trigger = "Time = 0") {
    return "[State 700, e]\ntype = Explod\ntrigger1 = " + std::string(trigger) + "\n" + keys + "\n";
}

// There is no default trigger here: a ModifyExplod has to fire on a tick when its explods already
// exist, so each test names that tick itself.
std::string Modify(const std::string& keys, const char* trigger) {
    return "[State 700, m]\ntype = ModifyExplod\ntrigger1 = " + std::string(trigger) + "\n" + keys + "\n";
}

// The used explods of the pool, in slot order.
std::vector<const ::Explod*> Explods(ControllerWorld& t) {
    // The pointers lead into the pool itself, not to copies. A list taken before a tick therefore
    // shows the values after it, but must be taken again once an explod may have been removed.
    std::vector<const ::Explod*> out;
    for (const ::Explod& e : t.w.GameState().explods->explods)
        if (e.used) out.push_back(&e);
    return out;
}

// The one explod the tick made.
const ::Explod& Made(ControllerWorld& t) {
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is recorded as
    // a failure and the function goes on. The result refers to the live slot, and a test can keep
    // it across later ticks.
    std::vector<const ::Explod*> all = Explods(t);
    EXPECT_EQ(all.size(), 1u);
    // Static, so that the returned reference stays valid when no explod was made; the checks that
    // follow then fail on plain zero values instead of reading an empty vector.
    static const ::Explod none{};
    return all.empty() ? none : *all[0];
}

TEST(ExplodControllerTest, ADefaultExplodFollowsItsPlayer) {
    ControllerWorld t(Explod("anim = 200"));
    t.w.Tick();
    const ::Explod& e = Made(t);
    EXPECT_EQ(e.ownerId, t.p->id);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.postype, kPosTypeP1);
    EXPECT_EQ(e.bindCellX, kExplodBindPlayer);
    EXPECT_EQ(e.bindCellY, kExplodBindPlayer);
    EXPECT_EQ(e.bindPlayerId, t.p->id);
    // Placed on the screen at the player for the one tick of bindtime 1, then
    // a point of the stage.
    EXPECT_EQ(e.bindTime, 0);
    EXPECT_EQ(e.stageSpace, 1);
    EXPECT_EQ(e.removeTime, 12) << "-2: the total time of action 200";
    EXPECT_EQ(e.superMoveTime, 0);
    EXPECT_EQ(e.pauseMoveTime, 0);
    EXPECT_EQ(e.layer, 0);
    EXPECT_EQ(e.flip, 0);
    EXPECT_EQ(e.blend, -1);
    EXPECT_EQ(e.sourceAlpha, 256);
    EXPECT_EQ(e.destAlpha, 0);
    EXPECT_EQ(e.shadowColour, 0);
    EXPECT_EQ(e.ignoreHitPause, 1);
    EXPECT_EQ(e.removeOnGetHit, 0);
    EXPECT_FLOAT_EQ(e.scaleX, 2.0f) << "scale 1 in the player's units";
    EXPECT_EQ(e.animation.actionSet, t.w.Char(t.ch).anims);
    EXPECT_EQ(e.sprites, t.p->sprites);
    // No palette is copied unless the controller asks for it; the ownpal row of the values test
    // below shows the other side.
    EXPECT_EQ(e.paletteCopy, nullptr);
    EXPECT_EQ(t.w.Console(""), "");
}

// Positions and speeds are doubled by the fighter's scale and, when bound to the player, mirrored
// with its facing: pos 10 becomes 20, or -20 when facing left, and vel 2 becomes -4. Counted from
// the left edge there is no mirroring, so pos 10 gives 3 + 20 = 23 whichever way the player faces.
// For a player facing left, front is the left edge and back the right one.
TEST(ExplodControllerTest, PositionsFacingAndMotion) {
    struct Case {
        const char* keys;
        bool facesLeft;
        int32_t offsetX, offsetY;  // the bind offsets
        // Bit 1 mirrors horizontally and bit 2 vertically. The explod's own facing is combined
        // with the player's, so facing = -1 on a player facing left gives 0 again.
        int32_t flip;
        int32_t cell;
        float velX, accelX;
    };
    // The camera cell's origin is the unshaken offset 3, 4; the right edge is 639 more.
    const Case cases[] = {
        {"pos = 10, -5", false, 20, -10, 0, kExplodBindPlayer, 0, 0},
        {"pos = 10, 0\nfacing = 1\nvel = 2, 1\naccel = 0.5, 0", true, -20, 0, 1, kExplodBindPlayer, -4, -1},
        {"pos = 10, 0\nfacing = -1", true, -20, 0, 0, kExplodBindPlayer, 0, 0},
        {"pos = 10, 0\nvfacing = -1", false, 20, 0, 2, kExplodBindPlayer, 0, 0},
        {"postype = left\npos = 10, 0\nvel = 1, 0", true, 3 + 20, 4, 0, kExplodBindCamera, 2, 0},
        {"postype = right\npos = -10, 0", false, 3 + 639 - 20, 4, 0, kExplodBindCamera, 0, 0},
        {"postype = front\npos = 10, 0\nvel = 1, 0", true, 3 + 20, 4, 0, kExplodBindCamera, 2, 0},
        {"postype = back\npos = 10, 0", true, 3 + 639 - 20, 4, 1, kExplodBindCamera, 0, 0},
    };
    for (const Case& c : cases) {
        // With bindtime -1 the explod is still bound after the tick. With the default of 1 the
        // binding would have run out, and the stageSpace of the player rows would read 1 instead
        // of 0.
        ControllerWorld t(Explod("anim = 200\nbindtime = -1\n" + std::string(c.keys)));
        // The camera offset and the turn are set before the tick, because the controller works out
        // the bind offsets while it runs.
        t.w.GameState().unshakenOffsetX = 3.0f;
        t.w.GameState().unshakenOffsetY = 4.0f;
        if (c.facesLeft) PlayerTurn(t.p);
        t.w.Tick();
        const ::Explod& e = Made(t);
        EXPECT_EQ(e.bindOffsetX, c.offsetX) << c.keys;
        EXPECT_EQ(e.bindOffsetY, c.offsetY) << c.keys;
        EXPECT_EQ(e.flip, c.flip) << c.keys;
        EXPECT_EQ(e.bindCellX, c.cell) << c.keys;
        EXPECT_EQ(e.stageSpace, c.cell == kExplodBindCamera ? 1 : 0) << c.keys;
        // The acceleration has not been added yet: with vel -4 and accel -1 the value is still -4
        // after this tick.
        EXPECT_FLOAT_EQ(e.velX, c.velX) << c.keys << ": motion starts on the second tick";
        EXPECT_FLOAT_EQ(e.accelX, c.accelX) << c.keys;
        EXPECT_EQ(t.w.Console(""), "") << c.keys;
    }
}

TEST(ExplodControllerTest, ABoundExplodFollowsItsPlayerAndThenStaysOnTheStage) {
    // The endless removetime keeps the explod in the pool for the whole test, so a position that
    // stops changing can only come from the end of the binding.
    ControllerWorld t(Explod("anim = 0\nremovetime = -1\npos = 5, 0\nbindtime = 3"));
    t.w.Tick();
    const ::Explod& e = Made(t);
    // Moving the player between ticks shows that a bound explod is placed anew on each update. It
    // lands at the player's screen position plus pos 5 times the scale 2, which is 10.
    t.p->posX += 40.0f;
    t.w.Tick();
    EXPECT_FLOAT_EQ(e.x, t.p->screenX + 10.0f);
    // A tick uses up one of the three bind ticks, the tick of creation included: 3 goes to 2, 1
    // and then 0 after the third. The fourth tick is the first to run unbound.
    t.w.Tick(2);
    EXPECT_EQ(e.bindTime, 0);
    EXPECT_EQ(e.stageSpace, 1) << "once unbound it is a point of the stage";
    float x = e.x;
    t.p->posX += 40.0f;
    t.w.Tick();
    EXPECT_FLOAT_EQ(e.x, x);
}

// Each row gives one odd or special value and the value stored in its place. An illegal value does
// not stop the explod from being made: it is replaced and a warning goes to the console.
TEST(ExplodControllerTest, ValuesAndTheirReplacements) {
    struct Case {
        const char* keys;
        // Null means that the console must stay empty, so a silent replacement is told apart from
        // one with a warning.
        const char* warning;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        void (*check)(const ::Explod& e);
    };
    const Case cases[] = {
        {"anim = -5", "illegal explod animno", [](const ::Explod& e) { EXPECT_EQ(e.removeTime, 32); }},
        {"id = -4", "negative explod ID", [](const ::Explod& e) { EXPECT_EQ(e.id, 0); }},
        {"facing = 3\npos = 10, 0", "explod facing param must be 1 or -1",
         [](const ::Explod& e) { EXPECT_EQ(e.bindOffsetX, 20); }},
        {"vfacing = 0", "explod vfacing param must be 1 or -1",
         [](const ::Explod& e) { EXPECT_EQ(e.flip, 0); }},
        {"bindtime = -5", "Illegal posbindtime for explod",
         [](const ::Explod& e) { EXPECT_EQ(e.bindTime, -1); }},
        {"removetime = -7", "Illegal removetime for explod",
         [](const ::Explod& e) { EXPECT_EQ(e.removeTime, 12); }},
        {"random = -3, 0", "negative explod random param",
         [](const ::Explod& e) { EXPECT_EQ(e.bindOffsetX, 0); }},
        {"alpha = 300, -20", nullptr,
         [](const ::Explod& e) {
             // These are the same values as for an explod without an alpha key, 256 and 0, and no
             // warning is given.
             EXPECT_EQ(e.sourceAlpha, 256);
             EXPECT_EQ(e.destAlpha, 0);
         }},
        {"trans = add1\nalpha = 10, 10", nullptr,
         [](const ::Explod& e) {
             // add1 is stored as the same blend as addalpha, but with the fixed weights 256 and
             // 128; the 10, 10 of the row must not reach them.
             EXPECT_EQ(e.blend, kBlendAddAlpha);
             EXPECT_EQ(e.sourceAlpha, 256) << "alpha is not read after add1";
             EXPECT_EQ(e.destAlpha, 128);
         }},
        {"trans = addalpha\nalpha = 100, 50", nullptr,
         [](const ::Explod& e) {
             EXPECT_EQ(e.blend, kBlendAddAlpha);
             EXPECT_EQ(e.sourceAlpha, 100);
             EXPECT_EQ(e.destAlpha, 50);
         }},
        {"trans = mix\nalpha = 100, 50", nullptr,
         [](const ::Explod& e) {
             // After mix the alpha key is not read either, so the source weight keeps its default
             // of 256 rather than 100.
             EXPECT_EQ(e.blend, kBlendInvalid);
             EXPECT_EQ(e.sourceAlpha, 256);
         }},
        {"shadow = 0, 0, 0", nullptr, [](const ::Explod& e) { EXPECT_EQ(e.shadowColour, 0); }},
        {"shadow = -1, 0, 0", nullptr, [](const ::Explod& e) { EXPECT_EQ(e.shadowColour, -1); }},
        {"shadow = 300, 0, 0", "Illegal shadow color",
         [](const ::Explod& e) { EXPECT_EQ(e.shadowColour, -1); }},
        {"shadow = 255, 0, 8", nullptr,
         [](const ::Explod& e) { EXPECT_EQ(e.shadowColour, int32_t(Rgb565Pack(255, 0, 8))); }},
        {"supermove = 1", nullptr, [](const ::Explod& e) { EXPECT_EQ(e.superMoveTime, 12); }},
        {"supermovetime = -2\npausemovetime = -2", nullptr,
         [](const ::Explod& e) {
             // -2 stands for the total time of the action here as it does for removetime, hence 12
             // for action 200. supermove = 1 gives the same 12, but an explicit supermovetime wins
             // over it, as the next row shows with 4.
             EXPECT_EQ(e.superMoveTime, 12);
             EXPECT_EQ(e.pauseMoveTime, 12);
         }},
        {"supermove = 1\nsupermovetime = 4", nullptr,
         [](const ::Explod& e) { EXPECT_EQ(e.superMoveTime, 4); }},
        {"ontop = 1", nullptr,
         [](const ::Explod& e) {
             EXPECT_EQ(e.layer, 2);
             EXPECT_EQ(e.animation.layer, nullptr);
         }},
        {"sprpriority = 5\nremoveongethit = 1\nignorehitpause = 0", nullptr,
         [](const ::Explod& e) {
             EXPECT_EQ(e.animation.priority, 5);
             EXPECT_EQ(e.removeOnGetHit, 1);
             EXPECT_EQ(e.ignoreHitPause, 0);
         }},
        {"scale = 1.5, 0.5", nullptr,
         [](const ::Explod& e) {
             // The keys are multiplied by the fighter's scale of 2: 1.5 becomes 3 and 0.5 becomes
             // 1.
             EXPECT_FLOAT_EQ(e.scaleX, 3.0f);
             EXPECT_FLOAT_EQ(e.scaleY, 1.0f);
         }},
        {"ownpal = 1", nullptr, [](const ::Explod& e) { EXPECT_NE(e.paletteCopy, nullptr); }},
    };
    for (const Case& c : cases) {
        std::string keys = c.keys;
        // rfind from position 0 tests for a prefix. The row that brings its own anim keeps it; the
        // others get action 200, whose total time is the 12 that several rows expect.
        if (keys.rfind("anim", 0) != 0) keys = "anim = 200\n" + keys;
        ControllerWorld t(Explod(keys));
        ASSERT_NE(t.p, nullptr);
        t.w.Tick();
        // Stops the test here, with the keys of the row in the message, before Made would fall
        // back to its empty explod.
        ASSERT_EQ(Explods(t).size(), 1u) << c.keys;
        c.check(Made(t));
        if (c.warning) {
            EXPECT_THAT(t.w.Console(""), HasSubstr(c.warning)) << c.keys;
        } else {
            EXPECT_EQ(t.w.Console(""), "") << c.keys;
        }
    }
}

// The rows fit a draw taken modulo range + 1, less half the range rounded up, and then doubled by
// the scale. For range 10, draw 16 gives 16 mod 11 = 5, less 5, so 0; draw 10 gives 5 and so 10.
// For range 1, draw 4 gives 0 - 1 = -1 and so -2.
TEST(ExplodControllerTest, RandomSpreadsTheBindOffsetOverItsRange) {
    struct Case {
        const char* random;
        int32_t draw;
        int32_t offsetX;  // game units: twice the local spread
    };
    const Case cases[] = {
        {"0, 0", 5, 0},    {"1, 0", 4, -2},   {"1, 0", 5, 0},
        {"10, 0", 0, -10}, {"10, 0", 10, 10}, {"10, 0", 16, 0},
    };
    for (const Case& c : cases) {
        ControllerWorld t(Explod("anim = 200\nrandom = " + std::string(c.random)));
        // Fixes the game's random value before the tick, so that the controller draws a known
        // number.
        t.w.GameState().random = c.draw;
        t.w.Tick();
        EXPECT_EQ(Made(t).bindOffsetX, c.offsetX) << c.random << " draw " << c.draw;
    }
}

TEST(ExplodControllerTest, CommonEffectsOrTheOwnActions) {
    // An F before the number takes the action from the common effects, a bare number from the
    // player's own. The three controllers fire on the same tick, and the third must leave no slot
    // used.
    ControllerWorld t(Explod("anim = F5\nid = 1") + Explod("anim = 5\nid = 2") +
                      Explod("anim = F9999\nid = 3"));
    // The world's built-in character's actions stand in for the common effects.
    FakeGameState& g = t.w.GameState();
    g.fightFxAnims = t.w.Char(0).anims;
    g.fightFxSprites = t.w.Char(0).sprites;
    g.fightFxScale = 3.0f;
    t.w.Tick();
    std::vector<const ::Explod*> all = Explods(t);
    ASSERT_EQ(all.size(), 2u) << "no action 9999: no explod";
    EXPECT_EQ(all[0]->animation.actionSet, g.fightFxAnims);
    EXPECT_EQ(all[0]->sprites, g.fightFxSprites);
    // The common scale in the player's units, times its scale: 3 in game units.
    EXPECT_FLOAT_EQ(all[0]->unitScale, 1.5f);
    // scale 1 times the unit scale 3 / 2 = 1.5 times the player's scale 2 gives 3, so a common
    // effect has the same size for players of different scales.
    EXPECT_FLOAT_EQ(all[0]->scaleX, 3.0f);
    EXPECT_EQ(all[1]->animation.actionSet, t.w.Char(t.ch).anims);
    EXPECT_FLOAT_EQ(all[1]->scaleX, 2.0f);
}

// Both players own explods with the ids 1 and 2, so matching by id alone would also change those
// of q. The id -1 matches whatever id the explod has, still within one owner.
TEST(ExplodControllerTest, ModifyExplodChangesOnlyWhatItGivesOnItsPlayersExplods) {
    // q runs the same state, but only its Explods.
    ControllerWorld t(Explod("anim = 200\nid = 1\nsprpriority = 3\npos = 5, 5") +
                      Explod("anim = 200\nid = 2") + Modify("id = -1\nscale = 2, 2", "Time = 2 && !var(1)") +
                      Modify("id = 2\nontop = 1", "Time = 3 && !var(1)"));
    PlayerChangeState(700, t.q);
    // Makes !var(1) false for q, so that its ModifyExplods do not fire and each change seen must
    // come from p.
    t.q->var[1] = 1;
    // Three ticks run Time 0, 1 and 2: the scale change has happened, while the ontop change at
    // Time 3 has not, which is why the layers are still 0.
    t.w.Tick(3);
    std::vector<const ::Explod*> all = Explods(t);
    ASSERT_EQ(all.size(), 4u);
    for (const ::Explod* e : all) {
        bool mine = e->ownerId == t.p->id;
        // The new scale replaces the old one and is again doubled: 2 * 2 = 4 for p, and the
        // default 1 * 2 = 2 for q.
        EXPECT_FLOAT_EQ(e->scaleX, mine ? 4.0f : 2.0f) << "explod " << e->id << (mine ? " of p" : " of q");
        EXPECT_EQ(e->layer, 0);
        if (e->id == 1) {
            EXPECT_EQ(e->animation.priority, 3);
            // pos 5 is doubled to 10 and mirrored for q, which faces left.
            EXPECT_EQ(e->bindOffsetX, 10 * (mine ? 1 : -1)) << "the position stays";
            EXPECT_EQ(e->removeTime, 12);
        }
    }
    t.w.Tick();
    // The same pointers serve after the fourth tick because a removetime of 12 has not run out, so
    // the slots still hold the same explods.
    for (const ::Explod* e : all) EXPECT_EQ(e->layer, e->id == 2 && e->ownerId == t.p->id ? 2 : 0);
}

// The lowest 32-bit integer marks a key that was not given, so an expression that happens to give
// it leaves the old value alone. It is written as a subtraction because 2147483648 itself does not
// fit in the type.
TEST(ExplodControllerTest, AValueOfTheUnsetMarkerIsSkipped) {
    ControllerWorld t(Explod("anim = 200\nid = 1\nremovetime = 50\nsprpriority = 3") +
                      Modify("id = 1\nremovetime = -2147483647 - 1\nsprpriority = -2147483647 - 1\n"
                             "removeongethit = 1",
                             "Time = 1"));
    t.w.Tick(2);
    const ::Explod& e = Made(t);
    EXPECT_EQ(e.removeOnGetHit, 1) << "the ModifyExplod ran";
    EXPECT_EQ(e.removeTime, 50);
    EXPECT_EQ(e.animation.priority, 3);
    EXPECT_EQ(t.w.Console(""), "");
}

TEST(ExplodControllerTest, ModifyExplodRemoveTimeCountsFromTheAge) {
    // Action 200 has a total time of 12, while action 130 never ends; the same removetime = -2
    // must lead to different results for the two.
    ControllerWorld t(Explod("anim = 200\nid = 1\nremovetime = 50") +
                      Explod("anim = 130\nid = 2\nremovetime = 50") +
                      Modify("id = -1\nremovetime = -2", "Time = 5"));
    t.w.Tick(6);
    std::vector<const ::Explod*> all = Explods(t);
    ASSERT_EQ(all.size(), 2u) << "the explod whose action never ends is not removed at once";
    EXPECT_EQ(all[0]->age, 6);
    // The controller ran at Time 5, when the age was still 5, so 12 - 5 = 7 is stored. The age of
    // 6 above already includes the update after it.
    EXPECT_EQ(all[0]->removeTime, 12 - 5);
    EXPECT_EQ(all[1]->removeTime, -1) << "an action that never ends keeps it for ever";
    t.w.Tick(30);
    // The list is taken again because the first explod has been removed and its slot is no longer
    // in use.
    all = Explods(t);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->id, 2);
}

TEST(ExplodControllerTest, ModifyExplodWithAPostypePlacesAgainAndBindsOnce) {
    // The explod starts unbound with bindtime 0. Giving a postype must bind it for one update, as
    // otherwise the new place would not be applied.
    ControllerWorld t(Explod("anim = 0\nremovetime = -1\nbindtime = 0\nid = 4") +
                      Modify("id = 4\npostype = left\npos = 7, 0", "Time = 2"));
    t.w.Tick(3);
    const ::Explod& e = Made(t);
    EXPECT_EQ(e.postype, kPosTypeLeft);
    EXPECT_EQ(e.bindCellX, kExplodBindCamera);
    // pos 7 times the scale 2; the camera offset adds nothing in this test, as it is not set here.
    EXPECT_EQ(e.bindOffsetX, 14);
    EXPECT_EQ(e.stageSpace, 1);
    EXPECT_EQ(e.bindTime, 0) << "bindtime 0 became 1, used by the next update";
}

// Both controllers act on the explods of the player that runs them, narrowed by an id if one is
// given. An illegal id warns and then acts as if none were given, so id = -3 removes all three of
// p's. An illegal bind time warns and becomes -1, which leaves the three bound.
TEST(ExplodControllerTest, RemoveExplodAndExplodBindTimeByPlayerAndId) {
    const std::string three = Explod("anim = 0\nremovetime = -1\nid = 1\nbindtime = -1") +
                              Explod("anim = 0\nremovetime = -1\nid = 2\nbindtime = -1") +
                              Explod("anim = 0\nremovetime = -1\nid = 2\nbindtime = -1");
    struct Case {
        const char* controller;
        int32_t pLeft, qLeft;
        int32_t bound;  // p's explods with bindtime -1 left
        const char* warning;
    };
    const Case cases[] = {
        {"type = RemoveExplod\nid = 2", 1, 3, 1, nullptr},
        {"type = RemoveExplod", 0, 3, 0, nullptr},
        {"type = RemoveExplod\nid = -3", 0, 3, 0, "removal of illegal explod ID"},
        {"type = ExplodBindTime\nid = 2\ntime = 5", 3, 3, 1, nullptr},
        {"type = ExplodBindTime\nvalue = 0", 3, 3, 0, nullptr},
        {"type = ExplodBindTime\nid = 1\ntime = -3", 3, 3, 3, "illegal explodbindtime"},
        {"type = ExplodBindTime\nid = -2\ntime = 2", 3, 3, 0, "illegal ID to explodbindtime"},
    };
    for (const Case& c : cases) {
        // q runs the same state, but only its Explods.
        ControllerWorld t(three + "[State 700, x]\ntrigger1 = Time = 1 && !var(1)\n" + c.controller + "\n");
        PlayerChangeState(700, t.q);
        t.q->var[1] = 1;
        // The explods are made at Time 0 and the controller under test fires at Time 1.
        t.w.Tick(2);
        int32_t p = 0, q = 0, bound = 0;
        for (const ::Explod* e : Explods(t)) {
            (e->ownerId == t.p->id ? p : q) += 1;
            if (e->ownerId == t.p->id && e->bindTime == -1) ++bound;
        }
        EXPECT_EQ(p, c.pLeft) << c.controller;
        EXPECT_EQ(q, c.qLeft) << c.controller;
        EXPECT_EQ(bound, c.bound) << c.controller;
        if (c.warning) {
            EXPECT_THAT(t.w.Console(""), HasSubstr(c.warning)) << c.controller;
        }
    }
}

TEST(ExplodControllerTest, LoadErrors) {
    EXPECT_THAT(ControllerLoadError("type = Explod\npostype = xyz"),
                ::testing::StartsWith("Illegal postype: xyz\n"));
    // A malformed value must be reported with the state header, and not by an error that names the
    // controller type.
    for (const char* text :
         {"type = Explod\npos = 1, 2, 3", "type = ModifyExplod\nscale = 1, 2, 3", "type = Explod\nanim = F",
          "type = Explod\nshadow = 1, 2, 3, 4", "type = Explod\ntrans = add\nalpha = 1 2"}) {
        std::string error = ControllerLoadError(text);
        EXPECT_THAT(error, HasSubstr("\nError parsing [State 0, tested]")) << text;
        EXPECT_EQ(error.find("Error parsing Explod"), std::string::npos) << text;
    }
    // These load without an error: after trans = mix the junk alpha is not compiled, unlike the
    // bad alpha after trans = add above, and ModifyExplod needs no key at all.
    for (const char* text : {"type = Explod\npostype = P2\nvelocity = 1, 2",
                             "type = Explod\ntrans = mix\nalpha = junk", "type = ModifyExplod"})
        EXPECT_EQ(ControllerLoadError(text), "") << text;
}

}  // namespace
