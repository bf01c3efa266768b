// Placement, clipping, stepping and blend rules of the blitters, checked on
// pictures whose pixels name their source.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/blit_rotated.h"
#include "graphics/render/blit_scaled.h"
#include "graphics/render/blit_unscaled.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/blit_scene.h"

namespace {

// Sets up the sine table around each test, so even the tests that turn sprites need no setup of
// their own.
class Blit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GfxInitSineTable(), 1); }
    void TearDown() override { GfxFreeSineTable(); }
};

// Every pixel gets the same index. The default is 1 because index 0 counts as transparent and
// would draw nothing.
RefSprite Solid(int32_t w, int32_t h, int32_t ax, int32_t ay, uint8_t index = 1) {
    return SceneSprite(w, h, ax, ay, [index](int32_t, int32_t) { return index; });
}

// The source column a numbered sprite's pixel came from.
int32_t SourceColumn(uint16_t colour, int32_t width) {
    // Undoes the numbering of SceneNumberedSprite, where a pixel's index is 1 + row x width +
    // column. At width 10, index 24 gives (24 - 1) % 10 = column 3. The result means something
    // only for a pixel the sprite has covered.
    return (SceneIdIndex(colour) - 1) % width;
}
// The row half of the same numbering: at width 10, index 24 gives (24 - 1) / 10 = row 2.
int32_t SourceRow(uint16_t colour, int32_t width) {
    return (SceneIdIndex(colour) - 1) / width;
}

TEST_F(Blit, UnscaledPlacementByFlip) {
    BlitScene scene(320, 240);
    SpriteSet* set = scene.Add(Solid(10, 10, 5, 9));
    struct Case {
        void (*blit)(SpriteSet*, int32_t, int32_t, int32_t);
        SceneBox box;
    };
    // The axis pixel stays on the drawing position in every flip. Plain, the left edge is 100 - 5
    // = 95 and the top 50 - 9 = 41. Flipped horizontally, the axis lies 10 - 1 - 5 = 4 from the
    // left, giving 96. Flipped vertically, it lies 10 - 1 - 9 = 0 from the top, giving 50. Right
    // and bottom are inclusive.
    const Case cases[] = {
        {BlitterNormal, {95, 41, 104, 50}},
        {BlitterNormalH, {96, 41, 105, 50}},
        {BlitterNormalV, {95, 50, 104, 59}},
        {BlitterNormalHV, {96, 50, 105, 59}},
    };
    for (const Case& c : cases) {
        scene.Clear();
        c.blit(set, 0, 100, 50);
        SceneBox b = scene.Covered();
        EXPECT_EQ(b.left, c.box.left);
        EXPECT_EQ(b.top, c.box.top);
        EXPECT_EQ(b.right, c.box.right);
        EXPECT_EQ(b.bottom, c.box.bottom);
    }
}

TEST_F(Blit, UnscaledLeftEdgeCutsTheReadSide) {
    BlitScene scene(320, 240);
    SpriteSet* set = scene.Add(SceneNumberedSprite(10, 10, 5, 9));
    BlitterNormal(set, 0, 2, 5);
    // The sprite would start at 2 - 5 = -3, so three columns are cut and screen column 0 shows
    // source column 3. The last column is -3 + 9 = 6.
    EXPECT_EQ(scene.Covered().right, 6);
    for (int32_t x = 0; x <= 6; ++x) EXPECT_EQ(SourceColumn(scene.At(x, 0), 10), x + 3);
    scene.Clear();
    // Flipped, the sprite's right end is the part cut off.
    BlitterNormalH(set, 0, 2, 5);
    // Here the start is 2 - 4 = -2 and the end 7. Screen column 0 is the third drawn column, which
    // mirrored is source column 9 - 2 = 7.
    EXPECT_EQ(scene.Covered().right, 7);
    for (int32_t x = 0; x <= 7; ++x) EXPECT_EQ(SourceColumn(scene.At(x, 0), 10), 7 - x);
    scene.Clear();
    // Flipped vertically, the rows cut at the top come off the sprite's bottom.
    BlitterNormalV(set, 0, 100, -3);
    // The top is at -3, so three rows are lost and screen row 0 shows source row 9 - 3 = 6.
    EXPECT_EQ(SourceRow(scene.At(100, 0), 10), 6);
}

