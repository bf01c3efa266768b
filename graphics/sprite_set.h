// Sprites and sprite sets: a sprite file in memory, its sprites and palettes
// keyed by (group, number), and the per-player copies with private palettes.
#pragma once

#include <cstdint>

#include "graphics/palette.h"
#include "services/containers.h"

// Sprite storage kinds.
constexpr int32_t kSprRaw = 0;
constexpr int32_t kSprSurface = 1;
constexpr int32_t kSprRle8 = 2;
constexpr int32_t kSprRle5 = 3;
constexpr int32_t kSprLz5 = 4;

struct Sprite {
    int32_t width;
    int32_t height;
    int32_t axisX;  // drawn at (x, y), the top-left corner lands at (x - axisX, y - axisY)
    int32_t axisY;
    int32_t depth;        // bits per pixel
    int32_t colourCount;  // palette entries expected; a palette links only when its count equals this
    int32_t ownsData;
    int32_t storage;   // kSprRaw .. kSprLz5
    int32_t dataSize;  // byte length of compressed data
    void* data;        // pixels, SDL_Surface* or compressed bytes (leading u32 = decoded size)
    int32_t ownsRowTable;
    int32_t* rowTable;  // byte offset of each row; rows are contiguous
    int32_t paletteSlot;  // index in the set's palette pool, -1 for none
    // Identifies the compressed data in the decode cache; linked sprites copy it
    // and so share one cached block. 0 until first needed.
    uint64_t cacheKey;
};

struct SpriteSet {
    Pool<Sprite>* sprites;  // tag = group, key = number
    void* dataBlock;        // memory sprites point into; freed with the set unless it is a copy
    Pool<Palette>* palettes;  // tag = group, key = number
    SpriteSet* parent;        // for a copy, the root set it was copied from
    int32_t copyCount;        // live copies; a set with copies cannot be freed, cleared or re-copied
    Palette* overridePalette;  // when set, drawn instead of the sprite's palette slot
    int32_t version;           // SFF version the set came from
};
