// The default content's fonts, written into the font folder.
#pragma once

#include <string>

// f-4x6 and f-6x9 (pixel type over sprite files, the engine's debug and
// small fonts), menu.fnt (FNT version 1), title (large lettering over a
// sprite file), timer (the round timer's digits and infinity sign), options
// (narrow lettering in one white bank, for the options screens) and quote
// (TrueType, DejaVu Sans from the system). Every other bitmap font has six
// banks: gold, white, blue, red, green and grey.
bool FontsWrite(const std::string& folder, const std::string& preview);
