// The default content's music: the title, select, VS and victory tunes of the
// motif and the stage's tune, as modules.
#pragma once

#include <string>

// Writes title.mod, select.mod, vs.mod, victory.mod and bridge.mod into the folder.
bool MusicWrite(const std::string& folder);
