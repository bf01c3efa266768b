// The Projectile controller fired once by the test fighter (coordinate
// scale 2, in a 640-wide game): the launched record for each key, its
// defaults and warnings; and the load failures of both controllers.
#include <gtest/gtest.h>

#include <string>

#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "graphics/effect/afterimage.h"
#include "graphics/render/render_target.h"
#include "tests/character/fight/proj_scene.h"
#include "tests/character/sctrl/controller_scene.h"

namespace {

using Scene = ControllerScene;
using Row = ControllerRow;

// These short names keep the row tables readable: the first is a setup that changes nothing, the
// second turns the fighter to the left before the controller fires.
constexpr auto Nothing = ControllerNothing;
constexpr auto FacingLeft = ControllerFacingLeft;

// The projectile the scene's player launched (it has flown one tick).
const Projectile& Launched(Scene& s) {
    // EXPECT_NE records a failure but does not stop the function, so a missing projectile still
    // needs something to return. The blank record is static because the caller receives a
    // reference that must outlive this call.
    static const Projectile none{};
    const Projectile* p = ProjAt(s.p);
    EXPECT_NE(p, nullptr);
    return p ? *p : none;
}

// With no keys at all the launch must succeed without a warning. The expected values fall into two
// groups: plain defaults, and lengths or scales that have already passed through the fighter's
// coordinate scale of 2.
TEST(ProjectileController, DefaultsOfALaunch) {
    auto s = FireController("type = Projectile");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->console, "");
    const Projectile& r = Launched(*s);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.state, kProjFlying);
    EXPECT_EQ(r.teamSide, 1);
    EXPECT_EQ(r.priority, 1);
    EXPECT_EQ(r.hitsLeft, 1);
    EXPECT_EQ(r.hitAnim, -1);
    EXPECT_EQ(r.removeAnim, -1);
    EXPECT_EQ(r.cancelAnim, -1);
    EXPECT_EQ(r.removeOnHit, 1);
    EXPECT_EQ(r.removeTime, -1);
    EXPECT_EQ(r.missTime, 0);
    EXPECT_EQ(r.shadowColour, 0);
    EXPECT_EQ(r.sprPriority, 3);
    EXPECT_FLOAT_EQ(r.drawZoom, 1.0f);
    EXPECT_FLOAT_EQ(r.scaleX, 2.0f);  // projscale 1 times the fighter's scale
    EXPECT_FLOAT_EQ(r.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(r.velMulX, 1.0f);
    // The default velocity is 0, so the tick it has flown leaves the projectile where it started.
    EXPECT_FLOAT_EQ(r.posX, 0.0f);
    // 40 and -240, 1 units of a 320-wide screen: in the fighter's units 40,
    // -240 and 1, in game units twice that. The stage's camera bounds are
    // -200 and 200.
    EXPECT_EQ(r.edgeBound, 80);
    // The side bounds add three lengths: the camera bound of 200, half the 640-wide screen, 320,
    // and the default stage bound of 40 doubled to 80. That makes 600 on each side.
    EXPECT_EQ(r.leftBound, -600);
    EXPECT_EQ(r.rightBound, 600);
    EXPECT_EQ(r.topBound, -480);
    EXPECT_EQ(r.bottomBound, 2);
    EXPECT_EQ(r.hitDef.active, 0);  // no attr: it never hits
    EXPECT_EQ(r.hitDef.serial, -1);
    EXPECT_EQ(r.hitDef.guardDist, 90);  // size.proj.attack.dist
    EXPECT_EQ(r.hitDef.juggleCost, -1);
    EXPECT_EQ(r.afterImage, nullptr);
    // The launch does not touch the animation of the fighter itself.
    EXPECT_EQ(PlayerActionNo(s->p), 0);
}

