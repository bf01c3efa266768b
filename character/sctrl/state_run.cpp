// Running a player's states: the current state with its entry settings and
// persistence rules, the special states, and the players a controller reaches.
#include <cstring>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/state_owner.h"
#include "character/sctrl/statedef.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

bool InHitPause(const Player* p) {
    return p->hitPauseTime >= 1;
}

// StateRun calls this while stateTime is 0 and no hit pause holds the player. The expressions are
// evaluated against the player as the lines above have already changed it, so moving a step can
// alter a later result. For the types, physics, juggle, anim and ctrl, -1 means leave the present
// value.
void ApplyEntrySettings(Player* p, const StateDef* def, const PlayerRelatives& r) {
    if (ExprEvalInt(p, &def->hitCountPersist, 1) == 0) {
        p->hitCount = 0;
        p->uniqHitCount = 0;
    }
    if (ExprEvalInt(p, &def->moveHitPersist, 1) == 0) {
        p->moveContact = 0;
        p->moveContactTime = 0;
    }
    // Kept in a variable because the answer is used twice: here for the attribute and active flag,
    // and after the juggle step for the guard distance.
    bool hitDefKept = ExprEvalInt(p, &def->hitDefPersist, 1) != 0;
    if (!hitDefKept) {
        p->hitDef.attr = 0;
        p->hitDef.active = 0;
    }
    if (def->sprPriorityGiven) p->sprPriority = ExprEvalInt(p, &def->sprPriority, 1);
    int32_t controllers = def->controllers ? def->controllers->capacity : 0;
    if (controllers > kStateMaxControllers) {
        ErrorMessage.Printf("state %i can only have max of %i controllers", p->stateNo, kStateMaxControllers);
        ScriptFatalExit();
    }
    // One byte per pool slot, used or not, because StateRun indexes the counters by slot. Clearing
    // them lets a controller that fires once per entry fire again.
    std::memset(p->ctrlCounters, 0, size_t(controllers));
    if (def->type != -1) p->stateType = def->type;
    if (def->moveType != -1) p->moveType = def->moveType;
    if (def->physics != -1) p->physics = def->physics;
    // The turn has to precede the velocity settings, since velSetX is multiplied by facing and so
    // counts in the direction the player ends up with.
    if (r.p2 && ExprEvalInt(p, &def->faceP2, 1) != 0 && PlayerDistX(p, r.p2) < 0.0f) PlayerTurn(p);
    int32_t juggle = ExprEvalInt(p, &def->juggle, 1);
    if (juggle < -1) {
        WarnPlayer(p, "Illegal juggle points");
    } else if (juggle != -1) {
        p->hitDef.juggleCost = juggle;
    }
    if (!hitDefKept) p->hitDef.guardDist = p->constants.sizeAttackDist;
    float vx = ExprEvalFloat(p, &def->velSetX);
    // Unset has its own marker, so a velocity of 0 is a real setting that stops the player.
    if (vx != kSCtrlUnset) p->velX = PlayerToGameUnits(vx, p) * float(p->facing);
    float vy = ExprEvalFloat(p, &def->velSetY);
    if (vy != kSCtrlUnset) p->velY = PlayerToGameUnits(vy, p);
    int32_t anim = ExprEvalInt(p, &def->anim, 1);
    if (anim < -1) {
        WarnPlayer(p, "illegal anim number");
    } else if (anim != -1) {
        PlayerChangeAnim(p, anim);
    }
    int32_t ctrl = ExprEvalInt(p, &def->ctrl, 1);
    if (ctrl < -1 || ctrl > 1) WarnPlayer(p, "ctrl in statedef should be 1 or 0");
    // A value of 5 warns and gives control 1, while -3 warns and leaves control as it was; -1
    // leaves it silently.
    if (ctrl > 1) {
        p->ctrl = 1;
    } else if (ctrl >= 0) {
        p->ctrl = ctrl;
    }
    int32_t power = ExprEvalInt(p, &def->powerAdd, 1);
    if (Player* owner = r.powerOwner) {
        // A set powerRef takes the place of the owner's own power field as the present value. The
        // sum is made in 64 bits and saturated, so a huge powerAdd cannot wrap around.
        int32_t current = owner->powerRef ? *owner->powerRef : owner->power;
        PlayerSetPower(owner, Int64ToIntSat(int64_t(current) + power));
    }
}

// The triggers of one controller, tested with the command list emptied first.
bool Fires(Player* p, const SCtrl* c) {
    p->ai.aiCommandUse[0] = -1;
    return TrigArrayTest(c->triggers, p, c->groupCount) != 0;
}

}  // namespace

