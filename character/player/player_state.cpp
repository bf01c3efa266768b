// State, life, power and animation changes of a player, and turning.
#include <algorithm>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim_inst.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

constexpr int32_t kRoundFighting = 2;
constexpr int32_t kRoundOver = 3;
constexpr int32_t kRoundWinPoses = 4;
constexpr int32_t kWinIconOtherTeam = 6;
constexpr int32_t kActionTurnStand = 5;
constexpr int32_t kActionTurnCrouch = 6;

ActionSet* OwnAnims(const Player* p) {
    return p->charData ? p->charData->anims : nullptr;
}

}  // namespace

// The change is made even when the state is missing; the result and the warning are the sole
// difference. State 0 counts as existing without a lookup. Other numbers are looked up in
// customStates while those are set, otherwise in the player's own states.
int PlayerChangeState(int32_t n, Player* p) {
    bool exists = n == 0;
    if (!exists) exists = StateFindDef(p->customStates ? p->customStates : p->ownStates, n) != nullptr;
    int32_t old = p->stateNo;
    p->prevStateNo = old;
    p->stateNo = n;
    p->stateTime = 0;
    if (exists) return 1;
    WarnPlayerf(p, "changed to invalid state %i (from state %i)\n", n, old);
    return 0;
}

void PlayerSetLife(Player* p, int32_t value) {
    int32_t round = CharRoundState();
    if (round == kRoundOver && p->alive && CharRoundTick() >= CharRoundOverHitTime()) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    int32_t life = std::clamp(value, 0, std::max(p->lifeMax, 0));
    if (life == 0 && CharNoKo()) life = 1;
    // Helpers of other types than player stay at 1 life. Reaching 0 here leaves alive set; the
    // knock-out step of the tick clears it.
    if (life <= 0 && p->isHelper && p->helperType != kHelperPlayer) life = 1;
    p->life = life;
    if (life <= 0 && !p->isHelper && round == kRoundFighting) {
        Player* attacker = p->getHit.lastAttacker;
        if (attacker)
            CharWinIconRecordKo(p->teamSide, attacker->teamSide, p->getHit.lastHitAttr);
        else
            CharWinIconRecord(p->teamSide == 1 ? 2 : 1, kWinIconOtherTeam);
    }
}

// Defence 200 gives 0.5 and defence 50 gives 2. Zero or less counts as 1, which avoids the
// division by zero.
float PlayerBaseDefenceMul(const Player* p) {
    int32_t defence = p->constants.dataDefence;
    return 100.0f / float(defence > 0 ? defence : 1);
}

// Power is written through powerRef, so a player without one is skipped. Without powerMaxRef the
// ceiling is 0 and any value becomes 0.
void PlayerSetPower(Player* p, int32_t value) {
    int32_t round = CharRoundState();
    if (round == kRoundOver || round == kRoundWinPoses) return;
    if (!p->powerRef) return;
    int32_t max = p->powerMaxRef ? *p->powerMaxRef : 0;
    *p->powerRef = std::clamp(value, 0, std::max(max, 0));
}

void PlayerChangeAnimRaw(int32_t action, Player* p) {
    if (!AnimInstChange(p->anim, action)) {
        p->animInvalid = 1;
        WarnPlayerf(p, "Changed to invalid action %i", action);
        return;
    }
    AnimInstRestart(p->anim);
    p->animInvalid = 0;
}

void PlayerChangeAnimElemRaw(Player* p, int32_t action, int32_t element) {
    if (!AnimInstChange(p->anim, action)) {
        p->animInvalid = 1;
        WarnPlayerf(p, "Changed to invalid action %i", action);
        return;
    }
    p->animInvalid = 0;
    // Script elements count from 1, the animation instance from 0. A bad element restarts the
    // action, and animInvalid stays 0 because the action itself was found.
    if (!AnimInstSetElem(p->anim, element - 1)) {
        WarnPlayerf(p, "Changed to invalid animelem %i within action %i", element, action);
        AnimInstRestart(p->anim);
    }
}

namespace {

// The action set is swapped before the Raw functions run, so that the change is made with the new
// set in place.
void UseOwnAnims(Player* p) {
    if (p->anim) p->anim->actionSet = OwnAnims(p);
    p->animFromOwner = 0;
}

void UseOwnerAnims(Player* p) {
    bool custom = p->customStates != nullptr;
    if (!custom) WarnPlayer(p, "used Anim2 outside of custom state");
    // Outside a custom state, or without customAnims, this falls back to the player's own set, yet
    // animFromOwner is still set.
    if (p->anim) p->anim->actionSet = custom && p->customAnims ? p->customAnims : OwnAnims(p);
    p->animFromOwner = 1;
}

}  // namespace

void PlayerChangeAnim(Player* p, int32_t action) {
    UseOwnAnims(p);
    PlayerChangeAnimRaw(action, p);
}

void PlayerChangeAnimElem(Player* p, int32_t action, int32_t element) {
    UseOwnAnims(p);
    PlayerChangeAnimElemRaw(p, action, element);
}

void PlayerChangeAnim2(Player* p, int32_t action) {
    UseOwnerAnims(p);
    PlayerChangeAnimRaw(action, p);
}

void PlayerChangeAnim2Elem(Player* p, int32_t action, int32_t element) {
    UseOwnerAnims(p);
    PlayerChangeAnimElemRaw(p, action, element);
}

void PlayerTurn(Player* p) {
    p->facing = -p->facing;
    InputBufSetFacing(&p->inputBuf, p->facing == -1 ? 1 : 0);
}

void PlayerAutoTurn(Player* other, Player* p) {
    if (!p->ctrl && CharRoundState() < kRoundOver) return;
    // A positive product means the other player is behind: at 50 with the other at 20 and facing
    // 1, it is 30 and the player turns. Equal positions give 0 and no turn.
    if ((p->posX - other->posX) * float(p->facing) <= 0.0f) return;
    if (p->specialFlags[kFlagNoAutoTurn]) return;
    PlayerTurn(p);
    int32_t action = p->stateType == kStateTypeStand    ? kActionTurnStand
                     : p->stateType == kStateTypeCrouch ? kActionTurnCrouch
                                                        : -1;
    // Other state types, such as air, turn without a change of action.
    if (action >= 0) AnimInstChange(p->anim, action);
}

float SignF(float x) {
    return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f;
}
