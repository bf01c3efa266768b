#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "graphics/text/font_private.h"
#include "platform/fonts.h"
#include "platform/path.h"
#include "services/config/settings.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

const char* const FontDefaultSearchDirs[] = {"", nullptr};

namespace {

constexpr char kV1Signature[] = "VorclastFnt";  // with its zero byte: 12 bytes
constexpr size_t kV1HeaderSize = 64;
constexpr uint32_t kV1Version = 0x100;

// Loading writes no message (callers give their own context), yet the sprite
// readers it calls do: what they write is put back on the way out.
class ErrorTextsKept {
public:
    ErrorTextsKept() : error_(ErrorMessage), library_(LibraryErrorMessage) {}
    ~ErrorTextsKept() {
        ErrorMessage = error_;
        LibraryErrorMessage = library_;
    }
    ErrorTextsKept(const ErrorTextsKept&) = delete;
    ErrorTextsKept& operator=(const ErrorTextsKept&) = delete;

private:
    BoundedText<kErrorMessageSize> error_;
    BoundedText<kLibraryErrorMessageSize> library_;
};

struct FontDelete {
    void operator()(Font* font) const { FontFree(font); }
};
using FontPtr = std::unique_ptr<Font, FontDelete>;

FontPtr NewFont() {
    FontPtr font(new (std::nothrow) Font());
    if (!font) {
        OutOfMemoryFlag = 1;
        return font;
    }
    for (int32_t c = 0; c < kFontGlyphCodes; ++c) {
        font->glyphSlot[c] = -1;
        font->glyphWidth[c] = 0;
    }
    return font;
}

// "x, y" pairs of the selected group; a missing key leaves both as they are.
void ReadPair(TextParser* p, const char* key, int32_t* x, int32_t* y) {
    TPScan(p, key, "%i,%i", x, y);
}

int32_t BankSize(int32_t colours) {
    int32_t g = 2;
    while (g < colours && g < 256) g *= 2;
    return g;
}

// The bank palettes are views into the PCX colours, walking down from the
// last colour; the whole palette follows them and keeps owning the colours.
bool MakeBanks(SpriteSet* set, int32_t g) {
    const int32_t slot = set->palettes ? PoolFind(set->palettes, 0, 0) : -1;
    if (slot < 0) return false;
    Palette* pcx = SprSetPaletteAt(set, slot);
    Palette whole = *pcx;
    pcx->ownsColours = 0;  // the whole palette added below owns them now
    PoolRemove(set->palettes, slot);
    for (int32_t bank = 0; 256 - (bank + 1) * g >= 0; ++bank) {
        Palette view;
        if (!PalInit(&view, g, whole.colours + 4 * (256 - (bank + 1) * g), 0) ||
            !SprSetAddPalette(set, view, 0, bank)) {
            std::free(whole.colours);
            return false;
        }
    }
    if (!SprSetAddPalette(set, whole, 0, 256 / g)) {
        std::free(whole.colours);
        return false;
    }
    return true;
}

// Only the last g colours of the PCX palette survive, as bank indices 0 to
// g - 1; the first of them becomes transparent.
void MapToBank(uint8_t* pixels, size_t count, int32_t g) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t p = pixels[i];
        if (p == 0) continue;
        const int32_t q = (p + g) & 255;
        pixels[i] = uint8_t(q < g ? q : 0);
    }
}

struct MapEntry {
    int64_t start = 0;
    int64_t width = 0;
};

int IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One [Map] line: its code and where its numbers begin. A code outside 1 to
// 127 comes back as 0 or above 127 and gets no glyph.
uint32_t MapLineCode(const char* line, const char** numbers) {
    if (line[0] == '0' && line[1] == 'x' && IsHexDigit(line[2])) {
        uint32_t code = 0;
        TPScanValues(line + 2, "%x", &code);
        const char* p = line + 2;
        while (IsHexDigit(*p)) ++p;
        // A value too long for 32 bits must not wrap back into the table.
        if (p - (line + 2) > 8) code = UINT32_MAX;
        *numbers = p;
        return code;
    }
    *numbers = line[1] ? line + 2 : line + 1;
    return uint32_t(static_cast<unsigned char>(line[0]));
}

