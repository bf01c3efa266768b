// Operations on a player's target list.
#pragma once

#include <cstdint>

#include "character/fight/target.h"

struct Player;

// The entry's target while it is still that player and active, else null.
Player* TargetPlayer(const TargetEntry* entry);
// owner's entry for target, added when missing (juggle points from owner's
// data.airjuggle, the other fields 0); null when the list is full.
TargetEntry* TargetAdd(Player* owner, Player* target);

// Drops every target of owner except keep (null drops all). A bound root
// player is sent back to its own states and into state 5050 first.
void TargetDropAll(Player* owner, Player* keep);
// Removes the entry of one player from owner's list, without sending it
// anywhere: for a player that is about to be freed.
void TargetRemovePlayer(Player* owner, Player* target);
