#include "graphics/sprite/sprite_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sprite_encode.h"

namespace {

struct BlockView {
    int32_t offset;
    int32_t size;
    uint64_t key;
    int64_t priority;
};

// The chain from its first block to the end marker (excluded).
std::vector<BlockView> Chain(const DecodePool* pool) {
    std::vector<BlockView> out;
    for (int32_t b = pool->first; b >= 0 && pool->blocks[size_t(b)].size != 0;
         b = pool->blocks[size_t(b)].next) {
        const DecodeBlock& blk = pool->blocks[size_t(b)];
        out.push_back({blk.offset, blk.size, blk.ownerKey, blk.priority});
    }
    return out;
}

// Blocks tile the buffer, free blocks never touch, and the index knows exactly
// the used blocks.
void ExpectConsistent(const DecodePool* pool) {
    int32_t offset = 0;
    bool prevFree = false;
    size_t used = 0;
    for (int32_t b = pool->first;; b = pool->blocks[size_t(b)].next) {
        ASSERT_GE(b, 0);
        const DecodeBlock& blk = pool->blocks[size_t(b)];
        ASSERT_EQ(blk.offset, offset);
        if (blk.size == 0) {
            EXPECT_EQ(offset, pool->size - kDecodeBlockHeader);
            EXPECT_EQ(blk.next, -1);
            break;
        }
        ASSERT_EQ(blk.size % 4, 0);
        bool isFree = blk.ownerKey == 0;
        EXPECT_FALSE(isFree && prevFree) << "adjacent free blocks at " << offset;
        if (isFree) {
            EXPECT_EQ(blk.priority, 0);
            EXPECT_EQ(blk.cost, 0);
        } else {
            ++used;
            EXPECT_EQ(DecodePoolFind(pool, blk.ownerKey), b);
        }
        prevFree = isFree;
        offset += blk.size;
    }
    EXPECT_EQ(pool->index.count, used);
}

uint8_t* Request(DecodePool* pool, uint64_t key, int64_t size, int* hit = nullptr) {
    int h = 0;
    uint8_t* p = DecodePoolFindOrAlloc(pool, key, size, size, &h);
    if (hit) *hit = h;
    return p;
}

struct DecodePoolTest : ::testing::Test {
    DecodePool* pool = nullptr;
    void Make(int64_t bytes) {
        pool = DecodePoolCreate(bytes);
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override {
        if (SprDecodePool == pool) SprDecodePool = nullptr;
        DecodePoolFree(pool);
    }
};

TEST_F(DecodePoolTest, SizesAndNeeds) {
    EXPECT_EQ(DecodePoolNeed(100), 116);
    EXPECT_EQ(DecodePoolNeed(101), 120);
    EXPECT_EQ(DecodePoolNeed(0), 16);
    Make(1000);
    EXPECT_EQ(pool->size, 1024);
    ASSERT_EQ(Chain(pool).size(), 1u);
    EXPECT_EQ(Chain(pool)[0].size, 1008);
    DecodePool* tiny = DecodePoolCreate(0);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->size, 1024);
    DecodePoolFree(tiny);
}

TEST_F(DecodePoolTest, SplitsOnlyWhenTwentyBytesRemain) {
    Make(1024);
    ASSERT_NE(Request(pool, 1, 500), nullptr);
    auto chain = Chain(pool);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].size, 516);
    EXPECT_EQ(chain[1].size, 492);
    EXPECT_EQ(chain[1].key, 0u);

    DecodePoolReset(pool);
    ASSERT_NE(Request(pool, 2, 976), nullptr);  // needs 992: 16 spare bytes stay with it
    chain = Chain(pool);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].size, 1008);

    DecodePoolReset(pool);
    ASSERT_NE(Request(pool, 3, 972), nullptr);  // needs 988: 20 spare bytes split off
    chain = Chain(pool);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].size, 988);
    EXPECT_EQ(chain[1].size, 20);
    ExpectConsistent(pool);

    EXPECT_EQ(Request(pool, 4, 1024), nullptr);  // larger than the whole buffer
    EXPECT_EQ(Request(pool, 4, 1000), nullptr);  // fits the buffer but no run holds it
}

