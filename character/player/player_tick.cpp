// The player tick, in the order the fight relies on: the timers, the
// per-tick resets, the special states and the current state, the engine's
// own behaviours of some common states, physics, the knock-out, the counters,
// the bounds and the held targets.
#include "character/player/player_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "character/char/chardata.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/player/player_screen.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/state_owner.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input_devices.h"
#include "services/sound/sound.h"

namespace {

// The states the tick itself looks at.
enum : int32_t {
    kStateStand = 0,
    kStateCrouchGuardEnd = 11,
    kStateJumpStart = 40,
    kStateAirGuardEnd = 51,
    kStateLand = 52,
    kStateNoLanding = 105,
    kStateGuardStart = 120,
    kStateGuardStand = 130,
    kStateGuardAir = 132,
    kStateGuardEnd = 140,
    kStateGuardHitFirst = 150,
    kStateGuardHitLast = 155,
    kStateKnockedOut = 5030,
    kStateHitTrip = 5070,
    kStateHitBounce = 5100,
    kStateLieDown = 5110,
    kStateGetUp = 5120,
    kStateLyingDead = 5150,
    kStateAirRecoverFirst = 5200,
    kStateAirRecoverSecond = 5210,
};

constexpr int32_t kKoSoundGroup = 11;
constexpr int32_t kKoEchoFirst = 20;
constexpr int32_t kKoEchoSecond = 50;
constexpr int32_t kKoEchoQuieter = 60;
constexpr int32_t kLieDownUnhittable = 10;
constexpr int32_t kTrainingRevive = 90;
constexpr int32_t kTrainingPowerIdle = 31;
constexpr int32_t kTrainingLifeIdle = 61;

bool Version1(const Player* p) {
    return p->charData && p->charData->engineVersion >= kVersion1_0;
}

bool GametypeM() {
    return Game && Game->settings.gameType == kGameTypeM;
}

int32_t GameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}

bool GlobalFlag(int32_t flag) {
    return Game && Game->globalSpecial[flag];
}

bool EscapeOrQuit() {
    return KbdKeyTable[LegacyKeyEscape] || QuitRequested;
}

bool InHitPause(const Player* p) {
    return p->hitPauseTime >= 1;
}

// The player tables the player's states come from.
StateDefTable* CurrentStates(const Player* p) {
    return p->customStates ? p->customStates : p->ownStates;
}

// The volume is added in 64 bits and saturated, so a large offset cannot wrap. On a 320-wide
// screen, screenX 200 gives a pan position of 40.
void PlaySoundAt(Player* p, int32_t volumeOffset) {
    CharData* cd = p->charData;
    if (!cd) return;
    // The pan takes a position from the screen centre.
    int32_t x = FloatToIntSat(p->screenX - float(GameWidth()) * 0.5f);
    SndPlayPlayerSound(cd->sounds, kKoSoundGroup, 0, x, Int64ToIntSat(int64_t(cd->volume) + volumeOffset));
}

// These values last one tick: a state that wants another value has to set it again each tick,
// after this has run. Helpers of other types than player start with the screen bound, camera and
// push flags off.
void ResetPerTick(Player* p) {
    p->drawScaleX = 1.0f;
    p->drawScaleY = 1.0f;
    int32_t on = p->isHelper && p->helperType != kHelperPlayer ? 0 : 1;
    p->screenBound = on;
    p->moveCameraX = on;
    p->moveCameraY = on;
    p->playerPush = on;
    p->angleDrawOn = 0;
    p->transMode = -1;
    p->transAlphaSrc = 256;
    p->transAlphaDst = 0;
    p->edgeWidthFront = 0;
    p->edgeWidthBack = 0;
    p->playerWidthFront = 0;
    p->playerWidthBack = 0;
    p->drawOffsetX = 0.0f;
    p->drawOffsetY = 0.0f;
    p->visible = 1;
    p->prevPosX = p->posX;
    p->prevPosY = p->posY;
}

// Keeps the binder while it is active, its last finished tick carries the current game time, and
// its target entry for this player is still bound. Failing any of these, the link is dropped, so a
// binder that is gone or has let go does not linger.
void ClearBinder(Player* p) {
    Player* b = p->getHit.binder;
    if (!b) return;
    bool holds = false;
    if (b->active && Game && b->lastTick == Game->gameTime) {
        TargetEntry* e = TargetFindPlayer(b->targets, p);
        holds = e && e->bound;
    }
    if (!holds) p->getHit.binder = nullptr;
}

