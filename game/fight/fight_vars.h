// The game's own groups of the game variables: the stage and its background,
// the camera, the round state and the flags of the fight loop. One record,
// hung off Game->fight by FightVarsCreate and freed by FightVarsFree.
#pragma once

#include <cstdint>
#include <string>

#include "game/fight/camera.h"
#include "game/fight/round.h"
#include "game/fight/stage.h"

struct BgSet;

// Screen modes.
constexpr int32_t kScreenNone = 0;
constexpr int32_t kScreenFight = 4;
constexpr int32_t kScreenWin = 6;
constexpr int32_t kScreenSurvivalResults = 7;

struct FightVars {
    // Stage choice, set by the match flow before StageLoad (512 characters each).
    std::string stagePath;
    std::string stageMusicOverride;
    Stage stage{};
    BgSet* stageBg = nullptr;    // owned
    int32_t baseGroundLine = 0;  // game units
    int32_t groundLinkId = -1;   // [StageInfo] zoffsetlink, -1 none

    Camera camera{};
    RoundState round{};

    int32_t screenMode = kScreenNone;

    // Debug display (on/off) and the player it shows.
    int32_t debugDisplay = 0;
    int32_t debugPlayerIndex = 0;

    // The demo fight: running flag, and the motif's [Demo Mode] fight.playbgm
    // copied by the demo set-up.
    int32_t demoFight = 0;
    int32_t demoPlayBgm = 1;
};

// Game->fight, or null before FightVarsCreate (or without Game).
FightVars* Fight();
// Makes the record for Game (replacing none that exists): 1, or 0 out of memory.
int FightVarsCreate();
// Frees the record and what it owns (the stage background, the stage music).
void FightVarsFree();
