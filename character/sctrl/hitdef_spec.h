// The compiled parameters of a HitDef or ReversalDef controller (and of the
// hit definition inside a Projectile controller), and their evaluation into
// a player's run-time hit definition.
#pragma once

#include <cstdint>

#include "character/script/expr.h"
#include "character/sctrl/effect_spec.h"

struct CharData;
struct HitDefRuntime;
struct Player;
struct TextParser;

// affectteam.
enum : int32_t {
    kAffectTeamOwn = 1,    // F
    kAffectTeamEnemy = 2,  // E
    kAffectTeamBoth = 3,   // B
};
// Priority types.
enum : int32_t {
    kPriorityHit = 0,
    kPriorityMiss = 1,
    kPriorityDodge = 2,
};
// animtype, air.animtype, fall.animtype.
enum : int32_t {
    kAnimTypeLight = 0,
    kAnimTypeMedium = 1,
    kAnimTypeHard = 2,
    kAnimTypeBack = 3,
    kAnimTypeUp = 4,
    kAnimTypeDiagUp = 5,
};
// ground.type, air.type.
enum : int32_t {
    kHitTypeNone = 0,
    kHitTypeHigh = 1,
    kHitTypeLow = 2,
    kHitTypeTrip = 3,
};

// Attribute bits of the attack classes.
constexpr int32_t kAttrStateBits = 7;
constexpr int32_t kAttrStateAir = 4;
constexpr int32_t kAttrClassBits = 4088;
constexpr int32_t kAttrThrowBits = 64 | 128 | 256;  // NT, ST, HT
// Hit flag bits; bit 1 of the hitflag word is the fall flag of the hit.
constexpr int32_t kHitFlagFall = 1;
constexpr int32_t kHitFlagGetHit = 2;  // cleared by "-"
constexpr int32_t kHitFlagHigh = 4;
constexpr int32_t kHitFlagLow = 8;
constexpr int32_t kHitFlagAir = 16;
constexpr int32_t kHitFlagFalling = 32;
constexpr int32_t kHitFlagDown = 64;
constexpr int32_t kHitFlagProjectile = 128;
constexpr int32_t kHitFlagPlus = 256;

struct HitDefSpec {
    int32_t affectTeam;
    int32_t attr;
    Expr id;
    Expr chainId;
    Expr noChainId1;
    Expr noChainId2;
    Expr kill;
    Expr guardKill;
    Expr fallKill;
    Expr hitOnce;
    Expr airJuggle;
    Expr damageHit;
    Expr damageGuard;
    Expr getPowerHit;
    Expr getPowerGuard;
    Expr givePowerHit;
    Expr givePowerGuard;
    Expr p2ShakeTime;
    Expr p1PauseTime;
    Expr numHits;
    Expr hitSoundGroup;
    Expr hitSoundNumber;
    int32_t hitSoundCommon;
    Expr guardSoundGroup;
    Expr guardSoundNumber;
    int32_t guardSoundCommon;
    int32_t guardFlag;
    int32_t hitFlag;
    Expr priority;
    int32_t priorityType;
    Expr p1StateNo;
    Expr p2StateNo;
    Expr p2GetP1State;
    Expr snapBindTime;
    Expr p1SprPriority;
    Expr p2SprPriority;
    int32_t animType;
    Expr forceStand;
    Expr forceNoFall;
    int32_t forceStandGiven;
    int32_t reversalAttr;
    Expr fallDamage;
    int32_t fallAnimType;
    Expr fallXVelocity;  // float
    Expr fallYVelocity;  // float
    Expr fallRecover;
    Expr fallRecoverTime;
    EnvShakeSpec fallEnvShake;
    Expr fall;
    Expr sparkNo;
    int32_t sparkNoOwn;
    Expr guardSparkNo;
    int32_t guardSparkNoOwn;
    Expr sparkX;
    Expr sparkY;
    Expr p1Facing;
    Expr p1GetP2Facing;
    Expr minDistX;
    Expr minDistY;
    Expr maxDistX;
    Expr maxDistY;
    Expr p2Facing;
    int32_t groundType;
    Expr groundHitTime;
    Expr groundSlideTime;
    Expr groundVelocityX;  // floats from here on where named velocity or veloff
    Expr groundVelocityY;
    Expr groundCornerPushVelOff;
    int32_t airType;
    int32_t airAnimType;
    Expr airHitTime;
    Expr airFall;
    Expr airVelocityX;
    Expr airVelocityY;
    Expr airCornerPushVelOff;
    Expr downBounce;
    Expr downHitTime;
    Expr downVelocityX;
    Expr downVelocityY;
    Expr downCornerPushVelOff;
    Expr guardVelocity;
    Expr guardHitTime;
    Expr guardSlideTime;
    Expr guardCtrlTime;
    Expr guardDist;
    Expr guardP2ShakeTime;
    Expr guardP1PauseTime;
    Expr guardCornerPushVelOff;
    Expr airGuardVelocityX;
    Expr airGuardVelocityY;
    Expr airGuardCtrlTime;
    Expr airGuardCornerPushVelOff;
    Expr yAccel;  // float
    PalFxSpec palFx;
    EnvShakeSpec envShake;
};

// Reads the current group's keys into a zero-filled parameter record; reversal reads the
// ReversalDef's required "reversal.attr" first. 1, or 0 with the reason in
// ErrorMessage or LibraryErrorMessage (the parameter record may then hold expressions:
// free it all the same).
int SCtrlHitDefParse(TextParser* parser, HitDefSpec* spec, CharData* charData, int reversal = 0);
// Evaluates every parameter for the player into the record, warning about
// and replacing values out of range; the active and used flags and the
// serial are left alone. Always 1.
int SCtrlHitDefApply(const HitDefSpec* spec, HitDefRuntime* runtime, Player* player);
void SCtrlHitDefFree(HitDefSpec* spec);