void PlayerGetRelatives(PlayerRelatives* relatives, Player* player) {
    *relatives = PlayerRelatives{};
    // In game type M there is no p2, and the player is its own power owner whatever its team side.
    bool versus = !Game || Game->settings.gameType != kGameTypeM;
    if (versus) relatives->p2 = player->p2;
    // A team's power is its first player's; a player on no team owns its own.
    int32_t ownerSlot = player->teamSide == 1 ? 1 : player->teamSide == 2 ? 2 : 0;
    relatives->powerOwner = versus && ownerSlot ? PlayerAtSlot(ownerSlot) : player;
    switch (player->slot) {
        case 1:
        case 2:
        case 3:
        case 4:
            // Slots 1 and 3 are partners, and so are 2 and 4: slot 3 looks up 1, slot 2 looks up
            // 4. Other slots get no partner.
            relatives->partner = PlayerAtSlot(player->slot > 2 ? player->slot - 2 : player->slot + 2);
            break;
        default:
            break;
    }
    // The id is compared because the parent's record may since hold a different player; a mismatch
    // leaves the parent unset.
    if (player->parent && player->parent->id == player->parentId) relatives->parent = player->parent;
    relatives->root = player->root;
}

int StateRun(Player* player) {
    PlayerRelatives r;
    PlayerGetRelatives(&r, player);
    // A custom table replaces the player's own entirely: a number it lacks counts as missing, with
    // no second search in the own states.
    const StateDef* def =
        StateFindDef(player->customStates ? player->customStates : player->ownStates, player->stateNo);
    if (!InHitPause(player)) {
        if (!def) {
            player->stateExists = 0;
            if (player->stateTime == 0) {
                player->hitCount = 0;
                player->uniqHitCount = 0;
                player->moveContact = 0;
                player->moveContactTime = 0;
                player->hitDef.attr = 0;
            }
            return 0;
        }
        player->stateExists = 1;
        if (player->stateTime == 0) ApplyEntrySettings(player, def, r);
    }
    // Reached during hit pause too, so that controllers marked ignoreHitPause still run; the entry
    // settings and stateExists are left alone then.
    if (!def || !def->controllers) return 0;

    int changed = 0;
    Pool<SCtrl>* controllers = def->controllers;
    // The loop index also addresses ctrlCounters, so it must stay below that array's size.
    int32_t count = controllers->capacity < kPlayerCtrlCounters ? controllers->capacity : kPlayerCtrlCounters;
    for (int32_t i = 0; i < count; ++i) {
        if (!controllers->IsUsed(i)) continue;
        const SCtrl* c = controllers->At(i);
        int8_t& counter = player->ctrlCounters[i];
        bool mayRun = !InHitPause(player) || c->ignoreHitPause;
        if (counter == 0 && mayRun && Fires(player, c)) {
            // The counter is a byte: larger persistence values keep their low eight bits.
            counter = int8_t(c->persistent > 0 ? c->persistent : 1);
            int32_t result = SCtrlRun(player, c, &r);
            if (result & kSCtrlBitStateChanged) changed = 1;
            // Leaving here skips the countdown below, so this controller's counter keeps its full
            // value and the later controllers do not run. A state change without the stop bit lets
            // the loop go on.
            if (result & kSCtrlBitStop) return changed;
        }
        // With persistent 3 the counter is set to 3 and drops to 2 at once, then 1, then 0, so the
        // triggers are tested again on the third run after firing. With persistent 0 it stays at 1
        // until the next entry clears it. A pause that holds the controller back also freezes its
        // count.
        if (c->persistent > 0 && mayRun) counter = counter > 0 ? int8_t(counter - 1) : int8_t(0);
    }
    return changed;
}

void StateRunNumbered(Player* player, int32_t stateNo, int32_t flags) {
    bool custom = player->customStates != nullptr;
    StateDefTable* table = (flags & 1) || !custom ? player->ownStates : player->customStates;
    // Flags 3 runs the own states only outside a custom state, and flags 7 runs them in both
    // cases. Flags 6 switches to the custom table while one is set.
    if (!table || (!(flags & 2) && !custom) || (!(flags & 4) && custom)) return;
    const StateDef* def = StateFindDef(table, stateNo);
    if (!def || !def->controllers) return;
    PlayerRelatives r;
    PlayerGetRelatives(&r, player);
    Pool<SCtrl>* controllers = def->controllers;
    for (int32_t i = 0; i < controllers->capacity; ++i) {
        if (!controllers->IsUsed(i)) continue;
        const SCtrl* c = controllers->At(i);
        // Read again for each controller, so a hit pause that begins midway holds back the rest of
        // the list.
        if (InHitPause(player) && !c->ignoreHitPause) continue;
        if (!Fires(player, c)) continue;
        if (SCtrlRun(player, c, &r) & kSCtrlBitStop) return;
    }
}
