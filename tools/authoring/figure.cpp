/*
 * Turns a body's measurements and a pose's joint angles into a drawn figure, its collision boxes
 * and the points of its near fist and foot. Skeleton first places the joints around a hip at (0,
 * 0). HipFor then finds where that hip belongs so that the lowest part of the figure touches the
 * floor, and DrawAt paints the parts from back to front. Boxes and points go through the same two
 * steps as the drawing, so they line up with the art. A bust skips the floor and hangs from the
 * neck instead.
 */
#include "tools/authoring/figure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;
// Shade offset for the far arm and leg; the near ones get 0, which tells the two sides apart.
constexpr float kFarBias = -0.16f;

// Unit vector for an angle, with y growing downwards: 0 gives (0, 1), straight down, 90 gives (1,
// 0), forward, and 180 points up.
Point Dir(float degrees) {
    float a = degrees * kPi / 180.0f;
    return Point{std::sin(a), std::cos(a)};
}

// Steps k units along b; a negative k goes the opposite way, which the drawing code uses for front
// against back.
Point Add(Point a, Point b, float k = 1.0f) {
    return Point{a.x + b.x * k, a.y + b.y * k};
}

struct Limb {
    Point root, joint, end, tip;  // hip or shoulder, knee or elbow, ankle or wrist, toe or fist
};

// Positions are relative to the hip, so At must add the hip's place on the canvas before anything
// is drawn.
struct Joints {
    float turn = 0;
    Point hip, waist, shoulder, neckTop, head;
    Limb nearLeg, farLeg, nearArm, farArm;
    float torsoAngle = 180;  // absolute direction from hip to shoulders
};

// The joints with the hip at (0, 0).
Joints Skeleton(const FigureBody& b, const Pose& p) {
    Joints j;
    const float t = p.turn;
    j.turn = t;
    // A positive torso leans forward and a positive turn tips the figure back the other way only
    // when negative: a lean of 8 gives 172, while a turn of -90 gives 270, flat behind the hip.
    j.torsoAngle = 180 - p.torso - t;
    Point up = Dir(j.torsoAngle);
    j.hip = Point{0, 0};
    j.waist = Add(j.hip, up, b.torso * 0.35f);
    // The shoulders sit a little below the base of the neck: 56 - 6.5 * 0.6 = 52.1 along the torso
    // for Kestrel.
    j.shoulder = Add(j.hip, up, b.torso - b.upperArmW * 0.6f);
    Point neckBase = Add(j.hip, up, b.torso);
    // The head angle is relative to the torso, unlike the limbs, so leaning the body carries the
    // head with it.
    Point headDir = Dir(j.torsoAngle - p.head);
    j.neckTop = Add(neckBase, headDir, b.neck);
    j.head = Add(j.neckTop, headDir, b.headR * 0.85f);
    auto leg = [&](float thigh, float shin, float foot, float side) {
        Limb l;
        // The 2 unit offsets keep the legs from sharing one root; they stay horizontal whatever
        // the turn.
        l.root = Point{side, 0};
        l.joint = Add(l.root, Dir(thigh - t), b.thigh);
        // Subtracting the turn from each absolute angle rotates the figure as one piece; a segment
        // left out would stay upright while the rest tipped over.
        l.end = Add(l.joint, Dir(shin - t), b.shin);
        l.tip = Add(l.end, Dir(foot - t), b.foot);
        return l;
    };
    j.nearLeg = leg(p.nearThigh, p.nearShin, p.nearFoot, 2);
    j.farLeg = leg(p.farThigh, p.farShin, p.farFoot, -2);
    auto arm = [&](float upper, float fore, Point shoulder) {
        Limb l;
        l.root = shoulder;
        l.joint = Add(l.root, Dir(upper - t), b.upperArm);
        l.end = Add(l.joint, Dir(fore - t), b.forearm);
        // The hand continues the line of the forearm, so there is no wrist angle to set.
        l.tip = Add(l.end, Dir(fore - t), b.handR * 0.55f);
        return l;
    };
    j.nearArm = arm(p.nearUpper, p.nearFore, Add(j.shoulder, Point{1.5f, 0}));
    j.farArm = arm(p.farUpper, p.farFore, Add(j.shoulder, Point{-3.0f, -1.0f}));
    return j;
}