TEST_F(Blit, PixelOperationsOnKnownColours) {
    BlitScene scene(4, 1, 0x0800);
    RefSprite s = Solid(1, 1, 0, 0);
    SceneSetColour(&s, 1, 0xF8, 0, 0);  // 0xF800
    SpriteSet* red = scene.Add(s);
    BlitterAdd(red, 0, 0, 0);
    // Red 31 on top of red 1 stays at 31 instead of carrying out of the 16-bit pixel.
    EXPECT_EQ(scene.At(0, 0), 0xF800);
    SceneSetColour(&s, 1, 8, 4, 8);  // 0x0821
    BlitScene black(1, 1, 0x0000);
    SpriteSet* dim = black.Add(s);
    BlitterSub(dim, 0, 0, 0);
    // One step taken from a black pixel leaves each channel at 0. A plain 16-bit subtraction would
    // wrap and light up the channels instead.
    EXPECT_EQ(black.At(0, 0), 0x0000);
}

// Compares the packed RGB565 operations with a slow version that treats one channel at a time. The
// fixed seed repeats the same 20000 cases on each run.
TEST_F(Blit, SaturatingChannelOperations) {
    std::mt19937 rng(3);
    for (int k = 0; k < 20000; ++k) {
        uint32_t d = rng() & 0xFFFF, s = rng() & 0xFFFF;
        // The factor runs from -100 to 499, so negative values and values above 256 are covered as
        // well.
        int32_t a = int32_t(rng() % 600) - 100;
        uint32_t add = 0, sub = 0, scale = 0;
        for (uint32_t m : {kMaskR, kMaskG, kMaskB}) {
            // The channels are handled in place, without shifting them down, so the mask itself is
            // the channel's largest value and serves as the cap.
            add |= std::min((d & m) + (s & m), m);
            sub |= (d & m) >= (s & m) ? (d & m) - (s & m) : 0;
            // Scaling does not cap: the mask drops whatever leaves the channel. Full red 0xF800
            // times 499, shifted right by 8, is 123752, and masked it becomes 0xE000 rather than
            // 0xF800.
            scale |= uint32_t(((int64_t(d & m) * a) >> 8) & m);
        }
        ASSERT_EQ(Rgb565AddSat(d, s), add) << d << " " << s;
        ASSERT_EQ(Rgb565SubSat(d, s), sub) << d << " " << s;
        ASSERT_EQ(Rgb565Scale(d, a), scale) << d << " " << a;
    }
}

TEST_F(Blit, AddAlphaMixesAndCaps) {
    struct Case {
        uint8_t r, g, b;  // source colour
        uint16_t dest;
        int32_t sa, da;
        uint16_t want;
    };
    // Each term is scaled and truncated per channel before the two are added. With 100/100 on
    // white, red gives 31 x 100 / 256 = 12 twice, so 24, and green 24 twice, so 48, which packs to
    // 0xC618. With 200/200, red would reach 24 + 24 = 48 and is held at 31.
    const Case cases[] = {
        {0, 0, 0, 0xFFFF, 128, 128, 0x7BEF},
        {255, 255, 255, 0xFFFF, 100, 100, 0xC618},  // sums below the masks: no cap needed
        {255, 255, 255, 0xFFFF, 200, 200, 0xFFFF},  // capped per channel
        {255, 255, 255, 0x1234, 256, 0, 0xFFFF},    // a plain copy
        {255, 255, 255, 0x1234, 0, 256, 0x1234},    // nothing drawn
        {255, 255, 255, 0x0000, 256, 256, 0xFFFF},  // add
    };
    for (const Case& c : cases) {
        // The destination value is the scene's background, so each case needs a scene of its own.
        BlitScene scene(1, 1, c.dest);
        RefSprite s = Solid(1, 1, 0, 0);
        SceneSetColour(&s, 1, c.r, c.g, c.b);
        BlitterAddAlpha(scene.Add(s), 0, 0, 0, c.sa, c.da);
        EXPECT_EQ(scene.At(0, 0), c.want) << c.sa << "/" << c.da;
    }
}

