/*
 * Keeps decoded sprite pixels in one fixed buffer, so a sprite drawn again is normally not decoded
 * again. SprCacheDecode asks DecodePoolFindOrAlloc for the key's block; on a miss,
 * DecodePoolAllocEvict picks a run of neighbouring blocks, frees it and gives it to the key, and
 * the codec then fills the pixels. The block chain describes the buffer and the key index finds
 * cached blocks in it, so both must change together. Blocks are named by their position in the
 * record vector, because references to records break when that vector grows. Nothing here takes a
 * lock; the sprite-level functions turn away other threads instead.
 */
#include "graphics/sprite/sprite_cache.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "graphics/sprite/codecs.h"
#include "services/core/error_state.h"

DecodePool* SprDecodePool = nullptr;

namespace {

// Starts at 1 because key 0 means a free block in the chain and an empty slot in the index.
std::atomic<uint64_t> NextCacheKey{1};

// --- Key index: open addressing, linear probing, backward-shift deletion. ---

size_t Hash(uint64_t key, size_t mask) {
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
}

// Declared early because growing and inserting call each other.
void IndexInsert(DecodeKeyIndex* ix, uint64_t key, int32_t block);

// Slots depend on the mask, so each entry must be hashed again into the larger table. The inserts
// made here cannot grow it again, since the old entries fill at most a quarter of the doubled
// size.
void IndexGrow(DecodeKeyIndex* ix) {
    std::vector<uint64_t> keys;
    std::vector<int32_t> blocks;
    keys.swap(ix->keys);
    blocks.swap(ix->blocks);
    size_t capacity = keys.empty() ? 256 : keys.size() * 2;
    ix->keys.assign(capacity, 0);
    ix->blocks.assign(capacity, -1);
    ix->count = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]) IndexInsert(ix, keys[i], blocks[i]);
    }
}

void IndexInsert(DecodeKeyIndex* ix, uint64_t key, int32_t block) {
    // Keeps the table at most half full: with 256 slots, the 129th key doubles it to 512. Every
    // probe loop relies on this, as it stops only at a match or an empty slot. The mask must be
    // taken after this call.
    if ((ix->count + 1) * 2 > ix->keys.size()) IndexGrow(ix);
    size_t mask = ix->keys.size() - 1;
    size_t i = Hash(key, mask);
    while (ix->keys[i] && ix->keys[i] != key) i = (i + 1) & mask;
    if (!ix->keys[i]) ix->count++;
    ix->keys[i] = key;
    ix->blocks[i] = block;
}

int32_t IndexFind(const DecodeKeyIndex* ix, uint64_t key) {
    if (ix->keys.empty() || key == 0) return -1;
    size_t mask = ix->keys.size() - 1;
    for (size_t i = Hash(key, mask); ix->keys[i]; i = (i + 1) & mask) {
        if (ix->keys[i] == key) return ix->blocks[i];
    }
    return -1;
}

void IndexErase(DecodeKeyIndex* ix, uint64_t key) {
    if (ix->keys.empty() || key == 0) return;
    size_t mask = ix->keys.size() - 1;
    size_t i = Hash(key, mask);
    while (ix->keys[i] != key) {
        if (!ix->keys[i]) return;
        i = (i + 1) & mask;
    }
    // Shift later entries of the probe sequence back into the hole.
    for (size_t j = (i + 1) & mask; ix->keys[j]; j = (j + 1) & mask) {
        size_t home = Hash(ix->keys[j], mask);
        // An entry may fill the hole only if its home slot is not cyclically after the hole and up
        // to its own slot. With the hole at 5 and an entry at 7, home 5 moves but home 6 stays,
        // because a search starting at 6 would never look at 5. The second form covers a probe
        // that has wrapped past the table's end.
        bool movable = (j > i) ? (home <= i || home > j) : (home <= i && home > j);
        if (movable) {
            ix->keys[i] = ix->keys[j];
            ix->blocks[i] = ix->blocks[j];
            i = j;
        }
    }
    ix->keys[i] = 0;
    ix->blocks[i] = -1;
    ix->count--;
}

