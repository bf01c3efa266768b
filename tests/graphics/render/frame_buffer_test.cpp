// The frame buffer, the render target and its clip.
#include "graphics/render/frame_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"

namespace {

// Owns the sets a test makes, so they are freed even when a failed ASSERT leaves the test body
// early.
class FrameBufferTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The render target is dropped first, as it would otherwise point at a set that is about
        // to be freed.
        GfxSetRenderTarget(nullptr);
        for (SpriteSet* set : sets_) SprSetFree(set);
    }
    SpriteSet* Keep(SpriteSet* set) {
        // A null set is passed through and not stored, so the caller can wrap a creating call
        // directly and still test its result.
        if (set) sets_.push_back(set);
        return set;
    }
    std::vector<SpriteSet*> sets_;
};

// A set of one sprite over memory it does not own.
SpriteSet* SetOfOne(int32_t width, int32_t height, int32_t depth, int32_t storage, void* data) {
    SpriteSet* set = SprSetCreate(1, 1);
    // Value initialisation leaves ownsData at 0, which keeps SprSetFree away from the caller's
    // memory.
    Sprite sprite{};
    sprite.width = width;
    sprite.height = height;
    sprite.depth = depth;
    sprite.storage = storage;
    sprite.data = data;
    sprite.paletteSlot = -1;
    // The numbers 5, 5 differ from the frame buffer's 0, 0, so a target looked up by number
    // instead of by position would not be found.
    EXPECT_TRUE(SprSetAddSprite(set, sprite, 5, 5));
    return set;
}

// Valid only for a set whose first sprite is stored as a surface, since the data pointer is cast
// unchecked.
SDL_Surface* SurfaceOf(SpriteSet* set) {
    return static_cast<SDL_Surface*>(set->sprites->At(0)->data);
}

TEST_F(FrameBufferTest, IsOneZeroedRgb565SurfaceSpriteWithContiguousRows) {
    // SDL pads rows to four bytes by default, so the odd widths matter: 321 pixels take 642 bytes,
    // which padding would make 644.
    for (int32_t width : {640, 321, 1}) {
        SCOPED_TRACE(width);
        SpriteSet* frame = Keep(GfxCreateScreenBuffer(width, 7));
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->sprites->usedCount, 1);
        EXPECT_EQ(frame->sprites->capacity, 1);
        ASSERT_NE(frame->palettes, nullptr);
        EXPECT_EQ(frame->palettes->capacity, 1);
        EXPECT_EQ(frame->palettes->usedCount, 0);
        Sprite* sprite = SprSetFindSprite(frame, 0, 0);
        ASSERT_EQ(sprite, frame->sprites->At(0));
        EXPECT_EQ(sprite->width, width);
        EXPECT_EQ(sprite->height, 7);
        EXPECT_EQ(sprite->axisX, 0);
        EXPECT_EQ(sprite->axisY, 0);
        EXPECT_EQ(sprite->depth, 16);
        EXPECT_EQ(sprite->storage, kSprSurface);
        EXPECT_EQ(sprite->ownsData, 1);
        EXPECT_EQ(sprite->paletteSlot, -1);
        SDL_Surface* s = SurfaceOf(frame);
        EXPECT_EQ(s->w, width);
        EXPECT_EQ(s->pitch, width * 2);  // even for odd widths
        EXPECT_EQ(s->format->BitsPerPixel, 16);
        EXPECT_EQ(s->format->Rmask, 0xF800u);
        EXPECT_EQ(s->format->Gmask, 0x07E0u);
        EXPECT_EQ(s->format->Bmask, 0x001Fu);
        EXPECT_EQ(s->format->Amask, 0u);
        EXPECT_EQ(s->clip_rect.w, width);
        EXPECT_EQ(s->clip_rect.h, 7);
        ASSERT_NE(sprite->rowTable, nullptr);
        // The row table holds byte offsets from the start of the pixels, two bytes to a pixel.
        for (int32_t r = 0; r < 7; ++r) EXPECT_EQ(sprite->rowTable[r], r * width * 2);
        std::vector<uint8_t> zeros(size_t(width) * 7 * 2, 0);
        // One comparison over all rows works only because there are no gaps between them.
        EXPECT_EQ(std::memcmp(s->pixels, zeros.data(), zeros.size()), 0);
        EXPECT_EQ(SprGetPixels(frame, 0), s->pixels);
    }
}

