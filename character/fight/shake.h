// A screen shake: the game's running one, and the two every hit definition
// carries (the hit's and the fall's).
#pragma once

#include <cstdint>

struct ShakeRecord {
    int32_t elapsed;  // ticks
    int32_t time;
    float freq;
    float ampl;  // game units
    float phase;
};
