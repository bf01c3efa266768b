// The motion, physics and hit-state controllers, each fired once on the test
// fighter (coordinate scale 2).
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "character/player/player.h"
#include "tests/character/sctrl/controller_scene.h"

namespace {

using Scene = ControllerScene;

using Row = ControllerRow;

constexpr auto Nothing = ControllerNothing;
constexpr auto FacingLeft = ControllerFacingLeft;

// Past its state's entry, being hit: the get-hit values stay for the tick.
void BeingHit(Scene& s) {
    // The tick that fires the controller also runs the rest of the player's update. With physics
    // none, that update does not alter the velocities that the rows compare exactly.
    s.p->stateTime = 1;
    s.p->moveType = kMoveTypeHit;
    s.p->physics = kPhysicsNone;
}

TEST(MotionControllers, PositionsAndVelocities) {
    // A row is the controller's text, a setup done before it fires and a check afterwards. Lengths
    // and speeds are doubled by the scale, so the expected numbers are twice those in the text
    // unless a row shows otherwise.
    const Row rows[] = {
        {"type = PosSet\nx = 0", [](Scene& s) { s.world->GameState().cameraX = 50.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, 50.0f); }},
        {"type = PosSet\nx = 10\ny = -20", [](Scene& s) { s.world->GameState().cameraX = 50.0f; },
         [](Scene& s) {
             // PosSet counts x from the camera: 50 + 10 * 2 = 70. y has no such base and becomes
             // -20 * 2 = -40.
             EXPECT_FLOAT_EQ(s.p->posX, 70.0f);
             EXPECT_FLOAT_EQ(s.p->posY, -40.0f);
         }},
        {"type = PosSet\ny = 0",
         [](Scene& s) {
             // Values other than zero, so that a missing x can be seen to leave the old position
             // rather than to set 0.
             s.p->posX = 33.0f;
             s.p->posY = -30.0f;
         },
         [](Scene& s) {
             EXPECT_FLOAT_EQ(s.p->posX, 33.0f);
             EXPECT_FLOAT_EQ(s.p->posY, 0.0f);
         }},
        {"type = PosSet\nz = 5", [](Scene& s) { s.p->posX = 33.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, 33.0f); }},
        {"type = PosAdd\nx = 5\ny = 3", Nothing,
         [](Scene& s) {
             EXPECT_FLOAT_EQ(s.p->posX, 10.0f);
             EXPECT_FLOAT_EQ(s.p->posY, 6.0f);
         }},
        {"type = PosAdd\nx = 5", FacingLeft, [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, -10.0f); }},
        {"type = VelSet\nx = 3", FacingLeft,
         [](Scene& s) {
             // x is relative to the facing: 3 * 2 * -1 = -6 for a player facing left.
             EXPECT_FLOAT_EQ(s.p->velX, -6.0f);
             EXPECT_FLOAT_EQ(s.p->posX, -6.0f);  // moved in the same tick
         }},
        {"type = VelSet\ny = -2", [](Scene& s) { s.p->velX = 1.0f; },
         [](Scene& s) {
             // The axis that the text does not give keeps its speed; the other is set to -2 * 2.
             EXPECT_FLOAT_EQ(s.p->velX, 1.0f);
             EXPECT_FLOAT_EQ(s.p->velY, -4.0f);
         }},
        {"type = VelAdd\nx = 1\ny = 1",
         [](Scene& s) {
             s.p->velX = 1.0f;
             s.p->velY = -1.0f;
         },
         [](Scene& s) {
             // The added 1 is scaled before the sum: 1 + 2 = 3 and -1 + 2 = 1.
             EXPECT_FLOAT_EQ(s.p->velX, 3.0f);
             EXPECT_FLOAT_EQ(s.p->velY, 1.0f);
         }},
        {"type = VelMul\nx = 0.5\ny = 2",
         [](Scene& s) {
             // Turned left so that a factor wrongly mirrored by the facing would show as a changed
             // sign.
             FacingLeft(s);
             s.p->velX = 4.0f;
             s.p->velY = 3.0f;
         },
         [](Scene& s) {
             EXPECT_FLOAT_EQ(s.p->velX, 2.0f);  // no facing, no scale
             EXPECT_FLOAT_EQ(s.p->velY, 6.0f);
         }},
        {"type = Gravity", [](Scene& s) { s.p->velY = -1.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->velY, -1.0f + 0.45f * 2); }},
        {"type = Offset\nx = 4\ny = -3", FacingLeft,
         [](Scene& s) {
             // The draw offset is scaled but not mirrored: 4 * 2 stays 8 although the player faces
             // left.
             EXPECT_FLOAT_EQ(s.p->drawOffsetX, 8.0f);
             EXPECT_FLOAT_EQ(s.p->drawOffsetY, -6.0f);
         }},
        {"type = Offset\ny = 1", Nothing, [](Scene& s) { EXPECT_FLOAT_EQ(s.p->drawOffsetX, 0.0f); }},
        {"type = PosFreeze", [](Scene& s) { s.p->velX = 5.0f; },
         [](Scene& s) {
             // Without a value the freeze is on for this tick, so a speed of 5 does not move the
             // player. With value = 0, in the next row, it does.
             EXPECT_FLOAT_EQ(s.p->posX, 0.0f);
             EXPECT_EQ(s.p->posFreezeTime, 0);  // used up by this tick
         }},
        {"type = PosFreeze\nvalue = 0", [](Scene& s) { s.p->velX = 5.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, 5.0f); }},
        {"type = Turn", Nothing, [](Scene& s) { EXPECT_EQ(s.p->facing, -1); }},
    };
    RunControllerRows(rows);
}

