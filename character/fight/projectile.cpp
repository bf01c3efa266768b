/*
 * Keeps a list of projectiles in a pool and runs them tick by tick. ProjAdd copies a filled record
 * in, ProjUpdateAll moves it while its state is flying, and once that state changes the same
 * function plays the matching ending animation and then frees the slot. The state and its
 * stateTime steer this path: an ending sets itself up on the tick where stateTime is 0. Positions
 * are kept in stage coordinates, and screen coordinates follow a move only after
 * ProjUpdateScreenPos has run.
 */
#include "character/fight/projectile.h"

#include <cmath>
#include <new>

#include "character/imports.h"
#include "graphics/anim/anim.h"
#include "graphics/effect/afterimage.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

int32_t GameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}

void ReleaseTrail(Projectile& proj) {
    if (proj.afterImage) AfterImageRelease(proj.afterImage);
    proj.afterImage = nullptr;
}

// A running Pause or SuperPause holds a projectile older than its move time
// for that kind of pause.
bool HeldByPause(const Projectile& p) {
    int32_t kind = Game ? Game->activePause : -1;
    if (kind == -1) return false;
    int32_t move = kind == 0 ? p.pauseMoveTime : p.superMoveTime;
    // A move time of -1 is never held. With a move time of 30, age 30 still moves and age 31 is
    // held; the age then stands still, since a held projectile is not counted on.
    return move != -1 && move < p.age;
}

// The stage bounds end a flight only in the direction of travel; the screen
// edges whatever the direction.
bool LeftItsBounds(const Projectile& p) {
    double x = p.posX, y = p.posY;
    if (x < p.leftBound && p.velX < 0.0f) return true;
    if (y < p.topBound && p.velY < 0.0f) return true;
    if (x > p.rightBound && p.velX > 0.0f) return true;
    if (y > p.bottomBound && p.velY > 0.0f) return true;
    double camera = *CharCameraPosX();
    // Half the width is a whole-number division. At width 320 with an edgeBound of 40 the reach is
    // 200, and exactly 200 from the camera is still inside.
    double reach = double(GameWidth() / 2) + p.edgeBound;
    return x < camera - reach || x > camera + reach;
}

void EndFlight(Projectile& p) {
    p.state = kProjRemoving;
    // PlayEnding sets up its animation only at a state time of 0, so keeping the old count here
    // would skip the remove action.
    p.stateTime = 0;
}

void Fly(Projectile& p) {
    // The old velocity moves it before the new one is worked out: velocity 4, multiplier 0.5 and
    // acceleration 1 move it by 4 and leave 3 for the next tick.
    p.posX += p.velX;
    p.posY += p.velY;
    p.velX = p.velX * p.velMulX + p.accelX;
    p.velY = p.velY * p.velMulY + p.accelY;
    if (p.velX > 0.0f) p.facing = 1;
    if (p.velX < 0.0f) p.facing = -1;
    if (LeftItsBounds(p)) {
        EndFlight(p);
        return;
    }
    if (p.missCountdown > 0) --p.missCountdown;
    if (p.removeTime != -1 && p.stateTime >= p.removeTime) EndFlight(p);
}

int32_t EndingAction(const Projectile& p) {
    switch (p.state) {
        case kProjRemoving:
            return p.removeAnim;
        case kProjCancelled:
            return p.cancelAnim;
        default:
            return p.hitAnim;
    }
}

// One tick of an ending animation: true when the projectile is done.
bool PlayEnding(Projectile& p) {
    p.posX += p.velX;
    p.posY += p.velY;
    int32_t action = EndingAction(p);
    if (action == -1) return true;
    if (p.stateTime == 0) {
        p.velX = p.removeVelX;
        p.velY = p.removeVelY;
        // A missing action cannot be played through, so it ends at once
        // like one that never ends.
        if (!AnimInstChange(&p.anim, action)) return true;
        AnimInstRestart(&p.anim);
        const Action* a = AnimInstAction(&p.anim);
        if (!a || a->totalTime <= 0) return true;
    }
    const Action* a = AnimInstAction(&p.anim);
    // Played once; an ending whose last tick passed in hit pause ends too.
    return !a || p.anim.ticksPlayed >= a->totalTime;
}

}  // namespace

