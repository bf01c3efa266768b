/*
 * Loads TrueType fonts through definition files and compares what the font printer draws with what
 * SDL_ttf renders for the same text. The fixture starts SDL_ttf before loading and frees its font
 * before shutting SDL_ttf down. Most drawing goes through Printed, which clears a 96 by 64 scene,
 * prints in red and returns the pixels, while SolidReference builds the expected picture without
 * the font printer. The other tests cover point sizes, the search for the font file, the reuse of
 * rendered lines, screen fades, measuring and wrapping. Wrap mode, screen fade and the Game
 * pointer are shared state that is set back afterwards.
 */
#include <SDL2_rotozoom.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/render/blend.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "graphics/text/font_private.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "tests/support/blit_scene.h"
#include "tests/support/font_files.h"
#include "tests/support/temp_dir.h"

namespace {

struct FontDelete {
    void operator()(Font* f) const { FontFree(f); }
};
using FontPtr = std::unique_ptr<Font, FontDelete>;

// Closes the fonts that tests open directly in SDL_ttf as a reference. They are local to a test or
// helper, so they are closed before TearDown calls TTF_Quit.
struct TtfDelete {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TtfPtr = std::unique_ptr<TTF_Font, TtfDelete>;

constexpr int kW = 96;
constexpr int kH = 64;

class FontTtfTest : public TempDirTest {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_FALSE(DejaVuPath().empty()) << "fonts-dejavu-core provides the test font";
        WriteFile("tt.def", FntV2Text(FntV2DejaVu()));
        // The same font as tt.def, but with the argument that makes it load as blended.
        WriteFile("blended.def", FntV2Text(FntV2DejaVu("1")));
        font_.reset(FontLoadFile("tt.def", 0));
        ASSERT_TRUE(font_);
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so the font has to be released here, while
        // SDL_ttf is still running.
        font_.reset();
        FontWrapMode = kFontWrapNone;
        PalFxScreenFree();
        TTF_Quit();
    }
    std::vector<uint16_t> Printed(const char* text, float x, float y, Font* font = nullptr, float xs = 1.0f,
                                  float ys = 1.0f, int align = kFontAlignLeft) {
        scene_.Clear();
        // Pure red is 0xF800 in RGB565, the value the expected pictures use.
        FontPrint(text, font ? font : font_.get(), x, y, xs, ys, align, 0, 255, 0, 0);
        return scene_.Pixels();
    }
    // What a solid line must look like: every set pixel of SDL_ttf's own
    // rendering, read by its pitch, in the text colour at the line's place.
    std::vector<uint16_t> SolidReference(const char* text, int x, int baseline, int pointSize,
                                         float scale = 1.0f) {
        TtfPtr ttf(TTF_OpenFont(DejaVuPath().c_str(), pointSize));
        SDL_Surface* s = TTF_RenderUTF8_Solid(ttf.get(), text, SDL_Color{255, 0, 0, 255});
        if (scale != 1.0f) {
            // zoomSurface returns a new surface, so the old one is freed and replaced. Without
            // smoothing the result keeps its 8-bit indexes, which the loop below reads and the
            // next check confirms.
            SDL_Surface* z = zoomSurface(s, scale, scale, SMOOTHING_OFF);
            SDL_FreeSurface(s);
            s = z;
        }
        EXPECT_EQ(s->format->BitsPerPixel, 8);
        // The ascent is scaled first and cut to whole pixels afterwards. The other order could put
        // the line one or more rows off at fractional scales.
        const int top = baseline - int(float(TTF_FontAscent(ttf.get())) * scale);
        std::vector<uint16_t> out(size_t(kW * kH), 0);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int i = 0; i < s->w; ++i) {
                const int fx = x + i, fy = top + y;
                // Index 0 is the background of a solid rendering. Pixels that fall outside the
                // scene are dropped, as the printer's clip would do.
                if (row[i] != 0 && fx >= 0 && fx < kW && fy >= 0 && fy < kH)
                    out[size_t(fy * kW + fx)] = 0xF800;
            }
        }
        SDL_FreeSurface(s);
        return out;
    }
    BlitScene scene_{kW, kH};
    FontPtr font_;
};

