/*
 * Answers one trigger query for the expression machine, with one value pushed for each query that
 * does not end fatally. TrigEval settles which player is asked, following a redirection if there
 * is one, and hands a TrigContext to TrigValue, which consumes the stack arguments. The result
 * then goes through the trigger's own comparison and its int or float type before it is pushed. On
 * top of this, TrigArrayTest combines whole expression lines into the decision whether a state
 * controller fires. State is shared through the expression stack, so pops and pushes must balance
 * on each path.
 */
#include "character/script/trigger_eval.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include "character/fight/helper.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "character/script/trigger_context.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

bool GameTypeM() {
    return Game && Game->settings.gameType == kGameTypeM;
}

bool Present(const Player* p) {
    return p && p->active;
}

// The two root opponents of the target's side, each when present.
void Opponents(const Player* t, Player** first, Player** second) {
    *first = *second = nullptr;
    // Side 1 faces slots 2 and 4, side 2 faces slots 1 and 3. Any other teamSide has no opponents,
    // and both results stay null.
    if (t->teamSide == 1) {
        *first = PlayerAtSlot(2);
        *second = PlayerAtSlot(4);
    } else if (t->teamSide == 2) {
        *first = PlayerAtSlot(1);
        *second = PlayerAtSlot(3);
    }
    if (!Present(*first)) *first = nullptr;
    if (!Present(*second)) *second = nullptr;
}

// Used when a trigger cannot be asked of anyone. Its arguments are already on the stack, so they
// must go before bottom is pushed: with two arguments, two pops and one push leave the stack as a
// normal evaluation would.
void DropArgs(const Trigger* trigger) {
    for (int n = TrigArgCount(trigger->code); n > 0; --n) {
        ExprPayload v;
        int32_t type;
        if (!ExprPop(&v, &type)) TrigStackUnderflow();
    }
}

}  // namespace

// Only the ranges read b. With a = 3 and b = 5, kCmpRangeCO accepts 3 and 4 but not 5. A range
// whose a exceeds b holds for no value, and an unknown op is false.
bool TrigCompare(int32_t op, int32_t v, int32_t a, int32_t b) {
    switch (op) {
        case kCmpEq:
            return v == a;
        case kCmpNe:
            return v != a;
        case kCmpGt:
            return v > a;
        case kCmpGe:
            return v >= a;
        case kCmpLt:
            return v < a;
        case kCmpLe:
            return v <= a;
        case kCmpRangeCC:
            return a <= v && v <= b;
        case kCmpRangeCO:
            return a <= v && v < b;
        case kCmpRangeOC:
            return a < v && v <= b;
        case kCmpRangeOO:
            return a < v && v < b;
        default:
            return false;
    }
}

namespace {

// For these codes the comparison is stored in the trigger itself, so TrigEval replaces their value
// with 0 or 1.
bool HasEmbeddedCompare(int32_t code) {
    switch (code) {
        case 2:    // animelem
        case 7:    // timemod
        case 43:   // statetype
        case 44:   // p2statetype
        case 45:   // movetype
        case 46:   // p2movetype
        case 90:   // p1name, name
        case 91:   // p2name
        case 92:   // p3name
        case 93:   // p4name
        case 94:   // authorname
        case 121:  // teammode
            return true;
        default:
            return false;
    }
}

// The player a redirection names, or null after its warning.
Player* Redirect(Player* asker, const Trigger* trigger) {
    switch (trigger->redirect) {
        case kRedirectParent: {
            Player* parent = asker->parent;
            if (!parent) WarnPlayer(asker, "has no parent");
            return parent;
        }
        case kRedirectRoot:
            if (!asker->root) WarnPlayer(asker, "has no root");
            return asker->root;
        default:
            break;
    }
    int32_t id = ExprEvalInt(asker, &trigger->redirectId, 1);
    // An id below the floor is raised to it after a warning, and the search still goes on. Only a
    // target redirection lets -1 through.
    int32_t floor = trigger->redirect == kRedirectTarget ? -1 : 0;
    if (id < floor) {
        static const char* const kIllegal[] = {
            "Illegal helper ID in retargeted trigger",         "Illegal target ID in retargeted trigger",
            "Illegal partner number in retargeted trigger",    "Illegal enemy number in retargeted trigger",
            "Illegal near enemy number in retargeted trigger", "Illegal player number in retargeted trigger",
        };
        // The texts must stay in the order of the redirection kinds, since kRedirectHelper (3)
        // picks entry 0 and kRedirectPlayerId (8) picks entry 5.
        WarnPlayer(asker, kIllegal[trigger->redirect - kRedirectHelper]);
        id = floor;
    }
    Player* found = nullptr;
    const char* missing = nullptr;
    switch (trigger->redirect) {
        case kRedirectHelper:
            found = HelperFind(asker, id);
            missing = "has no helper %i";
            break;
        case kRedirectTarget: {
            TargetEntry* e = TargetFindById(asker->targets, id);
            found = e ? e->target : nullptr;
            missing = "has no target with hit ID %i";
            break;
        }
        case kRedirectPartner:
            found = PlayerPartner(asker, id);
            missing = "has no %i-th partner";
            break;
        case kRedirectEnemy:
            found = PlayerEnemy(asker, id);
            missing = "has no %i-th enemy";
            break;
        case kRedirectEnemyNear:
            found = PlayerEnemyNear(id, asker);
            missing = "has no %i-th nearest enemy";
            break;
        case kRedirectPlayerId:
            found = PlayerById(id);
            missing = "tried to access non-existent player with ID %i";
            break;
        default:
            return nullptr;
    }
    // The id shown is the raised one: enemy number -2 first gives the illegal number warning,
    // then, if nobody is found, "has no 0-th enemy".
    if (!found) WarnPlayerf(asker, missing, int(id));
    return found;
}

void Push(const ExprValue& v) {
    ExprPush(v.value, v.type);
}

}  // namespace

