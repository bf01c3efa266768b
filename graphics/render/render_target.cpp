/*
 * Keeps the one global Target that the primitives draw through: which sprite set it is, its size
 * and depth, and its clip. GfxSetRenderTarget checks the set's first sprite, records it and opens
 * the clip to the whole sprite; GfxSetClipRect then narrows the clip and mirrors it into SDL for
 * surface sprites. The sprite itself is looked up again through the set on each use, not stored.
 */
#include "graphics/render/render_target.h"

#include <utility>

#include "graphics/render/blend.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"

RenderTarget Target;

namespace {

// Whether a sprite holds pixels enough for its own size, so that drawing
// within width x height stays inside them.
bool HasDrawablePixels(const Sprite* sprite) {
    if (!sprite->data || sprite->width <= 0 || sprite->height <= 0) return false;
    if (sprite->storage == kSprRaw) return true;
    if (sprite->storage != kSprSurface) return false;
    const auto* surface = static_cast<const SDL_Surface*>(sprite->data);
    // Computed in 64 bits so that a very wide sprite cannot overflow the product before it is
    // compared with the pitch.
    const int64_t rowBytes = int64_t(sprite->width) * ((sprite->depth + 7) / 8);
    return surface->pixels && surface->w >= sprite->width && surface->h >= sprite->height &&
           surface->pitch >= rowBytes;
}

}  // namespace

int32_t GfxSetRenderTarget(SpriteSet* set) {
    if (!set) {
        Target = RenderTarget{};
        // The clip is inclusive, so all zeros would still contain pixel (0, 0); -1 makes it empty.
        Target.clipRight = -1;
        Target.clipBottom = -1;
        return 1;
    }
    Sprite* sprite = SprSetSpriteAt(set, 0);
    // Comes before the first write to Target, which is how a refused set leaves the previous
    // target whole.
    if (!sprite || !HasDrawablePixels(sprite)) return 0;
    Target.target = set;
    Target.spriteSlot = 0;
    Target.depth = sprite->depth;
    Target.bytesPerPixel = (sprite->depth + 7) / 8;
    Target.width = sprite->width;
    Target.height = sprite->height;
    // Has to come last: it cuts against Target.width and Target.height and finds the sprite
    // through Target.target.
    GfxSetClipRect(0, 0, sprite->width - 1, sprite->height - 1);
    return 1;
}

Sprite* GfxTargetSprite() {
    return SprSetSpriteAt(Target.target, Target.spriteSlot);
}

uint8_t* GfxTargetPixels(const Sprite* sprite) {
    if (!sprite || !sprite->data) return nullptr;
    if (sprite->storage == kSprSurface)
        return static_cast<uint8_t*>(static_cast<SDL_Surface*>(sprite->data)->pixels);
    if (sprite->storage == kSprRaw) return static_cast<uint8_t*>(sprite->data);
    return nullptr;
}

SDL_Surface* GfxGetSurface(SpriteSet* set, int32_t slot) {
    Sprite* sprite = SprSetSpriteAt(set, slot);
    if (!sprite || sprite->storage != kSprSurface) return nullptr;
    return static_cast<SDL_Surface*>(sprite->data);
}

uint32_t GfxMapRGB(uint8_t r, uint8_t g, uint8_t b) {
    Sprite* sprite = GfxTargetSprite();
    if (sprite && sprite->storage == kSprSurface && sprite->data) {
        return SDL_MapRGB(static_cast<SDL_Surface*>(sprite->data)->format, r, g, b);
    }
    return Rgb565Pack(r, g, b);
}

void GfxSetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    // The left side is not pulled in, so a clip wholly outside comes out empty: on a target 320
    // wide, 400 to 500 becomes 400 to 319.
    if (x2 >= Target.width) x2 = Target.width - 1;
    if (y2 >= Target.height) y2 = Target.height - 1;
    Target.clipLeft = x1;
    Target.clipTop = y1;
    Target.clipRight = x2;
    Target.clipBottom = y2;
    Sprite* sprite = GfxTargetSprite();
    if (sprite && sprite->storage == kSprSurface && sprite->data) {
        // Both sides lie within 0 .. size - 1 or just beyond, so the sizes cannot overflow.
        SDL_Rect rect = {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
        SDL_SetClipRect(static_cast<SDL_Surface*>(sprite->data), &rect);
    }
}

void GfxSetClipRectScaled(float x1, float y1, float x2, float y2, float xScale, float yScale) {
    const float left = x1 * xScale;
    const float top = y1 * yScale;
    // Scales the position just after the last content pixel and steps back one. At scale 2, x2 =
    // 159 gives 160 * 2 - 1 = 319, while 159 * 2 = 318 would miss the last column.
    const float right = xScale > 1.0f ? (x2 + 1.0f) * xScale - 1.0f : x2 * xScale;
    const float bottom = yScale > 1.0f ? (y2 + 1.0f) * yScale - 1.0f : y2 * yScale;
    GfxSetClipRect(RoundToInt(left), RoundToInt(top), RoundToInt(right), RoundToInt(bottom));
}
