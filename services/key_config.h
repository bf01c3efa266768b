// The players' built-in keys and the functions that put a key configuration
// into effect: the internal codes of both players, the active pad maps, the
// pads and the remap table of the input engine.
#pragma once

#include "services/keymap.h"

#include <cstdint>

// Built-in keys and pad buttons by player, in control order (up, down, left,
// right, a, b, c, x, y, z, start; see kKeyMapControlSlots). The keys are
// also the players' internal codes.
extern const int32_t kDefaultKeys[2][kKeyMapControlCount];
extern const int32_t kDefaultPadButtons[2][kKeyMapControlCount];

void InputSetDefaultKeys();
void InputApplyConfig();
int32_t InputRemapKeys();
