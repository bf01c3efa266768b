// The players' built-in keys and the functions that put a key configuration
// into effect: the internal codes of both players, the active pad maps, the
// pads and the remap table of the input engine.
#pragma once

#include <cstdint>

#include "services/input/keymap.h"

// Built-in keys and pad buttons by player, in control order (up, down, left,
// right, a, b, c, x, y, z, start; see kKeyMapControlSlots). The keys are
// also the players' internal codes.
extern const int32_t kDefaultKeys[2][kKeyMapControlCount];
extern const int32_t kDefaultPadButtons[2][kKeyMapControlCount];

struct Settings;

void InputSetDefaultKeys();
// Each player's active pad map: the configured one for a player who uses a
// joystick, else "none" in slots 1 to 12 (slot 0 zero).
void InputSetActivePadMaps(Settings* settings);
void InputApplyConfig();
int32_t InputRemapKeys();
