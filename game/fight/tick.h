// One game tick of a fight or a posing scene: input into the players' button
// buffers, the round state machine or the scene's tick, then every player,
// bind, screen shake, animation, projectile, afterimage trail and hit, the
// camera and the background, in a fixed order. Also the posing scenes' and
// the demo fight's ticks and the afterimage passes.
#pragma once

#include <cstdint>

#include "services/core/containers.h"

struct AfterImage;
struct Player;
struct ProjList;
struct Projectile;

// 1 when the tick ended a round's win poses or a demo fight, else 0.
int32_t GameTick();
int32_t GameIsSpecialScreen();
void GameEndingSceneTick();
void GameSurvivalResultsTick();
int32_t GameDemoTimeoutTick();

AfterImage* AfterImagePoolFindUnused(Pool<AfterImage>* pool);
void AfterImageRecordPlayer(Player* player);
void AfterImageRecordProj(Projectile* projectile);
void AfterImageRecordPlayerProjs(ProjList* projectiles);
void AfterImageDrawPlayerProjs(ProjList* projectiles);
