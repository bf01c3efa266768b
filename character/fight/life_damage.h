// The life change of the LifeAdd and TargetLifeAdd controllers.
#pragma once

#include <cstdint>

struct Player;

// Adds value to the player's life: a positive value heals, a negative one
// damages, scaled by the defence multiplier (at least 1 point) unless
// absolute is set. Without kill the result stays at 1 or more.
void PlayerLifeDamage(Player* player, int32_t value, int32_t kill, int32_t absolute);
