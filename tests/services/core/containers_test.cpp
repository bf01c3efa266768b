#include "services/core/containers.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/core/error_state.h"

namespace {

struct Item {
    int value;
};

// Builds a pool of the given capacity whose used slots are exactly `used`.
Pool<Item>* PoolWithSlots(int capacity, std::vector<int> used) {
    Pool<Item>* p = PoolCreate<Item>(capacity);
    for (int i = 0; i < capacity; ++i) EXPECT_EQ(PoolAdd(p, Item{i}, 0, i), i);
    for (int i = capacity - 1; i >= 0; --i) {
        bool keep = false;
        for (int u : used) keep |= u == i;
        if (!keep) PoolRemove(p, i);
    }
    return p;
}

TEST(Pool, FreeSlotChoice) {
    struct Case {
        int capacity;
        std::vector<int> used;
        int expected;
    } cases[] = {
        {3, {}, 0},          // empty: slot 0
        {3, {1, 2}, 0},      // front of a contiguous block
        {10, {3, 4, 5}, 2},  // grows towards the front first, not slot 6
        {10, {0, 1, 2}, 3},  // block at the front grows at its end
        {4, {0, 1, 3}, 2},   // holes are refilled first
        {6, {0, 2, 5}, 1},   // lowest hole above first used
        {3, {0, 1, 2}, -1},  // full
    };
    for (const Case& c : cases) {
        Pool<Item>* p = PoolWithSlots(c.capacity, c.used);
        EXPECT_EQ(PoolFreeSlot(p), c.expected) << "capacity " << c.capacity;
        PoolFree(p);
    }
}

TEST(Pool, AddRemoveKeepsBoundsAndSerials) {
    Pool<Item>* p = PoolCreate<Item>(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PoolAdd(p, Item{10}, 1, 1), 0);
    EXPECT_EQ(PoolAdd(p, Item{11}, 1, 2), 1);
    EXPECT_EQ(PoolAdd(p, Item{12}, 1, 3), 2);
    EXPECT_EQ(p->serialCounter, 3);

    // Full: refused, no serial consumed.
    EXPECT_EQ(PoolAdd(p, Item{13}, 1, 4), -1);
    EXPECT_EQ(p->serialCounter, 3);

    PoolRemove(p, 0);
    EXPECT_EQ(p->firstUsed, 1);
    EXPECT_EQ(p->lastUsed, 2);
    // The removed slot keeps its stale element and header, only the used flag goes.
    EXPECT_EQ(p->At(0)->value, 10);
    EXPECT_EQ(p->Slot(0).key, 1);
    EXPECT_EQ(p->Slot(0).used, 0);

    EXPECT_EQ(PoolAdd(p, Item{14}, 1, 5), 0);
    EXPECT_EQ(p->Slot(0).serial, 3);

    // Removing a free or out-of-range slot changes nothing.
    PoolRemove(p, 0);
    int count = p->usedCount;
    PoolRemove(p, 0);
    PoolRemove(p, -1);
    PoolRemove(p, 99);
    EXPECT_EQ(p->usedCount, count);

    PoolRemove(p, 1);
    PoolRemove(p, 2);
    EXPECT_EQ(p->usedCount, 0);
    EXPECT_EQ(p->firstUsed, 0);
    EXPECT_EQ(p->lastUsed, 0);
    EXPECT_EQ(PoolFind(p, 1, 3), -1);
    PoolFree(p);
}

TEST(Pool, FindUsesSentinelAndPrefersLowestSlot) {
    Pool<Item>* p = PoolWithSlots(8, {1, 2, 4, 7});
    EXPECT_EQ(PoolFind(p, 0, 4), 4);
    EXPECT_EQ(PoolFind(p, 0, 7), 7);   // last slot: the extra sentinel header is used
    EXPECT_EQ(PoolFind(p, 0, 3), -1);  // stale header of a removed slot is not found
    EXPECT_EQ(PoolFind(p, 5, 5), -1);
    EXPECT_EQ(PoolFindPtr(p, 0, 2)->value, 2);
    EXPECT_EQ(PoolFindPtr(p, 9, 9), nullptr);

    // Same pair twice: the lower slot wins.
    EXPECT_EQ(PoolAdd(p, Item{100}, 0, 7), 3);
    EXPECT_EQ(PoolFind(p, 0, 7), 3);
    PoolFree(p);

    // Contiguous block ending at the final slot.
    Pool<Item>* q = PoolWithSlots(4, {2, 3});
    EXPECT_EQ(PoolFind(q, 0, 3), 3);
    EXPECT_EQ(PoolFind(q, 0, 1), -1);
    PoolFree(q);
}

TEST(Pool, Iteration) {
    Pool<Item>* p = PoolWithSlots(6, {1, 3, 4});
    std::vector<int> seen;
    for (Item* it = PoolFirst(p); it; it = PoolNext(p)) seen.push_back(it->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    PoolFree(p);
    Pool<Item>* empty = PoolCreate<Item>(2);
    EXPECT_EQ(PoolFirst(empty), nullptr);
    EXPECT_EQ(PoolNext(empty), nullptr);
    PoolFree(empty);
}

TEST(Pool, GrowCloneCopy) {
    Pool<Item>* p = PoolWithSlots(3, {0, 2});
    EXPECT_EQ(PoolGrow(p, 3), 1);
    EXPECT_EQ(PoolGrow(p, 2), 0);
    EXPECT_EQ(p->capacity, 3);
    ASSERT_EQ(PoolGrow(p, 6), 1);
    EXPECT_EQ(p->capacity, 6);
    EXPECT_EQ(PoolFind(p, 0, 2), 2);  // elements keep their slots
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(p->Slot(i).used, 0);
        EXPECT_EQ(p->At(i)->value, 0);
    }

    Pool<Item>* c = PoolClone(p);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->capacity, 6);
    EXPECT_EQ(c->serialCounter, p->serialCounter);
    EXPECT_EQ(PoolFind(c, 0, 0), 0);
    EXPECT_EQ(c->slots.size(), 7u);
    EXPECT_EQ(c->slots[6].tag, 0);

