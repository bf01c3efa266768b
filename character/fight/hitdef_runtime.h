// A hit definition in run-time form: evaluated by the HitDef, ReversalDef and
// Projectile controllers, read by the collision pass and the hit code.
#pragma once

#include <cstdint>

#include "character/fight/shake.h"
#include "character/sctrl/state_owner.h"
#include "graphics/effect/pal_list.h"

struct HitDefRuntime {
    int32_t active;  // 1 while the definition may hit
    int32_t used;    // a ReversalDef with hitonce has hit
    int32_t affectTeam;
    int32_t attr;
    int32_t serial;  // unique in the run
    int32_t id;
    int32_t chainId;
    int32_t noChainId1;
    int32_t noChainId2;
    int32_t kill;
    int32_t guardKill;
    int32_t fallKill;
    int32_t hitOnce;
    int32_t juggleCost;
    int32_t damageHit;
    int32_t damageGuard;
    int32_t getPowerHit;
    int32_t getPowerGuard;
    int32_t givePowerHit;
    int32_t givePowerGuard;
    int32_t p2ShakeTime;
    int32_t p1PauseTime;
    int32_t numHits;
    int32_t hitSoundGroup;
    int32_t hitSoundNumber;
    int32_t hitSoundCommon;
    int32_t guardSoundGroup;
    int32_t guardSoundNumber;
    int32_t guardSoundCommon;
    int32_t guardFlag;
    int32_t hitFlag;  // bit 1: this hit makes the defender fall
    int32_t priority;
    int32_t priorityType;
    int32_t p1StateNo;
    int32_t p2StateNo;
    int32_t p2GetP1State;
    StateOwner p2GetP1StateOwner;  // the attacker's state owner, for p2getp1state
    int32_t snapBindTime;
    int32_t p1SprPriority;
    int32_t p2SprPriority;
    int32_t animType;
    int32_t forceStand;
    int32_t forceNoFall;
    int32_t reversalAttr;
    int32_t fallDamage;
    int32_t fallAnimType;
    float fallXVelocity;
    float fallYVelocity;
    int32_t fallRecover;
    int32_t fallRecoverTime;
    ShakeRecord fallEnvShake;
    int32_t sparkNo;
    int32_t sparkNoOwn;
    int32_t guardSparkNo;
    int32_t guardSparkNoOwn;
    int32_t sparkX;
    int32_t sparkY;
    int32_t p1FacingTurn;
    int32_t p1GetP2Facing;  // -1, 0, 1
    int32_t minDistX;
    int32_t minDistY;
    int32_t maxDistX;
    int32_t maxDistY;
    int32_t p2Facing;  // -1, 0, 1
    int32_t groundType;
    int32_t groundHitTime;
    int32_t groundSlideTime;
    float groundVelocityX;
    float groundVelocityY;
    float groundCornerPushVelOff;
    int32_t airType;
    int32_t airAnimType;
    int32_t airHitTime;
    int32_t airFall;
    float airVelocityX;
    float airVelocityY;
    float airCornerPushVelOff;
    int32_t downBounce;
    int32_t downHitTime;
    float downVelocityX;
    float downVelocityY;
    float downCornerPushVelOff;
    float guardVelocity;
    int32_t guardHitTime;
    int32_t guardSlideTime;
    int32_t guardCtrlTime;
    int32_t guardDist;
    int32_t guardP2ShakeTime;
    int32_t guardP1PauseTime;
    float guardCornerPushVelOff;
    float airGuardVelocityX;
    float airGuardVelocityY;
    int32_t airGuardCtrlTime;
    float airGuardCornerPushVelOff;
    float yAccel;
    PalFxEffect palFx;  // given to the defender on a hit
    ShakeRecord envShake;
};
