/*
 * Defines the global game-variables pointer, which starts out null.
 */
#include "services/gamevars.h"

GameVars* Game = nullptr;
