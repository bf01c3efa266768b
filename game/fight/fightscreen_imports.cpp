/*
 * Hands the graphics and character modules their access to the fight as function pointers in two
 * import tables. The getters look up the fight data or variables anew at every call and answer
 * null, 0 or 1.0 when there are none, so no pointer is cached here across a reload.
 * FightScreenInstallImports has to run before the pointers it sets are called.
 */
#include "character/imports.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/imports.h"

namespace {

// Without fight data the source is reset, so pointers from an earlier fight don't linger in it.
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
    // With four slots a team, index 5 gives team 5 / 4 = 1 and slot 5 % 4 = 1.
    if (!fd || index < 0 || index >= 2 * kFightTeammates) return nullptr;
    return fd->screen.teammateFaces[index / kFightTeammates][index % kFightTeammates];
}

Font* ScreenFont(int32_t index) {
    FightData* fd = FightDataGet();
    if (!fd || index < 0 || index >= kFightFontCount) return nullptr;
    return fd->screen.fonts[index];
}

// Swaps the arguments: the import takes the side first, FightWinIconRecord the code.
void WinIconRecord(int32_t side, int32_t code) {
    FightWinIconRecord(code, side, 0);
}

ActionSet* FxAnims() {
    FightData* fd = FightDataGet();
    return fd ? fd->fxActions : nullptr;
}

float FxScale() {
    FightData* fd = FightDataGet();
    return fd ? fd->fxScale : 1.0f;
}

SndTable* CommonSounds() {
    FightData* fd = FightDataGet();
    return fd ? fd->screen.commonSounds : nullptr;
}

int32_t RoundsWon(int32_t side) {
    FightVars* f = Fight();
    // Sides count from 1 and wins from 0; another side number gives 0.
    return f && (side == 1 || side == 2) ? f->round.wins[side - 1] : 0;
}

// The victory quote a member asks for, kept in its store until the match ends.
void VictoryQuoteSet(int32_t team, int32_t lineup, int32_t member, int32_t quote) {
    FightVars* f = Fight();
    // These indices count from 0, unlike the side in RoundsWon. They index the stores directly, so
    // a request out of range is dropped.
    if (!f || team < 0 || team > 1 || lineup < 0 || lineup >= kTeamLineups || member < 0 ||
        member >= kLineupMembers) {
        return;
    }
    f->teams[team].stores[lineup][member].quoteChoice = quote;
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
    c.fightFxAnims = FxAnims;
    c.fightFxSprites = FxSprites;
    c.fightFxScale = FxScale;
    c.fightCommonSounds = CommonSounds;
    c.comboAdd = FightComboAdd;
    c.teamRoundsWon = RoundsWon;
    c.victoryQuoteSet = VictoryQuoteSet;
    c.winIconRecordKo = FightWinIconRecordKO;
    c.winIconRecord = WinIconRecord;
}
