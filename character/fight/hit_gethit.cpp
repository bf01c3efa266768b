// What a hit or a guard leaves in its defender: the get-hit values, the
// get-hit state, the velocities, distances and the damage to come.
#include "character/fight/hit.h"

#include <algorithm>
#include <cmath>

#include "character/char/chardata.h"
#include "character/fight/hit_private.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/sctrl/state_owner.h"
#include "graphics/effect/explod.h"
#include "services/core/error.h"
#include "services/sound/sound.h"

namespace {

// These numbers are written straight to stateNo, without PlayerChangeState. That is why the hit
// branches save prevStateNo themselves and stateTime is cleared by hand.
constexpr int32_t kStateHitStand = 5000;
constexpr int32_t kStateHitCrouch = 5010;
constexpr int32_t kStateHitAir = 5020;
constexpr int32_t kStateHitTrip = 5070;
constexpr int32_t kStateHitDown = 5080;
constexpr int32_t kStateGuardStand = 150;
constexpr int32_t kStateGuardCrouch = 152;
constexpr int32_t kStateGuardAir = 154;
constexpr float kKillGroundXMul = 0.66f;
constexpr float kKillXAdd = 2.5f;  // these four for a 320-wide screen
constexpr float kKillYAdd = 2.0f;
constexpr float kKillGroundYMin = 6.0f;
constexpr float kKillAirYMin = 3.0f;
constexpr float kDownLift = 15.0f;
// Just above the ground counts as negative, so this tiny upward speed is enough to make a falling
// hit take the airborne path, which tests for a speed other than zero.
constexpr float kFallStartYVel = -0.001f;
constexpr float kDefaultYAccel = 0.35f;

// A velocity of h in game units along dir; an unset one keeps current.
float Velocity(float value, const Player* a, float dir, float current) {
    // The unset marker is tested before scaling, since a scaled marker would no longer be
    // recognised. The current velocity is kept without applying dir.
    return value == kSCtrlUnset ? current : HitToGame(value, a) * dir;
}

// Common sounds play at volume 0, the attacker's own at its character's volume. With a 320-wide
// screen, a defender at x 200 gives a pan position of 40.
void PlaySound(const Player* a, const Player* d, int32_t common, int32_t group, int32_t number) {
    SndTable* table;
    int32_t volume = 0;
    if (common) {
        table = CharFightCommonSounds();
    } else {
        table = a->charData ? a->charData->sounds : nullptr;
        volume = a->charData ? a->charData->volume : 0;
    }
    // The pan takes a position from the screen centre.
    int32_t x = FloatToIntSat(double(d->screenX) - double(HitGameWidth()) * 0.5);
    SndPlayPlayerSound(table, group, number, x, volume);
}

// The get-hit values a hit and a guard share.
void NoteAttacker(const HitDefRuntime* h, Player* a, Player* d, int32_t guarded) {
    GetHitVars& g = d->getHit;
    g.lastAttacker = a;
    g.lastHitAttr = h->attr;
    // The serial is stored under the attacker's slot, whose range includes slotCount. A serial of
    // -1 is not recorded.
    if (h->serial != -1 && d->hitBySerials && Game && a->slot >= 0 && a->slot <= Game->slotCount)
        d->hitBySerials[a->slot] = h->serial;
    g.chainId = h->id;
    // Cleared so that a hit without a reaction leaves no velocity from an earlier one. Unset
    // velocities fall back on the player's own velX and velY, which are untouched.
    g.xVel = g.yVel = 0.0f;
    g.guarded = guarded;
}

// Raises the defender's move time for a running pause to the shake time.
void HoldThroughPause(Player* d, int32_t shakeTime) {
    if (!Game) return;
    // Taking the larger value never shortens a move time already granted: 5 with a shake of 12
    // becomes 12, and 20 stays 20.
    if (Game->activePause == 0) d->pauseMoveTime = std::max(d->pauseMoveTime, shakeTime);
    if (Game->activePause == 1) d->superMoveTime = std::max(d->superMoveTime, shakeTime);
}

float Sign(float v) {
    return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}

// Snap and the distances: each moves the defender through its pending offsets.
void PlaceByDistances(const HitDefRuntime* h, const Player* a, Player* d, float ax, float ay, int32_t f) {
    // The offsets are added to those already pending, and each test looks at the current position,
    // not at the offsets. With the attacker at 100, f 1, scale 1 and the defender at 110, a
    // minimum distance of 30 adds 20, while a maximum of 5 adds -5. The x test uses the absolute
    // distance but places the defender on the side f points to; the y test keeps the sign.
    GetHitVars& g = d->getHit;
    double n = double(FloatToIntSat(double(d->posX)));
    int32_t apart = FloatToIntSat(std::fabs(n - double(ax)));
    if (h->minDistX != kHitDistUnset) {
        float m = HitToGame(float(h->minDistX), a);
        if (m > float(apart)) g.xOff += (ax + m * float(f)) - d->posX;
    }
    if (h->minDistY != kHitDistUnset) {
        float m = HitToGame(float(h->minDistY), a);
        if (m > d->posY - ay) g.yOff += (ay + m) - d->posY;
    }
    if (h->maxDistX != kHitDistUnset) {
        float m = HitToGame(float(h->maxDistX), a);
        if (m < float(apart)) g.xOff += (ax + m * float(f)) - d->posX;
    }
    if (h->maxDistY != kHitDistUnset) {
        float m = HitToGame(float(h->maxDistY), a);
        if (d->posY - ay > m) g.yOff += (ay + m) - d->posY;
    }
}

}  // namespace

