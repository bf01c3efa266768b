// The controllers that act on the players a player has hit (its target
// list), and the binding of a helper to its parent or root.
#include <cstdint>
#include <cstring>

#include "character/char/chardata.h"
#include "character/fight/life_damage.h"
#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/script_private.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "character/sctrl/state_owner.h"
#include "services/core/error.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// BindToTarget's bind points.
enum : int32_t {
    // ParseBindPos stores one of these in slot 1, and ApplyBindToTarget compares against them.
    kBindFoot = 0,
    kBindMid = 1,
    kBindHead = 2,
};

// Parsing.

int ParseTimeIdPos(TextParser* parser, SCtrl* c, CharData* cd) {
    // The offsets are set to 0 first because pos may be absent or hold fewer than two values.
    // TargetBind thus binds at offset 0 by default, unlike BindToTarget, where a missing
    // coordinate stays unset.
    ExprSetFloat(&c->params[3], 0.0f);
    ExprSetFloat(&c->params[4], 0.0f);
    return SCtrlReadIntExpr("time", parser, &c->params[0], cd, 1) &&
           SCtrlReadIntExpr("id", parser, &c->params[2], cd, -1) &&
           SCtrlReadList("pos", parser, "ff", cd, &c->params[3], &c->params[4]) >= 0;
}

// pos = x, y, and optionally a bind point after a further ",".
int ParseBindPos(TextParser* parser, SCtrl* c, CharData* cd) {
    // kSCtrlUnset marks a coordinate that was not written. ApplyBindToTarget then leaves that axis
    // alone, which a default of 0 could not express.
    ExprSetFloat(&c->params[3], kSCtrlUnset);
    ExprSetFloat(&c->params[4], kSCtrlUnset);
    ExprSetInt(&c->params[1], kBindFoot);
    const char* text = TPGetValue(parser, "pos");
    if (!text) return 1;
    const char* end = nullptr;
    int n = ExprParseArgs(text, "ff:,", cd, &end, &c->params[3], &c->params[4]);
    if (n < 1 || !end) return 0;
    // Text that ends after the coordinates is complete, and the bind point stays at the foot. With
    // a single coordinate, y remains unset.
    if (*end == 0) return 1;
    // Anything further must be a comma after two coordinates. For "10, -20, Head" n is 2 and end
    // points at the second comma, so the word read next is "Head" and slot 1 becomes 2.
    if (*end != ',' || n != 2) return 0;
    const char* point = ScanSkipSpace(end + 1);
    // Only the first letter is compared, in either case. An empty word after the comma falls to
    // the default branch and is an error.
    switch (ToLowerAscii(static_cast<unsigned char>(*point))) {
        case 'f':
            return 1;
        case 'm':
            ExprSetInt(&c->params[1], kBindMid);
            return 1;
        case 'h':
            ExprSetInt(&c->params[1], kBindHead);
            return 1;
        default:
            ErrorMessage.Printf("Invalid bind position: %s", point);
            return 0;
    }
}

// The slot for the id is a parameter because TargetLifeAdd needs slots 1 and 2 for kill and
// absolute and so keeps its id in slot 5. The caller must pass the same slot that the Apply
// function gives to ForSelected.
int ParseValueId(TextParser* parser, SCtrl* c, CharData* cd, int idSlot) {
    if (!TPGetValue(parser, "value")) return 0;
    return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0) &&
           SCtrlReadIntExpr("id", parser, &c->params[idSlot], cd, -1);
}

// An axis that is not written is stored as kSCtrlUnset, so the target keeps its speed there
// instead of being stopped with 0.
int ParseTargetVel(TextParser* parser, SCtrl* c, CharData* cd) {
    return SCtrlReadFloatExpr("x", parser, &c->params[3], cd, kSCtrlUnset) &&
           SCtrlReadFloatExpr("y", parser, &c->params[4], cd, kSCtrlUnset) &&
           SCtrlReadFloatExpr("z", parser, &c->params[5], cd, kSCtrlUnset) &&
           SCtrlReadIntExpr("id", parser, &c->params[2], cd, -1);
}

// With nothing written the helper is bound for time 1, with facing 0 and no offset.
int ParseBindToRelative(TextParser* parser, SCtrl* c, CharData* cd) {
    ExprSetFloat(&c->params[3], 0.0f);
    ExprSetFloat(&c->params[4], 0.0f);
    return SCtrlReadIntExpr("time", parser, &c->params[0], cd, 1) &&
           SCtrlReadIntExpr("facing", parser, &c->params[1], cd, 0) &&
           SCtrlReadList("pos", parser, "ff", cd, &c->params[3], &c->params[4]) >= 0;
}

