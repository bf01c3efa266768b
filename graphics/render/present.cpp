#include "graphics/render/present.h"

#include <SDL.h>
#include <SDL2_rotozoom.h>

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
    const auto* src = static_cast<const uint8_t*>(frame->pixels);
    for (int32_t y = 0; y < frame->h; ++y) {
        GfxConvert565ToRgba(reinterpret_cast<const uint16_t*>(src + size_t(y) * size_t(frame->pitch)),
                            frame->w, state.upload.data() + size_t(y) * rowPixels * 4);
    }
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
        SDL_Rect at = {x, y, 0, 0};
        SDL_BlitSurface(frame, nullptr, screen, &at);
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
    SDL_Surface* zoomed = zoomSurface(frame, double(screen->w) / double(frame->w),
                                      double(screen->h) / double(frame->h), SMOOTHING_OFF);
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