TEST_F(DecodePoolTest, EvictsTheCheapestRun) {
    Make(1024);
    uint8_t* a = Request(pool, 'A', 284);         // 300 bytes
    ASSERT_NE(Request(pool, 'B', 184), nullptr);  // 200 bytes
    ASSERT_NE(Request(pool, 'C', 284), nullptr);  // 300 bytes, 208 free after it
    // 400 bytes: A+B and B+C cost 468, C with the free tail costs 284.
    ASSERT_NE(Request(pool, 'D', 384), nullptr);
    auto chain = Chain(pool);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].key, uint64_t('A'));
    EXPECT_EQ(chain[1].key, uint64_t('B'));
    EXPECT_EQ(chain[2].key, uint64_t('D'));
    EXPECT_EQ(chain[2].size, 400);
    EXPECT_EQ(chain[2].priority, 284 + 384);
    EXPECT_EQ(chain[3].size, 108);
    EXPECT_EQ(pool->ageBase, 284);
    EXPECT_EQ(DecodePoolFind(pool, 'C'), -1);

    // A hit keeps the pixels and lifts A's priority past B's.
    int hit = 0;
    EXPECT_EQ(Request(pool, 'A', 284, &hit), a);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(Chain(pool)[0].priority, 284 + 284);
    // 300 bytes: A alone costs 568, B+D 852, so A goes although it was just used;
    // a small request then takes the free tail at no cost, evicting nothing, so
    // the age base stays and F ranks as recent.
    ASSERT_NE(Request(pool, 'E', 284), nullptr);
    EXPECT_EQ(Chain(pool)[0].key, uint64_t('E'));
    EXPECT_EQ(pool->ageBase, 568);
    ASSERT_NE(Request(pool, 'F', 50), nullptr);
    EXPECT_EQ(pool->ageBase, 568);
    EXPECT_EQ(Chain(pool)[3].key, uint64_t('F'));
    EXPECT_EQ(Chain(pool)[3].priority, 568 + 50);
    ExpectConsistent(pool);
}

TEST_F(DecodePoolTest, TwoSpritesThatDoNotFitTakeTurns) {
    Make(1024);
    ASSERT_NE(Request(pool, 'X', 600), nullptr);
    ASSERT_NE(Request(pool, 'Y', 600), nullptr);
    EXPECT_EQ(DecodePoolFind(pool, 'X'), -1);
    EXPECT_EQ(pool->ageBase, 600);
    ASSERT_NE(Request(pool, 'X', 600), nullptr);
    EXPECT_EQ(DecodePoolFind(pool, 'Y'), -1);
    EXPECT_EQ(pool->ageBase, 1200);
    ASSERT_NE(Request(pool, 'Y', 600), nullptr);
    EXPECT_EQ(pool->ageBase, 1800);
    ExpectConsistent(pool);
}

TEST_F(DecodePoolTest, LargerRequestForSameKeyReplacesBlock) {
    Make(2048);
    ASSERT_NE(Request(pool, 1, 100), nullptr);
    ASSERT_NE(Request(pool, 2, 100), nullptr);
    int hit = 1;
    ASSERT_NE(Request(pool, 1, 300, &hit), nullptr);
    EXPECT_EQ(hit, 0);
    int32_t b = DecodePoolFind(pool, 1);
    ASSERT_GE(b, 0);
    EXPECT_EQ(pool->blocks[size_t(b)].size, DecodePoolNeed(300));
    ExpectConsistent(pool);
}

TEST_F(DecodePoolTest, PrioritiesAndAgeGrowPast32Bits) {
    Make(4096);
    // Costs of 2^31 per use: after a few evictions the age base is far above
    // 2^32, and the most recently used block must still outlast older ones.
    const int64_t kBig = int64_t(1) << 31;
    int hit = 0;
    for (int round = 0; round < 40; ++round) {
        for (uint64_t key = 1; key <= 3; ++key) {
            ASSERT_NE(DecodePoolFindOrAlloc(pool, key + uint64_t(round) * 10, 1200, kBig, &hit), nullptr);
        }
    }
    EXPECT_GT(pool->ageBase, int64_t(1) << 33);
    // The three most recent requests are all cached.
    for (uint64_t key = 391; key <= 393; ++key) EXPECT_GE(DecodePoolFind(pool, key), 0) << key;
    ExpectConsistent(pool);
}

TEST_F(DecodePoolTest, ThrashKeepsChainAndIndexConsistent) {
    Make(64 * 1024);
    std::mt19937 rng(99);
    for (int i = 0; i < 20000; ++i) {
        uint64_t key = 1 + rng() % 500;
        int op = int(rng() % 10);
        if (op == 0) {
            int32_t b = DecodePoolFind(pool, key);
            if (b >= 0) DecodePoolFreeBlock(pool, b);
        } else {
            int hit = 0;
            int64_t size = int64_t(rng() % (op == 1 ? 20000 : 2000));
            DecodePoolFindOrAlloc(pool, key, size, size, &hit);
        }
        if (i % 1000 == 0) ExpectConsistent(pool);
    }
    ExpectConsistent(pool);
    // Large requests evict runs of many small blocks, and each run's summed
    // priority becomes the age base: it grows geometrically and has to be
    // brought back into range, never overflowing.
    EXPECT_GT(pool->ageBase, int64_t(1) << 40);
    EXPECT_LE(pool->ageBase, int64_t(1) << 56);
}

