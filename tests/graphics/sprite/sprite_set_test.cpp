/*
 * Checks how a sprite set creates, finds, copies and frees its sprites and palettes, and how pixel
 * requests are served for raw, compressed and surface storage. Compressed sprites go through a
 * decode pool that a fixture sets up for each test, and freeing such a sprite gives its block
 * back. A copy shares the sprite pool and colours of its root but has its own palette records. The
 * root counts its copies and refuses to be freed or cleared while that count is above zero, so the
 * copy tests have to free copies before the root.
 */
#include "graphics/sprite/sprite_set.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "graphics/sprite/sprite_cache.h"
#include "tests/support/sprite_builder.h"

namespace {

// Neighbouring pixels differ, so a shifted or cut-off result fails the comparison. Values run 0 to
// 28 and wrap: pixel 28 is 28, pixel 29 is 0 again.
Pixels Ramp(size_t n) {
    Pixels px(n);
    for (size_t i = 0; i < n; ++i) px[i] = uint8_t(i % 29);
    return px;
}

TEST(SpriteSet, PoolsMadeOnDemandAndGrown) {
    SpriteSet* set = SprSetCreate(0, 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites, nullptr);
    EXPECT_EQ(set->palettes, nullptr);
    // Neither pool exists yet, so the lookup has to cope with a null pool instead of reading
    // through it.
    EXPECT_EQ(SprSetFindSprite(set, 0, 0), nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(AddTestSprite(set, 1, i, 2, 2, Ramp(4)), i);
    EXPECT_EQ(set->sprites->usedCount, 5);
    ASSERT_NE(SprSetFindSprite(set, 1, 3), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 1, 3), SprSetSpriteAt(set, 3));
    // The same two numbers swapped must miss: (1, 3) is in slot 3, but no sprite was added as (3,
    // 1).
    EXPECT_EQ(SprSetFindSprite(set, 3, 1), nullptr);
    ASSERT_EQ(AddTestPalette(set, 0, 0, TestColours(256)), 0);
    EXPECT_NE(SprSetFindPalette(set, 0, 0), nullptr);
    EXPECT_EQ(SprSetUpdatePalette(set, 1), nullptr);
    EXPECT_EQ(SprSetFree(set), 1);
    EXPECT_EQ(SprSetFree(nullptr), 1);

    SpriteSet* sized = SprSetCreate(3, 2);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->sprites->capacity, 3);
    EXPECT_EQ(sized->palettes->capacity, 2);
    SprSetFree(sized);
}

// The sprite accepts the 256-colour palette and refuses the 16-colour one. A refused link returns
// 0 and leaves paletteSlot at -1, the unlinked value, since 0 is a real slot.
TEST(SpriteSet, PaletteLinksOnlyWithMatchingCount) {
    SpriteSet* set = SprSetCreate(1, 2);
    ASSERT_EQ(AddTestPalette(set, 0, 0, TestColours(16)), 0);
    ASSERT_EQ(AddTestPalette(set, 0, 1, TestColours(256)), 1);
    ASSERT_EQ(AddTestSprite(set, 0, 0, 1, 1, {1}), 0);
    Sprite* s = SprSetSpriteAt(set, 0);
    EXPECT_EQ(SprLinkPalette(0, 0, set, s), 0);
    EXPECT_EQ(s->paletteSlot, -1);
    EXPECT_EQ(SprLinkPalette(0, 9, set, s), 0);
    EXPECT_EQ(SprLinkPalette(0, 1, set, s), 1);
    EXPECT_EQ(s->paletteSlot, 1);
    SprSetFree(set);
}

