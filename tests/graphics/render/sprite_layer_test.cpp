/*
 * Checks a layer that collects sprite draws and keeps them sorted for drawing. SprLayerAdd puts a
 * draw in a pool slot and enters that slot in the order list, and the first tests read this list
 * back without a screen to check sorting, a full layer, clearing and a failed allocation. The
 * later tests pass single draws to SprLayerDrawEntry on a BlitScene and compare the pixels with
 * those of direct blit calls, or with a known colour. They need the sine table, which their
 * fixture fills before each test and frees after it.
 */
#include "graphics/render/sprite_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "tests/support/blit_scene.h"

namespace {

// The other fields stay zero, including the set, so such a draw can be queued and sorted but shows
// nothing until a test gives it a set.
LayerDraw Draw(int32_t priority, int32_t tag = 0) {
    LayerDraw d{};
    d.priority = priority;
    d.x = tag;  // identifies the draw in the order
    d.kind = kLayerDrawPlain;
    d.xScale = 1;
    d.yScale = 1;
    return d;
}

// The tags of the queued draws in drawing order.
std::vector<int32_t> Order(const SpriteLayer* layer) {
    std::vector<int32_t> out;
    // The order list holds pool slots, not draws, and only its first usedCount entries count.
    for (int32_t k = 0; k < layer->draws->usedCount; ++k)
        out.push_back(layer->draws->At(layer->order[size_t(k)])->x);
    return out;
}

TEST(SpriteLayer, OrdersByPriorityLatestFirstAmongEquals) {
    // A draw goes ahead of those with equal priority. In the third case 51 is queued after 50,
    // both at priority 5, so it is drawn first and 50 covers it.
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> queued;  // priority, tag
        std::vector<int32_t> drawn;
    };
    const Case cases[] = {
        {{{2, 2}, {0, 0}, {1, 1}}, {0, 1, 2}},
        {{{3, 'A'}, {3, 'B'}}, {'B', 'A'}},  // A queued first ends up on top
        {{{1, 1}, {5, 50}, {9, 9}, {5, 51}}, {1, 51, 50, 9}},
        {{{-4, 1}, {7, 2}, {-4, 3}, {7, 4}, {0, 5}}, {3, 1, 5, 4, 2}},
    };
    for (const Case& c : cases) {
        SpriteLayer* layer = SprLayerCreate(8);
        ASSERT_NE(layer, nullptr);
        for (auto [priority, tag] : c.queued) EXPECT_EQ(SprLayerAdd(layer, Draw(priority, tag)), 1);
        EXPECT_EQ(Order(layer), c.drawn);
        SprLayerFree(layer);
    }
}

TEST(SpriteLayer, FullLayerRefusesFurtherDraws) {
    SpriteLayer* layer = SprLayerCreate(2);
    EXPECT_EQ(SprLayerAdd(layer, Draw(1, 1)), 1);
    EXPECT_EQ(SprLayerAdd(layer, Draw(0, 2)), 1);
    // Refused although its priority of -1 would put it first: a full layer does not drop a queued
    // draw for a new one, and the order stays as it was.
    EXPECT_EQ(SprLayerAdd(layer, Draw(-1, 3)), 0);
    EXPECT_EQ(Order(layer), (std::vector<int32_t>{2, 1}));
    // Emptied for the next frame, it takes draws again.
    for (int32_t slot = 0; slot < layer->draws->capacity; ++slot) PoolRemove(layer->draws, slot);
    // Only the pool was emptied, so the add must go by the pool's count and not by what the order
    // list still holds.
    EXPECT_EQ(SprLayerAdd(layer, Draw(4, 4)), 1);
    EXPECT_EQ(Order(layer), (std::vector<int32_t>{4}));
    SprLayerFree(layer);
    SprLayerFree(nullptr);
    // A capacity of 0 still gives a valid layer, which refuses its first draw.
    SpriteLayer* empty = SprLayerCreate(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SprLayerAdd(empty, Draw(0)), 0);
    SprLayerFree(empty);
}

