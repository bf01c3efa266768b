// One game tick of one player: its timers, the per-tick resets, its states,
// the behaviours the engine attaches to some common states, physics, the
// knock-out and its counters; and the bounds that keep a player on screen and
// on the stage.
#pragma once

#include <cstdint>

struct Player;

// The most state changes one player may make in one tick before the program
// stops, and the number the message names.
constexpr int32_t kStateLoopLimit = 2502;
constexpr int32_t kStateLoopReported = 2500;

void PlayerTick(Player* player);
// The follow-up of BindToParent and BindToRoot, once per tick.
void PlayerBindToUpdate(Player* player);
// Keeps the player inside the screen, past its Width edges.
void PlayerScreenBound(Player* player);
// Keeps the player inside the stage's left and right bounds.
void PlayerStageBound(Player* player);
