/*
 * Checks how a colour effect (grey blend, inversion, add, multiply) turns 4-byte colours into the
 * 16-bit table a palette keeps. The first tests run the formula on single colours and merge an own
 * effect with the global screen effect. The fixture tests then change effects, flags or source
 * colours, call PalUpdate and read entry 7 to see whether the table was rebuilt. A screen change
 * travels in a set order: set it, step the stamp, update the palettes, then run the post-present
 * step. The screen effect is one shared global, so tests that need it create it first and free it
 * after.
 */
#include "graphics/sprite/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/render/video.h"

namespace {

uint16_t ApplyTo(const PalFx& fx, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t c[4] = {r, g, b, 0};
    uint16_t out = 0;
    PalFxApply565(&fx, c, 0, &out);
    return out;
}

// Drops the low bits of each channel, so colours that differ only there compare equal: (255, 1, 1)
// and (255, 0, 0) both give 0xF800.
uint16_t Rgb565(int r, int g, int b) {
    return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

PalFx Fx(int color, int ar, int ag, int ab, int mr, int mg, int mb, int inv) {
    return PalFx{color, ar, ag, ab, mr, mg, mb, inv};
}

// The rows pin the order of the steps: grey blend, inversion, add, multiply, with the result held
// in 0..255. In "grey inverted with add" red 255 becomes grey 1275 >> 4 = 79, inverts to 176, and
// the red channel gains 16 for 192. In "add then mul" red is (100 + 10) x 512 / 256 = 220. The
// last row has a product near 2 to the power 60, which would wrap in 32 bits.
TEST(PalFx, FormulaCases) {
    struct Case {
        const char* name;
        PalFx fx;
        uint8_t r, g, b;
        uint16_t expected;
    } cases[] = {
        {"identity white", kPalFxIdentity, 255, 255, 255, 0xFFFF},
        {"identity low bits", kPalFxIdentity, 8, 4, 8, 0x0821},
        {"invert black", Fx(256, 0, 0, 0, 256, 256, 256, 1), 0, 0, 0, 0xFFFF},
        {"invert red", Fx(256, 0, 0, 0, 256, 256, 256, 1), 255, 0, 0, 0x07FF},
        {"grey red", Fx(0, 0, 0, 0, 256, 256, 256, 0), 255, 0, 0, 0x4A69},
        {"half colour", Fx(128, 0, 0, 0, 256, 256, 256, 0), 200, 100, 0, Rgb565(153, 103, 53)},
        {"add clamps", Fx(256, 300, 300, 300, 256, 256, 256, 0), 10, 20, 30, 0xFFFF},
        {"mul 0 beats add", Fx(256, 100, 100, 100, 0, 0, 0, 0), 10, 20, 30, 0x0000},
        {"negative add clamps at 0", Fx(256, -300, 0, 0, 256, 256, 256, 0), 255, 0, 0, 0x0000},
        {"mul half", Fx(256, 0, 0, 0, 128, 128, 128, 0), 200, 100, 50, Rgb565(100, 50, 25)},
        {"add then mul", Fx(256, 10, 10, 10, 512, 256, 128, 0), 100, 100, 100, Rgb565(220, 110, 55)},
        {"grey inverted with add", Fx(0, 16, 0, 0, 256, 256, 256, 1), 255, 0, 0, Rgb565(192, 176, 176)},
        {"huge values do not wrap", Fx(256, 1 << 30, 0, 0, 1 << 30, 256, 256, 0), 1, 1, 1, Rgb565(255, 1, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyTo(c.fx, c.r, c.g, c.b), c.expected) << c.name;
    }
}

// Effects merge field by field. Grey amounts and multipliers scale each other with 256 as one (128
// x 128 / 256 = 64), adds are summed, and an inversion set only in the own effect survives.
TEST(PalFx, CombineWithScreen) {
    ASSERT_EQ(PalFxScreenCreate(), 1);
    ScreenPalFx->current = Fx(128, 32, 0, 0, 128, 256, 512, 0);
    PalFx own = Fx(128, 0, 16, 8, 256, 128, 256, 1);
    PalFx out;
    PalFxCombine(&out, &own);
    PalFx expected = {64, 32, 16, 8, 128, 128, 512, 1};
    EXPECT_TRUE(PalFxEqual(&out, &expected));
    PalFxScreenFree();
    // Without a screen effect the own effect passes unchanged.
    PalFxCombine(&out, &own);
    EXPECT_TRUE(PalFxEqual(&out, &own));
}

// Entry i holds red i, green 255 - i and blue i / 2, so entry 7 starts as (7, 248, 3), the base of
// the numbers below. The palette borrows the vector's storage, so the vector must not be resized
// while pal is in use.
struct PaletteTest : ::testing::Test {
    std::vector<uint8_t> colours = std::vector<uint8_t>(256 * 4, 0);
    Palette pal;

    void SetUp() override {
        ASSERT_EQ(PalFxScreenCreate(), 1);
        for (int i = 0; i < 256; ++i) {
            colours[size_t(4 * i)] = uint8_t(i);
            colours[size_t(4 * i + 1)] = uint8_t(255 - i);
            colours[size_t(4 * i + 2)] = uint8_t(i / 2);
        }
        ASSERT_EQ(PalInit(&pal, 256, colours.data(), 0), 1);
    }
    void TearDown() override { PalFxScreenFree(); }

    // Changes the source colours so the next rebuild shows in the table.
    void Repaint(uint8_t red) { colours[4 * 7] = red; }
    uint16_t Entry7() const { return pal.table[7]; }
};

TEST_F(PaletteTest, InitBuildsPlainTable) {
    EXPECT_EQ(pal.count, 256);
    EXPECT_EQ(pal.ownsColours, 0);
    EXPECT_EQ(pal.colours, colours.data());
    EXPECT_EQ(pal.flags, kPalIdentity);
    EXPECT_TRUE(PalFxEqual(&pal.ownEffect, &kPalFxIdentity));
    EXPECT_EQ(pal.table[255], Rgb565(255, 0, 127));

    Palette copy;
    // The last argument 1 gives the palette its own copy of the colours, which the caller has to
    // free.
    ASSERT_EQ(PalInit(&copy, 16, colours.data(), 1), 1);
    EXPECT_EQ(copy.ownsColours, 1);
    EXPECT_NE(copy.colours, colours.data());
    EXPECT_EQ(copy.table[15], Rgb565(15, 240, 7));
    copy.table[16] = 0x1234;  // entries from count on are never touched
    copy.flags |= kPalForce;
    PalUpdate(&copy);
    EXPECT_EQ(copy.table[16], 0x1234);
    std::free(copy.colours);

    Palette bad;
    // Counts just outside 1..256 are refused, and colours ends up null even when a copy was asked
    // for, so there is nothing to free.
    EXPECT_EQ(PalInit(&bad, 0, colours.data(), 0), 0);
    EXPECT_EQ(PalInit(&bad, 257, colours.data(), 1), 0);
    EXPECT_EQ(bad.colours, nullptr);
}

TEST_F(PaletteTest, SameEffectAgainIsNotRebuilt) {
    pal.ownEffect.addR = 40;
    // Plain assignment also clears kPalIdentity, which would not fit an effect that adds 40.
    pal.flags = kPalDirty;
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(47, 248, 3));
    EXPECT_EQ(pal.flags & kPalDirty, 0);

    // The effect is reset and set to the same values again, as the timed
    // effects do every tick: nothing to rebuild.
    Repaint(100);
    PalResetFx(&pal);
    pal.ownEffect.addR = 40;
    pal.flags = (pal.flags & ~kPalIdentity) | kPalDirty;
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(47, 248, 3));

    // Force rebuilds even with nothing changed.
    pal.flags |= kPalForce;
    // Only now does the repainted red show, as 100 + 40 = 140. PalUpdate compares effects, not
    // source colours, so a change to the colours alone needs kPalForce.
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(140, 248, 3));
    EXPECT_EQ(pal.flags & (kPalDirty | kPalForce), 0);
}

