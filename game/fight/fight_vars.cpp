#include "game/fight/fight_vars.h"

#include <new>

#include "graphics/scene/bg.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

FightVars* Fight() {
    return Game ? Game->fight : nullptr;
}

int FightVarsCreate() {
    if (!Game) return 0;
    if (Game->fight) return 1;
    Game->fight = new (std::nothrow) FightVars();
    if (!Game->fight) {
        OutOfMemoryFlag = 1;
        return 0;
    }
    return 1;
}

void FightVarsFree() {
    FightVars* f = Fight();
    if (!f) return;
    BgFree(f->stageBg);
    BgmStop(&f->stage.music);
    delete f;
    Game->fight = nullptr;
}
