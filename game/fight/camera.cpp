/*
 * Follows the players with the fight camera and fits the stage's rows to the height of the view.
 * CameraUpdate refreshes the players' screen positions, takes the outermost players from
 * FindCameraPlayers, works out a target, steps towards it and clamps the result to the stage
 * bounds. It then has CameraFitVertical set the draw offset before refreshing the positions again,
 * because the origin functions combine that offset with the camera position. The state lives in
 * the camera of the record returned by Fight(), and without that record the updates do nothing.
 */
#include "game/fight/camera.h"

#include <cmath>
#include <cstdlib>

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/player/player_screen.h"
#include "game/fight/fight_vars.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

int32_t Trunc(double x) {
    return FloatToIntSat(x);
}

// What keeps the camera moving: the outermost players that move it
// sideways, with the width terms of their edges, and the highest one that
// moves it vertically.
struct CameraPlayers {
    Player* left = nullptr;
    Player* right = nullptr;
    Player* high = nullptr;
    int32_t leftWidth = 0;
    int32_t rightWidth = 0;
};

// Players are ranked by their outer edge, not by position, so a wide player can win over one
// standing further out. One player may be both left and right, and ties keep the lower slot. Game
// must exist, which CameraUpdate ensures by testing Fight() first.
CameraPlayers FindCameraPlayers() {
    CameraPlayers c;
    int32_t leftKey = 0, rightKey = 0;
    GameVars& g = *Game;
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = PlayerAtSlot(s);
        if (!p || !p->active) continue;
        if (p->moveCameraX) {
            float scale = PlayerCharScale(p);
            // The left-hand width is the front one for a player facing left and the back one
            // otherwise; b below is the right-hand counterpart.
            int32_t a =
                RoundToInt(double(float(p->facing == -1 ? p->edgeWidthFront : p->edgeWidthBack) * scale));
            int32_t b =
                RoundToInt(double(float(p->facing == 1 ? p->edgeWidthFront : p->edgeWidthBack) * scale));
            int32_t x = Trunc(p->posX);
            int32_t l = Int64ToIntSat(int64_t(x) - a);
            int32_t r = Int64ToIntSat(int64_t(x) + b);
            if (!c.left || l < leftKey) {
                c.left = p;
                c.leftWidth = a;
                leftKey = l;
            }
            if (!c.right || r > rightKey) {
                c.right = p;
                c.rightWidth = b;
                rightKey = r;
            }
        }
        // Heights are negative, so the smallest posY is the highest player.
        if (p->moveCameraY && (!c.high || p->posY < c.high->posY)) c.high = p;
    }
    return c;
}

void UpdateScreenPositions() {
    GameVars& g = *Game;
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = PlayerAtSlot(s);
        if (p && p->active) PlayerScreenPosUpdate(p);
    }
}

float Clamp(float v, float lo, float hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

}  // namespace