// How far below the hip the figure reaches.
float Lowest(const FigureBody& b, const Joints& j) {
    // Starts at the hip's own reach, so a figure with its limbs raised still rests on its hips.
    // Each joint then counts with its drawn radius.
    float low = b.hipW * 0.7f;
    auto take = [&](Point p, float r) { low = std::max(low, p.y + r); };
    for (const Limb* l : {&j.nearLeg, &j.farLeg}) {
        take(l->joint, b.kneeW);
        take(l->end, b.ankleW + 1);
        take(l->tip, b.ankleW * 0.7f + 1);
    }
    // Hands, shoulder and head matter once she is off her feet: lying down, Kestrel's far hand is
    // lowest, about 24 below the hip.
    for (const Limb* l : {&j.nearArm, &j.farArm}) take(l->tip, b.handR);
    take(j.shoulder, b.chestW * 0.8f);
    take(j.head, b.headR);
    return low;
}

Point At(Point hip, Point p) {
    return Point{hip.x + p.x, hip.y + p.y};
}

// Bundles the colour ramp, part group and shade offset for one shape. Shapes that belong to one
// part are given the same group.
Paint Of(Ramp ramp, int group, float bias = 0) {
    Paint paint;
    paint.ramp = ramp;
    paint.group = group;
    paint.bias = bias;
    return paint;
}

void DrawLeg(Canvas* c, const FigureBody& b, const Limb& l, Point hip, float bias) {
    const FigureRamps& r = b.ramps;
    int g = CanvasNewGroup(c);
    // Both segments use kneeW where they meet, so the leg has no step at the knee, and they share
    // a group as one trouser leg.
    DrawLimb(c, At(hip, l.root), b.thighW, At(hip, l.joint), b.kneeW, Of(r.pants, g, bias));
    DrawLimb(c, At(hip, l.joint), b.kneeW, At(hip, l.end), b.ankleW + 1, Of(r.pants, g, bias));
    int foot = CanvasNewGroup(c);
    DrawLimb(c, At(hip, l.end), b.ankleW, At(hip, l.tip), b.ankleW * 0.7f, Of(r.wraps, foot, bias));
}

// A gauntlet affects only the near arm, and metal wins over the other choices for the forearm and
// hand. Without it, a sleeveless fighter has a skin upper arm and a wrapped forearm, and any other
// a sleeve in the top's colour down to the wrist.
void DrawArm(Canvas* c, const FigureBody& b, const Pose& p, const Limb& l, Point hip, float bias, bool near) {
    const FigureRamps& r = b.ramps;
    int g = CanvasNewGroup(c);
    Ramp upper = b.sleeveless ? r.skin : r.top;
    DrawLimb(c, At(hip, l.root), b.upperArmW, At(hip, l.joint), b.forearmW, Of(upper, g, bias));
    int fore = CanvasNewGroup(c);
    bool metal = near && b.gauntlet;
    Ramp foreRamp = metal ? r.metal : b.sleeveless ? r.wraps : r.top;
    float w = metal ? b.forearmW * 1.35f : b.forearmW;
    DrawLimb(c, At(hip, l.joint), w, At(hip, l.end), w * 0.9f, Of(foreRamp, fore, bias));
    int hand = CanvasNewGroup(c);
    float handR = metal ? b.handR * 1.3f : b.handR;
    Ramp handRamp = metal ? r.metal : r.skin;
    if (p.openHands) {
        // An open hand is narrow and tall, 5.25 by 8.05 for a handR of 7, while the fist is 7 by
        // 6.3. Neither turns with the arm.
        DrawEllipse(c, At(hip, l.tip), handR * 0.75f, handR * 1.15f, 0, Of(handRamp, hand, bias));
    } else {
        DrawEllipse(c, At(hip, l.tip), handR, handR * 0.9f, 0, Of(handRamp, hand, bias));
    }
}

