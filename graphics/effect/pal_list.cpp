/*
 * Keeps a flat list of palettes with their owner masks and applies colour effects to the entries
 * that a given mask meets. A rebuild empties the list and refills it from the sprite sets
 * GraphicsImport supplies. The add, multiply, invert and colour operations change a palette's own
 * effect in place, so they accumulate until a reset; the palettes must be reset before the effects
 * of a new tick are applied. PalFxUpdate turns one timed effect into these operations, or sends it
 * to the screen-wide effect instead.
 */
#include "graphics/effect/pal_list.h"

#include <cmath>
#include <new>

#include "graphics/imports.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// Entries made ready by a rebuild. Past them the list grows by kGrowthStep, so the 65th entry
// raises the capacity to 80.
constexpr int32_t kRebuildCapacity = 64;
constexpr int32_t kGrowthStep = 16;
constexpr int32_t kTeammateFaceSets = 8;
constexpr int32_t kFightScreenFonts = 10;
constexpr float kTwoPi = 6.28318530717958647692f;

PalList* Registry() {
    return Game ? Game->palList : nullptr;
}

bool SameMask(const uint32_t* a, const uint32_t* b) {
    for (int i = 0; i < kPalMaskWords; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Sets the capacity, the new entries zeroed; false when memory runs out.
bool Resize(PalList* list, int32_t capacity) {
    try {
        list->entries.resize(size_t(capacity), PalListEntry{});
    } catch (const std::bad_alloc&) {
        // The vector and the capacity are unchanged here, so entries already listed stay usable.
        return false;
    }
    list->capacity = capacity;
    return true;
}

// Marks a palette whose own effect an operation changed.
void Touched(Palette* p) {
    p->flags = (p->flags | kPalDirty) & ~kPalIdentity;
}

// The operation runs once per matching entry, so a palette listed under two matching masks
// receives it twice.
template <class Op>
void ForEachMeeting(const uint32_t* mask, Op op) {
    PalList* list = Registry();
    if (!list || !mask) return;
    for (int32_t i = 0; i < list->count; ++i) {
        PalListEntry& e = list->entries[size_t(i)];
        if (!e.palette || !PalMaskMeets(e.mask, mask)) continue;
        op(e.palette->ownEffect);
        Touched(e.palette);
    }
}

void AddFixed(SpriteSet* set, uint32_t owner) {
    const uint32_t mask[kPalMaskWords] = {owner, 0, 0, 0, 0};
    PalListAddSprSet(set, mask);
}

}  // namespace

// First words 256 and 768 meet, as they share bit 256; 256 and 512 do not. An all-zero mask meets
// nothing.
bool PalMaskMeets(const uint32_t* a, const uint32_t* b) {
    for (int i = 0; i < kPalMaskWords; ++i) {
        if (a[i] & b[i]) return true;
    }
    return false;
}

int PalListAdd(Palette* palette, const uint32_t* mask) {
    PalList* list = Registry();
    if (!palette || !mask || !list) return 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const PalListEntry& e = list->entries[size_t(i)];
        if (e.palette == palette && SameMask(e.mask, mask)) return 1;
    }
    if (list->count >= list->capacity) {
        // Only failing to get the very first entries raises OutOfMemoryFlag; a later failure just
        // leaves the palette unlisted.
        const bool first = list->capacity == 0;
        if (!Resize(list, list->capacity + kGrowthStep)) {
            if (first) OutOfMemoryFlag = 1;
            return 0;
        }
    }
    PalListEntry& e = list->entries[size_t(list->count++)];
    e.palette = palette;
    for (int i = 0; i < kPalMaskWords; ++i) e.mask[i] = mask[i];
    return 1;
}

void PalListRemove(const uint32_t* mask) {
    PalList* list = Registry();
    if (!list || !mask) return;
    // Survivors slide down in order. kept never passes i, so no entry is overwritten before it has
    // been read.
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        if (!SameMask(list->entries[size_t(i)].mask, mask))
            list->entries[size_t(kept++)] = list->entries[size_t(i)];
    }
    // Leaves no old palette pointers beyond the new count.
    for (int32_t i = kept; i < list->count; ++i) list->entries[size_t(i)] = PalListEntry{};
    list->count = kept;
}

