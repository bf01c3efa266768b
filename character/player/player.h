// The run-time record of one fighter: a root player or a helper slot.
#pragma once

#include <cstdint>

struct CharData;

constexpr int kPlayerNameSize = 48;
constexpr int kPlayerVarCount = 60;
constexpr int kPlayerFvarCount = 40;
constexpr int kPlayerSysVarCount = 5;

struct Player {
    // Identity
    CharData* charData = nullptr;
    int32_t id = 0;
    char name[kPlayerNameSize] = {};

    // State machine
    int32_t stateNo = 0;

    // Variables
    int32_t var[kPlayerVarCount] = {};
    float fvar[kPlayerFvarCount] = {};
    int32_t sysvar[kPlayerSysVarCount] = {};
    float sysfvar[kPlayerSysVarCount] = {};
};

// Who a player warning is about, for the warnings of the engine services.
const char* PlayerWarnName(const Player* player);
int32_t PlayerWarnId(const Player* player);
int32_t PlayerWarnStateNo(const Player* player);
// Fills the player entries of ServicesImport with the three above.
void PlayerInstallServicesImports();