// Paints what hangs behind the body, so it has to run before the limbs and torso that cover it.
void DrawBack(Canvas* c, const FigureBody& b, const Pose& p, const Joints& j, Point hip) {
    const FigureRamps& r = b.ramps;
    Point back = Dir(j.torsoAngle + 90);  // towards the figure's back
    Point head = At(hip, j.head);
    if (b.coat > 0) {
        int g = CanvasNewGroup(c);
        Point top = At(hip, j.waist);
        // The coat tail follows the legs at 0.6 of their average angle and trails 16 degrees
        // behind; hairSwing lifts it further.
        Point flare = Dir((p.nearThigh + p.farThigh) * 0.3f - 16 - p.hairSwing * 0.5f - j.turn);
        Point low = Add(At(hip, j.hip), flare, b.coat);
        // The corners go round the outline in order; swapping two of them would cross the shape
        // over itself.
        std::vector<Point> tail = {Add(top, back, b.waistW), Add(top, back, -b.waistW * 0.4f),
                                   Add(Add(low, back, -b.hipW * 0.6f), flare, 4),
                                   Add(low, back, b.hipW * 1.4f)};
        DrawPolygon(c, tail, Of(r.top, g, -0.1f));
    }
    if (b.headband) {
        int g = CanvasNewGroup(c);
        Point knot = Add(head, back, b.headR * 0.9f);
        for (int k = 0; k < 2; ++k) {
            // hairSwing pushes the tails from hanging towards streaming: -60 points back and down,
            // and a swing of 30 brings the first tail to -90, level behind her.
            float a = -60 - float(k) * 18 - p.hairSwing - j.turn;
            Point mid = Add(knot, Dir(a), b.headR * 0.9f);
            Point end = Add(mid, Dir(a + 14), b.headR * 0.8f);
            DrawLimb(c, knot, 2.2f, mid, 2.0f, Of(r.accent, g));
            DrawLimb(c, mid, 2.0f, end, 1.2f, Of(r.accent, g));
        }
    }
    if (b.ponytail) {
        int g = CanvasNewGroup(c);
        Point root = Add(Add(head, back, b.headR * 0.8f), Dir(j.torsoAngle), b.headR * 0.3f);
        float widths[4] = {5.5f, 5.0f, 4.2f, 2.5f};
        // The swing weakens down the ponytail, so it bends instead of turning stiffly: a swing of
        // 40 gives -95, -65 and -36.
        float angles[3] = {-55 - p.hairSwing, -35 - p.hairSwing * 0.75f, -18 - p.hairSwing * 0.45f};
        Point at = root;
        for (int k = 0; k < 3; ++k) {
            Point next = Add(at, Dir(angles[k] - j.turn), b.headR * 0.95f);
            // Four widths serve three segments, each starting at the width where the last one
            // ended.
            DrawLimb(c, at, widths[k], next, widths[k + 1], Of(r.hair, g));
            at = next;
        }
    }
    if (b.sash) {
        int g = CanvasNewGroup(c);
        Point knot = Add(At(hip, j.waist), back, b.waistW * 0.9f);
        for (int k = 0; k < 2; ++k) {
            float a = -25 - float(k) * 14 - p.hairSwing * 0.6f - j.turn;
            DrawLimb(c, knot, 3.0f, Add(knot, Dir(a), 22 - float(k) * 5), 2.0f, Of(r.accent, g, -0.05f));
        }
    }
}