TEST_F(FontTtfTest, LoadingOpensTheFontAtItsOwnOrTheRequestedHeight) {
    EXPECT_EQ(font_->kind, kFontTrueType);
    EXPECT_EQ(font_->sizeW, 10);
    EXPECT_EQ(font_->sizeH, 20);
    EXPECT_EQ(font_->blend, 0);
    FontPtr tall(FontLoadFile("tt.def", 30));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->sizeH, 30);
    // The width follows the requested height in proportion: 10 * 30 / 20 = 15.
    EXPECT_EQ(tall->sizeW, 15);
    TtfPtr at30(TTF_OpenFont(DejaVuPath().c_str(), 30));
    // Ascent and height must equal those of a font opened at 30, which shows that the point size
    // itself changed and not just the stored numbers.
    EXPECT_EQ(TTF_FontAscent(tall->ttf), TTF_FontAscent(at30.get()));
    EXPECT_EQ(TTF_FontHeight(tall->ttf), TTF_FontHeight(at30.get()));

    FntV2Def noHeight = FntV2DejaVu();
    noHeight.size = "10,0";
    WriteFile("noheight.def", FntV2Text(noHeight));
    EXPECT_EQ(FontLoadFile("noheight.def", 0), nullptr);  // no point size to open at
    FontPtr asked(FontLoadFile("noheight.def", 12));
    ASSERT_TRUE(asked);
    // A height of 0 offers no ratio to scale by, so the width stays at 10 while the requested 12
    // becomes the height.
    EXPECT_EQ(asked->sizeW, 10);
    EXPECT_EQ(asked->sizeH, 12);
}

TEST_F(FontTtfTest, APointSizePastAnyScreenIsBoundedAndLogged) {
    // Four times the taller of the game and the window: 4 x 480 here.
    GameVars game;
    game.settings.gameHeight = 240;
    game.settings.height = 480;
    GameVars* saved = Game;
    // The limit is worked out from the global game settings, so a local Game stands in for them.
    // The old pointer has to return before this object goes out of scope.
    Game = &game;
    LogReset();
    struct Case {
        const char* size;
        int32_t requested;
        int32_t sizeW, sizeH;
        const char* logged;  // null: no line
    };
    // A bounded size scales the width too: 10 * 1920 / 8888 is cut to 2, and 10 * 1920 / 20 gives
    // 960. A size of exactly 1920 is still within the limit and logs nothing.
    const Case cases[] = {
        {"10,8888", 0, 2, 1920, "Font huge.def: point size 8888 is past any screen; opened at 1920."},
        {"10,20", 100000, 960, 1920, "Font huge.def: point size 100000 is past any screen; opened at 1920."},
        {"10,1920", 0, 10, 1920, nullptr},
        {"10,20", 0, 10, 20, nullptr},
        {"10,20", 30, 15, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " asked " << c.requested);
        FntV2Def def = FntV2DejaVu();
        def.size = c.size;
        WriteFile("huge.def", FntV2Text(def));
        const size_t before = ReadFile("zemra.log").size();
        FontPtr f(FontLoadFile("huge.def", c.requested));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->sizeW, c.sizeW);
        EXPECT_EQ(f->sizeH, c.sizeH);
        TtfPtr same(TTF_OpenFont(DejaVuPath().c_str(), c.sizeH));
        EXPECT_EQ(TTF_FontHeight(f->ttf), TTF_FontHeight(same.get()));
        // The log grows from case to case, so only the text past its former length belongs to this
        // load.
        const std::string added = ReadFile("zemra.log").substr(before);
        if (c.logged) {
            EXPECT_NE(added.find(std::string(c.logged) + "\n"), std::string::npos) << added;
        } else {
            EXPECT_EQ(added.find("Font "), std::string::npos) << added;
        }
    }
    LogReset();
    Game = saved;
}

TEST_F(FontTtfTest, TheFontFileIsLookedForBesideTheDefinitionFirst) {
    // A copy under a name no installed font has, named in another letter case.
    WriteFile("fonts/Private.ttf", ReadFile(DejaVuPath()));
    FntV2Def own = FntV2DejaVu();
    own.file = "private.TTF";
    WriteFile("fonts/own.def", FntV2Text(own));
    // The file name is no installed font's, so the load can succeed only through the copy in
    // fonts/, found despite the different letter case.
    FontPtr f(FontLoadFile("fonts/own.def", 0));
    EXPECT_TRUE(f);
    FntV2Def missing = FntV2DejaVu();
    missing.file = "no-such-font-anywhere.ttf";
    WriteFile("missing.def", FntV2Text(missing));
    EXPECT_EQ(FontLoadFile("missing.def", 0), nullptr);
}

