// The root players of a team side, made from its current line-up through the
// character cache and freed back into it, with the persistent variables each
// member keeps in its team's store between rounds and matches.
#pragma once

#include <cstdint>

// Makes the players of side 0 or 1 from its current line-up: 1, or 0 with
// the reason in ErrorMessage (and nothing of the side made or held).
int TeamSideCreatePlayers(int32_t side);
// Frees the side's players, keeping their persistent variables: 1.
int TeamSideDestroyPlayers(int32_t side);
// Makes the side's players afresh, keeping its leader's power; a failure
// ends the program.
void TeamSideReload(int32_t side);
// Zeroes the team's persistent-variable store.
void TeamStoreClear(int32_t side);
// Between line-ups: the human leader holding a direction turns the order of
// the team's remaining line-ups.
void TeamRotateOrder(int32_t side);
