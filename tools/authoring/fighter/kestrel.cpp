// Kestrel: a quick, long-limbed fighter in a sleeveless wrap top with a
// ponytail and a headband whose tails stream behind her. Her moves: a jab, a
// snap kick, a low sweep, a flying kick, the Gale Crescent (a thrown crescent
// of wind), the Rising Talon (a leaping knee and kick) and the Tempest Rush
// (a super: a flurry of blows that ends in a launching kick).
#include "tools/authoring/effects.h"
#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/fighter/fighter_text.h"
#include "tools/authoring/fighter/poses.h"

namespace {

using namespace fighterpal;

// Ramps for her effects. Crescent, Burst and Aura draw in kWind; kSpark is used only when Crescent
// is given a nonzero ramp.
const Ramp kWind{kFxA, kFxRamp};
const Ramp kSpark{kFxB, kFxRamp};

// Limb angles are absolute, not measured from the joint before: 0 points straight down, 90
// forward, 180 up, and negative angles lean back. The near thigh at 22 and shin at 6 put the front
// foot ahead, and the forearms at 150 and 165 raise both fists. The moves below copy this pose or
// one built from it, so a change here shifts each joint they leave alone.
Pose Stance() {
    return Pose{.x = 0,
                .lift = 0,
                .torso = 8,
                .head = -2,
                .nearThigh = 22,
                .nearShin = 6,
                .farThigh = -18,
                .farShin = -26,
                .nearUpper = 48,
                .nearFore = 150,
                .farUpper = 28,
                .farFore = 165,
                .nearFoot = 95,
                .farFoot = 80};
}

// Lengths run from joint to joint, while the drawing and box code treats the W values as radii. In
// her stance these sizes put the hip about 95 above the floor and the centre of the head about
// 171, close to the headY of -176 in KestrelConstants, so the two should change together.
FigureBody Body() {
    FigureBody b;
    b.headR = 15;
    b.neck = 8;
    b.torso = 56;
    b.upperArm = 34;
    b.forearm = 32;
    b.handR = 7;
    b.thigh = 47;
    b.shin = 46;
    b.foot = 18;
    b.neckW = 5;
    b.chestW = 20;
    b.waistW = 13;
    b.hipW = 16;
    b.upperArmW = 6.5f;
    b.forearmW = 5.5f;
    b.thighW = 10.5f;
    b.kneeW = 7.5f;
    b.ankleW = 5;
    b.ponytail = true;
    b.headband = true;
    b.sleeveless = true;
    b.sash = true;
    b.ramps = FighterRamps();
    return b;
}

Manner KestrelManner() {
    Manner m;
    m.stance = Stance();
    m.bounce = 4;
    m.stride = 28;
    // The win and intro poses grow from this one. Each win frame copies the one before, so only
    // the joints that move are listed and an edit to an early frame carries into the later ones.
    Pose relaxed = Relaxed(m.stance);
    m.win[0] = relaxed;
    m.win[1] = relaxed;
    m.win[1].nearUpper = 120;
    m.win[1].nearFore = 160;
    // Relaxed opens the hands, so the raised arm needs its fist closed again; win[2] and win[3]
    // inherit it.
    m.win[1].openHands = false;
    m.win[2] = m.win[1];
    m.win[2].nearUpper = 168;
    m.win[2].nearFore = 178;
    m.win[2].head = -12;
    m.win[2].hairSwing = 20;
    m.win[3] = m.win[2];
    m.win[3].farUpper = -20;
    m.win[3].farFore = 60;
    m.win[3].hairSwing = 28;
    Pose bow = relaxed;
    bow.torso = 38;
    bow.head = 12;
    bow.nearUpper = 62;
    bow.nearFore = 140;
    bow.farUpper = 58;
    bow.farFore = 148;
    bow.eyesShut = true;
    m.intro[0] = bow;
    // Past the halfway point Mix takes its flags from the second pose, so the bow's shut eyes end
    // here while the torso is still at 38 + (2 - 38) * 0.6 = 16.4 degrees.
    m.intro[1] = Mix(bow, relaxed, 0.6f);
    m.intro[2] = Mix(relaxed, m.stance, 0.5f);
    return m;
}

// Captures by value, because the returned function is called after these parameters are gone. The
// art is centred 140 above the origin, and its hit boxes in Moves are worked out from that same
// centre.
DrawFn Crescent(float r, float turn, int ramp = 0) {
    return [r, turn, ramp](Canvas* c, float x, float y) {
        DrawCrescent(c, Point{x, y - 140}, r, r * 0.45f, turn, ramp ? kSpark : kWind);
        // A smaller crescent half a radius behind makes the trail: for r = 34 it sits 17 back with
        // a radius of 23.8. It stays in kWind whatever ramp is.
        DrawCrescent(c, Point{x - r * 0.5f, y - 140}, r * 0.7f, r * 0.3f, turn, kWind);
    };
}

DrawFn Burst(float r, int rays, float turn) {
    return [r, rays, turn](Canvas* c, float x, float y) {
        DrawBurst(c, Point{x, y - 140}, r * 0.3f, r, rays, turn, kWind);
    };
}

// Power gathering: sparks and a thin ring around the body.
DrawFn Aura(float rx, float ry) {
    return [rx, ry](Canvas* c, float x, float y) {
        // Fixed spots as fractions of rx and ry around a point 100 above the origin. With Aura(60,
        // 110) the first burst lands 54 behind the origin and 155 above it.
        const float at[6][2] = {{-0.9f, -0.5f}, {0.85f, -0.7f}, {-0.6f, 0.6f},
                                {0.7f, 0.4f},   {0.0f, -1.0f},  {-0.2f, 0.9f}};
        for (int k = 0; k < 6; ++k) {
            // The size steps through 9, 12 and 15 and the turn grows by 20 each time, so
            // neighbouring bursts do not look alike.
            DrawBurst(c, Point{x + at[k][0] * rx, y - 100 + at[k][1] * ry}, 2, 9 + float(k % 3) * 3, 4,
                      float(k) * 20, kWind);
        }
    };
}
// Builds her own actions, numbered to match the anim values in KestrelStates. Several states time
// hits, sounds and movement by element number, counted from 1, so adding, dropping or moving a
// frame here means changing the AnimElem triggers there.
std::vector<ActionArt> Moves(const Manner& m) {
    std::vector<ActionArt> a;
    const Pose s = m.stance;

    // Jab (x).
    Pose jab0 = s, jab1 = s;
    jab0.nearUpper = 62;
    jab0.nearFore = 118;
    jab0.torso = 10;
    jab1.nearUpper = 87;
    jab1.nearFore = 88;
    jab1.torso = 16;
    jab1.farFore = 172;
    jab1.hairSwing = 10;
    // The second hit frame eases a fifth of the way back to jab0, so the upper arm drops from 87
    // to 82 without the blow looking withdrawn.
    a.push_back(Action(200, {Still(jab0, 3), Hit(jab1, 3, Strike::kFist),
                             Hit(Mix(jab1, jab0, 0.2f), 2, Strike::kFist), Still(Mix(jab1, s, 0.5f), 4)}));

    // Snap kick (a).
    Pose chamber = s, kick = s;
    chamber.nearThigh = 100;
    chamber.nearShin = 18;
    chamber.torso = -4;
    chamber.farThigh = -4;
    chamber.farShin = -10;
    // Copying the chamber keeps the supporting leg and body weight as they were, so the knee stays
    // up and the shin snaps from 18 to 92, almost level.
    kick = chamber;
    kick.nearThigh = 96;
    kick.nearShin = 92;
    kick.nearFoot = 150;
    kick.torso = -12;
    kick.hairSwing = 14;
    Pose rechamber = chamber;
    rechamber.nearShin = 8;
    a.push_back(Action(230, {Still(chamber, 3), Hit(kick, 4, Strike::kFoot), Hit(kick, 3, Strike::kFoot),
                             Still(rechamber, 4), Still(Mix(rechamber, s, 0.5f), 4)}));

    // Low sweep (down with a or b).
    Pose crouch = Crouch(s), sweep = Crouch(s);
    crouch.torso += 12;
    // Thigh and shin both lie nearly flat, while the folded far leg carries the body. The figure
    // is set down on its lowest point, so the hip comes to about 40 above the floor, against 95 in
    // the stance.
    sweep.nearThigh = 86;
    sweep.nearShin = 90;
    sweep.nearFoot = 170;
    sweep.farThigh = 105;
    sweep.farShin = -25;
    sweep.torso = 42;
    sweep.head = -20;
    a.push_back(Action(400, {Still(crouch, 3), Hit(sweep, 4, Strike::kFoot), Hit(sweep, 4, Strike::kFoot),
                             Still(Mix(sweep, Crouch(s), 0.6f), 6)}));

    // Flying kick (a or b in the air).
    Pose air = AirPose(s), flying = AirPose(s);
    flying.nearThigh = 70;
    flying.nearShin = 62;
    flying.nearFoot = 130;
    flying.farThigh = 105;
    flying.farShin = -10;
    flying.torso = -10;
    // The last frame has a count of -1 and state 600 has no AnimTime exit; the landing ends the
    // move.
    a.push_back(
        Action(600, {Still(Mix(air, flying, 0.5f), 3), Hit(flying, 18, Strike::kFoot), Still(flying, -1)}));

    // Gale Crescent: arms drawn back, then both palms thrust out.
    Pose draw = s, coil = s, thrust = s;
    draw.torso = -6;
    draw.nearUpper = -40;
    draw.nearFore = -70;
    draw.farUpper = -50;
    draw.farFore = -85;
    draw.openHands = true;
    // Starts from the drawn pose, so coil only pulls the near arm and torso further back. The
    // thrust is built from the stance instead and shares none of this.
    coil = draw;
    coil.torso = -10;
    coil.nearUpper = -62;
    coil.nearFore = -100;
    thrust.torso = 18;
    thrust.nearUpper = 92;
    thrust.nearFore = 90;
    thrust.farUpper = 86;
    thrust.farFore = 88;
    thrust.openHands = true;
    thrust.nearThigh = 36;
    thrust.farThigh = -30;
    thrust.mouthOpen = true;
    thrust.hairSwing = 12;
    Frame thrusting = Still(thrust, 4);
    // A small crescent at the palms, close to where the projectile appears: state 1000 launches it
    // at this third element, 110 ahead, with its art 140 up.
    thrusting.over = [](Canvas* c, float x, float y) {
        DrawCrescent(c, Point{x + 112, y - 146}, 16, 7, 0, kWind);
    };
    a.push_back(Action(
        1000, {Still(draw, 5), Still(coil, 4), thrusting, Still(thrust, 8), Still(Mix(thrust, s, 0.5f), 6)}));
    // Each box is the crescent's radius around its centre at -140: for r = 34 it runs from -174 to
    // -106. Change a radius and its box must follow.
    a.push_back(Action(1010, {EffectFrame(Crescent(34, -6), 3, {{-34, -174, 34, -106}}),
                              EffectFrame(Crescent(36, 0), 3, {{-34, -176, 36, -104}}),
                              EffectFrame(Crescent(34, 6), 3, {{-34, -174, 34, -106}}),
                              EffectFrame(Crescent(32, 0), 3, {{-32, -172, 32, -108}})}));
    // Actions 1011 and 1012 are the projectile's projhitanim and projremanim. Their frames are
    // given no boxes, unlike the flying crescent's.
    a.push_back(Action(1011, {EffectFrame(Burst(24, 8, 0), 3), EffectFrame(Burst(38, 8, 20), 3),
                              EffectFrame(Burst(46, 10, 40), 3), EffectFrame(Burst(30, 10, 60), 3)}));
    a.push_back(Action(1012, {EffectFrame(Crescent(26, 0), 3), EffectFrame(Crescent(18, 0), 3),
                              EffectFrame(Crescent(10, 0), 3)}));

    // Rising Talon: a dip, a leaping knee, a kick straight up, the fall.
    Pose dip = Crouch(s), knee = s, upkick = s;
    dip.torso = 24;
    knee.torso = 4;
    knee.nearThigh = 150;
    knee.nearShin = 62;
    knee.nearFoot = 110;
    knee.farThigh = -22;
    knee.farShin = -34;
    knee.nearUpper = 150;
    knee.nearFore = 175;
    knee.farUpper = 40;
    knee.farFore = 120;
    knee.hairSwing = 60;
    knee.mouthOpen = true;
    // The kick keeps the knee frame's far leg, arms and hair and only straightens the near leg, to
    // 162 and 176, almost upright.
    upkick = knee;
    upkick.nearThigh = 162;
    upkick.nearShin = 176;
    // Written as 230 rather than -130 because Mix blends plain numbers: on the way to another foot
    // angle near 100, -130 would swing the foot through straight down.
    upkick.nearFoot = 230;
    upkick.torso = -16;
    upkick.head = -14;
    Frame rising = Hit(knee, 6, Strike::kFoot);
    rising.hurt = false;
    // The second element must stay the knee: state 1100 sets the leap, the air physics and the hit
    // there. The closing tuck has a count of -1, since that state ends on landing and not with the
    // animation.
    a.push_back(Action(1100, {Still(dip, 3), rising, Hit(upkick, 6, Strike::kFoot), Still(Tuck(s), -1)}));

    // Tempest Rush: the charge, three blows, the launching kick.
    Pose charge = Guard(s);
    // Overrides the lean that Guard worked out, 8 - 6 = 2, to stand her fully upright.
    charge.torso = 0;
    charge.eyesShut = true;
    charge.hairSwing = 30;
    Frame charging = Still(charge, 8);
    charging.under = Aura(60, 110);
    Pose lunge = s;
    lunge.torso = 26;
    lunge.nearThigh = 55;
    lunge.nearShin = 2;
    lunge.farThigh = -42;
    lunge.farShin = -62;
    lunge.nearUpper = 90;
    lunge.nearFore = 88;
    lunge.farUpper = -40;
    lunge.farFore = -20;
    lunge.hairSwing = 45;
    lunge.mouthOpen = true;
    Pose lunge2 = lunge;
    lunge2.nearUpper = 80;
    lunge2.nearFore = 100;
    lunge2.torso = 20;
    // Only the arms differ from the lunge, so the legs hold their long stride between blows while
    // state 3000 carries her forward.
    Pose pull = lunge;
    pull.nearUpper = 40;
    pull.nearFore = 130;
    pull.farUpper = 20;
    pull.farFore = 150;
    Pose launch = s;
    launch.torso = -22;
    launch.nearThigh = 150;
    launch.nearShin = 168;
    launch.nearFoot = 230;
    launch.farThigh = -10;
    launch.farShin = -18;
    launch.nearUpper = -30;
    launch.nearFore = -10;
    launch.farUpper = 60;
    launch.farFore = 120;
    launch.hairSwing = 50;
    Frame launching = Hit(launch, 6, Strike::kFoot);
    launching.under = Aura(50, 100);
    // Blows fall on elements 2, 4 and 6 and the launching kick on 8, the numbers that the HitDef
    // triggers of state 3000 use. The pulls between them separate the blows.
    a.push_back(Action(3000, {charging, Hit(lunge, 3, Strike::kFist), Still(pull, 2),
                              Hit(lunge2, 3, Strike::kFist), Still(pull, 2), Hit(lunge, 3, Strike::kFist),
                              Still(pull, 2), launching, Still(Mix(launch, s, 0.5f), 12)}));
    return a;
}

// The first two numbers are the group and index that PlaySnd names in KestrelStates: 0, 0 is the
// jab's swing, 0, 1 the kicks', and 20, 0 the crescent's wind. Group 2 is reached through the S2,
// 0 of the rush's SuperPause.
std::vector<SoundArt> Sounds() {
    std::vector<SoundArt> out;
    out.push_back({0, 0, SynthWhoosh(0.14f, 3500, 900, 1)});
    out.push_back({0, 1, SynthWhoosh(0.22f, 2400, 500, 2)});
    out.push_back({1, 0, SynthShout(0.22f, 330, 280, 750, 1250, 3)});  // the crescent
    out.push_back({1, 1, SynthShout(0.30f, 360, 300, 650, 1100, 4)});  // the talon
    out.push_back({1, 2, SynthShout(0.55f, 300, 380, 700, 1200, 5)});  // the rush
    out.push_back({2, 0, SynthShimmer(0.7f, 600, 1800)});
    out.push_back({3, 0, SynthShout(0.10f, 300, 320, 500, 1500, 6)});   // a jump
    out.push_back({10, 0, SynthShout(0.16f, 280, 230, 600, 1000, 7)});  // hurt
    out.push_back({11, 0, SynthShout(0.9f, 380, 180, 760, 1150, 8)});   // knocked out
    out.push_back({20, 0, SynthWhoosh(0.5f, 5000, 300, 9)});
    out.push_back({40, 0, SynthThud(0.12f, 90)});
    out.push_back({180, 0, SynthShout(0.45f, 300, 360, 720, 1250, 10)});
    return out;
}

}  // namespace

