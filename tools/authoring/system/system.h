// The default content's data folder: the configuration, the motif (system.def
// with its sprites and sounds, the logo storyboard), the fight screen
// (fight.def, its sprites and sounds, the common effects and their sounds),
// the select file and the common states of every fighter.
#pragma once

#include <string>
#include <vector>

#include "tools/authoring/canvas.h"
#include "tools/authoring/palette_build.h"
#include "tools/authoring/synth.h"

struct ArtPicture {
    int group = 0;
    int number = 0;
    Cut cut;
};
// Pictures over one palette, and sounds.
struct ArtSet {
    PaletteBuild palette;
    std::vector<ArtPicture> pictures;
    std::vector<SoundArt> sounds;
};

ArtSet MotifArtMake();   // system.sff, system.snd
ArtSet FightArtMake();   // fight.sff, fight.snd
ArtSet SparksArtMake();  // sparks.sff, common.snd
std::string MotifDefText();
std::string LogoStoryboardText();
std::string FightDefText();
std::string SparksAnimText();
std::string ConfigText();
std::string SelectText();
std::string CommonStatesText();

// Writes every file of the data folder; a preview sheet of the pictures when
// `preview` is not empty.
bool SystemWrite(const std::string& folder, const std::string& preview);