// Returns only what this hit adds to the damage already pending. With defenceMul 0.5, damage 15
// becomes 7.5 + 0.5 = 8. Without kill, life 50, 30 pending and 40 new make 70, which is cut to 49;
// 19 is returned and 1 life remains.
int32_t HitDamageScale(const Player* d, int32_t damage, int32_t kill) {
    int64_t pending = d->getHit.damage;
    double scaled = std::trunc(double(d->defenceMul) * double(damage) + 0.5);
    int64_t s = int64_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX))) + pending;
    // A hit scaled down to nothing still costs 1 when no damage is pending: 3 at a multiplier of
    // 0.1 truncates to 0 and becomes 1.
    if (damage >= 1 && s == 0) s = 1;
    // Pending damage is part of s: a hit that would end the life leaves 1.
    if (!kill && int64_t(d->life) - s < 1 && d->alive) s = std::max(pending, int64_t(d->life) - 1);
    return Int64ToIntSat(std::max<int64_t>(s - pending, 0));
}

// Works in stages: sound and attacker record, then a reaction chosen by state type, then fall
// values, and last the state, placement and damage. A return of 0 leaves the first stage's changes
// in place. f is the attacker's facing for this hit and k tells that it kills.
int HitSetGetHitVars(const HitOverrideSlot* o, const HitDefRuntime* h, Player* a, Player* d, float ax,
                     float ay, int32_t f, int32_t k) {
    GetHitVars& g = d->getHit;
    // Definition velocities are negative for away from the attacker. With f 1, a velocity of -4
    // times -1 gives 4, to the right and away.
    const float c = float(-f);
    const bool reversal = h->reversalAttr != 0;
    d->hitVelXGiven = 0.0f;
    // Must come before the state type is tested below, so that the air reaction is chosen.
    if (o && o->forceAir) d->stateType = kStateTypeAir;
    PlaySound(a, d, h->hitSoundCommon, h->hitSoundGroup, h->hitSoundNumber);
    // With p2Facing 1, a defender facing the same way as the attacker is turned towards it; with
    // -1, one facing the opposite way is turned away.
    if (h->p2Facing != 0 && h->p2Facing == d->facing * f) d->pendingFacing = -d->facing;

    NoteAttacker(h, a, d, 0);
    g.groundType = h->groundType;
    g.airType = h->airType;
    // A killing hit falls even under forceNoFall. With neither condition the flag keeps its
    // earlier value, so a player already falling goes on falling.
    if ((h->hitFlag & kHitFlagFall) || k) {
        g.fall = 1;
    } else if (h->forceNoFall) {
        g.fall = 0;
    }
    g.animType = g.fall ? h->fallAnimType : h->animType;

    bool skipped = false;
    // Three cases follow: on the ground, lying exactly at height 0, and everything else, so a
    // lying player off the ground takes the air reaction.
    bool onGround = d->stateType == kStateTypeStand || d->stateType == kStateTypeCrouch;
    bool down = d->stateType == kStateTypeLying && d->posY == 0.0f;
    if (onGround) {
        skipped = h->groundType == kHitTypeNone || reversal;
        if (!skipped) {
            d->prevStateNo = d->stateNo;
            // Changed before the state is chosen, so a crouching player forced to stand gets the
            // standing state.
            if (h->forceStand || k) d->stateType = kStateTypeStand;
            d->stateNo = h->groundType == kHitTypeTrip     ? kStateHitTrip
                         : d->stateType == kStateTypeStand ? kStateHitStand
                                                           : kStateHitCrouch;
            g.xVel = Velocity(h->groundVelocityX, a, c, d->velX);
            g.yVel = Velocity(h->groundVelocityY, a, 1.0f, d->velY);
            d->hitVelXGiven = HitVelOff(h->groundCornerPushVelOff, a);
            // On a 320-wide screen, a kill with x velocity 4 and no y velocity becomes 4 * 0.66 +
            // 2.5 = 5.14, and y goes from 0 to -2 and then to the minimum rise of -6. A zero x
            // velocity stays zero, as Sign returns 0.
            if (k) {
                if (h->groundVelocityY == 0.0f) g.xVel *= kKillGroundXMul;
                if (g.xVel != 0.0f) g.xVel += Sign(g.xVel) * CharGameScaleWidth(kKillXAdd);
                if (g.yVel <= 0.0f) {
                    g.yVel -= CharGameScaleWidth(kKillYAdd);
                    g.yVel = std::min(g.yVel, -CharGameScaleWidth(kKillGroundYMin));
                }
            }
            // After the kill adjustments, so it touches only a fall that still has no vertical
            // speed.
            if (g.fall && g.yVel == 0.0f) g.yVel = kFallStartYVel;
            // Without vertical speed the defender stays on the ground and gets ground hit and
            // slide times; otherwise the air hit time applies.
            if (g.yVel == 0.0f) {
                g.hitTime = h->groundHitTime;
                g.slideTime = h->groundSlideTime;
                if (g.animType == kAnimTypeBack) g.animType = kAnimTypeHard;
            } else {
                g.hitTime = h->airHitTime;
            }
        }
    } else if (down) {
        skipped = h->groundType == kHitTypeNone || reversal;
        if (!skipped) {
            d->prevStateNo = d->stateNo;
            g.xVel = Velocity(h->downVelocityX, a, c, d->velX);
            g.yVel = Velocity(h->downVelocityY, a, 1.0f, d->velY);
            d->hitVelXGiven = HitVelOff(h->downCornerPushVelOff, a);
            d->stateNo = kStateHitDown;
            // Without vertical speed the player stays lying for downHitTime. If it is thrown up,
            // downBounce is kept and decides further down whether the fall velocities are wiped.
            if (g.yVel == 0.0f) {
                g.hitTime = h->downHitTime;
            } else {
                g.yOff += CharGameScaleWidth(kDownLift);
                g.downBounce = h->downBounce;
                g.hitTime = h->airHitTime;
            }
        }
    } else {
        skipped = h->airType == kHitTypeNone || reversal;
        if (!skipped) {
            d->prevStateNo = d->stateNo;
            d->stateNo = h->airType == kHitTypeTrip ? kStateHitTrip : kStateHitAir;
            g.xVel = Velocity(h->airVelocityX, a, c, d->velX);
            g.yVel = Velocity(h->airVelocityY, a, 1.0f, d->velY);
            d->hitVelXGiven = HitVelOff(h->airCornerPushVelOff, a);
            g.hitTime = h->airHitTime;
            if (h->airFall) g.fall = 1;
            // Chosen again because airFall may just have set the fall flag, and because an
            // airborne hit has its own animation type.
            g.animType = g.fall ? h->fallAnimType : h->airAnimType;
            // Unlike on the ground, the x velocity is not reduced first and the minimum rise is
            // smaller: a y velocity of 0 ends at -3 on a 320-wide screen.
            if (k) {
                if (g.xVel != 0.0f) g.xVel += Sign(g.xVel) * CharGameScaleWidth(kKillXAdd);
                if (g.yVel <= 0.0f) {
                    g.yVel -= CharGameScaleWidth(kKillYAdd);
                    g.yVel = std::min(g.yVel, -CharGameScaleWidth(kKillAirYMin));
                }
            }
        }
    }

    // A hit from behind swaps High and Low.
    int32_t dFacing = d->pendingFacing != 0 ? d->pendingFacing : d->facing;
    // c is the facing of a defender that looks at the attacker. With f 1, a defender facing 1 has
    // its back turned, so High becomes Low. When p2Facing -1 turns it away on purpose, the
    // comparison is reversed.
    float toward = h->p2Facing == -1 ? -c : c;
    if (float(dFacing) != toward && g.animType <= kAnimTypeHard) {
        auto swap = [](int32_t t) {
            return t == kHitTypeHigh ? kHitTypeLow : t == kHitTypeLow ? kHitTypeHigh : t;
        };
        g.groundType = swap(g.groundType);
        g.airType = swap(g.airType);
    }
    // A hit of type None ends here, whereas a reversal, which was skipped as well, goes on to the
    // fall values.
    if (skipped && !reversal) return 0;

    // The default grows with the screen: 0.35 at width 320, 0.7 at 640.
    g.yAccel =
        h->yAccel == kSCtrlUnset ? float(HitGameWidth()) * kDefaultYAccel / 320.0f : HitToGame(h->yAccel, a);
    // A time of 0 leaves a shake already running alone.
    if (h->envShake.time != 0) {
        if (ShakeRecord* shake = CharEnvShake()) *shake = h->envShake;
    }
    // The unset marker is passed on unscaled, so that it can still be recognised later.
    g.fallXVel = h->fallXVelocity == kSCtrlUnset ? kSCtrlUnset : HitToGame(h->fallXVelocity, a);
    g.fallYVel = h->fallYVelocity * PlayerStateScale(a);
    g.fallRecover = h->fallRecover;
    g.fallTime = 0;
    g.fallRecoverTime = h->fallRecoverTime;
    g.fallKill = h->fallKill;
    g.fallEnvShake = h->fallEnvShake;
    // down.bounce governs the bounce of a player hit where it lies; any
    // other fall bounces with the fall velocities.
    if (down && g.downBounce == 0) {
        g.fallXVel = kSCtrlUnset;
        g.fallYVel = 0.0f;
    }
    g.fallDamage = h->fallDamage;
    // A reversal takes only the values above: no state change, hit count, placement or damage.
    if (reversal) return 1;

    TargetDropAll(d, nullptr);
    ExplodRemoveOnGetHit(CharExplodPool(), d->id);
    SndStop(SndPlayerChannel(0, d->slot));
    // The state numbers set above belong to the defender's own states, so borrowed ones are given
    // up.
    StateLeaveCustom(d);

    // Starts a new combo record unless the defender is still in a hit or left one at most a tick
    // ago. It must precede the change of moveType below, which would make the test fail.
    if (d->moveType != kMoveTypeHit && d->ticksSinceHit > 1) {
        g.comboStartLife[0] = g.comboStartLife[1] = d->life;
        g.hitCount = 0;
    }
    g.hitCount = Int64ToIntSat(int64_t(g.hitCount) + 1);
    d->moveType = kMoveTypeHit;
    d->guardFlag = 0;
    d->airJumpsLeft = 0;
    d->stateTime = 0;
    d->ctrl = 0;

    g.hitShakeTime = h->p2ShakeTime;
    // Lets the defender move through a running pause for as long as its shake lasts.
    HoldThroughPause(d, g.hitShakeTime);
    d->pendingHitPause = 0;
    d->hitPauseTime = 0;

    PlaceByDistances(h, a, d, ax, ay, f);

    g.damage = Int64ToIntSat(int64_t(g.damage) + HitDamageScale(d, h->damageHit, h->kill));
    // A kill sets the pending damage to the whole life, whatever the scaled sum came to.
    if (k) g.damage = d->life;
    // Among helpers, only those of player type gain power from being hit.
    if (!d->isHelper || d->helperType == kHelperPlayer) HitPowerAdd(d, h->givePowerHit);
    return 1;
}