// Entries are byte offsets, not pixel counts: 10 pixels of 16 bits make 20 bytes a row, so row 2
// starts at 40. Success returns the number of rows.
TEST(SpriteSet, RowTable) {
    Sprite s{};
    s.width = 10;
    s.height = 3;
    s.depth = 16;
    ASSERT_EQ(SprBuildRowTable(&s), 3);
    EXPECT_EQ(s.ownsRowTable, 1);
    EXPECT_EQ(s.rowTable[0], 0);
    EXPECT_EQ(s.rowTable[2], 40);
    EXPECT_EQ(SprBuildRowTable(&s), 0);  // already has one
    // The sprite lives on the stack, so SprFree releases only what it owns and clears the pointer
    // to the freed table.
    SprFree(&s);
    EXPECT_EQ(s.rowTable, nullptr);

    Sprite empty{};
    empty.width = 4;
    empty.depth = 8;
    // With a height of zero there are no rows, so nothing may be allocated.
    EXPECT_EQ(SprBuildRowTable(&empty), 0);
    EXPECT_EQ(empty.rowTable, nullptr);

    // A row takes 32767 * 4 = 131068 bytes, so the last row would start near 4.29 billion, about
    // twice the largest 32-bit int.
    Sprite huge{};
    huge.width = 32767;
    huge.height = 32767;
    huge.depth = 32;
    EXPECT_EQ(SprBuildRowTable(&huge), 0);  // offsets would not fit an int
}

struct SpritePixelsTest : ::testing::Test {
    // Must stay declared before pool, because members are initialised in declaration order and
    // pool reads cache.pool.
    DecodePoolScope cache{64 * 1024};
    DecodePool* pool = cache.pool;
};

TEST_F(SpritePixelsTest, EveryStorageGivesPixels) {
    SpriteSet* set = SprSetCreate(0, 0);
    Pixels px = Ramp(12 * 5);
    ASSERT_EQ(AddTestSprite(set, 0, 0, 12, 5, px, 0), 0);
    for (int code : {2, 3, 4}) {
        int32_t slot = AddTestSprite(set, 0, code, 12, 5, px, code);
        ASSERT_GE(slot, 0);
        uint8_t* p = SprGetPixels(set, slot);
        ASSERT_NE(p, nullptr) << code;
        EXPECT_EQ(Pixels(p, p + px.size()), px) << code;
        EXPECT_EQ(SprGetPixels(set, slot), p);  // cached
    }
    uint8_t* raw = SprGetPixels(set, 0);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Pixels(raw, raw + px.size()), px);
    EXPECT_EQ(SprGetPixels(set, 99), nullptr);
    EXPECT_EQ(SprGetPixels(nullptr, 0), nullptr);
    // Three blocks for four sprites: the raw one in slot 0 is served from its own data and takes
    // no room in the pool.
    EXPECT_EQ(pool->index.count, 3u);

    // Freeing a compressed sprite releases its block.
    SprFree(SprSetSpriteAt(set, 1));
    EXPECT_EQ(pool->index.count, 2u);

    SDL_Surface* surface = SDL_CreateRGBSurface(0, 4, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(surface, nullptr);
    Sprite s{};
    s.width = 4;
    s.height = 2;
    s.depth = 16;
    s.storage = kSprSurface;
    s.data = surface;
    // Ownership of the surface passes to the set through this flag, so the test must not free the
    // surface or the local s itself.
    s.ownsData = 1;
    s.paletteSlot = -1;
    int32_t slot = SprSetAddSpriteSlot(set, s, 9, 9);
    EXPECT_EQ(SprGetPixels(set, slot), surface->pixels);
    SprSetFree(set);  // frees the surface too
}

TEST_F(SpritePixelsTest, CompressedSizeMustMatchPicture) {
    SpriteSet* set = SprSetCreate(0, 0);
    // The data states 60 pixels but the sprite is 12 x 6: the blitters would
    // read 72 bytes, so the sprite is not drawable.
    int32_t slot = AddTestSprite(set, 0, 0, 12, 6, Ramp(60), 2);
    EXPECT_EQ(SprGetPixels(set, slot), nullptr);
    // Data shorter than its size prefix.
    slot = AddTestSprite(set, 0, 1, 1, 1, {1}, 2);
    SprSetSpriteAt(set, slot)->dataSize = 3;
    EXPECT_EQ(SprGetPixels(set, slot), nullptr);
    // Both refusals must leave the pool without a block, or a later request with the same key
    // could hit bad pixels.
    EXPECT_EQ(pool->index.count, 0u);
    SprSetFree(set);
}

