/*
 * Keeps loaded characters in their table entries and hands them out by reference count.
 * CharCacheGet returns the cached character or, with the cache full, first detaches the
 * unreferenced one released longest ago and then loads the new one. CharCacheRelease drops the
 * reference and stamps the entry, and eviction compares those stamps. Counts, stamps and entry
 * pointers change under the pre-caching mutex, while loading, hint saving and freeing run with it
 * released. Each successful CharCacheGet needs one matching release, since a character with
 * references is not evicted.
 */
#include "character/char/char_cache.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "character/ai/ai_hint.h"
#include "character/char/cache_private.h"
#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/core/util.h"

// A loader put here must return a character that CharFree can take, because eviction, clearing and
// a lost loading race all free it that way.
CharCacheLoader CharCacheLoad = CharLoad;

namespace {

bool ValidIndex(const CharTable* table, int32_t index) {
    return table && index >= 0 && index < table->count && index < int32_t(table->slots.size());
}

// The unreferenced cached entry released longest ago (the first in table
// order on equal stamps), or -1.
int32_t EvictionCandidate(const CharTable& table) {
    int32_t best = -1;
    for (int32_t i = 0; i < table.count && i < int32_t(table.slots.size()); ++i) {
        const CharSlot& slot = table.slots[size_t(i)];
        if (!slot.charData || slot.refCount != 0) continue;
        if (best < 0 || slot.releaseStamp < table.slots[size_t(best)].releaseStamp) best = i;
    }
    return best;
}

// Writes the character's learned hints back beside it, when the working
// folder is writable and the character names a hint file. The file keeps its
// name as found on disk; a zipped character's hint folder is made on need.
void SaveHints(const CharData& cd, const std::string& location, const std::string& defName) {
    // Both hint tables have to be present. A character whose AI path LoadHints refused has an
    // empty aiFile and stops here.
    if (!Game || !Game->canWrite || cd.aiFile.empty() || !cd.aiHints.ground || !cd.aiHints.air) return;
    std::string path, why;
    bool saved = false;
    if (!CharAiHintPath(location.c_str(), defName.c_str(), cd.aiFile.c_str(), &path, &why)) {
        LogPrintf("AI file %s of %s not saved: %s\n", cd.aiFile.c_str(), defName.c_str(), why.c_str());
    } else {
        if (FileKindFromExt(location) == kFileZip) {
            std::string folder;
            PathSplit(path, nullptr, &folder);
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
        }
        saved = AiHintsSave(path.c_str(), &cd.aiHints) != 0;
    }
    if (!saved && Game->console) TextRingPrintf(Game->console, "Cannot save AI info for %s", defName.c_str());
}

}  // namespace

CharTable* CharCacheTable() {
    return Game ? Game->charTable : nullptr;
}

CharData* CharCacheGet(int32_t index) {
    CharTable* table = CharCacheTable();
    std::unique_lock<std::mutex> lock = PrecacheLock();
    if (!ValidIndex(table, index)) {
        ErrorMessage.AppendPrintf("\nNo character %i", index);
        return nullptr;
    }
    CharSlot& slot = table->slots[size_t(index)];
    if (slot.charData) {
        ++slot.refCount;
        return slot.charData;
    }
    CharData* evicted = nullptr;
    std::string evictedLocation, evictedDef;
    if (table->loaded >= table->cacheLimit) {
        const int32_t victim = EvictionCandidate(*table);
        // Every cached character is held, so the limit grows by one and the load goes ahead: 4 of
        // 4 held makes the limit 5. Nothing here lowers it again.
        if (victim < 0) {
            ++table->cacheLimit;
        } else {
            CharSlot& v = table->slots[size_t(victim)];
            evicted = v.charData;
            evictedLocation = v.location;
            evictedDef = v.defName;
            // Once off the table under the mutex, the evicted character belongs to this call
            // alone, which lets it be saved and freed unlocked. Its refCount is already 0 and
            // needs no reset.
            v.charData = nullptr;
            --table->loaded;
        }
    }
    const std::string location = slot.location;
    const std::string defName = slot.defName;
    // The entry's own fields may move while unlocked (the other thread can
    // load it too); they are looked up again afterwards.
    PrecacheUnlock(&lock);
    if (evicted) {
        SaveHints(*evicted, evictedLocation, evictedDef);
        CharFree(evicted);
    }
    CharData* cd = CharCacheLoad(defName.c_str(), location.c_str());
    if (!cd) {
        std::string path;
        PathResolve(defName, &path, location);
        ErrorMessage.AppendPrintf("\nError loading %s", path.c_str());
        return nullptr;
    }
    lock = PrecacheLock();
    CharSlot& now = table->slots[size_t(index)];
    if (now.charData) {
        // Loaded by the other thread meanwhile: that one is shared.
        ++now.refCount;
        CharData* shared = now.charData;
        PrecacheUnlock(&lock);
        CharFree(cd);
        return shared;
    }
    cd->charIndex = index;
    now.charData = cd;
    now.refCount = 1;
    ++table->loaded;
    return cd;
}

void CharCacheReleaseLocked(CharTable* table, int32_t index, int32_t bonus) {
    if (!ValidIndex(table, index)) return;
    CharSlot& slot = table->slots[size_t(index)];
    // The count test makes a release do nothing after CharCacheClear has zeroed the entry. Only
    // the drop from 1 to 0 stamps.
    if (slot.refCount <= 0 || --slot.refCount != 0) return;
    // A bonus makes the entry look released later: with the counter at 7, a bonus of 3 stamps 10,
    // so entries released next at 8 and 9 without a bonus are evicted first.
    slot.releaseStamp = Int64ToIntSat(int64_t(table->releaseCounter) + bonus);
    ++table->releaseCounter;
}

void CharCacheRelease(int32_t index, int32_t bonus) {
    CharTable* table = CharCacheTable();
    std::unique_lock<std::mutex> lock = PrecacheLock();
    CharCacheReleaseLocked(table, index, bonus);
}

int CharCacheHasRoom() {
    const CharTable* table = CharCacheTable();
    std::unique_lock<std::mutex> lock = PrecacheLock();
    if (!table) return 0;
    return table->loaded < table->cacheLimit || EvictionCandidate(*table) >= 0 ? 1 : 0;
}

void CharCacheClear() {
    CharTable* table = CharCacheTable();
    if (!table) return;
    for (int32_t i = 0; i < table->count && i < int32_t(table->slots.size()); ++i) {
        // Locked anew for each entry, so the hint saving and freeing below run with the mutex
        // released. Entries go whatever their reference count, so no holder may use its pointer
        // afterwards.
        std::unique_lock<std::mutex> lock = PrecacheLock();
        CharSlot& slot = table->slots[size_t(i)];
        CharData* cd = slot.charData;
        if (!cd) continue;
        slot.charData = nullptr;
        slot.refCount = 0;
        --table->loaded;
        const std::string location = slot.location;
        const std::string defName = slot.defName;
        PrecacheUnlock(&lock);
        SaveHints(*cd, location, defName);
        CharFree(cd);
    }
}
