// The camera: its follow of the players within the stage's bounds, the
// vertical fit of the stage's rows to the view, and the coordinate helpers
// that screen positions across the engine are measured with.
#pragma once

#include <cstdint>

#include "character/fight/shake.h"

struct Camera {
    float x;  // game units; 0 is the middle of the stage
    float y;
    int32_t wholeX;  // trunc of x and y after every update
    int32_t wholeY;
    float targetX;
    float targetY;
    int32_t drawOffsetX;   // stage units; stays 0
    int32_t drawOffsetY;   // fit top + shake offset y
    int32_t shakeOffsetX;  // stage units; stays 0
    int32_t shakeOffsetY;
    int32_t fitTop;  // stage units
    int32_t fitBottom;
    ShakeRecord shake;  // the running screen shake
};

// One follow step. Runs several times per tick: in the fight tick, after each
// player's stage bound and after each bind.
void CameraUpdate();
// The vertical fit and the draw offset y.
void CameraFitVertical();
// What screen positions are measured from: draw offset × stage scale + camera.
float CameraOriginX();
float CameraOriginY();
// A value given for a 320-wide screen, in game units.
float GameScaleWidth(float x);
