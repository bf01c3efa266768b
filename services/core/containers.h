// Keyed slot arrays, pointer vectors and event rings: the small containers that
// hold most collections of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Per-slot header of a pool. Modules may walk slots firstUsed..lastUsed directly
// and skip headers whose used flag is 0.
struct PoolSlot {
    int32_t used;
    int32_t serial;
    int32_t tag;
    int32_t key;
};

// The slot bookkeeping of a pool, independent of the element type.
struct PoolCore {
    int32_t elementSize = 0;
    int32_t usedCount = 0;
    int32_t capacity = 0;
    int32_t serialCounter = 0;
    std::vector<PoolSlot> slots;  // capacity + 1 headers; the last is the search sentinel
    int32_t cursor = 0;
    int32_t firstUsed = 0;
    int32_t lastUsed = 0;
};

// Largest pool we agree to allocate (elements plus headers). Capacities often
// come from counts in file headers; anything beyond this is a broken file.
constexpr size_t kPoolMaxBytes = size_t(1) << 30;

// Core operations shared by every element type (services/containers.cpp).
bool PoolCoreInit(PoolCore* core, int32_t capacity, size_t elementSize);
bool PoolCoreCanHold(int64_t capacity, size_t elementSize);
int32_t PoolCoreFreeSlot(const PoolCore* core);
int32_t PoolCoreClaim(PoolCore* core, int32_t tag, int32_t key);  // header of the next add; -1 when full
void PoolCoreRemove(PoolCore* core, int32_t slot);
int32_t PoolCoreFind(PoolCore* core, int32_t tag, int32_t key);
int32_t PoolCoreFirst(PoolCore* core);
int32_t PoolCoreNext(PoolCore* core);

template <class T>
struct Pool : PoolCore {
    std::vector<T> data;  // capacity elements; slot i's element is data[i]

    T* At(int32_t slot) { return &data[size_t(slot)]; }
    const T* At(int32_t slot) const { return &data[size_t(slot)]; }
    const PoolSlot& Slot(int32_t slot) const { return slots[size_t(slot)]; }
    bool IsUsed(int32_t slot) const { return slot >= 0 && slot < capacity && slots[size_t(slot)].used != 0; }
};