// Runs the current state while it changes. loops carries across the re-runs
// that the common-state behaviours and the landing ask for. false when the
// player was destroyed.
bool RunStates(Player* p, int32_t* loops) {
    for (;;) {
        int changed = StateRun(p);
        // A state may destroy its own player, so active is tested before anything else of the
        // player is used.
        if (!p->active) return false;
        if (!changed) return true;
        if (++*loops >= kStateLoopLimit) {
            const char* name = p->charData ? p->charData->name : p->name;
            ErrorMessage.Printf(
                "State machine stuck in loop (stopped after %i loops): %i for %s\nCheck your states for "
                "infinite ChangeState loops.",
                kStateLoopReported, p->stateNo, name);
            ScriptFatalExit();
        }
        // Leaves even though the state is still changing, so that Escape or a quit request can
        // break a long chain before the limit.
        if (EscapeOrQuit()) return true;
    }
}

// Outside the hit move type this discards any pending damage and resets the fall and attacker data
// for the next hit. During a hit it applies the pending offsets and damage once, clearing each
// after use because the tick may call this again after a state re-run.
void GetHitBookkeeping(Player* p) {
    GetHitVars& g = p->getHit;
    if (p->moveType != kMoveTypeHit) {
        g.damage = 0;
        g.chainId = 0;
        g.lastAttacker = nullptr;
        g.lastHitAttr = 0;
        g.fall = 0;
        g.fallCount = 0;
        g.hitShakeTime = 0;
        g.fallEnvShake.time = 0;
        g.recoverTime = p->constants.dataLiedownTime;
        g.fallKill = 1;
        p->defenceMul = PlayerBaseDefenceMul(p);
        return;
    }
    if (g.xOff != 0.0f) {
        p->posX += g.xOff;
        g.xOff = 0.0f;
    }
    if (g.yOff != 0.0f) {
        p->posY += g.yOff;
        g.yOff = 0.0f;
    }
    if (g.hitShakeTime >= 1) --g.hitShakeTime;
    if (g.damage != 0) {
        bool roundOver =
            CharRoundState() == kRoundStateOver && p->alive && CharRoundTick() >= CharRoundOverHitTime();
        if (!roundOver) {
            // The subtraction is done in 64 bits so that extreme damage cannot overflow. Life 30
            // with damage 50 gives 0, or 1 when knock-outs are off.
            int64_t life = std::clamp<int64_t>(int64_t(p->life) - g.damage, 0, std::max(p->lifeMax, 0));
            if (life == 0 && CharNoKo()) life = 1;
            p->life = int32_t(life);
        }
        // Damage that came too late in a finished round is dropped here as well, without touching
        // life.
        g.damage = 0;
    }
}

int32_t ActionTotalTime(const Player* p) {
    const Action* a = AnimInstAction(p->anim);
    return a ? a->totalTime : -1;
}

