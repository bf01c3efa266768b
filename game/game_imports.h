// Fills the import records of the lower subsystems with the game's own
// functions. Start-up calls it once; tests of the game call it too.
#pragma once

void GameInstallImports();
