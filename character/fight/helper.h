// Helpers: extra players a character makes, in the helper slots of the
// player table.
#pragma once

#include <cstdint>

struct Player;

// Removes a helper (nothing for a record that is not a helper slot); the
// record stays for reuse.
void HelperDestroy(Player* player);
// The helpers whose root is player or player's root, with helper id id (0 any):
// how many, and the first in slot order.
int32_t HelperCount(Player* player, int32_t id);
Player* HelperFind(Player* player, int32_t id);
