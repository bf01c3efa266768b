// The sprite every blitter and primitive draws into, with its inclusive clip.
#pragma once

#include <cstdint>

struct SpriteSet;

struct RenderTarget {
    SpriteSet* target;    // null: nothing is drawn
    int32_t spriteSlot;   // always 0: the set's first sprite is the destination
    int32_t depth;        // bits per pixel of the target sprite
    int32_t bytesPerPixel;
    int32_t width;
    int32_t height;
    int32_t clipLeft;  // inclusive, inside the target
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// The one render target of the run.
extern RenderTarget Target;
