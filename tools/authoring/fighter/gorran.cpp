// Gorran: a broad, heavy brawler in a long coat, bald and bearded, with a
// brass gauntlet on his leading fist. His moves: a hammer punch, a push kick,
// a low gauntlet jab, a diving hammer blow, the Ember Toss (a ball of fire
// bowled along the ground), the Ram Charge (a running shoulder) and the Quake
// Hammer (a super: the gauntlet driven into the ground, raising a wave).
#include "tools/authoring/effects.h"
#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/fighter/fighter_text.h"
#include "tools/authoring/fighter/poses.h"

namespace {

using namespace fighterpal;

// Fire has the first effect block to itself, while stone and glow split the second: stone starts
// at kFxB and glow eight entries later.
const Ramp kFire{kFxA, kFxRamp};
const Ramp kStone{kFxB, 8};
const Ramp kGlow{kFxB + 8, 8};

// The base of nearly every pose below: moves copy it and change a few angles, so an edit here
// shifts each move that leaves that angle alone. The initialisers must stay in the order in which
// Pose declares its fields.
Pose Stance() {
    return Pose{.x = 0,
                .lift = 0,
                .torso = 14,
                .head = 4,
                .nearThigh = 26,
                .nearShin = 8,
                .farThigh = -22,
                .farShin = -30,
                .nearUpper = 46,
                .nearFore = 138,
                .farUpper = 22,
                .farFore = 150,
                .nearFoot = 92,
                .farFoot = 84};
}

// The lengths add up to 42 + 41 + 64 + 4 + 2 * 16 = 183 for a straight figure, near the headY of
// -180 in GorranConstants. A change of build should be carried over to those numbers. The head
// radius also places the neck in the portraits.
FigureBody Body() {
    FigureBody b;
    b.headR = 16;
    b.neck = 4;
    b.torso = 64;
    b.upperArm = 38;
    b.forearm = 36;
    b.handR = 10;
    b.thigh = 42;
    b.shin = 41;
    b.foot = 22;
    b.neckW = 9;
    b.chestW = 33;
    b.waistW = 24;
    b.hipW = 22;
    b.upperArmW = 11;
    b.forearmW = 9.5f;
    b.thighW = 14;
    b.kneeW = 11;
    b.ankleW = 7.5f;
    b.bald = true;
    b.beard = true;
    b.coat = 58;
    b.gauntlet = true;
    b.ramps = FighterRamps();
    return b;
}

Manner GorranManner() {
    Manner m;
    m.stance = Stance();
    m.bounce = 3;
    m.stride = 20;
    Pose relaxed = Relaxed(m.stance);
    relaxed.torso = 6;
    // The win poses build on one another: each copies the one before and changes only what moves,
    // so each copy has to follow the edits to its source.
    m.win[0] = relaxed;
    m.win[1] = relaxed;
    m.win[1].nearUpper = 70;
    m.win[1].nearFore = 130;
    m.win[1].openHands = false;
    // The closed fist set on win[1] carries into this pose and the next, as the arm goes up from
    // 70 to 160.
    m.win[2] = m.win[1];
    m.win[2].nearUpper = 160;
    m.win[2].nearFore = 185;
    m.win[2].head = -8;
    m.win[2].mouthOpen = true;
    m.win[3] = m.win[2];
    m.win[3].farUpper = 95;
    m.win[3].farFore = 175;
    m.win[3].torso = 0;
    Pose knuckles = relaxed;
    knuckles.nearUpper = 60;
    knuckles.nearFore = 100;
    knuckles.farUpper = 50;
    knuckles.farFore = 115;
    knuckles.head = 14;
    m.intro[0] = knuckles;
    m.intro[1] = knuckles;
    // The forearms turn in opposite directions, near from 100 to 130 and far from 115 to 90, while
    // the head comes up.
    m.intro[1].nearFore = 130;
    m.intro[1].farFore = 90;
    m.intro[1].head = 0;
    // Halfway back to the stance, so that the entrance does not end with a jump into the standing
    // animation.
    m.intro[2] = Mix(relaxed, m.stance, 0.5f);
    return m;
}

DrawFn Ember(float r, uint32_t seed) {
    // The values are captured by copy because the function is kept in a frame and runs long after
    // this call has returned. The centre lies 60 above the origin, the middle of the attack boxes
    // given to action 1010.
    return [r, seed](Canvas* c, float x, float y) { DrawOrb(c, Point{x, y - 60}, r, kFire, seed); };
}

DrawFn Blast(float r, float turn) {
    return [r, turn](Canvas* c, float x, float y) {
        // The rays start at the edge of the core: a radius of 40 gives a core of 14 and rays out
        // to 40. The centre is that of Ember, so the burst appears where the ball was.
        DrawBurst(c, Point{x, y - 60}, r * 0.35f, r, 9, turn, kFire);
        DrawOrb(c, Point{x, y - 60}, r * 0.35f, kFire, uint32_t(r), 0);
    };
}

DrawFn Quake(float width, float height, uint32_t seed) {
    return [width, height, seed](Canvas* c, float x, float y) {
        // Unlike the fire, the wave stands on the origin itself, the ground line. The outline
        // comes last so that it goes round the finished shape.
        DrawShockwave(c, x, y, width, height, kGlow, kStone, seed);
        CanvasOutline(c, kInk);
    };
}

// Power gathering: sparks and a thin ring around the body.
DrawFn Aura(float rx, float ry) {
    return [rx, ry](Canvas* c, float x, float y) {
        // Positions are fractions of rx and ry around a point 110 above the ground. With 62 and
        // 120 the first spark lands at -55.8, -170, and the lowest at 2 above the ground.
        const float at[6][2] = {{-0.9f, -0.5f}, {0.85f, -0.7f}, {-0.6f, 0.6f},
                                {0.7f, 0.4f},   {0.0f, -1.0f},  {-0.2f, 0.9f}};
        for (int k = 0; k < 6; ++k) {
            DrawBurst(c, Point{x + at[k][0] * rx, y - 110 + at[k][1] * ry}, 2, 9 + float(k % 3) * 3, 4,
                      float(k) * 20, kFire);
        }
    };
}
// The action numbers here are the ones GorranStates plays, and its triggers count the frames from
// 1. Adding, removing or reordering a frame can therefore move a sound, a projectile or a speed
// change in the matching state.
std::vector<ActionArt> Moves(const Manner& m) {
    std::vector<ActionArt> a;
    const Pose s = m.stance;

    // Hammer punch (x or y).
    Pose pull = s, punch = s;
    pull.nearUpper = 30;
    pull.nearFore = 80;
    pull.torso = 8;
    punch.nearUpper = 90;
    punch.nearFore = 92;
    punch.torso = 22;
    punch.farUpper = 10;
    punch.farFore = 150;
    punch.mouthOpen = true;
    // Runs 4 + 3 + 3 + 6 = 16 ticks, with an attack box only in the six in the middle. The two
    // equal punch frames share one stored picture.
    a.push_back(Action(200, {Still(pull, 4), Hit(punch, 3, Strike::kFist), Hit(punch, 3, Strike::kFist),
                             Still(Mix(punch, s, 0.5f), 6)}));

    // Push kick (a or b).
    Pose chamber = s, push = s;
    chamber.nearThigh = 95;
    chamber.nearShin = 40;
    chamber.torso = 4;
    chamber.farThigh = -6;
    chamber.farShin = -12;
    // The kick starts from the finished chamber, so this copy must stay after the chamber's edits;
    // the standing leg is then the same in both.
    push = chamber;
    push.nearThigh = 88;
    push.nearShin = 82;
    push.nearFoot = 172;
    push.torso = -6;
    a.push_back(Action(230, {Still(chamber, 4), Hit(push, 4, Strike::kFoot), Hit(push, 3, Strike::kFoot),
                             Still(chamber, 4), Still(Mix(chamber, s, 0.5f), 5)}));

    // Low gauntlet jab (down with a button).
    Pose low = Crouch(s), jab = Crouch(s);
    low.nearUpper = 40;
    low.nearFore = 70;
    jab.nearUpper = 98;
    jab.nearFore = 104;
    // Added to the lean that Crouch gives rather than set outright, so it follows a change to the
    // crouch.
    jab.torso += 10;
    a.push_back(Action(400, {Still(low, 4), Hit(jab, 4, Strike::kFist), Hit(jab, 3, Strike::kFist),
                             Still(Mix(jab, Crouch(s), 0.6f), 6)}));

    // Diving hammer blow (a button in the air).
    Pose raise = AirPose(s), drop = AirPose(s);
    raise.nearUpper = 175;
    raise.nearFore = 195;
    raise.farUpper = 165;
    raise.farFore = 190;
    raise.torso = -8;
    drop.nearUpper = 112;
    drop.nearFore = 122;
    drop.farUpper = 104;
    drop.farFore = 118;
    drop.torso = 24;
    drop.mouthOpen = true;
    // The last frame has time -1 and is held until he lands, which is why state 600 has no change
    // of state on AnimTime. The blow can hit for 16 ticks, from tick 4.
    a.push_back(Action(600, {Still(raise, 4), Hit(drop, 16, Strike::kFist), Still(drop, -1)}));

    // Ember Toss: bowled underhand.
    Pose windup = s, swing = s, release = s;
    windup.nearUpper = -50;
    windup.nearFore = -40;
    windup.torso = 20;
    windup.farUpper = 40;
    windup.farFore = 90;
    swing.nearUpper = 30;
    swing.nearFore = 60;
    swing.torso = 28;
    release.nearUpper = 95;
    release.nearFore = 128;
    release.torso = 16;
    release.openHands = true;
    release.mouthOpen = true;
    Frame swinging = Still(swing, 3);
    // The small ball hangs at 62, -58, close to where the projectile starts: 70 ahead and drawn 60
    // up. It seems to leave the hand and grow from radius 12 to 26.
    swinging.over = [](Canvas* c, float x, float y) { DrawOrb(c, Point{x + 62, y - 58}, 12, kFire, 3); };
    // The third frame, reached after 6 + 3 = 9 ticks, is the one on which state 1000 releases the
    // projectile. Its pose is held over two frames, 12 ticks in all.
    a.push_back(Action(1000, {Still(windup, 6), swinging, Still(release, 4), Still(release, 8),
                              Still(Mix(release, s, 0.5f), 6)}));
    // Radius and seed change from frame to frame to make the fire flicker, but the box stays the
    // same, so the reach does not flicker with it. It spans 26 above and below the centre at -60.
    a.push_back(Action(1010, {EffectFrame(Ember(26, 1), 3, {{-28, -86, 28, -34}}),
                              EffectFrame(Ember(27, 2), 3, {{-28, -86, 28, -34}}),
                              EffectFrame(Ember(26, 3), 3, {{-28, -86, 28, -34}}),
                              EffectFrame(Ember(25, 4), 3, {{-28, -86, 28, -34}})}));
    // Shown when the ember hits. No box is given, so the burst itself cannot strike again.
    a.push_back(Action(1011, {EffectFrame(Blast(26, 0), 3), EffectFrame(Blast(40, 20), 3),
                              EffectFrame(Blast(50, 40), 3), EffectFrame(Blast(34, 60), 3)}));
    // The ember dying away, 18 to 12 to 6, for when it is removed without a hit.
    a.push_back(Action(
        1012, {EffectFrame(Ember(18, 5), 3), EffectFrame(Ember(12, 6), 3), EffectFrame(Ember(6, 7), 3)}));

    // Ram Charge: down, down-back, back, a.
    Pose brace = Crouch(s), ram = s, ram2 = s;
    brace.torso = 30;
    ram.torso = 42;
    ram.head = -18;
    ram.nearUpper = 75;
    ram.nearFore = 115;
    ram.farUpper = 10;
    ram.farFore = 140;
    ram.nearThigh = 50;
    ram.nearShin = 0;
    ram.farThigh = -40;
    ram.farShin = -60;
    ram.mouthOpen = true;
    // Only the legs differ from the first running pose; alternating the two gives the stride,
    // while the upper body and so the fist stay put.
    ram2 = ram;
    ram2.nearThigh = 20;
    ram2.nearShin = -30;
    ram2.farThigh = -10;
    ram2.farShin = -20;
    // State 1100 sets the speed at the second frame and clears it at the sixth. The four frames
    // between last 16 ticks, which at 12 per tick carries him 192 units.
    a.push_back(Action(
        1100, {Still(brace, 5), Hit(ram, 4, Strike::kFist), Hit(ram2, 4, Strike::kFist),
               Hit(ram, 4, Strike::kFist), Hit(ram2, 4, Strike::kFist), Still(Mix(ram, s, 0.5f), 10)}));

    // Quake Hammer: the gauntlet raised, then driven into the ground.
    Pose lift = s, slam = Crouch(s);
    lift.nearUpper = 178;
    lift.nearFore = 190;
    lift.farUpper = 150;
    lift.farFore = 180;
    lift.torso = -6;
    lift.head = -10;
    lift.mouthOpen = true;
    Frame lifting = Still(lift, 10);
    // Drawn under the figure, so the sparks stay behind him.
    lifting.under = Aura(62, 120);
    slam.nearUpper = 110;
    slam.nearFore = 150;
    slam.nearUpper = 120;
    slam.nearFore = 160;
    slam.torso = 55;
    slam.head = -20;
    slam.nearUpper = 125;
    slam.nearFore = 170;
    // A plain frame without a strike: the blow itself has no attack box, and the damage comes from
    // the wave in action 3010.
    Frame slamming = Still(slam, 20);
    slamming.over = [](Canvas* c, float x, float y) {
        DrawBurst(c, Point{x + 70, y - 6}, 10, 34, 7, 10, kFire);
    };
    // The slam is the third frame, 10 + 2 = 12 ticks of animation in, and state 3000 ties the
    // boom, the shake and the wave to it.
    a.push_back(
        Action(3000, {lifting, Still(Mix(lift, slam, 0.5f), 2), slamming, Still(Mix(slam, s, 0.5f), 10)}));
    // Each box follows its picture: half the width to either side and the full height, so 120 by
    // 90 gives -60, -90, 60, 0. The final false leaves out additive blending, which would make the
    // dark outline vanish.
    a.push_back(Action(3010, {EffectFrame(Quake(120, 90, 1), 3, {{-60, -90, 60, 0}}, false),
                              EffectFrame(Quake(126, 100, 2), 3, {{-63, -100, 63, 0}}, false),
                              EffectFrame(Quake(130, 110, 3), 3, {{-65, -110, 65, 0}}, false),
                              EffectFrame(Quake(126, 100, 4), 3, {{-63, -100, 63, 0}}, false)}));
    a.push_back(Action(
        3011, {EffectFrame(Blast(40, 0), 3), EffectFrame(Blast(56, 30), 3), EffectFrame(Blast(40, 60), 3)}));
    // The wave sinks from 60 to 30. The empty box list is there only to reach the blending
    // argument.
    a.push_back(Action(
        3012, {EffectFrame(Quake(100, 60, 5), 3, {}, false), EffectFrame(Quake(80, 30, 6), 3, {}, false)}));
    return a;
}

// The first two numbers of each entry are the group and number that PlaySnd names in the states,
// so they must change together.
std::vector<SoundArt> Sounds() {
    std::vector<SoundArt> out;
    out.push_back({0, 0, SynthWhoosh(0.18f, 2000, 400, 11)});
    out.push_back({0, 1, SynthWhoosh(0.28f, 1400, 250, 12)});
    out.push_back({1, 0, SynthShout(0.25f, 150, 120, 600, 1000, 13)});  // the toss
    out.push_back({1, 1, SynthShout(0.45f, 140, 170, 700, 1100, 14)});  // the charge
    out.push_back({1, 2, SynthShout(0.7f, 130, 160, 650, 1050, 15)});   // the quake
    out.push_back({2, 0, SynthShimmer(0.7f, 300, 900)});
    out.push_back({3, 0, SynthShout(0.12f, 140, 150, 500, 1300, 16)});  // a jump
    out.push_back({10, 0, SynthShout(0.18f, 150, 120, 550, 950, 17)});  // hurt
    out.push_back({11, 0, SynthShout(1.0f, 170, 80, 700, 1050, 18)});   // knocked out
    Wave fire = SynthWhoosh(0.5f, 1200, 200, 19);
    WaveMix(&fire, SynthThud(0.2f, 70));
    out.push_back({20, 0, fire});
    Wave quake = SynthThud(0.9f, 45);
    WaveMix(&quake, SynthWhoosh(0.8f, 600, 60, 20));
    WaveEcho(&quake, 0.09f, 0.4f, 3);
    // Mixing and echo both add to the level, so it is brought to 0.9 only after them.
    WaveNormalise(&quake, 0.9f);
    out.push_back({21, 0, quake});
    out.push_back({40, 0, SynthThud(0.16f, 65)});
    Wave laugh;
    // Three short shouts placed 0.17 apart, at 0, 0.17 and 0.34. The first pitch value drops by 8
    // each time, 150, 142, 134, and each has its own seed.
    for (int k = 0; k < 3; ++k) {
        WaveMix(&laugh,
                SynthShout(0.14f, 150 - float(k) * 8, 130 - float(k) * 8, 800, 1200, uint32_t(21 + k)),
                float(k) * 0.17f);
    }
    out.push_back({180, 0, laugh});
    return out;
}

}  // namespace