TEST_F(Blit, AddAlphaIndexBeyondThePaletteReadsADefinedEntry) {
    // A 16-colour palette under an index of 200: the source term of every
    // index is built, so the pixel is the table's entry 200 (0) scaled plus
    // the destination term, whatever was on the stack.
    BlitScene scene(1, 1, 0xFFFF);
    RefSprite s = Solid(1, 1, 0, 0, 200);
    s.colourCount = 16;
    RefRefreshTable(&s);
    BlitterAddAlpha(scene.Add(s), 0, 0, 0, 100, 100);
    EXPECT_EQ(scene.At(0, 0), Rgb565Scale(0xFFFF, 100));
    BlitterAddAlphaScaled(scene.Add(s), 0, 0, 0, 1.5f, 1.5f, 100, 100);
    // The second draw lands on the result of the first, so the destination has been scaled by 100
    // / 256 twice.
    EXPECT_EQ(scene.At(0, 0), Rgb565Scale(Rgb565Scale(0xFFFF, 100), 100));
}

// A drawn size within a small tolerance of the sprite's own 15 by 12 goes to the unscaled blitter.
// The position is truncated towards zero and not rounded: 40.7 becomes 40, -3.7 becomes -3 and
// 20.6 becomes 20.
TEST_F(Blit, ScaledNearTheSpriteSizeDrawsUnscaledAtTheTruncatedPosition) {
    BlitScene a(80, 60);
    SpriteSet* set = a.Add(SceneNumberedSprite(15, 12, 4, 3));
    for (float x : {40.7f, -3.7f, 12.0f}) {
        a.Clear();
        BlitterNormal(set, 0, int32_t(x), 20);
        auto want = a.Pixels();
        a.Clear();
        BlitterNormalScaled(set, 0, x, 20.6f, 15.0005f, 11.9995f);
        EXPECT_EQ(a.Pixels(), want) << x;
    }
}

// A single column of ten rows is drawn 20 rows high, so the covered rows and the source rows at
// both ends show how a fractional y is rounded.
TEST_F(Blit, ScaledRowsRoundAtOneHalf) {
    BlitScene scene(40, 60);
    SpriteSet* set = scene.Add(SceneNumberedSprite(1, 10, 0, 0));
    struct Case {
        float y;
        int32_t first, last, firstSource;
    };
    // At 10.3 the rounding gives row 10 with a negative source position, which
    // the stepping skips.
    const Case cases[] = {{10.3f, 11, 30, 0}, {10.7f, 11, 30, 0}, {10.0f, 10, 29, 0}, {10.5f, 11, 30, 0}};
    for (const Case& c : cases) {
        scene.Clear();
        BlitterNormalScaled(set, 0, 5, c.y, 2, 20);
        SceneBox b = scene.Covered();
        EXPECT_EQ(b.top, c.first) << c.y;
        EXPECT_EQ(b.bottom, c.last) << c.y;
        // The bottom follows from the height: 10.0 + 19 gives 29, while 10.3 + 19 = 29.3 goes up
        // to 30.
        EXPECT_EQ(b.bottom, int32_t(std::ceil(c.y + 19))) << c.y;
        EXPECT_EQ(SourceRow(scene.At(5, b.top), 1), c.firstSource) << c.y;
        // Whatever the fraction, the last covered row still shows the sprite's last row.
        EXPECT_EQ(SourceRow(scene.At(5, b.bottom), 1), 9) << c.y;
    }
}

TEST_F(Blit, DoublingRepeatsEveryPixelTwice) {
    BlitScene scene(8, 8);
    SpriteSet* set = scene.Add(SceneNumberedSprite(4, 4, 0, 0));
    BlitterNormalScaled(set, 0, 0, 0, 8, 8);
    for (int32_t y = 0; y < 8; ++y) {
        // Halving the screen position gives the source pixel: (5, 3) comes from column 2, row 1,
        // with index 1 + 1 x 4 + 2 = 7.
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(SceneIdIndex(scene.At(x, y)), 1 + (y / 2) * 4 + x / 2);
    }
}

