// The default content's stage, the Lantern Bridge: its sprite file and its
// definition text.
#pragma once

#include <string>

// Writes <folder>/bridge.sff and <folder>/bridge.def; a preview sheet of the
// stage's pictures when `preview` is not empty.
bool StageWrite(const std::string& folder, const std::string& preview);
std::string StageDefText();