// The engine's behaviours of some common states. true when the state
// machine must run again.
bool StateBehaviours(Player* p) {
    GetHitVars& g = p->getHit;
    const CharConstants& k = p->constants;
    int32_t n = p->stateNo;
    bool first = p->stateTime == 0;
    if (n == kStateJumpStart) {
        if (first) p->airJumpsLeft = k.movementAirJumpNum;
    } else if (n == kStateGuardStart || (n >= kStateGuardHitFirst && n <= kStateGuardHitLast)) {
        p->guardFlag = 1;
    } else if (n >= kStateGuardStand && n <= kStateGuardAir) {
        p->guardFlag = 1;
        p->defenceMul = PlayerBaseDefenceMul(p);
    } else if (n == kStateGuardEnd) {
        p->guardFlag = 1;
        p->defenceMul = PlayerBaseDefenceMul(p);
        // An action that never ends never ends the guard.
        int32_t total = ActionTotalTime(p);
        // With a total of 15 the guard ends once stateTime reaches 15. A total of -1, also given
        // when there is no action, fails the first test.
        if (total >= 0 && p->stateTime >= total) {
            if (p->stateType == kStateTypeCrouch) {
                PlayerChangeState(kStateCrouchGuardEnd, p);
            } else if (p->stateType == kStateTypeAir) {
                PlayerChangeState(kStateAirGuardEnd, p);
            } else {
                // The same three writes PlayerChangeState makes; state 0 needs no lookup.
                p->prevStateNo = kStateGuardEnd;
                p->stateNo = kStateStand;
                p->stateTime = 0;
            }
            g.chainId = 0;
            g.lastAttacker = nullptr;
            g.lastHitAttr = 0;
            return true;
        }
    } else if (n == kStateHitTrip) {
        if (first) {
            ++g.fallCount;
            // The factor compounds with each fall: with 0.5, a multiplier of 1 becomes 0.5 and
            // then 0.25. The get-up state puts the base value back.
            p->defenceMul *= k.dataFallDefenceMul;
        }
    } else if (n == kStateHitBounce) {
        if (first) {
            // Tested before the count goes up, so a first fall keeps its full time and a later one
            // halves it, 60 to 30. A trip counts as an earlier fall too.
            if (g.fallCount > 0) g.recoverTime >>= 1;
            ++g.fallCount;
            p->defenceMul *= k.dataFallDefenceMul;
        }
        if (g.recoverTime <= kLieDownUnhittable) {
            // An empty attribute mask with time -1 does not expire by itself: Counters restores
            // the full mask at time 0 and counts down from 1 upwards, and -1 meets neither test.
            p->hitByAttr1 = 0;
            p->hitByTime1 = -1;
        }
    } else if (n == kStateLieDown) {
        if (g.recoverTime > 0) --g.recoverTime;
        // A dead player stays down because alive is required. The first tick is excluded, so the
        // state runs at least once more even when recoverTime is already 0.
        if (g.recoverTime <= 0 && p->alive && !first) {
            g.recoverTime = k.dataLiedownTime;
            PlayerChangeState(kStateGetUp, p);
            return true;
        }
    } else if (n == kStateGetUp) {
        if (first) p->defenceMul = PlayerBaseDefenceMul(p);
        g.chainId = 0;
        g.lastAttacker = nullptr;
        g.lastHitAttr = 0;
    } else if (n == kStateAirRecoverFirst || n == kStateAirRecoverSecond) {
        if (first) p->defenceMul = PlayerBaseDefenceMul(p);
    }
    return false;
}