TEST_F(FrameBufferTest, ImpossibleSizesGiveNull) {
    EXPECT_EQ(GfxCreateScreenBuffer(0, 480), nullptr);
    EXPECT_EQ(GfxCreateScreenBuffer(640, -1), nullptr);
    // 2^20 by 2^20 is 2^40 pixels. In 32 bits that product wraps to 0, so the size has to be
    // checked more widely than that.
    EXPECT_EQ(GfxCreateScreenBuffer(1 << 20, 1 << 20), nullptr);
}

TEST_F(FrameBufferTest, RenderTargetTakesTheFirstSprite) {
    SpriteSet* frame = Keep(GfxCreateScreenBuffer(320, 240));
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);
    EXPECT_EQ(Target.target, frame);
    EXPECT_EQ(Target.spriteSlot, 0);
    EXPECT_EQ(Target.depth, 16);
    EXPECT_EQ(Target.bytesPerPixel, 2);
    EXPECT_EQ(Target.width, 320);
    EXPECT_EQ(Target.height, 240);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipTop, 0);
    // The clip starts as the whole target with inclusive edges, one less than the width and the
    // height.
    EXPECT_EQ(Target.clipRight, 319);
    EXPECT_EQ(Target.clipBottom, 239);
    EXPECT_EQ(GfxGetSurface(frame, 0), SurfaceOf(frame));
    // The frame holds a single sprite, so slot 1 is past the end and gives null.
    EXPECT_EQ(GfxGetSurface(frame, 1), nullptr);
    EXPECT_EQ(GfxTargetPixels(GfxTargetSprite()), SurfaceOf(frame)->pixels);
    // Mapping through the frame's RGB565 format.
    EXPECT_EQ(GfxMapRGB(255, 255, 255), 0xFFFFu);
    // These are the smallest steps RGB565 can show: 8 / 8 = 1 for red and blue and 4 / 4 = 1 for
    // green, packed as 0x0800 + 0x0020 + 0x0001.
    EXPECT_EQ(GfxMapRGB(8, 4, 8), 0x0821u);

    // Null is a valid argument that succeeds and empties the target, unlike an unusable set.
    ASSERT_EQ(GfxSetRenderTarget(nullptr), 1);
    EXPECT_EQ(Target.target, nullptr);
    EXPECT_EQ(Target.width, 0);
}

TEST_F(FrameBufferTest, UnusableSetsAreRefusedAndTheTargetStays) {
    SpriteSet* frame = Keep(GfxCreateScreenBuffer(64, 32));
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);

    // Room for four sprites but none added, so there is no first sprite to draw into.
    SpriteSet* empty = Keep(SprSetCreate(4, 1));
    EXPECT_EQ(GfxSetRenderTarget(empty), 0);

    // Static because the set is freed in TearDown, after the locals of the test body are gone.
    static uint8_t bytes[16] = {8, 0, 0, 0};
    SpriteSet* packed = Keep(SetOfOne(2, 2, 8, kSprRle8, bytes));
    EXPECT_EQ(GfxSetRenderTarget(packed), 0);

    // A refused set must leave the earlier target fully in place, not half replaced.
    EXPECT_EQ(Target.target, frame);
    EXPECT_EQ(Target.width, 64);
    EXPECT_EQ(GfxGetSurface(packed, 0), nullptr);
}

TEST_F(FrameBufferTest, RawSpritesAreTargetsToo) {
    static uint16_t pixels[4 * 3];
    SpriteSet* set = Keep(SetOfOne(4, 3, 16, kSprRaw, pixels));
    ASSERT_EQ(GfxSetRenderTarget(set), 1);
    EXPECT_EQ(Target.clipRight, 3);
    EXPECT_EQ(Target.clipBottom, 2);
    EXPECT_EQ(GfxTargetPixels(GfxTargetSprite()), reinterpret_cast<uint8_t*>(pixels));
    EXPECT_EQ(GfxMapRGB(255, 0, 0), 0xF800u);  // no surface: RGB565
}