TEST_F(FontTtfTest, SolidTextLandsWithItsBaselineAtYAndPaddedRowsStraight) {
    // "Hij" renders 8-bit rows padded past their width: each row must still
    // be read from its own start.
    TtfPtr probe(TTF_OpenFont(DejaVuPath().c_str(), 20));
    SDL_Surface* s = TTF_RenderUTF8_Solid(probe.get(), "Hij", SDL_Color{255, 0, 0, 255});
    // Makes sure that the sample really has padded rows. With pitch equal to width the comparisons
    // below would pass even if the padding were ignored.
    ASSERT_NE(s->pitch, s->w);
    SDL_FreeSurface(s);
    EXPECT_EQ(Printed("Hij", 5, 30), SolidReference("Hij", 5, 30, 20));
    EXPECT_EQ(Printed("Hij", 5.9f, 30.7f), SolidReference("Hij", 5, 30, 20));  // truncated to whole pixels
}

TEST_F(FontTtfTest, ScaledTextIsZoomedAndPlacedByTheScaledAscent) {
    EXPECT_EQ(Printed("Hi", 3, 50, nullptr, 2.0f, 2.0f), SolidReference("Hi", 3, 50, 20, 2.0f));
}

TEST_F(FontTtfTest, TheFrameBufferAndARawTargetShowTheSameText) {
    const std::vector<uint16_t> raw = Printed("Menu", 4, 30);
    SpriteSet* frame = GfxCreateScreenBuffer(kW, kH);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(GfxSetRenderTarget(frame));
    FontPrint("Menu", font_.get(), 4, 30, 1, 1, kFontAlignLeft, 0, 255, 0, 0);
    const auto* p = static_cast<const uint16_t*>(GfxGetSurface(frame, 0)->pixels);
    // Reads the surface as one run of 96 * 64 pixels, which relies on its rows having no padding.
    EXPECT_EQ(std::vector<uint16_t>(p, p + kW * kH), raw);
    SprSetFree(frame);
}

TEST_F(FontTtfTest, BlendedTextIsOpaqueInsideAndLeavesTheBackgroundOutside) {
    FontPtr blended(FontLoadFile("blended.def", 0));
    ASSERT_TRUE(blended);
    const std::vector<uint16_t> solid = Printed("Hi", 5, 30);
    const std::vector<uint16_t> smooth = Printed("Hi", 5, 30, blended.get());
    int full = 0, partial = 0;
    for (size_t i = 0; i < smooth.size(); ++i) {
        if (smooth[i] == 0xF800) ++full;
        if (smooth[i] != 0 && smooth[i] != 0xF800) {
            ++partial;
            // The mask covers the green and blue bits. Red text mixed with a black background may
            // weaken the red but must not bring in another colour.
            EXPECT_EQ(smooth[i] & 0x07FF, 0) << i;  // only red, partly
        }
    }
    EXPECT_GT(full, 20);
    EXPECT_GT(partial, 0);
    // Guards against both definitions loading the same way, which would leave the blended path
    // untested.
    EXPECT_NE(solid, smooth);
}

TEST_F(FontTtfTest, EmptyLinesDrawNothingAndLinesGoOneLinePitchDown) {
    EXPECT_EQ(Printed("", 5, 30), std::vector<uint16_t>(size_t(kW * kH), 0));
    EXPECT_EQ(Printed("\nHi", 5, 30), Printed("Hi", 5, 30 + 22));
    std::vector<uint16_t> two = Printed("Hi\nj", 5, 20);
    std::vector<uint16_t> second = SolidReference("j", 5, 42, 20);
    std::vector<uint16_t> first = SolidReference("Hi", 5, 20, 20);
    // The pictures hold only 0 and 0xF800, so OR joins the two lines without changing a colour,
    // even where they overlap. The second baseline is 20 + 22 = 42.
    for (size_t i = 0; i < first.size(); ++i) first[i] |= second[i];
    EXPECT_EQ(two, first);
}

