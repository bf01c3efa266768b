// Questions about players: opponents, partners and enemies, ids, distances,
// screen edges and guard distances; unit conversions and postype origins.
#pragma once

#include <cstdint>

#include "character/fight/target.h"
#include "services/core/containers.h"

struct Player;

// Postype codes.
enum : int32_t {
    kPosTypeP1 = 0,
    kPosTypeFront = 1,
    kPosTypeBack = 2,
    kPosTypeLeft = 3,
    kPosTypeRight = 4,
    kPosTypeP2 = 5,
};

Player* PlayerFindNearestEnemy(Player* player);
Player* PlayerPartner(Player* player, int32_t n);
int32_t PlayerNumPartner(Player* player);
Player* PlayerEnemy(Player* player, int32_t n);
int32_t PlayerNumEnemy(Player* player);
Player* PlayerEnemyNear(int32_t n, Player* player);
Player* PlayerById(int32_t id);
int PlayerAtScreenEdge(const Player* player);
float PlayerDistX(const Player* player, const Player* other);
float PlayerBodyDistX(const Player* player, const Player* other);
int PlayerInGuardDist(Player* player);
int PlayerInAttackGuardDist(Player* attacker, Player* defender);
int TeamBitsMatch(int32_t mask, const int32_t* value);
int PlayerSelfAnimExist(int32_t action, const Player* player);
TargetEntry* TargetFindPlayer(Pool<TargetEntry>* targets, const Player* player);
TargetEntry* TargetFindById(Pool<TargetEntry>* targets, int32_t id);
int32_t TargetCountById(Pool<TargetEntry>* targets, int32_t id);
int32_t PlayerScaleDamage(const Player* player, int32_t damage);
// The coordinate scale of the character whose states the player runs.
float PlayerStateScale(const Player* player);
float PlayerToGameUnits(float x, const Player* player);
float PlayerFromGameUnits(float x, const Player* player);
// The player's own character's coordinate scale (1 without character data).
float PlayerCharScale(const Player* player);
// Origin of a position given with a postype. Only the outputs given are
// written; with both references given, they point at the reference position
// and the origin is an offset from it.
void PlayerPosTypeOrigin(Player* player, int32_t postype, Player* p2, float* x, float* y, float** xRef,
                         float** yRef, int32_t* facing, int32_t* screen);
// Stores screenEdgeLeft and screenEdgeRight from the camera and the stage.
void PlayerScreenEdges(Player* player);
// The player in a slot, or null for an empty or out-of-range slot.
Player* PlayerAtSlot(int32_t slot);