// Physics; true when the player landed and the state machine must run again.
// A player lands once per tick: a landing state that keeps the air physics
// (or does not exist) would otherwise land it again without end.
bool Physics(Player* p, bool mayLand) {
    // The freeze skips the movement but keeps the velocity, which takes effect again once the
    // count runs out.
    if (p->posFreezeTime >= 1) {
        --p->posFreezeTime;
    } else {
        p->posX += p->velX;
        p->posY += p->velY;
    }
    // The push is added on top of velocity, even during a position freeze, and decays after each
    // move. With pushVelX 4, multiplier 0.5 and minimum 1, the player moves 4, 2 and 1, then 0.5
    // ends it. Only the X speed is compared with the minimum. A negative pushTime is not counted
    // down, so that comparison is what ends it here.
    if (p->pushTime != 0 && !(Game && Game->activePause == 1)) {
        p->posX += p->pushVelX;
        p->posY += p->pushVelY;
        p->pushVelX *= p->pushMulX;
        p->pushVelY *= p->pushMulY;
        if (std::fabs(p->pushVelX) < p->pushMinSpeed) p->pushTime = 0;
        if (p->pushTime >= 1) --p->pushTime;
        if (p->pushTime == 0) {
            p->pushVelX = 0.0f;
            p->pushVelY = 0.0f;
        }
    }
    const CharConstants& k = p->constants;
    switch (p->physics) {
        case kPhysicsStand:
            p->velX *= k.movementStandFriction;
            // Below one unit of a 320-wide screen the player stops.
            if (std::abs(FloatToIntSat(p->velX)) < GameWidth() / 320) p->velX = 0.0f;
            break;
        case kPhysicsCrouch:
            p->velX *= k.movementCrouchFriction;
            break;
        case kPhysicsAir:
            p->velY += k.movementYAccel * PlayerCharScale(p);
            // Y grows downwards and the ground is at 0, so landing needs a falling player at or
            // below it. Gravity has already been added, so velY is this tick's new value. Position
            // and velocity are left as they are for the landing state.
            if (mayLand && p->stateNo != kStateNoLanding && p->velY > 0.0f && p->posY >= 0.0f) {
                int32_t old = p->stateNo;
                p->prevStateNo = old;
                p->stateNo = kStateLand;
                p->stateTime = 0;
                if (!StateFindDef(CurrentStates(p), kStateLand))
                    WarnPlayerf(p, "changed to invalid state %i (from state %i)\n", kStateLand, old);
                if (!Version1(p)) p->drawOffsetX = 0.0f;
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

// Testing alive makes this run once per knock-out: it clears the flag, and later ticks return at
// once. While the no-KO flag is on, a player with no life stays alive.
void KnockOut(Player* p) {
    if (p->life >= 1 || !p->alive || GlobalFlag(kGlobalNoKo)) return;
    if (!GlobalFlag(kGlobalNoKoSnd)) {
        SndStop(SndPlayerChannel(0, p->slot));
        PlaySoundAt(p, 0);
    }
    p->alive = 0;
    p->koTime = 0;
    p->ctrl = 0;
    // A player already being hit keeps its current state and fall. Any other player is sent into
    // the knocked-out state with a backward and upward velocity scaled to the screen: -2.8 and
    // -3.5 at width 320, -5.6 and -7 at 640.
    if (p->moveType != kMoveTypeHit) {
        PlayerChangeState(kStateKnockedOut, p);
        float width = float(GameWidth());
        p->getHit.xVel = width * -2.8f / 320.0f;
        p->getHit.yVel = width * -3.5f / 320.0f;
        p->getHit.fall = 1;
    }
    TargetDropAll(p, nullptr);
    ExplodRemoveOnGetHit(CharExplodPool(), p->id);
}

bool FightsBesideTeamMate(const Player* p) {
    if (p->isHelper || p->slot < 1 || p->slot > kPlayerRootSlots) return false;
    // Team mates are two slots apart: 1 pairs with 3, and 2 with 4.
    int32_t mate = p->slot > 2 ? p->slot - 2 : p->slot + 2;
    return PlayerIsActive(PlayerAtSlot(mate)) != 0;
}

// Gives -1 to leave visibility alone, 1 to show and 0 to hide. From tick 60 it switches every 4
// ticks, from 90 every 2, then shows one tick in 4 from 120 and one in 8 from 150, and hides from
// 180 on.
int32_t BlinkVisible(int32_t t) {
    if (t < 60) return -1;
    if (t < 90) return (t >> 2) & 1;
    if (t < 120) return (t >> 1) & 1;
    if (t < 150) return t % 4 == 1 ? 1 : 0;
    if (t < 180) return t % 8 == 1 ? 1 : 0;
    return 0;
}

void Counters(Player* p) {
    GetHitVars& g = p->getHit;
    if (!p->alive) {
        // KnockOut zeroes this just before Counters runs, so the tick of the knock-out already
        // counts as 1.
        ++p->koTime;
        if (p->constants.dataKoEcho != 0 && !GlobalFlag(kGlobalNoKoSnd)) {
            if (p->koTime == kKoEchoFirst) PlaySoundAt(p, -kKoEchoQuieter);
            if (p->koTime == kKoEchoSecond) PlaySoundAt(p, -2 * kKoEchoQuieter);
        }
        if (FightsBesideTeamMate(p)) {
            // The per-tick reset turns these flags back on, so they have to be cleared again each
            // tick while the body lies there.
            p->playerPush = 0;
            if (p->stateNo == kStateLyingDead && p->stateTime >= 10) {
                p->screenBound = 0;
                p->moveCameraX = 0;
                p->moveCameraY = 0;
            }
        }
    }
    // Zero is tested before the countdown, so a time that reaches 0 now keeps its mask until the
    // next call: from 2 it goes to 1, then 0, and the third call restores all attributes.
    if (p->hitByTime1 == 0) p->hitByAttr1 = kHitByAllAttributes;
    if (p->hitByTime1 >= 1) --p->hitByTime1;
    if (p->hitByTime2 == 0) p->hitByAttr2 = kHitByAllAttributes;
    if (p->hitByTime2 >= 1) --p->hitByTime2;
    if (GametypeM() && p->stateNo == kStateLyingDead) {
        int32_t v = BlinkVisible(p->stateTime);
        if (v >= 0) p->visible = v;
    }
    // Counted after the states and their behaviours have run, so a state entered during the loop
    // sees time 0 on its first run.
    ++p->stateTime;
    p->idleTime = p->moveType == kMoveTypeIdle ? p->idleTime + 1 : 0;
    if (CharGameType() == kGameTypeTraining) {
        if (p->stateNo == kStateLyingDead && p->stateTime >= kTrainingRevive) {
            PlayerChangeState(kStateGetUp, p);
            p->stateTime = -1;
            // Life and alive have to come back together: alive with no life would be knocked out
            // again on the next tick.
            p->life = p->lifeMax;
            p->alive = 1;
            g.xVelAdd = 0;
            g.yVelAdd = 0;
        }
        // Refills wait for an unbroken run of idle ticks, since any other move type sets idleTime
        // to 0. Power goes through PlayerSetPower and so keeps its round checks.
        if (p->idleTime >= kTrainingPowerIdle && p->powerMaxRef) PlayerSetPower(p, *p->powerMaxRef);
        if (p->idleTime >= kTrainingLifeIdle) p->life = p->lifeMax;
    }
    if (p->moveContact != 0) ++p->moveContactTime;
    // Hit time waits for the shake to end, then runs down to -1 and stops there.
    if (g.hitTime >= 0 && g.hitShakeTime == 0) --g.hitTime;
    bool hit = p->moveType == kMoveTypeHit;
    if (g.fall && hit) ++g.fallTime;
    p->ticksSinceHit = hit ? 0 : p->ticksSinceHit + 1;
    int32_t pause = Game ? Game->activePause : -1;
    // Each pause kind uses up its own move time: 0 counts down pauseMoveTime, any other value
    // except -1 counts down superMoveTime. At -1, being hit cancels both allowances.
    if (pause == -1) {
        if (hit) {
            p->pauseMoveTime = 0;
            p->superMoveTime = 0;
        }
    } else if (pause == 0) {
        if (p->pauseMoveTime >= 1) --p->pauseMoveTime;
    } else if (p->superMoveTime >= 1) {
        --p->superMoveTime;
    }
    ++p->projContactTime;
}

// Carries bound targets along with this player. It runs after the player's own bounds, so targets
// follow the final position.
void HoldTargets(Player* p) {
    Pool<TargetEntry>* targets = p->targets;
    if (!targets || targets->usedCount == 0) return;
    for (int32_t s = targets->firstUsed; s <= targets->lastUsed; ++s) {
        // Free slots can lie between firstUsed and lastUsed.
        if (!targets->IsUsed(s)) continue;
        TargetEntry& e = *targets->At(s);
        // Taken before the countdown, so a bindTime of 1 still holds for this call and lets go on
        // the next. A negative time does not count down and keeps the target bound.
        e.bound = e.bindTime;
        Player* t = TargetPlayer(&e);
        if (e.bound && t && t->moveType == kMoveTypeHit) {
            // The offset is mirrored by facing: from 100, facing -1, an offset of 30 puts the
            // target at 70.
            t->posX = p->posX + float(e.bindOffsetX) * float(p->facing);
            t->posY = p->posY + float(e.bindOffsetY);
            t->velX = p->velX;
            t->velY = p->velY;
            // Pending hit offsets are cleared and the position frozen for at least one tick,
            // otherwise the target's own tick would move it away from the place given here.
            t->getHit.xOff = 0.0f;
            t->getHit.yOff = 0.0f;
            t->getHit.binder = p;
            t->posFreezeTime = std::max(t->posFreezeTime, 1);
        }
        if (e.bindTime >= 1) --e.bindTime;
    }
}

}  // namespace

void PlayerTick(Player* p) {
    if (!p || p->frozen) return;
    GetHitVars& g = p->getHit;
    // Being shaken by a hit cancels the player's own hit pause, including one waiting to start, so
    // this comes before the pending pause is taken over.
    if (g.hitShakeTime >= 1) {
        p->hitPauseTime = 0;
        p->pendingHitPause = 0;
    }
    if (p->pendingHitPause >= 1) {
        p->hitPauseTime = p->pendingHitPause;
        p->pendingHitPause = 0;
    }
    for (HitOverrideSlot& o : p->hitOverrides) {
        // A time of -1 lasts until something else ends it. Otherwise the slot closes on the tick
        // its time goes from 1 to 0.
        if (!o.active || o.time == -1) continue;
        int32_t t = o.time--;
        if (t <= 1) o.active = 0;
    }
    ClearBinder(p);
    bool v1 = Version1(p);
    // Whether the player is in hit pause is decided once for the whole tick.
    const bool hitPause = InHitPause(p);
    // Characters below engine version 1.0 keep last tick's values through a hit pause. The draw
    // offset added near the end uses the same condition, or it would pile up on each paused tick.
    if (v1 || !hitPause) ResetPerTick(p);

    if (!p->isHelper || p->helperType == kHelperPlayer) {
        StateRunNumbered(p, -3, 3);
        if (!p->active) return;
        StateRunNumbered(p, -2, 7);
        if (!p->active) return;
    }
    if (!p->inputIgnored) {
        StateRunNumbered(p, -1, 3);
        if (!p->active) return;
    }

    // Kept outside the loop so that re-runs asked for by behaviours or landing count towards the
    // same limit as ordinary changes.
    int32_t loops = 0;
    bool landed = false;
    for (;;) {
        if (!RunStates(p, &loops)) return;
        // Version 1.0 characters had visible reset even in a hit pause, so the flag is applied
        // before the pause leaves the loop. Older ones were not reset and get it after that point.
        if (v1 && p->specialFlags[kFlagInvisible]) p->visible = 0;
        if (hitPause) break;
        GetHitBookkeeping(p);
        if (p->pendingFacing != 0) {
            if (p->pendingFacing != p->facing) PlayerTurn(p);
            p->pendingFacing = 0;
        }
        if (!v1 && p->specialFlags[kFlagInvisible]) p->visible = 0;
        if (StateBehaviours(p)) continue;
        // After one landing this passes false, so the re-run cannot land the player again.
        if (Physics(p, !landed)) {
            landed = true;
            continue;
        }
        break;
    }
    if (!hitPause) {
        KnockOut(p);
        Counters(p);
    }
    if (v1 || !hitPause) {
        float scale = PlayerStateScale(p);
        p->drawOffsetX += float(p->facing) * float(p->constants.sizeDrawOffsetX) * scale;
        p->drawOffsetY += float(p->constants.sizeDrawOffsetY) * scale;
    }
    // The order matters: the stage clamp settles the position, the camera then updates, and the
    // screen position is worked out from the new camera, with its own screen clamp.
    PlayerStageBound(p);
    CharCameraUpdate();
    PlayerScreenPosUpdate(p);
    HoldTargets(p);
    // Written last, so a matching time tells ClearBinder that the binder has completed this tick.
    if (Game) p->lastTick = Game->gameTime;
}

// A negative bindTime binds without end, since only positive times count down. The position is
// rebuilt from the references on each call, so the bounds, camera and screen position are brought
// up to date again afterwards.
void PlayerBindToUpdate(Player* p) {
    if (!p || p->bindTime == 0) return;
    if (p->bindFacingRef && p->bindFacingMul != 0) p->facing = *p->bindFacingRef * p->bindFacingMul;
    if (p->bindPosXRef && p->bindPosYRef) {
        // The offset follows the facing of the bound-to side when there is one: at 200, facing -1,
        // an offset of 20 gives 180.
        int32_t facing = p->bindFacingRef ? *p->bindFacingRef : p->facing;
        p->posX = *p->bindPosXRef + p->bindOffsetX * float(facing);
        p->posY = *p->bindPosYRef + p->bindOffsetY;
    }
    if (p->bindTime > 0) --p->bindTime;
    PlayerStageBound(p);
    CharCameraUpdate();
    PlayerScreenPosUpdate(p);
}

void PlayerScreenBound(Player* p) {
    if (GametypeM() && !p->alive) return;
    float scale = PlayerCharScale(p);
    // Front and back widths become left and right by facing: facing 1 puts the front width on the
    // right, facing -1 on the left.
    int32_t leftWidth = p->facing == -1 ? p->edgeWidthFront : p->edgeWidthBack;
    int32_t rightWidth = p->facing == 1 ? p->edgeWidthFront : p->edgeWidthBack;
    int32_t left = RoundToInt(double(leftWidth) * scale);
    int32_t right = RoundToInt(double(rightWidth) * scale);
    PlayerScreenEdges(p);
    p->posX = std::max(p->posX, float(int64_t(p->screenEdgeLeft) + left));
    // Applied last, so the right edge wins if the widths leave no room between the two. With a
    // right edge of 160 and a width of 15, posX stops at 145.
    p->posX = std::min(p->posX, float(int64_t(p->screenEdgeRight) - right));
}

void PlayerStageBound(Player* p) {
    if (GametypeM() && !p->alive) return;
    float scale = CharStageScale();
    // The bounds are given in stage units, so they are scaled before the comparison: -150 at scale
    // 2 is -300.
    p->posX = std::max(p->posX, float(CharStageLeftBound()) * scale);
    p->posX = std::min(p->posX, float(CharStageRightBound()) * scale);
}
