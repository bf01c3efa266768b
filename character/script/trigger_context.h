// What one trigger evaluation works with: the asking player, the target a
// redirection found, and the players the target can see. Shared by the
// evaluator's files.
#pragma once

#include <cstdint>

#include "character/script/expr_eval.h"

struct Player;
struct Trigger;

struct TrigContext {
    Player* asker;  // the player the expression runs for
    Player* t;      // the asker, or the player a redirection found
    const Trigger* trigger;
    bool redirected;
};

// Warnings about the target: the redirected form names the asker first.
void TrigWarn(const TrigContext& c, const char* text);
void TrigWarnf(const TrigContext& c, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The players the target can see; null where there is none. Without
// gametype "m" only.
Player* TrigP2(const TrigContext& c);
Player* TrigP3(const TrigContext& c);
Player* TrigP4(const TrigContext& c);
Player* TrigPowerOwner(const TrigContext& c);
Player* TrigValidParent(const Player* t);

// v against a (and b for an interval) by a compareOp.
bool TrigCompare(int32_t op, int32_t v, int32_t a, int32_t b);

// A distance or velocity in game units, in the asker's own units.
float TrigUnits(const TrigContext& c, float x);

// Values: an int, a float, or bottom.
inline ExprValue TrigInt(int32_t v) {
    ExprValue r;
    r.value.i = v;
    r.type = kValueInt;
    return r;
}
inline ExprValue TrigFloat(float v) {
    ExprValue r;
    r.value.f = v;
    r.type = kValueFloat;
    return r;
}
inline ExprValue TrigBottom() {
    ExprValue r;
    r.value.i = 0;
    r.type = kValueBottom;
    return r;
}

// The value of the trigger's code for the target, its stack arguments
// consumed. Codes whose value keeps its own type (abs, floor, ceil, ifelse,
// cond) set *raw; the others are pushed as the trigger's isFloat says.
// *known is false for a code without a handler.
ExprValue TrigValue(const TrigContext& c, bool* raw, bool* known);