void DrawTorso(Canvas* c, const FigureBody& b, const Joints& j, Point hip) {
    const FigureRamps& r = b.ramps;
    Point side = Dir(j.torsoAngle + 90);  // across the body, towards the back
    int pelvis = CanvasNewGroup(c);
    DrawEllipse(c, At(hip, j.hip), b.hipW, b.hipW * 0.75f, 180 - j.torsoAngle, Of(r.pants, pelvis));
    int chest = CanvasNewGroup(c);
    // This base of the chest is 2 above the hip, lower than j.waist, so the top overlaps the
    // pelvis and leaves no gap when she bends.
    Point waist = At(hip, Add(j.hip, Dir(j.torsoAngle), 2));
    Point shoulder = At(hip, Add(j.shoulder, Dir(j.torsoAngle), b.upperArmW * 0.3f));
    // The chest reaches its full chestW in front but 0.85 of it behind, which gives the side view
    // its depth.
    std::vector<Point> body = {Add(waist, side, -b.waistW), Add(waist, side, b.waistW),
                               Add(shoulder, side, b.chestW * 0.85f), Add(shoulder, side, -b.chestW)};
    DrawPolygon(c, body, Of(r.top, chest));
    // Rounded shoulders and chest.
    DrawEllipse(c, Add(shoulder, side, -b.chestW * 0.25f), b.chestW * 0.85f, b.upperArmW * 1.6f,
                180 - j.torsoAngle, Of(r.top, chest));
    int belt = CanvasNewGroup(c);
    // Drawn after the pelvis and the chest, so it covers the seam between them.
    Point beltAt = At(hip, Add(j.hip, Dir(j.torsoAngle), b.hipW * 0.55f));
    DrawLimb(c, Add(beltAt, side, -b.waistW * 1.02f), 3.5f, Add(beltAt, side, b.waistW * 1.02f), 3.5f,
             Of(r.accent, belt));
    if (b.coat > 0) {
        int flap = CanvasNewGroup(c);
        // The front flap hangs 8 degrees forward and, being drawn after the torso, lies over it,
        // while the tail from DrawBack stays behind.
        Point low = Add(At(hip, j.hip), Dir(8 - j.turn), b.coat * 0.55f);
        std::vector<Point> front = {Add(beltAt, side, -b.waistW * 1.1f), Add(beltAt, side, -b.waistW * 0.1f),
                                    Add(low, side, -b.hipW * 0.2f), Add(low, side, -b.hipW * 1.0f)};
        DrawPolygon(c, front, Of(r.top, flap, -0.05f));
    }
}

void DrawHead(Canvas* c, const FigureBody& b, const Joints& j, Point hip) {
    const FigureRamps& r = b.ramps;
    Point head = At(hip, j.head);
    // The face is squared to the torso: the pose's head angle moves where the head sits, through
    // j.head, but does not tilt its features.
    Point fwd = Dir(j.torsoAngle - 90);
    Point up = Dir(j.torsoAngle);
    int neck = CanvasNewGroup(c);
    Point neckBase = At(hip, Add(j.shoulder, Dir(j.torsoAngle), b.upperArmW * 0.5f));
    DrawLimb(c, neckBase, b.neckW, At(hip, j.neckTop), b.neckW * 0.9f, Of(r.skin, neck, -0.1f));
    int g = CanvasNewGroup(c);
    float tilt = 180 - j.torsoAngle;
    if (b.bald) {
        DrawEllipse(c, head, b.headR * 0.98f, b.headR * 1.05f, tilt, Of(r.skin, g));
        DrawEllipse(c, Add(Add(head, fwd, b.headR * 0.98f), up, -b.headR * 0.08f), b.headR * 0.17f,
                    b.headR * 0.21f, tilt, Of(r.skin, g));
        int ear = CanvasNewGroup(c);
        DrawEllipse(c, Add(Add(head, fwd, -b.headR * 0.05f), up, -b.headR * 0.05f), b.headR * 0.15f,
                    b.headR * 0.22f, tilt, Of(r.skin, ear, -0.1f));
    } else {
        // The hair goes down first as a full skull, shifted back and up; the face is then set
        // forward and lower, so hair is left showing behind and on top.
        DrawEllipse(c, Add(Add(head, fwd, -b.headR * 0.12f), up, b.headR * 0.08f), b.headR * 1.02f,
                    b.headR * 1.05f, tilt, Of(r.hair, g));
        int face = CanvasNewGroup(c);
        DrawEllipse(c, Add(Add(head, fwd, b.headR * 0.22f), up, -b.headR * 0.12f), b.headR * 0.8f,
                    b.headR * 0.9f, tilt, Of(r.skin, face));
        // The nose and the ear.
        DrawEllipse(c, Add(Add(head, fwd, b.headR * 0.98f), up, -b.headR * 0.08f), b.headR * 0.16f,
                    b.headR * 0.2f, tilt, Of(r.skin, face));
        int ear = CanvasNewGroup(c);
        DrawEllipse(c, Add(Add(head, fwd, -b.headR * 0.05f), up, -b.headR * 0.05f), b.headR * 0.15f,
                    b.headR * 0.22f, tilt, Of(r.skin, ear, -0.1f));
        // A fringe over the brow.
        DrawEllipse(c, Add(Add(head, fwd, b.headR * 0.3f), up, b.headR * 0.62f), b.headR * 0.7f,
                    b.headR * 0.32f, tilt + 12, Of(r.hair, face + 0));
    }
    if (b.headband) {
        int band = CanvasNewGroup(c);
        Point mid = Add(head, up, b.headR * 0.42f);
        DrawLimb(c, Add(mid, fwd, -b.headR * 0.95f), 2.6f, Add(mid, fwd, b.headR * 0.92f), 2.4f,
                 Of(r.accent, band));
    }
    // A chin and a moustache in the hair ramp, so a bald fighter can still have a beard in his
    // hair colour.
    if (b.beard) {
        int beard = CanvasNewGroup(c);
        Point chin = Add(Add(head, fwd, b.headR * 0.35f), up, -b.headR * 0.62f);
        DrawEllipse(c, chin, b.headR * 0.62f, b.headR * 0.48f, tilt + 15, Of(r.hair, beard));
        DrawEllipse(c, Add(Add(head, fwd, b.headR * 0.55f), up, -b.headR * 0.2f), b.headR * 0.35f,
                    b.headR * 0.16f, tilt, Of(r.hair, beard));
    }
}