TEST_F(SpritePixelsTest, SetFreedOnAnotherThreadLeavesCacheAlone) {
    // A sprite decoded on the main thread shares its key with the worker's set.
    SpriteSet* shown = SprSetCreate(0, 0);
    int32_t slot = AddTestSprite(shown, 0, 0, 8, 8, Ramp(64), 4);
    ASSERT_NE(SprGetPixels(shown, slot), nullptr);
    uint64_t key = SprSetSpriteAt(shown, slot)->cacheKey;

    SpriteSet* failed = SprSetCreate(0, 0);
    int32_t other = AddTestSprite(failed, 0, 0, 8, 8, Ramp(64), 4);
    // Sharing the key makes a wrong release visible: if the worker's free reached the pool, it
    // would drop the block of the sprite still shown.
    SprSetSpriteAt(failed, other)->cacheKey = key;
    std::thread worker([&] { EXPECT_EQ(SprSetFree(failed), 1); });
    worker.join();
    EXPECT_GE(DecodePoolFind(pool, key), 0);
    // The same call on the main thread does release the block, which shows that the key was live
    // until now.
    SprSetFree(shown);
    EXPECT_EQ(DecodePoolFind(pool, key), -1);
}

struct CopyTest : ::testing::Test {
    SpriteSet* root = nullptr;
    void SetUp() override {
        root = SprSetCreate(2, 2);
        ASSERT_EQ(AddTestPalette(root, 1, 1, TestColours(256, 0)), 0);
        ASSERT_EQ(AddTestPalette(root, 1, 2, TestColours(256, 9)), 1);
        ASSERT_EQ(AddTestSprite(root, 0, 0, 2, 2, Ramp(4), 0, 0, 0, 0), 0);
        root->version = 2;
    }
    // Expecting 1 here also catches a test that leaves a copy alive, since the root would then
    // refuse to be freed.
    void TearDown() override { EXPECT_EQ(SprSetFree(root), 1); }
};

TEST_F(CopyTest, CopySharesSpritesAndOwnsPalettes) {
    SpriteSet* copy = SprSetCopy(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sprites, root->sprites);
    EXPECT_EQ(copy->dataBlock, root->dataBlock);
    EXPECT_EQ(copy->version, 2);
    EXPECT_EQ(copy->parent, root);
    EXPECT_EQ(root->copyCount, 1);
    ASSERT_NE(copy->palettes, root->palettes);
    Palette* mine = SprSetPaletteAt(copy, 0);
    // Both records point at one colour array, and only the root's is marked as owner, so the array
    // is freed once.
    EXPECT_EQ(mine->colours, SprSetPaletteAt(root, 0)->colours);
    EXPECT_EQ(mine->ownsColours, 0);
    EXPECT_EQ(SprSetPaletteAt(root, 0)->ownsColours, 1);

    // Effects are private to the copy.
    mine->ownEffect.addR = 64;
    // Writing addR alone leaves the table as it was; the flag and the update call bring the effect
    // into it.
    mine->flags = kPalDirty;
    SprSetUpdatePalette(copy, 0);
    EXPECT_NE(mine->table[1], SprSetPaletteAt(root, 0)->table[1]);

    // A copy of a copy hangs off the root.
    SpriteSet* second = SprSetCopy(copy);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parent, root);
    EXPECT_EQ(root->copyCount, 2);
    // The count is kept on the root alone: 2 there, and 0 on the copy that the second one was made
    // from.
    EXPECT_EQ(copy->copyCount, 0);

    EXPECT_EQ(SprSetFree(root), 0);  // refused while copies live
    EXPECT_EQ(SprSetClear(root), 0);
    EXPECT_EQ(root->sprites->usedCount, 1);
    EXPECT_EQ(SprSetFree(second), 1);
    EXPECT_EQ(SprSetFree(copy), 1);
    EXPECT_EQ(root->copyCount, 0);
    EXPECT_EQ(root->sprites->usedCount, 1);  // the copies never freed shared sprites
}

