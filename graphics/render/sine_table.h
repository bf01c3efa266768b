// Sines in steps of 1/8 degree for the rotated blitters; 1024 = 1.0.
#pragma once

#include <cstdint>

constexpr int32_t kSineTableSize = 3600;  // 450 degrees; the blitters read entries 0 .. 2879
constexpr int32_t kSineFullTurn = 2880;   // 360 degrees
constexpr int32_t kSineQuarterTurn = 720;

// Null until GfxInitSineTable has run.
extern int32_t* SineTable;

// Allocates the table on the first call (a later call fills the same block
// again) and fills it; 0 when it cannot be allocated, else 1.
int GfxInitSineTable();
// Frees the table; GfxQuit calls it.
void GfxFreeSineTable();
