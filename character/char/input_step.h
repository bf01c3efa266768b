// The input step: once per tick for every active player, after auto-turn.
#pragma once

struct Player;

// Takes at most one button event into the player's command buffer, matches
// the commands (label timers), lets a button press skip the round intro and
// the win poses, and runs the built-in walk, jump, crouch and guard changes.
void PlayerInputStep(Player* player);
