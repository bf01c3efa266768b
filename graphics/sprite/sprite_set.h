// Sprites and sprite sets: a sprite file in memory, its sprites and palettes
// keyed by (group, number), and the per-player copies with private palettes.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/sprite/palette.h"
#include "services/core/containers.h"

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
    int32_t* rowTable;    // byte offset of each row; rows are contiguous
    int32_t paletteSlot;  // index in the set's palette pool, -1 for none
    // Identifies the compressed data in the decode cache; linked sprites copy it
    // and so share one cached block. 0 until first needed.
    uint64_t cacheKey;
};

// Bytes each pixel takes in memory: every indexed depth (8 bits or fewer, 0
// included) is one byte per pixel, since the blitters read one byte per pixel.
inline int32_t SprBytesPerPixel(int32_t depth) {
    return depth <= 8 ? 1 : (depth + 7) / 8;
}

// A palette slot names one of its set's palette records. Slots whose palettes
// are the same colours (a sprite file's nodes naming the same bytes, or linked
// to one another) share a record, so memory follows the distinct palettes.
struct PaletteRef {
    int32_t record;  // index in the set's palette records
};

struct SpriteSet {
    Pool<Sprite>* sprites;       // tag = group, key = number
    void* dataBlock;             // memory sprites point into; freed with the set unless it is a copy
    Pool<PaletteRef>* palettes;  // tag = group, key = number
    // What the palette slots name. Records are never replaced: a copy's
    // record i stays a private copy of its root's record i, and remapping a
    // copy's slot makes it name another record.
    std::vector<Palette> paletteRecords;
    SpriteSet* parent;         // for a copy, the root set it was copied from
    int32_t copyCount;         // live copies; a set with copies cannot be freed, cleared or re-copied
    Palette* overridePalette;  // when set, drawn instead of the sprite's palette slot
    int32_t version;           // SFF version the set came from
};

// Sets. A capacity of 0 or less makes no pool (made on the first add). Room
// is kept for recordCapacity palette records (-1: one per palette slot). Null
// and OutOfMemoryFlag when the record cannot be allocated; null when a pool
// cannot.
SpriteSet* SprSetCreate(int32_t spriteCapacity, int32_t paletteCapacity, int32_t recordCapacity = -1);
// Add a copy of the record (the pool is made or grown as needed); 0 on failure.
// A palette added so becomes a record of its own.
int SprSetAddSprite(SpriteSet* set, const Sprite& sprite, int32_t group, int32_t number);
int SprSetAddPalette(SpriteSet* set, const Palette& palette, int32_t group, int32_t number);
// The same, giving the slot the record went to, or -1.
int32_t SprSetAddSpriteSlot(SpriteSet* set, const Sprite& sprite, int32_t group, int32_t number);
int32_t SprSetAddPaletteSlot(SpriteSet* set, const Palette& palette, int32_t group, int32_t number);
// A new palette slot naming the record that slot `same` names; its slot, or -1
// (also when `same` is not in use).
int32_t SprSetSharePaletteSlot(SpriteSet* set, int32_t same, int32_t group, int32_t number);
Sprite* SprSetFindSprite(SpriteSet* set, int32_t group, int32_t number);
Palette* SprSetFindPalette(SpriteSet* set, int32_t group, int32_t number);
// The sprite or palette at a slot; null for a slot not in use.
Sprite* SprSetSpriteAt(SpriteSet* set, int32_t slot);
Palette* SprSetPaletteAt(SpriteSet* set, int32_t slot);
// PalUpdate on palette slot n; null for a slot not in use.
Palette* SprSetUpdatePalette(SpriteSet* set, int32_t slot);
// Links palette (group, number) when its count equals the sprite's colour count: 1, else 0.
int SprLinkPalette(int32_t group, int32_t number, SpriteSet* set, Sprite* sprite);
// The same for the palette at a slot already found.
int SprLinkPaletteSlot(int32_t slot, SpriteSet* set, Sprite* sprite);
// Builds the row table; the height, or 0 when the sprite has one already, the
// height is 0 or the table cannot be allocated.
int SprBuildRowTable(Sprite* sprite);
// The pixels to draw: raw data, a surface's pixels, or compressed data decoded
// through the cache. Null for a missing sprite and for compressed data whose
// stated size is not width x height or whose depth is above 8 (the blitters
// read exactly width x height bytes).
uint8_t* SprGetPixels(SpriteSet* set, int32_t slot);
// Releases the cache block, frees what the sprite owns and zeroes the record.
void SprFree(Sprite* sprite);

// Copies share the sprites and data of their root set and own a private
// palette table, so that palette choice and effects stay per player.
SpriteSet* SprSetCopy(SpriteSet* set);
// Turns set into a fresh copy of source, keeping its palette pool record.
// Null when set has copies, is source itself, or cannot be cleared or filled.
SpriteSet* SprSetRecopy(SpriteSet* set, SpriteSet* source);
// The copy's destination slot takes the palette of the parent's source slot
// (the copy's own record of it): 0 when the set is not a copy, either slot is
// not in use or the two palettes' counts differ. Other slots that named the
// same record as the destination keep it.
int SprSetCopyPaletteSlot(SpriteSet* copy, int32_t destinationSlot, int32_t sourceSlot);
int SprSetRemapPalette(SpriteSet* copy, int32_t destinationGroup, int32_t destinationNumber,
                       int32_t sourceGroup, int32_t sourceNumber);

// Null is 1; a set with copies is refused with 0 and left as it was.
int SprSetFree(SpriteSet* set);
// As SprSetFree, but the record stays, empty.
int SprSetClear(SpriteSet* set);
