/*
 * Derives common body positions from a fighter's stance and blends poses for the frames between
 * them. Each builder copies the pose it is given and overwrites some of its fields, so whatever it
 * leaves alone carries over from the stance. Some angles are set outright, while others are added
 * to the stance's own and keep its character. Slump and SitUp build on Relaxed and Lying, so edits
 * to those two carry through.
 */
#include "tools/authoring/fighter/poses.h"

Pose Mix(const Pose& a, const Pose& b, float t) {
    // Angles blend as plain numbers, not along the shorter arc: halfway from 170 to -170 is 0,
    // straight down. Poses to be mixed need their angles written in matching ranges.
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    // Copies the flags; at exactly 0.5 they already come from b.
    Pose p = t < 0.5f ? a : b;
    p.x = m(a.x, b.x);
    p.lift = m(a.lift, b.lift);
    p.torso = m(a.torso, b.torso);
    p.head = m(a.head, b.head);
    p.nearThigh = m(a.nearThigh, b.nearThigh);
    p.nearShin = m(a.nearShin, b.nearShin);
    p.farThigh = m(a.farThigh, b.farThigh);
    p.farShin = m(a.farShin, b.farShin);
    p.nearUpper = m(a.nearUpper, b.nearUpper);
    p.nearFore = m(a.nearFore, b.nearFore);
    p.farUpper = m(a.farUpper, b.farUpper);
    p.farFore = m(a.farFore, b.farFore);
    p.nearFoot = m(a.nearFoot, b.nearFoot);
    p.farFoot = m(a.farFoot, b.farFoot);
    p.turn = m(a.turn, b.turn);
    p.hairSwing = m(a.hairSwing, b.hairSwing);
    return p;
}

void BendKnees(Pose* p, float degrees) {
    // Limb angles are absolute, so the shin has to be turned back separately; bending the thigh
    // alone would leave it pointing where it did.
    p->nearThigh += degrees;
    p->nearShin -= degrees;
    p->farThigh += degrees;
    p->farShin -= degrees;
}

Pose Crouch(const Pose& s) {
    Pose p = s;
    p.nearThigh = 85;
    p.nearShin = -10;
    p.farThigh = 55;
    p.farShin = -60;
    p.farFoot = 70;
    // Added to the stance, so a lean of 8 becomes 28.
    p.torso = s.torso + 20;
    p.head = -14;
    p.nearUpper = s.nearUpper + 10;
    p.farUpper = s.farUpper + 10;
    p.hairSwing = 0;
    return p;
}

Pose AirPose(const Pose& s) {
    Pose p = s;
    p.nearThigh = 55;
    p.nearShin = -20;
    p.farThigh = 15;
    p.farShin = -40;
    p.torso = s.torso + 4;
    p.nearUpper = 70;
    p.nearFore = 150;
    p.farUpper = 100;
    p.farFore = 160;
    p.hairSwing = 30;
    // Holds the lowest point of the figure 8 units above its origin.
    p.lift = 8;
    return p;
}

Pose Tuck(const Pose& s) {
    Pose p = s;
    p.nearThigh = 125;
    p.nearShin = -5;
    p.farThigh = 115;
    p.farShin = -15;
    p.torso = s.torso + 25;
    p.head = 10;
    p.nearUpper = 60;
    p.nearFore = 20;
    p.farUpper = 50;
    p.farFore = 10;
    p.hairSwing = 40;
    p.lift = 16;
    return p;
}

Pose Guard(const Pose& b) {
    Pose p = b;
    p.nearUpper = 80;
    p.nearFore = 172;
    p.farUpper = 62;
    p.farFore = 166;
    // Works relative to the base and leaves the legs alone, so it suits any standing or crouching
    // pose.
    p.torso = b.torso - 6;
    p.head = b.head + 8;
    return p;
}

Pose Relaxed(const Pose& s) {
    Pose p = s;
    p.torso = 2;
    p.head = 0;
    p.nearUpper = 8;
    p.nearFore = 18;
    p.farUpper = -6;
    p.farFore = 8;
    p.nearThigh = 4;
    p.nearShin = 0;
    p.farThigh = -6;
    p.farShin = -8;
    p.openHands = true;
    return p;
}

Pose Slump(const Pose& s) {
    Pose p = Relaxed(s);
    p.torso = 24;
    p.head = 26;
    p.nearUpper = 14;
    p.nearFore = 4;
    p.farUpper = 10;
    p.farFore = 0;
    // Must follow Relaxed, which sets the legs outright; the near leg goes from 4 and 0 to 16 and
    // -12.
    BendKnees(&p, 12);
    p.eyesShut = true;
    return p;
}

Pose Flung(const Pose& s, float turn) {
    Pose p = s;
    p.turn = turn;
    p.torso = -4;
    p.head = -18;
    p.nearThigh = 30;
    p.nearShin = 10;
    p.farThigh = 10;
    p.farShin = -10;
    p.nearUpper = 150;
    p.nearFore = 170;
    p.farUpper = 120;
    p.farFore = 150;
    p.hairSwing = 50;
    p.mouthOpen = true;
    p.lift = 10;
    return p;
}

Pose Lying(const Pose& s) {
    Pose p = s;
    // Tips the whole skeleton onto its back: the torso points to 180 + 90 = 270, level and behind
    // the hip.
    p.turn = -90;
    p.torso = 0;
    p.head = -6;
    p.nearThigh = 8;
    p.nearShin = 4;
    p.farThigh = 14;
    p.farShin = 2;
    p.nearFoot = 175;
    p.farFoot = 175;
    p.nearUpper = 20;
    p.nearFore = 30;
    p.farUpper = -20;
    p.farFore = -10;
    p.hairSwing = -30;
    p.openHands = true;
    p.lift = 0;
    return p;
}

Pose SitUp(const Pose& s) {
    Pose p = Lying(s);
    p.turn = -40;
    p.nearThigh = 60;
    p.nearShin = -30;
    p.farThigh = 30;
    p.farShin = -20;
    p.nearFoot = 130;
    p.farFoot = 130;
    p.nearUpper = -30;
    p.nearFore = -10;
    p.head = 10;
    p.hairSwing = 0;
    return p;
}

Pose Kneel(const Pose& s) {
    Pose p = s;
    p.torso = 20;
    p.nearThigh = 80;
    p.nearShin = -10;
    p.farThigh = -10;
    p.farShin = -95;
    p.farFoot = -20;
    p.nearUpper = 30;
    p.nearFore = 40;
    p.farUpper = 0;
    p.farFore = 10;
    p.head = 0;
    return p;
}
