#include "graphics/sprite/sprite_set.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/sprite/codecs.h"
#include "graphics/sprite/sprite_cache.h"
#include "services/core/error_state.h"

namespace {

// Pools made on demand start at one slot and double when full.
template <class T>
int32_t AddToPool(Pool<T>** pool, const T& element, int32_t group, int32_t number) {
    if (!*pool) {
        *pool = PoolCreate<T>(1);
        if (!*pool) return -1;
    }
    Pool<T>* p = *pool;
    if (p->usedCount >= p->capacity) {
        int64_t grown = int64_t(p->capacity) * 2;
        if (grown < 1) grown = 1;
        if (grown > INT32_MAX - 1 || !PoolGrow(p, int32_t(grown))) return -1;
    }
    return PoolAdd(p, element, group, number);
}

template <class T, class F>
void ForEachUsed(Pool<T>* pool, F f) {
    if (!pool || pool->usedCount == 0) return;
    for (int32_t i = pool->firstUsed; i <= pool->lastUsed; ++i) {
        if (pool->slots[size_t(i)].used) f(pool->At(i));
    }
}

template <class T>
void EmptyPool(Pool<T>* pool) {
    if (!pool || pool->usedCount == 0) return;
    for (int32_t i = pool->lastUsed; i >= pool->firstUsed; --i) {
        if (pool->slots[size_t(i)].used) PoolRemove(pool, i);
    }
}

void FreeOwnedColours(SpriteSet* set) {
    ForEachUsed(set->palettes, [](Palette* p) {
        if (p->ownsColours) std::free(p->colours);
        p->ownsColours = 0;
        p->colours = nullptr;
    });
}

void DisownColours(Pool<Palette>* palettes) {
    ForEachUsed(palettes, [](Palette* p) { p->ownsColours = 0; });
}

SpriteSet* RootOf(SpriteSet* set) {
    return set->parent ? set->parent : set;
}

// Makes set share source's sprites and data as a copy of source's root.
void TakeOverAsCopy(SpriteSet* set, SpriteSet* source) {
    SpriteSet* root = RootOf(source);
    set->sprites = source->sprites;
    set->dataBlock = source->dataBlock;
    set->overridePalette = source->overridePalette;
    set->version = source->version;
    set->parent = root;
    root->copyCount++;
}

}  // namespace

SpriteSet* SprSetCreate(int32_t spriteCapacity, int32_t paletteCapacity) {
    auto* set = new (std::nothrow) SpriteSet{};
    if (!set) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    if (spriteCapacity > 0) {
        set->sprites = PoolCreate<Sprite>(spriteCapacity);
        if (!set->sprites) {
            delete set;
            return nullptr;
        }
    }
    if (paletteCapacity > 0) {
        set->palettes = PoolCreate<Palette>(paletteCapacity);
        if (!set->palettes) {
            PoolFree(set->sprites);
            delete set;
            return nullptr;
        }
    }
    return set;
}

int32_t SprSetAddSpriteSlot(SpriteSet* set, const Sprite& sprite, int32_t group, int32_t number) {
    return AddToPool(&set->sprites, sprite, group, number);
}

int32_t SprSetAddPaletteSlot(SpriteSet* set, const Palette& palette, int32_t group, int32_t number) {
    return AddToPool(&set->palettes, palette, group, number);
}

int SprSetAddSprite(SpriteSet* set, const Sprite& sprite, int32_t group, int32_t number) {
    return SprSetAddSpriteSlot(set, sprite, group, number) >= 0;
}

int SprSetAddPalette(SpriteSet* set, const Palette& palette, int32_t group, int32_t number) {
    return SprSetAddPaletteSlot(set, palette, group, number) >= 0;
}

Sprite* SprSetFindSprite(SpriteSet* set, int32_t group, int32_t number) {
    return set && set->sprites ? PoolFindPtr(set->sprites, group, number) : nullptr;
}

Palette* SprSetFindPalette(SpriteSet* set, int32_t group, int32_t number) {
    return set && set->palettes ? PoolFindPtr(set->palettes, group, number) : nullptr;
}

Sprite* SprSetSpriteAt(SpriteSet* set, int32_t slot) {
    return set && set->sprites && set->sprites->IsUsed(slot) ? set->sprites->At(slot) : nullptr;
}

Palette* SprSetPaletteAt(SpriteSet* set, int32_t slot) {
    return set && set->palettes && set->palettes->IsUsed(slot) ? set->palettes->At(slot) : nullptr;
}

Palette* SprSetUpdatePalette(SpriteSet* set, int32_t slot) {
    Palette* p = SprSetPaletteAt(set, slot);
    if (p) PalUpdate(p);
    return p;
}

int SprLinkPalette(int32_t group, int32_t number, SpriteSet* set, Sprite* sprite) {
    if (!set || !set->palettes) return 0;
    int32_t slot = PoolFind(set->palettes, group, number);
    if (slot < 0 || set->palettes->At(slot)->count != sprite->colourCount) return 0;
    sprite->paletteSlot = slot;
    return 1;
}

