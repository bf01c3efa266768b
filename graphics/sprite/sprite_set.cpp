/*
 * Holds the sprites and palettes of a loaded file and makes cheap copies of them. A palette is
 * reached in two steps, from pool slot to PaletteRef to an entry of paletteRecords, so slots can
 * share colours and be redirected without moving them. A copy borrows its root's sprite pool and
 * data block but has its own slots and records; the root's copyCount keeps it from being freed or
 * cleared first. Loaders fill a set through the add functions, then link sprites to palette slots.
 */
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
        // Doubling in 64 bits keeps the limit test honest: a capacity of 1073741824 gives
        // 2147483648, which is refused instead of wrapping negative. A capacity of 0 would stay 0,
        // hence the floor of one.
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
    // Removes the entries but keeps the pool, so a cleared set can be filled again without a new
    // one.
    for (int32_t i = pool->lastUsed; i >= pool->firstUsed; --i) {
        if (pool->slots[size_t(i)].used) PoolRemove(pool, i);
    }
}

void FreeOwnedColours(SpriteSet* set) {
    // Goes over records, not slots: two slots may name one record, and freeing by slot would free
    // its colours twice.
    for (Palette& p : set->paletteRecords) {
        if (p.ownsColours) std::free(p.colours);
        p.ownsColours = 0;
        p.colours = nullptr;
    }
}

void DisownColours(std::vector<Palette>* records) {
    for (Palette& p : *records) p.ownsColours = 0;
}

// Takes source's palette records as private ones (the colours stay source's).
bool CopyRecords(SpriteSet* set, const SpriteSet* source) {
    try {
        set->paletteRecords = source->paletteRecords;
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        return false;
    }
    // The assignment copied the colour pointers along with their ownership flags. Without this
    // step, freeing the copy would free colours that source still uses.
    DisownColours(&set->paletteRecords);
    return true;
}

PaletteRef* RefAt(SpriteSet* set, int32_t slot) {
    if (!set || !set->palettes || !set->palettes->IsUsed(slot)) return nullptr;
    PaletteRef* ref = set->palettes->At(slot);
    // The record index is checked as well as the slot, so callers can index this set's
    // paletteRecords without another test.
    return ref->record >= 0 && size_t(ref->record) < set->paletteRecords.size() ? ref : nullptr;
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
    // The parent is the root even when source is itself a copy, so the tree is one level deep. If
    // B is a copy of A, copying B raises A's copyCount from 1 to 2 and leaves B's at 0.
    set->parent = root;
    root->copyCount++;
}

}  // namespace

SpriteSet* SprSetCreate(int32_t spriteCapacity, int32_t paletteCapacity, int32_t recordCapacity) {
    auto* set = new (std::nothrow) SpriteSet{};
    if (!set) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    // Only reserves room; records are still added one by one. A caller whose slots will share
    // palettes can ask for fewer records than slots.
    if (recordCapacity < 0) recordCapacity = paletteCapacity;
    try {
        if (recordCapacity > 0) set->paletteRecords.reserve(size_t(recordCapacity));
    } catch (const std::bad_alloc&) {
        delete set;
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
        set->palettes = PoolCreate<PaletteRef>(paletteCapacity);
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
    const PaletteRef ref = {int32_t(set->paletteRecords.size())};
    if (ref.record == INT32_MAX) return -1;
    try {
        // Growing the vector may move the records, so a Palette pointer taken earlier from
        // SprSetPaletteAt must not be used after an add.
        set->paletteRecords.push_back(palette);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int32_t slot = AddToPool(&set->palettes, ref, group, number);
    // Takes the record back when no slot could be made for it, leaving the set as it was before
    // the call.
    if (slot < 0) set->paletteRecords.pop_back();
    return slot;
}

int32_t SprSetSharePaletteSlot(SpriteSet* set, int32_t same, int32_t group, int32_t number) {
    const PaletteRef* ref = RefAt(set, same);
    return ref ? AddToPool(&set->palettes, *ref, group, number) : -1;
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
    return set && set->palettes ? SprSetPaletteAt(set, PoolFind(set->palettes, group, number)) : nullptr;
}

Sprite* SprSetSpriteAt(SpriteSet* set, int32_t slot) {
    return set && set->sprites && set->sprites->IsUsed(slot) ? set->sprites->At(slot) : nullptr;
}

Palette* SprSetPaletteAt(SpriteSet* set, int32_t slot) {
    const PaletteRef* ref = RefAt(set, slot);
    return ref ? &set->paletteRecords[size_t(ref->record)] : nullptr;
}

Palette* SprSetUpdatePalette(SpriteSet* set, int32_t slot) {
    Palette* p = SprSetPaletteAt(set, slot);
    if (p) PalUpdate(p);
    return p;
}

int SprLinkPalette(int32_t group, int32_t number, SpriteSet* set, Sprite* sprite) {
    if (!set || !set->palettes) return 0;
    return SprLinkPaletteSlot(PoolFind(set->palettes, group, number), set, sprite);
}

int SprLinkPaletteSlot(int32_t slot, SpriteSet* set, Sprite* sprite) {
    const Palette* palette = SprSetPaletteAt(set, slot);
    if (!palette || palette->count != sprite->colourCount) return 0;
    // A slot number is stored rather than a pointer because copies share the sprite records: the
    // same number can then be looked up in each set's own palette table. On a count mismatch the
    // earlier link stays.
    sprite->paletteSlot = slot;
    return 1;
}

int SprBuildRowTable(Sprite* sprite) {
    if (sprite->rowTable || sprite->height <= 0 || sprite->width < 0) return 0;
    int64_t rowBytes = int64_t(sprite->width) * SprBytesPerPixel(sprite->depth);
    // The largest entry is the last row's offset, which must fit 32 bits. A 320 x 240 picture at
    // 24 bits has 960-byte rows, so its last entry is 960 x 239 = 229440.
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
            // A 100 x 50 sprite must state 5000 bytes. The product is taken in 64 bits, since
            // 65536 x 65536 would wrap to 0 in 32.
            if (decoded != uint64_t(s->width) * uint64_t(s->height)) return nullptr;
            // The key is stored in the sprite record, which a root and its copies share, so they
            // use the same cached block.
            if (s->cacheKey == 0) s->cacheKey = SprNewCacheKey();
            return SprCacheDecode(s->storage, s->dataSize, s->data, s->cacheKey);
        }
        default:
            return nullptr;
    }
}

