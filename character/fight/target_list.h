// Operations on a player's target list.
#pragma once

#include <cstdint>

#include "character/fight/target.h"

struct Player;

// Drops every target of owner except keep (null drops all). A bound root
// player is sent back to its own states and into state 5050 first.
void TargetDropAll(Player* owner, Player* keep);
// Removes the entry of one player from owner's list, without sending it
// anywhere: for a player that is about to be freed.
void TargetRemovePlayer(Player* owner, Player* target);