template <class T>
Pool<T>* PoolCreate(int32_t capacity) {
    if (!PoolCoreCanHold(capacity, sizeof(T))) return nullptr;
    auto* pool = new (std::nothrow) Pool<T>();
    if (!pool) return nullptr;
    try {
        pool->data.resize(size_t(capacity));
        if (!PoolCoreInit(pool, capacity, sizeof(T))) {
            delete pool;
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        delete pool;
        return nullptr;
    }
    return pool;
}

template <class T>
void PoolFree(Pool<T>* pool) {
    delete pool;
}

template <class T>
Pool<T>* PoolClone(const Pool<T>* src) {
    auto* pool = new (std::nothrow) Pool<T>();
    if (!pool) return nullptr;
    try {
        *pool = *src;
        pool->data.resize(size_t(src->capacity));
        pool->slots.resize(size_t(src->capacity) + 1);
        pool->slots[size_t(src->capacity)] = PoolSlot{};
    } catch (const std::bad_alloc&) {
        delete pool;
        return nullptr;
    }
    return pool;
}

template <class T>
int PoolGrow(Pool<T>* pool, int32_t n) {
    if (n < pool->capacity) return 0;
    if (n == pool->capacity) return 1;
    if (!PoolCoreCanHold(n, sizeof(T))) return 0;
    try {
        // Grow both arrays before changing anything, so a failure leaves the pool as it was.
        std::vector<T> data(static_cast<size_t>(n));
        for (int32_t i = 0; i < pool->capacity; ++i) data[size_t(i)] = pool->data[size_t(i)];
        std::vector<PoolSlot> slots(static_cast<size_t>(n) + 1);
        for (int32_t i = 0; i < pool->capacity; ++i) slots[size_t(i)] = pool->slots[size_t(i)];
        pool->data.swap(data);
        pool->slots.swap(slots);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    pool->capacity = n;
    return 1;
}

// Copies src into dst, keeping dst's own arrays (grown first when too small).
template <class T>
Pool<T>* PoolCopy(Pool<T>* dst, const Pool<T>* src) {
    if (dst->capacity < src->capacity && !PoolGrow(dst, src->capacity)) return nullptr;
    if (dst->data.size() < size_t(src->capacity)) return nullptr;
    std::vector<T> data;
    std::vector<PoolSlot> slots;
    data.swap(dst->data);
    slots.swap(dst->slots);
    static_cast<PoolCore&>(*dst) = PoolCore{};
    dst->elementSize = src->elementSize;
    dst->usedCount = src->usedCount;
    dst->capacity = src->capacity;
    dst->serialCounter = src->serialCounter;
    dst->cursor = src->cursor;
    dst->firstUsed = src->firstUsed;
    dst->lastUsed = src->lastUsed;
    for (int32_t i = 0; i < src->capacity; ++i) {
        data[size_t(i)] = src->data[size_t(i)];
        slots[size_t(i)] = src->slots[size_t(i)];
    }
    dst->data.swap(data);
    dst->slots.swap(slots);
    return dst;
}

template <class T>
int32_t PoolFreeSlot(const Pool<T>* pool) {
    return PoolCoreFreeSlot(pool);
}

template <class T>
int32_t PoolAdd(Pool<T>* pool, const T& element, int32_t tag, int32_t key) {
    int32_t slot = PoolCoreClaim(pool, tag, key);
    if (slot >= 0) pool->data[size_t(slot)] = element;
    return slot;
}

template <class T>
void PoolRemove(Pool<T>* pool, int32_t slot) {
    PoolCoreRemove(pool, slot);
}

template <class T>
int32_t PoolFind(Pool<T>* pool, int32_t tag, int32_t key) {
    return PoolCoreFind(pool, tag, key);
}

template <class T>
T* PoolFindPtr(Pool<T>* pool, int32_t tag, int32_t key) {
    int32_t slot = PoolCoreFind(pool, tag, key);
    return slot < 0 ? nullptr : pool->At(slot);
}

template <class T>
T* PoolFirst(Pool<T>* pool) {
    int32_t slot = PoolCoreFirst(pool);
    return slot < 0 ? nullptr : pool->At(slot);
}

template <class T>
T* PoolNext(Pool<T>* pool) {
    int32_t slot = PoolCoreNext(pool);
    return slot < 0 ? nullptr : pool->At(slot);
}

// Growable array of pointers that doubles when full; items are stored by value.
template <class T = void>
struct PtrVec {
    std::vector<T*> items;  // capacity entries
    int32_t itemSize = int32_t(sizeof(T*));
    int32_t capacity = 0;
    int32_t count = 0;
};

void PtrVecNoteOutOfMemory();

template <class T = void>
PtrVec<T>* PtrVecCreate(int32_t capacity) {
    if (capacity <= 0) capacity = 8;
    auto* vec = new (std::nothrow) PtrVec<T>();
    if (!vec) {
        PtrVecNoteOutOfMemory();
        return nullptr;
    }
    try {
        vec->items.assign(size_t(capacity), nullptr);
    } catch (const std::bad_alloc&) {
        delete vec;
        PtrVecNoteOutOfMemory();
        return nullptr;
    }
    vec->capacity = capacity;
    return vec;
}

template <class T>
void PtrVecFree(PtrVec<T>* vec) {
    delete vec;
}

// Appends one pointer; returns the address where it is stored, or null when the
// storage could not be doubled (nothing changed then).
template <class T>
T** PtrVecPush(PtrVec<T>* vec, T* item) {
    if (vec->count >= vec->capacity) {
        if (vec->capacity > INT32_MAX / 2) return nullptr;
        int32_t doubled = vec->capacity * 2;
        try {
            vec->items.resize(size_t(doubled), nullptr);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        vec->capacity = doubled;
    }
    vec->items[size_t(vec->count)] = item;
    return &vec->items[size_t(vec->count++)];
}

// Fixed ring of int32 events; holds at most capacity - 1 values and drops the
// oldest when a push fills it.
struct EventRing {
    std::vector<int32_t> data;
    int32_t read = 0;
    int32_t write = 0;
    int32_t capacity = 0;
};

int IntArrayInit(EventRing* ring, int32_t n);
void EventRingPush(EventRing* ring, int32_t value);
int EventRingPop(EventRing* ring, int32_t* value);  // 1 and the oldest value, or 0 when empty
void EventRingClear(EventRing* ring);
void EventRingFree(EventRing* ring);  // frees the data and zeroes the record
