/*
 * Builds the whole data folder in memory and then writes it out. Each art set is turned into a
 * sprite file and a sound archive, and the texts are taken as they are. While the sprite files are
 * built they also fill one shared preview sheet, so the sheet is complete before it is written
 * last.
 */
#include <utility>

#include "tools/authoring/file_out.h"
#include "tools/authoring/preview.h"
#include "tools/authoring/sprite_write.h"
#include "tools/authoring/system/system.h"

namespace {

std::string SpriteFile(const ArtSet& art, PreviewSheet* sheet) {
    std::vector<SffV2Sprite> sprites;
    for (const ArtPicture& p : art.pictures) {
        SffV2Sprite s;
        s.group = uint16_t(p.group);
        s.number = uint16_t(p.number);
        s.width = int16_t(p.cut.width);
        s.height = int16_t(p.cut.height);
        s.axisX = int16_t(p.cut.axisX);
        s.axisY = int16_t(p.cut.axisY);
        s.compression = 2;
        s.pixels = p.cut.pixels;
        sprites.push_back(std::move(s));
        if (sheet) sheet->Add(p.cut, art.palette);
    }
    SffV2Palette palette;
    palette.colours = PaletteRgba(art.palette);
    return SffV2Write({palette}, sprites);
}

}  // namespace

bool SystemWrite(const std::string& folder, const std::string& preview) {
    PreviewSheet sheet(6);
    // A null sheet tells SpriteFile to skip the preview, so nothing is gathered when none was
    // asked for.
    PreviewSheet* shown = preview.empty() ? nullptr : &sheet;
    const ArtSet motif = MotifArtMake();
    const ArtSet fight = FightArtMake();
    const ArtSet sparks = SparksArtMake();
    const std::pair<std::string, std::string> files[] = {
        {"zemra.cfg", ConfigText()},
        {"system.def", MotifDefText()},
        {"system.sff", SpriteFile(motif, shown)},
        {"system.snd", SoundArchiveOf(motif.sounds)},
        {"logo.def", LogoStoryboardText()},
        {"fight.def", FightDefText()},
        {"fight.sff", SpriteFile(fight, shown)},
        {"fight.snd", SoundArchiveOf(fight.sounds)},
        {"sparks.sff", SpriteFile(sparks, shown)},
        {"sparks.air", SparksAnimText()},
        {"common.snd", SoundArchiveOf(sparks.sounds)},
        {"select.def", SelectText()},
        {"common.cns", CommonStatesText()},
    };
    for (const auto& [name, bytes] : files) {
        // The first failed write ends the run; files written before it stay in the folder, and the
        // preview is not written.
        if (!WriteOut(folder + "/" + name, bytes)) return false;
    }
    return preview.empty() || WriteOut(preview, sheet.Png());
}
