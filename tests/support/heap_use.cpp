/*
 * Reads how many heap bytes are live from the allocator the build uses, so that two readings show
 * what was kept between them.
 */
#include "tests/support/heap_use.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZEMRA_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEMRA_SANITIZER_HEAP 1
#endif

#ifdef ZEMRA_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>

int64_t HeapBytesInUse() {
    return int64_t(__sanitizer_get_current_allocated_bytes());
}
#else
#include <malloc.h>

int64_t HeapBytesInUse() {
    const struct mallinfo2 m = mallinfo2();
    // Blocks obtained through mmap are counted in hblkhd, not in uordblks.
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
}
#endif