TEST(MotionControllers, SizesAndBounds) {
    // Makes the check for one set of expected widths, in the order edge front, edge back, player
    // front, player back.
    auto widths = [](int32_t ef, int32_t eb, int32_t pf, int32_t pb) {
        // Captured by value, because the numbers are parameters of the outer lambda and are gone
        // by the time the check runs.
        return [=](Scene& s) {
            EXPECT_EQ(s.p->edgeWidthFront, ef);
            EXPECT_EQ(s.p->edgeWidthBack, eb);
            EXPECT_EQ(s.p->playerWidthFront, pf);
            EXPECT_EQ(s.p->playerWidthBack, pb);
        };
    };
    // Width stores its numbers as written, without the scale: 10 stays 10. value fills both pairs,
    // but edge or player takes its place entirely, so value = 10, 20 with edge = 1 leaves 1, 0, 0,
    // 0. A second number that is not given becomes 0.
    const Row rows[] = {
        {"type = Width\nvalue = 10", Nothing, widths(10, 0, 10, 0)},
        {"type = Width\nvalue = 10, 20", Nothing, widths(10, 20, 10, 20)},
        {"type = Width\nedge = 5, 5", Nothing, widths(5, 5, 0, 0)},
        {"type = Width\nplayer = 3, 4", Nothing, widths(0, 0, 3, 4)},
        {"type = Width\nvalue = 10, 20\nedge = 1", Nothing, widths(1, 0, 0, 0)},
        {"type = ScreenBound\nvalue = 1\nmovecamera = 1, 0", Nothing,
         [](Scene& s) {
             EXPECT_EQ(s.p->screenBound, 1);
             EXPECT_EQ(s.p->moveCameraX, 1);
             EXPECT_EQ(s.p->moveCameraY, 0);
         }},
        {"type = ScreenBound", Nothing,
         [](Scene& s) {
             // Keys that are not given count as 0 here, so a bare ScreenBound releases the player
             // and the camera on both axes.
             EXPECT_EQ(s.p->screenBound, 0);
             EXPECT_EQ(s.p->moveCameraX, 0);
             EXPECT_EQ(s.p->moveCameraY, 0);
         }},
        // Out of the screen bound, a player is no longer kept on screen.
        {"type = ScreenBound", [](Scene& s) { s.p->posX = 500.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, 500.0f); }},
        {"type = ScreenBound\nvalue = 1", [](Scene& s) { s.p->posX = 500.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->posX, 320.0f - 15.0f); }},
        {"type = PlayerPush\nvalue = 0", Nothing, [](Scene& s) { EXPECT_EQ(s.p->playerPush, 0); }},
        {"type = PlayerPush\nvalue = 3", Nothing, [](Scene& s) { EXPECT_EQ(s.p->playerPush, 1); }},
        {"type = AttackDist\nvalue = 90", Nothing, [](Scene& s) { EXPECT_EQ(s.p->hitDef.guardDist, 90); }},
    };
    // Among the rows, PlayerPush shows that a value other than 0 is stored as 1, and ScreenBound
    // that a bound player at 500 is pulled back to 320 - 15 = 305 while a released one stays.
    RunControllerRows(rows);
}

