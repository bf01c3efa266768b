// Where a player stands on the screen.
#pragma once

struct Player;

// Recomputes screenX and screenY when the position, the draw offsets, the
// camera or the ground line changed since the last time, and keeps a
// screen-bound player inside the screen.
void PlayerScreenPosUpdate(Player* player);
