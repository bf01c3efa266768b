// A jointed figure drawn from a pose: limbs as tapered capsules, the torso as
// a lit polygon, a head with hair and face, and the accessories that give each
// fighter its own outline (a ponytail and headband tails, a long coat, a
// gauntlet, a beard). Angles are degrees: 0 points straight down, 90 towards
// where the figure faces (to the right), 180 straight up, -90 behind.
#pragma once

#include "tools/authoring/canvas.h"

struct FigureRamps {
    Ramp skin, hair, top, pants, accent, wraps, metal;
    uint8_t ink = 1;
    uint8_t eyeWhite = 2;
};

struct FigureBody {
    // Lengths in pixels.
    float headR = 15, neck = 8, torso = 58;
    float upperArm = 34, forearm = 32, handR = 7;
    float thigh = 46, shin = 44, foot = 18;
    // Half thicknesses.
    float neckW = 6, chestW = 22, waistW = 15, hipW = 17;
    float upperArmW = 7, forearmW = 6, thighW = 11, kneeW = 8, ankleW = 5;
    // Style.
    bool ponytail = false;
    bool headband = false;  // with two tails that trail behind
    bool bald = false;
    bool beard = false;
    bool sleeveless = false;  // bare arms in skin, wraps on the forearms
    float coat = 0;           // length of a coat tail below the hip, 0 none
    bool gauntlet = false;    // metal on the near forearm and fist
    bool sash = false;        // a sash with a knot and hanging ends
    FigureRamps ramps;
};

struct Pose {
    float x = 0;      // hip position relative to the figure's origin
    float lift = 0;   // height of the lowest point above the ground (0 stands on it)
    float torso = 6;  // lean, + forward
    float head = 0;   // tilt relative to the torso, + looks down
    float nearThigh = 10, nearShin = -4, farThigh = -12, farShin = -20;
    float nearUpper = 35, nearFore = 150, farUpper = 55, farFore = 160;
    float nearFoot = 90, farFoot = 90;  // absolute foot angles
    float turn = 0;                     // the whole figure turned about the hip, + falls forward
    float hairSwing = 0;                // ponytail and tails: + swings up behind
    bool openHands = false;
    bool eyesShut = false;
    bool mouthOpen = false;
};

// Draws the figure with its hip placed so that its lowest point is `lift`
// above the ground line at y = originY, and inks it. Returns the hip.
Point DrawFigure(Canvas* canvas, const FigureBody& body, const Pose& pose, float originX, float originY);

// The head and shoulders at a larger scale, for portraits: the figure drawn
// at `scale` standing so that its neck lands at (x, y).
void DrawBust(Canvas* canvas, const FigureBody& body, const Pose& pose, float scale, float x, float y);

struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Collision boxes relative to the origin: the head and torso, the legs, and
// boxes around the near fist and the near foot.
struct FigureBoxes {
    Box upper, legs, fist, foot;
};
FigureBoxes FigureBoxesOf(const FigureBody& body, const Pose& pose);

// Where a limb ends, for effects placed at a fist or foot: the near fist and
// the near foot of the pose as drawn at the origin.
Point FigureNearFist(const FigureBody& body, const Pose& pose, float originX, float originY);
Point FigureNearFoot(const FigureBody& body, const Pose& pose, float originX, float originY);
