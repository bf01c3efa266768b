#include "graphics/render/present.h"

#include <SDL.h>
#include <SDL2_rotozoom.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/render/gl_texture.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "platform/sdl_video.h"
#include "services/config/settings.h"

namespace {

// The window surface as it is now: SDL replaces it when the window changes.
SDL_Surface* Screen() {
    GfxVideo.screen = SdlVideoSurface();
    return GfxVideo.screen;
}

// n pixels onto a 4-byte format, four at a time where SSE2 is there.
void Widen565To32(const uint16_t* from, int64_t n, const SDL_PixelFormat* f, uint32_t* to,
                  const uint32_t* high, const uint32_t* low) {
    int64_t k = 0;
#if defined(__SSE2__)
    auto channel = [](__m128i p, int shiftRight, int mask, int loss, int shift) {
        __m128i c = _mm_and_si128(_mm_srl_epi32(p, _mm_cvtsi32_si128(shiftRight)), _mm_set1_epi32(mask));
        return _mm_sll_epi32(_mm_srl_epi32(c, _mm_cvtsi32_si128(loss)), _mm_cvtsi32_si128(shift));
    };
    const __m128i alpha = _mm_set1_epi32(int32_t(f->Amask));
    for (; k + 4 <= n; k += 4) {
        const __m128i p = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k)),
                                             _mm_setzero_si128());
        // Blue is the low five bits moved up by three: a left shift.
        const __m128i blue =
            _mm_sll_epi32(_mm_srl_epi32(_mm_and_si128(_mm_slli_epi32(p, 3), _mm_set1_epi32(0xF8)),
                                        _mm_cvtsi32_si128(f->Bloss)),
                          _mm_cvtsi32_si128(f->Bshift));
        const __m128i v = _mm_or_si128(
            _mm_or_si128(channel(p, 8, 0xF8, f->Rloss, f->Rshift), channel(p, 3, 0xFC, f->Gloss, f->Gshift)),
            _mm_or_si128(blue, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), v);
    }
#else
    (void)f;
#endif
    for (; k < n; ++k) to[k] = high[from[k] >> 8] | low[from[k] & 0xFF];
}

// Shows the frame on a surface of any format with its top-left corner at
// (x, y), cut to the surface's clip, in the colours of the OpenGL path.
// SDL's own conversion would fill the low bits of each widened channel (white
// would show as 255, 255, 255 in software mode and 248, 252, 248 in OpenGL
// mode); here they stay zero, as the original's software path had them.
void Show565(const SDL_Surface* frame, SDL_Surface* dst, int32_t x, int32_t y) {
    SDL_Rect clip;
    SDL_GetClipRect(dst, &clip);
    const int64_t left = std::max<int64_t>(x, clip.x);
    const int64_t top = std::max<int64_t>(y, clip.y);
    const int64_t right = std::min<int64_t>(int64_t(x) + frame->w, int64_t(clip.x) + clip.w);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + frame->h, int64_t(clip.y) + clip.h);
    if (left >= right || top >= bottom) return;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return;
    const SDL_PixelFormat* f = dst->format;
    // A pixel's high byte gives red and the top of green, its low byte the
    // rest of green and blue: two tables of the target's values, OR-ed.
    uint32_t high[256];
    uint32_t low[256];
    auto value = [f](uint32_t p) {
        if (f->palette) return SDL_MapRGB(f, Gfx565Red(p), Gfx565Green(p), Gfx565Blue(p));
        return uint32_t(Gfx565Red(p) >> f->Rloss) << f->Rshift |
               uint32_t(Gfx565Green(p) >> f->Gloss) << f->Gshift |
               uint32_t(Gfx565Blue(p) >> f->Bloss) << f->Bshift | f->Amask;
    };
    for (uint32_t b = 0; b < 256; ++b) {
        high[b] = value(b << 8);
        low[b] = value(b);
    }
    const int64_t n = right - left;
    for (int64_t row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                             (row - y) * frame->pitch) +
                           (left - x);
        uint8_t* to = static_cast<uint8_t*>(dst->pixels) + row * dst->pitch + left * f->BytesPerPixel;
        if (f->palette) {
            for (int64_t k = 0; k < n; ++k) to[k] = uint8_t(value(from[k]));
            continue;
        }
        switch (f->BytesPerPixel) {
            case 4:
                Widen565To32(from, n, f, reinterpret_cast<uint32_t*>(to), high, low);
                break;
            case 3:
                for (int64_t k = 0; k < n; ++k) {
                    const uint32_t v = high[from[k] >> 8] | low[from[k] & 0xFF];
                    to[3 * k] = uint8_t(v);
                    to[3 * k + 1] = uint8_t(v >> 8);
                    to[3 * k + 2] = uint8_t(v >> 16);
                }
                break;
            default:
                for (int64_t k = 0; k < n; ++k) {
                    const auto v = uint16_t(high[from[k] >> 8] | low[from[k] & 0xFF]);
                    std::memcpy(to + 2 * k, &v, 2);
                }
                break;
        }
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
}

