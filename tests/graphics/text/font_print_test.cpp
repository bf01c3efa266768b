#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/blend.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/imports.h"
#include "tests/support/blit_scene.h"
#include "tests/support/font_files.h"
#include "tests/support/sprite_files.h"

namespace {

struct FontDelete {
    void operator()(Font* f) const { FontFree(f); }
};
using FontPtr = std::unique_ptr<Font, FontDelete>;

// Glyphs of the printing font, as (code, first column, width, strip index):
// each a solid block whose bank colour names it.
struct GlyphDef {
    char code;
    int start;
    int width;
    int index;  // PCX index; a 16-colour bank shows index 240 + k as its colour k
};
constexpr GlyphDef kGlyphs[] = {{'A', 0, 3, 241}, {'B', 3, 2, 242}, {'C', 5, 5, 243}, {'-', 10, 1, 244}};
constexpr int kSizeW = 4;
constexpr int kSizeH = 6;

// size 4,6; spacing sx,2; offset 0,0; 16-colour banks.
Font* PrintFont(int spacingX = 1, const std::string& offset = "0,0") {
    std::vector<uint8_t> columns(16, 0);
    std::string map;
    for (const GlyphDef& g : kGlyphs) {
        for (int c = g.start; c < g.start + g.width; ++c) columns[size_t(c)] = uint8_t(g.index);
        map += std::string(1, g.code) + " " + std::to_string(g.start) + " " + std::to_string(g.width) + "\n";
    }
    const Rgb rgb = TestRgb256();
    const std::string def = "[Def]\nsize = 4,6\nspacing = " + std::to_string(spacingX) +
                            ",2\noffset = " + offset + "\ncolors = 16\n[Map]\n" + map;
    return FontLoadBytes(FntV1Write(PcxWrite8(16, kSizeH, ColumnImage(16, kSizeH, columns), &rgb), def));
}

const GlyphDef* Glyph(char c) {
    for (const GlyphDef& g : kGlyphs) {
        if (g.code == c) return &g;
    }
    return nullptr;
}

// Colour k of a bank of the test palette, tinted by mul / 256.
uint16_t BankColour(int bank, int k, int mul = 256) {
    const Rgb rgb = TestRgb256();
    const size_t i = size_t(256 - 16 * (bank + 1) + k) * 3;
    return Rgb565Pack(uint32_t((rgb[i] * mul) >> 8), uint32_t((rgb[i + 1] * mul) >> 8),
                      uint32_t((rgb[i + 2] * mul) >> 8));
}

// The expected picture: glyph blocks painted where the layout rules put them.
class Expected {
public:
    Expected(int w, int h) : w_(w), h_(h), pixels_(size_t(w * h), 0) {}
    void Block(int x, int top, int bw, int bh, uint16_t colour) {
        for (int y = std::max(top, 0); y < std::min(top + bh, h_); ++y) {
            for (int i = std::max(x, 0); i < std::min(x + bw, w_); ++i) pixels_[size_t(y * w_ + i)] = colour;
        }
    }
    // A line of the printing font from its first pen position and baseline,
    // unscaled, spacing x 1.
    void Line(const std::string& text, int pen, int baseline, int bank = 0) {
        const int top = baseline - kSizeH + 1;
        for (char c : text) {
            const GlyphDef* g = Glyph(c);
            if (!g) {
                pen += kSizeW + 1;
                continue;
            }
            Block(pen, top, g->width, kSizeH, BankColour(bank, g->index - 240));
            pen += g->width + 1;
        }
    }
    const std::vector<uint16_t>& pixels() const { return pixels_; }

private:
    int w_, h_;
    std::vector<uint16_t> pixels_;
};

class FontPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_.reset(PrintFont());
        ASSERT_TRUE(font_);
    }
    void TearDown() override { FontWrapMode = kFontWrapNone; }
    std::vector<uint16_t> Printed(const char* text, float x, float y, int align = kFontAlignLeft,
                                  int bank = 0, float xs = 1.0f, float ys = 1.0f, Font* font = nullptr) {
        scene_.Clear();
        FontPrint(text, font ? font : font_.get(), x, y, xs, ys, align, bank, 255, 255, 255);
        return scene_.Pixels();
    }
    BlitScene scene_{64, 40};
    FontPtr font_;
};

