// The game-variables block: one record for the whole run, reached through one
// global pointer. Each subsystem adds the groups it owns; records of higher
// subsystems hang off it through pointers to their own types, so that no
// header here includes upward.
#pragma once

#include <string>

struct GameVars {
    // Motif location: the folder of the motif's system definition, ending in "/".
    std::string motifDir;
};

// Null until start-up allocates the block and again after it is freed.
extern GameVars* Game;