TEST_F(PaletteTest, ResetAndScaleMul) {
    PalResetFx(&pal);  // already identity: nothing
    EXPECT_EQ(pal.flags, kPalIdentity);
    // 256 is a factor of one, so this must neither mark the palette dirty nor end its identity
    // state.
    PalScaleMul(&pal, 256, 256, 256);
    EXPECT_EQ(pal.flags, kPalIdentity);
    PalScaleMul(&pal, 128, 64, 512);
    EXPECT_EQ(pal.ownEffect.mulR, 128);
    EXPECT_EQ(pal.ownEffect.mulG, 64);
    EXPECT_EQ(pal.ownEffect.mulB, 512);
    EXPECT_EQ(pal.flags, kPalDirty);
    // Scaling multiplies onto what is there: 128, 64, 512 become 64, 32, 256. Entry 7 then gives 7
    // x 64 / 256 = 1, 248 x 32 / 256 = 31 and an unchanged 3.
    PalScaleMul(&pal, 128, 128, 128);
    EXPECT_EQ(pal.ownEffect.mulR, 64);
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(1, 31, 3));
    // The effect is identity again but the table still holds scaled colours, so the palette stays
    // dirty until the next PalUpdate.
    PalResetFx(&pal);
    EXPECT_EQ(pal.flags, kPalDirty | kPalIdentity);
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(7, 248, 3));
}

