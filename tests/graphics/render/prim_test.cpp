// 2D primitives on raw and surface targets.
#include "graphics/render/prim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"

namespace {

constexpr int32_t kGuard = 64;  // pixels of untouchable memory around a raw target

// A raw target of width x height pixels of `Pixel` inside guard zones, so a
// write outside the target shows (and AddressSanitizer sees the rest).
template <class Pixel>
struct RawTarget {
    int32_t width, height;
    // Laid out as kGuard guard pixels, the picture row after row without padding, then kGuard
    // guard pixels. It must not be resized after construction, because the sprite's data points
    // into it.
    std::vector<Pixel> memory;
    SpriteSet* set = nullptr;

    // Construction also makes this the render target. With several targets in a test, drawing goes
    // to the newest until another is chosen.
    RawTarget(int32_t w, int32_t h, Pixel fill = 0) : width(w), height(h) {
        // The cast keeps the low bits, so the guard value is 0xA5, 0xA5A5 or 0xA5A5A5A5 according
        // to the pixel size.
        memory.assign(size_t(kGuard * 2 + w * h), Pixel(0xA5A5A5A5u));
        for (int32_t i = 0; i < w * h; ++i) memory[size_t(kGuard + i)] = fill;
        set = SprSetCreate(1, 1);
        Sprite s{};
        s.width = w;
        s.height = h;
        s.depth = int32_t(sizeof(Pixel) * 8);
        s.storage = kSprRaw;
        s.data = memory.data() + kGuard;
        s.paletteSlot = -1;
        SprBuildRowTable(&s);
        // The pixels belong to the vector, so freeing the set must leave them alone.
        s.ownsData = 0;
        SprSetAddSprite(set, s, 0, 0);
        // gtest's ASSERT macros cannot be used in a constructor, so a failure is recorded and the
        // test goes on.
        EXPECT_EQ(GfxSetRenderTarget(set), 1);
    }
    ~RawTarget() {
        // Drops the current target whichever it is, so after one RawTarget dies another that still
        // lives must be selected again before it is drawn on.
        GfxSetRenderTarget(nullptr);
        SprSetFree(set);
    }
    // There is no range check: x and y must lie inside the picture. The reference also lets a test
    // write a pixel past the primitives, their clip and the screen effect.
    Pixel& At(int32_t x, int32_t y) { return memory[size_t(kGuard + y * width + x)]; }
    bool GuardsIntact() const {
        // Walks inward from both ends at once: i = 0 checks the first and last element, i = 63 the
        // two guard pixels next to the picture.
        for (int32_t i = 0; i < kGuard; ++i) {
            if (memory[size_t(i)] != Pixel(0xA5A5A5A5u)) return false;
            if (memory[memory.size() - 1 - size_t(i)] != Pixel(0xA5A5A5A5u)) return false;
        }
        return true;
    }
    // The coordinates of every pixel that is not `background`.
    std::set<std::pair<int32_t, int32_t>> Drawn(Pixel background = 0) {
        // A set makes comparisons independent of drawing order, and a pixel written twice counts
        // once.
        std::set<std::pair<int32_t, int32_t>> out;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (At(x, y) != background) out.insert({x, y});
            }
        }
        return out;
    }
};

using Target16 = RawTarget<uint16_t>;

struct PixelWant {
    int32_t x, y;
    uint16_t want;
};

void ExpectPixels(Target16& t, std::initializer_list<PixelWant> pixels) {
    for (const PixelWant& p : pixels) EXPECT_EQ(t.At(p.x, p.y), p.want) << "(" << p.x << ", " << p.y << ")";
}

// Colours pass through the screen effect on their way to the target, so each test gets a newly
// created one. In that state it leaves colours as they are, which the exact values below depend
// on.
class PrimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(PalFxScreenCreate(), 1); }
    void TearDown() override { PalFxScreenFree(); }
};

