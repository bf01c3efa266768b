/*
 * Finds the widest vector path the processor runs, once, and keeps the path in use in a static
 * that starts there and that BlitPathSet may change.
 */
#include "graphics/render/blit_simd.h"

#include "graphics/render/blit_ops.h"

namespace {

BlitPath Detect() {
#if ZEMRA_BLIT_WIDE
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi")) {
        return kBlitPathAvx512;
    }
    if (__builtin_cpu_supports("avx2")) return kBlitPathAvx2;
#endif
    return kBlitPathSse2;
}

BlitPath& Current() {
    static BlitPath path = BlitPathBest();
    return path;
}

}  // namespace

BlitPath BlitPathBest() {
    static const BlitPath best = Detect();
    return best;
}

BlitPath BlitPathGet() {
    return Current();
}

int32_t BlitPathSet(BlitPath path) {
    // The comparison relies on the enum values rising with width.
    if (path < kBlitPathSse2 || path > BlitPathBest()) return 0;
    Current() = path;
    return 1;
}