TEST(MotionControllers, HitState) {
    // Expects the attribute mask and the remaining time of both slots. A controller fills one of
    // them; the other must still accept all attributes with time 0.
    auto hitBy = [](int32_t a1, int32_t t1, int32_t a2, int32_t t2) {
        return [=](Scene& s) {
            EXPECT_EQ(s.p->hitByAttr1, a1);
            EXPECT_EQ(s.p->hitByTime1, t1);
            EXPECT_EQ(s.p->hitByAttr2, a2);
            EXPECT_EQ(s.p->hitByTime2, t2);
        };
    };
    // In the rows below, SCA is 1 + 2 + 4 = 7 and NA adds 8. NotHitBy stores the complement within
    // 4095, so SCA gives 4095 - 7 = 4088. S, AA, AT, AP takes away 1 and the nine attack bits,
    // which leaves 6. A missing time counts as 1 and is already 0 after the tick.
    const int32_t all = kHitByAllAttributes;
    auto gotHit = [](Scene& s) {
        BeingHit(s);
        GetHitVars& g = s.p->getHit;
        // The hit velocity is kept as two parts, and HitVelSet must use their sum; different
        // numbers in each field show which ones were used.
        g.xVelAdd = 2;
        g.xVel = -3.5f;
        g.yVelAdd = -1;
        g.yVel = -4.0f;
        g.fall = 1;
        g.fallXVel = 2.0f;
        g.fallYVel = -5.0f;
        g.fallDamage = 30;
        g.fallEnvShake = ShakeRecord{3, 10, 60.0f, 8.0f, 90.0f};
        // A speed that appears nowhere else in the setup, so that 0.5 after the tick means the
        // controller left that axis alone.
        s.p->velX = s.p->velY = 0.5f;
    };
    const Row rows[] = {
        // The tick counts the time down once after the controller.
        {"type = HitBy\nvalue = SCA", Nothing, hitBy(7, 0, all, 0)},
        {"type = HitBy\nvalue2 = SCA, NA\ntime = 30", Nothing, hitBy(all, 0, 7 | 8, 29)},
        {"type = NotHitBy\nvalue = SCA\ntime = 5", Nothing, hitBy(4088, 4, all, 0)},
        {"type = NotHitBy\nvalue = S, AA, AT, AP", Nothing,
         hitBy(4095 & ~(1 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024 | 2048), 0, all, 0)},
        {"type = HitVelSet\nx = 1\ny = 1", gotHit,
         [](Scene& s) {
             // The stored speeds are used as they are, without the scale: 2 - 3.5 = -1.5 and -1 -
             // 4 = -5.
             EXPECT_FLOAT_EQ(s.p->velX, 2.0f - 3.5f);
             EXPECT_FLOAT_EQ(s.p->velY, -1.0f - 4.0f);
         }},
        {"type = HitVelSet\ny = 1", gotHit, [](Scene& s) { EXPECT_FLOAT_EQ(s.p->velX, 0.5f); }},
        {"type = HitFallSet\nvalue = 0", gotHit,
         [](Scene& s) {
             // Clearing the fall leaves its velocities in place; giving a velocity in the next row
             // likewise leaves the fall flag alone.
             EXPECT_EQ(s.p->getHit.fall, 0);
             EXPECT_FLOAT_EQ(s.p->getHit.fallXVel, 2.0f);
         }},
        {"type = HitFallSet\nvelocity = 3, -6", gotHit,
         [](Scene& s) {
             EXPECT_EQ(s.p->getHit.fall, 1);
             // Stored as written, 3 and not 6: the fighter's scale is not applied to a fall
             // velocity.
             EXPECT_FLOAT_EQ(s.p->getHit.fallXVel, 3.0f);
             EXPECT_FLOAT_EQ(s.p->getHit.fallYVel, -6.0f);
         }},
        {"type = HitFallSet\nvelocity = 3", gotHit,
         [](Scene& s) {
             EXPECT_FLOAT_EQ(s.p->getHit.fallXVel, 3.0f);
             EXPECT_FLOAT_EQ(s.p->getHit.fallYVel, -5.0f);
         }},
        {"type = HitFallDamage", gotHit,
         [](Scene& s) {
             // 30 is taken from a full life of 1000, and the stored damage is cleared so that a
             // second HitFallDamage in the same fall takes nothing.
             EXPECT_EQ(s.p->life, 970);
             EXPECT_EQ(s.p->getHit.fallDamage, 0);
         }},
        {"type = HitFallVel",
         [&](Scene& s) {
             // Captures by reference, which holds because the rows are run before this function
             // returns.
             gotHit(s);
             FacingLeft(s);
         },
         [](Scene& s) {
             // x follows the facing, so 2 becomes -2; y does not depend on it.
             EXPECT_FLOAT_EQ(s.p->velX, -2.0f);
             EXPECT_FLOAT_EQ(s.p->velY, -5.0f);
         }},
        {"type = HitFallVel",
         [&](Scene& s) {
             gotHit(s);
             // The most negative float marks a velocity that was not given. It has to be tested
             // for on each axis, or the player would be thrown off with it.
             s.p->getHit.fallXVel = -FLT_MAX;  // the hit gave no fall velocity
             s.p->getHit.fallYVel = -FLT_MAX;
         },
         [](Scene& s) {
             EXPECT_FLOAT_EQ(s.p->velX, 0.5f);
             EXPECT_FLOAT_EQ(s.p->velY, 0.5f);
         }},
        {"type = FallEnvShake", gotHit,
         [](Scene& s) {
             const ShakeRecord& shake = s.world->GameState().shake;
             // The whole record is handed to the game, the time already elapsed included: it
             // starts at 3, not at 0.
             EXPECT_EQ(shake.elapsed, 3);
             EXPECT_EQ(shake.time, 10);
             EXPECT_FLOAT_EQ(shake.freq, 60.0f);
             EXPECT_FLOAT_EQ(shake.ampl, 8.0f);
             EXPECT_FLOAT_EQ(shake.phase, 90.0f);
             EXPECT_EQ(s.p->getHit.fallEnvShake.time, 0);
         }},
        {"type = FallEnvShake",
         [&](Scene& s) {
             gotHit(s);
             s.p->getHit.fallEnvShake.time = 0;  // played already in this fall
         },
         [](Scene& s) { EXPECT_EQ(s.world->GameState().shake.time, 0); }},
    };
    RunControllerRows(rows);
}

TEST(MotionControllers, LoadErrors) {
    // A missing required value, too many values, text left over after a value, an unknown
    // attribute and an unclosed bracket must each stop the load.
    const char* failing[] = {
        "type = Width",
        "type = Width\nvalue = 1, 2, 3",
        "type = Width\nedge = 1 x",
        "type = PlayerPush",
        "type = AttackDist",
        "type = HitBy",
        "type = NotHitBy\ntime = 3",
        "type = HitBy\nvalue = X",
        "type = HitFallSet\nvelocity = 1, 2, 3",
        "type = VelSet\nx = (1",
    };
    for (const char* text : failing) {
        std::string error = ControllerLoadError(text);
        EXPECT_NE(error.find("\nError parsing [State 0, tested]"), std::string::npos)
            << text << ": " << error;
    }
    // Looser than the list above: an unknown attack attribute after valid ones is accepted, and so
    // is a key that the controller has no use for.
    for (const char* text : {"type = HitBy\nvalue = SCA, NA, XY", "type = Turn\nvalue = 1", "type = Gravity"})
        EXPECT_EQ(ControllerLoadError(text), "") << text;
}

}  // namespace
