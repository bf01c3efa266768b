// The default content's fonts: the engine's debug and small fonts in pixel
// type, a menu font (FNT version 1), a large title font, the round timer's
// font and the options font (fnt version 2 over sprite files) in stroke
// lettering, and a TrueType font that names the system's DejaVu Sans.
#include "tools/authoring/fonts/fonts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/authoring/file_out.h"
#include "tools/authoring/font_write.h"
#include "tools/authoring/fonts/pixel_glyphs.h"
#include "tools/authoring/lettering.h"
#include "tools/authoring/palette_build.h"
#include "tools/authoring/preview.h"

namespace {

// Glyph colours: 1 ink, 2 .. 9 the ramp of the bank.
constexpr uint8_t kInk = 1;
constexpr Ramp kLetter{2, 8};

struct BankColours {
    uint32_t dark, light;
};
// Bank 0 gold, 1 white, 2 blue, 3 red, 4 green, 5 grey.
const BankColours kBanks[] = {{0x6a3a08, 0xfff2a0}, {0x50506a, 0xffffff}, {0x103070, 0xb8e8ff},
                              {0x601010, 0xffb0a0}, {0x105020, 0xc0ffc0}, {0x303036, 0x9a9aa4}};

PaletteBuild BankPalette(const BankColours& b) {
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x100810));
    PaletteBlend(&p, kLetter.first, kLetter.count, Hex(b.dark), Hex(b.light));
    return p;
}

// A pixel font's banks: the glyph colour 1 in each bank's lightest colour.
PaletteBuild PixelBank(const BankColours& b) {
    PaletteBuild p;
    PaletteSet(&p, 1, Hex(b.light));
    return p;
}

GlyphSprite PixelSprite(int code, const PixelGlyph& g) {
    GlyphSprite s;
    s.code = code;
    s.width = g.width;
    s.height = g.height;
    for (bool on : g.on) s.pixels.push_back(on ? 1 : 0);
    return s;
}

std::vector<std::vector<uint8_t>> Banks(PaletteBuild (*make)(const BankColours&)) {
    std::vector<std::vector<uint8_t>> out;
    for (const BankColours& b : kBanks) out.push_back(PaletteRgba(make(b)));
    return out;
}

// One lettered glyph on a canvas as tall as the line.
Canvas LetterGlyph(int code, const LetterStyle& style, int lineHeight, int baseline) {
    int width = int(LetteringWidth(std::string(1, char(code)), style)) + 4;
    Canvas c = CanvasMake(width, lineHeight);
    DrawLettering(&c, std::string(1, char(code)), 1, float(baseline), style);
    return c;
}

// Stroke lettering in the glyph colours, no space between letters.
LetterStyle GlyphStyle(float capHeight, float weight, uint8_t ink) {
    LetterStyle style;
    style.capHeight = capHeight;
    style.weight = weight;
    style.spacing = 0;
    style.ramp = kLetter;
    style.ink = ink;
    return style;
}

void AddGlyph(std::vector<GlyphSprite>* glyphs, PreviewSheet* sheet, int code, const Canvas& c,
              const PaletteBuild& shown) {
    glyphs->push_back(GlyphSprite{code, c.width, c.height, c.pixels, 0, 0});
    sheet->Add(CanvasWhole(c, 0, 0), shown);
}

// A bitmap fnt v2 font, name.def, over its glyphs in name.sff.
bool GlyphFont(const std::string& folder, const std::string& name, const std::vector<GlyphSprite>& glyphs,
               const std::vector<std::vector<uint8_t>>& banks, const char* size, const char* spacing) {
    FntV2Def def;
    def.name = name;
    def.size = size;
    def.spacing = spacing;
    def.file = name + ".sff";
    return WriteOut(folder + "/" + name + ".sff", GlyphSffWrite(glyphs, banks)) &&
           WriteOut(folder + "/" + name + ".def", FntV2Text(def));
}

bool PixelFont(const std::string& folder, const std::string& name, PixelGlyph (*glyph)(int), const char* size,
               const char* spacing, PreviewSheet* sheet) {
    std::vector<GlyphSprite> glyphs;
    for (int code = 33; code < 127; ++code) glyphs.push_back(PixelSprite(code, glyph(code)));
    const PaletteBuild shown = PixelBank(kBanks[1]);
    for (const GlyphSprite& g : glyphs) sheet->Add(Cut{g.width, g.height, 0, 0, g.pixels}, shown);
    return GlyphFont(folder, name, glyphs, Banks(PixelBank), size, spacing);
}

// The title font: large stroke capitals over a sprite file.
bool TitleFont(const std::string& folder, PreviewSheet* sheet) {
    const LetterStyle style = GlyphStyle(28, 3.6f, kInk);
    const int line = 40, baseline = 34;
    std::vector<GlyphSprite> glyphs;
    for (int code = 33; code < 127; ++code) {
        if (LetteringHas(code))
            AddGlyph(&glyphs, sheet, code, LetterGlyph(code, style, line, baseline), BankPalette(kBanks[0]));
    }
    return GlyphFont(folder, "title", glyphs, Banks(BankPalette), "16,40", "1,4");
}

