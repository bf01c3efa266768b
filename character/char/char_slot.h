// The character table: one entry per character the run knows (from the select
// file or the command line), whose first fields the character cache keeps.
// Made by the start-up and hung off Game->charTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CharData;

constexpr int32_t kCharPalettes = 12;
constexpr int32_t kCharTableFirstCapacity = 32;
constexpr int32_t kCharTableGrowth = 8;
constexpr int32_t kCharSlotTextMax = 511;  // definition, location, stage, music, storyboards

struct CharSlot {
    // The character cache's: players (and the pre-caching worker) holding
    // the character, the release counter's value when that last fell to 0,
    // and the loaded character, null while not loaded.
    int32_t refCount = 0;
    int32_t releaseStamp = 0;
    CharData* charData = nullptr;

    std::string defName;   // the .def file within the location, or the entry in the archive
    std::string location;  // the character's folder (ending in "/"), or the archive's path
    std::string stage;     // "random", a stage definition path, or empty
    std::string music;     // lowercased
    int32_t boss = -1;
    int32_t includeStage = 0;  // 3 when the stage joins the stage list
    int32_t cell = 0;          // row * columns + column of its select cell
    int32_t palMask = 0;       // bit p: palette p + 1 exists
    int32_t palDefaults[4] = {1, 2, 3, 4};
    // The palettes the buttons a, b, c, x, y, z and a2 ... z2 choose, 1 to 12.
    int32_t palKeymap[kCharPalettes] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    int32_t order = 0;  // arcade order group 0 to 9; -1 never in arcade runs
    // The character's own display name, for one that has no select cell
    // (cell -1, a quick match's): the select cell's is shown otherwise.
    std::string displayName;
    std::string introStoryboard;
    std::string endingStoryboard;
    int32_t availablePals = 0;  // the mask's palettes not taken in the current selection
};

constexpr int32_t kCharCacheSpare = 2;  // the cache holds [Misc] playercache + 2

struct CharTable {
    std::vector<CharSlot> slots;  // the capacity; the first count entries are in use
    int32_t count = 0;
    int32_t loaded = 0;  // entries holding a CharData (kept by the cache)
    // Advanced by every release stamp taken, so the stamps order the releases.
    int32_t releaseCounter = 0;
    // Loaded characters kept before one is evicted; raised by one when a load
    // finds the cache full of referenced characters.
    int32_t cacheLimit = kCharCacheSpare;
    // For the statistics: how long the character of each root slot took to
    // come from the cache at its last team creation (hundredths).
    int64_t loadTime[5] = {};
};
