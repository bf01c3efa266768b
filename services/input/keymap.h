// A player's key map: one configuration code per button slot. The same record
// holds keyboard maps (SDL 1.2 key codes), pad maps (pad codes) and the fixed
// internal maps that the game reads.
#pragma once

#include <cstdint>

// Button slots; 0 and 12 exist but are never bound.
enum KeyMapSlot : int32_t {
    KeySlotJump = 1,  // up
    KeySlotRight = 2,
    KeySlotCrouch = 3,  // down
    KeySlotLeft = 4,
    KeySlotA = 5,
    KeySlotB = 6,
    KeySlotC = 7,
    KeySlotX = 8,
    KeySlotY = 9,
    KeySlotZ = 10,
    KeySlotStart = 11,
};

constexpr int32_t kKeyMapSlots = 13;
// "None" in a keyboard map and in a pad map.
constexpr int32_t kKeyCodeNone = 512;
constexpr int32_t kPadCodeNone = 128;

struct KeyMap {
    int32_t keys[kKeyMapSlots] = {};

    int32_t& operator[](int32_t slot) { return keys[slot]; }
    const int32_t& operator[](int32_t slot) const { return keys[slot]; }
};

// The eleven controls in the order the configuration file and the key
// configuration list them (up, down, left, right, a .. z, start), as slots.
constexpr int32_t kKeyMapControlCount = 11;
constexpr int32_t kKeyMapControlSlots[kKeyMapControlCount] = {
    KeySlotJump, KeySlotCrouch, KeySlotLeft, KeySlotRight, KeySlotA,     KeySlotB,
    KeySlotC,    KeySlotX,      KeySlotY,    KeySlotZ,     KeySlotStart,
};