void SprFree(Sprite* sprite) {
    // The range test relies on the three compressed kinds having consecutive values.
    if (sprite->storage >= kSprRle8 && sprite->storage <= kSprLz5) SprCacheRelease(sprite->cacheKey);
    if (sprite->ownsData && sprite->data) {
        if (sprite->storage == kSprSurface) {
            SDL_FreeSurface(static_cast<SDL_Surface*>(sprite->data));
        } else {
            std::free(sprite->data);
        }
    }
    if (sprite->ownsRowTable) std::free(sprite->rowTable);
    // Zeroing also clears both ownership flags and the pointers, so a second call on the record
    // frees nothing again.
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
        if (!copy->palettes || !CopyRecords(copy, set)) {
            PoolFree(copy->palettes);
            delete copy;
            return nullptr;
        }
    }
    // Done last because it raises the root's copyCount; the failure paths above can then drop the
    // copy without undoing anything.
    TakeOverAsCopy(copy, set);
    return copy;
}

SpriteSet* SprSetRecopy(SpriteSet* set, SpriteSet* source) {
    // The copyCount test also refuses a source that is a copy of set, whose sprites the clear
    // below would free.
    if (!set || !source || set == source || set->copyCount > 0) return nullptr;
    if (!SprSetClear(set)) return nullptr;
    // A former root still has its emptied pool here, which would leak when the pointer is
    // overwritten. A former copy has null already.
    if (set->sprites) {
        PoolFree(set->sprites);
        set->sprites = nullptr;
    }
    if (source->palettes) {
        Pool<PaletteRef>* own =
            set->palettes ? PoolCopy(set->palettes, source->palettes) : PoolClone(source->palettes);
        if (!own) return nullptr;  // set stays empty
        set->palettes = own;
        if (!CopyRecords(set, source)) {
            // The slots were copied before the records, so they must go again or they would name
            // records that do not exist.
            EmptyPool(set->palettes);
            return nullptr;
        }
    }
    TakeOverAsCopy(set, source);
    return set;
}

// The slot is pointed at the copy's own record of the parent's palette rather
// than that record being copied over its own: its record may be named by other
// slots too, which must keep their palette.
int SprSetCopyPaletteSlot(SpriteSet* copy, int32_t destinationSlot, int32_t sourceSlot) {
    if (!copy || !copy->parent) return 0;
    PaletteRef* dst = RefAt(copy, destinationSlot);
    // The source is read in the parent's table, so earlier remaps in the copy do not affect it. If
    // the parent's slot 1 names record 1 and the copy's slot 1 was remapped to record 0, passing 1
    // for both slots restores record 1.
    const PaletteRef* src = RefAt(copy->parent, sourceSlot);
    // A record the parent gained after the copy was made has no copy of its own.
    if (!dst || !src || size_t(src->record) >= copy->paletteRecords.size()) return 0;
    // Sprites were linked to the destination slot by colour count, so a palette of another size
    // may not take its place.
    if (copy->paletteRecords[size_t(dst->record)].count != copy->paletteRecords[size_t(src->record)].count)
        return 0;
    dst->record = src->record;
    return 1;
}

int SprSetRemapPalette(SpriteSet* copy, int32_t destinationGroup, int32_t destinationNumber,
                       int32_t sourceGroup, int32_t sourceNumber) {
    if (!copy || !copy->parent || !copy->palettes) return 0;
    int32_t dst = PoolFind(copy->palettes, destinationGroup, destinationNumber);
    int32_t src = PoolFind(copy->palettes, sourceGroup, sourceNumber);
    if (dst < 0 || src < 0) return 0;
    // The source slot found in the copy's pool is looked up in the parent's, which relies on both
    // pools numbering their slots alike.
    return SprSetCopyPaletteSlot(copy, dst, src);
}

int SprSetFree(SpriteSet* set) {
    if (!set) return 1;
    if (set->copyCount > 0) return 0;
    FreeOwnedColours(set);
    PoolFree(set->palettes);
    if (set->parent) {
        // Only the count is given back; the sprites and data block stay with the root, which can
        // be freed once the count reaches 0.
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
    set->paletteRecords.clear();
    if (set->parent) {
        set->parent->copyCount--;
        // From here on the set counts as a root, so the borrowed sprites and, below, dataBlock
        // must be dropped too; otherwise its next free or clear would release the old root's
        // memory.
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