TEST(ProjectileController, ValuesAndTheirWarnings) {
    // A row holds the controller text, a setup run before it fires, a check run afterwards and,
    // where one is due, the expected warning. An illegal value does not always fall back to the
    // default: a projremovetime of -5 gives 1 where the default is -1, and a projmisstime of -1
    // gives 2 where the default is 0.
    const Row rows[] = {
        {"type = Projectile\nprojid = 4", Nothing,
         [](Scene& s) {
             EXPECT_EQ(Launched(s).id, 4);
             // The launch also leaves the id with the player, in the data its AI reads.
             EXPECT_EQ(s.p->ai.aiLastProjectileId, 4);
         }},
        {"type = Projectile\nprojid = -3", Nothing, [](Scene& s) { EXPECT_EQ(Launched(s).id, 0); },
         "negative projectile ID"},
        {"type = Projectile\nprojremove = 0\nprojremovetime = 45", Nothing,
         [](Scene& s) {
             EXPECT_EQ(Launched(s).removeOnHit, 0);
             EXPECT_EQ(Launched(s).removeTime, 45);
         }},
        {"type = Projectile\nprojremovetime = -5", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).removeTime, 1); }, "illegal projremovetime"},
        {"type = Projectile\nprojmisstime = -1", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).missTime, 2); }, "negative projectile miss time"},
        {"type = Projectile\nprojhits = -1", Nothing, [](Scene& s) { EXPECT_EQ(Launched(s).hitsLeft, 1); },
         "negative # of projectile hits"},
        {"type = Projectile\nprojhits = 3\nprojpriority = 5\nprojsprpriority = -2", Nothing,
         [](Scene& s) {
             EXPECT_EQ(Launched(s).hitsLeft, 3);
             EXPECT_EQ(Launched(s).priority, 5);
             EXPECT_EQ(Launched(s).sprPriority, -2);
         }},
        // The ending animations default one to the other.
        {"type = Projectile\nprojhitanim = 5", Nothing,
         [](Scene& s) {
             // A hit animation given alone fills in the other two, so all three become 5.
             EXPECT_EQ(Launched(s).hitAnim, 5);
             EXPECT_EQ(Launched(s).removeAnim, 5);
             EXPECT_EQ(Launched(s).cancelAnim, 5);
         }},
        {"type = Projectile\nprojhitanim = 5\nprojremanim = 6", Nothing,
         [](Scene& s) {
             // The cancel animation takes its default from the remove animation, not from the hit
             // animation: with 5 and 6 given it becomes 6.
             EXPECT_EQ(Launched(s).removeAnim, 6);
             EXPECT_EQ(Launched(s).cancelAnim, 6);
         }},
        {"type = Projectile\nprojhitanim = -5", Nothing, [](Scene& s) { EXPECT_EQ(Launched(s).hitAnim, -1); },
         "illegal projhit actionid"},
        {"type = Projectile\nprojremanim = -2", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).removeAnim, -1); }, "illegal projremove actionid"},
        {"type = Projectile\nprojcancelanim = -9", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).cancelAnim, -1); }, "illegal projcancel actionid"},
        {"type = Projectile\nprojanim = 5", Nothing,
         [](Scene& s) { EXPECT_EQ(ProjActionNo(Launched(s)), 5); }},
        {"type = Projectile\nprojanim = -2", Nothing,
         [](Scene& s) { EXPECT_EQ(ProjActionNo(Launched(s)), 0); }, "illegal projanim"},
        {"type = Projectile\npausemovetime = 2.7\nsupermovetime = 3", Nothing,
         [](Scene& s) {
             // The float 2.7 is cut to 2, not rounded to 3.
             EXPECT_EQ(Launched(s).pauseMoveTime, 2);
             EXPECT_EQ(Launched(s).superMoveTime, 3);
         }},
    };
    RunControllerRows(rows);
}

