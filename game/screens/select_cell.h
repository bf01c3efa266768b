// The cells of the select grid: one per row and column, allocated empty with
// the motif's [Select Info] and filled by the select-file reader.
#pragma once

#include <cstdint>
#include <string>

struct SpriteSet;

// Cell characters besides a character-table index.
constexpr int32_t kSelectCellEmpty = -1;
constexpr int32_t kSelectCellRandom = -2;

// Characters kept of a display name.
constexpr size_t kSelectCellNameMax = 47;

struct SelectCell {
    int32_t character = kSelectCellEmpty;  // CharSlot index, or kSelectCellEmpty / kSelectCellRandom
    int32_t inZip = 0;
    std::string displayName;  // at most kSelectCellNameMax characters
    std::string defFile;
    std::string location;
    // Only the sprites 9000,0, 9000,1 and 9000,2 of the character; owned.
    SpriteSet* portraitSprites = nullptr;
    // The motif's localcoord width over the character's.
    float portraitScale = 1.0f;
};
