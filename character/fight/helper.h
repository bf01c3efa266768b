// Helpers: extra players a character makes, in the helper slots of the
// player table.
#pragma once

#include <cstdint>

struct HelperSpec;
struct Player;

// Fills the first free helper slot from the parameter record, evaluated for the parent;
// p2 places a postype p2. The new helper, or null when no slot is free or
// its palette copy fails (the slot is then left as it was).
Player* HelperCreate(Player* parent, const HelperSpec* spec, Player* p2);
// Removes a helper (nothing for a record that is not a helper slot); the
// record stays for reuse, and no other player keeps a link to it.
void HelperDestroy(Player* player);
// The helpers whose root is player or player's root, with helper id id (0 any):
// how many, and the first in slot order.
int32_t HelperCount(Player* player, int32_t id);
Player* HelperFind(Player* player, int32_t id);
