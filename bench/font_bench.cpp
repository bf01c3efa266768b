// Text printing: bitmap glyphs per second against the scaled blits of the
// same glyphs alone ("vs_blits": the printer's share on top of the blitter),
// and TrueType lines per second from the rendered-line cache against
// rendering each line afresh ("vs_render") and against the bare surface blit
// ("vs_blit").
#include <SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/render/blit_dispatch.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "tests/support/bench_timing.h"
#include "tests/support/font_files.h"
#include "tests/support/sprite_files.h"

namespace {

constexpr int kFrameW = 640;
constexpr int kFrameH = 480;
// These two must agree with the "size = 8,10" line of the definition text in BitmapFont.
constexpr int kGlyphW = 8;
constexpr int kGlyphH = 10;

// Every printable ASCII character as an 8 x 10 glyph of a 16-colour bank.
Font* BitmapFont() {
    // Codes 33 to 126 make 94 glyphs side by side, a sheet 752 pixels wide.
    const int codes = 127 - 33;
    const int width = codes * kGlyphW;
    Pixels pixels(size_t(width) * kGlyphH);
    for (int y = 0; y < kGlyphH; ++y) {
        // Every third pixel along a diagonal is index 0; the others run from 241 to 254, inside
        // the last 16 palette entries. At x = 1, y = 0 the index is 242.
        for (int x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = uint8_t((x + y) % 3 ? 241 + (x % 14) : 0);
    }
    std::string def = "[Def]\nsize = 8,10\nspacing = 1,1\ncolors = 16\n[Map]\n";
    // The map lines must follow the order of the glyphs in the sheet, left to right.
    for (int c = 33; c < 127; ++c) {
        // A bare semicolon would start a comment in the definition text, so it is given by its
        // character code.
        if (c == ';') {
            def += "0x3B\n";
        } else {
            def += std::string(1, char(c)) + "\n";
        }
    }
    const Rgb rgb = TestRgb256();
    return FontLoadBytes(FntV1Write(PcxWrite8(width, kGlyphH, pixels, &rgb), def));
}

std::string Line64() {
    std::string s;
    // 7 and 94 share no factor, so the 64 characters are all different, and all lie within 33 to
    // 126, the codes the font maps.
    for (int i = 0; i < 64; ++i) s.push_back(char(33 + (i * 7) % 94));
    return s;
}

void BM_FontBitmapGlyphs(benchmark::State& state) {
    SpriteSet* frame = GfxCreateScreenBuffer(kFrameW, kFrameH);
    GfxSetRenderTarget(frame);
    Font* font = BitmapFont();
    const std::string line = Line64();
    // 480 / 11 gives 43 rows, or 2,752 glyphs a pass.
    const int rows = kFrameH / (kGlyphH + 1);
    auto print = [&] {
        for (int r = 0; r < rows; ++r) {
            // Row r is printed at y = 10 + 11r, while blits places it at 1 + 11r: the 9 between
            // them is the step from a glyph's bottom row to its top.
            FontPrint(line.c_str(), font, 4, float(10 + r * (kGlyphH + 1)), 1, 1, kFontAlignLeft, r % 16, 255,
                      255, 255);
        }
    };
    auto blits = [&] {
        // Looked up once a pass, so the baseline carries almost nothing but the blits.
        const int32_t palette = PoolFind(font->glyphs->palettes, 0, 0);
        for (int r = 0; r < rows; ++r) {
            float pen = 4;
            for (char c : line) {
                BlitNormalScaledPal(font->glyphs, font->glyphSlot[int(c)], pen, float(1 + r * (kGlyphH + 1)),
                                    1, 1, palette);
                // The added 1 is the font's horizontal spacing. With glyphs 8 wide the pen moves 9
                // each time, and the last of 64 starts at 571, still inside the frame.
                pen += float(font->glyphWidth[int(c)] + 1);
            }
        }
    };
    for (auto _ : state) print();
    const double printSeconds = SecondsPerRun(print, 50);
    const double blitSeconds = SecondsPerRun(blits, 50);
    const double glyphs = double(rows) * double(line.size());
    state.counters["glyphs_per_s"] =
        benchmark::Counter(double(state.iterations()) * glyphs, benchmark::Counter::kIsRate);
    state.counters["vs_blits"] = printSeconds / blitSeconds;
    FontFree(font);
    // The target is cleared before the frame it refers to is freed.
    GfxSetRenderTarget(nullptr);
    SprSetFree(frame);
}
BENCHMARK(BM_FontBitmapGlyphs);

void BM_FontTrueTypeCachedLines(benchmark::State& state) {
    // The TrueType library must be running before the font is loaded, and must stop only after
    // FontFree has released it.
    TTF_Init();
    std::string text64 = "[FNT v2]\n[Def]\ntype = truetype\nsize = 10,20\nblend = 1\nfile = ";
    text64.append(DejaVuPath());
    Font* font = FontLoadBytes(text64);
    if (!font) {
        state.SkipWithError("no DejaVu Sans");
        TTF_Quit();
        return;
    }
    SpriteSet* frame = GfxCreateScreenBuffer(kFrameW, kFrameH);
    GfxSetRenderTarget(frame);
    SDL_Surface* target = GfxGetSurface(frame, 0);
    const char* text = "Press Start to continue";
    // Motif text is printed at the motif's scale: 2 for a 320-wide motif in a 640-wide game.
    const float scale = float(state.range(0));
    // Text, scale and colour never change, so after the first call the line can come from the
    // cache. The harness loop runs before the timing below and has already filled it.
    auto cached = [&] { FontPrint(text, font, 100, 200, scale, scale, kFontAlignLeft, 0, 255, 255, 255); };
    // The caller owns the returned surface. At scale 1 it is the rendered text itself; otherwise a
    // zoomed copy, with the original freed here.
    auto render = [&] {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font->ttf, text, SDL_Color{255, 255, 255, 255});
        if (scale == 1.0f) return s;
        SDL_Surface* z = zoomSurface(s, scale, scale, SMOOTHING_OFF);
        SDL_FreeSurface(s);
        return z;
    };
    auto fresh = [&] {
        SDL_Surface* s = render();
        SDL_Rect at = {20, 180, 0, 0};
        SDL_BlitSurface(s, nullptr, target, &at);
        SDL_FreeSurface(s);
    };
    // Rendered once outside the timing, so blit measures the copy alone.
    SDL_Surface* once = render();
    auto blit = [&] {
        // Made anew for each run because SDL_BlitSurface writes the clipped rectangle back into
        // it.
        SDL_Rect at = {20, 180, 0, 0};
        SDL_BlitSurface(once, nullptr, target, &at);
    };
    for (auto _ : state) cached();
    const double cachedSeconds = SecondsPerRun(cached, 2000);
    const double freshSeconds = SecondsPerRun(fresh, 200);
    const double blitSeconds = SecondsPerRun(blit, 2000);
    state.counters["lines_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Below 1 means the cache pays: 2 µs against 50 µs would read 0.04.
    state.counters["vs_render"] = cachedSeconds / freshSeconds;
    state.counters["vs_blit"] = cachedSeconds / blitSeconds;
    SDL_FreeSurface(once);
    FontFree(font);
    GfxSetRenderTarget(nullptr);
    SprSetFree(frame);
    TTF_Quit();
}
// Argument 1 leaves out the zoom step in render; 2 includes it.
BENCHMARK(BM_FontTrueTypeCachedLines)->Arg(1)->Arg(2);

}  // namespace
