// What the heap holds for the process, to bound the memory a load keeps.
#pragma once

#include <cstdint>

// Bytes allocated and not yet freed, from the sanitizer's allocator in a
// sanitized build and from the C library's otherwise (the main arena and
// mapped blocks: allocations of the thread calling it).
int64_t HeapBytesInUse();