void TrigStackUnderflow() {
    LibraryErrorMessage.Set("Fatal: Expression stack underflow.");
    ScriptFatalExit();
}

int TrigPopInt(Player* player, int32_t* out) {
    ExprPayload v;
    int32_t type;
    if (!ExprPop(&v, &type)) TrigStackUnderflow();
    if (type == kValueInt) {
        *out = v.i;
        return 1;
    }
    if (type == kValueFloat) {
        *out = FloatToIntSat(double(v.f));
        if (player) WarnPlayer(player, "trigger arg truncated to int");
        return 2;
    }
    *out = 0;
    return 3;
}

// Never returns 1, because an int is converted and reported like a float. Ints beyond 2^24 in
// magnitude may lose their low digits here.
int TrigPopFloat(float* out) {
    ExprPayload v;
    int32_t type;
    if (!ExprPop(&v, &type)) TrigStackUnderflow();
    if (type == kValueBottom) {
        *out = 0.0f;
        return 3;
    }
    *out = type == kValueFloat ? v.f : float(v.i);
    return 2;
}

// Negative zero compares equal to zero and is therefore false. The default case has no return
// value, so it relies on ExprMalformed not coming back.
int TrigEvalBool(Player* player, const Expr* expr) {
    int32_t i = 0;
    float f = 0.0f;
    switch (ExprEval(player, expr, &i, &f)) {
        case kEvalInt:
            return i != 0;
        case kEvalFloat:
            return f != 0.0f || std::isnan(f);
        case kEvalBottom:
            return 0;
        default:
            ExprMalformed(player);
    }
}

// Lines are numbered from 0 without gaps, as the first missing index ends a group. Testing stops
// at the first false line, so later lines of that group are not evaluated and give no warnings.
// With groupCount 0 the result is 0 even if the triggerall lines hold.
int TrigArrayTest(Pool<Expr>* table, Player* player, int32_t groupCount) {
    if (!table) return 0;
    for (int32_t i = 0;; ++i) {
        Expr* line = PoolFindPtr(table, -1, i);
        if (!line) break;
        if (!TrigEvalBool(player, line)) return 0;
    }
    for (int32_t g = 0; g < groupCount; ++g) {
        if (PoolFind(table, g, 0) < 0) {
            ErrorMessage.Set("TrigArrayTest bug");
            ScriptFatalExit();
        }
        bool all = true;
        for (int32_t i = 0; all; ++i) {
            Expr* line = PoolFindPtr(table, g, i);
            if (!line) break;
            all = TrigEvalBool(player, line) != 0;
        }
        if (all) return 1;
    }
    return 0;
}

void TrigWarn(const TrigContext& c, const char* text) {
    if (c.redirected)
        WarnPlayerRedirected(c.asker, c.t, text);
    else
        WarnPlayer(c.t, text);
}

void TrigWarnf(const TrigContext& c, const char* format, ...) {
    char text[512];
    va_list ap;
    va_start(ap, format);
    BoundedFormatInto(text, sizeof text, format, ap);
    va_end(ap);
    TrigWarn(c, text);
}

