#include "character/imports.h"
#include "game/fight/fightscreen.h"
#include "graphics/imports.h"

namespace {

void ElemSource(ScreenElemSource* source) {
    FightData* fd = FightDataGet();
    if (!fd) {
        *source = ScreenElemSource{};
        return;
    }
    source->sprites = fd->screen.sprites;
    source->actions = fd->screen.actions;
    source->fonts = fd->screen.fonts;
}

SpriteSet* ScreenSprites() {
    FightData* fd = FightDataGet();
    return fd ? fd->screen.sprites : nullptr;
}

SpriteSet* FxSprites() {
    FightData* fd = FightDataGet();
    return fd ? fd->fxSprites : nullptr;
}

// Team 1's four, then team 2's.
SpriteSet* TeammateFace(int32_t index) {
    FightData* fd = FightDataGet();
    if (!fd || index < 0 || index >= 2 * kFightTeammates) return nullptr;
    return fd->screen.teammateFaces[index / kFightTeammates][index % kFightTeammates];
}

Font* ScreenFont(int32_t index) {
    FightData* fd = FightDataGet();
    if (!fd || index < 0 || index >= kFightFontCount) return nullptr;
    return fd->screen.fonts[index];
}

void WinIconRecord(int32_t side, int32_t code) {
    FightWinIconRecord(code, side, 0);
}

}  // namespace

void FightScreenInstallImports() {
    GraphicsImports& g = GraphicsImport;
    g.fightElemSource = ElemSource;
    g.fightScreenSprites = ScreenSprites;
    g.fightFxSprites = FxSprites;
    g.teammateFaceSprites = TeammateFace;
    g.fightScreenFont = ScreenFont;

    CharacterImports& c = CharacterImport;
    c.teamIsPerfect = FightTeamIsPerfect;
    c.winIconRecordKo = FightWinIconRecordKO;
    c.winIconRecord = WinIconRecord;
}