bool ReadMap(TextParser* p, int32_t sizeW, MapEntry* map) {
    if (TPSelectGroup(p, "Map") < 0) return false;
    int64_t running = 0;
    for (const char* line = TPFirstLine(p); line; line = TPNextLine(p)) {
        const char* numbers = nullptr;
        const uint32_t code = MapLineCode(line, &numbers);
        int32_t start = 0;
        int32_t width = sizeW;
        const int got = TPScanValues(numbers, "%i %i", &start, &width);
        MapEntry e{got >= 1 ? int64_t(start) : running, got >= 2 ? int64_t(width) : int64_t(sizeW)};
        // The running column only ever serves to place later glyphs, so far
        // values from a broken map just leave them outside the image.
        running = std::clamp<int64_t>(running + e.width, INT32_MIN, INT32_MAX);
        if (code >= 1 && code < uint32_t(kFontGlyphCodes)) map[code] = e;
    }
    map[int(' ')].width = sizeW;
    return true;
}

// Cuts each mapped glyph out of the image, its columns clipped to it.
bool CutGlyphs(SpriteSet* set, const Sprite& image, const uint8_t* pixels, const MapEntry* map,
               int32_t paletteSlot) {
    for (int32_t code = 1; code < kFontGlyphCodes; ++code) {
        if (map[code].width <= 0) continue;
        const int64_t first = std::max<int64_t>(map[code].start, 0);
        const int64_t end = std::min<int64_t>(map[code].start + map[code].width, image.width);
        if (end <= first) continue;
        Sprite s{};
        s.width = int32_t(end - first);
        s.height = image.height;
        s.depth = image.depth;
        s.colourCount = 1 << image.depth;
        s.storage = kSprRaw;
        s.ownsData = 1;
        s.paletteSlot = paletteSlot;
        auto* out = static_cast<uint8_t*>(std::malloc(size_t(s.width) * size_t(s.height)));
        if (!out) {
            OutOfMemoryFlag = 1;
            return false;
        }
        for (int32_t y = 0; y < s.height; ++y) {
            std::memcpy(out + size_t(y) * size_t(s.width), pixels + size_t(y) * size_t(image.width) + first,
                        size_t(s.width));
        }
        s.data = out;
        s.dataSize = s.width * s.height;
        if (!SprBuildRowTable(&s) || !SprSetAddSprite(set, s, 0, code)) {
            SprFree(&s);
            OutOfMemoryFlag = 1;
            return false;
        }
    }
    return true;
}

