/*
 * Resolves a sprite slot and the current render target into the plain pointers, sizes and clip
 * that the span loops run on. The cheap checks come first, then the palette is brought up to date,
 * then the pixels are fetched. The outputs are written after the last check, so a false return
 * leaves them untouched.
 */
#include "graphics/render/blit_core.h"

#include <SDL.h>

#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"

bool BlitFetch(SpriteSet* set, int32_t slot, BlitSource* src, BlitDest* dst) {
    Sprite* target = GfxTargetSprite();
    if (!target || (target->depth != 15 && target->depth != 16) || target->width <= 0 ||
        target->height <= 0) {
        return false;
    }
    Sprite* sprite = SprSetSpriteAt(set, slot);
    if (!sprite || sprite->depth > 8 || sprite->width <= 0 || sprite->height <= 0) return false;
    Palette* palette = nullptr;
    if (set->overridePalette) {
        palette = set->overridePalette;
        PalUpdate(palette);
    } else if (sprite->paletteSlot >= 0) {
        palette = SprSetUpdatePalette(set, sprite->paletteSlot);
    }
    if (!palette) return false;
    const uint8_t* pixels = SprGetPixels(set, slot);
    auto* targetPixels = reinterpret_cast<uint16_t*>(GfxTargetPixels(target));
    if (!pixels || !targetPixels) return false;

    // Counted in 16-bit pixels. SDL may pad its rows, so a surface's byte pitch is halved instead
    // of using the width.
    int64_t pitch = target->width;
    if (target->storage == kSprSurface) pitch = static_cast<SDL_Surface*>(target->data)->pitch / 2;
    // The clip is kept inside the target by whoever sets it; cutting it again
    // here keeps every write inside the pixels whatever the record holds.
    int32_t left = std::max(Target.clipLeft, 0);
    int32_t top = std::max(Target.clipTop, 0);
    // The edges are inclusive: a 640 wide target ends at 639.
    int32_t right = std::min(Target.clipRight, target->width - 1);
    int32_t bottom = std::min(Target.clipBottom, target->height - 1);
    if (left > right || top > bottom) return false;

    *src = BlitSource{pixels, sprite->width, sprite->height, sprite->axisX, sprite->axisY, palette->table};
    const bool stream = int64_t(target->height) * pitch * 2 >= kStreamTargetBytes;
    *dst = BlitDest{targetPixels, pitch, left, top, right, bottom, stream};
    return true;
}
