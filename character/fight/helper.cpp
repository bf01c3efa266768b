/*
 * Runs helpers out of player records that already sit in the table above the root slots. Creation
 * picks an inactive record, lends it the parent's character data, sprites and states, resets it,
 * enters its first state and only then links and places it. Removal cuts the links other players
 * hold and deactivates the record, which stays in the table for the next creation. The parameter
 * expressions are evaluated against the parent, so its values at that moment decide. Counting and
 * finding share one walk over the active slots.
 */
#include "character/fight/helper.h"

#include <cstring>
#include <string>

#include "character/char/chardata.h"
#include "character/fight/projectile.h"
#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/projectile_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/state_owner.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/pal_list.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

Player* SlotPlayer(int32_t s) {
    if (!Game || s < 0 || size_t(s) >= Game->players.size()) return nullptr;
    return Game->players[size_t(s)];
}

// Calls f for each active helper of x's family with the id (0 any), in slot
// order, until f returns true.
template <class F>
void ForEachHelper(Player* x, int32_t id, F&& f) {
    if (!Game || !x) return;
    // When x is itself a helper, its root's helpers match as well, so a helper can count or find
    // its siblings.
    Player* root = x->root ? x->root : x;
    for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
        Player* q = SlotPlayer(s);
        if (!q || !q->active || !q->isHelper) continue;
        if (q->root != x && q->root != root) continue;
        if (id != 0 && q->helperId != id) continue;
        if (f(q)) return;
    }
}

// Callers skip the palette list for a record whose mask has no bit set.
bool HasMask(const Player* p) {
    for (uint32_t word : p->palMask)
        if (word != 0) return true;
    return false;
}

// The range includes slotCount itself. An empty table entry is passed over: a helper needs a
// record already allocated there. The caller must have checked Game.
Player* FreeHelperSlot() {
    for (int32_t s = kPlayerRootSlots + 1; s <= Game->slotCount; ++s) {
        Player* q = SlotPlayer(s);
        if (q && !q->active) return q;
    }
    return nullptr;
}

// A negative result is replaced by 0 with a warning, so a state number of -5 enters state 0.
int32_t AtLeastZero(Player* p, const Expr& e, const char* warning) {
    int32_t v = ExprEvalInt(p, &e, 1);
    if (v >= 0) return v;
    WarnPlayer(p, warning);
    return 0;
}

// The size keys given in the parameter record replace the parent's constants.
void TakeSizes(Player* p, const HelperSpec& s, CharConstants* k) {
    // The expressions run on the parent p, but the results go to k, the helper's own constants, so
    // the parent's sizes don't change. A key left unset keeps the copied value.
    for (auto [e, field] :
         {std::pair{&s.sizeXScale, &k->sizeXScale}, std::pair{&s.sizeYScale, &k->sizeYScale}}) {
        float v = ExprEvalFloat(p, e);
        if (v != kSCtrlUnset) *field = v;
    }
    for (auto [e, field] :
         {std::pair{&s.sizeGroundBack, &k->sizeGroundBack},
          std::pair{&s.sizeGroundFront, &k->sizeGroundFront}, std::pair{&s.sizeAirBack, &k->sizeAirBack},
          std::pair{&s.sizeAirFront, &k->sizeAirFront}, std::pair{&s.sizeHeight, &k->sizeHeight},
          std::pair{&s.sizeProjDoScale, &k->sizeProjDoScale}, std::pair{&s.sizeHeadPosX, &k->sizeHeadPosX},
          std::pair{&s.sizeHeadPosY, &k->sizeHeadPosY}, std::pair{&s.sizeMidPosX, &k->sizeMidPosX},
          std::pair{&s.sizeMidPosY, &k->sizeMidPosY}, std::pair{&s.sizeShadowOffset, &k->sizeShadowOffset}}) {
        // Only the unset marker is skipped; an explicit 0 is a real size and is stored.
        int32_t v = ExprEvalInt(p, e, 1);
        if (v != kSCtrlUnsetInt) *field = v;
    }
}

}  // namespace

