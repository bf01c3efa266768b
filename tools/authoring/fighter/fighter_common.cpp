// The actions every fighter needs, from its stance and manner: standing,
// turning, crouching, walking, jumping, running, guarding, every hit and fall,
// lying down, getting up, the round poses.
#include <cmath>

#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/fighter/poses.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// k must be 0 to 3, the length of the wave. The knees sink to the full bounce at k 2 and rise
// through the same half step as on the way down, so the frames can repeat without a jump.
Pose Breathe(const Manner& m, int k) {
    const float wave[4] = {0, 0.5f, 1, 0.5f};
    Pose p = m.stance;
    BendKnees(&p, m.bounce * wave[k]);
    p.torso += wave[k];
    p.nearFore += 4 * wave[k];
    p.farFore += 3 * wave[k];
    return p;
}

// One step of a walk: phase from 0 to 1 over the cycle.
Pose Walk(const Manner& m, float phase) {
    Pose p = m.stance;
    float a = phase * 2 * kPi;
    float s = m.stride;
    // The legs swing half a cycle apart around 6 degrees: with a stride of 26, phase 0.25 puts the
    // near thigh at 32 and the far one at -20. Phase 1 gives the same pose as phase 0, so a cycle
    // needs just one of them.
    p.nearThigh = 6 + s * std::sin(a);
    p.farThigh = 6 - s * std::sin(a);
    // A knee bends while its thigh's angle grows, which is when the cosine is above 0 for the near
    // leg and below 0 for the far one. The shin is derived from the thigh, so the thigh must be
    // set first.
    p.nearShin = p.nearThigh - 8 - 40 * std::fmax(0.0f, std::cos(a));
    p.farShin = p.farThigh - 8 - 40 * std::fmax(0.0f, -std::cos(a));
    p.nearFoot = 90 + 20 * std::fmax(0.0f, std::cos(a)) * 0;
    p.torso += 3;
    // Adding pi flips the sign, so each arm swings against the leg on its own side.
    p.nearUpper += 6 * std::sin(a + kPi);
    p.farUpper += 6 * std::sin(a);
    p.hairSwing = 8;
    return p;
}

Pose Run(const Manner& m, float phase) {
    // Walk supplies what isn't replaced below, such as the near foot. The torso is set from the
    // stance and not added to, or the walk's lean of 3 would come on top of the 22.
    Pose p = Walk(m, phase);
    float a = phase * 2 * kPi;
    p.nearThigh = 20 + 45 * std::sin(a);
    p.farThigh = 20 - 45 * std::sin(a);
    p.nearShin = p.nearThigh - 20 - 60 * std::fmax(0.0f, std::cos(a));
    p.farShin = p.farThigh - 20 - 60 * std::fmax(0.0f, -std::cos(a));
    p.torso = m.stance.torso + 22;
    p.nearUpper = 40 - 35 * std::sin(a);
    p.nearFore = p.nearUpper + 90;
    p.farUpper = 40 + 35 * std::sin(a);
    p.farFore = p.farUpper + 90;
    p.hairSwing = 35;
    return p;
}

std::vector<Frame> Frames(std::initializer_list<Pose> poses, int time) {
    std::vector<Frame> out;
    for (const Pose& p : poses) out.push_back(Still(p, time));
    return out;
}

// The three strengths of a hit, its shaking pose and two recovery poses.
void HitSet(std::vector<ActionArt>* out, int action, int group, const Pose& base, const Pose (&hit)[3]) {
    // Strength s takes action + s for the held shake and action + 5 + s for the recovery. For s 2
    // and base numbers of 5000 these are 5002 and 5007, with sprite 5000,20, then 5001,20 and
    // 5002,20. A set fills three sprite groups, so the next must start beyond them.
    for (int s = 0; s < 3; ++s) {
        Pose shaking = hit[s];
        Pose back = Mix(hit[s], base, 0.4f);
        Pose nearly = Mix(hit[s], base, 0.75f);
        out->push_back(Action(action + s, {Sprite(group, s * 10, shaking, -1)}));
        out->push_back(Action(action + 5 + s,
                              {Sprite(group + 1, s * 10, back, 4), Sprite(group + 2, s * 10, nearly, 4)}));
    }
}

}  // namespace

