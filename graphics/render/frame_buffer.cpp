#include "graphics/render/frame_buffer.h"

#include <SDL.h>

#include <cstring>

#include "graphics/render/blend.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/sdl_video.h"
#include "services/core/error_state.h"

namespace {

constexpr int32_t kFrameDepth = 16;

// A 16-bit surface over pixels of our own with rows exactly 2 x width bytes
// apart (SDL would pad odd widths). SDL frees the pixels with the surface.
SDL_Surface* CreateFrameSurface(int32_t width, int32_t height) {
    const size_t bytes = size_t(width) * size_t(height) * 2;
    void* pixels = SDL_SIMDAlloc(bytes);
    if (!pixels) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    std::memset(pixels, 0, bytes);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(pixels, width, height, kFrameDepth, width * 2, kMaskR, kMaskG, kMaskB, 0);
    if (!surface) {
        SDL_SIMDFree(pixels);
        return nullptr;
    }
    surface->flags = (surface->flags & ~uint32_t(SDL_PREALLOC)) | SDL_SIMD_ALIGNED;
    SDL_SetClipRect(surface, nullptr);
    return surface;
}

}  // namespace

SpriteSet* GfxCreateScreenBuffer(int32_t width, int32_t height) {
    // The size comes from the configuration: no window needs more.
    if (width <= 0 || height <= 0 || width > kSdlVideoMaxSide || height > kSdlVideoMaxSide) return nullptr;
    SpriteSet* set = SprSetCreate(1, 1);
    if (!set) return nullptr;
    SDL_Surface* surface = CreateFrameSurface(width, height);
    if (!surface) {
        SprSetFree(set);
        return nullptr;
    }
    Sprite sprite{};
    sprite.width = width;
    sprite.height = height;
    sprite.depth = kFrameDepth;
    sprite.storage = kSprSurface;
    sprite.data = surface;
    sprite.ownsData = 1;
    sprite.paletteSlot = -1;
    if (!SprBuildRowTable(&sprite) || !SprSetAddSprite(set, sprite, 0, 0)) {
        SprFree(&sprite);
        SprSetFree(set);
        return nullptr;
    }
    return set;
}
