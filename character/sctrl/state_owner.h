// The players a controller run can reach, and whose states, commands and
// animations a player runs: its own, or another player's in a custom state.
#pragma once

#include <cstdint>

struct ActionSet;
struct CommandList;
struct Player;
struct StateDefTable;

struct PlayerRelatives {
    Player* p2;          // null with gametype "m"
    Player* powerOwner;  // whose power the controllers change
    Player* partner;     // the team-mate root player
    Player* parent;      // only while the parent's id still matches
    Player* root;
};

struct StateOwner {
    int32_t ownerSlot;
    StateDefTable* states;
    CommandList* commands;
    ActionSet* anims;
};

void StateGetOwner(Player* player, StateOwner* out);
void StateEnterCustom(Player* player, const StateOwner* owner);
void StateLeaveCustom(Player* player);