std::vector<ActionArt> CommonActions(const Manner& m) {
    std::vector<ActionArt> a;
    // A change to the stance reaches the crouch, the air pose and what is mixed from them below.
    // Where two actions name the same sprite group and number they carry the same pose; keep both
    // in step when one changes.
    const Pose stance = m.stance;
    const Pose crouch = Crouch(stance);
    const Pose air = AirPose(stance);

    // Standing, turning, crouching.
    a.push_back(Action(0, {Still(Breathe(m, 0), 10), Still(Breathe(m, 1), 8), Still(Breathe(m, 2), 10),
                           Still(Breathe(m, 3), 8)}));
    // The turn goes 0.6 of the way to the relaxed pose and then halfway back, so it ends nearer
    // the stance.
    Pose turning = Mix(stance, Relaxed(stance), 0.6f);
    a.push_back(Action(5, Frames({turning, Mix(turning, stance, 0.5f)}, 3)));
    Pose crouchTurn = Mix(crouch, Relaxed(crouch), 0.5f);
    a.push_back(Action(6, Frames({crouchTurn, Mix(crouchTurn, crouch, 0.5f)}, 3)));
    a.push_back(Action(10, Frames({Mix(stance, crouch, 0.4f), Mix(stance, crouch, 0.8f)}, 2)));
    Pose crouchBreath = crouch;
    crouchBreath.torso += 2;
    crouchBreath.nearFore += 4;
    a.push_back(Action(11, {Still(crouch, 12), Still(crouchBreath, 12)}));
    a.push_back(Action(12, Frames({Mix(stance, crouch, 0.8f), Mix(stance, crouch, 0.4f)}, 2)));

    // Walking forward and back: the same steps in the other order.
    std::vector<Frame> forward, backward;
    for (int k = 0; k < 6; ++k) forward.push_back(Still(Walk(m, float(k) / 6), 5));
    for (int k = 0; k < 6; ++k) backward.push_back(Still(Walk(m, float(6 - k) / 6), 5));
    // Points the backward frames at the sprites of action 20 instead of adding six more. Their
    // phase counts down from 6/6, so k 0 is number 0, k 1 is number 5 and k 5 is number 1. This
    // holds only while both loops use the same six phases.
    for (size_t k = 0; k < backward.size(); ++k) {
        backward[k].group = 20;
        backward[k].number = int((6 - k) % 6);
    }
    a.push_back(Action(20, forward));
    a.push_back(Action(21, backward));

    // Jumping: take-off, rising, the forward roll, back, falling, landing.
    Pose takeoff = Mix(stance, crouch, 0.55f);
    a.push_back(Action(40, Frames({takeoff, Mix(takeoff, air, 0.5f)}, 2)));
    Pose rise = air, rise2 = air;
    rise2.nearThigh += 10;
    rise2.farThigh += 8;
    rise2.hairSwing = 45;
    a.push_back(Action(41, {Still(rise, 6), Still(rise2, 6)}));
    Pose tuck = Tuck(stance);
    std::vector<Frame> roll;
    // Quarter turns of one tucked pose, 0 to 270; a frame at 360 would show the first one twice
    // when the action repeats.
    for (int k = 0; k < 4; ++k) {
        Pose r = tuck;
        r.turn = float(k) * 90;
        roll.push_back(Still(r, 5));
    }
    a.push_back(Action(42, roll));
    Pose backJump = air;
    backJump.torso -= 14;
    backJump.nearThigh += 20;
    backJump.farThigh += 10;
    a.push_back(Action(43, {Still(backJump, 6), Still(Mix(backJump, air, 0.5f), 6)}));
    Pose falling = air;
    falling.nearThigh = 18;
    falling.nearShin = 0;
    falling.farThigh = -10;
    falling.farShin = -24;
    falling.hairSwing = 60;
    Pose falling2 = falling;
    falling2.nearUpper += 10;
    falling2.farUpper += 12;
    a.push_back(Action(44, {Still(falling, 6), Still(falling2, 6)}));
    a.push_back(Action(47, Frames({Mix(stance, crouch, 0.6f), Mix(stance, crouch, 0.25f)}, 3)));

    // Running and the hop back.
    std::vector<Frame> run;
    for (int k = 0; k < 4; ++k) run.push_back(Still(Run(m, float(k) / 4), 4));
    a.push_back(Action(100, run));
    Pose hop = backJump;
    hop.torso -= 8;
    a.push_back(Action(105, {Still(hop, 6), Still(Mix(hop, air, 0.4f), 6)}));

    // Guarding standing, crouching and in the air.
    const Pose guards[3] = {Guard(stance), Guard(crouch), Guard(air)};
    const Pose bases[3] = {stance, crouch, air};
    // k picks standing, crouching or air for four actions: raising the guard, holding it, lowering
    // it and being pushed. For k 1 they are 121, 131, 141 and 151. Lowering is raising with its
    // two frames swapped.
    for (int k = 0; k < 3; ++k) {
        Pose mid = Mix(bases[k], guards[k], 0.5f);
        a.push_back(Action(120 + k, {Still(mid, 2), Still(guards[k], 2)}));
        a.push_back(Action(130 + k, {Still(guards[k], -1)}));
        a.push_back(Action(140 + k, {Still(guards[k], 2), Still(mid, 2)}));
        Pose pushed = guards[k];
        pushed.torso -= 8;
        pushed.head -= 6;
        a.push_back(Action(150 + k, {Still(pushed, -1)}));
    }

    // Round poses: lost on time, draw, win, introduction.
    Pose slump = Slump(stance);
    Pose slump2 = slump;
    slump2.torso += 3;
    a.push_back(Action(170, {Still(slump, 12), Still(slump2, 12)}));
    Pose even = Relaxed(stance);
    Pose even2 = even;
    even2.head += 4;
    a.push_back(Action(175, {Still(even, 12), Still(even2, 12)}));
    a.push_back(
        Action(180, {Still(m.win[0], 6), Still(m.win[1], 6), Still(m.win[2], 8), Still(m.win[3], -1)}));
    // The last two frames lead from the third intro pose through a halfway blend to the stance, so
    // the fight begins without a jump.
    a.push_back(Action(190, {Still(m.intro[0], 18), Still(m.intro[1], 14), Still(m.intro[2], 14),
                             Still(Mix(m.intro[2], stance, 0.5f), 8), Still(stance, 6)}));

    // Hits standing high and low, and crouching.
    Pose high[3], low[3], crouched[3];
    // k is the strength, 1 to 3. High hits throw the torso back by 10 * k and low ones fold it
    // forward by 14 + 8 * k: at k 3 that is 30 back and 38 forward of the stance. The head is set
    // outright, so the stance's own tilt is not kept.
    for (int s = 0; s < 3; ++s) {
        float k = float(s + 1);
        high[s] = stance;
        high[s].torso = stance.torso - 10 * k;
        high[s].head = -8 - 6 * k;
        high[s].nearUpper = 20 - 12 * k;
        high[s].nearFore = 70 - 20 * k;
        high[s].farUpper = -10 * k;
        high[s].farFore = 40 - 20 * k;
        high[s].hairSwing = 20 * k;
        high[s].mouthOpen = true;
        high[s].eyesShut = s == 2;
        BendKnees(&high[s], 4 * k);
        low[s] = stance;
        low[s].torso = stance.torso + 14 + 8 * k;
        low[s].head = 8 + 4 * k;
        low[s].nearUpper = 20;
        low[s].nearFore = 80 + 8 * k;
        low[s].farUpper = 25;
        low[s].farFore = 90;
        low[s].hairSwing = 10 * k;
        low[s].mouthOpen = true;
        BendKnees(&low[s], 6 + 4 * k);
        crouched[s] = crouch;
        crouched[s].torso = crouch.torso - 10 * k;
        crouched[s].head = -6 - 6 * k;
        crouched[s].nearUpper = 10;
        crouched[s].nearFore = 60;
        crouched[s].hairSwing = 20 * k;
        crouched[s].mouthOpen = true;
    }
    HitSet(&a, 5000, 5000, stance, high);
    HitSet(&a, 5010, 5010, stance, low);
    // Crouching hits don't fit HitSet, which makes two new recovery sprites: here the recovery
    // shows the shaking sprite again for 4 ticks, then one blend towards the crouch.
    for (int s = 0; s < 3; ++s) {
        a.push_back(Action(5020 + s, {Sprite(5020, s * 10, crouched[s], -1)}));
        a.push_back(Action(5025 + s,
                           {Sprite(5020, s * 10, crouched[s], 4), Still(Mix(crouched[s], crouch, 0.6f), 4)}));
    }

    // Flying, falling, hitting the ground, lying, getting up.
    Pose fly[6];
    const float flyTurn[6] = {-25, -50, -75, -95, -70, -40};
    for (int k = 0; k < 6; ++k) {
        fly[k] = Flung(stance, flyTurn[k]);
        if (k >= 4) fly[k].nearThigh += 20;
    }
    // Each flight starts on the sprite that ended the one before: 5030 holds sprite 5030,10,
    // action 5035 goes on from it to 5030,20, and 5050 from there to 5030,30.
    a.push_back(Action(5030, {Sprite(5030, 0, fly[0], 4), Sprite(5030, 10, fly[1], -1)}));
    a.push_back(Action(5035, {Sprite(5030, 10, fly[1], 4), Sprite(5030, 20, fly[2], 4)}));
    a.push_back(Action(5050, {Sprite(5030, 20, fly[2], 6), Sprite(5030, 30, fly[3], 6)}));
    a.push_back(Action(5051, {Sprite(5030, 40, fly[4], 5), Sprite(5030, 50, fly[5], 5)}));
    a.push_back(
        Action(5040, {Sprite(5040, 0, Flung(stance, -15), 4), Sprite(5040, 10, Flung(stance, -35), -1)}));
    Pose lying = Lying(stance);
    Pose lyingHit = lying;
    lyingHit.nearThigh += 25;
    lyingHit.farThigh += 15;
    lyingHit.mouthOpen = true;
    a.push_back(Action(5080, {Sprite(5040, 20, lyingHit, -1)}));
    Pose bounceUp = Flung(stance, -92);
    bounceUp.lift = 14;
    a.push_back(Action(5090, {Sprite(5041, 0, bounceUp, 4), Sprite(5041, 10, Mix(bounceUp, lying, 0.5f), 4),
                              Sprite(5041, 20, Mix(bounceUp, lying, 0.8f), 4)}));
    Pose lyingHit2 = lyingHit;
    lyingHit2.nearUpper += 30;
    lyingHit2.head -= 10;
    a.push_back(Action(5081, {Sprite(5042, 0, lyingHit2, 3), Sprite(5042, 10, Mix(lyingHit2, lying, 0.5f), 3),
                              Sprite(5042, 20, Mix(lyingHit2, lying, 0.8f), 3)}));
    Pose thud = lying;
    thud.nearThigh += 35;
    thud.farThigh += 25;
    thud.eyesShut = true;
    a.push_back(Action(5100, {Sprite(5031, 0, thud, 4), Sprite(5031, 10, Mix(thud, lying, 0.5f), 4)}));
    Pose bounce = bounceUp;
    bounce.lift = 24;
    a.push_back(Action(5160, {Sprite(5031, 20, bounce, 5), Sprite(5031, 30, Mix(bounce, lying, 0.6f), -1)}));
    Pose bounce2 = Mix(bounce, lying, 0.3f);
    // Set after the blend so that this bounce is exactly 10 high, below the 24 of the one it comes
    // from, whatever Mix made of the lift.
    bounce2.lift = 10;
    a.push_back(Action(5101, {Sprite(5031, 40, bounce2, 4), Sprite(5031, 50, Mix(bounce2, lying, 0.7f), 4)}));
    a.push_back(Action(5110, {Sprite(5032, 0, lying, -1)}));
    Pose sit = SitUp(stance), kneel = Kneel(stance);
    a.push_back(Action(5120, {Sprite(5032, 10, sit, 6), Sprite(5032, 20, kneel, 6),
                              Sprite(5032, 30, Mix(kneel, stance, 0.5f), 5)}));
    // Takes the body box off the three frames of getting up. a.back() is the action just added, so
    // this must follow its push_back directly, and the count must not pass the number of its
    // frames.
    for (int k = 0; k < 3; ++k) a.back().frames[size_t(k)].hurt = false;
    Pose out = lying;
    out.eyesShut = true;
    out.head = 10;
    a.push_back(Action(5150, {Sprite(5032, 40, out, -1)}));
    Pose out2 = out;
    out2.farUpper -= 20;
    a.push_back(Action(5151, {Sprite(5032, 50, out2, -1)}));
    Pose limp = out;
    limp.nearUpper += 20;
    a.push_back(Action(5170, {Sprite(5060, 0, out, 5), Sprite(5060, 10, limp, -1)}));

    // Swept off the feet, and the recoveries.
    Pose trip[3];
    const float tripTurn[3] = {-35, -65, -88};
    for (int k = 0; k < 3; ++k) {
        trip[k] = Flung(stance, tripTurn[k]);
        trip[k].nearThigh += 25;
        trip[k].farThigh += 30;
    }
    a.push_back(Action(
        5070, {Sprite(5070, 0, trip[0], 4), Sprite(5070, 10, trip[1], 4), Sprite(5070, 20, trip[2], -1)}));
    Pose flip = Tuck(stance);
    flip.turn = -120;
    Pose flip2 = flip;
    flip2.turn = -240;
    Pose flip3 = Mix(flip2, Crouch(stance), 0.5f);
    // Set after the blend so the turn goes on from -240 the same way and stops 30 short of a full
    // circle, instead of taking a blended angle.
    flip3.turn = -330;
    a.push_back(
        Action(5200, {Sprite(5071, 0, flip, 4), Sprite(5071, 10, flip2, 4), Sprite(5071, 20, flip3, -1)}));
    // As in getting up, a recovering fighter has no body box; the loop after 5210 does the same
    // for that action.
    for (auto& f : a.back().frames) f.hurt = false;
    Pose r1 = Tuck(stance), r2 = Tuck(stance), r3 = air;
    r1.turn = -90;
    r2.turn = -210;
    a.push_back(Action(5210, {Sprite(5072, 0, r1, 4), Sprite(5072, 10, r2, 4), Sprite(5072, 20, r3, 4)}));
    for (auto& f : a.back().frames) f.hurt = false;

    // Dizzy.
    Pose dizzy = Relaxed(stance);
    dizzy.head = 18;
    dizzy.eyesShut = true;
    Pose dizzy2 = dizzy;
    dizzy2.torso += 6;
    dizzy2.head = -4;
    // The fourth frame shows the first pose again under its own sprite number, so the sway goes
    // out, halfway back and home.
    a.push_back(Action(5300, {Sprite(5061, 0, dizzy, 8), Sprite(5061, 10, dizzy2, 8),
                              Sprite(5062, 0, Mix(dizzy, dizzy2, 0.5f), 8), Sprite(5062, 10, dizzy, 8)}));
    return a;
}