// The id check makes sure that the pointer still leads to the player whose id was recorded as
// parentId.
Player* TrigValidParent(const Player* t) {
    if (!t->isHelper || !t->parent || t->parent->id != t->parentId) return nullptr;
    return t->parent;
}

Player* TrigP2(const TrigContext& c) {
    return GameTypeM() ? nullptr : c.t->p2;
}

Player* TrigP3(const TrigContext& c) {
    if (GameTypeM()) return nullptr;
    const Player* base = c.t->isHelper && c.t->root ? c.t->root : c.t;
    // Partners sit two slots apart, wrapping after 4: slot 1 gives 3, and slot 3 gives 5, which
    // becomes 1. A helper counts from its root's slot.
    int32_t slot = base->slot + 2;
    if (slot > 4) slot -= 4;
    Player* p3 = PlayerAtSlot(slot);
    return Present(p3) && p3 != base ? p3 : nullptr;
}

Player* TrigP4(const TrigContext& c) {
    if (GameTypeM()) return nullptr;
    Player* p2 = c.t->p2;
    Player *first, *second;
    Opponents(c.t, &first, &second);
    if (first && second) {
        if (p2 == first) return second;
        if (p2 == second) return first;
        // p2 is neither root opponent here, so the farther one is p4. Distances are cut to whole
        // numbers first: 40.2 and 40.9 tie, and a tie goes to the first.
        int32_t d1 = std::abs(FloatToIntSat(double(PlayerDistX(c.t, first))));
        int32_t d2 = std::abs(FloatToIntSat(double(PlayerDistX(c.t, second))));
        return d2 > d1 ? second : first;
    }
    if (!p2) return nullptr;
    // With one opponent present, p4 is the other root player, which is not
    // there: p2 is (or belongs to) the one that is.
    if (first) return p2 == first || p2->root == first ? second : first;
    return p2 == second || p2->root == second ? first : second;
}

// Power belongs to the root player in slot 1 or 2 of the target's side. The target itself is the
// fallback, but under gametype "m" the asker is used.
Player* TrigPowerOwner(const TrigContext& c) {
    if (GameTypeM()) return c.asker;
    Player* owner = nullptr;
    if (c.t->teamSide == 1) owner = PlayerAtSlot(1);
    if (c.t->teamSide == 2) owner = PlayerAtSlot(2);
    return owner ? owner : c.t;
}

float TrigUnits(const TrigContext& c, float x) {
    return PlayerFromGameUnits(x, c.asker);
}

void TrigEval(Player* player, const Trigger* trigger) {
    TrigContext c{player, player, trigger, false};
    if (trigger->redirect != kRedirectNone) {
        Player* target = player ? Redirect(player, trigger) : nullptr;
        if (!target) {
            DropArgs(trigger);
            ExprPushBottom();
            return;
        }
        c.t = target;
        // A redirection that leads back to the asker counts as none, which keeps its warnings in
        // the plain form.
        c.redirected = target != player;
    }
    if (!c.t) {
        DropArgs(trigger);
        ExprPushBottom();
        return;
    }
    bool raw = false;
    bool known = true;
    ExprValue v = TrigValue(c, &raw, &known);
    if (!known) {
        ErrorMessage.Printf("Missing trigger code %i", int(trigger->code));
        ScriptFatalExit();
    }
    // Bottom leaves before the comparison, otherwise its payload of 0 could compare as a real
    // value.
    if (v.type == kValueBottom || raw) {
        Push(v);
        return;
    }
    // With value 7, kCmpRangeCC and bounds 5 and 10, the result is 1. This must precede the type
    // step, which may turn that 1 into 1.0.
    if (HasEmbeddedCompare(trigger->code)) {
        int32_t value = v.type == kValueFloat ? FloatToIntSat(double(v.value.f)) : v.value.i;
        v = TrigInt(TrigCompare(trigger->compareOp, value, trigger->ival1, trigger->ival2) ? 1 : 0);
    }
    if (trigger->isFloat) {
        if (v.type == kValueInt) v = TrigFloat(float(v.value.i));
    } else if (v.type == kValueFloat) {
        v = TrigInt(FloatToIntSat(double(v.value.f)));
    }
    Push(v);
}

// Has to run before expressions containing triggers are evaluated, since the expression machine
// reaches TrigEval through this pointer.
void TrigInstall() {
    ExprTriggerEval = TrigEval;
}
