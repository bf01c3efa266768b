/*
 * Switches a player between its own states, commands and animations and those of another owner. A
 * non-null customStates marks the custom state, and StateGetOwner uses it to choose the set.
 * Entering stores borrowed pointers; leaving clears them.
 */
#include "character/sctrl/state_owner.h"

#include <cstring>

#include "character/char/chardata.h"
#include "character/player/player.h"

void StateGetOwner(Player* player, StateOwner* out) {
    if (player->customStates) {
        *out = {player->customOwnerSlot, player->customStates, player->customCommands, player->customAnims};
        return;
    }
    CharData* cd = player->charData;
    *out = {player->slot, cd ? cd->states : nullptr, cd ? &cd->commands : nullptr, cd ? cd->anims : nullptr};
}

void StateEnterCustom(Player* player, const StateOwner* owner) {
    player->customStates = owner->states;
    player->customOwnerSlot = owner->ownerSlot;
    player->customAnims = owner->anims;
    player->customCommands = owner->commands;
    // Label timers are reset only when the command list changes, so re-entering under the same
    // list keeps them.
    if (player->commands != owner->commands) {
        std::memset(player->labelTimers, 0, sizeof player->labelTimers);
        player->commands = owner->commands;
    }
}

void StateLeaveCustom(Player* player) {
    if (player->commands == player->customCommands) {
        std::memset(player->labelTimers, 0, sizeof player->labelTimers);
        player->commands = player->charData ? &player->charData->commands : nullptr;
    }
    player->customStates = nullptr;
    player->customOwnerSlot = -1;
    player->customAnims = nullptr;
    player->customCommands = nullptr;
}
