/*
 * Swaps a private set of game variables into the globals for one test, then frees it and restores
 * the saved records.
 */
#include "tests/support/fight_world.h"

#include "character/player/player.h"
#include "game/game_imports.h"
#include "services/core/text_ring.h"

FightWorld::FightWorld() {
    savedGame_ = Game;
    savedChar_ = CharacterImport;
    savedGfx_ = GraphicsImport;
    game_ = new GameVars();
    Game = game_;
    game_->console = TextRingCreate(8);
    FightVarsCreate();
    GameInstallImports();
}

FightWorld::~FightWorld() {
    FightVarsFree();
    // Game still points at this world while the players and fight variables are freed.
    for (Player*& p : game_->players) {
        PlayerFree(p);
        p = nullptr;
    }
    TextRingFree(game_->console);
    delete game_;
    Game = savedGame_;
    CharacterImport = savedChar_;
    GraphicsImport = savedGfx_;
}
