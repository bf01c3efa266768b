// The stage's shadow settings, as the floor shadows of players, projectiles
// and explods read them.
#pragma once

#include <cstdint>

struct ShadowSettings {
    int32_t intensity;  // 0 .. 256: how far the floor under the shape is darkened
    uint32_t colour;    // pixel value in the render target's format; 0 none
    float yScale;       // vertical squash of the shadow
    int32_t fadeNear;   // heights (y, negative upwards) over which the shadow fades out;
    int32_t fadeFar;    // no fading unless near < far
};
