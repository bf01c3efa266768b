// Projectiles: free-flying attacks in a fixed-size pool of each player.
#pragma once

#include <cstdint>

#include "character/fight/hitdef_runtime.h"
#include "graphics/anim/anim_inst.h"
#include "services/core/containers.h"

struct ActionSet;
struct AfterImage;
struct ShadowSettings;
struct SpriteSet;

// Projectile states; any other value deletes the record at the next update.
enum : int32_t {
    kProjFlying = 1,
    kProjRemoving = 2,   // plays its remove animation
    kProjCancelled = 3,  // plays its cancel animation
    kProjHitOut = 4,     // plays its hit animation
};

// A live projectile (flying or playing one of its ending animations) moves,
// is drawn and has a screen position.
constexpr bool ProjIsLive(int32_t state) {
    return state >= kProjFlying && state <= kProjHitOut;
}
// Only a flying projectile is a threat: NumProj counts it, it keeps its
// owner's guard distance, a HitDef can break it and it cancels others.
constexpr bool ProjIsThreat(int32_t state) {
    return state == kProjFlying;
}
// A projectile that can still hit players: flying or removing.
constexpr bool ProjCanHitPlayers(int32_t state) {
    return state == kProjFlying || state == kProjRemoving;
}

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
void ProjListFree(ProjList* list);  // null accepted; the trails go back to their pool
// Copies the filled record (its animation instance a copy of the launching
// player's) into a free slot and starts the action from the pool's
// animations: the slot, or -1 when the pool is full.
int32_t ProjAdd(ProjList* list, const Projectile* proj, int32_t action);
void ProjRemove(int32_t slot, ProjList* list);
void ProjRemoveAll(ProjList* list);  // null accepted
// One tick of every projectile: pause, hit pause, flight or ending, animation.
void ProjUpdateAll(ProjList* list);
// Screen positions of the live projectiles.
void ProjUpdateScreenPos(ProjList* list);
// Whole screen coordinates of one projectile, its zoom applied.
int32_t ProjScreenX(const Projectile* proj);
int32_t ProjScreenY(const Projectile* proj);
// Projectiles in flight (state 1); with an id, those with that id.
int32_t ProjCountActive(const ProjList* list);
int32_t ProjCountActiveId(const ProjList* list, int32_t id);

// Drawing: the live projectiles through their animations' sprite layer;
// their floor shadows and reflections (a shadow colour of -1 takes the
// stage's); and, for the collision-box display, their boxes.
void ProjDrawAll(ProjList* list);
void ProjDrawShadowsAll(ProjList* list, const ShadowSettings& settings, int32_t reflectionIntensity);
// colour: a frame-buffer colour (not -1).
void ProjDrawShadow(Projectile* proj, uint32_t colour, const ShadowSettings& settings,
                    int32_t reflectionIntensity);
void ProjDrawClsnAll(ProjList* list, float scale);
void ProjDrawClsn(const Projectile* proj, float scale);

// Calls f(slot, projectile) for every used slot in pool order; f may remove
// the projectile it is given. List is ProjList or const ProjList.
template <class List, class F>
void ProjForEach(List* list, F&& f) {
    if (!list || !list->pool || list->pool->usedCount == 0) return;
    auto& pool = *list->pool;
    for (int32_t s = pool.firstUsed; s <= pool.lastUsed && s < pool.capacity; ++s) {
        if (pool.IsUsed(s)) f(s, *pool.At(s));
    }
}
