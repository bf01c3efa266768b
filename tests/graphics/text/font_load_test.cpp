/*
 * Builds font files from text and small test images, loads them through the font loaders and
 * checks the fields, glyphs and palettes that come out. The FontV1 tests pack an image and a
 * definition into one byte string and load it from memory. Each image column has its own index,
 * within a cycle of 15, so the pixels of a loaded glyph tell which columns it was cut from. The
 * FontV2 tests write a definition and a separate sprite file into a temporary directory and load
 * them by path. Failing loads are also checked for leaving the shared ErrorMessage as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"
#include "services/text/stream.h"
#include "tests/support/def_text.h"
#include "tests/support/font_files.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Lets a unique_ptr release a font through FontFree, so a font is also freed when an ASSERT leaves
// the test early.
struct FontDelete {
    void operator()(Font* f) const { FontFree(f); }
};
using FontPtr = std::unique_ptr<Font, FontDelete>;

constexpr int kImageW = 32;
constexpr int kImageH = 3;

// Column c holds index 241 + c % 15, which a 16-colour bank maps to 1 + c % 15.
std::vector<uint8_t> StripColumns() {
    std::vector<uint8_t> c;
    // The remainder keeps the indexes within 241 to 255, so no column is transparent in a
    // 16-colour bank. Columns 15 apart look alike: 0, 15 and 30 all hold 241.
    for (int i = 0; i < kImageW; ++i) c.push_back(uint8_t(241 + i % 15));
    return c;
}

// The [Map] header follows defExtra directly, so a non-empty defExtra must end with its own
// newline.
std::string V1Def(const std::string& map, const std::string& defExtra = "",
                  const std::string& colors = "16") {
    return "[Def]\nsize = 4,6\nspacing = 1,2\noffset = 3,5\ncolors = " + colors + "\n" + defExtra +
           "[Map]\n" + map;
}

// Callers that pass their own pixels still get the 32 by 3 image size and the test palette, so the
// indexes are the one thing that differs in the picture.
std::string V1File(const std::string& def,
                   const Pixels& pixels = ColumnImage(kImageW, kImageH, StripColumns())) {
    const Rgb rgb = TestRgb256();
    return FntV1Write(PcxWrite8(kImageW, kImageH, pixels, &rgb), def);
}

Pixels GlyphOf(Font* f, int code) {
    return SpritePixels(f->glyphs, 0, code);
}

// The first row of a glyph; every row of the strip is the same.
std::vector<uint8_t> GlyphRow(Font* f, int code) {
    Pixels p = GlyphOf(f, code);
    const Sprite* s = SprSetFindSprite(f->glyphs, 0, code);
    // A code without a sprite gives an empty row, so a comparison with expected columns fails
    // instead of reading a width through null.
    if (!s) return {};
    return std::vector<uint8_t>(p.begin(), p.begin() + s->width);
}

// The bank colours expected for a run of strip columns. From column 10 with count 8 they are 11,
// 12, 13, 14, 15, 1, 2, 3, as the cycle starts again at column 15.
std::vector<uint8_t> Bank16Columns(int first, int count) {
    std::vector<uint8_t> out;
    for (int c = first; c < first + count; ++c) out.push_back(uint8_t(1 + c % 15));
    return out;
}

TEST(FontV1, SixteenColoursMakeSixteenBanksFromThePaletteEndAndTheWholePaletteAfter) {
    FontPtr f(FontLoadBytes(V1File(V1Def("a\n"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, kFontBitmap);
    const Rgb rgb = TestRgb256();
    for (int bank = 0; bank < 16; ++bank) {
        Palette* p = SprSetFindPalette(f->glyphs, 0, bank);
        ASSERT_TRUE(p) << bank;
        ASSERT_EQ(p->count, 16);
        EXPECT_EQ(p->ownsColours, 0);
        for (int k = 0; k < 16; ++k) {
            // Banks are counted from the end of the palette: bank 0 starts at 240, bank 1 at 224
            // and bank 15 at 0. Colour 2 of bank 1 is therefore PCX colour 256 - 32 + 2 = 226.
            const int source = 256 - 16 * (bank + 1) + k;
            // Bank colours take four bytes each and the source three. Comparing the first and the
            // third component would also show the two swapped.
            EXPECT_EQ(p->colours[4 * k], rgb[size_t(3 * source)]) << bank << " " << k;
            EXPECT_EQ(p->colours[4 * k + 2], rgb[size_t(3 * source + 2)]) << bank << " " << k;
        }
    }
    // The sixteen banks fill numbers 0 to 15, so the whole palette comes next as 16, and nothing
    // may follow it.
    Palette* whole = SprSetFindPalette(f->glyphs, 0, 16);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->count, 256);
    EXPECT_EQ(SprSetFindPalette(f->glyphs, 0, 17), nullptr);
}

TEST(FontV1, OnlyTheLastColoursSurviveAsBankIndexes) {
    // Index 241 is bank colour 1; 240 (the bank's first colour), 17 and 0 are transparent.
    FontPtr f(FontLoadBytes(V1File(V1Def("a\n"), ColumnImage(kImageW, kImageH, {241, 240, 17, 255}))));
    ASSERT_TRUE(f);
    // The glyph a covers columns 0 to 3, the four indexes given above. Bank 0 starts at 240, so
    // 241 becomes 1 and 255 becomes 15.
    EXPECT_EQ(GlyphRow(f.get(), 'a'), (std::vector<uint8_t>{1, 0, 0, 15}));
}

TEST(FontV1, BankSizesRoundUpToAPowerOfTwo) {
    struct Case {
        const char* colors;
        int bankSize;
    } cases[] = {{"2", 2}, {"3", 4}, {"5", 8}, {"9", 16}, {"200", 256}, {"300", 256}};
    for (const Case& c : cases) {
        FontPtr f(FontLoadBytes(V1File(V1Def("a\n", "", c.colors))));
        ASSERT_TRUE(f) << c.colors;
        Palette* bank0 = SprSetFindPalette(f->glyphs, 0, 0);
        ASSERT_TRUE(bank0) << c.colors;
        EXPECT_EQ(bank0->count, c.bankSize) << c.colors;
        // The number of banks is 256 divided by the bank size, and the whole palette follows them.
        // A size of 4 gives banks 0 to 63 and the whole palette at 64; a size of 256 gives one
        // bank and the whole palette at 1.
        EXPECT_TRUE(SprSetFindPalette(f->glyphs, 0, 256 / c.bankSize)) << c.colors;
        EXPECT_EQ(SprSetFindPalette(f->glyphs, 0, 256 / c.bankSize + 1), nullptr) << c.colors;
    }
}

TEST(FontV1, OneColourKeepsThePcxPaletteAndPixels) {
    FontPtr f(FontLoadBytes(V1File(V1Def("a\n", "", "1"))));
    ASSERT_TRUE(f);
    Palette* p = SprSetFindPalette(f->glyphs, 0, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 256);
    // With one colour there is no split into banks, so palette 0 is already the whole PCX palette
    // and the glyph keeps indexes such as 241 unchanged.
    EXPECT_EQ(SprSetFindPalette(f->glyphs, 0, 1), nullptr);
    EXPECT_EQ(GlyphRow(f.get(), 'a'), (std::vector<uint8_t>{241, 242, 243, 244}));
}

TEST(FontV1, DefinitionKeysWithTheYOffsetNegated) {
    FontPtr f(FontLoadBytes(V1File(V1Def("a\n", "type = Fixed\n"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->sizeW, 4);
    EXPECT_EQ(f->sizeH, 6);
    EXPECT_EQ(f->spacingX, 1);
    EXPECT_EQ(f->spacingY, 2);
    EXPECT_EQ(f->offsetX, 3);
    EXPECT_EQ(f->offsetY, -5);
    EXPECT_EQ(f->variableWidth, 0);
    // The same definition except for the type, so the changed flag can come from that key alone.
    FontPtr v(FontLoadBytes(V1File(V1Def("a\n", "type = variable\n"))));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->variableWidth, 1);
}

TEST(FontV1, MapLinesPlaceGlyphsByRunningColumnOrByTheirNumbers) {
    // a takes columns 0-3 (size w); A is placed at 10 with width 8 whatever
    // the running column; B then starts at the running column, 4 + 8 = 12;
    // C gives only a start (width size w); D both numbers after "0x44".
    FontPtr f(FontLoadBytes(V1File(V1Def("a\n0x41 10 8\nB\nC 20\n0x44   2 3\n"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(GlyphRow(f.get(), 'a'), Bank16Columns(0, 4));
    EXPECT_EQ(GlyphRow(f.get(), 'A'), Bank16Columns(10, 8));
    EXPECT_EQ(GlyphRow(f.get(), 'B'), Bank16Columns(12, 4));
    EXPECT_EQ(GlyphRow(f.get(), 'C'), Bank16Columns(20, 4));
    EXPECT_EQ(GlyphRow(f.get(), 'D'), Bank16Columns(2, 3));
    EXPECT_EQ(FontCharWidth(f.get(), 'A'), 8);
    EXPECT_EQ(FontCharWidth(f.get(), 'z'), 0);
    // The whole image stays as sprite (0, 0); code 0 is never a glyph.
    EXPECT_EQ(f->glyphSlot[0], -1);
}

TEST(FontV1, SpaceTakesSizeWWhateverTheMapSays) {
    FontPtr f(FontLoadBytes(V1File(V1Def("0x20 0 9\n"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(FontCharWidth(f.get(), ' '), 4);
}

TEST(FontV1, CodesOutsideTheTableAndColumnsOutsideTheImageAreCut) {
    // High-bit first bytes, codes above 127 and hex values past 32 bits get
    // no glyph; starts and widths are clipped to the 32 columns.
    FontPtr f(
        FontLoadBytes(V1File(V1Def("\xC3 0 4\n0x80 0 4\n0x100000041 0 4\n0xFFFFFFFF 0 4\n"
                                   "E -2 5\nF 30 10\nG 32 4\nH 40 4\nI 5 -3\n"))));
    ASSERT_TRUE(f);
    int glyphs = 0;
    // Counting the whole pool also finds a glyph stored under a code that the lookups below do not
    // ask for.
    for (Sprite* s = PoolFirst(f->glyphs->sprites); s; s = PoolNext(f->glyphs->sprites)) ++glyphs;
    EXPECT_EQ(glyphs, 4);  // the image, the space, E and F
    EXPECT_EQ(GlyphRow(f.get(), 'E'), Bank16Columns(0, 3));
    EXPECT_EQ(GlyphRow(f.get(), 'F'), Bank16Columns(30, 2));
    // 0x100000041 cut to 32 bits would be 0x41, the code of A, so a sprite here would mean that
    // the hex value had wrapped.
    EXPECT_EQ(SprSetFindSprite(f->glyphs, 0, 'A'), nullptr);
    EXPECT_EQ(FontCharWidth(f.get(), 0xC3), 0);
    // -61 is the byte 0xC3 read as a signed char (195 - 256). A negative code must give width 0
    // just as the positive one does.
    EXPECT_EQ(FontCharWidth(f.get(), -61), 0);
}

TEST(FontV1, BrokenFilesLoadNothingAndWriteNoMessage) {
    const Rgb rgb = TestRgb256();
    const std::string pcx = PcxWrite8(kImageW, kImageH, ColumnImage(kImageW, kImageH, StripColumns()), &rgb);
    std::vector<uint8_t> rgb24(size_t(kImageW) * kImageH * 3, 7);
    std::string truncated = V1File(V1Def("a\n"));
    truncated.resize(40);
    std::string pcxPastEnd = V1File(V1Def("a\n"));
    // Replaces the 32-bit header value at byte 16 with a number far larger than the file, while
    // all other bytes stay as in a font that loads.
    PutLe32(&pcxPastEnd, 16, 100000);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another version", FntV1Write(pcx, V1Def("a\n"), 0x101)},
        {"a header cut short", truncated},
        {"the image past the end", pcxPastEnd},
        {"a 24-bit image", FntV1Write(PcxWrite24(kImageW, kImageH, rgb24), V1Def("a\n"))},
        {"no [Def]", FntV1Write(pcx, "[Map]\na\n")},
        {"no [Map]", FntV1Write(pcx, "[Def]\nsize = 4,6\ncolors = 16\n")},
        {"size w 0", FntV1Write(pcx, "[Def]\nsize = 0,6\ncolors = 16\n[Map]\na\n")},
        {"size h 0", FntV1Write(pcx, "[Def]\nsize = 4,0\ncolors = 16\n[Map]\na\n")},
        {"no colors", FntV1Write(pcx, "[Def]\nsize = 4,6\n[Map]\na\n")},
        {"negative colors", FntV1Write(pcx, V1Def("a\n", "", "-4"))},
    };
    for (const Case& c : cases) {
        // A known text is set before each load, so a message written by a failing load would show
        // up as a changed string.
        ErrorMessage.Set("before");
        EXPECT_EQ(FontLoadBytes(c.bytes), nullptr) << c.what;
        EXPECT_STREQ(ErrorMessage.c_str(), "before") << c.what;
    }
}

TEST(FontV1, OffsetsCountFromTheStreamPositionWhichIsKept) {
    const std::string prefix(100, 'x');
    const std::string bytes = prefix + V1File(V1Def("a\n"));
    MFstream* s = MFopenMem(bytes.data(), bytes.size());
    ASSERT_EQ(MFseek(s, int64_t(prefix.size()), SEEK_SET), 0);
    // With 100 foreign bytes in front, offsets counted from the start of the stream would miss the
    // image and the definition, so loading succeeds only when they count from the current
    // position.
    FontPtr f(FontLoadStream(s, "", 0));
    EXPECT_TRUE(f);
    // The loader leaves the stream open and puts it back at 100, where it stood before the call.
    // Closing it stays with the caller.
    EXPECT_EQ(MFtell(s), int64_t(prefix.size()));
    MFclose(s);
}

// ---- fnt v2 ----

class FontV2 : public TempDirTest {
protected:
    // Each glyph lists width times height pixels: 3 x 2 = 6 and 2 x 2 = 4. The widths differ so
    // that the glyphs can be told apart, and the second palette gives the font a bank 1.
    void WriteGlyphs(const std::string& path) {
        std::vector<GlyphSprite> glyphs = {{'A', 3, 2, Pixels(6, 1)}, {'B', 2, 2, Pixels(4, 2)}};
        WriteFile(path, GlyphSffWrite(glyphs, {TestColours(256, 0), TestColours(256, 9)}));
    }
};

TEST_F(FontV2, BitmapFontTakesTheSpriteFileAsItsGlyphSet) {
    WriteGlyphs("fonts/Glyphs.sff");
    FntV2Def def;
    def.size = "5,7";
    def.spacing = "2,3";
    def.offset = "1,4";
    def.file = "glyphs.SFF";  // content names files in any case
    // The definition names the sprite file without its directory, so it must be looked for beside
    // the definition, in fonts/.
    WriteFile("fonts/menu.def", FntV2Text(def));
    FontPtr f(FontLoadFile("fonts/menu.def", 0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, kFontBitmap);
    EXPECT_EQ(f->name, "test");
    EXPECT_EQ(f->sizeW, 5);
    EXPECT_EQ(f->sizeH, 7);
    EXPECT_EQ(f->spacingX, 2);
    EXPECT_EQ(f->spacingY, 3);
    EXPECT_EQ(f->offsetX, 1);
    EXPECT_EQ(f->offsetY, 4);  // not negated
    EXPECT_EQ(FontCharWidth(f.get(), 'A'), 3);
    EXPECT_EQ(FontCharWidth(f.get(), 'B'), 2);
    EXPECT_TRUE(SprSetFindPalette(f->glyphs, 0, 1));
}

TEST_F(FontV2, NameIsKeptUpToSixtyFourCharacters) {
    WriteGlyphs("glyphs.sff");
    FntV2Def def;
    def.name = std::string(80, 'n');
    WriteFile("f.def", FntV2Text(def));
    FontPtr f(FontLoadFile("f.def", 0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, std::string(64, 'n'));
}

TEST_F(FontV2, MissingPartsLoadNothing) {
    // A usable sprite file is present throughout, so the cases fail through their definitions and
    // not for want of glyphs.
    WriteGlyphs("glyphs.sff");
    FntV2Def noFile;
    noFile.file = "";
    FntV2Def wrongFile;
    wrongFile.file = "nothere.sff";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no [FNT v2]", "[Def]\ntype = bitmap\nfile = glyphs.sff\n"},
        {"no [Def]", "[FNT v2]\nname = x\n"},
        {"no file key", FntV2Text(noFile)},
        {"a missing sprite file", FntV2Text(wrongFile)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        WriteFile("f.def", c.text);
        ErrorMessage.Set("before");
        EXPECT_EQ(FontLoadFile("f.def", 0), nullptr) << c.what;
        EXPECT_STREQ(ErrorMessage.c_str(), "before") << c.what;
    }
    EXPECT_EQ(FontLoadFile("nothing.def", 0), nullptr);
    EXPECT_EQ(FontLoadStream(nullptr, "", 0), nullptr);
}

TEST_F(FontV2, LoadSetTriesEachDirectoryAndLeavesMissingFontsEmpty) {
    WriteGlyphs("second/glyphs.sff");
    WriteFile("second/a.def", FntV2Text(FntV2Def{}));
    WriteGlyphs("glyphs.sff");
    WriteFile("b.def", FntV2Text(FntV2Def{}));
    TextParserPtr p = ParseDefText(DefText()
                                       .Group("Files")
                                       .Key("font0", "a.def")
                                       .Key("font3", "\"b.def\"")
                                       .Key("font5", "missing.def")
                                       .Key("font9", "")
                                       .str());
    // FontLoadSet is given no group name and reads from the group selected in the parser, so the
    // selection must have worked before the call.
    ASSERT_EQ(TPSelectGroup(p.get(), "Files"), TPFindGroup(p.get(), "Files"));
    Font* fonts[10];
    for (Font*& f : fonts) f = reinterpret_cast<Font*>(&fonts);  // stale pointers must be cleared
    const char* const dirs[] = {"first/", "second/", "", nullptr};
    // The null entry ends the directory list. a.def is absent from first/ and found in second/,
    // while b.def is reached through the empty prefix.
    FontLoadSet(p.get(), fonts, dirs);
    for (int i = 0; i < 10; ++i) {
        // Slot 5 names a file that does not exist, slot 9 has an empty value and the other null
        // slots have no key at all. They all end up null.
        EXPECT_EQ(fonts[i] != nullptr, i == 0 || i == 3) << i;
    }
    // The array holds plain pointers that the next load overwrites, so the two fonts must be freed
    // here or they would be lost.
    FontFree(fonts[0]);
    FontFree(fonts[3]);
    // Without a list the names are used as given.
    FontLoadSet(p.get(), fonts, nullptr);
    // a.def exists only in second/, so slot 0 now fails. Its pointer to the font freed above must
    // have been replaced by null.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fonts[i] != nullptr, i == 3) << i;
    FontFree(fonts[3]);
}

}  // namespace