TEST_F(FontPrintTest, LeftAlignedLineLaysGlyphsSpacesAndMissingGlyphsOut) {
    // A "?" without a glyph advances like a blank: size w + spacing x.
    Expected e(64, 40);
    e.Line("AB C?-A", 2, 10);
    EXPECT_EQ(Printed("AB C?-A", 2, 10), e.pixels());
    EXPECT_EQ(FontTextWidth("A?B", font_.get()), 7);  // (3+1) + (0+1) + (2+1) - 1
    EXPECT_EQ(FontTextWidth("AB\nCCC", font_.get()), 17);
    EXPECT_EQ(FontTextWidth("", font_.get()), 0);
}

TEST_F(FontPrintTest, AlignmentPlacesTheLineByItsWidth) {
    // "AB" is 6 wide: centred on 20 it starts at 17, right-aligned its last column is 20.
    struct Case {
        int align;
        int firstColumn;
    } cases[] = {{kFontAlignLeft, 20}, {kFontAlignCentre, 17}, {kFontAlignRight, 15}};
    for (const Case& c : cases) {
        Printed("AB", 20, 10, c.align);
        const SceneBox box = scene_.Covered();
        EXPECT_EQ(box.left, c.firstColumn) << c.align;
        EXPECT_EQ(box.right, c.firstColumn + 5) << c.align;
        EXPECT_EQ(box.top, 5) << c.align;
        EXPECT_EQ(box.bottom, 10) << c.align;
    }
}

TEST_F(FontPrintTest, EachLineIsCentredByItsOwnWidthOneLinePitchLower) {
    // "A" is 3 wide, "C" 5: centred on 20.5 they start at 19 and 18.
    Expected e(64, 40);
    e.Line("A", 19, 10);
    e.Line("C", 18, 10 + kSizeH + 2);
    EXPECT_EQ(Printed("A\nC", 20.5f, 10, kFontAlignCentre), e.pixels());
    Expected blankLine(64, 40);
    blankLine.Line("A", 2, 10);
    blankLine.Line("B", 2, 10 + 2 * (kSizeH + 2));
    EXPECT_EQ(Printed("A\n\nB", 2, 10), blankLine.pixels());
}

TEST_F(FontPrintTest, BanksAndTint) {
    Expected bank1(64, 40);
    bank1.Line("AB", 2, 10, 1);
    EXPECT_EQ(Printed("AB", 2, 10, kFontAlignLeft, 1), bank1.pixels());
    // Bank 16 is the whole PCX palette (index k shows PCX colour k); a bank
    // the font lacks prints with bank 0.
    Printed("A", 2, 10, kFontAlignLeft, 16);
    const Rgb rgb = TestRgb256();
    EXPECT_EQ(scene_.At(2, 10), Rgb565Pack(rgb[3], rgb[4], rgb[5]));
    Expected bank0(64, 40);
    bank0.Line("AB", 2, 10, 0);
    EXPECT_EQ(Printed("AB", 2, 10, kFontAlignLeft, 40), bank0.pixels());
    EXPECT_EQ(Printed("AB", 2, 10, kFontAlignLeft, -3), bank0.pixels());

    // r, g, b scale the colours by c / 256; 255 is full colour.
    scene_.Clear();
    FontPrint("A", font_.get(), 2, 10, 1, 1, kFontAlignLeft, 0, 128, 128, 128);
    EXPECT_EQ(scene_.At(2, 10), BankColour(0, 1, 128));
    scene_.Clear();
    FontPrint("A", font_.get(), 2, 10, 1, 1, kFontAlignLeft, 0, 256, 256, 256);
    EXPECT_EQ(scene_.At(2, 10), BankColour(0, 1));
    // The tint of one print does not stay for the next.
    EXPECT_EQ(Printed("AB", 2, 10), bank0.pixels());
}

TEST_F(FontPrintTest, OffsetsMoveTheText) {
    FontPtr shifted(PrintFont(1, "3,2"));  // a v1 y offset of 2 raises the text by 2
    Expected e(64, 40);
    e.Line("AB", 5, 8);
    EXPECT_EQ(Printed("AB", 2, 10, kFontAlignLeft, 0, 1, 1, shifted.get()), e.pixels());
}

TEST_F(FontPrintTest, TabsMoveToTheNextStopAndCarriageReturnsToNothing) {
    // Tab stops every 4 * (4 + 1) = 20 pixels from the line's start.
    Expected e(64, 40);
    e.Line("A", 2, 10);
    e.Line("B", 22, 10);
    EXPECT_EQ(Printed("A\tB", 2, 10), e.pixels());
    EXPECT_EQ(Printed("A\r\tB", 2, 10), e.pixels());
    Expected two(64, 40);
    two.Line("CCCC", 2, 10);
    two.Line("B", 42, 10);
    EXPECT_EQ(Printed("CCCC\tB", 2, 10), two.pixels());  // pen at 26 goes on to 42
}