// --- Block records. ---

int32_t NewBlock(DecodePool* pool) {
    if (!pool->spareBlocks.empty()) {
        int32_t b = pool->spareBlocks.back();
        pool->spareBlocks.pop_back();
        return b;
    }
    pool->blocks.push_back(DecodeBlock{});
    return int32_t(pool->blocks.size() - 1);
}

// The caller must already have added this block's size to a neighbour, or those bytes would drop
// out of the chain.
void Unlink(DecodePool* pool, int32_t b) {
    DecodeBlock& blk = pool->blocks[size_t(b)];
    if (blk.prev >= 0) pool->blocks[size_t(blk.prev)].next = blk.next;
    if (blk.next >= 0) pool->blocks[size_t(blk.next)].prev = blk.prev;
    if (pool->first == b) pool->first = blk.next;
    blk = DecodeBlock{};
    pool->spareBlocks.push_back(b);
}

// Window sums add up many block priorities: wide enough never to overflow.
using WideSum = __int128;

// A run's summed priority becomes the age base, so the base can grow by a
// factor at each eviction. Past this bound every priority is halved as often
// as needed: the order of all sums stays, and the base fits 64 bits.
constexpr int64_t kAgeLimit = int64_t(1) << 56;

// Must run before the new block gets its priority, which has to be on the reduced scale. An age of
// 2^57 gives a shift of 1: the base becomes 2^56 and each chained priority is halved.
void SetAgeBase(DecodePool* pool, WideSum age) {
    int shift = 0;
    while ((age >> shift) > kAgeLimit) ++shift;
    if (shift > 0) {
        for (int32_t b = pool->first; b >= 0; b = pool->blocks[size_t(b)].next) {
            pool->blocks[size_t(b)].priority >>= shift;
        }
    }
    pool->ageBase = int64_t(age >> shift);
}

bool IsFree(const DecodePool* pool, int32_t b) {
    const DecodeBlock& blk = pool->blocks[size_t(b)];
    // The end marker has no owner either; the size test keeps it from being merged away.
    return blk.ownerKey == 0 && blk.size != 0;
}

}  // namespace

DecodePool* DecodePoolCreate(int64_t bytes) {
    constexpr int64_t kMax = int64_t(std::numeric_limits<int32_t>::max()) / 1024 * 1024;
    if (bytes < 1024) bytes = 1024;
    // Clamping before rounding keeps the result within int32_t. A request for 1500 bytes becomes
    // 2048.
    if (bytes > kMax) bytes = kMax;
    int64_t size = (bytes + 1023) / 1024 * 1024;
    auto* pool = new (std::nothrow) DecodePool();
    if (!pool) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    try {
        pool->buffer.assign(size_t(size), 0);
        // Also lets the two records added by DecodePoolReset go in without allocating, as that
        // call is outside the try.
        pool->blocks.reserve(64);
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        delete pool;
        return nullptr;
    }
    pool->size = int32_t(size);
    pool->ownerThread = std::this_thread::get_id();
    DecodePoolReset(pool);
    return pool;
}

void DecodePoolFree(DecodePool* pool) {
    // Sprites freed later release their blocks through the global: it must not dangle.
    if (SprDecodePool == pool) SprDecodePool = nullptr;
    delete pool;
}

void DecodePoolReset(DecodePool* pool) {
    pool->blocks.clear();
    pool->spareBlocks.clear();
    pool->index = DecodeKeyIndex{};
    pool->ageBase = 0;
    pool->blocks.push_back(DecodeBlock{0, 0, pool->size - kDecodeBlockHeader, 0, 0, -1, 1});
    // In a 1024-byte pool the free block covers 0 to 1007 and the marker sits at 1008.
    pool->blocks.push_back(DecodeBlock{0, pool->size - kDecodeBlockHeader, 0, 0, 0, 0, -1});
    pool->first = 0;
    pool->endMarker = 1;
}