TEST_F(Blit, ShadowDarkensCoveredPixelsOnly) {
    BlitScene scene(6, 1, 0x0841);
    // Index 0 at column 1 leaves that pixel alone.
    SpriteSet* set =
        scene.Add(SceneSprite(3, 1, 0, 0, [](int32_t x, int32_t) { return uint8_t(x == 1 ? 0 : 5); }));
    // The sprite only says which pixels are covered; the last argument is what gets subtracted.
    // With 0 nothing may change.
    BlitterShadowScaled(set, 0, 0, 0, 6, 1, 0);
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(scene.At(x, 0), 0x0841);
    BlitterShadowScaled(set, 0, 0, 0, 6, 1, 0x0821);
    // 0x0841 less one step per channel: red 1 -> 0, green 2 -> 1, blue 1 -> 0.
    const uint16_t want[] = {0x0020, 0x0020, 0x0841, 0x0841, 0x0020, 0x0020};
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(scene.At(x, 0), want[x]) << x;
    // A second pass takes the remaining green step, while red and blue, already 0, must not wrap.
    BlitterShadowScaled(set, 0, 0, 0, 6, 1, 0x0821);
    EXPECT_EQ(scene.At(0, 0), 0x0000);  // never below 0
}

TEST_F(Blit, RotatedAtZeroAndHalfTurnIsTheScaledDraw) {
    BlitScene scene(80, 60);
    SpriteSet* set = scene.Add(SceneNumberedSprite(12, 9, 3, 8));
    BlitterNormalScaled(set, 0, 30.4f, 20.6f, 12 * 1.5f, 9 * 2.0f);
    const auto plain = scene.Pixels();
    scene.Clear();
    BlitterNormalScaledHV(set, 0, 30.4f, 20.6f, 12 * 1.5f, 9 * 2.0f);
    const auto turned = scene.Pixels();
    for (float angle : {0.0f, 360.0f, -360.0f}) {
        scene.Clear();
        // Without a turn the two scale pairs multiply together, so 1.5 x 1 and 1 x 2 give the same
        // 18 by 18 size as the scaled draw. Whole turns in either direction count as no turn.
        BlitterNormalRotated(set, 0, 30.4f, 20.6f, angle, 1.5f, 1.0f, 1.0f, 2.0f);
        EXPECT_EQ(scene.Pixels(), plain) << angle;
    }
    scene.Clear();
    // A half turn is the same as flipping both ways, so it matches the HV form exactly.
    BlitterNormalRotated(set, 0, 30.4f, 20.6f, 180.0f, 1.5f, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(scene.Pixels(), turned);
    // An eighth of a degree already takes the turning path.
    scene.Clear();
    BlitterNormalRotated(set, 0, 30.4f, 20.6f, 0.125f, 1.5f, 1.0f, 1.0f, 2.0f);
    EXPECT_NE(scene.Pixels(), plain);
}

// The index counts eighths of a degree, so one turn is 2880 steps and results run from 0 to 2879.
// Negative angles wrap: -30 becomes 330 x 8 = 2640. 720.5 leaves half a degree, index 4. NaN and
// infinity have no remainder to take and give -1, while a huge finite angle must still give a
// usable index.
TEST_F(Blit, AngleIndex) {
    EXPECT_EQ(BlitAngleIndex(-30.0f), 330 * 8);
    EXPECT_EQ(BlitAngleIndex(720.5f), 4);
    EXPECT_EQ(BlitAngleIndex(360.0f), 0);
    EXPECT_EQ(BlitAngleIndex(-360.0f), 0);
    EXPECT_EQ(BlitAngleIndex(-0.125f), 2879);
    EXPECT_EQ(BlitAngleIndex(1e30f) >= 0, true);
    EXPECT_EQ(BlitAngleIndex(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(BlitAngleIndex(std::numeric_limits<float>::infinity()), -1);
    // Drawn at -30 exactly as at 330.
    BlitScene scene(60, 60);
    SpriteSet* set = scene.Add(SceneNumberedSprite(10, 7, 5, 3));
    BlitterNormalRotated(set, 0, 30, 30, 330, 1, 1, 1, 1);
    auto want = scene.Pixels();
    scene.Clear();
    BlitterNormalRotated(set, 0, 30, 30, -30, 1, 1, 1, 1);
    EXPECT_EQ(scene.Pixels(), want);
}

TEST_F(Blit, RotatedQuarterTurnsAndTheTopVertex) {
    BlitScene scene(80, 80);
    SpriteSet* square = scene.Add(SceneNumberedSprite(10, 10, 5, 5));
    BlitterNormalRotated(square, 0, 40, 40, 45, 1, 1, 1, 1);
    SceneBox b = scene.Covered();
    // The top right pixel lies 4 right of the axis and 5 above it, so the turn lifts it by (4 + 5)
    // x 0.7071 = 6.4, to row 34. The bottom left pixel drops by the same amount, to row 46.
    EXPECT_EQ(b.top, 34);
    EXPECT_EQ(b.bottom, 46);
    // The top vertex is the sprite's top-right corner: the top row samples the
    // top source row near its right end.
    for (int32_t x = b.left; x <= b.right; ++x) {
        if (scene.At(x, b.top) != 0) {
            EXPECT_EQ(SourceRow(scene.At(x, b.top), 10), 0);
            EXPECT_GE(SourceColumn(scene.At(x, b.top), 10), 8);
        }
    }

    scene.Clear();
    // Columns are numbered 1 to 20, and 21 to 40 on the last row, so only the rightmost column
    // holds multiples of 20.
    SpriteSet* wide = scene.Add(
        SceneSprite(20, 10, 0, 0, [](int32_t x, int32_t y) { return uint8_t(1 + x + 20 * (y / 9)); }));
    BlitterNormalRotated(wide, 0, 40, 40, 90, 1, 1, 1, 1);
    b = scene.Covered();
    // A quarter turn swaps the sides: 20 by 10 becomes 10 wide and 20 high.
    EXPECT_EQ(b.right - b.left + 1, 10);
    EXPECT_EQ(b.bottom - b.top + 1, 20);
    EXPECT_EQ(SceneIdIndex(scene.At(b.left, b.top)) % 20, 0);  // the former right column is at the top

    // The second pair scales along the screen after turning. The turned
    // outline runs between the outer pixels' positions, so n pixels scaled by
    // 2 span (n - 1) x 2 + 1.
    scene.Clear();
    BlitterNormalRotated(wide, 0, 40, 40, 90, 1, 1, 2, 1);
    b = scene.Covered();
    // The screen width is doubled after the turn: (10 - 1) x 2 + 1 = 19.
    EXPECT_EQ(b.right - b.left + 1, 19);
    EXPECT_EQ(b.bottom - b.top + 1, 20);
    scene.Clear();
    // The first pair stretches the sprite before it turns, so doubling its x makes the result
    // taller and not wider: (20 - 1) x 2 + 1 = 39 rows.
    BlitterNormalRotated(wide, 0, 40, 40, 90, 2, 1, 1, 1);
    b = scene.Covered();
    EXPECT_EQ(b.right - b.left + 1, 10);
    EXPECT_EQ(b.bottom - b.top + 1, 39);
}

TEST_F(Blit, MirroredFormIsTheMirrorAboutTheDrawingColumn) {
    BlitScene scene(80, 60);
    SpriteSet* set = scene.Add(SceneNumberedSprite(12, 9, 3, 8));
    BlitterNormalRotated(set, 0, 40, 30, 30, 1.3f, 0.9f, 1, 1);
    auto normal = scene.Pixels();
    scene.Clear();
    BlitterNormalRotatedMirror(set, 0, 40, 30, 30, 1.3f, 0.9f, 1, 1);
    auto mirrored = scene.Pixels();
    int drawn = 0;
    for (int32_t y = 0; y < 60; ++y) {
        // Column 40 is the drawing position and 39 columns either side fit the 80 wide scene.
        // Column 0 has no partner and is left out.
        for (int32_t k = -39; k <= 39; ++k) {
            EXPECT_EQ(mirrored[size_t(y * 80 + 40 + k)], normal[size_t(y * 80 + 40 - k)]);
            drawn += normal[size_t(y * 80 + 40 - k)] != 0;
        }
    }
    // Guards against comparing two nearly empty frames.
    EXPECT_GT(drawn, 50);
}

// The scene is not cleared between the refused calls, so the one check after them covers them all,
// both with and without a turn.
TEST_F(Blit, RotatedNothingForUnusableScalesOrAlphas) {
    BlitScene scene(40, 40);
    SpriteSet* set = scene.Add(SceneNumberedSprite(10, 10, 5, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    BlitterNormalRotated(set, 0, 20, 20, 30, 0.0005f, 1, 1, 1);  // x scale x 1024 truncates to 0
    BlitterNormalRotated(set, 0, 20, 20, 30, 1, 1, 0, 1);        // second scales divide
    BlitterNormalRotated(set, 0, 20, 20, 30, 1, 1, 1, 0);
    BlitterNormalRotated(set, 0, 20, 20, 30, -1, 1, 1, 1);  // negative scales are the dispatch's to fold
    BlitterNormalRotated(set, 0, 20, 20, 0, 1, 1, 1, -1);
    BlitterNormalRotated(set, 0, nan, 20, 30, 1, 1, 1, 1);
    BlitterNormalRotated(set, 0, 20, 20, inf, 1, 1, 1, 1);
    BlitterNormalRotated(set, 0, 20, 20, 30, 1e30f, 1e30f, 1, 1);  // beyond any drawable size
    // Alphas 0 and 256 would leave each destination pixel as it was, so there is nothing to draw.
    BlitterAddAlphaRotated(set, 0, 20, 20, 30, 1, 1, 1, 1, 0, 256);
    EXPECT_TRUE(scene.Covered().Empty());
    BlitterNormalRotated(set, 0, 20, 20, 30, 1, 1, 1, 1);
    auto normal = scene.Pixels();
    scene.Clear();
    // Alphas 256 and 0 keep only the source, so the frame must match the normal draw pixel for
    // pixel.
    BlitterAddAlphaRotated(set, 0, 20, 20, 30, 1, 1, 1, 1, 256, 0);
    EXPECT_EQ(scene.Pixels(), normal);
}

TEST_F(Blit, ScaledNothingForUnusablePositionsAndSizes) {
    BlitScene scene(40, 40);
    SpriteSet* set = scene.Add(SceneNumberedSprite(10, 10, 5, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row is x, y, width, height with one value spoilt. Positions of 3e9 are finite but do
    // not fit a 32-bit integer, so they have to be refused before any conversion.
    const float cases[][4] = {{nan, 5, 10, 10}, {5, inf, 10, 10}, {5, 5, nan, 10},   {5, 5, 10, -inf},
                              {5, 5, 0, 10},    {5, 5, 10, -3},   {3e9f, 5, 10, 10}, {5, -3e9f, 10, 10}};
    for (const auto& c : cases) {
        BlitterNormalScaled(set, 0, c[0], c[1], c[2], c[3]);
        BlitterShadowScaled(set, 0, c[0], c[1], c[2], c[3], 0x0821);
    }
    EXPECT_TRUE(scene.Covered().Empty());
}

TEST_F(Blit, ExtremeSizesDrawInsideTheClip) {
    // Huge sizes, tiny sizes and far positions: the 16.16 walk is held in 64
    // bits, so these draw what the rules give without overflowing.
    BlitScene scene(40, 30);
    SpriteSet* set = scene.Add(SceneNumberedSprite(2, 2, 0, 0));
    // Each source pixel is 1e7 wide and high, and the frame starts 9999900 into the sprite. Its 40
    // by 30 pixels still end before 1e7, inside the first source pixel.
    BlitterNormalScaled(set, 0, -9999900.0f, -9999900.0f, 2e7f, 2e7f);  // the top-left pixel fills the frame
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(SceneIdIndex(scene.At(x, y)), 1);
    }
    scene.Clear();
    // No picture is expected from these calls; they only have to return. They cover sizes close to
    // zero, positions far outside the frame and products that leave the range of a float.
    BlitterNormalScaled(set, 0, 10, 10, 1e-30f, 1e-30f);
    BlitterNormalScaled(set, 0, 10.3f, 10.3f, 1e-20f, 3e-38f);
    BlitterNormalScaled(set, 0, 1e30f, 1e30f, 1e38f, 1e38f);
    BlitterNormalScaled(set, 0, -1e30f, -1e30f, 3e38f, 3e38f);
    BlitterNormalRotated(set, 0, 20, 15, 33, 1e5f, 1e5f, 1, 1);
    BlitterNormalRotated(set, 0, 20, 15, 33, 1, 1, 1e-30f, 1e-30f);
    BlitterNormalRotated(set, 0, -1e30f, 1e30f, 33, 1, 1, 1, 1);
    BlitterNormalRotated(set, 0, 20, 15, 33, 1, 1, 3e38f, 3e38f);
    SUCCEED();
}

}  // namespace
