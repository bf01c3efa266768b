// The portraits of a turns team's waiting members: one sprite each, read
// from the member's own sprite file for every match.
#include <string>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/screens/select_cell.h"
#include "game/screens/select_file.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

// Loads one portrait sprite per lineup of a team from the sprite file that the member's definition
// file names, and keeps it in the fight screen's teammateFaces beside a scale from the member's
// select cell. The single loader answers null when a file or key is missing, so a failure costs
// that portrait and not the match. Filling frees what a slot held before, so the slots must hold
// either a live set or null at all times.
SpriteSet* FightLoadTeammateFace(const char* folder, const char* defFile, const MotifElem& face) {
    if (face.kind != kMotifElemSprite || !folder || !defFile) return nullptr;
    std::string defPath;
    PathResolve(defFile, &defPath, folder);
    TextParserPtr parser(TPLoadFile(defPath.c_str()));
    if (!parser || TPSelectGroup(parser.get(), "Files") < 0) return nullptr;
    std::string name;
    if (!TPGetString(parser.get(), "sprite", &name)) return nullptr;
    TPUnquote(&name);
    std::string spritePath;
    PathResolve(name, &spritePath, folder);
    MFstream* stream = MFopen(spritePath.c_str(), "rb");
    if (!stream) return nullptr;
    // The {-1, -1} entry ends the list; the pair before it is the one sprite the face element
    // names.
    const SprListEntry list[] = {{face.firstValue, face.secondValue}, {-1, -1}};
    SpriteSet* set = SffLoadSubset(stream, list);
    MFclose(stream);
    return set;
}

int32_t FightLoadTeammateFaces() {
    FightData* fd = FightDataGet();
    FightVars* f = Fight();
    const CharTable* table = Game ? Game->charTable : nullptr;
    if (!fd || !f || !table) return 1;
    const SelectVars* select = Select();
    for (int32_t t = 0; t < 2; ++t) {
        // With survivalSide 1 the test below skips t = 2 - 1 = 1, with 2 it skips t = 0. A team of
        // one lineup has nobody waiting.
        const Team& team = f->teams[t];
        // In survival, the computer's team shows no waiting teammates.
        if (team.lineupCount < 2 || (f->survivalSide != 0 && t == 2 - f->survivalSide)) continue;
        const MotifElem& face = fd->screen.turnsFaces[t].teammateFace;
        if (face.kind != kMotifElemSprite) continue;
        for (int32_t l = 0; l < team.lineupCount && l < kFightTeammates; ++l) {
            const Lineup& lineup = team.lineups[l];
            const int32_t c = lineup.memberCount > 0 ? lineup.members[0].charIndex : -1;
            // The index is checked against count and against the vector's real size, as the two
            // are kept separately.
            if (c < 0 || c >= table->count || c >= int32_t(table->slots.size())) continue;
            const CharSlot& slot = table->slots[size_t(c)];
            SprSetFree(fd->screen.teammateFaces[t][l]);
            fd->screen.teammateFaces[t][l] =
                FightLoadTeammateFace(slot.location.c_str(), slot.defName.c_str(), face);
            float scale = 1.0f;
            // Without select data or a valid cell the portrait keeps the scale of 1.0.
            if (select && slot.cell >= 0 && slot.cell < int32_t(select->cells.size())) {
                scale = select->cells[size_t(slot.cell)].portraitScale;
            }
            fd->screen.teammateScales[t][l] = scale;
        }
    }
    return 1;
}

// Nulling the slots matters because FightLoadTeammateFaces frees a slot before refilling it; a
// stale pointer would be freed twice.
void FightFreeTeammateFaces() {
    FightData* fd = FightDataGet();
    if (!fd) return;
    for (auto& team : fd->screen.teammateFaces) {
        for (SpriteSet*& set : team) {
            SprSetFree(set);
            set = nullptr;
        }
    }
}