TEST_F(PrimTest, ClearFillsEveryPixelOfARawTargetAndNothingBeyond) {
    Target16 t(7, 5);
    GfxSetClipRect(2, 2, 3, 3);  // a clear ignores the clip
    GfxClear(0x1234);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(t.At(x, y), 0x1234);
    }
    EXPECT_TRUE(t.GuardsIntact());

    // The new target takes over from t. At 8 bits a pixel only the low byte of the colour is kept:
    // 0x1234 becomes 0x34.
    RawTarget<uint8_t> bytes(5, 3);
    GfxClear(0x1234);
    EXPECT_EQ(bytes.At(0, 0), 0x34);
    EXPECT_EQ(bytes.At(4, 2), 0x34);
    EXPECT_TRUE(bytes.GuardsIntact());

    RawTarget<uint32_t> words(5, 3);
    GfxClear(0x00ABCDEF);
    EXPECT_EQ(words.At(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(words.At(4, 2), 0x00ABCDEFu);
    EXPECT_TRUE(words.GuardsIntact());
}

TEST_F(PrimTest, ClearFillsAWholeSurfaceTargetAndKeepsItsClip) {
    SpriteSet* frame = GfxCreateScreenBuffer(33, 9);
    ASSERT_EQ(GfxSetRenderTarget(frame), 1);
    GfxSetClipRect(4, 4, 6, 6);
    GfxClear(0xF81F);
    // A screen buffer's sprite data is an SDL surface, not bare pixels as in RawTarget.
    auto* s = static_cast<SDL_Surface*>(frame->sprites->At(0)->data);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 33; ++x) {
            // Indexing by 33 needs rows without padding, 66 bytes each, although 66 is not a
            // multiple of four.
            ASSERT_EQ(static_cast<uint16_t*>(s->pixels)[y * 33 + x], 0xF81F) << x << "," << y;
        }
    }
    // The clip corners are inclusive: 4 to 6 is 3 pixels wide, kept by SDL as a start and a width.
    EXPECT_EQ(s->clip_rect.x, 4);
    EXPECT_EQ(s->clip_rect.w, 3);
    GfxSetRenderTarget(nullptr);
    SprSetFree(frame);
}

TEST_F(PrimTest, PixelsOnlyInsideTheClip) {
    Target16 t(8, 8);
    // Both corners belong to the clip. The points tried are the two corners, one point just beyond
    // each side, and some far outside, where INT32_MIN would overflow careless arithmetic.
    GfxSetClipRect(2, 2, 5, 5);
    for (auto [x, y] :
         {std::pair{2, 2}, {5, 5}, {1, 3}, {6, 3}, {3, 1}, {3, 6}, {-1, -1}, {8, 8}, {INT32_MIN, 0}}) {
        GfxPutPixel(x, y, 0x00FF);
    }
    EXPECT_EQ(t.Drawn(), (std::set<std::pair<int32_t, int32_t>>{{2, 2}, {5, 5}}));
    t.At(3, 3) = 0x0F0F;
    GfxInvertPixel(3, 3);
    GfxInvertPixel(1, 1);
    EXPECT_EQ(t.At(3, 3), 0xF0F0);
    EXPECT_EQ(t.At(1, 1), 0);

    // The clip set on t does not carry over: (1, 2) lies outside it and is still written on the
    // new target.
    RawTarget<uint32_t> words(4, 4);
    GfxPutPixel(1, 2, 0x12345678);
    EXPECT_EQ(words.At(1, 2), 0x12345678u);
    RawTarget<uint8_t> bytes(4, 4);
    GfxPutPixel(3, 3, 0x1FF);
    EXPECT_EQ(bytes.At(3, 3), 0xFF);
    EXPECT_TRUE(words.GuardsIntact() && bytes.GuardsIntact() && t.GuardsIntact());
}

TEST_F(PrimTest, NearlyLevelLineIsOneRow) {
    Target16 t(32, 16);
    // Coordinates are truncated, not rounded: 5.2 and 5.9 both give row 5, and 10.7 to 20.1 gives
    // columns 10 to 20 inclusive.
    GfxDrawLine(10.7f, 5.2f, 20.1f, 5.9f, 0xFFFF);
    std::set<std::pair<int32_t, int32_t>> row;
    for (int32_t x = 10; x <= 20; ++x) row.insert({x, 5});
    EXPECT_EQ(t.Drawn(), row);
}

