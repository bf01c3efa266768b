/*
 * Makes fonts for tests as definitions, as bytes and as loaded objects, and drives the loader and
 * printer with arbitrary bytes. The built-in block font runs from ColumnImage through the PCX and
 * FNT writers to a byte string, which goes back in through a memory stream like a real file.
 */
#include "tests/support/font_files.h"

#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "platform/fonts.h"
#include "services/text/stream.h"
#include "tests/support/blit_reference.h"

FntV2Def FntV2DejaVu(const std::string& blend) {
    FntV2Def d;
    d.type = "truetype";
    d.size = "10,20";
    d.spacing = "1,2";
    d.offset = "0,0";
    d.blend = blend;
    d.file = kDejaVuFile;
    return d;
}

Pixels ColumnImage(int width, int height, const std::vector<uint8_t>& columnIndex) {
    Pixels p(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p[size_t(y * width + x)] = size_t(x) < columnIndex.size() ? columnIndex[size_t(x)] : 0;
        }
    }
    return p;
}

std::string DejaVuPath() {
    std::string path;
    // A failed search gives an empty string, so callers can test for that.
    return PlatformFindFontFile(kDejaVuFile, &path) ? path : std::string();
}

Font* FontLoadBytes(const std::string& bytes, const char* directory, int32_t requestedHeight) {
    MFstream* s = MFopenMem(bytes.data(), bytes.size());
    Font* font = FontLoadStream(s, directory, requestedHeight);
    // The stream is closed whether or not the load worked; the caller owns the font that is
    // returned.
    MFclose(s);
    return font;
}

std::string FntBlocksFile() {
    // The map lines give start column and width: "A 0 3" takes columns 0 to 2 (241) and "B 3 2"
    // takes columns 3 and 4 (242). Image and map must change together.
    const Pixels image = ColumnImage(5, 6, {241, 241, 241, 242, 242});
    const Rgb rgb = TestRgb256();
    const std::string def = "[Def]\nsize = 4,6\nspacing = 1,2\ncolors = 16\n[Map]\nA 0 3\nB 3 2\n";
    return FntV1Write(PcxWrite8(5, 6, image, &rgb), def);
}

Font* FontLoadBlocks() {
    return FontLoadBytes(FntBlocksFile());
}

void FuzzOneFont(const uint8_t* data, size_t size) {
    // A static is set once, so TTF_Init runs at most once here however many inputs follow.
    static const bool ttf = TTF_WasInit() || TTF_Init() == 0;
    (void)ttf;
    MFstream* s = MFopenMem(data, size);
    Font* font = FontLoadStream(s, "", 0);
    MFclose(s);
    if (!font) return;
    RefFrame frame;
    frame.width = 48;
    frame.height = 24;
    frame.pixels.assign(size_t(frame.width * frame.height), 0);
    // Clip edges are inclusive: 47 and 23 for this 48 x 24 frame.
    frame.clipRight = frame.width - 1;
    frame.clipBottom = frame.height - 1;
    SpriteSet* target = RefMakeTarget(frame);
    const char* text = "Ab c\t?-\r\n\xC3\xA9 x-y zz";
    for (int mode : {kFontWrapNone, kFontWrapChar, kFontWrapWord}) {
        FontWrapMode = mode;
        for (int align : {kFontAlignLeft, kFontAlignCentre, kFontAlignRight}) {
            FontPrint(text, font, 20.0f, 12.0f, 1.0f, 1.0f, align, 3, 255, 128, 0);
            // Position -5, 30 lies outside the frame, so this call exercises clipping.
            FontPrint(text, font, -5.0f, 30.0f, 2.5f, 0.5f, align, 0, 255, 255, 255);
        }
    }
    // The wrap mode is a global and must not carry over into the next input.
    FontWrapMode = kFontWrapNone;
    FontTextWidth(text, font);
    FontFitChars(text, font, 10, 1);
    // Goes past both the signed and the unsigned range of a byte.
    for (int c = -130; c < 260; ++c) FontCharWidth(font, c);
    FontFree(font);
    SprSetFree(target);
    Target = RenderTarget{};
}