void Block(Canvas* c, Point at, int size, uint8_t index) {
    // Rounds down rather than towards zero, so blocks keep their spacing where coordinates go
    // negative.
    int x0 = int(std::floor(at.x)), y0 = int(std::floor(at.y));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) PutPixel(c, x0 + x, y0 + y, index);
    }
}

void DrawFace(Canvas* c, const FigureBody& b, const Pose& p, const Joints& j, Point hip) {
    const FigureRamps& r = b.ramps;
    Point head = At(hip, j.head);
    Point fwd = Dir(j.torsoAngle - 90);
    Point up = Dir(j.torsoAngle);
    // Features grow with the head, so a portrait keeps its face.
    int k = std::max(1, int(b.headR / 10.0f + 0.2f));
    // One feature block in canvas units. A headR of 15 gives 1.7, cut to 1 pixel; at three times
    // the size, 45 gives 4.7, cut to 4. The lower limit of 1 keeps small heads from losing their
    // face.
    float px = float(k);
    Point eye = Add(Add(head, fwd, b.headR * 0.55f), up, b.headR * 0.12f);
    Point behind = Add(eye, fwd, -px);
    if (p.eyesShut) {
        Block(c, behind, k, r.ink);
        Block(c, eye, k, r.ink);
    } else {
        Block(c, behind, k, r.eyeWhite);
        Block(c, eye, k, r.ink);
        // An open eye is two blocks of ink high beside the white; a shut one is a flat line of
        // two.
        Block(c, Add(eye, up, px), k, r.ink);
    }
    Point brow = Add(eye, up, b.headR * 0.22f + px);
    Block(c, Add(brow, fwd, -px), k, r.ink);
    Block(c, brow, k, r.ink);
    Point mouth = Add(Add(head, fwd, b.headR * 0.62f), up, -b.headR * 0.45f);
    Block(c, mouth, k, r.ink);
    Block(c, Add(mouth, fwd, -px), k, r.ink);
    if (p.mouthOpen) {
        Block(c, Add(mouth, up, -px), k, r.ink);
        Block(c, Add(Add(mouth, up, -px), fwd, -px), k, r.ink);
    }
}

// Enlarges a copy and leaves flags and ramps as they are. A new length added to FigureBody must
// join this list, or it keeps its small size in a portrait.
FigureBody Scaled(const FigureBody& b, float k) {
    FigureBody s = b;
    for (float* v : {&s.headR, &s.neck, &s.torso, &s.upperArm, &s.forearm, &s.handR, &s.thigh, &s.shin,
                     &s.foot, &s.neckW, &s.chestW, &s.waistW, &s.hipW, &s.upperArmW, &s.forearmW, &s.thighW,
                     &s.kneeW, &s.ankleW, &s.coat}) {
        *v *= k;
    }
    return s;
}

