/*
 * Creates, hands out and releases the single record of fight state that hangs off Game. Creation
 * builds the record first and then its sprite layer, animation array and event ring, and any
 * failure undoes the whole through FightVarsFree.
 */
#include "game/fight/fight_vars.h"

#include <new>

#include "graphics/render/sprite_layer.h"
#include "graphics/scene/bg.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

FightVars* Fight() {
    return Game ? Game->fight : nullptr;
}

int FightVarsCreate() {
    if (!Game) return 0;
    if (Game->fight) return 1;
    FightVars* f = new (std::nothrow) FightVars();
    if (!f) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory.");
        return 0;
    }
    // Attached before its parts are made because FightVarsFree finds the record through Game. A
    // failure halfway leaves the members not yet made at their null defaults.
    Game->fight = f;
    f->spriteLayer = SprLayerCreate(Game->settings.layeredSpriteMax);
    if (!f->spriteLayer) {
        ErrorMessage.Set("Can't create priority sprites layer 1.");
        FightVarsFree();
        return 0;
    }
    f->gameAnims = GameAnimArrayCreate();
    if (!f->gameAnims) {
        ErrorMessage.Set("Can't create persistent animation array.");
        FightVarsFree();
        return 0;
    }
    if (!IntArrayInit(&f->events, kGameEventRingSize)) {
        FightVarsFree();
        return 0;
    }
    return 1;
}

void FightVarsFree() {
    FightVars* f = Fight();
    if (!f) return;
    BgFree(f->stageBg);
    BgmStop(&f->stage.music);
    SprLayerFree(f->spriteLayer);
    GameAnimArrayFree(f->gameAnims);
    EventRingFree(&f->events);
    delete f;
    Game->fight = nullptr;
}