// Execution.

constexpr auto Int = SCtrlSlotInt;
constexpr auto Quiet = SCtrlSlotQuiet;
constexpr auto Float = SCtrlSlotFloat;

// Callers add in 64 bits first, so the sum is exact when it is clamped: 2147483647 + 100 becomes
// 2147483647 and does not wrap to a negative number.
int32_t ClampToInt(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// Calls f(entry, target) for the entries of p's list that the controller
// selects, in list order: the id (slot idSlot, evaluated for each entry) is
// -1 or the target's chainid, and, unless anyGuard, the target is not
// guarding. f returns true to stop. Targets are found by id, so an entry
// of a player that is gone is passed over.
template <class F>
void ForSelected(Player* p, const SCtrl* c, int idSlot, bool anyGuard, F&& f) {
    Pool<TargetEntry>* pool = p->targets;
    if (!pool || pool->usedCount == 0) return;
    // Slots between firstUsed and lastUsed can be free, hence the IsUsed test. The upper bound is
    // read again on each round.
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s) {
        if (!pool->IsUsed(s)) continue;
        TargetEntry* e = pool->At(s);
        Player* t = TargetPlayer(e);
        // These tests come before the id is evaluated, so the id expression does not run for a
        // target that is gone or is ruled out for guarding.
        if (!t || (!anyGuard && t->guardFlag != 0)) continue;
        int32_t id = Int(p, c, idSlot);
        if (id != -1 && id != t->getHit.chainId) continue;
        if (f(e, t)) return;
    }
}

// -1 is allowed and passed on. Anything lower is replaced by 1 with a warning, so the stored time
// is never below -1.
int32_t BindTime(Player* p, const SCtrl* c) {
    int32_t time = Int(p, c, 0);
    if (time < -1) {
        WarnPlayer(p, "set illegal target bindtime");
        time = 1;
    }
    return time;
}

// Writes the bind into every selected list entry and does not move the target itself. The offsets
// are converted to game units by p's scale and rounded to int with saturation. An unset axis keeps
// the offset already in the entry.
void ApplyTargetBind(Player* p, const SCtrl* c) {
    ForSelected(p, c, 2, false, [&](TargetEntry* e, Player*) {
        e->bindTime = BindTime(p, c);
        float x = Float(p, c, 3);
        if (x != kSCtrlUnset) e->bindOffsetX = FloatToIntSat(double(PlayerToGameUnits(x, p)));
        float y = Float(p, c, 4);
        if (y != kSCtrlUnset) e->bindOffsetY = FloatToIntSat(double(PlayerToGameUnits(y, p)));
        return false;
    });
}

// The reverse of TargetBind: p is moved to the target. The callback ends with true, so only the
// first selected target is used, as p can stand in one place only.
void ApplyBindToTarget(Player* p, const SCtrl* c) {
    ForSelected(p, c, 2, false, [&](TargetEntry* e, Player* t) {
        int32_t ox = 0, oy = 0;
        int32_t point = Int(p, c, 1);
        if (point == kBindMid || point == kBindHead) {
            const CharConstants& k = t->constants;
            float scale = PlayerCharScale(t);
            // The middle and head points come from the target's constants and are scaled by the
            // target's size. The offset from pos, in contrast, is converted with p as reference.
            // For the foot both stay 0.
            ox = FloatToIntSat(double(float(point == kBindMid ? k.sizeMidPosX : k.sizeHeadPosX) * scale));
            oy = FloatToIntSat(double(float(point == kBindMid ? k.sizeMidPosY : k.sizeHeadPosY) * scale));
        }
        e->bindTime = BindTime(p, c);
        float x = Float(p, c, 3);
        if (x != kSCtrlUnset) {
            float dx = PlayerToGameUnits(x, p) + float(ox);
            // The distance counts in the direction the target faces. With dx 15, the target at 200
            // and facing -1, p goes to 15 * -1 + 200 = 185.
            p->posX = dx * float(t->facing) + t->posX;
            // The entry stores the target's place as seen from p, so the sign is turned and p's
            // facing is included. In the same example with p facing 1 the offset is -15 * -1 * 1 =
            // 15, and 185 + 15 is the target's 200 again.
            e->bindOffsetX = FloatToIntSat(double(-dx * float(t->facing) * float(p->facing)));
        }
        float y = Float(p, c, 4);
        if (y != kSCtrlUnset) {
            float dy = PlayerToGameUnits(y, p) + float(oy);
            // Height does not depend on facing, so the stored offset is simply the opposite of dy.
            p->posY = dy + t->posY;
            e->bindOffsetY = FloatToIntSat(double(-dy));
        }
        return true;
    });
}

