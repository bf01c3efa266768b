// The value machine that runs compiled expressions for one player: one
// program-wide stack of typed values, operators, and the three entry points
// every trigger test and controller parameter goes through.
#pragma once

#include <cstdint>

#include "character/script/expr.h"

struct Player;
struct Trigger;

// Value types. bottom is "no value": failed redirections, out-of-range
// arguments, domain errors and division by zero give it.
enum : int32_t {
    kValueInt = 0,
    kValueFloat = 1,
    kValueBottom = 4,
};

union ExprPayload {
    int32_t i;
    float f;
};

struct ExprValue {
    ExprPayload value;
    int32_t type;
};

// Result codes of ExprEval.
enum : int {
    kEvalMalformed = 0,
    kEvalInt = 1,
    kEvalFloat = 2,
    kEvalBottom = 3,
};

constexpr int32_t kExprStackSize = 128;

// Nested evaluations (redirection ids, cond's branches) run on top of the
// values of the enclosing one; each leaves exactly one value more.
struct ExprStackState {
    ExprPayload values[kExprStackSize];
    int32_t types[kExprStackSize];
    int32_t top = -1;  // index of the top value; -1 empty
};
extern ExprStackState ExprStack;

[[noreturn]] void ExprStackOverflow();
// "malformed expression" for the player, then the fatal exit.
[[noreturn]] void ExprMalformed(const Player* player);

// Pushes; a full stack ends the program ("Expression stack overflow.").
inline void ExprPush(ExprPayload value, int32_t type) {
    if (ExprStack.top >= kExprStackSize - 1) ExprStackOverflow();
    ++ExprStack.top;
    ExprStack.values[ExprStack.top] = value;
    ExprStack.types[ExprStack.top] = type;
}
// 1 and the top value, or 0 when the stack is empty (nothing changes).
inline int ExprPop(ExprPayload* value, int32_t* type) {
    if (ExprStack.top < 0) return 0;
    *value = ExprStack.values[ExprStack.top];
    *type = ExprStack.types[ExprStack.top];
    --ExprStack.top;
    return 1;
}
inline void ExprPushInt(int32_t v) {
    ExprPayload p;
    p.i = v;
    ExprPush(p, kValueInt);
}
inline void ExprPushFloat(float v) {
    ExprPayload p;
    p.f = v;
    ExprPush(p, kValueFloat);
}
inline void ExprPushBottom() {
    ExprPayload p;
    p.i = 0;
    ExprPush(p, kValueBottom);
}

// base to the power exponent in double precision: 0 exact, 1 clamped to
// INT_MAX, -1 clamped to INT_MIN.
int ExprIntPow(int32_t* out, int32_t base, int32_t exponent);
// floor (up 0) or ceil (up 1) of x as an int, for the floor and ceil triggers:
// 0 exact, 1 clamped to INT_MAX, -1 clamped to INT_MIN, 2 for a NaN (no value).
int ExprFloorCeil(int32_t* out, double x, int up);
// Runs expr for player: the result code, the value through intOut (int and
// bottom, which gives 0) or floatOut. Either output may be null.
int ExprEval(Player* player, const Expr* expr, int32_t* intOut, float* floatOut);
// Float results truncate toward zero (saturating); warn prints the truncation
// into the debug console. bottom gives 0; a malformed expression is fatal.
int32_t ExprEvalInt(Player* player, const Expr* expr, int warn);
float ExprEvalFloat(Player* player, const Expr* expr);

// The trigger evaluator: takes the trigger's stack arguments and pushes one
// value. Tests install a fake world here; while it is null every trigger gives
// bottom.
using ExprTriggerEvalFn = void (*)(Player* player, const Trigger* trigger);
extern ExprTriggerEvalFn ExprTriggerEval;