FighterDesign KestrelDesign() {
    FighterDesign d;
    d.id = "kestrel";
    d.name = "Kestrel";
    d.displayName = "Kestrel";
    d.body = Body();
    // Six colour schemes, each becoming one palette. The last pair is the same in all of them,
    // while the pair before it changes with the scheme.
    const FighterColours colours[] = {
        {0xd9a066,
         0x4a2c1a,
         0x2a8c8c,
         0xcdb892,
         0xc83030,
         0xe8dcc0,
         0xc09040,
         {0x0c4050, 0xd8fff8},
         {0x603000, 0xfff0b0}},
        {0xd9a066,
         0x181820,
         0x8c2a4a,
         0x30303a,
         0xf0c040,
         0xd0d0d8,
         0xa0a0b0,
         {0x401040, 0xffd8f8},
         {0x603000, 0xfff0b0}},
        {0xb87848,
         0x803018,
         0x3a6a2a,
         0xe0d8c8,
         0x2850c0,
         0x806040,
         0xc09040,
         {0x104010, 0xe0ffd0},
         {0x603000, 0xfff0b0}},
        {0xf0c8a0,
         0xe8d070,
         0x404a8c,
         0xa03030,
         0xf0f0f0,
         0x303030,
         0xd0b060,
         {0x101848, 0xd8e0ff},
         {0x603000, 0xfff0b0}},
        {0x8c5a3a,
         0x202020,
         0xe07020,
         0x204060,
         0x20a0a0,
         0xf0e8d8,
         0xc09040,
         {0x502000, 0xfff0c0},
         {0x603000, 0xfff0b0}},
        {0xd9a066,
         0xa8a8b0,
         0x202028,
         0x202028,
         0x9030c0,
         0x484850,
         0x808090,
         {0x200830, 0xf0d0ff},
         {0x603000, 0xfff0b0}},
    };
    for (const FighterColours& c : colours) d.palettes.push_back(FighterPalette(c));
    Manner m = KestrelManner();
    // This assignment replaces the whole list, so it has to come before her own moves are
    // appended.
    d.actions = CommonActions(m);
    // The vector from Moves is a temporary that lives until the loop ends and is then dropped, so
    // its entries can be moved out instead of copied.
    for (ActionArt& art : Moves(m)) d.actions.push_back(std::move(art));
    d.sounds = Sounds();
    d.portraitPose = Relaxed(m.stance);
    d.portraitPose.head = -4;
    d.constants = KestrelConstants();
    d.states = KestrelStates();
    d.commands = KestrelCommands();
    return d;
}