// The menu font: a FNT version 1 file, every glyph side by side in one PCX
// whose last 16 colours per bank hold the glyph colours.
bool MenuFont(const std::string& folder, PreviewSheet* sheet) {
    const LetterStyle style = GlyphStyle(12, 1.4f, kInk);
    const int line = 18, baseline = 15;
    std::vector<Canvas> glyphs;
    std::vector<int> codes;
    int total = 0;
    for (int code = 33; code < 127; ++code) {
        if (!LetteringHas(code)) continue;
        glyphs.push_back(LetterGlyph(code, style, line, baseline));
        codes.push_back(code);
        total += glyphs.back().width;
    }
    // The glyphs use the last colours of bank 0 (PCX indexes 241 and up); 240 is clear.
    Pixels image(size_t(total) * size_t(line), 0);
    std::string map;
    int column = 0;
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const Canvas& g = glyphs[k];
        for (int y = 0; y < line; ++y) {
            for (int x = 0; x < g.width; ++x) {
                uint8_t v = g.pixels[size_t(y) * size_t(g.width) + size_t(x)];
                image[size_t(y) * size_t(total) + size_t(column + x)] = v ? uint8_t(240 + v) : 0;
            }
        }
        char entry[32];
        std::snprintf(entry, sizeof entry, "0x%02x %d %d\n", codes[k], column, g.width);
        map += entry;
        column += g.width;
        sheet->Add(CanvasWhole(g, 0, 0), BankPalette(kBanks[1]));
    }
    PaletteBuild pcx;
    for (size_t b = 0; b < sizeof kBanks / sizeof kBanks[0]; ++b) {
        PaletteBuild bank = BankPalette(kBanks[b]);
        for (int i = 0; i < 16; ++i) pcx.colours[256 - 16 * (b + 1) + size_t(i)] = bank.colours[i];
    }
    Rgb rgb = PaletteRgb(pcx);
    std::string definition =
        "[Def]\nsize = 7,18\nspacing = 1,2\ncolors = 16\noffset = 0,0\ntype = variable\n\n[Map]\n" + map;
    return WriteOut(folder + "/menu.fnt", FntV1Write(PcxWrite8(total, line, image, &rgb), definition));
}

// The options font: narrow lettering without an outline, small enough that
// the options screen's rows and its question box, laid out in cells of the
// declared width, hold their texts. One white bank, which the screen tints.
bool OptionsFont(const std::string& folder, PreviewSheet* sheet) {
    LetterStyle style = GlyphStyle(12, 1.0f, 0);
    style.width = 0.6f;
    const int line = 17, baseline = 13;
    const PaletteBuild white = BankPalette(BankColours{0x9090a0, 0xffffff});
    std::vector<GlyphSprite> glyphs;
    for (int code = 33; code < 127; ++code) {
        if (!LetteringHas(code)) continue;
        const std::string letter(1, char(code));
        // A pixel of room after the strokes parts the letters.
        Canvas c = CanvasMake(int(std::ceil(LetteringWidth(letter, style))) + 1, line);
        DrawLettering(&c, letter, 0, float(baseline), style);
        AddGlyph(&glyphs, sheet, code, c, white);
    }
    return GlyphFont(folder, "options", glyphs, {PaletteRgba(white)}, "9,17", "0,4");
}

// A figure eight lying on its side (a lemniscate), drawn with the strokes of
// the lettering, `half` pixels either side of x.
void DrawInfinity(Canvas* c, float x, float y, float half, const LetterStyle& style) {
    Paint paint;
    paint.ramp = style.ramp;
    paint.group = CanvasNewGroup(c);
    constexpr int kSteps = 48;
    auto at = [&](int k) {
        const float t = float(k) * 6.2831853f / float(kSteps);
        const float s = std::sin(t), d = 1.0f + s * s;
        return Point{x + half * std::cos(t) / d, y + half * s * std::cos(t) / d};
    };
    for (int k = 0; k < kSteps; ++k) DrawLimb(c, at(k), style.weight, at(k + 1), style.weight, paint);
    if (style.ink) CanvasOutline(c, style.ink);
}

// The round timer's font: the title font's digits at the size of the timer,
// and in place of the letter o, which the timer shows while time does not
// run, the sign of infinity, so that it is not read as a zero.
bool TimerFont(const std::string& folder, PreviewSheet* sheet) {
    const LetterStyle style = GlyphStyle(13, 2.0f, kInk);
    const int line = 22, baseline = 18;
    const PaletteBuild gold = BankPalette(kBanks[0]);
    std::vector<GlyphSprite> glyphs;
    for (int code = '0'; code <= '9'; ++code)
        AddGlyph(&glyphs, sheet, code, LetterGlyph(code, style, line, baseline), gold);
    const float half = 12;
    Canvas infinity = CanvasMake(int(2 * (half + style.weight)) + 6, line);
    DrawInfinity(&infinity, float(infinity.width) / 2, float(baseline) - style.capHeight / 2, half, style);
    AddGlyph(&glyphs, sheet, 'o', infinity, gold);
    return GlyphFont(folder, "timer", glyphs, Banks(BankPalette), "12,22", "0,0");
}

bool TrueTypeFont(const std::string& folder, const std::string& name, const char* size) {
    FntV2Def def;
    def.name = name;
    def.type = "truetype";
    def.size = size;
    def.spacing = "0,2";
    def.blend.push_back('1');  // blended (smooth) glyphs
    def.file = "DejaVuSans.ttf";
    return WriteOut(folder + "/" + name + ".def",
                    "; Found among the system's fonts when it is not beside this file.\n" + FntV2Text(def));
}

}  // namespace

bool FontsWrite(const std::string& folder, const std::string& preview) {
    PreviewSheet sheet(24, 2);
    bool ok = PixelFont(folder, "f-4x6", TinyGlyph, "3,5", "1,1", &sheet);
    ok = ok && PixelFont(folder, "f-6x9", SmallGlyph, "5,7", "1,2", &sheet);
    ok = ok && MenuFont(folder, &sheet);
    ok = ok && TitleFont(folder, &sheet);
    ok = ok && TimerFont(folder, &sheet);
    ok = ok && OptionsFont(folder, &sheet);
    ok = ok && TrueTypeFont(folder, "quote", "8,16");
    if (ok && !preview.empty()) ok = WriteOut(preview, sheet.Png());
    return ok;
}