// The same manner feeds the shared actions, his own moves and the portrait, so one change to the
// stance reaches all three.
FighterDesign GorranDesign() {
    FighterDesign d;
    d.id = "gorran";
    d.name = "Gorran";
    d.displayName = "Gorran";
    d.body = Body();
    // The order fixes the palette files: the first set becomes pal1.act and is also the palette
    // stored in the sprite file and used for the preview.
    const FighterColours colours[] = {
        {0x9a6440,
         0x9a9088,
         0x7a2630,
         0x3a3a44,
         0xc89838,
         0x4a3020,
         0xc8a048,
         {0x501000, 0xfff0a0},
         {0x403020, 0xffe890}},
        {0x9a6440,
         0x402818,
         0x284a6a,
         0x5a4a3a,
         0xd0d0d8,
         0x202020,
         0x9aa0b0,
         {0x102050, 0xc0f0ff},
         {0x304050, 0xd0f0ff}},
        {0xc08860,
         0xd8d0c0,
         0x3a5a30,
         0x2a2a2a,
         0xa04020,
         0x5a3a20,
         0x8a7050,
         {0x402000, 0xffe080},
         {0x403020, 0xffe890}},
        {0x6a4028,
         0x202020,
         0x202024,
         0x6a2020,
         0xd0a020,
         0x301818,
         0xd0b040,
         {0x500020, 0xffc0d0},
         {0x402020, 0xffd0d0}},
        {0xe0b090,
         0xb04020,
         0x8a6a30,
         0x2a3a2a,
         0x30a0a0,
         0x3a2a1a,
         0xb0b8c0,
         {0x003830, 0xc0fff0},
         {0x203830, 0xd0fff0}},
        {0x9a6440,
         0xe8e8e8,
         0xe0e0e0,
         0x8a8a90,
         0x303038,
         0x1a1a1a,
         0x50505a,
         {0x202020, 0xffffff},
         {0x303030, 0xe0e0e0}},
    };
    for (const FighterColours& c : colours) d.palettes.push_back(FighterPalette(c));
    Manner m = GorranManner();
    d.actions = CommonActions(m);
    // His own moves follow the shared actions and must not reuse their numbers. Sprites are named
    // after the action, and SpriteFile keeps the first picture under a name, so a clash would show
    // the shared one.
    for (ActionArt& art : Moves(m)) d.actions.push_back(std::move(art));
    d.sounds = Sounds();
    d.portraitPose = Relaxed(m.stance);
    d.portraitPose.head = 2;
    d.constants = GorranConstants();
    d.states = GorranStates();
    d.commands = GorranCommands();
    return d;
}