// The state owner is looked up once from p and given to every selected target, so all of them run
// states from the same source.
void ApplyTargetState(Player* p, const SCtrl* c) {
    StateOwner owner{};
    StateGetOwner(p, &owner);
    ForSelected(p, c, 2, false, [&](TargetEntry*, Player* t) {
        // Must come before PlayerChangeState: that call takes only a number, and the owner set
        // here settles whose state it means.
        StateEnterCustom(t, &owner);
        int32_t state = Int(p, c, 0);
        if (state < 0) {
            WarnPlayer(p, "attempted targetstate to negative");
            state = 0;
        }
        PlayerChangeState(state, t);
        return false;
    });
}

// The amount is evaluated on p again for each target, and the sum is clamped to the int range
// before PlayerSetPower gets it.
void ApplyTargetPowerAdd(Player* p, const SCtrl* c) {
    ForSelected(p, c, 2, false, [&](TargetEntry*, Player* t) {
        int64_t power = t->powerRef ? *t->powerRef : 0;
        PlayerSetPower(t, ClampToInt(power + Int(p, c, 0)));
        return false;
    });
}

// The id is in slot 5 here, since slots 1 and 2 carry kill and absolute.
void ApplyTargetLifeAdd(Player* p, const SCtrl* c) {
    ForSelected(p, c, 5, false, [&](TargetEntry*, Player* t) {
        // The value is the life change, as for LifeAdd: a negative one damages.
        PlayerLifeDamage(t, Int(p, c, 0), Quiet(p, c, 1), Quiet(p, c, 2));
        return false;
    });
}

void ApplyTargetVel(Player* p, const SCtrl* c, bool add) {
    ForSelected(p, c, 2, false, [&](TargetEntry*, Player* t) {
        float x = Float(p, c, 3);
        if (x != kSCtrlUnset) {
            // The speed is relative to the target's own facing: x = -4 on a target facing -1
            // becomes +4 before the unit conversion, which uses p. With add it is summed with the
            // present speed, otherwise it replaces it. The vertical part below has no facing.
            float v = PlayerToGameUnits(x * float(t->facing), p);
            t->velX = add ? t->velX + v : v;
        }
        float y = Float(p, c, 4);
        if (y != kSCtrlUnset) {
            float v = PlayerToGameUnits(y, p);
            t->velY = add ? t->velY + v : v;
        }
        return false;
    });
}

// Guarding targets are included here, unlike in the other ForSelected callers.
void ApplyTargetFacing(Player* p, const SCtrl* c) {
    ForSelected(p, c, 2, true, [&](TargetEntry*, Player* t) {
        int32_t value = Int(p, c, 0);
        // A positive value makes the target face the same way as p, a negative one the opposite
        // way, and 0 does nothing. With p facing 1, the target facing -1 and value 1, the target
        // turns; a second call leaves it as it is.
        if ((value > 0 && t->facing != p->facing) || (value < 0 && t->facing == p->facing)) PlayerTurn(t);
        return false;
    });
}

// Walks the pool itself because PoolRemove needs the slot number, and because entries of players
// that are gone have to be removed, while ForSelected would pass them over.
void ApplyTargetDrop(Player* p, const SCtrl* c) {
    Pool<TargetEntry>* pool = p->targets;
    if (!pool || pool->usedCount == 0) return;
    bool kept = false;
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s) {
        if (!pool->IsUsed(s)) continue;
        int32_t exclude = Int(p, c, 0);
        int32_t keepOne = Int(p, c, 1);
        Player* t = TargetPlayer(pool->At(s));
        // Despite the removal loop, excludeid names the targets to keep. With chain ids 3, 7, 7
        // and excludeid 7, the 3 is dropped; keepone 1 then leaves only the first 7 in slot order,
        // and keepone 0 leaves both.
        if (!t || t->getHit.chainId != exclude) {
            PoolRemove(pool, s);
        } else if (keepOne != 0) {
            if (kept) PoolRemove(pool, s);
            kept = true;
        }
    }
}

