// Putting a player on the screen: its animation frame, its floor reflection
// and shadow, the dust it raises, and the collision-box display.
#pragma once

#include <cstdint>
#include <string>

struct Player;
struct ShadowSettings;

// Draws the current frame at scale s (1.0 in a fight) with the player's
// size, zoom, angle, transparency and hit shake; queued through the sprite
// layer when the player's animation has one.
void PlayerDraw(Player* player, float s);
// The reflection (when reflectionIntensity is 1 or more), then the shadow.
void PlayerDrawShadow(Player* player, const ShadowSettings& settings, int32_t reflectionIntensity);
// Possibly one dust puff under a player that slides along the floor or lands.
void PlayerSlideDust(Player* player);
// The collision boxes, push widths and status texts of one player at scale s.
void PlayerDrawDebug(Player* player, float s);

// A dust puff of the common effects at (x, y) in stage space, drawn over the
// players; nothing when the explod pool is full.
void PlayerDustSpawn(int32_t x, int32_t y);

// The status lines of the collision-box display: what the player cannot be
// hit by ("MUTEKI" when nothing can hit it; empty with full masks), its name
// and id, and its targets (empty without any).
struct PlayerDebugText {
    std::string hitBy;
    std::string name;
    std::string targets;
};
PlayerDebugText PlayerDebugTexts(const Player* player);