TEST_F(FrameBufferTest, ClipIsOrderedAndCutToTheTarget) {
    SpriteSet* frame = Keep(GfxCreateScreenBuffer(640, 480));
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t left, top, right, bottom;
    };
    // Corners may come in any order and are sorted first, then cut to 0..639 and 0..479. In the
    // last row a width taken before the cut would overflow 32 bits.
    const Case cases[] = {
        {10, 20, 30, 40, 10, 20, 30, 40},
        {30, 40, 10, 20, 10, 20, 30, 40},          // corners swapped
        {-50, -5, 700, 480, 0, 0, 639, 479},       // reaching outside
        {639, 479, 639, 479, 639, 479, 639, 479},  // one pixel
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 639, 479},
    };
    for (const Case& c : cases) {
        GfxSetClipRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Target.clipLeft, c.left);
        EXPECT_EQ(Target.clipTop, c.top);
        EXPECT_EQ(Target.clipRight, c.right);
        EXPECT_EQ(Target.clipBottom, c.bottom);
        const SDL_Rect& sdl = SurfaceOf(frame)->clip_rect;
        EXPECT_EQ(sdl.x, c.left);
        EXPECT_EQ(sdl.y, c.top);
        // SDL stores a size where Target stores an inclusive edge, hence the + 1: edges 0 and 639
        // make a width of 640.
        EXPECT_EQ(sdl.w, c.right - c.left + 1);
        EXPECT_EQ(sdl.h, c.bottom - c.top + 1);
    }
    // Wholly outside: an empty clip, for SDL as well.
    const int32_t outside[][4] = {{700, 10, 800, 20}, {-30, 10, -10, 20}, {10, 500, 20, 600}};
    for (const auto& c : outside) {
        GfxSetClipRect(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(Target.clipLeft > Target.clipRight || Target.clipTop > Target.clipBottom);
        EXPECT_TRUE(SDL_RectEmpty(&SurfaceOf(frame)->clip_rect));
    }
}

TEST_F(FrameBufferTest, ScaledClipCoversWholeScaledPixels) {
    SpriteSet* frame = Keep(GfxCreateScreenBuffer(640, 480));
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);
    // The right edge covers the whole last scaled pixel: (319 + 1) x 2 - 1 = 639, and likewise 479
    // below.
    GfxSetClipRectScaled(0, 0, 319, 239, 2, 2);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipTop, 0);
    EXPECT_EQ(Target.clipRight, 639);
    EXPECT_EQ(Target.clipBottom, 479);
    // When shrinking, the edge is not pulled in by a pixel: 319 x 0.5 = 159.5 gives 160 and 239 x
    // 0.5 = 119.5 gives 120.
    GfxSetClipRectScaled(0, 0, 319, 239, 0.5f, 0.5f);
    EXPECT_EQ(Target.clipRight, 160);
    EXPECT_EQ(Target.clipBottom, 120);
    GfxSetClipRectScaled(10, 20, 30, 40, 1, 1);
    EXPECT_EQ(Target.clipLeft, 10);
    EXPECT_EQ(Target.clipTop, 20);
    EXPECT_EQ(Target.clipRight, 30);
    EXPECT_EQ(Target.clipBottom, 40);
    GfxSetClipRectScaled(5, 5, 9, 9, 3, 1.5f);  // right: 10 * 3 - 1; bottom: 10 * 1.5 - 1
    EXPECT_EQ(Target.clipLeft, 15);
    // 5 x 1.5 = 7.5 goes up to 8.
    EXPECT_EQ(Target.clipTop, 8);
    EXPECT_EQ(Target.clipRight, 29);
    EXPECT_EQ(Target.clipBottom, 14);
    // Content floats beyond any range still end inside the target.
    GfxSetClipRectScaled(-1e30f, std::nanf(""), 1e30f, 1e30f, 1e10f, 1);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipTop, 0);
    EXPECT_EQ(Target.clipRight, 639);
    EXPECT_EQ(Target.clipBottom, 479);
}

}  // namespace
