// Projectiles: free-flying attacks in a fixed-size pool of each player.
#pragma once

#include <cstdint>

#include "character/fight/hitdef_runtime.h"
#include "graphics/anim/anim_inst.h"
#include "services/core/containers.h"

struct ActionSet;
struct AfterImage;
struct SpriteSet;

// Projectile states; any other value deletes the record at the next update.
enum : int32_t {
    kProjFlying = 1,
    kProjRemoving = 2,
    kProjCancelled = 3,
    kProjHitOut = 4,
};

struct Projectile {
    int32_t id;  // projid, 0 or more
    int32_t state;
    int32_t teamSide;
    int32_t priority;
    int32_t hitAnim;  // action numbers, -1 none
    int32_t removeAnim;
    int32_t cancelAnim;
    int32_t hitsLeft;
    int32_t age;
    int32_t stateTime;
    int32_t hitPauseTime;   // countdown
    int32_t missCountdown;  // while above 0 it cannot hit players
    int32_t missTime;       // projmisstime
    int32_t facing;
    int32_t removeOnHit;
    int32_t removeTime;    // -1 unlimited
    int32_t shadowColour;  // 0 none, -1 the stage's, else a frame-buffer colour
    float posX;
    float posY;
    float drawZoom;
    float scaleX;
    float scaleY;
    float screenX;
    float screenY;
    float velX;
    float velY;
    float removeVelX;
    float removeVelY;
    float velMulX;
    float velMulY;
    float accelX;
    float accelY;
    int32_t edgeBound;
    int32_t leftBound;
    int32_t topBound;
    int32_t rightBound;
    int32_t bottomBound;
    HitDefRuntime hitDef;
    AnimInst anim;
    int32_t sprPriority;
    int32_t paused;
    int32_t hitThisTick;
    int32_t pendingHitPause;
    int32_t pendingMissTime;
    int32_t pauseMoveTime;
    int32_t superMoveTime;
    AfterImage* afterImage;
};

struct ProjList {
    Pool<Projectile>* pool;  // tag 0, key 0
    ActionSet* anims;        // the owner character's
    SpriteSet* sprites;      // the owner's sprite-set copy
};

// Null when memory runs out.
ProjList* ProjListCreate(int32_t capacity, ActionSet* anims, SpriteSet* sprites);
void ProjListFree(ProjList* list);  // null accepted
void ProjRemove(int32_t slot, ProjList* list);
// Projectiles in flight (state 1); with an id, those with that id.
int32_t ProjCountActive(const ProjList* list);
int32_t ProjCountActiveId(const ProjList* list, int32_t id);
