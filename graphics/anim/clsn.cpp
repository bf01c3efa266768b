/*
 * Keeps counted lists of collision boxes and tests two of them for overlap. A list is created with
 * a fixed number of zeroed boxes, filled in order by ClsnListAddBox, and deleted when its last
 * reference is released. ClsnOverlap moves each box of B into A's frame and compares it there with
 * every box of A until one pair meets.
 */
#include "graphics/anim/clsn.h"

#include <new>

#include "services/core/error_state.h"

ClsnList* ClsnListCreate(int32_t n) {
    if (n <= 0) return nullptr;
    auto* list = new (std::nothrow) ClsnList();
    if (!list) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    try {
        // All n boxes exist from the start, and the overlap test walks boxCount, not filled. A box
        // not yet added counts as a single point at the origin.
        list->boxes.assign(size_t(n), ClsnBox{});
    } catch (const std::bad_alloc&) {
        delete list;
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    list->enabled = 1;
    list->boxCount = n;
    list->filled = 0;
    list->referenceCount = 1;
    return list;
}

void ClsnListRelease(ClsnList* list) {
    if (!list) return;
    if (--list->referenceCount <= 0) delete list;
}

int ClsnListAddBox(ClsnList* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!list || list->filled >= list->boxCount) return 0;
    list->boxes[size_t(list->filled++)] = ClsnBox{0, x1, y1, x2, y2};
    return 1;
}

namespace {

// Extents in A's frame, 64-bit so that offsets from far-apart objects cannot wrap.
struct Span {
    int64_t x1, y1, x2, y2;
};

// Expects x1 <= x2 and y1 <= y2 in both spans; the corners are not put in order here.
bool SpansMeet(const Span& a, const Span& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// One list against one box already placed in A's frame. The list's boxes keep
// their own side unless A faces left, which turns them about the origin.
bool ListMeetsPlain(const ClsnList* a, const Span& box) {
    for (int32_t i = 0; i < a->boxCount; ++i) {
        const ClsnBox& b = a->boxes[size_t(i)];
        if (SpansMeet(Span{b.x1, b.y1, b.x2, b.y2}, box)) return true;
    }
    return false;
}

bool ListMeetsMirrored(const ClsnList* a, const Span& box) {
    for (int32_t i = 0; i < a->boxCount; ++i) {
        const ClsnBox& b = a->boxes[size_t(i)];
        // Negating swaps the two ends, so -10..30 becomes -30..10 and x1 stays the smaller. The
        // widening comes first because negating the lowest int32 would overflow.
        if (SpansMeet(Span{-int64_t(b.x2), b.y1, -int64_t(b.x1), b.y2}, box)) return true;
    }
    return false;
}

}  // namespace

int ClsnOverlap(const ClsnList* a, int aMirrored, const ClsnList* b, int bMirrored, int32_t dx, int32_t dy) {
    if (!a || !b || !a->enabled || !b->enabled) return 0;
    if ((aMirrored != 0 && aMirrored != 1) || (bMirrored != 0 && bMirrored != 1)) return 0;
    for (int32_t j = 0; j < b->boxCount; ++j) {
        const ClsnBox& box = b->boxes[size_t(j)];
        Span placed;
        if (bMirrored) {
            // With dx = 100, a mirrored box 5..20 lands on 80..95; unmirrored it lands on
            // 105..120.
            placed =
                Span{int64_t(dx) - box.x2, int64_t(dy) + box.y1, int64_t(dx) - box.x1, int64_t(dy) + box.y2};
        } else {
            placed =
                Span{int64_t(dx) + box.x1, int64_t(dy) + box.y1, int64_t(dx) + box.x2, int64_t(dy) + box.y2};
        }
        if (aMirrored ? ListMeetsMirrored(a, placed) : ListMeetsPlain(a, placed)) return 1;
    }
    return 0;
}