TEST_F(PrimTest, SlopedLinesWalkOnePixelPerStep) {
    Target16 t(32, 32);
    GfxDrawLine(0, 0, 9, 9, 0xFFFF);
    std::set<std::pair<int32_t, int32_t>> diagonal;
    for (int32_t i = 0; i <= 9; ++i) diagonal.insert({i, i});
    EXPECT_EQ(t.Drawn(), diagonal);

    // A shallow line from right to left: drawn from its left end, 9 steps,
    // the minor axis moving on every second step.
    GfxClear(0);
    GfxDrawLine(20, 14, 2, 10, 0xFFFF);
    auto shallow = t.Drawn();
    // Columns 2 to 20 are 19. As many pixels as distinct columns means that the walk leaves no gap
    // and never puts two pixels in one column.
    EXPECT_EQ(shallow.size(), 19u);
    EXPECT_TRUE(shallow.count({2, 10}));
    EXPECT_TRUE(shallow.count({20, 14}));
    std::set<int32_t> columns;
    for (auto [x, y] : shallow) columns.insert(x);
    EXPECT_EQ(columns.size(), 19u);  // one pixel per column

    // A steep line going up.
    GfxClear(0);
    GfxDrawLine(3, 30, 7, 2, 0xFFFF);
    auto steep = t.Drawn();
    std::set<int32_t> rows;
    for (auto [x, y] : steep) rows.insert(y);
    EXPECT_EQ(rows.size(), steep.size());  // one pixel per row
    EXPECT_TRUE(steep.count({3, 30}));
    EXPECT_TRUE(steep.count({7, 2}));
}