PaletteBuild FighterPalette(const FighterColours& c) {
    using namespace fighterpal;
    // The ramps lie end to end: seven of 8 from index 8 fill up to 63, and the effect ramps take
    // 64 to 79 and 80 to 95. A larger kRamp without new start indexes would make them overlap.
    // Indexes 0 and 3 to 7 are not set here.
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x120a16));
    PaletteSet(&p, kEyeWhite, Hex(0xf6f2ea));
    PaletteRamp(&p, kSkin, kRamp, Hex(c.skin));
    PaletteRamp(&p, kHair, kRamp, Hex(c.hair));
    PaletteRamp(&p, kTop, kRamp, Hex(c.top));
    PaletteRamp(&p, kPants, kRamp, Hex(c.pants));
    PaletteRamp(&p, kAccent, kRamp, Hex(c.accent));
    PaletteRamp(&p, kWraps, kRamp, Hex(c.wraps));
    PaletteRamp(&p, kMetal, kRamp, Hex(c.metal));
    PaletteBlend(&p, kFxA, kFxRamp, Hex(c.fxA[0]), Hex(c.fxA[1]));
    PaletteBlend(&p, kFxB, kFxRamp, Hex(c.fxB[0]), Hex(c.fxB[1]));
    return p;
}

FigureRamps FighterRamps() {
    using namespace fighterpal;
    // Uses the same constants as FighterPalette, so an index drawn for the skin or hair finds its
    // colour in each palette built there. Change the layout in the constants, not in one of the
    // two functions.
    FigureRamps r;
    r.skin = Ramp{kSkin, kRamp};
    r.hair = Ramp{kHair, kRamp};
    r.top = Ramp{kTop, kRamp};
    r.pants = Ramp{kPants, kRamp};
    r.accent = Ramp{kAccent, kRamp};
    r.wraps = Ramp{kWraps, kRamp};
    r.metal = Ramp{kMetal, kRamp};
    r.ink = kInk;
    r.eyeWhite = kEyeWhite;
    return r;
}