int HitGuardApply(Player* d, const HitDefRuntime* h, Player* a, int32_t f) {
    GetHitVars& g = d->getHit;
    d->hitVelXGiven = 0.0f;
    PlaySound(a, d, h->guardSoundCommon, h->guardSoundGroup, h->guardSoundNumber);
    NoteAttacker(h, a, d, 1);
    StateLeaveCustom(d);
    // HitDecide marks a hit as guarded only for these three state types. The default case returns
    // after the sound and the attacker record, but before any damage is added.
    switch (d->stateType) {
        case kStateTypeStand:
            d->stateNo = kStateGuardStand;
            break;
        case kStateTypeCrouch:
            d->stateNo = kStateGuardCrouch;
            break;
        case kStateTypeAir:
            d->stateNo = kStateGuardAir;
            break;
        default:
            // No guard state fits: the player stays where it is.
            WarnPlayer(d, "Guard state error: wrong move type");
            return 0;
    }
    g.hitShakeTime = h->guardP2ShakeTime;
    // Tested before moveType changes, so a run of guarded hits keeps the life it began with.
    if (d->moveType != kMoveTypeHit) g.comboStartLife[0] = g.comboStartLife[1] = d->life;
    d->guardFlag = 1;
    d->moveType = kMoveTypeHit;
    d->airJumpsLeft = 0;
    d->stateTime = 0;
    d->ctrl = 0;
    d->pendingHitPause = 0;
    d->hitPauseTime = 0;
    const float away = float(-f);
    // In the air only velocity and control time are set; hitTime and slideTime keep their old
    // values.
    if (d->stateType == kStateTypeAir) {
        g.xVel = Velocity(h->airGuardVelocityX, a, away, d->velX);
        g.yVel = Velocity(h->airGuardVelocityY, a, 1.0f, d->velY);
        g.ctrlTime = h->airGuardCtrlTime;
        d->hitVelXGiven = HitVelOff(h->airGuardCornerPushVelOff, a);
    } else {
        g.hitTime = h->guardHitTime;
        g.slideTime = h->guardSlideTime;
        g.xVel = Velocity(h->guardVelocity, a, away, d->velX);
        g.ctrlTime = h->guardCtrlTime;
        d->hitVelXGiven = HitVelOff(h->guardCornerPushVelOff, a);
    }
    // Adds to damage already pending, so several guarded hits in one tick sum up; HitDamageScale
    // has already left that part out of its result.
    g.damage = Int64ToIntSat(int64_t(g.damage) + HitDamageScale(d, h->damageGuard, h->guardKill));
    bool normalHelper = d->isHelper && d->helperType == kHelperNormal;
    if (!normalHelper) HitPowerAdd(d, h->givePowerGuard);
    return 1;
}
