#include "graphics/anim/clsn.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One-box list; freed by the test.
ClsnList* Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ClsnList* list = ClsnListCreate(1);
    ClsnListAddBox(list, x1, y1, x2, y2);
    return list;
}

TEST(ClsnList, CreateAddAndRelease) {
    EXPECT_EQ(ClsnListCreate(0), nullptr);
    EXPECT_EQ(ClsnListCreate(-3), nullptr);
    ClsnList* list = ClsnListCreate(2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->enabled, 1);
    EXPECT_EQ(list->boxCount, 2);
    EXPECT_EQ(list->filled, 0);
    EXPECT_EQ(list->referenceCount, 1);
    EXPECT_EQ(ClsnListAddBox(list, 1, 2, 3, 4), 1);
    EXPECT_EQ(ClsnListAddBox(list, 5, 6, 7, 8), 1);
    EXPECT_EQ(ClsnListAddBox(list, 9, 9, 9, 9), 0);
    EXPECT_EQ(list->filled, 2);
    EXPECT_EQ(list->boxes[1].x1, 5);
    EXPECT_EQ(list->boxes[1].y2, 8);
    EXPECT_EQ(list->boxes[1].kind, 0);
    // A shared list survives until its last holder lets go (the sanitizers see a leak or a double free).
    ++list->referenceCount;
    ClsnListRelease(list);
    EXPECT_EQ(list->referenceCount, 1);
    ClsnListRelease(list);
    ClsnListRelease(nullptr);
}

struct OverlapCase {
    int32_t a[4];
    int aMirrored;
    int32_t b[4];
    int bMirrored;
    int32_t dx, dy;
    int expected;
};

TEST(ClsnOverlap, Table) {
    const OverlapCase cases[] = {
        // Touching edges overlap; a gap of one unit does not.
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, 10, 0, 1},
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, 11, 0, 0},
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, 0, 10, 1},
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, 0, 11, 0},
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, -5, -5, 1},
        {{0, 0, 10, 10}, 0, {0, 0, 5, 5}, 0, -6, 0, 0},
        // Right-facing A against left-facing B: B covers dx - 30 to dx.
        {{0, -50, 30, 0}, 0, {0, -50, 30, 0}, 1, 40, 0, 1},
        {{0, -50, 30, 0}, 0, {0, -50, 30, 0}, 1, 60, 0, 1},
        {{0, -50, 30, 0}, 0, {0, -50, 30, 0}, 1, 61, 0, 0},
        // A facing left turns its box to -30..0.
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 0, -60, 0, 1},
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 0, -61, 0, 0},
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 0, 1, 0, 0},
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 1, 0, 0, 1},
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 1, 30, 0, 1},
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 1, 31, 0, 0},
        // Boxes are never mirrored vertically.
        {{0, -50, 30, 0}, 1, {0, -50, 30, 0}, 1, 0, 51, 0},
        // Mirrored flags other than 0 or 1 give no overlap.
        {{0, 0, 10, 10}, 2, {0, 0, 10, 10}, 0, 0, 0, 0},
        {{0, 0, 10, 10}, 0, {0, 0, 10, 10}, -1, 0, 0, 0},
        // Offsets far apart do not wrap around.
        {{0, 0, 10, 10}, 0, {INT_MIN, 0, INT_MIN + 5, 10}, 0, INT_MIN, 0, 0},
    };
    for (const OverlapCase& c : cases) {
        ClsnList* a = Box(c.a[0], c.a[1], c.a[2], c.a[3]);
        ClsnList* b = Box(c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_EQ(ClsnOverlap(a, c.aMirrored, b, c.bMirrored, c.dx, c.dy), c.expected)
            << "A (" << c.a[0] << "," << c.a[1] << "," << c.a[2] << "," << c.a[3] << ") m" << c.aMirrored
            << " B (" << c.b[0] << "," << c.b[1] << "," << c.b[2] << "," << c.b[3] << ") m" << c.bMirrored
            << " at " << c.dx << "," << c.dy;
        ClsnListRelease(a);
        ClsnListRelease(b);
    }
}

TEST(ClsnOverlap, AnyPairOfSeveralBoxes) {
    ClsnList* a = ClsnListCreate(2);
    ClsnListAddBox(a, 0, 0, 10, 10);
    ClsnListAddBox(a, 100, 0, 110, 10);
    ClsnList* b = ClsnListCreate(2);
    ClsnListAddBox(b, -500, -500, -400, -400);
    ClsnListAddBox(b, 0, 0, 2, 2);
    EXPECT_EQ(ClsnOverlap(a, 0, b, 0, 105, 5), 1);  // second box of A, second of B
    EXPECT_EQ(ClsnOverlap(a, 0, b, 0, 50, 5), 0);
    EXPECT_EQ(ClsnOverlap(b, 0, a, 0, -105, -5), 1);  // the test is symmetric
    ClsnListRelease(a);
    ClsnListRelease(b);
}

TEST(ClsnOverlap, DisabledOrNullNeverOverlaps) {
    ClsnList* a = Box(0, 0, 10, 10);
    ClsnList* b = Box(0, 0, 10, 10);
    EXPECT_EQ(ClsnOverlap(a, 0, b, 0, 0, 0), 1);
    b->enabled = 0;
    EXPECT_EQ(ClsnOverlap(a, 0, b, 0, 0, 0), 0);
    EXPECT_EQ(ClsnOverlap(b, 0, a, 0, 0, 0), 0);
    EXPECT_EQ(ClsnOverlap(nullptr, 0, a, 0, 0, 0), 0);
    EXPECT_EQ(ClsnOverlap(a, 0, nullptr, 0, 0, 0), 0);
    ClsnListRelease(a);
    ClsnListRelease(b);
}

}  // namespace