TEST_F(FontPrintTest, ZeroWidthTabStopsActAsBlanks) {
    // size w 4 with spacing x -4: a blank and a tab stop are 0 wide.
    FontPtr tight(PrintFont(-4));
    ASSERT_TRUE(tight);
    EXPECT_EQ(FontFitChars("A\tA\tA", tight.get(), 100, 0), 5);
    EXPECT_EQ(FontFitChars("A\tA", tight.get(), 100, 1), 3);
    FontWrapMode = kFontWrapChar;
    Printed("A\tB", 2, 10, kFontAlignLeft, 0, 1, 1, tight.get());
    const SceneBox box = scene_.Covered();
    // A advances 3 - 4 and the tab nothing, so B lands at 1, under A.
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 4);
}

TEST_F(FontPrintTest, ScalesEnlargeGlyphsAndAdvances) {
    // At scale 2 the line's top is 20 - 12 + 1 and A covers 6 columns.
    Printed("A", 2, 20, kFontAlignLeft, 0, 2.0f, 2.0f);
    SceneBox box = scene_.Covered();
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.top, 9);
    EXPECT_EQ(box.bottom, 20);
    Printed("AB", 2, 20, kFontAlignLeft, 0, 2.0f, 1.0f);
    box = scene_.Covered();
    EXPECT_EQ(box.right, 2 + 2 * 4 + 2 * 2 - 1);
    EXPECT_EQ(box.bottom - box.top + 1, kSizeH);
}

TEST_F(FontPrintTest, ScalesThatShowNothingPrintNothingInEveryWrapMode) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float scales[][2] = {{0, 1}, {1, 0}, {-1, 1}, {1, -2}, {nan, 1}, {1, nan}};
    for (int mode : {kFontWrapNone, kFontWrapChar, kFontWrapWord}) {
        FontWrapMode = mode;
        for (const auto& s : scales) {
            Printed("AB AB", 2, 10, kFontAlignLeft, 0, s[0], s[1]);
            EXPECT_TRUE(scene_.Covered().Empty()) << mode << " " << s[0] << " " << s[1];
        }
    }
    Printed("AB", 2, 10, kFontAlignLeft, 0, 1, 1, nullptr);
    FontPrint(nullptr, font_.get(), 2, 10, 1, 1, 1, 0, 255, 255, 255);
    FontPrint("AB", nullptr, 2, 10, 1, 1, 1, 0, 255, 255, 255);
}

TEST_F(FontPrintTest, TextOutsideTheClipIsNotDrawn) {
    scene_.SetClip(0, 0, 20, 20);
    Printed("CCCCC", 2, 10);
    SceneBox box = scene_.Covered();
    EXPECT_EQ(box.right, 20);
    Printed("A", 21, 10);
    EXPECT_TRUE(scene_.Covered().Empty());
    Printed("A", 2, 26);  // top 21 is below the clip
    EXPECT_TRUE(scene_.Covered().Empty());
    Printed("A", 2, 25);  // top 20 shows one row
    box = scene_.Covered();
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 20);
}

TEST_F(FontPrintTest, FitCharsCountsTheBytesThatFillARow) {
    // Widths: A 3, B 2, C 5, "-" 1, blank 4; spacing x 1; tab stops every 20.
    struct Case {
        const char* text;
        int room;
        int byWord;
        int count;
    } cases[] = {
        {"AAA", 10, 0, 2},   {"AAA", 11, 0, 3},   {"AAA", 0, 0, 0},   {"AB\nAB", 100, 0, 3},
        {"A AAA", 13, 0, 3}, {"A AAA", 13, 1, 2}, {"AAAAA", 9, 1, 2}, {"AA AA", 8, 1, 3},
        {"A-AA", 9, 1, 2},   {"A-AA", 9, 0, 3},   {"A\tA", 25, 0, 3}, {"A\tA", 22, 0, 2},
        {"AAA", 100, 1, 3},  {"", 10, 1, 0},      {"A AAA", 2, 1, 0}, {"A A\nA", 100, 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFitChars(c.text, font_.get(), c.room, c.byWord), c.count)
            << c.text << " room " << c.room << " word " << c.byWord;
    }
    EXPECT_EQ(FontFitChars(nullptr, font_.get(), 10, 0), 0);
    EXPECT_EQ(FontFitChars("A", nullptr, 10, 0), 0);
}