// Later parts cover earlier ones, so the order is the depth: far limbs, torso, near leg, head,
// then the near arm, which can pass in front of the face. The outline comes before the facial
// features, so they are placed on top of the finished figure.
void DrawAt(Canvas* c, const FigureBody& b, const Pose& p, const Joints& j, Point hip) {
    DrawBack(c, b, p, j, hip);
    DrawArm(c, b, p, j.farArm, hip, kFarBias, false);
    DrawLeg(c, b, j.farLeg, hip, kFarBias);
    DrawTorso(c, b, j, hip);
    DrawLeg(c, b, j.nearLeg, hip, 0);
    DrawHead(c, b, j, hip);
    DrawArm(c, b, p, j.nearArm, hip, 0, true);
    CanvasOutline(c, b.ramps.ink);
    DrawFace(c, b, p, j, hip);
}

Point HipFor(const FigureBody& b, const Pose& p, const Joints& j, float originX, float originY) {
    // Raises the hip by the figure's reach below it. In Kestrel's stance the near ankle is 89.3
    // down with a radius of 6, so the hip sits 95.3 above originY; lift raises it further.
    return Point{originX + p.x, originY - p.lift - Lowest(b, j)};
}

}  // namespace

Point DrawFigure(Canvas* canvas, const FigureBody& body, const Pose& pose, float originX, float originY) {
    Joints j = Skeleton(body, pose);
    Point hip = HipFor(body, pose, j, originX, originY);
    DrawAt(canvas, body, pose, j, hip);
    return hip;
}

void DrawBust(Canvas* canvas, const FigureBody& body, const Pose& pose, float scale, float x, float y) {
    FigureBody big = Scaled(body, scale);
    Joints j = Skeleton(big, pose);
    // Pins the top of the neck to (x, y), so the pose's x and lift and the floor play no part and
    // the body runs down from there.
    Point hip = Point{x - j.neckTop.x, y - j.neckTop.y};
    DrawAt(canvas, big, pose, j, hip);
}

// Boxes are relative to an origin of (0, 0) on the floor, so anything above it has a negative y.
FigureBoxes FigureBoxesOf(const FigureBody& b, const Pose& p) {
    Joints j = Skeleton(b, p);
    Point hip = HipFor(b, p, j, 0, 0);
    auto around = [](std::initializer_list<std::pair<Point, float>> points) {
        // Opposite extremes let the first point set all four sides; the list must hold at least
        // one.
        float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
        for (const auto& [q, r] : points) {
            x1 = std::min(x1, q.x - r);
            y1 = std::min(y1, q.y - r);
            x2 = std::max(x2, q.x + r);
            y2 = std::max(y2, q.y + r);
        }
        // Rounds outwards, so the whole-number box never cuts into the shape.
        return Box{int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2))};
    };
    FigureBoxes out;
    out.upper = around({{At(hip, j.head), b.headR},
                        {At(hip, j.shoulder), b.chestW * 0.8f},
                        {At(hip, j.hip), b.hipW * 0.8f}});
    out.legs = around({{At(hip, j.hip), b.hipW * 0.7f},
                       {At(hip, j.nearLeg.joint), b.kneeW},
                       {At(hip, j.farLeg.joint), b.kneeW},
                       {At(hip, j.nearLeg.end), b.ankleW},
                       {At(hip, j.farLeg.end), b.ankleW}});
    // Striking boxes follow the near limbs only, so an attack pose must hit with the near arm or
    // leg. The padding reaches past the drawing: a handR of 7 gives 12 around the fist.
    out.fist = around({{At(hip, j.nearArm.tip), b.handR + 5}, {At(hip, j.nearArm.end), b.forearmW + 3}});
    out.foot = around({{At(hip, j.nearLeg.tip), b.ankleW + 6}, {At(hip, j.nearLeg.end), b.ankleW + 4}});
    return out;
}

// Gives the same place as the drawn fist when called with the body, pose and origin passed to
// DrawFigure.
Point FigureNearFist(const FigureBody& body, const Pose& pose, float originX, float originY) {
    Joints j = Skeleton(body, pose);
    return At(HipFor(body, pose, j, originX, originY), j.nearArm.tip);
}

Point FigureNearFoot(const FigureBody& body, const Pose& pose, float originX, float originY) {
    Joints j = Skeleton(body, pose);
    return At(HipFor(body, pose, j, originX, originY), j.nearLeg.tip);
}