struct SprCacheTest : DecodePoolTest {
    void SetUp() override {
        Make(64 * 1024);
        SprDecodePool = pool;
    }
};

TEST_F(SprCacheTest, DecodesOnceThenHits) {
    Pixels px;
    for (int i = 0; i < 400; ++i) px.push_back(uint8_t(i % 7));
    std::string data = EncodeLz5(px);
    uint64_t key = SprNewCacheKey();
    uint8_t* first = SprCacheDecode(4, int32_t(data.size()), data.data(), key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Pixels(first, first + px.size()), px);
    // The data changes behind the key: a hit returns the cached pixels undecoded.
    std::string other = EncodeLz5(Pixels(400, 3));
    EXPECT_EQ(SprCacheDecode(4, int32_t(other.size()), other.data(), key), first);
    EXPECT_EQ(first[1], 1);

    SprCacheRelease(key);
    EXPECT_EQ(DecodePoolFind(pool, key), -1);
    ExpectConsistent(pool);
}

TEST_F(SprCacheTest, FreeingTheRunsCacheForgetsIt) {
    std::string data = EncodeRle8(Pixels(64, 1));
    uint64_t key = SprNewCacheKey();
    ASSERT_NE(SprCacheDecode(2, int32_t(data.size()), data.data(), key), nullptr);
    DecodePoolFree(pool);
    pool = nullptr;
    EXPECT_EQ(SprDecodePool, nullptr);
    // A sprite freed after the cache (shutdown order) finds no cache to touch.
    SprCacheRelease(key);
    EXPECT_EQ(SprCacheDecode(2, int32_t(data.size()), data.data(), key), nullptr);
}

TEST_F(SprCacheTest, RefusesWhatItCannotDecode) {
    std::string data = EncodeRle8(Pixels(10, 5));
    uint64_t key = SprNewCacheKey();
    EXPECT_EQ(SprCacheDecode(0, int32_t(data.size()), data.data(), key), nullptr);
    EXPECT_EQ(SprCacheDecode(1, int32_t(data.size()), data.data(), key), nullptr);
    EXPECT_EQ(SprCacheDecode(2, 3, data.data(), key), nullptr);
    EXPECT_EQ(SprCacheDecode(2, int32_t(data.size()), data.data(), 0), nullptr);
    std::string huge = DecodedSizePrefix(1u << 20);
    EXPECT_EQ(SprCacheDecode(2, int32_t(huge.size()), huge.data(), key), nullptr);
    EXPECT_EQ(pool->index.count, 0u);
    SprDecodePool = nullptr;
    EXPECT_EQ(SprCacheDecode(2, int32_t(data.size()), data.data(), key), nullptr);
}

TEST_F(SprCacheTest, ShortStreamLeavesTheRestBlank) {
    // Fill the buffer with a picture, release it, then decode a stream that
    // describes only 2 of 50 pixels into the same place.
    std::string full = EncodeRle8(Pixels(50, 9));
    uint64_t k1 = SprNewCacheKey();
    ASSERT_NE(SprCacheDecode(2, int32_t(full.size()), full.data(), k1), nullptr);
    SprCacheRelease(k1);
    std::string shortData = DecodedSizePrefix(50) + std::string("\x42\x07", 2);
    uint8_t* px = SprCacheDecode(2, int32_t(shortData.size()), shortData.data(), SprNewCacheKey());
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(Pixels(px, px + 50), [] {
        Pixels p(50, 0);
        p[0] = p[1] = 7;
        return p;
    }());
}

TEST_F(SprCacheTest, OtherThreadsLeaveTheCacheAlone) {
    std::string data = EncodeRle8(Pixels(64, 1));
    uint64_t key = SprNewCacheKey();
    ASSERT_NE(SprCacheDecode(2, int32_t(data.size()), data.data(), key), nullptr);
    uint8_t* fromWorker = reinterpret_cast<uint8_t*>(1);
    std::thread worker([&] {
        fromWorker = SprCacheDecode(2, int32_t(data.size()), data.data(), SprNewCacheKey());
        SprCacheRelease(key);
    });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_GE(DecodePoolFind(pool, key), 0);
    EXPECT_EQ(pool->index.count, 1u);
}

}  // namespace