// The walk's decision value starts from the start point's fractional parts,
// so lines with the same pixel ends can take different rows.
TEST_F(PrimTest, SlopedLineWalkStartsFromTheFractionalStart) {
    using Pixels = std::set<std::pair<int32_t, int32_t>>;
    // The first two cases differ only in y1, 0.9 against 0.1. Both run from (0, 0) to (6, 3), but
    // the first moves down at x = 1 and the second at x = 2.
    struct Case {
        float x1, y1, x2, y2;
        // The walk need not finish on the truncated end point: the third case ends at (9, 1),
        // though 9.9, 2.1 truncates to (9, 2).
        Pixels want;
    };
    const Case cases[] = {
        {0.5f, 0.9f, 6.5f, 3.2f, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}},
        {0.5f, 0.1f, 6.5f, 3.2f, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}}},
        {1.2f, 7.8f, 9.9f, 2.1f, {{1, 7}, {2, 6}, {3, 5}, {4, 4}, {5, 4}, {6, 3}, {7, 2}, {8, 2}, {9, 1}}},
        {2.7f,
         0.2f,
         4.1f,
         9.6f,
         {{2, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},
        // Drawn from its left end.
        {8.9f, 1.5f, 3.3f, 6.25f, {{3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 3}, {8, 2}}},
    };
    for (const Case& c : cases) {
        // A fresh target for each case, so pixels of one line cannot be counted for the next.
        Target16 t(12, 12);
        GfxDrawLine(c.x1, c.y1, c.x2, c.y2, 0xFFFF);
        EXPECT_EQ(t.Drawn(), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(PrimTest, LinesAreClippedToTheirCrossings) {
    Target16 t(64, 64);
    GfxSetClipRect(10, 10, 49, 49);
    GfxDrawLine(0, 5, 60, 2, 0xFFFF);  // wholly above
    GfxDrawLine(0, 0, 5, 60, 0xFFFF);  // wholly left
    EXPECT_TRUE(t.Drawn().empty());

    GfxDrawLine(0, 0, 63, 63, 0xFFFF);  // through the clip corner to corner
    auto drawn = t.Drawn();
    ASSERT_FALSE(drawn.empty());
    for (auto [x, y] : drawn) {
        EXPECT_TRUE(x >= 10 && x <= 49 && y >= 10 && y <= 49) << x << "," << y;
    }
    // The diagonal enters and leaves exactly at the clip's corners, so both must be drawn. A clip
    // that lost its inclusive end would miss (49, 49).
    EXPECT_TRUE(drawn.count({10, 10}));
    EXPECT_TRUE(drawn.count({49, 49}));

    // A clear ignores the clip, so nothing of the diagonal is left to be counted below.
    GfxClear(0);
    GfxSetClipRect(10, 10, 49, 49);
    // The line rises 1 in 300 columns: it is at about 30.37 where x = 10 and 30.50, just below,
    // where x = 49. Both truncate to row 30, giving 49 - 10 + 1 = 40 pixels.
    GfxDrawLine(-100, 30, 200, 31, 0xFFFF);  // a row clipped both sides
    drawn = t.Drawn();
    EXPECT_EQ(drawn.size(), 40u);
    EXPECT_TRUE(drawn.count({10, 30}));
    EXPECT_TRUE(drawn.count({49, 30}));
}

TEST_F(PrimTest, RectanglesInAnyCornerOrder) {
    Target16 a(10, 10), b(10, 10);
    // b was built last and is the current target, so a has to be selected explicitly.
    GfxSetRenderTarget(a.set);
    GfxFillRect(5, 5, 2, 2, 0x1111);
    GfxSetRenderTarget(b.set);
    GfxFillRect(2, 2, 5, 5, 0x1111);
    EXPECT_EQ(a.Drawn(), b.Drawn());
    // Both corners are filled: 2 to 5 is 4 pixels each way, 16 in all.
    EXPECT_EQ(b.Drawn().size(), 16u);
    EXPECT_TRUE(b.Drawn().count({2, 2}));
    EXPECT_TRUE(b.Drawn().count({5, 5}));

    GfxClear(0);
    GfxDrawRect(7, 1, 1, 4, 0x2222);
    auto outline = b.Drawn();
    // The outline spans 7 columns and 4 rows: two full rows of 7, plus the 2 rows between them
    // with one pixel at each side, makes 18.
    EXPECT_EQ(outline.size(), 2u * 7 + 2u * 2);
    EXPECT_TRUE(outline.count({1, 1}) && outline.count({7, 4}) && outline.count({1, 3}));
    EXPECT_FALSE(outline.count({3, 2}));
}

TEST_F(PrimTest, BlendedFillsWorkPerChannel) {
    struct Case {
        // The fills share one signature, so a table can drive them. Colours are 5-6-5 bits: 0x8410
        // is (16, 32, 16), and less 0x0821, which is (1, 1, 1), it becomes (15, 31, 15), or
        // 0x7BEF. White averaged with white must stay white, which halving each side before adding
        // would miss.
        void (*fill)(int32_t, int32_t, int32_t, int32_t, uint32_t);
        uint16_t under, colour, want;
    };
    const Case cases[] = {
        {GfxFillRectAdd, 0x1234, 0xFFFF, 0xFFFF},  {GfxFillRectAdd, 0x0000, 0x0821, 0x0821},
        {GfxFillRectAdd, 0xF000, 0x1000, 0xF800},  // red saturates, alone
        {GfxFillRectAdd, 0x07C0, 0x0040, 0x07E0},  // green saturates without carrying into red
        {GfxFillRectAdd, 0x001E, 0x0003, 0x001F},  // blue likewise
        {GfxFillRectSub, 0x1234, 0xFFFF, 0x0000},  {GfxFillRectSub, 0x8410, 0x0821, 0x7BEF},
        {GfxFillRectSub, 0x0800, 0x0021, 0x0800},  // green and blue stop at 0, no borrow
        {GfxFillRectHalf, 0xFFFF, 0x0000, 0x7BEF}, {GfxFillRectHalf, 0xFFFF, 0xFFFF, 0xFFFF},
        {GfxFillRectHalf, 0x0842, 0x0000, 0x0021},  // red's low bit does not spill into green
        {GfxFillRect, 0xFFFF, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        Target16 t(4, 4, c.under);
        // The fill covers only the middle 2 x 2 of the 4 x 4 target, so the corners (0, 0) and (3,
        // 3) must keep the old colour.
        c.fill(1, 1, 2, 2, c.colour);
        EXPECT_EQ(t.At(1, 1), c.want) << std::hex << c.under << " " << c.colour;
        EXPECT_EQ(t.At(2, 2), c.want);
        EXPECT_EQ(t.At(0, 0), c.under);
        EXPECT_EQ(t.At(3, 3), c.under);
    }
}

TEST_F(PrimTest, RowsAndColumnsInEveryForm) {
    Target16 t(8, 8, 0x0842);
    // The two ends of the range come first, in either order, and the fixed row or column last:
    // this is row 0 from x = 1 to 6, and the next call is column 0 from y = 2 to 7.
    GfxHLine(6, 1, 0, 0x1111);
    GfxVLine(7, 2, 0, 0x2222);
    // On the background 0x0842, channels (1, 2, 2), adding (1, 1, 1) gives (2, 3, 3), or 0x1063.
    // The subtracting calls below give (0, 1, 1), or 0x0021.
    GfxHLineAdd(1, 3, 7, 0x0821);
    GfxVLineAdd(1, 3, 7, 0x0821);
    GfxHLineSub(4, 6, 7, 0x0821);
    GfxVLineSub(4, 6, 7, 0x0821);
    ExpectPixels(t, {{1, 0, 0x1111},
                     {6, 0, 0x1111},
                     {7, 0, 0x0842},
                     {0, 2, 0x2222},
                     {0, 7, 0x2222},
                     {0, 1, 0x0842},
                     {3, 7, 0x1063},
                     {7, 1, 0x1063},
                     {5, 7, 0x0021},
                     {7, 5, 0x0021},
                     {7, 7, 0x0842}});
}

TEST_F(PrimTest, AdditiveOutlineAddsTheCornersTwice) {
    Target16 t(8, 8);
    // The rows and the columns each run their full length, so the corners get the colour twice:
    // 0x0821 + 0x0821 = 0x1042. That is 2 * 5 + 2 * 4 = 18 writes on 14 different pixels.
    GfxDrawRectAdd(1, 1, 5, 4, 0x0821);
    ExpectPixels(t, {{1, 1, 0x1042},
                     {5, 1, 0x1042},
                     {1, 4, 0x1042},
                     {5, 4, 0x1042},
                     {3, 1, 0x0821},
                     {1, 2, 0x0821},
                     {3, 2, 0}});
    EXPECT_EQ(t.Drawn().size(), 14u);
}

TEST_F(PrimTest, ScreenEffectTintsEveryPrimitiveOnce) {
    PalFxScreenSetMul(128, 128, 128);
    const uint16_t colour = 0xFFFF;
    const uint16_t once = PalFxScreenApply565(colour);
    // Two conditions make the test mean something: the effect must change white, and applying it
    // again must change the result again.
    ASSERT_NE(once, colour);
    ASSERT_NE(PalFxScreenApply565(once), once);  // twice would show
    using Draw = void (*)();
    const Draw draws[] = {
        [] { GfxClear(0xFFFF); },
        [] { GfxPutPixel(1, 1, 0xFFFF); },
        [] { GfxDrawLine(0, 1, 3, 1, 0xFFFF); },
        [] { GfxDrawLine(1, 0, 1, 3, 0xFFFF); },
        [] { GfxDrawLine(0, 0, 3, 2, 0xFFFF); },
        [] { GfxDrawRect(1, 1, 3, 3, 0xFFFF); },
        [] { GfxFillRect(0, 0, 2, 2, 0xFFFF); },
        [] { GfxHLine(0, 2, 1, 0xFFFF); },
        [] { GfxVLine(0, 2, 1, 0xFFFF); },
        [] { GfxFillRectAdd(0, 0, 2, 2, 0xFFFF); },
        [] { GfxHLineAdd(0, 2, 1, 0xFFFF); },
        [] { GfxFillRectHalf(0, 0, 2, 2, 0xFFFF); },
    };
    for (Draw draw : draws) {
        // Each draw covers (1, 1) on a new target of zeros, so one pixel is enough to compare.
        Target16 t(4, 4);
        draw();
        EXPECT_EQ(t.At(1, 1), once);
    }
    // Subtracting from zeros gives 0 with or without the tint, so this one starts from white. An
    // untinted white would leave 0 here.
    Target16 t(4, 4, 0xFFFF);
    GfxFillRectSub(0, 0, 3, 3, 0xFFFF);
    EXPECT_EQ(t.At(1, 1), GfxPixelSub(0xFFFF, once));
}

TEST_F(PrimTest, WildCoordinatesNeverWriteOutsideTheTarget) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values on both sides of the target's edges, values far beyond int32_t, infinities and NaN.
    // Converting the latter kinds to an integer is undefined in C++, so the line code has to clip
    // or reject them before it truncates.
    const float wild[] = {-1e30f, -70000.5f, -1.5f, -0.5f, 0,   0.5f, 7.9f, 8,
                          15.99f, 16,        1e9f,  3e38f, inf, -inf, nan};
    // With the extremes of int32_t, a width such as x2 - x1 + 1 overflows unless the corners are
    // clipped first.
    const int32_t wildInt[] = {INT32_MIN, -100000, -1, 0, 7, 15, 16, 100000, INT32_MAX};
    for (int clip = 0; clip < 2; ++clip) {
        Target16 t(16, 12);
        if (clip) GfxSetClipRect(3, 2, 9, 8);
        // GfxLineRaster takes the row table and pixels directly. They are those of t, so its
        // writes are caught by the same guards.
        const int32_t* rows = t.set->sprites->At(0)->rowTable;
        auto* pixels = static_cast<uint8_t*>(t.set->sprites->At(0)->data);
        for (float a : wild) {
            for (float b : wild) {
                GfxDrawLine(a, b, b, a, 0xFFFF);
                GfxDrawLine(a, 4, b, 7.5f, 0xFFFF);
                GfxDrawLineClipped(a, b, 5, 5, 0xFFFF);
                GfxLineRaster(rows, pixels, a, b, 5, 5, 0xFFFF);
                GfxLineRaster(rows, pixels, a, b, b, a, 0xFFFF);
            }
        }
        for (int32_t a : wildInt) {
            for (int32_t b : wildInt) {
                GfxFillRect(a, b, b, a, 0xFFFF);
                GfxFillRectAdd(a, 3, b, 9, 0x0821);
                GfxFillRectSub(3, a, 9, b, 0x0821);
                GfxFillRectHalf(a, a, b, b, 0x0821);
                GfxDrawRect(a, b, b, a, 0xFFFF);
                GfxDrawRectAdd(a, b, b, a, 0xFFFF);
                GfxHLine(a, b, a, 0xFFFF);
                GfxVLineSub(a, b, b, 0xFFFF);
                GfxPutPixel(a, b, 0xFFFF);
                GfxInvertPixel(a, b);
            }
        }
        // At 16 pixels a row each guard zone is four rows deep, so a write a few rows above or
        // below the picture shows as well.
        EXPECT_TRUE(t.GuardsIntact());
        // Without a clip each pixel of the target may be drawn, so positions are checked only in
        // the second pass.
        if (clip) {
            for (auto [x, y] : t.Drawn()) EXPECT_TRUE(x >= 3 && x <= 9 && y >= 2 && y <= 8) << x << "," << y;
        }
    }
    // The fixed seed repeats the same lines on each run. Coordinates from -40 to 40 around a 16 x
    // 12 target make many of them cross the clip or miss it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-40, 40);
    Target16 t(16, 12);
    GfxSetClipRect(1, 1, 14, 10);
    for (int i = 0; i < 20000; ++i) GfxDrawLine(coord(rng), coord(rng), coord(rng), coord(rng), 0xFFFF);
    EXPECT_TRUE(t.GuardsIntact());
    for (auto [x, y] : t.Drawn()) EXPECT_TRUE(x >= 1 && x <= 14 && y >= 1 && y <= 10) << x << "," << y;
}

TEST_F(PrimTest, NoTargetOrAnotherDepthDrawsNothing) {
    // Without a target there is nothing to read back, so these calls pass by returning.
    GfxSetRenderTarget(nullptr);
    GfxClear(1);
    GfxPutPixel(0, 0, 1);
    GfxFillRect(0, 0, 5, 5, 1);
    GfxDrawLine(0, 0, 5, 3, 1);

    RawTarget<uint8_t> bytes(8, 8);
    // Fills, lines, rows and inversion leave an 8-bit target untouched, unlike GfxClear and
    // GfxPutPixel, which do write 8-bit pixels.
    GfxFillRect(0, 0, 5, 5, 1);
    GfxDrawLine(0, 0, 5, 3, 1);
    GfxHLineAdd(0, 5, 1, 1);
    GfxInvertPixel(1, 1);
    EXPECT_TRUE(bytes.Drawn().empty());
}

// The result is the fraction of the way along the line at which it meets the edge: the distance to
// the edge along the normal divided by the line's travel along it. That gives 4 / 10 = 0.4 and 10
// / 20 = 0.5.
TEST_F(PrimTest, ClipParameterOfAnEdge) {
    // From (0, 0) along (10, 0) to the edge x = 4 (normal (1, 0)).
    EXPECT_FLOAT_EQ(GfxClipParam(0, 0, 10, 0, 1, 0, 4, 0), 0.4f);
    // From (5, 20) along (0, -20) to the edge y = 10 (normal (0, -1)).
    EXPECT_FLOAT_EQ(GfxClipParam(5, 20, 0, -20, 0, -1, 0, 10), 0.5f);
}

}  // namespace
