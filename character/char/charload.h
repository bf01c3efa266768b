// Loading a character from its folder or zip archive into one CharData, and
// the check of the sprites and actions every character needs.
#pragma once

#include <cstdint>

struct CharData;
struct MFstream;
struct Player;

// Prints into the debug console which required sprites and actions the
// player's character lacks; the character plays on either way.
void CharCheckRequired(Player* player);