// Only records the binding on the helper; its position is not changed here. A player that is not a
// helper is ignored without a warning, while a helper lacking the relative gets one and keeps its
// earlier binding.
void ApplyBindToRelative(Player* p, const SCtrl* c, PlayerRelatives* r, bool toRoot) {
    if (!p->isHelper) return;
    Player* to = r ? (toRoot ? r->root : r->parent) : nullptr;
    if (!to) {
        WarnPlayer(p, toRoot ? "No root for bindtoroot" : "No parent for bindtoparent");
        return;
    }
    int32_t time = Int(p, c, 0);
    if (time < -1) {
        WarnPlayer(p, "illegal helper bindtime");
        time = 1;
    }
    p->bindTime = time;
    int32_t facing = Int(p, c, 1);
    if (facing < -1 || facing > 1) {
        WarnPlayer(p, "bind's facing param not +/-1 or 0");
        // Out of range values are cut to the nearer end after the warning, so 5 becomes 1 and -3
        // becomes -1.
        facing = facing < 0 ? -1 : 1;
    }
    p->bindFacingMul = facing;
    p->bindOffsetX = PlayerToGameUnits(Float(p, c, 3), p);
    p->bindOffsetY = PlayerToGameUnits(Float(p, c, 4), p);
    p->bindTarget = to;
    // These point straight into the other player, so they follow its movement without being
    // refreshed, and are valid only as long as that player exists.
    p->bindPosXRef = &to->posX;
    p->bindPosYRef = &to->posY;
    p->bindFacingRef = &to->facing;
}

}  // namespace

// Fills the slots that the Apply functions read, and returns 0 when a key is bad or a required one
// is missing. A type without a case has no keys to read and succeeds.
int SCtrlTargetFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    SCtrl* c = sctrl;
    CharData* cd = charData;
    switch (c->type) {
        case kSCtrlTargetBind:
            return ParseTimeIdPos(parser, c, cd);
        case kSCtrlBindToTarget:
            return SCtrlReadIntExpr("time", parser, &c->params[0], cd, 1) &&
                   SCtrlReadIntExpr("id", parser, &c->params[2], cd, -1) && ParseBindPos(parser, c, cd);
        case kSCtrlTargetState:
        case kSCtrlTargetPowerAdd:
            return ParseValueId(parser, c, cd, 2);
        case kSCtrlTargetLifeAdd:
            return ParseValueId(parser, c, cd, 5) && SCtrlReadIntExpr("kill", parser, &c->params[1], cd, 1) &&
                   SCtrlReadIntExpr("absolute", parser, &c->params[2], cd, 0);
        case kSCtrlTargetVelSet:
        case kSCtrlTargetVelAdd:
            return ParseTargetVel(parser, c, cd);
        case kSCtrlTargetFacing:
            // No key is required here: a missing value is 0, which ApplyTargetFacing takes as "do
            // not turn".
            return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0) &&
                   SCtrlReadIntExpr("id", parser, &c->params[2], cd, -1);
        case kSCtrlTargetDrop:
            return SCtrlReadIntExpr("excludeid", parser, &c->params[0], cd, -1) &&
                   SCtrlReadIntExpr("keepone", parser, &c->params[1], cd, 1);
        case kSCtrlBindToParent:
        case kSCtrlBindToRoot:
            return ParseBindToRelative(parser, c, cd);
        default:
            return 1;
    }
}

// Hands the controller to its Apply function. The relatives matter only for the two helper
// bindings. Every handled type gives kSCtrlResultNone, also TargetState, because the state that
// changes is the target's; a type from outside the family gives kSCtrlNotBuilt.
int32_t SCtrlTargetFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives) {
    Player* p = player;
    const SCtrl* c = sctrl;
    switch (c->type) {
        case kSCtrlTargetBind:
            ApplyTargetBind(p, c);
            break;
        case kSCtrlBindToTarget:
            ApplyBindToTarget(p, c);
            break;
        case kSCtrlTargetState:
            ApplyTargetState(p, c);
            break;
        case kSCtrlTargetPowerAdd:
            ApplyTargetPowerAdd(p, c);
            break;
        case kSCtrlTargetLifeAdd:
            ApplyTargetLifeAdd(p, c);
            break;
        case kSCtrlTargetVelSet:
        case kSCtrlTargetVelAdd:
            ApplyTargetVel(p, c, c->type == kSCtrlTargetVelAdd);
            break;
        case kSCtrlTargetFacing:
            ApplyTargetFacing(p, c);
            break;
        case kSCtrlTargetDrop:
            ApplyTargetDrop(p, c);
            break;
        case kSCtrlBindToParent:
        case kSCtrlBindToRoot:
            ApplyBindToRelative(p, c, relatives, c->type == kSCtrlBindToRoot);
            break;
        default:
            return kSCtrlNotBuilt;
    }
    return kSCtrlResultNone;
}
