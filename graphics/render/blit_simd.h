// Which vector path the blitters draw with: SSE2, which every x86-64
// processor runs, or AVX2 or AVX-512 where the processor has them. Every path
// draws exactly the same pixels; the widest the processor runs is taken at
// start-up, and tests and benchmarks may choose any other it runs.
#pragma once

#include <cstdint>

enum BlitPath : int32_t {
    kBlitPathSse2 = 0,
    kBlitPathAvx2 = 1,
    kBlitPathAvx512 = 2,  // its F, BW and VBMI parts
};

// The widest path this processor runs.
BlitPath BlitPathBest();
// The path the blitters draw with now.
BlitPath BlitPathGet();
// Draws with path from now on when the processor runs it: 1; else 0 and the
// path stays.
int32_t BlitPathSet(BlitPath path);