int SprBuildRowTable(Sprite* sprite) {
    if (sprite->rowTable || sprite->height <= 0 || sprite->width < 0) return 0;
    int64_t rowBytes = int64_t(sprite->width) * SprBytesPerPixel(sprite->depth);
    if (rowBytes * (sprite->height - 1) > INT32_MAX) return 0;
    auto* table = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(sprite->height)));
    if (!table) return 0;
    for (int32_t r = 0; r < sprite->height; ++r) table[r] = int32_t(r * rowBytes);
    sprite->rowTable = table;
    sprite->ownsRowTable = 1;
    return sprite->height;
}

uint8_t* SprGetPixels(SpriteSet* set, int32_t slot) {
    Sprite* s = SprSetSpriteAt(set, slot);
    if (!s || !s->data) return nullptr;
    switch (s->storage) {
        case kSprRaw:
            return static_cast<uint8_t*>(s->data);
        case kSprSurface:
            return static_cast<uint8_t*>(static_cast<SDL_Surface*>(s->data)->pixels);
        case kSprRle8:
        case kSprRle5:
        case kSprLz5: {
            // Decoded pixels are one byte each: only indexed pictures have them.
            if (s->dataSize < 4 || s->width < 0 || s->height < 0 || s->depth > 8) return nullptr;
            uint64_t decoded = SprDecodedSize(static_cast<const uint8_t*>(s->data), size_t(s->dataSize));
            if (decoded != uint64_t(s->width) * uint64_t(s->height)) return nullptr;
            if (s->cacheKey == 0) s->cacheKey = SprNewCacheKey();
            return SprCacheDecode(s->storage, s->dataSize, s->data, s->cacheKey);
        }
        default:
            return nullptr;
    }
}

void SprFree(Sprite* sprite) {
    if (sprite->storage >= kSprRle8 && sprite->storage <= kSprLz5) SprCacheRelease(sprite->cacheKey);
    if (sprite->ownsData && sprite->data) {
        if (sprite->storage == kSprSurface) {
            SDL_FreeSurface(static_cast<SDL_Surface*>(sprite->data));
        } else {
            std::free(sprite->data);
        }
    }
    if (sprite->ownsRowTable) std::free(sprite->rowTable);
    std::memset(sprite, 0, sizeof(*sprite));
}

SpriteSet* SprSetCopy(SpriteSet* set) {
    auto* copy = new (std::nothrow) SpriteSet{};
    if (!copy) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    if (set->palettes) {
        copy->palettes = PoolClone(set->palettes);
        if (!copy->palettes) {
            delete copy;
            return nullptr;
        }
        DisownColours(copy->palettes);
    }
    TakeOverAsCopy(copy, set);
    return copy;
}

SpriteSet* SprSetRecopy(SpriteSet* set, SpriteSet* source) {
    if (!set || !source || set == source || set->copyCount > 0) return nullptr;
    if (!SprSetClear(set)) return nullptr;
    if (set->sprites) {
        PoolFree(set->sprites);
        set->sprites = nullptr;
    }
    if (source->palettes) {
        Pool<Palette>* own =
            set->palettes ? PoolCopy(set->palettes, source->palettes) : PoolClone(source->palettes);
        if (!own) return nullptr;  // set stays empty
        set->palettes = own;
        DisownColours(set->palettes);
    }
    TakeOverAsCopy(set, source);
    return set;
}

int SprSetCopyPaletteSlot(SpriteSet* copy, int32_t destinationSlot, int32_t sourceSlot) {
    if (!copy || !copy->parent) return 0;
    Palette* dst = SprSetPaletteAt(copy, destinationSlot);
    Palette* src = SprSetPaletteAt(copy->parent, sourceSlot);
    if (!dst || !src || dst->count != src->count) return 0;
    *dst = *src;
    dst->ownsColours = 0;
    return 1;
}

int SprSetRemapPalette(SpriteSet* copy, int32_t destinationGroup, int32_t destinationNumber,
                       int32_t sourceGroup, int32_t sourceNumber) {
    if (!copy || !copy->parent || !copy->palettes) return 0;
    int32_t dst = PoolFind(copy->palettes, destinationGroup, destinationNumber);
    int32_t src = PoolFind(copy->palettes, sourceGroup, sourceNumber);
    if (dst < 0 || src < 0) return 0;
    return SprSetCopyPaletteSlot(copy, dst, src);
}

int SprSetFree(SpriteSet* set) {
    if (!set) return 1;
    if (set->copyCount > 0) return 0;
    FreeOwnedColours(set);
    PoolFree(set->palettes);
    if (set->parent) {
        set->parent->copyCount--;
    } else {
        ForEachUsed(set->sprites, [](Sprite* s) { SprFree(s); });
        PoolFree(set->sprites);
        std::free(set->dataBlock);
    }
    delete set;
    return 1;
}

int SprSetClear(SpriteSet* set) {
    if (!set) return 1;
    if (set->copyCount > 0) return 0;
    FreeOwnedColours(set);
    EmptyPool(set->palettes);
    if (set->parent) {
        set->parent->copyCount--;
        set->parent = nullptr;
        set->sprites = nullptr;
    } else {
        ForEachUsed(set->sprites, [](Sprite* s) { SprFree(s); });
        EmptyPool(set->sprites);
        std::free(set->dataBlock);
    }
    set->dataBlock = nullptr;
    set->overridePalette = nullptr;
    return 1;
}