TEST_F(CopyTest, PaletteSlotsAndRemap) {
    EXPECT_EQ(SprSetRemapPalette(root, 1, 1, 1, 2), 0);  // not a copy
    SpriteSet* copy = SprSetCopy(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SprSetRemapPalette(copy, 1, 1, 7, 7), 0);
    ASSERT_EQ(SprSetRemapPalette(copy, 1, 1, 1, 2), 1);
    EXPECT_EQ(SprSetPaletteAt(copy, 0)->colours, SprSetPaletteAt(root, 1)->colours);
    EXPECT_EQ(SprSetPaletteAt(copy, 0)->table[5], SprSetPaletteAt(root, 1)->table[5]);
    EXPECT_EQ(SprSetPaletteAt(copy, 0)->ownsColours, 0);
    EXPECT_EQ(SprSetPaletteAt(root, 0)->colours[4], 1);  // the root keeps its own

    // The first copy was made with two palettes in its own pool, so a new copy is taken after this
    // one is added.
    ASSERT_EQ(AddTestPalette(root, 5, 5, TestColours(16)), 2);
    SpriteSet* later = SprSetCopy(root);
    EXPECT_EQ(SprSetCopyPaletteSlot(later, 0, 2), 0);  // counts differ
    EXPECT_EQ(SprSetCopyPaletteSlot(later, 0, 1), 1);
    SprSetFree(later);
    SprSetFree(copy);
}

TEST_F(CopyTest, RecopyAndClear) {
    SpriteSet* other = SprSetCreate(1, 1);
    ASSERT_EQ(AddTestPalette(other, 1, 1, TestColours(256)), 0);
    ASSERT_EQ(AddTestSprite(other, 3, 3, 1, 1, {2}), 0);

    SpriteSet* copy = SprSetCopy(other);
    // Remembered to show that recopying refills the same pool, here going from one palette to two,
    // instead of replacing it.
    Pool<PaletteRef>* ownPalettes = copy->palettes;
    EXPECT_EQ(other->copyCount, 1);
    ASSERT_EQ(SprSetRecopy(copy, root), copy);
    EXPECT_EQ(copy->palettes, ownPalettes);  // record kept
    EXPECT_EQ(copy->palettes->usedCount, 2);
    EXPECT_EQ(copy->sprites, root->sprites);
    EXPECT_EQ(copy->parent, root);
    EXPECT_EQ(other->copyCount, 0);
    EXPECT_EQ(root->copyCount, 1);
    EXPECT_EQ(SprSetPaletteAt(copy, 1)->ownsColours, 0);

    // A root turned into a copy frees its own sprites first.
    SpriteSet* holder = SprSetCopy(other);
    EXPECT_EQ(SprSetRecopy(other, root), nullptr);  // other has a copy
    EXPECT_EQ(SprSetRecopy(copy, copy), nullptr);
    // With its last copy gone, other is back to a count of 0 and may itself become a copy.
    SprSetFree(holder);
    ASSERT_EQ(SprSetRecopy(other, root), other);
    EXPECT_EQ(other->parent, root);
    EXPECT_EQ(root->copyCount, 2);

    // Clearing a copy forgets the shared records.
    ASSERT_EQ(SprSetClear(copy), 1);
    EXPECT_EQ(copy->sprites, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->palettes->usedCount, 0);
    // Clearing already took the copy off the root's count, 2 to 1, so freeing it below must not
    // lower the count again. Freeing other then brings it to 0.
    EXPECT_EQ(root->copyCount, 1);
    SprSetFree(copy);
    SprSetFree(other);
    EXPECT_EQ(root->copyCount, 0);

    // Clearing a root frees its sprites and keeps the record.
    SpriteSet* plain = SprSetCreate(1, 1);
    AddTestSprite(plain, 0, 0, 1, 1, {1});
    AddTestPalette(plain, 0, 0, TestColours(4));
    ASSERT_EQ(SprSetClear(plain), 1);
    // Unlike a cleared copy, whose sprites pointer becomes null, a cleared root keeps its own pool
    // and only empties it.
    EXPECT_EQ(plain->sprites->usedCount, 0);
    EXPECT_EQ(plain->palettes->usedCount, 0);
    SprSetFree(plain);
}

}  // namespace
