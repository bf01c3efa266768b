// The teams of a match live with the character engine, which makes their
// players; the game fills and reads them.
#pragma once

#include "character/char/team.h"