TEST(SpriteLayer, ClearEmptiesTheQueueForTheNextFrame) {
    SpriteLayer* layer = SprLayerCreate(3);
    for (int32_t tag : {1, 2, 3}) EXPECT_EQ(SprLayerAdd(layer, Draw(tag, tag)), 1);
    SprLayerClear(layer);
    EXPECT_EQ(layer->draws->usedCount, 0);
    EXPECT_EQ(SprLayerAdd(layer, Draw(5, 5)), 1);
    EXPECT_EQ(SprLayerAdd(layer, Draw(0, 6)), 1);
    EXPECT_EQ(Order(layer), (std::vector<int32_t>{6, 5}));
    SprLayerFree(layer);
    SprLayerClear(nullptr);
    SprLayerDraw(nullptr);
}

TEST(SpriteLayer, PoolTooLargeReportsOutOfMemory) {
    // Emptied first, so the text found below must come from this failed call.
    LibraryErrorMessage.Set("");
    EXPECT_EQ(SprLayerCreate(1 << 30), nullptr);
    EXPECT_EQ(std::string(LibraryErrorMessage.c_str()), "Out of memory.");
}

class SpriteLayerDraw : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GfxInitSineTable(), 1); }
    void TearDown() override { GfxFreeSineTable(); }
};

TEST_F(SpriteLayerDraw, KindsGoThroughTheEntryPoints) {
    BlitScene scene(80, 60);
    SpriteSet* set = scene.Add(SceneNumberedSprite(9, 7, 2, 3));
    LayerDraw d = Draw(0, 30);
    d.set = set;
    d.y = 20;
    d.blend = kBlendAdd;
    // Flip 3 mirrors both axes. The direct scaled and rotated calls below have no flip argument
    // and express it as negative scales, -1.5 each way.
    d.flip = 3;
    d.xScale = 1.5f;
    d.yScale = 1.5f;
    d.angle = 40;
    struct Case {
        int32_t kind;
        void (*direct)(SpriteSet*);
    };
    const Case cases[] = {
        {kLayerDrawPlain, [](SpriteSet* s) { BlitSprite(s, 0, 30, 20, 3, kBlendAdd, 0, 0); }},
        {kLayerDrawScaled,
         [](SpriteSet* s) { BlitSpriteScaled(s, 0, 30, 20, -1.5f, -1.5f, kBlendAdd, 0, 0); }},
        {kLayerDrawRotated,
         [](SpriteSet* s) { BlitSpriteRotated(s, 0, 30, 20, 40, -1.5f, -1.5f, 1, 1, kBlendAdd, 0, 0); }},
    };
    for (const Case& c : cases) {
        scene.Clear();
        c.direct(set);
        const auto want = scene.Pixels();
        scene.Clear();
        // The same draw serves each kind, so fields that a kind does not use, such as the angle in
        // a scaled draw, must have no effect.
        d.kind = c.kind;
        SprLayerDrawEntry(d);
        EXPECT_EQ(scene.Pixels(), want) << c.kind;
        // Two empty pictures would also be equal, so something must have been drawn.
        EXPECT_FALSE(scene.Covered().Empty());
    }
    scene.Clear();
    d.kind = 4;
    SprLayerDrawEntry(d);
    d.kind = kLayerDrawPlain;
    d.set = nullptr;
    SprLayerDrawEntry(d);
    EXPECT_TRUE(scene.Covered().Empty());
}

TEST_F(SpriteLayerDraw, OverridePaletteForOneDrawOnly) {
    BlitScene scene(40, 30);
    RefSprite picture = SceneNumberedSprite(9, 7, 2, 3);
    SpriteSet* set = scene.Add(picture);
    std::array<uint8_t, 1024> white;
    // All 256 colours of 4 bytes are white, so a pixel shows 0xFFFF whatever its index, if this
    // palette is the one used.
    white.fill(255);
    Palette bright;
    PalInit(&bright, 256, white.data(), 0);
    Palette own;
    PalInit(&own, 256, picture.colours.data(), 0);

    LayerDraw d = Draw(0, 10);
    d.set = set;
    d.y = 10;
    d.overridePalette = &bright;
    // The set's own override, whether null or a palette, must be back in place after the draw.
    for (Palette* before : {static_cast<Palette*>(nullptr), &own}) {
        set->overridePalette = before;
        scene.Clear();
        SprLayerDrawEntry(d);
        EXPECT_EQ(scene.At(10, 10), 0xFFFF);
        EXPECT_EQ(set->overridePalette, before);
    }
    // The palettes are destroyed before the scene, which was declared first and received the set,
    // so the set must not keep pointing at one.
    set->overridePalette = nullptr;
}

}  // namespace
