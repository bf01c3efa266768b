#include "character/player/player.h"

#include <cstring>

#include "services/imports.h"

const char* PlayerWarnName(const Player* player) {
    // A name that fills its field without a terminator is not printed past it.
    return std::memchr(player->name, 0, sizeof player->name) ? player->name : "";
}

int32_t PlayerWarnId(const Player* player) {
    return player->id;
}

int32_t PlayerWarnStateNo(const Player* player) {
    return player->stateNo;
}

void PlayerInstallServicesImports() {
    ServicesImport.playerName = PlayerWarnName;
    ServicesImport.playerId = PlayerWarnId;
    ServicesImport.playerStateNo = PlayerWarnStateNo;
}
