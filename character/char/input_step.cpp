// The input step of one player per tick: one button event into the command
// buffer, matching and label timers, the button skips of the round, and the
// engine's own control transitions (walk, jump, air jump, crouch, guard).
#include "character/char/input_step.h"

#include <cstdint>

#include "character/ai/ai_block.h"
#include "character/char/chardata.h"
#include "character/char/command.h"
#include "character/fight/projectile.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/sprite/palette.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"

namespace {

// Screen modes the skips look at.
constexpr int32_t kScreenWin = 6;
constexpr int32_t kScreenSurvivalResults = 7;
constexpr int32_t kScreenLast = 8;
// The win poses can be cut short to this many ticks before their end.
constexpr int32_t kWinPoseTail = 17;

enum Wish { kWishNone, kWishJump, kWishWalk, kWishAirJump, kWishCrouch, kWishGuard };

bool IsAttackPress(int32_t event) {
    return event >= KeySlotA && event <= KeySlotZ;
}

// A press of a, b, c, x, y or z skips the round intro, moves a posing scene
// on, or shortens the win poses.
void SkipByButton() {
    int32_t mode = CharScreenMode();
    int32_t roundState = CharRoundState();
    int32_t tick = CharRoundTick();
    bool scene = mode == kScreenWin || mode == kScreenSurvivalResults;
    bool outside = !scene && mode != kScreenLast;
    if (outside) {
        bool intro = roundState == kRoundStateIntro || (roundState == kRoundStateFadeIn && tick > 2);
        if (intro && CharIntroCounter() <= int64_t(CharRoundDisplayTime()) + 2 && !CharIntroSkipRequested()) {
            int32_t height = Game ? Game->settings.gameHeight : 0;
            int32_t speed = height * 10 / 240;
            if (CharRoundNo() > 1) speed *= 2;
            CharIntroSkipRequest(speed);
        }
    }
    if (scene && CharScenePhase() == 1) CharScenePhaseSet(2, 0);
    if (outside && roundState == kRoundStateWinPoses) {
        int32_t end = CharWinPoseEndTick() - kWinPoseTail;
        if (tick > CharOverWinTime() && tick < end) {
            PalFxScreenSetMul(256, 256, 256);
            CharWinPoseSkip(end);
        }
    }
}

// The move time left to the player in the pause that runs, or -1 when none runs.
int32_t PauseMoveTimeLeft(const Player* p) {
    int32_t kind = Game ? Game->activePause : -1;
    if (kind == 0) return p->pauseMoveTime;
    if (kind == 1) return p->superMoveTime;
    return -1;
}

void CountDownLabels(Player* p) {
    if (p->cmdBuffer.hitPause) return;
    // A pause that holds the player keeps its commands alive until it ends.
    uint8_t floor = PauseMoveTimeLeft(p) == 0 ? 2 : 0;
    for (uint8_t& timer : p->labelTimers) {
        if (timer > floor) --timer;
    }
}

bool RanThisTick(const Player* p) {
    return Game && p->slot >= 0 && size_t(p->slot) < Game->ranThisTick.size() &&
           Game->ranThisTick[size_t(p->slot)];
}

bool HasLiveProjectile(const Player* p) {
    return p->projectiles && ProjCountActive(p->projectiles) > 0;
}

bool GuardFlagBlocks(const Player* p) {
    switch (p->stateType) {
        case kStateTypeStand:
            return p->specialFlags[kFlagNoStandGuard] != 0;
        case kStateTypeCrouch:
            return p->specialFlags[kFlagNoCrouchGuard] != 0;
        case kStateTypeAir:
            return p->specialFlags[kFlagNoAirGuard] != 0;
        default:
            return false;
    }
}

// Holding back against an attack: sets the guard flag and, within an
// attacker's guard distance, asks for the guard.
void GuardTest(Player* p, int32_t held, Wish* wish) {
    p->guardFlag = 0;
    if (!Game || Game->settings.gameType == kGameTypeM || !(held & kCmdBitBack)) return;
    bool idleReady = p->moveType == kMoveTypeIdle && (p->ctrl || p->stateNo == 52);
    bool guardHit = p->stateNo == 151 || p->stateNo == 153 || p->stateNo == 155;
    if (!(idleReady || guardHit) || GuardFlagBlocks(p) || (held & kCmdBitUp)) return;
    for (int32_t slot = Game->firstActive; slot <= Game->lastActive; ++slot) {
        Player* q = PlayerAtSlot(slot);
        if (!q || !q->active || q->teamSide == 0 || q->teamSide == p->teamSide) continue;
        if (q->moveType != kMoveTypeAttack && !HasLiveProjectile(q)) continue;
        p->guardFlag = 1;
        if (PlayerInAttackGuardDist(q, p)) *wish = kWishGuard;
    }
}

Wish WishFromKeys(const Player* p, int32_t held, int32_t event, bool* stay) {
    bool forward = held & kCmdBitFwd;
    bool back = held & kCmdBitBack;
    switch (p->stateType) {
        case kStateTypeStand:
            if (held & kCmdBitUp) return kWishJump;
            if (held & kCmdBitDown) return kWishCrouch;
            if (forward != back) return kWishWalk;
            return kWishNone;
        case kStateTypeCrouch:
            *stay = (held & kCmdBitDown) != 0;
            return kWishNone;
        case kStateTypeAir:
            return event == KeySlotJump ? kWishAirJump : kWishNone;
        default:
            return kWishNone;
    }
}

void StopUnlessRunning(Player* p) {
    if (p->stateNo != 100) p->velX = 0.0f;
}

// A wish the player may not follow (no control, "nowalk", a jump at the
// round's end) is handled as no wish: a walk ends, a crouch stands up.
void Transition(Player* p, Wish wish, bool stay) {
    switch (wish) {
        case kWishJump:
            if (!p->ctrl || CharRoundState() == kRoundStateOver) break;
            PlayerChangeState(40, p);
            return;
        case kWishWalk:
            if (!p->ctrl || p->specialFlags[kFlagNoWalk]) break;
            if (p->stateNo != 20) PlayerChangeState(20, p);
            return;
        case kWishAirJump:
            // The height is in the character's units, the position in the game's.
            if (!p->ctrl || p->airJumpsLeft <= 0 ||
                -p->posY <= float(p->constants.movementAirJumpHeight) * PlayerCharScale(p))
                break;
            PlayerChangeState(45, p);
            --p->airJumpsLeft;
            return;
        case kWishCrouch:
            if (!p->ctrl) break;
            StopUnlessRunning(p);
            if (p->stateNo != 10 && p->stateNo != 11) PlayerChangeState(10, p);
            return;
        case kWishGuard: {
            if (p->moveType != kMoveTypeIdle || !p->ctrl) break;
            int32_t s = p->stateNo;
            if (s != 120 && s != 130 && s != 131 && s != 132 && s != 140) {
                if (p->stateType != kStateTypeAir) StopUnlessRunning(p);
                PlayerChangeState(120, p);
            }
            p->guardFlag = 1;
            return;
        }
        case kWishNone:
            break;
    }
    if (p->stateNo == 20) {
        // Straight back to standing, without looking state 0 up.
        p->prevStateNo = 20;
        p->stateNo = 0;
        p->stateTime = 0;
    } else if (p->stateType == kStateTypeCrouch && p->ctrl && !stay) {
        PlayerChangeState(12, p);
    }
}

// Pressing buttons while being hit shortens the time before recovering.
void MashRecovery(Player* p) {
    GetHitVars& h = p->getHit;
    if (p->stateType == kStateTypeLying) {
        h.recoverTime = int32_t(double(h.recoverTime) * 0.75);
    } else if (h.fallCount > 0) {
        h.recoverTime = int32_t(double(h.recoverTime) * 0.9);
    }
}

}  // namespace

