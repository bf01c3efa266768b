// Projectile hits. Not performed in this build: projectiles do not fly yet,
// so the collision pass finds none to hit or be hit.
#include "character/fight/proj_hit.h"

void HitDefHitsProjectiles(Player* /*a*/, Player* /*b*/) {}

void ProjHitPlayer(Player* /*owner*/, Player* /*defender*/) {}

void ProjHitTimersTick(Player* /*player*/) {}

void ProjCancelCheck(Player* /*a*/, Player* /*b*/) {}
