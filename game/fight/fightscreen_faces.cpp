// The portraits of a turns team's waiting members: one sprite each, read
// from the member's own sprite file for every match.
#include <string>

#include "game/fight/fightscreen.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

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
    const SprListEntry list[] = {{face.firstValue, face.secondValue}, {-1, -1}};
    SpriteSet* set = SffLoadSubset(stream, list);
    MFclose(stream);
    return set;
}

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
