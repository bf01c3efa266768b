// Hits of projectiles: a player's HitDef against another's projectiles, the
// projectiles against players, their per-tick hit bookkeeping, and
// projectiles cancelling each other. The collision pass runs them.
#pragma once

struct Player;

void HitDefHitsProjectiles(Player* a, Player* b);
// The owner's projectiles against the defender.
void ProjHitPlayer(Player* owner, Player* defender);
void ProjHitTimersTick(Player* player);
void ProjCancelCheck(Player* a, Player* b);
