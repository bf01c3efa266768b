// The decoded-sprite cache: one fixed buffer, divided into a chain of blocks
// that fill it exactly, through which every compressed sprite is decoded when
// drawn. Eviction is cost-aware: a block's priority is the age base at its last
// use plus its decoded size, and a miss frees the run of neighbouring blocks
// with the smallest summed priority.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

// Every block costs this many bytes of the buffer before its pixels.
constexpr int32_t kDecodeBlockHeader = 16;
// A block split leaves the remainder with its block when it is smaller than this.
constexpr int32_t kDecodeSplitMin = 20;

// One block of the chain. Its bookkeeping lives here rather than inside the
// buffer so that keys and 64-bit priorities fit beside the header bytes that
// each block still reserves.
struct DecodeBlock {
    uint64_t ownerKey;  // 0 = free
    int32_t offset;     // of the block (its header bytes) in the buffer
    int32_t size;       // in bytes, header included; 0 marks the end marker
    int64_t priority;
    int64_t cost;
    int32_t prev;  // neighbours in the chain, -1 for none
    int32_t next;
};

// Cached blocks by owner key, so that a hit costs no walk of the chain.
struct DecodeKeyIndex {
    std::vector<uint64_t> keys;  // 0 = empty slot
    std::vector<int32_t> blocks;
    size_t count = 0;
};

struct DecodePool {
    int32_t size = 0;  // bytes, a whole multiple of 1024
    std::vector<uint8_t> buffer;
    int64_t ageBase = 0;               // the summed priority of the last evicted run
    std::vector<DecodeBlock> blocks;   // block records; the chain links them in buffer order
    std::vector<int32_t> spareBlocks;  // records not in the chain
    int32_t first = -1;                // first block of the chain
    int32_t endMarker = -1;            // the 16-byte block that closes the chain
    DecodeKeyIndex index;
    // Decoding happens on the thread that made the cache; sets freed on another
    // thread (a failed background load) must not touch it.
    std::thread::id ownerThread;
};

// The run's cache, made at start-up with [Config] spritedecompressionbuffersize
// x 1024 bytes; null until then (SprCacheDecode then gives null).
extern DecodePool* SprDecodePool;

// Rounds bytes up to a multiple of 1024 (at least 1024); null and
// OutOfMemoryFlag when the buffer cannot be allocated.
DecodePool* DecodePoolCreate(int64_t bytes);
// Freeing the run's cache also clears SprDecodePool.
void DecodePoolFree(DecodePool* pool);
// The whole buffer becomes one free block of size - 16 bytes and the end marker.
void DecodePoolReset(DecodePool* pool);

// Bytes a request of n decoded bytes takes: 16 + n rounded up to 4.
int64_t DecodePoolNeed(int64_t n);
// The pixels of the block for key: a hit (*hit = 1) refreshes its priority; a
// miss (*hit = 0) takes a block by eviction for the caller to decode into.
// Null when the request cannot be placed.
uint8_t* DecodePoolFindOrAlloc(DecodePool* pool, uint64_t key, int64_t size, int64_t cost, int* hit);
// Block record of the smallest-priority run freed and re-used for key; -1 when none fits.
int32_t DecodePoolAllocEvict(DecodePool* pool, uint64_t key, int64_t need, int64_t cost);
// Frees a block and merges it with free neighbours; the block that now covers it.
int32_t DecodePoolFreeBlock(DecodePool* pool, int32_t block);
// The cached block of key, or -1.
int32_t DecodePoolFind(const DecodePool* pool, uint64_t key);
uint8_t* DecodePoolPixels(DecodePool* pool, int32_t block);

// A fresh key for compressed sprite data; never 0, never repeated in a run.
uint64_t SprNewCacheKey();
// Decoded pixels of compressed data (storage 2 RLE8, 3 RLE5, 4 LZ5) through the
// cache, keyed by the sprite's cache key; null when there is no cache, the
// storage has no decoder, the data is shorter than its size prefix or the
// picture does not fit.
uint8_t* SprCacheDecode(int32_t storage, int32_t dataSize, const void* data, uint64_t key);
// Frees the block of key, if any (whenever a sprite is freed).
void SprCacheRelease(uint64_t key);