int64_t DecodePoolNeed(int64_t n) {
    // Five pixel bytes take 24: 16 + 5 is 21, rounded up to 4.
    return (kDecodeBlockHeader + n + 3) / 4 * 4;
}

int32_t DecodePoolFind(const DecodePool* pool, uint64_t key) {
    return IndexFind(&pool->index, key);
}

uint8_t* DecodePoolPixels(DecodePool* pool, int32_t block) {
    return pool->buffer.data() + pool->blocks[size_t(block)].offset + kDecodeBlockHeader;
}

// Callers must go on with the returned block: when the previous one is free, it absorbs this one
// and record b becomes spare. Merging both ways means two free blocks never stay side by side.
int32_t DecodePoolFreeBlock(DecodePool* pool, int32_t b) {
    if (!pool->blocks[size_t(b)].ownerKey) return b;
    {
        DecodeBlock& blk = pool->blocks[size_t(b)];
        IndexErase(&pool->index, blk.ownerKey);
        blk.ownerKey = 0;
        // Free space counts as zero in the window sums, so it is the cheapest to take.
        blk.priority = 0;
        blk.cost = 0;
    }
    int32_t next = pool->blocks[size_t(b)].next;
    if (next >= 0 && IsFree(pool, next)) {
        pool->blocks[size_t(b)].size += pool->blocks[size_t(next)].size;
        Unlink(pool, next);
    }
    int32_t prev = pool->blocks[size_t(b)].prev;
    if (prev >= 0 && IsFree(pool, prev)) {
        pool->blocks[size_t(prev)].size += pool->blocks[size_t(b)].size;
        Unlink(pool, b);
        return prev;
    }
    return b;
}

int32_t DecodePoolAllocEvict(DecodePool* pool, uint64_t key, int64_t need, int64_t cost) {
    const auto& B = pool->blocks;
    auto sizeOf = [&](int32_t b) { return int64_t(B[size_t(b)].size); };
    auto prioOf = [&](int32_t b) { return WideSum(B[size_t(b)].priority); };
    auto isEnd = [&](int32_t b) { return b < 0 || B[size_t(b)].size == 0; };

    // Slide a window of consecutive blocks over the chain; the run of at least
    // need bytes with the smallest summed priority wins (the earliest on ties).
    int32_t bestStart = -1;
    int32_t bestEnd = -1;
    WideSum bestPrio = 0;
    int32_t s = pool->first;
    if (isEnd(s)) return -1;
    int32_t e = s;
    int64_t bytes = sizeOf(s);
    WideSum prio = prioOf(s);
    for (;;) {
        bool reachedEnd = false;
        // For sizes 100, 200, 300 with priorities 9, 2, 4 and a need of 300, the windows sum to
        // 11, then 6, then 4, so the last block alone is taken.
        while (bytes < need) {
            int32_t n = B[size_t(e)].next;
            if (isEnd(n)) {
                reachedEnd = true;
                break;
            }
            e = n;
            bytes += sizeOf(e);
            prio += prioOf(e);
        }
        // Later starts would hold even fewer bytes, so the search is over.
        if (reachedEnd) break;
        if (bestStart < 0 || prio < bestPrio) {
            bestStart = s;
            bestEnd = e;
            bestPrio = prio;
            if (prio == 0) break;
        }
        int32_t ns = B[size_t(s)].next;
        if (isEnd(ns)) break;
        // Dropping the only block would leave an empty window, so it restarts at the next one.
        if (s == e) {
            e = ns;
            bytes = sizeOf(ns);
            prio = prioOf(ns);
        } else {
            bytes -= sizeOf(s);
            prio -= prioOf(s);
        }
        s = ns;
    }
    if (bestStart < 0) return -1;

    // Free the run; merging makes it one free block.
    int64_t runEnd = int64_t(B[size_t(bestEnd)].offset) + sizeOf(bestEnd);
    int32_t cur = bestStart;
    bool evicted = false;
    for (;;) {
        if (pool->blocks[size_t(cur)].ownerKey) {
            cur = DecodePoolFreeBlock(pool, cur);
            evicted = true;
        }
        // The merged block can reach past the run when a free block follows it, hence >= and not
        // ==.
        if (int64_t(pool->blocks[size_t(cur)].offset) + sizeOf(cur) >= runEnd) break;
        cur = pool->blocks[size_t(cur)].next;
    }
    // The age base follows evictions only: a request placed in free space evicts
    // nothing and must not make every later block look old.
    if (evicted) SetAgeBase(pool, bestPrio);

    // A free block of 1008 with a need of 24 leaves 984 bytes free at offset 24. With a need of
    // 1000, the spare 8 bytes stay in the block.
    if (sizeOf(cur) - need >= kDecodeSplitMin) {
        int32_t rest = NewBlock(pool);  // may move the records: index from here on
        DecodeBlock& c = pool->blocks[size_t(cur)];
        DecodeBlock& r = pool->blocks[size_t(rest)];
        r = DecodeBlock{0, c.offset + int32_t(need), c.size - int32_t(need), 0, 0, cur, c.next};
        if (c.next >= 0) pool->blocks[size_t(c.next)].prev = rest;
        c.next = rest;
        c.size = int32_t(need);
    }
    DecodeBlock& c = pool->blocks[size_t(cur)];
    c.ownerKey = key;
    c.cost = cost;
    c.priority = pool->ageBase + cost;
    IndexInsert(&pool->index, key, cur);
    return cur;
}

