/*
 * Keeps the slot bookkeeping shared by pools of any element type, and a ring of int32 events. A
 * claim stamps a free header and widens the range firstUsed..lastUsed; a removal shrinks it, and
 * searches and walks stay within it. Elements sit in a parallel array, so the pool code here deals
 * only in slot numbers.
 */
#include "services/core/containers.h"

#include "services/core/error_state.h"

bool PoolCoreCanHold(int64_t capacity, size_t elementSize) {
    if (capacity < 0 || capacity >= INT32_MAX) return false;
    size_t n = size_t(capacity);
    size_t headerBytes = (n + 1) * sizeof(PoolSlot);
    // Dividing the remaining room avoids an overflowing product. If the headers alone exceed the
    // limit, the unsigned difference wraps and this test may pass; the last line then refuses.
    if (elementSize != 0 && n > (kPoolMaxBytes - headerBytes) / elementSize) return false;
    return headerBytes <= kPoolMaxBytes;
}

bool PoolCoreInit(PoolCore* core, int32_t capacity, size_t elementSize) {
    core->elementSize = int32_t(elementSize);
    core->usedCount = 0;
    core->capacity = capacity;
    core->serialCounter = 0;
    core->cursor = 0;
    core->firstUsed = 0;
    core->lastUsed = 0;
    core->slots.assign(size_t(capacity) + 1, PoolSlot{});
    return true;
}

// Slots 3 to 5 with three used have no hole. An empty pool gives false, so callers test usedCount
// first.
static bool PoolCoreContiguous(const PoolCore* core) {
    return core->lastUsed - core->firstUsed + 1 == core->usedCount;
}

// Holes are filled before the range widens: slots 2 to 4 used give 1, slots 0, 1 and 4 give 2.
int32_t PoolCoreFreeSlot(const PoolCore* core) {
    if (core->usedCount >= core->capacity) return -1;
    if (core->usedCount == 0) return 0;
    if (PoolCoreContiguous(core)) {
        if (core->firstUsed > 0) return core->firstUsed - 1;
        if (core->lastUsed < core->capacity - 1) return core->lastUsed + 1;
        return -1;
    }
    for (int32_t i = core->firstUsed + 1; i < core->lastUsed; ++i) {
        if (!core->slots[size_t(i)].used) return i;
    }
    return -1;
}

int32_t PoolCoreClaim(PoolCore* core, int32_t tag, int32_t key) {
    int32_t slot = PoolCoreFreeSlot(core);
    if (slot < 0) return -1;
    PoolSlot& h = core->slots[size_t(slot)];
    h.used = 1;
    h.serial = core->serialCounter++;
    h.tag = tag;
    h.key = key;
    if (core->usedCount == 0) {
        core->firstUsed = core->lastUsed = slot;
    } else {
        if (slot < core->firstUsed) core->firstUsed = slot;
        if (slot > core->lastUsed) core->lastUsed = slot;
    }
    core->usedCount++;
    return slot;
}

void PoolCoreRemove(PoolCore* core, int32_t slot) {
    // Removing a free or out-of-range slot would corrupt the counts: ignore it.
    if (slot < 0 || slot >= core->capacity || !core->slots[size_t(slot)].used) return;
    // Tag and key stay behind, so a search over holes must test used.
    core->slots[size_t(slot)].used = 0;
    core->usedCount--;
    if (core->usedCount == 0) {
        core->firstUsed = core->lastUsed = 0;
        return;
    }
    // Another used slot remains, so the walk stops inside the range.
    if (slot == core->firstUsed) {
        while (!core->slots[size_t(core->firstUsed)].used) core->firstUsed++;
    }
    if (slot == core->lastUsed) {
        while (!core->slots[size_t(core->lastUsed)].used) core->lastUsed--;
    }
}

int32_t PoolCoreFind(PoolCore* core, int32_t tag, int32_t key) {
    if (core->usedCount == 0) return -1;
    // The sentinel stops the scan without a bound test.
    PoolSlot* s = core->slots.data();
    // The end is a free slot or the extra header, so overwriting its tag and key loses nothing.
    int32_t end = core->lastUsed + 1;
    s[end].tag = tag;
    s[end].key = key;
    if (PoolCoreContiguous(core)) {
        int32_t i = core->firstUsed;
        while (s[i].tag != tag || s[i].key != key) ++i;
        return i == end ? -1 : i;
    }
    for (int32_t i = core->firstUsed;; ++i) {
        if (s[i].tag == tag && s[i].key == key) {
            if (i == end) return -1;
            if (s[i].used) return i;
        }
    }
}

int32_t PoolCoreFirst(PoolCore* core) {
    if (core->usedCount == 0) return -1;
    core->cursor = core->firstUsed;
    return core->cursor;
}

// The pool has one cursor, so nested walks disturb each other. Removing the current slot keeps the
// walk going.
int32_t PoolCoreNext(PoolCore* core) {
    if (core->usedCount == 0) return -1;
    for (int32_t i = core->cursor + 1; i <= core->lastUsed; ++i) {
        if (core->slots[size_t(i)].used) {
            core->cursor = i;
            return i;
        }
    }
    return -1;
}

void PtrVecNoteOutOfMemory() {
    OutOfMemoryFlag = 1;
}

// On failure capacity stays 0, which makes push and pop do nothing.
int IntArrayInit(EventRing* ring, int32_t n) {
    *ring = EventRing{};
    if (n <= 0) return 0;
    try {
        ring->data.assign(size_t(n), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    ring->capacity = n;
    return 1;
}

void EventRingPush(EventRing* ring, int32_t value) {
    if (ring->capacity <= 0) return;
    ring->data[size_t(ring->write)] = value;
    if (++ring->write == ring->capacity) ring->write = 0;
    // Equal indexes mean empty, so a full ring drops its oldest: with capacity 4, pushing 1 to 4
    // leaves 2, 3, 4.
    if (ring->write == ring->read) {
        if (++ring->read == ring->capacity) ring->read = 0;
    }
}

int EventRingPop(EventRing* ring, int32_t* value) {
    if (ring->read == ring->write || ring->capacity <= 0) return 0;
    *value = ring->data[size_t(ring->read)];
    if (++ring->read == ring->capacity) ring->read = 0;
    return 1;
}

void EventRingClear(EventRing* ring) {
    ring->read = ring->write = 0;
}

void EventRingFree(EventRing* ring) {
    *ring = EventRing{};
}
