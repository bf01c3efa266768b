// The sprite every blitter and primitive draws into, with its inclusive clip.
#pragma once

#include <SDL.h>

#include <cstdint>

struct Sprite;
struct SpriteSet;

struct RenderTarget {
    SpriteSet* target;   // null: nothing is drawn
    int32_t spriteSlot;  // always 0: the set's first sprite is the destination
    int32_t depth;       // bits per pixel of the target sprite
    int32_t bytesPerPixel;
    int32_t width;
    int32_t height;
    // Inclusive, inside the target; empty when left > right or top > bottom
    // (a clip asked for wholly outside the target).
    int32_t clipLeft;
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// The one render target of the run.
extern RenderTarget Target;

// Makes the first sprite of a set the render target, its clip the whole
// sprite. Null clears the target (1). A set without a first sprite, or whose
// first sprite is compressed or has no pixels to draw into, is refused with 0
// and the previous target stays.
int32_t GfxSetRenderTarget(SpriteSet* set);
// The target's sprite, null when there is none.
Sprite* GfxTargetSprite();
// The target sprite's pixels: the surface's when it is stored as a surface,
// else its raw data; null when there is no target.
uint8_t* GfxTargetPixels(const Sprite* sprite);

// The surface of sprite `slot` of a set when it is stored as one, else null.
SDL_Surface* GfxGetSurface(SpriteSet* set, int32_t slot);

// The pixel value of a colour in the target's format: SDL's mapping on a
// surface target, RGB565 on any other.
uint32_t GfxMapRGB(uint8_t r, uint8_t g, uint8_t b);

// Sets the clip from two corners in any order, cut to the target. A surface
// target gets the same clip for what SDL draws into it.
void GfxSetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A clip given in content units, scaled and rounded to pixels; an enlarging
// scale makes the right and bottom edges cover the last content pixel's whole
// scaled block.
void GfxSetClipRectScaled(float x1, float y1, float x2, float y2, float xScale, float yScale);