void CameraUpdate() {
    FightVars* f = Fight();
    if (!f) return;
    const Stage& st = f->stage;
    Camera& c = f->camera;
    float scale = st.coordMap.xScale;
    int32_t T = Trunc(double(float(st.tension) * scale));
    int32_t FT = Trunc(double(float(st.floorTension) * scale));
    float VF = st.verticalFollow;
    int32_t W = Trunc(double(Game->settings.gameCoord.width));
    float speed = float(W) / 320.0f;
    // The previous targets, saved before they are overwritten, because the smoothing further down
    // blends them with the new ones.
    float Q = c.targetX;
    float R = c.targetY;

    UpdateScreenPositions();
    CameraPlayers cp = FindCameraPlayers();
    if (cp.left && cp.right && cp.high) {
        float A = float(cp.leftWidth);
        float B = float(cp.rightWidth);
        float E = float(W / 2);
        // Room left before the left player's edge enters the tension border; negative means it is
        // inside. With W 320, T 60, camera 0, position -120 and width 15, F is -120 + 160 - 60 -
        // 15 = -35. N is the same measure on the right.
        int32_t F = Trunc(double(float(Trunc(cp.left->posX)) - c.x + E - float(T) - A));
        int32_t N = Trunc(double(float(int64_t(W) - T - 1) - E - (float(Trunc(cp.right->posX)) - c.x) - B));
        int32_t leftEdge = Int64ToIntSat(int64_t(RoundToInt(cp.left->posX)) - cp.leftWidth);
        int32_t rightEdge = Int64ToIntSat(int64_t(RoundToInt(cp.right->posX)) + cp.rightWidth);
        // Centres between the two edges when both are inside their borders, or when one needs more
        // movement than the other side has room for. With edges -135 and 79, F is -35 and N is 20,
        // so the target is -28. An overlap of just 1 on one side leaves the target alone.
        if ((F < 0 && N < 0) || ((F < -1 || N < -1) && int64_t(F) + N < 0))
            c.targetX = float((int64_t(leftEdge) + rightEdge) / 2);
        else if (F < -1)
            c.targetX = c.x + float(F);
        else if (N < -1)
            c.targetX = c.x - float(N);
        // A player running outwards faster than the normal step raises the step to its own speed,
        // provided the opposite side still has room, so the camera keeps up with it.
        if (cp.left->velX < -speed && F < 0 && N > 0) speed = std::fabs(cp.left->velX);
        if (cp.right->velX > speed && N < 0 && F > 0) speed = std::fabs(cp.right->velX);
        c.targetY = float(Trunc(double(float(FT) + cp.high->posY))) * VF;
    }
    int32_t roundState = f->round.state;
    if (roundState != kRoundFadeIn) {
        // The average with the old target is halved as an integer: 50 and 21 give 35. Fade-in
        // skips the smoothing, and x then jumps straight to its target.
        c.targetX = float(Trunc(double(c.targetX + Q)) / 2);
        if (std::fabs(c.targetY - R) > 1.0f) c.targetY = c.targetY * 0.15f + R * 0.85f;
    }
    if (!Game->paused) {
        if (roundState == kRoundFadeIn) c.x = c.targetX;
        if (c.targetX > c.x) c.x += speed;
        if (c.targetX < c.x) c.x -= speed;
        float s = float(W) * 0.5f / 320.0f;
        float D = float(5 * W / 320);
        if (c.targetY > c.y) {
            c.y += s;
            // Beyond a distance of D the step gains a share of the remaining gap, so far targets
            // are approached faster. With W 320, a follow of 0.5, y 0 and target 20, y becomes 0.5
            // and then 1.475.
            if (c.targetY - D > c.y) c.y += VF * (c.targetY - c.y) / 10.0f;
            if (c.y >= c.targetY - s) c.y = c.targetY;
        }
        if (c.targetY < c.y) {
            c.y -= s;
            if (c.targetY + D < c.y) c.y -= VF * (c.y - c.targetY) / 10.0f;
            if (c.y <= c.targetY + s) c.y = c.targetY;
        }
    }
    // Ends the back-and-forth that a fixed step makes around a near target: from 0 towards 1 at
    // speed 2, x goes to 2 and back to 0, and lands on 1 here. This also applies while paused.
    if (float(std::abs(int64_t(Trunc(double(c.x - c.targetX))))) <= 2.0f * speed) c.x = c.targetX;
    c.x = Clamp(c.x, float(st.boundLeft) * scale, float(st.boundRight) * scale);
    c.y = Clamp(c.y, float(st.boundHigh) * scale, float(st.boundLow) * scale);
    c.wholeX = Trunc(c.x);
    c.wholeY = Trunc(c.y);
    CameraFitVertical();
    UpdateScreenPositions();
}

void CameraFitVertical() {
    FightVars* f = Fight();
    if (!f) return;
    const Stage& st = f->stage;
    Camera& c = f->camera;
    float scale = st.coordMap.xScale;
    if (!(scale > 0.0f)) scale = 1.0f;
    int32_t V = Trunc(std::floor(double(float(Trunc(Game->settings.gameCoord.height)) / scale) + 0.5));
    int64_t diff = int64_t(Trunc(st.coord.height)) - V;
    int64_t top, bottom;
    if (diff >= 0) {
        // The surplus rows are split in the ratio of the two cuts, and the bottom never loses more
        // than cutLow. With cuts 30 and 10, a surplus of 20 gives 15 and 5; a surplus of 60 gives
        // 45 and 15, corrected to 50 and 10.
        int64_t cuts = int64_t(st.cutHigh) + st.cutLow;
        top = cuts > 0 ? int64_t(st.cutHigh) * diff / cuts : diff;
        bottom = diff - top;
        if (bottom > st.cutLow) {
            bottom = st.cutLow;
            top = diff - st.cutLow;
        }
    } else {
        // Here the view is taller than the stage and both values are negative. A diff of -31 gives
        // -15 and -16; with overdrawLow 10 that becomes -21 and -10, so the sum stays equal to
        // diff.
        top = diff / 2;
        bottom = diff - top;
        if (-bottom > st.overdrawLow) {
            bottom = -int64_t(st.overdrawLow);
            top = diff + st.overdrawLow;
        }
    }
    c.fitTop = Int64ToIntSat(top);
    c.fitBottom = Int64ToIntSat(bottom);
    c.drawOffsetY = Int64ToIntSat(top + c.shakeOffsetY);
}

float CameraOriginX() {
    FightVars* f = Fight();
    if (!f) return 0.0f;
    return float(f->camera.drawOffsetX) * f->stage.coordMap.xScale + f->camera.x;
}

float CameraOriginY() {
    FightVars* f = Fight();
    if (!f) return 0.0f;
    return float(f->camera.drawOffsetY) * f->stage.coordMap.xScale + f->camera.y;
}

float GameScaleWidth(float x) {
    int32_t width = Game ? Trunc(double(Game->settings.gameCoord.width)) : 320;
    return x * float(width) / 320.0f;
}