// Entries point straight into paletteRecords, so the records must not move or be freed while they
// are listed.
void PalListAddSprSet(SpriteSet* set, const uint32_t* mask) {
    if (!set || !set->palettes || set->palettes->usedCount == 0) return;
    // Every record, named by a slot now or not: a remap may point a slot at
    // any of them later.
    for (Palette& p : set->paletteRecords) PalListAdd(&p, mask);
}

void PalListRebuild() {
    PalList* list = Registry();
    if (!list) return;
    // Resets the palettes listed so far, so they must still exist when a rebuild starts.
    PalListClear();
    if (!Resize(list, kRebuildCapacity)) {
        OutOfMemoryFlag = 1;
        return;
    }
    const GraphicsImports& in = GraphicsImport;
    if (in.playerPalSet) {
        for (int32_t slot = 1; slot <= Game->slotCount; ++slot) {
            SpriteSet* set = nullptr;
            uint32_t mask[kPalMaskWords] = {};
            if (!in.playerPalSet(slot, &set, mask)) continue;
            bool any = false;
            // An all-zero mask could never be met by an effect, so such a player is not listed.
            for (uint32_t w : mask) any = any || w != 0;
            if (any) PalListAddSprSet(set, mask);
        }
    }
    if (in.stageBgSprites) AddFixed(in.stageBgSprites(), kPalOwnerStage);
    if (in.fightScreenSprites) AddFixed(in.fightScreenSprites(), kPalOwnerFightScreen);
    if (in.fightFxSprites) AddFixed(in.fightFxSprites(), kPalOwnerFightFx);
    // Faces share the fight screen's owner bit, so one effect reaches both.
    for (int32_t i = 0; in.teammateFaceSprites && i < kTeammateFaceSets; ++i) {
        AddFixed(in.teammateFaceSprites(i), kPalOwnerFightScreen);
    }
    for (int32_t i = 0; in.fightScreenFont && i < kFightScreenFonts; ++i) {
        const Font* font = in.fightScreenFont(i);
        if (font) AddFixed(font->glyphs, kPalOwnerFightFonts);
    }
}

void PalListClear() {
    PalList* list = Registry();
    if (!list) return;
    // Must come before the entries go, as afterwards nothing tells which palettes carry an effect.
    if (list->count > 0) PalFxResetAll();
    // Swapping with an empty vector also frees the memory. The capacity has to drop to 0 with it,
    // because PalListAdd relies on it when indexing.
    std::vector<PalListEntry>().swap(list->entries);
    list->count = 0;
    list->capacity = 0;
}

void PalFxResetAll() {
    PalList* list = Registry();
    if (!list) return;
    for (int32_t i = 0; i < list->count; ++i) {
        if (Palette* p = list->entries[size_t(i)].palette) PalResetFx(p);
    }
}

void PalFxListAdd(const uint32_t* mask, int32_t r, int32_t g, int32_t b) {
    // Adding nothing returns early, so the palettes are not marked dirty for no change.
    if (r == 0 && g == 0 && b == 0) return;
    ForEachMeeting(mask, [&](PalFx& e) {
        e.addR = Int64ToIntSat(int64_t(e.addR) + r);
        e.addG = Int64ToIntSat(int64_t(e.addG) + g);
        e.addB = Int64ToIntSat(int64_t(e.addB) + b);
    });
}