TEST_F(FontTtfTest, ALineIsRenderedOnceForItsFontTextColourAndScale) {
    const std::vector<uint16_t> once = Printed("Menu", 4, 30);
    EXPECT_EQ(FontRenderedCount(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Printed("Menu", 4, 30), once);
    EXPECT_EQ(Printed("Menu", 10, 40), SolidReference("Menu", 10, 40, 20));
    // The position is not part of what identifies a rendered line, so printing the same text
    // elsewhere adds nothing.
    EXPECT_EQ(FontRenderedCount(), 1);
    FontPrint("Menu", font_.get(), 4, 30, 1, 1, kFontAlignLeft, 0, 0, 255, 0);
    FontPrint("Menu", font_.get(), 4, 30, 2, 1, kFontAlignLeft, 0, 255, 0, 0);
    FontPrint("Menus", font_.get(), 4, 30, 1, 1, kFontAlignLeft, 0, 255, 0, 0);
    // The three prints above differ from the first in colour, in x scale and in text, one thing at
    // a time, so each adds one rendering: 1 + 3 = 4.
    EXPECT_EQ(FontRenderedCount(), 4);
    font_.reset();
    // Freeing a font must also drop the lines rendered with it.
    EXPECT_EQ(FontRenderedCount(), 0);
}

TEST_F(FontTtfTest, ScreenFadesReachTrueTypeText) {
    ASSERT_TRUE(PalFxScreenCreate());
    PalFxScreenSetMul(128, 128, 128);
    scene_.Clear();
    FontPrint("H", font_.get(), 5, 30, 1, 1, kFontAlignLeft, 0, 200, 100, 255);
    bool seen = false;
    for (uint16_t p : scene_.Pixels()) {
        if (p == 0) continue;
        // The fade multiplies by 128 / 256 and cuts the result: 200 becomes 100, 100 becomes 50
        // and 255 becomes 127. Solid text has no partly covered pixels, so one colour is expected
        // throughout.
        EXPECT_EQ(p, Rgb565Pack(100, 50, 127));
        seen = true;
    }
    // Without this the test would also pass if nothing had been drawn.
    EXPECT_TRUE(seen);
}

TEST_F(FontTtfTest, MeasuringAndFitting) {
    // Takes widths from SDL_ttf itself, so the expectations follow the font in use instead of
    // fixed numbers.
    auto width = [&](const char* t) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font_->ttf, t, &w, &h);
        return w;
    };
    EXPECT_EQ(FontTextWidth("Hello\nHi", font_.get()), width("Hello"));
    // The widest line counts, wherever it stands in the text.
    EXPECT_EQ(FontTextWidth("Hi\nHello", font_.get()), width("Hello"));
    EXPECT_EQ(FontCharWidth(font_.get(), 'W'), width("W"));
    struct Case {
        const char* text;
        int room;
        int byWord;
        // Counted in bytes: one accented letter of two UTF-8 bytes that fits gives 2.
        int count;
    } cases[] = {
        {"Hello world", width("Hello"), 0, 5},
        {"Hello world", width("Hello wo"), 0, 8},
        {"Hello world", width("Hello wo"), 1, 6},  // after the blank
        {"Hello-world", width("Hello-wo"), 1, 6},  // after the "-"
        {"Helloworld", width("Hellowo"), 1, 7},    // no blank: what fits
        {"Hello world", width("Hello world"), 1, 11},
        {"Hi\nthere", 1000, 0, 3},  // the newline after the row too
        {"Hello", width("H") - 1, 0, 0},
        {"\xC3\xA9\xC3\xA9", width("\xC3\xA9"), 0, 2},  // whole UTF-8 characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFitChars(c.text, font_.get(), c.room, c.byWord), c.count) << c.text << " " << c.room;
    }
}

TEST_F(FontTtfTest, WrappedTrueTypeRowsMatchTheSameRowsAsLines) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font_->ttf, "Hello w", &w, &h);
    // The right clip edge is inclusive, so from x 2 the room is exactly the width of "Hello w".
    // The w fits but its word does not, so the row must end after the blank.
    scene_.SetClip(0, 0, 2 + w - 1, kH - 1);
    FontWrapMode = kFontWrapNone;
    const std::vector<uint16_t> want = Printed("Hello\nworld", 2, 20);
    FontWrapMode = kFontWrapWord;
    EXPECT_EQ(Printed("Hello world", 2, 20), want);
    // A room narrower than one character still takes whole characters.
    scene_.SetClip(0, 0, 2, kH - 1);
    FontWrapMode = kFontWrapNone;
    // The clip now leaves one pixel from x 2. The expected picture has one whole letter per row; a
    // row cut after a single byte would split the two-byte character.
    const std::vector<uint16_t> rows = Printed("\xC3\xA9\n\xC3\xA9", 2, 20);
    FontWrapMode = kFontWrapChar;
    EXPECT_EQ(Printed("\xC3\xA9\xC3\xA9", 2, 20), rows);
}

}  // namespace