bool LoadV1(MFstream* stream, int64_t base, const uint8_t* header, Font* font) {
    if (LeU32(header + 12) != kV1Version) return false;
    if (MFseek(stream, base + int64_t(LeU32(header + 16)), SEEK_SET) != 0) return false;
    font->glyphs = PcxLoadSet(stream);
    if (!font->glyphs) return false;
    const int32_t imageSlot = font->glyphs->sprites ? PoolFind(font->glyphs->sprites, 0, 0) : -1;
    Sprite* image = SprSetSpriteAt(font->glyphs, imageSlot);
    uint8_t* pixels = SprGetPixels(font->glyphs, imageSlot);
    // Glyph pixels are palette indices: only an indexed image can hold them.
    if (!image || !pixels || image->depth != 8) return false;

    if (MFseek(stream, base + int64_t(LeU32(header + 24)), SEEK_SET) != 0) return false;
    TextParserPtr p(TPParseStream(stream, 0));
    if (!p || TPSelectGroup(p.get(), "Def") < 0) return false;
    int32_t colours = 0;
    int32_t offsetY = 0;
    ReadPair(p.get(), "size", &font->sizeW, &font->sizeH);
    ReadPair(p.get(), "spacing", &font->spacingX, &font->spacingY);
    ReadPair(p.get(), "offset", &font->offsetX, &offsetY);
    TPGetInt(p.get(), "colors", &colours);
    font->offsetY = Int64ToIntSat(-int64_t(offsetY));
    if (const char* type = TPGetValue(p.get(), "type"); type && ToLowerAscii(type[0]) == 'f') {
        font->variableWidth = 0;
    }
    if (font->sizeW == 0 || font->sizeH == 0 || colours < 1) return false;

    std::array<MapEntry, kFontGlyphCodes> map{};
    if (!ReadMap(p.get(), font->sizeW, map.data())) return false;

    if (colours >= 2) {
        const int32_t g = BankSize(colours);
        if (!MakeBanks(font->glyphs, g)) return false;
        MapToBank(pixels, size_t(image->width) * size_t(image->height), g);
        image->colourCount = g;
    }
    const int32_t bank0 = PoolFind(font->glyphs->palettes, 0, 0);
    image->paletteSlot = bank0;
    // The copy is taken before any glyph is added: adding may move the pool.
    const Sprite whole = *image;
    return CutGlyphs(font->glyphs, whole, pixels, map.data(), bank0);
}

bool OpenTrueType(Font* font, const std::string& path, const std::string& fileName, int32_t pointSize) {
    std::string found;
    if (PathResolveContent(path, &found)) font->ttf = TTF_OpenFont(found.c_str(), pointSize);
    if (!font->ttf && PlatformFindFontFile(fileName, &found))
        font->ttf = TTF_OpenFont(found.c_str(), pointSize);
    return font->ttf != nullptr;
}

// SDL_ttf renders every glyph at the point size it was opened with, so a size
// past any screen costs seconds and gigabytes per print while showing nothing
// more: it is bounded far above real use.
int32_t MaxPointSize() {
    int32_t height = kDefaultGameHeight;
    if (Game) height = std::max({height, Game->settings.gameHeight, Game->settings.height});
    return Int64ToIntSat(int64_t(height) * 4);
}

// Opens at a height of its own (size w follows, as for a requested height).
void ScaleTo(Font* font, int32_t height) {
    // A font without a height of its own keeps its width.
    if (font->sizeH > 0) {
        font->sizeW = Int64ToIntSat(std::max<int64_t>(int64_t(font->sizeW) * height / font->sizeH, 1));
    }
    font->sizeH = height;
}

bool LoadV2(MFstream* stream, const char* directory, int32_t requestedHeight, const char* name, Font* font) {
    TextParserPtr p(TPParseStream(stream, 0));
    if (!p || TPSelectGroup(p.get(), "FNT v2") < 0) return false;
    if (TPGetString(p.get(), "name", &font->name)) {
        TPUnquote(&font->name);
        if (font->name.size() > kFontNameMax) font->name.resize(kFontNameMax);
    }
    if (TPSelectGroup(p.get(), "Def") < 0) return false;
    std::string file;
    if (!TPGetString(p.get(), "file", &file)) return false;
    TPUnquote(&file);
    if (const char* type = TPGetValue(p.get(), "type"); type && ToLowerAscii(type[0]) == 't') {
        font->kind = kFontTrueType;
    }
    ReadPair(p.get(), "size", &font->sizeW, &font->sizeH);
    ReadPair(p.get(), "spacing", &font->spacingX, &font->spacingY);
    ReadPair(p.get(), "offset", &font->offsetX, &font->offsetY);
    TPGetInt(p.get(), "blend", &font->blend);

    std::string path;
    PathResolve(file, &path, directory ? directory : "");
    if (font->kind == kFontBitmap) {
        font->glyphs = SffOpen(path.c_str());
        return font->glyphs != nullptr;
    }
    if (requestedHeight > 0) ScaleTo(font, requestedHeight);
    if (font->sizeH <= 0) return false;
    if (const int32_t most = MaxPointSize(); font->sizeH > most) {
        LogPrintf("Font %s: point size %d is past any screen; opened at %d.\n", name, int(font->sizeH),
                  int(most));
        ScaleTo(font, most);
    }
    return OpenTrueType(font, path, file, font->sizeH);
}

