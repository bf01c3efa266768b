// A fresh game for tests of the fight: the game variables with the game's
// own groups (Game->fight) and the game's functions in the import records of
// the lower subsystems. Puts back what was there when it goes.
#pragma once

#include "character/imports.h"
#include "game/fight/fight_vars.h"
#include "graphics/imports.h"
#include "services/core/gamevars.h"

class FightWorld {
public:
    FightWorld();
    ~FightWorld();
    FightWorld(const FightWorld&) = delete;
    FightWorld& operator=(const FightWorld&) = delete;

    GameVars& Vars() { return *game_; }
    FightVars& Fight() { return *game_->fight; }

private:
    GameVars* game_ = nullptr;
    GameVars* savedGame_ = nullptr;
    CharacterImports savedChar_;
    GraphicsImports savedGfx_;
};