Player* HelperCreate(Player* p, const HelperSpec* spec, Player* p2) {
    if (!Game || !p || !spec || !p->charData) return nullptr;
    const HelperSpec& s = *spec;
    Player* h = FreeHelperSlot();
    if (!h) return nullptr;
    // The one step that can fail comes before the slot is taken, so a failed
    // copy leaves the slot as it was and no half-made player.
    int32_t ownPal = ExprEvalInt(p, &s.ownPal, 0);
    if (ownPal && (!p->fxSprites || !SprSetRecopy(h->ownSprites, p->fxSprites))) return nullptr;

    CharData* cd = p->charData;
    h->charData = cd;
    // Points into the parent's character data, so that data must outlive the helper.
    h->commands = &cd->commands;
    h->ownStates = p->ownStates;
    PlayerSetActive(h->slot, 1);
    h->sprites = ownPal ? h->ownSprites : p->sprites;
    h->fxSprites = p->fxSprites;
    // The record's animation and projectile objects stay with it from use to use, so they are
    // pointed at this parent's data before anything draws from them.
    if (h->anim) {
        h->anim->actionSet = cd->anims;
        h->anim->sprites = h->sprites;
    }
    if (h->projectiles) {
        h->projectiles->anims = cd->anims;
        h->projectiles->sprites = h->fxSprites;
    }
    // The mask is taken off the list and added again so that it is registered with the sprites
    // just copied.
    if (ownPal && HasMask(h)) {
        PalListRemove(h->palMask);
        PalListAddSprSet(h->sprites, h->palMask);
    }

    if (!s.name.empty()) {
        CharNameCopy(h->name, s.name);
    } else {
        CharNameCopy(h->name, std::string(PlayerWarnName(p)) + "'s helper");
    }
    h->id = Game->playerIdCounter++;
    // Copied first, so that the size keys given in the record can then replace single fields.
    h->constants = p->constants;
    TakeSizes(p, s, &h->constants);

    h->palNo = p->palNo;
    h->teamSide = p->teamSide;
    // The reset precedes the state change, the links and the position, all of which are set on the
    // clean record.
    PlayerReset(h);
    std::memset(h->var, 0, sizeof h->var);
    std::memset(h->fvar, 0, sizeof h->fvar);

    PlayerChangeState(AtLeastZero(p, s.stateNo, "illegal helper stateno"), h);
    // A provisional position, the parent's own. The final one is worked out below from the
    // position type.
    h->posX = p->posX;
    h->posY = p->posY;
    h->keyMap = p->keyMap;
    if (ExprEvalInt(p, &s.keyCtrl, 1) == 0) {
        h->inputIgnored = 1;
    } else {
        h->inputBuf = p->inputBuf;
        h->cmdBuffer = p->cmdBuffer;
    }

    h->helperId = AtLeastZero(p, s.id, "negative helper ID");
    h->parentId = p->id;
    h->parent = p;
    // A helper made by another helper takes over that helper's root, so each helper points
    // straight at the root however deep the chain.
    h->root = p->root ? p->root : p;
    h->helperType = s.helperType;

    float ox = 0.0f, oy = 0.0f;
    int32_t facing = 1;
    PlayerPosTypeOrigin(p, s.posType, p2, &ox, &oy, nullptr, nullptr, &facing, nullptr);
    float scale = PlayerStateScale(p);
    h->facing = facing;
    // The x offset is mirrored by the origin's facing, the y offset is not. With facing -1, scale
    // 1, an offset of 30 and an origin of 100, x becomes 70.
    h->posX = float(facing) * scale * float(ExprEvalInt(p, &s.posX, 1)) + ox;
    h->posY = scale * float(ExprEvalInt(p, &s.posY, 1)) + oy;
    // Flips the helper only after its offset was applied, so turning it round does not move it to
    // the other side.
    if (ExprEvalInt(p, &s.facing, 1) == -1) h->facing = -h->facing;
    // Uses the final facing, so it has to follow the flip above.
    InputBufSetFacing(&h->inputBuf, h->facing == -1 ? 1 : 0);

    if (h->helperType != kHelperPlayer) {
        h->screenBound = h->moveCameraX = h->moveCameraY = h->playerPush = 0;
    }
    h->pauseMoveTime = AtLeastZero(p, s.pauseMoveTime, "illegal helper pausemovetime");
    h->superMoveTime = AtLeastZero(p, s.superMoveTime, "illegal helper supermovetime");
    // Not hittable on the tick it was made.
    h->hitByAttr1 = 0;
    h->hitByTime1 = 1;
    // The search for the nearest enemy needs the helper's final position and team side.
    h->p2 = PlayerFindNearestEnemy(h);
    std::memset(h->specialFlags, 0, sizeof h->specialFlags);

    // Marks the slot as already run in this tick.
    if (size_t(h->slot) < Game->ranThisTick.size()) Game->ranThisTick[size_t(h->slot)] = 1;
    Game->helperCreatedThisTick = 1;
    return h;
}

void HelperDestroy(Player* h) {
    if (!h || !h->isHelper) return;
    TargetDropAll(h, nullptr);
    if (Game) {
        for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
            Player* q = SlotPlayer(s);
            if (!q || !q->active || q == h) continue;
            // Nobody may stay bound to a record that can soon belong to another helper, so a
            // running bind is ended as well as unlinked.
            if (q->bindTarget == h && q->bindTime != 0) {
                q->bindTime = 0;
                q->bindTarget = nullptr;
            }
            // Whoever runs the helper's states goes back to its own.
            if (q->customStates && q->customOwnerSlot == h->slot) StateLeaveCustom(q);
            // Its own helpers lose their parent: the record keeps its id
            // until the slot is taken again, so the id test alone would
            // still find it.
            if (q->parent == h) q->parent = nullptr;
        }
    }
    PlayerClearLinksTo(h);
    PlayerReleaseAfterImage(h);
    if (HasMask(h)) PalListRemove(h->palMask);
    // Sprites taken from the parent are not the helper's to free; clearing the pointers keeps the
    // idle record from referring to them.
    h->sprites = nullptr;
    h->fxSprites = nullptr;
    // Last, because from here on FreeHelperSlot can hand the record out again.
    PlayerSetActive(h->slot, 0);
}

int32_t HelperCount(Player* player, int32_t id) {
    int32_t n = 0;
    // Returning false keeps the walk going, so each match is counted.
    ForEachHelper(player, id, [&](Player*) {
        ++n;
        return false;
    });
    return n;
}

Player* HelperFind(Player* player, int32_t id) {
    Player* found = nullptr;
    // Returning true stops the walk at the first match, the one in the lowest slot.
    ForEachHelper(player, id, [&](Player* q) {
        found = q;
        return true;
    });
    return found;
}