TEST(ProjectileController, ShadowColours) {
    // Ordinary colours are packed with GfxMapRGB, so the expected numbers are built with the same
    // call and do not depend on the pixel layout. A red of -1 is stored as -1 without a warning; a
    // component above 255, such as 300, ends as the same -1 but is reported.
    const Row rows[] = {
        {"type = Projectile\nprojshadow = 0, 0, 0", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).shadowColour, 0); }},
        {"type = Projectile\nprojshadow = -1, 0, 0", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).shadowColour, -1); }},
        {"type = Projectile\nprojshadow = 255, 255, 255", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).shadowColour, int32_t(GfxMapRGB(255, 255, 255))); }},
        {"type = Projectile\nprojshadow = 0, 0, 8", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).shadowColour, int32_t(GfxMapRGB(0, 0, 8))); }},
        {"type = Projectile\nprojshadow = 300, 0, 0", Nothing,
         [](Scene& s) { EXPECT_EQ(Launched(s).shadowColour, -1); }, "illegal shadowcolor"},
    };
    RunControllerRows(rows);
}

TEST(ProjectileController, MotionInTheFightersUnitsAndFacing) {
    const Row rows[] = {
        // Facing left: x values mirror; it has moved one tick.
        {"type = Projectile\nvelocity = 3, 1\nremvelocity = 2, -1\naccel = 0.5, 0.25\nvelmul = 1, 0.5",
         FacingLeft,
         [](Scene& s) {
             // Every length is doubled by the coordinate scale, and the x values change sign for
             // the left facing. So velocity 3, 1 starts as -6, 2, and accel 0.5, 0.25 becomes -1,
             // 0.5. The checks below see these numbers after one tick of flight.
             const Projectile& r = Launched(s);
             EXPECT_EQ(r.facing, -1);
             // The position moved by the starting velocity, before multiplier and acceleration
             // changed it: -6 and 2, not -7 and 1.5.
             EXPECT_FLOAT_EQ(r.posX, -6.0f);
             EXPECT_FLOAT_EQ(r.posY, 2.0f);
             // The multiplier is applied before the acceleration is added. For x that is -6 * 1 -
             // 1 = -7, for y 2 * 0.5 + 0.5 = 1.5; the other order would give 1.25 for y.
             EXPECT_FLOAT_EQ(r.velX, -7.0f);
             EXPECT_FLOAT_EQ(r.velY, 1.5f);
             EXPECT_FLOAT_EQ(r.removeVelX, -4.0f);
             EXPECT_FLOAT_EQ(r.removeVelY, -2.0f);
             EXPECT_FLOAT_EQ(r.accelX, -1.0f);
             EXPECT_FLOAT_EQ(r.accelY, 0.5f);
         }},
        {"type = Projectile\nprojscale = 1.5, 0.5", Nothing,
         [](Scene& s) {
             // The scale of the key is multiplied by the coordinate scale: 1.5 * 2 = 3 and 0.5 * 2
             // = 1.
             EXPECT_FLOAT_EQ(Launched(s).scaleX, 3.0f);
             EXPECT_FLOAT_EQ(Launched(s).scaleY, 1.0f);
         }},
        // size.proj.doscale takes the fighter's size scales too.
        {"type = Projectile\nprojscale = 1.5, 0.5",
         [](Scene& s) {
             s.p->constants.sizeProjDoScale = 1;
             s.p->constants.sizeXScale = 2.0f;
             s.p->constants.sizeYScale = 0.5f;
         },
         [](Scene& s) {
             // Three factors meet here: 1.5 * 2 * 2 = 6 across and 0.5 * 2 * 0.5 = 0.5 down.
             // Unequal size scales show that each axis uses its own.
             EXPECT_FLOAT_EQ(Launched(s).scaleX, 6.0f);
             EXPECT_FLOAT_EQ(Launched(s).scaleY, 0.5f);
         }},
        {"type = Projectile\nprojedgebound = 10\nprojstagebound = 5\nprojheightbound = -100, 20",
         [](Scene& s) { s.world->GameState().stageScale = 0.5f; },
         [](Scene& s) {
             const Projectile& r = Launched(s);
             EXPECT_EQ(r.edgeBound, 20);
             // The stage scale shrinks the camera bound but not the other two parts: 200 * 0.5 +
             // 320 + 5 * 2 = 430. The height bounds are doubled and ignore the stage scale.
             EXPECT_EQ(r.leftBound, -430);
             EXPECT_EQ(r.rightBound, 430);
             EXPECT_EQ(r.topBound, -200);
             EXPECT_EQ(r.bottomBound, 40);
         }},
    };
    RunControllerRows(rows);
}