ProjList* ProjListCreate(int32_t capacity, ActionSet* anims, SpriteSet* sprites) {
    auto* list = new (std::nothrow) ProjList{};
    if (!list) return nullptr;
    list->pool = PoolCreate<Projectile>(capacity);
    if (!list->pool) {
        delete list;
        return nullptr;
    }
    // Only borrowed: ProjListFree frees the pool and the list but not these two.
    list->anims = anims;
    list->sprites = sprites;
    return list;
}

void ProjListFree(ProjList* list) {
    if (!list) return;
    // The trails are reached through the records, so they go before the pool.
    ProjForEach(list, [](int32_t, Projectile& p) { ReleaseTrail(p); });
    PoolFree(list->pool);
    delete list;
}

int32_t ProjAdd(ProjList* list, const Projectile* proj, int32_t action) {
    if (!list || !list->pool || !proj) return -1;
    int32_t slot = PoolAdd(list->pool, *proj, 0, 0);
    if (slot < 0) return -1;
    AnimInst& a = list->pool->At(slot)->anim;
    a.ownsSprites = 0;  // the launching player's sprites stay its own
    // Set before the change of action, so that the number is looked up in the owner's animations
    // even when the launching player was using another set.
    if (list->anims) a.actionSet = list->anims;
    AnimInstChange(&a, action);
    AnimInstRestart(&a);
    return slot;
}

void ProjRemove(int32_t slot, ProjList* list) {
    // A slot that is already free is left alone, so its trail is not released twice.
    if (!list || !list->pool->IsUsed(slot)) return;
    ReleaseTrail(*list->pool->At(slot));
    PoolRemove(list->pool, slot);
}

void ProjRemoveAll(ProjList* list) {
    ProjForEach(list, [&](int32_t slot, Projectile&) { ProjRemove(slot, list); });
}

void ProjUpdateAll(ProjList* list) {
    ProjForEach(list, [&](int32_t slot, Projectile& p) {
        p.paused = HeldByPause(p) ? 1 : 0;
        if (p.paused) return;
        if (p.hitPauseTime == 0) {
            if (p.state == kProjFlying) Fly(p);
            // The state is read again because Fly may have ended the flight; the ending then
            // starts in this same tick.
            if (p.state == kProjFlying) {
                // flies on
            } else if (ProjIsLive(p.state)) {
                if (PlayEnding(p)) {
                    ProjRemove(slot, list);
                    return;
                }
            } else {
                ProjRemove(slot, list);
                return;
            }
        }
        // The animation runs on through hit pause; age and state time do not.
        p.anim.priority = p.sprPriority;
        AnimInstUpdate(&p.anim);
        if (p.hitPauseTime > 0) {
            // A hit pause of 3 skips movement on three ticks, and the fourth moves again.
            --p.hitPauseTime;
        } else {
            ++p.age;
            ++p.stateTime;
        }
    });
}

void ProjUpdateScreenPos(ProjList* list) {
    float originX = CharCameraOriginX(), originY = CharCameraOriginY();
    float half = float(GameWidth()) * 0.5f;
    float ground = float(CharStageGroundLine());
    ProjForEach(list, [&](int32_t, Projectile& p) {
        if (!ProjIsLive(p.state)) return;
        p.drawZoom = 1.0f;
        p.screenX = std::floor(p.posX - originX + half + 0.5f);
        p.screenY = std::floor(p.posY - originY + ground + 0.5f);
    });
}

int32_t ProjScreenX(const Projectile* p) {
    // The zoom works around the middle of the screen, since the half width is added after it: 10
    // units right of the origin at zoom 2 and width 320 gives 180.
    double x = (double(p->posX) - CharCameraOriginX()) * p->drawZoom + double(GameWidth()) * 0.5;
    return FloatToIntSat(std::floor(x + 0.5));
}

int32_t ProjScreenY(const Projectile* p) {
    double y = (double(p->posY) - CharCameraOriginY()) * p->drawZoom + CharStageGroundLine();
    return FloatToIntSat(std::floor(y + 0.5));
}

int32_t ProjCountActiveId(const ProjList* list, int32_t id) {
    int32_t n = 0;
    ProjForEach(list, [&](int32_t, const Projectile& p) {
        if (ProjIsThreat(p.state) && (id < 0 || p.id == id)) ++n;
    });
    return n;
}

int32_t ProjCountActive(const ProjList* list) {
    return ProjCountActiveId(list, -1);
}
