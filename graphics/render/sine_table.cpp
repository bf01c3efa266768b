#include "graphics/render/sine_table.h"

#include <cmath>
#include <new>

int32_t* SineTable = nullptr;

int GfxInitSineTable() {
    if (!SineTable) {
        SineTable = new (std::nothrow) int32_t[kSineTableSize];
        if (!SineTable) return 0;
    }
    // Degrees to radians with the factor rounded to single precision: a few
    // entries (30 and 150 degrees among them) depend on that rounding.
    const double k = 0.01745329238474369;
    for (int32_t i = 0; i < kSineTableSize; ++i) {
        SineTable[i] = int32_t(std::sin(double(i) * k * 0.125) * 1024.0);
    }
    SineTable[0] = 0;
    SineTable[720] = 1024;
    SineTable[1440] = 0;
    SineTable[2160] = -1024;
    SineTable[2880] = 0;
    return 1;
}

void GfxFreeSineTable() {
    delete[] SineTable;
    SineTable = nullptr;
}