TEST_F(FontPrintTest, WrappingMatchesTheSameRowsPrintedAsLines) {
    // The clip's right edge 19 gives a room of 20 from x 0.
    scene_.SetClip(0, 0, 19, 39);
    struct Case {
        int mode;
        int align;
        const char* text;
        const char* rows;
    } cases[] = {
        // By word the row ends after the last blank that fits, which is not printed.
        {kFontWrapWord, kFontAlignLeft, "AB AB AB", "AB AB\nAB"},
        // Centred on 9 the room is 11, counted from the centre.
        {kFontWrapWord, kFontAlignCentre, "AB AB AB", "AB\nAB\nAB"},
        // A word longer than the room is cut where the room ends.
        {kFontWrapWord, kFontAlignLeft, "CCCCCC", "CCC\nCCC"},
        {kFontWrapChar, kFontAlignLeft, "AB AB AB AB", "AB AB\n AB A\nB"},
        {kFontWrapChar, kFontAlignLeft, "AB\nAB", "AB\nAB"},
    };
    for (const Case& c : cases) {
        const float x = c.align == kFontAlignCentre ? 9.0f : 0.0f;
        FontWrapMode = kFontWrapNone;
        const std::vector<uint16_t> want = Printed(c.rows, x, 10, c.align);
        FontWrapMode = c.mode;
        EXPECT_EQ(Printed(c.text, x, 10, c.align), want) << c.text << " mode " << c.mode;
    }
}

TEST_F(FontPrintTest, ARowTakesAtLeastOneByte) {
    scene_.SetClip(0, 0, 3, 39);  // room 4 from x 0: no C fits
    for (int mode : {kFontWrapChar, kFontWrapWord}) {
        FontWrapMode = kFontWrapNone;
        const std::vector<uint16_t> want = Printed("C\nC", 0, 10);
        FontWrapMode = mode;
        EXPECT_EQ(Printed("CC", 0, 10), want) << mode;
    }
    // A start right of the clip still ends: every row takes a byte.
    FontWrapMode = kFontWrapWord;
    Printed("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 50, 10);
    EXPECT_TRUE(scene_.Covered().Empty());
}

TEST_F(FontPrintTest, WrappersPrintAsFontPrint) {
    const std::vector<uint16_t> left = Printed("AB", 4, 10);
    scene_.Clear();
    FontPrintLeft("AB", font_.get(), 4, 10, 0, 255, 255, 255);
    EXPECT_EQ(scene_.Pixels(), left);
    scene_.Clear();
    FontPrintScaled("AB", font_.get(), 4, 10, 1, 1, kFontAlignLeft, 0, 255, 255, 255);
    EXPECT_EQ(scene_.Pixels(), left);
    scene_.Clear();
    FontPrintf(font_.get(), 4, 10, 0, 255, 255, 255, "%c%s", 'A', "B");
    EXPECT_EQ(scene_.Pixels(), left);
    const std::vector<uint16_t> right = Printed("AB", 30, 10, kFontAlignRight);
    scene_.Clear();
    FontPrintRight("AB", font_.get(), 30, 10, 255, 255, 255);
    EXPECT_EQ(scene_.Pixels(), right);
}

TEST_F(FontPrintTest, PrintfCutsItsTextAt4095Characters) {
    // 4094 carriage returns (which draw nothing) then "AB": only the A fits.
    const std::string returns(4094, '\r');
    const std::vector<uint16_t> justA = Printed("A", 4, 10);
    scene_.Clear();
    FontPrintf(font_.get(), 4, 10, 0, 255, 255, 255, "%sAB", returns.c_str());
    EXPECT_EQ(scene_.Pixels(), justA);
}

TEST_F(FontPrintTest, TheDebugConsoleDrawsThroughTheFontPrinter) {
    const ServicesImports saved = ServicesImport;
    FontInstallServicesImports();
    EXPECT_EQ(ServicesImport.fontPrint, &FontPrint);
    EXPECT_EQ(ServicesImport.fontLinePitch(font_.get()), kSizeH + 2);
    TextRing* ring = TextRingCreate(8);
    TextRingAppend(ring, "AB\nC\n");
    scene_.Clear();
    ConsoleDraw(font_.get(), ring, 10);
    Expected e(64, 40);
    e.Line("AB", 10, 10);
    e.Line("C", 10, 10 + kSizeH + 2);
    EXPECT_EQ(scene_.Pixels(), e.pixels());
    TextRingFree(ring);
    FontWithdrawServicesImports();
    EXPECT_EQ(ServicesImport.fontPrint, nullptr);
    ServicesImport = saved;
}

}  // namespace