TEST_F(PaletteTest, ScreenEffectReachesEveryPaletteOnce) {
    Palette other;
    ASSERT_EQ(PalInit(&other, 256, colours.data(), 0), 1);
    // Frame 1: a fade sets the screen mul.
    PalFxScreenSetMul(128, 128, 128);
    EXPECT_EQ(ScreenPalFx->changed, 1);
    EXPECT_EQ(ScreenPalFx->identity, 0);
    PalFxScreenStampStep();
    EXPECT_EQ(ScreenPalFx->stamp, 1);
    // The test marks neither palette dirty, yet both must pick up the halved screen colours.
    PalUpdate(&pal);
    PalUpdate(&other);
    EXPECT_EQ(Entry7(), Rgb565(3, 124, 1));
    EXPECT_EQ(other.table[7], Rgb565(3, 124, 1));
    PalFxScreenPostPresentStep();
    EXPECT_EQ(ScreenPalFx->changed, 0);

    // Frame 2: the same mul again costs nothing.
    PalFxScreenSetMul(128, 128, 128);
    EXPECT_EQ(ScreenPalFx->changed, 0);
    PalFxScreenStampStep();
    EXPECT_EQ(ScreenPalFx->stamp, 1);
    Repaint(200);
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(3, 124, 1));

    // The own effect changes while the screen effect runs: the rebuild keeps it.
    pal.ownEffect.addR = 100;
    pal.flags = kPalDirty;
    // The own add comes before the screen multiply: (200 + 100) x 128 / 256 = 150.
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(150, 124, 1));

    // Frame 3: reset to identity; changed is set and the stamp moves once.
    PalFxScreenReset();
    PalFxScreenStampStep();
    EXPECT_EQ(ScreenPalFx->stamp, 2);
    PalFxScreenPostPresentStep();
    PalFxScreenStampStep();
    EXPECT_EQ(ScreenPalFx->stamp, 2);
    // This palette was last updated in frame 1 and changed is already 0 again, so it must notice
    // the reset without that flag. Its red is 200 because both palettes share the repainted
    // colours.
    PalUpdate(&other);
    EXPECT_EQ(other.table[7], Rgb565(200, 248, 3));
}

TEST_F(PaletteTest, ScreenEffectSkippedInRenderModeOne) {
    GfxVideo.renderMode = kRenderModeSilent;
    PalFxScreenSetAdd(50, 0, 0);
    PalFxScreenStampStep();
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(7, 248, 3));
    GfxVideo.renderMode = kRenderModeOpenGl;
    // No stamp step lies between the two updates, so the one that skipped the screen effect must
    // not count as having applied it.
    PalUpdate(&pal);
    EXPECT_EQ(Entry7(), Rgb565(57, 248, 3));
    // The mode is global and would carry over into later tests.
    GfxVideo.renderMode = kRenderModeSystem;
}