    Pool<Item>* small = PoolCreate<Item>(1);
    ASSERT_EQ(PoolCopy(small, p), small);
    EXPECT_EQ(small->capacity, 6);
    EXPECT_EQ(small->usedCount, 2);
    EXPECT_EQ(PoolFindPtr(small, 0, 2)->value, 2);
    PoolFree(p);
    PoolFree(c);
    PoolFree(small);
}

TEST(Pool, RefusesBadCapacities) {
    EXPECT_EQ(PoolCreate<Item>(-1), nullptr);
    EXPECT_EQ(PoolCreate<Item>(INT32_MAX), nullptr);
    struct Big {
        char bytes[1 << 20];
    };
    EXPECT_EQ(PoolCreate<Big>(100000), nullptr);  // 100 GB: a broken header count
    Pool<Item>* p = PoolCreate<Item>(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PoolAdd(p, Item{1}, 0, 0), -1);
    EXPECT_EQ(PoolGrow(p, -5), 0);
    EXPECT_EQ(PoolGrow(p, INT32_MAX), 0);
    EXPECT_EQ(p->capacity, 0);
    PoolFree(p);
}

TEST(PtrVec, DoublesAndKeepsPointers) {
    PtrVec<int>* v = PtrVecCreate<int>(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->capacity, 8);
    EXPECT_EQ(v->itemSize, int(sizeof(void*)));
    int values[9];
    for (int i = 0; i < 9; ++i) ASSERT_NE(PtrVecPush(v, &values[i]), nullptr);
    EXPECT_EQ(v->capacity, 16);
    EXPECT_EQ(v->count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v->items[i], &values[i]);
    PtrVecFree(v);
}

TEST(EventRing, DropsOldestWhenFull) {
    EventRing r;
    ASSERT_EQ(IntArrayInit(&r, 32), 1);
    for (int i = 1; i <= 40; ++i) EventRingPush(&r, i);
    std::vector<int> got;
    int32_t v;
    while (EventRingPop(&r, &v)) got.push_back(v);
    ASSERT_EQ(got.size(), 31u);
    EXPECT_EQ(got.front(), 10);
    EXPECT_EQ(got.back(), 40);

    EventRingPush(&r, 7);
    EventRingClear(&r);
    EXPECT_EQ(EventRingPop(&r, &v), 0);
    EventRingFree(&r);
    EXPECT_EQ(r.capacity, 0);
    EventRingPush(&r, 1);  // a freed ring ignores pushes
    EXPECT_EQ(EventRingPop(&r, &v), 0);
    EXPECT_EQ(IntArrayInit(&r, 0), 0);
}

}  // namespace