// name: what the log calls the file.
Font* LoadNamedStream(MFstream* stream, const char* directory, int32_t requestedHeight, const char* name) {
    if (!stream) return nullptr;
    ErrorTextsKept kept;
    const int64_t base = MFtell(stream);
    if (base < 0) return nullptr;
    FontPtr font = NewFont();
    if (!font) return nullptr;
    uint8_t header[kV1HeaderSize] = {};
    const int64_t got = MFread(header, 1, kV1HeaderSize, stream);
    bool ok;
    if (got >= int64_t(sizeof kV1Signature) && std::memcmp(header, kV1Signature, sizeof kV1Signature) == 0) {
        ok = got == int64_t(kV1HeaderSize) && LoadV1(stream, base, header, font.get());
    } else {
        ok = MFseek(stream, base, SEEK_SET) == 0 &&
             LoadV2(stream, directory, requestedHeight, name, font.get());
    }
    MFseek(stream, base, SEEK_SET);
    if (!ok) return nullptr;
    FontFindGlyphs(font.get());
    return font.release();
}

}  // namespace

void FontFindGlyphs(Font* font) {
    for (int32_t c = 0; c < kFontGlyphCodes; ++c) {
        font->glyphSlot[c] = -1;
        font->glyphWidth[c] = 0;
    }
    if (!font->glyphs || !font->glyphs->sprites) return;
    for (int32_t c = 1; c < kFontGlyphCodes; ++c) {
        const int32_t slot = PoolFind(font->glyphs->sprites, 0, c);
        if (slot < 0) continue;
        font->glyphSlot[c] = slot;
        font->glyphWidth[c] = font->glyphs->sprites->At(slot)->width;
    }
}

Font* FontLoadStream(MFstream* stream, const char* directory, int32_t requestedHeight) {
    return LoadNamedStream(stream, directory, requestedHeight, "(unnamed stream)");
}

Font* FontLoadFile(const char* path, int32_t requestedHeight) {
    if (!path) return nullptr;
    MFstream* stream = MFopen(path, "rb");
    if (!stream) return nullptr;
    std::string directory;
    PathSplit(path, nullptr, &directory);
    Font* font = LoadNamedStream(stream, directory.c_str(), requestedHeight, path);
    MFclose(stream);
    return font;
}

void FontLoadSet(TextParser* parser, Font* fonts[10], FontSearchDirs dirs) {
    if (!fonts) return;
    if (!dirs) dirs = FontDefaultSearchDirs;
    for (int32_t i = 0; i < 10; ++i) {
        fonts[i] = nullptr;
        if (!parser) continue;
        char key[32];
        std::snprintf(key, sizeof key, "%s%i.height", "font", int(i));
        const char* height = TPGetValue(parser, key);
        const int32_t requested = height ? int32_t(std::atoi(height)) : 0;
        std::snprintf(key, sizeof key, "%s%i", "font", int(i));
        std::string name;
        if (!TPGetString(parser, key, &name)) continue;
        TPUnquote(&name);
        if (name.empty()) continue;
        for (FontSearchDirs d = dirs; *d && !fonts[i]; ++d) {
            std::string path;
            PathResolve(name, &path, *d);
            fonts[i] = FontLoadFile(path.c_str(), requested);
        }
    }
}

void FontFree(Font* font) {
    if (!font) return;
    FontForgetRendered(font);
    SprSetFree(font->glyphs);
    if (font->ttf) TTF_CloseFont(font->ttf);
    delete font;
}