TEST_F(PaletteTest, SingleColoursThroughScreen) {
    EXPECT_EQ(PalFxScreenApply565(0x1234), 0x1234);  // identity: untouched
    // These are the smallest adds that survive packing to 5, 6 and 5 bits: one unit in each
    // channel.
    PalFxScreenSetAdd(8, 4, 8);
    EXPECT_EQ(PalFxScreenApply565(0x0000), 0x0821);
    EXPECT_EQ(PalFxScreenApply565(0xFFFF), 0xFFFF);
    PalFxScreenSetAdd(0, 0, 0);
    PalFxScreenSetMul(0, 256, 256);
    EXPECT_EQ(PalFxScreenApply565(0xFFFF), 0x07FF);

    uint8_t buf[8] = {90, 50, 25, 9, 255, 0, 10, 9};
    PalFxScreenReset();
    PalFxScreenSetMul(512, 256, 256);
    PalFxScreenSetAdd(-30, 0, 0);
    ScreenPalFx->current.invertall = 1;
    // The last argument is the index of the last pixel, so 1 covers both. The first red is 255 -
    // 90 - 30 = 135, doubled to 270 and clamped to 255; the second is 0 - 30, which clamps to 0.
    PalFxScreenApplyBuf(buf, 1);
    // Inverted, 30 taken from red, red doubled (255 from a product of 65536 up).
    EXPECT_EQ(buf[0], 255);
    EXPECT_EQ(buf[1], 205);
    EXPECT_EQ(buf[2], 230);
    EXPECT_EQ(buf[3], 9);
    EXPECT_EQ(buf[4], 0);
    EXPECT_EQ(buf[5], 255);
    EXPECT_EQ(buf[6], 245);
    EXPECT_EQ(buf[7], 9);
}

// The two numbers after src are the first and last pixel, both included. Results come from src,
// not from what dst held before, and are clamped to 0..255.
TEST(PalFxBuf, Operations) {
    const uint8_t src[8] = {200, 100, 0, 7, 10, 20, 30, 7};
    uint8_t dst[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    PalFxBufMul(dst, src, 0, 1, 384, 256, 256);
    EXPECT_EQ(dst[0], 255);  // 200 x 384 reaches 65536
    EXPECT_EQ(dst[4], 15);
    EXPECT_EQ(dst[3], 1);                        // fourth byte never written
    PalFxBufMul(dst, src, 1, 1, 256, 256, 256);  // plain copy
    EXPECT_EQ(dst[4], 10);
    PalFxBufMul(dst, src, 0, 0, -256, 256, 256);
    EXPECT_EQ(dst[0], 0);

    PalFxBufAdd(dst, src, 0, 1, 100, -30, 0);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(dst[1], 70);
    EXPECT_EQ(dst[5], 0);

    // The last argument is how much colour stays: 0 gives grey, 256 the original, and 128 the
    // middle, so 200 becomes (200 + 106) / 2 = 153 and 0 becomes 53.
    PalFxBufColor(dst, src, 0, 0, 0);
    EXPECT_EQ(dst[0], 106);  // (5 x 200 + 7 x 100) >> 4
    EXPECT_EQ(dst[2], 106);
    PalFxBufColor(dst, src, 0, 0, 128);
    EXPECT_EQ(dst[0], 153);
    EXPECT_EQ(dst[1], 103);
    EXPECT_EQ(dst[2], 53);
    PalFxBufColor(dst, src, 0, 0, 256);
    EXPECT_EQ(dst[0], 200);

    uint8_t inPlace[4] = {0, 255, 15, 3};
    // Source and target may be the same buffer.
    PalFxBufInvert(inPlace, inPlace, 0, 0);
    EXPECT_EQ(inPlace[0], 255);
    EXPECT_EQ(inPlace[1], 0);
    EXPECT_EQ(inPlace[2], 240);
    EXPECT_EQ(inPlace[3], 3);
}

}  // namespace
