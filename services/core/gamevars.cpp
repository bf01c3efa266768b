/*
 * Gives the one global pointer to the game variables its storage.
 */
#include "services/core/gamevars.h"

GameVars* Game = nullptr;