void PalFxListMul(const uint32_t* mask, int32_t r, int32_t g, int32_t b) {
    if (r == 256 && g == 256 && b == 256) return;
    ForEachMeeting(mask, [&](PalFx& e) {
        // 256 stands for 1.0: a factor of 384 multiplied by 128 becomes 192, that is 1.5 x 0.5 =
        // 0.75. The product is taken in 64 bits to avoid overflow.
        e.mulR = Int64ToIntSat((int64_t(e.mulR) * r) >> 8);
        e.mulG = Int64ToIntSat((int64_t(e.mulG) * g) >> 8);
        e.mulB = Int64ToIntSat((int64_t(e.mulB) * b) >> 8);
    });
}

void PalFxListInvert(const uint32_t* mask, int32_t invert) {
    if (invert == 0) return;
    // Toggles instead of setting, so two effects that both invert a palette cancel out.
    ForEachMeeting(mask, [](PalFx& e) { e.invertall = e.invertall == 0 ? 1 : 0; });
}

void PalFxListColor(const uint32_t* mask, int32_t color) {
    if (color == 256) return;
    ForEachMeeting(mask, [&](PalFx& e) { e.color = Int64ToIntSat((int64_t(e.color) * color) >> 8); });
}

void PalFxListReset(const uint32_t* mask) {
    PalList* list = Registry();
    if (!list || !mask) return;
    for (int32_t i = 0; i < list->count; ++i) {
        PalListEntry& e = list->entries[size_t(i)];
        if (e.palette && PalMaskMeets(e.mask, mask)) PalResetFx(e.palette);
    }
}

void PalFxUpdate(PalFxEffect* effect, const uint32_t* mask, int32_t screen, int32_t advance) {
    if (!effect) return;
    // Handled before the time check: an expired effect has time 0 and would otherwise return
    // without restoring its palettes.
    if (effect->resetPending) {
        if (screen) {
            PalFxScreenReset();
        } else {
            PalFxListReset(mask);
        }
        effect->resetPending = 0;
    }
    if (effect->time == 0) return;
    // During slow motion the effect is still applied, but its elapsed time stands still.
    if (Game && Game->slowMotionAccumulator != 0) advance = 0;
    // While paused the effect is neither applied nor aged; a pending reset has already been done.
    if (Game && Game->paused) return;
    // With time 3 and advance set, updates 1 to 3 apply the effect, the 4th clears it and the 5th
    // resets the palettes. A time of -1 never expires.
    if (effect->time != -1 && effect->elapsed >= effect->time) {
        *effect = PalFxEffect{};
        effect->resetPending = 1;
        return;
    }
    int32_t add[3] = {effect->addR, effect->addG, effect->addB};
    // A period of 0 would divide by zero. With period 60, amplitude 40 and add 10, the sum is
    // about 50 at tick 15 and about -30 at tick 45.
    if (effect->sinaddPeriod != 0) {
        const float s = std::sin(kTwoPi * float(effect->elapsed) / float(effect->sinaddPeriod));
        const int32_t amp[3] = {effect->sinaddR, effect->sinaddG, effect->sinaddB};
        for (int k = 0; k < 3; ++k) add[k] = FloatToIntSat(float(amp[k]) * s + float(add[k]));
    }
    if (screen) {
        PalFxScreenSetAdd(add[0], add[1], add[2]);
        PalFxScreenSetMul(effect->mulR, effect->mulG, effect->mulB);
        // Assigned, not accumulated as in the palette branch, and marked changed only when a value
        // differs.
        if (ScreenPalFx && (ScreenPalFx->current.invertall != effect->invertall ||
                            ScreenPalFx->current.color != effect->color)) {
            ScreenPalFx->current.invertall = effect->invertall;
            ScreenPalFx->current.color = effect->color;
            ScreenPalFx->changed = 1;
            ScreenPalFx->identity = 0;
        }
    } else {
        PalFxListAdd(mask, add[0], add[1], add[2]);
        PalFxListMul(mask, effect->mulR, effect->mulG, effect->mulB);
        PalFxListInvert(mask, effect->invertall);
        PalFxListColor(mask, effect->color);
    }
    // Stops at the maximum, so an endless effect cannot overflow its counter.
    if (advance && effect->elapsed < INT32_MAX) ++effect->elapsed;
}