void PlayerInputStep(Player* p) {
    if (!p) return;
    int32_t event = InputBufPop(&p->inputBuf);
    if (!p->ai.aiControlled && IsAttackPress(event)) SkipByButton();

    if (p->frozen) return;
    if (p->inputIgnored) {
        if (p->isHelper) return;
        InputBufClearButtons(&p->inputBuf);
        p->inputResync = 1;
        event = 0;
    } else if (p->inputResync) {
        if (p->keyMap) InputBufPollKeys(&p->inputBuf, *p->keyMap);
        p->inputResync = 0;
    }
    if (!CharSceneTakesInput()) return;

    CommandBuffer& buffer = p->cmdBuffer;
    if (p->hitPauseTime > 0) buffer.hitPause = 1;
    buffer.held = p->inputIgnored ? 0 : CmdKeyStateBits(&p->inputBuf);
    CountDownLabels(p);

    int32_t gameTime = Game ? Game->gameTime : 0;
    const Player* root = p->root;
    if (root && root->ai.aiControlled) {
        int32_t ownHitPause = buffer.hitPause;
        buffer = root->cmdBuffer;
        buffer.hitPause = ownHitPause;
    } else {
        CmdBufInput(event, &buffer, &p->inputBuf, gameTime);
    }

    int32_t cursor = buffer.readCursor;
    if (p->commands)
        CmdListUpdate(p->commands, p->labelTimers, p->labelStamps, &buffer, gameTime, kCmdKindNormal);
    if (p->charData) {
        // "recovery" always comes from the character's own commands.
        buffer.readCursor = cursor;
        CmdListUpdate(&p->charData->commands, p->labelTimers, p->labelStamps, &buffer, gameTime,
                      kCmdKindRecovery);
    }
    AiForceCommands(p);
    if (p->hitPauseTime <= 0 && RanThisTick(p) && buffer.hitPause == 1) buffer.hitPause = 0;

    bool stay = false;
    int32_t held = buffer.held;
    Wish wish = WishFromKeys(p, held, event, &stay);
    GuardTest(p, held, &wish);
    if ((held & kCmdBitFwd) && (held & kCmdBitBack)) wish = kWishNone;
    if (p->inputDisabled) {
        for (uint8_t& timer : p->labelTimers) timer = 0;
        wish = kWishNone;
        stay = false;
    }
    Transition(p, wish, stay);

    if (event != 0 && p->moveType == kMoveTypeHit) MashRecovery(p);
}
