// TrueType lines: rendered by SDL_ttf, zoomed by SDL2_gfx for scaled text,
// and blitted by SDL onto the render target. A menu prints the same lines
// every frame, so each rendered (and zoomed) line is kept and reused while
// its font, text, colour and scales stay the same.
#include <SDL2_rotozoom.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "graphics/text/font_private.h"
#include "services/core/util.h"

namespace {

// SDL_ttf measures zero-terminated texts; a line longer than this is
// measured by its first part.
constexpr size_t kMeasureMax = 4095;

struct RenderedLine {
    const Font* font;
    std::string text;
    uint8_t r, g, b;
    float xScale, yScale;
    SDL_Surface* surface;
    uint64_t lastUse;
    size_t bytes;
};

// Enough for every line of a menu screen; the byte bound keeps large zoomed
// texts from piling up.
constexpr size_t kRenderedMaxLines = 128;
constexpr size_t kRenderedMaxBytes = size_t(32) << 20;

std::vector<RenderedLine> gRendered;
size_t gRenderedBytes = 0;
uint64_t gUseClock = 0;

void DropAt(size_t i) {
    SDL_FreeSurface(gRendered[i].surface);
    gRenderedBytes -= gRendered[i].bytes;
    gRendered[i] = std::move(gRendered.back());
    gRendered.pop_back();
}

void DropOldest() {
    size_t oldest = 0;
    for (size_t i = 1; i < gRendered.size(); ++i) {
        if (gRendered[i].lastUse < gRendered[oldest].lastUse) oldest = i;
    }
    DropAt(oldest);
}

// A line cut at a UTF-8 character boundary, at most max bytes long.
size_t CutUtf8(const char* text, size_t length, size_t max) {
    if (length <= max) return length;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

int32_t MeasureUtf8(const Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    if (text.empty() || TTF_SizeUTF8(font->ttf, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

SDL_Surface* Render(const Font* font, const std::string& text, const uint8_t* rgb, float xScale,
                    float yScale) {
    const SDL_Color colour = {rgb[0], rgb[1], rgb[2], 255};
    SDL_Surface* line = font->blend ? TTF_RenderUTF8_Blended(font->ttf, text.c_str(), colour)
                                    : TTF_RenderUTF8_Solid(font->ttf, text.c_str(), colour);
    if (!line || (xScale == 1.0f && yScale == 1.0f)) return line;
    SDL_Surface* zoomed = zoomSurface(line, double(xScale), double(yScale), SMOOTHING_OFF);
    Uint32 key = 0;
    // A solid line is drawn through its colour key, which the zoom must keep.
    if (zoomed && SDL_GetColorKey(line, &key) == 0) SDL_SetColorKey(zoomed, SDL_TRUE, key);
    SDL_FreeSurface(line);
    return zoomed;
}

SDL_Surface* RenderedSurface(const Font* font, const std::string& text, const uint8_t* rgb, float xScale,
                             float yScale) {
    for (RenderedLine& e : gRendered) {
        if (e.font == font && e.r == rgb[0] && e.g == rgb[1] && e.b == rgb[2] && e.xScale == xScale &&
            e.yScale == yScale && e.text == text) {
            e.lastUse = ++gUseClock;
            return e.surface;
        }
    }
    SDL_Surface* surface = Render(font, text, rgb, xScale, yScale);
    if (!surface) return nullptr;
    const size_t bytes = size_t(surface->pitch) * size_t(surface->h);
    while (!gRendered.empty() &&
           (gRendered.size() >= kRenderedMaxLines || gRenderedBytes + bytes > kRenderedMaxBytes)) {
        DropOldest();
    }
    gRendered.push_back(
        RenderedLine{font, text, rgb[0], rgb[1], rgb[2], xScale, yScale, surface, ++gUseClock, bytes});
    gRenderedBytes += bytes;
    return surface;
}

// The render target as an SDL surface: its own when it is one, else a view
// over a 16-bit target's pixels (freed by the caller).
SDL_Surface* TargetSurface(bool* view) {
    *view = false;
    if (SDL_Surface* s = GfxGetSurface(Target.target, Target.spriteSlot)) return s;
    Sprite* sprite = GfxTargetSprite();
    if (!sprite || sprite->storage != kSprRaw || sprite->depth != 16) return nullptr;
    uint8_t* pixels = GfxTargetPixels(sprite);
    if (!pixels) return nullptr;
    *view = true;
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, sprite->width, sprite->height, 16, sprite->width * 2,
                                              SDL_PIXELFORMAT_RGB565);
}

uint8_t Clamp255(int32_t c) {
    return uint8_t(std::clamp(c, 0, 255));
}

}  // namespace

void FontDrawLineTTF(const char* text, int32_t limit, Font* font, float x, float y, float xScale,
                     float yScale, int32_t r, int32_t g, int32_t b) {
    if (!text || !font || !font->ttf || !(xScale > 0.0f) || !(yScale > 0.0f)) return;
    size_t length = 0;
    while ((limit < 0 || length < size_t(limit)) && text[length] && text[length] != '\n') ++length;
    if (length == 0) return;
    if (Target.clipLeft > Target.clipRight || Target.clipTop > Target.clipBottom) return;
    const std::string line(text, length);

    // Screen fades reach TrueType text through its colour.
    uint8_t rgb[4] = {Clamp255(r), Clamp255(g), Clamp255(b), 0};
    PalFxScreenApplyBuf(rgb, 0);

    const int32_t px = FloatToIntSat(x + float(font->offsetX) * xScale);
    const int32_t py = FloatToIntSat(y + float(int64_t(font->offsetY) - TTF_FontAscent(font->ttf)) * yScale);
    SDL_Surface* surface = RenderedSurface(font, line, rgb, xScale, yScale);
    if (!surface) return;
    bool view = false;
    SDL_Surface* dst = TargetSurface(&view);
    if (!dst) return;
    SDL_Rect clip = {Target.clipLeft, Target.clipTop, Target.clipRight - Target.clipLeft + 1,
                     Target.clipBottom - Target.clipTop + 1};
    SDL_SetClipRect(dst, &clip);
    SDL_Rect at = {px, py, 0, 0};
    // SDL's blit walks both surfaces by their own pitch, so padded rows of
    // the rendered line land straight.
    SDL_BlitSurface(surface, nullptr, dst, &at);
    if (view) SDL_FreeSurface(dst);
}

int32_t FontTtfTextWidth(const Font* font, const char* text, size_t length) {
    if (!font->ttf) return 0;
    int32_t widest = 0;
    size_t pos = 0;
    std::string line;
    while (pos < length && text[pos]) {
        size_t end = pos;
        while (end < length && text[end] && text[end] != '\n') ++end;
        line.assign(text + pos, CutUtf8(text + pos, end - pos, kMeasureMax));
        widest = std::max(widest, MeasureUtf8(font, line));
        if (end >= length || text[end] != '\n') break;
        pos = end + 1;
    }
    return widest;
}

int32_t FontTtfFitChars(const char* text, const Font* font, int32_t width, bool byWord) {
    if (!font->ttf) return 0;
    size_t rowLength = 0;
    while (text[rowLength] && text[rowLength] != '\n') ++rowLength;
    size_t fit = 0;
    size_t fitWord = 0;
    bool whole = true;
    std::string prefix;
    for (size_t k = 0; k < rowLength;) {
        ++k;
        while (k < rowLength && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) ++k;
        prefix.assign(text, k);
        if (MeasureUtf8(font, prefix) > width) {
            whole = false;
            break;
        }
        fit = k;
        if (IsSpaceAscii(static_cast<unsigned char>(text[k - 1])) || text[k - 1] == '-') fitWord = k;
    }
    size_t count = fit;
    if (!whole && byWord && fitWord > 0) count = fitWord;
    if (text[count] == '\n') ++count;
    return int32_t(std::min<size_t>(count, INT32_MAX));
}

void FontForgetRendered(const Font* font) {
    for (size_t i = gRendered.size(); i-- > 0;) {
        if (gRendered[i].font == font) DropAt(i);
    }
}

int32_t FontRenderedCount() {
    return int32_t(gRendered.size());
}
