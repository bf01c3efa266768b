// Collision boxes: reference-counted lists of axis-aligned boxes shared between
// animation frames, and the overlap test of two lists on facing objects.
#pragma once

#include <cstdint>
#include <vector>

struct ClsnBox {
    int32_t kind;  // always 0 for boxes read from animation text
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct ClsnList {
    int32_t enabled;   // a list whose flag is 0 never overlaps anything
    int32_t boxCount;  // boxes declared (at least 1); the overlap test walks this many
    std::vector<ClsnBox> boxes;
    int32_t filled;  // boxes written so far
    int32_t referenceCount;
};

// Null for n <= 0 or when memory runs out (OutOfMemoryFlag set then).
ClsnList* ClsnListCreate(int32_t n);
// Drops one reference; the last one frees the list. Null accepted.
void ClsnListRelease(ClsnList* list);
// 1 when stored as the next box (kind 0), 0 when the list is already full.
int ClsnListAddBox(ClsnList* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// 1 when a box of A overlaps a box of B, B's origin lying at (dx, dy) in A's
// frame. Mirrored is 1 for an object facing left, 0 otherwise; any other value,
// a null or a disabled list gives 0. Touching edges overlap.
int ClsnOverlap(const ClsnList* a, int aMirrored, const ClsnList* b, int bMirrored, int32_t dx, int32_t dy);