// The frame in a 32-bit format the zoom copies as it is: the window's own
// when it has one, so that the zoomed picture goes onto it unconverted.
SDL_Surface* Widened(SDL_Surface* frame, const SDL_Surface* screen) {
    const uint32_t format = screen->format->BytesPerPixel == 4 && !screen->format->palette
                                ? screen->format->format
                                : uint32_t(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, format);
    if (out) Show565(frame, out, 0, 0);
    return out;
}

bool PageFlipping() {
    return (GfxVideo.videoFlags & kVideoFlagPageFlip) != 0;
}

// Makes sure a texture of at least width x height exists in the current
// context; false when none can be had this frame.
bool EnsureTexture(int32_t width, int32_t height) {
    FrameTextureState& state = GfxFrameTexture;
    const int32_t texWidth = GfxTexSizeFor(width);
    const int32_t texHeight = GfxTexSizeFor(height);
    const bool sameContext = state.glGeneration == SdlVideoGlGeneration();
    if (state.exists && sameContext && !state.rebuild && state.current->allocWidth >= texWidth &&
        state.current->allocHeight >= texHeight) {
        return true;
    }
    if (state.exists) {
        --state.current->useCount;
        // A texture of an earlier context went with it.
        if (sameContext) GfxTexDelete(state.current);
        state.current->name = 0;
        state.exists = 0;
    }
    state.rebuild = 0;
    if (!GfxTexCreate(&state.texture)) {
        GfxTexDelete(&state.texture);
        return false;
    }
    GfxTexAlloc(&state.texture, texWidth, texHeight);
    ++state.texture.useCount;
    state.current = &state.texture;
    state.exists = 1;
    state.glGeneration = SdlVideoGlGeneration();
    return true;
}

void PresentGl(SDL_Surface* frame) {
    if (!SdlVideoHasGl() || frame->format->BytesPerPixel != 2 || frame->w <= 0 || frame->h <= 0) return;
    if (!EnsureTexture(frame->w, frame->h)) return;
    FrameTextureState& state = GfxFrameTexture;
    const size_t rowPixels = size_t(frame->w);
    const size_t bytes = rowPixels * size_t(frame->h) * 4;
    if (state.upload.size() < bytes) state.upload.resize(bytes);
    GfxConvert565RowsToRgba(static_cast<const uint8_t*>(frame->pixels), frame->pitch, frame->w, frame->h,
                            state.upload.data(), int64_t(rowPixels) * 4);
    GfxTexUpload(frame->w, frame->h, state.upload.data());
    GfxTexDraw(GfxVideo.screenWidth, GfxVideo.screenHeight);
    if (!(GfxVideo.sdlFlags & kSdlDoubleBuf)) SdlVideoGlDrawn();
}

}  // namespace

void GfxPresentAt(SpriteSet* set, int32_t x, int32_t y) {
    SDL_Surface* frame = GfxGetSurface(set, 0);
    if (!frame) return;
    if (GfxVideo.renderMode == kRenderModeOpenGl) {
        PresentGl(frame);
    } else if (GfxVideo.renderMode == kRenderModeSystem) {
        SDL_Surface* screen = Screen();
        if (!screen) return;
        Show565(frame, screen, x, y);
        SdlVideoUpdateRect();
    }
    if (PageFlipping()) GfxPresent();
}

void GfxPresentStretched(SpriteSet* set) {
    SDL_Surface* frame = GfxGetSurface(set, 0);
    if (!frame) return;
    // The OpenGL quad always covers the window; mode 1 shows nothing.
    SDL_Surface* screen = GfxVideo.renderMode == kRenderModeSystem ? Screen() : nullptr;
    // The window surface's own size: the platform may not have given the
    // size asked for (a full screen takes a display mode's).
    if (!screen || (frame->w == screen->w && frame->h == screen->h)) {
        GfxPresentAt(set, 0, 0);
        return;
    }
    SDL_Surface* widened = Widened(frame, screen);
    SDL_Surface* zoomed = widened ? zoomSurface(widened, double(screen->w) / double(frame->w),
                                                double(screen->h) / double(frame->h), SMOOTHING_OFF)
                                  : nullptr;
    SDL_FreeSurface(widened);
    if (!zoomed) {
        GfxPresentAt(set, (frame->w - Target.width) / 2, (frame->h - Target.height) / 2);
        return;
    }
    // The zoom's copy is opaque: a plain copy shows the same as blending.
    SDL_SetSurfaceBlendMode(zoomed, SDL_BLENDMODE_NONE);
    SDL_Rect at = {0, 0, 0, 0};
    SDL_BlitSurface(zoomed, nullptr, screen, &at);
    SDL_FreeSurface(zoomed);
    SdlVideoUpdateRect();
    if (PageFlipping()) GfxPresent();
}