// No row gives a velocity, so the position after the first tick is still the starting one. The
// opponent stands at 100, so postype p2 with an offset of 5 gives 100 + 10 = 110. When there is no
// p2 the same offset counts from the player at 0, which gives 10 and a warning.
TEST(ProjectileController, StartPositionByPosType) {
    // The screen spans -320 .. 319 around the camera origin 0.
    const Row rows[] = {
        {"type = Projectile\noffset = 10, -20", FacingLeft,
         [](Scene& s) {
             // The offset is doubled and mirrored with the facing, 10 to -20. The same step
             // explains front and back: facing left, front is the left edge, -320 - 20 = -340, and
             // back is the right edge, 319 - 20 = 299. Facing right, back is the left edge, -320 +
             // 20 = -300.
             EXPECT_FLOAT_EQ(Launched(s).posX, -20.0f);
             EXPECT_FLOAT_EQ(Launched(s).posY, -40.0f);
         }},
        {"type = Projectile\npostype = front\noffset = 10, 0", FacingLeft,
         [](Scene& s) { EXPECT_FLOAT_EQ(Launched(s).posX, -340.0f); }},
        {"type = Projectile\npostype = back\noffset = 10, 0", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(Launched(s).posX, -300.0f); }},
        {"type = Projectile\npostype = back\noffset = 10, 0", FacingLeft,
         [](Scene& s) { EXPECT_FLOAT_EQ(Launched(s).posX, 299.0f); }},
        {"type = Projectile\npostype = right\noffset = 10, 5", Nothing,
         [](Scene& s) {
             // The right edge is the last column, 319, so an offset of 10 lands at 319 + 20 = 339,
             // outside the screen.
             EXPECT_FLOAT_EQ(Launched(s).posX, 339.0f);
             EXPECT_FLOAT_EQ(Launched(s).posY, 10.0f);
         }},
        {"type = Projectile\npostype = left\noffset = 10, 0", FacingLeft,
         [](Scene& s) {
             // Left and right name a fixed edge whatever the facing, yet the offset is still
             // mirrored: -320 - 20 = -340.
             EXPECT_FLOAT_EQ(Launched(s).posX, -340.0f);
             EXPECT_EQ(Launched(s).facing, -1);
         }},
        {"type = Projectile\npostype = p2\noffset = 5, 0", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(Launched(s).posX, 110.0f); }},
        // Without a p2 (gametype "m") it starts at the player.
        {"type = Projectile\npostype = p2\noffset = 5, 0",
         [](Scene& s) { s.world->Vars().settings.gameType = kGameTypeM; },
         [](Scene& s) { EXPECT_FLOAT_EQ(Launched(s).posX, 10.0f); },
         "tried to use relative pos of non-existent p2"},
    };
    RunControllerRows(rows);
}

TEST(ProjectileController, TheHitDefinitionIsTheProjectilesOwn) {
    const Row rows[] = {
        {"type = Projectile\nattr = S, NP\ndamage = 30, 10\nguard.dist = 50\nair.juggle = 3", Nothing,
         [](Scene& s) {
             const HitDefRuntime& h = Launched(s).hitDef;
             EXPECT_EQ(h.active, 1);
             // The serial stays at -1 for an active definition too, the same value as for a
             // projectile without an attr.
             EXPECT_EQ(h.serial, -1);
             EXPECT_EQ(h.damageHit, 30);
             EXPECT_EQ(h.damageGuard, 10);
             // The guard distance is stored as written; it is not doubled like the positions and
             // velocities.
             EXPECT_EQ(h.guardDist, 50);
             EXPECT_EQ(h.juggleCost, 3);        // air.juggle counts in projectiles
             EXPECT_EQ(s.p->hitDef.active, 0);  // the player's own stays as it was
         }},
        // The damage takes the player's attack multiplier.
        {"type = Projectile\nattr = S, NP\ndamage = 30, 10", [](Scene& s) { s.p->attackMul = 0.5f; },
         [](Scene& s) {
             // The multiplier of 0.5 applies to both damages: 30 becomes 15 and 10 becomes 5.
             EXPECT_EQ(Launched(s).hitDef.damageHit, 15);
             EXPECT_EQ(Launched(s).hitDef.damageGuard, 5);
         }},
    };
    RunControllerRows(rows);
}