uint8_t* DecodePoolFindOrAlloc(DecodePool* pool, uint64_t key, int64_t size, int64_t cost, int* hit) {
    *hit = 0;
    if (!pool || key == 0 || size < 0) return nullptr;
    int64_t need = DecodePoolNeed(size);
    // Also makes the later narrowing to int32_t fit. A need above the size less 16 still passes
    // here, but the search then finds no run.
    if (need > pool->size) return nullptr;
    int32_t b = IndexFind(&pool->index, key);
    if (b >= 0) {
        DecodeBlock& blk = pool->blocks[size_t(b)];
        if (blk.size >= need) {
            blk.priority = pool->ageBase + cost;
            blk.cost = cost;
            *hit = 1;
            return DecodePoolPixels(pool, b);
        }
        // The old block is too small. Freeing it first removes its index entry, which the new
        // block would otherwise overwrite, and offers its space to the search.
        DecodePoolFreeBlock(pool, b);
    }
    b = DecodePoolAllocEvict(pool, key, need, cost);
    return b < 0 ? nullptr : DecodePoolPixels(pool, b);
}

uint64_t SprNewCacheKey() {
    // Relaxed order is enough, since only the uniqueness of the number matters.
    return NextCacheKey.fetch_add(1, std::memory_order_relaxed);
}

uint8_t* SprCacheDecode(int32_t storage, int32_t dataSize, const void* data, uint64_t key) {
    DecodePool* pool = SprDecodePool;
    if (!pool || std::this_thread::get_id() != pool->ownerThread) return nullptr;
    SprDecoder codec = SprDecoderFor(storage);
    if (!codec || !data || dataSize < 4 || key == 0) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int64_t size = SprDecodedSize(bytes, size_t(dataSize));
    int hit = 0;
    uint8_t* pixels = DecodePoolFindOrAlloc(pool, key, size, size, &hit);
    // A hit returns the stored pixels without looking at data, so changed data needs a new key.
    if (!pixels || hit) return pixels;
    // A short stream leaves the rest blank rather than showing an evicted picture.
    std::memset(pixels, 0, size_t(size));
    codec(bytes, size_t(dataSize), pixels, size_t(size));
    return pixels;
}

void SprCacheRelease(uint64_t key) {
    DecodePool* pool = SprDecodePool;
    // On another thread the block simply stays cached until eviction takes it.
    if (!pool || key == 0 || std::this_thread::get_id() != pool->ownerThread) return;
    int32_t b = IndexFind(&pool->index, key);
    if (b >= 0) DecodePoolFreeBlock(pool, b);
}