TEST(ProjectileController, AnAfterimageTracesTheProjectileUntilItGoes) {
    auto s = FireController("type = Projectile\nafterimage.time = 10\nafterimage.length = 5");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->console, "");
    Projectile* r = ProjAt(s->p);
    ASSERT_NE(r, nullptr);
    // The trail is kept in a pointer of its own, because the checks after the removal must not go
    // through the projectile's record.
    AfterImage* trail = r->afterImage;
    ASSERT_NE(trail, nullptr);
    // The links run both ways: the projectile holds the trail, and the trail points at the
    // projectile and at the animation inside it. Removing the projectile therefore has to cut the
    // trail loose.
    EXPECT_EQ(trail->owner, r);
    EXPECT_EQ(trail->source, &r->anim);
    EXPECT_EQ(trail->length, 5);
    EXPECT_EQ(trail->active, 1);
    // The afterimage keys belong to the projectile; the player gets no trail from them.
    EXPECT_EQ(s->p->afterImage, nullptr);
    // After this call the trail must have no owner and be inactive, or it would go on drawing from
    // a record that may be used again.
    ProjRemoveAll(s->p->projectiles);
    EXPECT_EQ(trail->owner, nullptr);
    EXPECT_EQ(trail->active, 0);
}

TEST(ProjectileController, LoadFailures) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Failures inside a part report the part first and then the controller, as the rows for the
    // hit definition and the afterimage show. A list with too many values, or with text left over
    // after its last value, is refused, not cut short.
    const Case cases[] = {
        {"type = Projectile\npostype = sideways", "Illegal postype: sideways\nError parsing Projectile"},
        {"type = Projectile\noffset = 1, 2, 3", "Error parsing Projectile"},
        {"type = Projectile\nvelocity = 1, 2 x", "Error parsing Projectile"},
        {"type = Projectile\nprojshadow = 1, 2, 3, 4", "Error parsing Projectile"},
        {"type = Projectile\nattr = Q, NA", "\nError parsing Hitdef of projectile\nError parsing Projectile"},
        {"type = Projectile\nafterimage.time = 5\nafterimage.palbright = 1, 2",
         "\nError parsing Afterimage of projectile\nError parsing Projectile"},
        {"type = Helper\nhelpertype = enemy", "Illegal helper type: enemy\nError parsing Helper"},
        {"type = Helper\npostype = x", "Illegal postype: x\nError parsing Helper"},
        {"type = Helper\npos = 1, 2, 3", "Error parsing Helper"},
    };
    for (const Case& c : cases) {
        // The controller text is attached to each failure in this pass, since the line number
        // alone does not tell the rows apart.
        SCOPED_TRACE(c.text);
        std::string error = ControllerLoadError(c.text);
        // The message may stand anywhere in the error, because the lines of the enclosing state
        // group follow it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // These must load: the type words are matched without regard to case, and an offset may leave
    // out its y.
    for (const char* fine : {"type = Helper\nhelpertype = Projectile", "type = Helper\nhelpertype = PLAYER",
                             "type = Projectile\noffset = 5", "type = Projectile\npostype = P2"}) {
        EXPECT_EQ(ControllerLoadError(fine), "") << fine;
    }
}

}  // namespace
