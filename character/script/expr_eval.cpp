// Runs postfix code on the shared value stack. Nothing here allocates: every
// trigger line of every running controller passes through it every tick.
#include "character/script/expr_eval.h"

#include <cmath>

#include "character/player/player.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "character/script_private.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

// Evaluates compiled postfix expressions on one stack that nested evaluations share. ExprEval
// notes the current top as its base, pushes constants, lets ExprTriggerEval replace a trigger's
// arguments with a result, and applies operators to the values above the base. It works on a local
// copy of top, which has to be written back before a trigger runs and read again afterwards. The
// result leaves through the output pointers and the return code, with the stack back at its base.
// ExprEvalInt and ExprEvalFloat convert that result and end the program on malformed code, while
// type mismatches end it from inside ExprEval.
ExprStackState ExprStack;
ExprTriggerEvalFn ExprTriggerEval;

namespace {

int32_t GameTimeNow() {
    return Game ? Game->gameTime : 0;
}

struct Identity {
    const char* name;
    int32_t id;
    int32_t stateNo;
};

// A null player gives an empty name and zeros, so the messages can be formatted without a test at
// each use.
Identity IdentityOf(const Player* p) {
    if (!p) return {"", 0, 0};
    return {PlayerWarnName(p), p->id, p->stateNo};
}

[[noreturn]] void TypeMismatch(const Expr* expr, Player* player, int op) {
    ErrorMessage.Printf("Type mismatch detected: %d", op);
    ExprDump(expr, player);
    ScriptFatalExit();
}

// Without a trigger evaluator every trigger is bottom.
void NoWorld(Player*, const Trigger* trigger) {
    // Takes off the arguments as a real evaluator would, so that the code after the trigger finds
    // the height DepthCheck counted on. The test of top stops the loop at an empty stack.
    for (int n = TrigArgCount(trigger->code); n > 0 && ExprStack.top >= 0; --n) --ExprStack.top;
    ExprPushBottom();
}

// Whatever is not kValueFloat is read as an int, so a bottom holding 0 becomes 0.0.
inline float AsFloat(ExprPayload v, int32_t type) {
    return type == kValueFloat ? v.f : float(v.i);
}
// Keeps the low 32 bits. Callers compute in 64 bits first because signed 32-bit overflow is
// undefined: 2147483647 + 1 is 2147483648 there and wraps to -2147483648.
inline int32_t Wrap(int64_t v) {
    return int32_t(uint32_t(uint64_t(v)));
}

// Ints or floats; a NaN is never inside.
template <class T>
bool InInterval(int op, T lo, T x, T hi) {
    switch (op) {
        case kOpIntervalOO:
            return lo < x && x < hi;
        case kOpIntervalOC:
            return lo < x && x <= hi;
        case kOpIntervalCO:
            return lo <= x && x < hi;
        default:
            return lo <= x && x <= hi;
    }
}

// Power in double precision stored as float; a NaN result is bottom.
ExprValue FloatPower(Player* player, float a, float b) {
    double r = std::pow(double(a), double(b));
    ExprValue v;
    // Reached by a negative base with a fractional exponent, such as -8 ** 0.5, which has no real
    // result.
    if (std::isnan(r)) {
        WarnPlayer(player, "Invalid exponentiation");
        v.value.i = 0;
        v.type = kValueBottom;
    } else {
        v.value.f = ScanNarrowToFloat(r);
        v.type = kValueFloat;
    }
    return v;
}

// r as an int: 0 exact, 1 clamped to INT_MAX, -1 clamped to INT_MIN.
int ClampToInt(int32_t* out, double r) {
    *out = FloatToIntSat(r);
    // Zero means within range, not that no fraction was cut off. 2 ** 31 is 2147483648 and returns
    // 1, while (-2) ** 31 is exactly INT_MIN and returns 0.
    return r > 2147483647.0 ? 1 : r < -2147483648.0 ? -1 : 0;
}

void AssignVar(Player* player, int32_t index, int32_t value) {
    if (index >= 0 && index < kPlayerVarCount) {
        // The index is tested before the player, so a bad index warns even without a player, and a
        // good one then writes nothing.
        if (player) player->var[index] = value;
    } else {
        WarnPlayer(player, "Assignment to illegal variable ignored");
    }
}

void AssignFvar(Player* player, int32_t index, float value) {
    if (index >= 0 && index < kPlayerFvarCount) {
        if (player) player->fvar[index] = value;
    } else {
        WarnPlayer(player, "Assignment to illegal variable ignored");
    }
}

}  // namespace

void ExprMalformed(const Player* player) {
    Identity who = IdentityOf(player);
    LibraryErrorMessage.Printf("%4i: Fatal: Player %s (%i) in state %i: malformed expression",
                               int(GameTimeNow()), who.name, int(who.id), int(who.stateNo));
    ScriptFatalExit();
}

void ExprStackOverflow() {
    LibraryErrorMessage.Set("Expression stack overflow.");
    ScriptFatalExit();
}

int ExprIntPow(int32_t* out, int32_t base, int32_t exponent) {
    return ClampToInt(out, std::pow(double(base), double(exponent)));
}

int ExprFloorCeil(int32_t* out, double x, int up) {
    // Caught first because both comparisons in ClampToInt are false for a NaN, which would make it
    // pass as an exact result.
    if (std::isnan(x)) {
        *out = 0;
        return 2;
    }
    return ClampToInt(out, up ? std::ceil(x) : std::floor(x));
}

int ExprEval(Player* player, const Expr* expr, int32_t* intOut, float* floatOut) {
    int32_t intSink;
    float floatSink;
    if (!intOut) intOut = &intSink;
    if (!floatOut) floatOut = &floatSink;
    if (expr->count == 0) {
        *intOut = 0;
        return kEvalInt;
    }
    // A count of -1 marks a constant held in the Expr itself. It returns without touching the
    // stack, so code.words must not be read here.
    if (expr->count == -1) {
        switch (ExprInlineKind(*expr)) {
            case kExprInt:
                *intOut = expr->code.i;
                return kEvalInt;
            case kExprFloat:
                *floatOut = expr->code.f;
                return kEvalFloat;
            default:
                *intOut = 0;
                return kEvalInt;
        }
    }

    ExprPayload* const values = ExprStack.values;
    int32_t* const types = ExprStack.types;
    const int32_t base = ExprStack.top;
    const ExprWord* const words = expr->code.words;
    const uint8_t* const kinds = expr->kinds.bytes;
    const int32_t n = expr->count;
    int32_t top = base;

    auto pushInt = [&](int32_t v) {
        ++top;
        values[top].i = v;
        types[top] = kValueInt;
    };
    auto pushFloat = [&](float v) {
        ++top;
        values[top].f = v;
        types[top] = kValueFloat;
    };
    auto pushBottom = [&] {
        ++top;
        values[top].i = 0;
        types[top] = kValueBottom;
    };
    auto pushValue = [&](ExprValue v) {
        ++top;
        values[top] = v.value;
        types[top] = v.type;
    };

    for (int32_t i = 0; i < n; ++i) {
        switch (kinds[i]) {
            case kExprInt:
            case kExprFloat:
                // The only check for room in this function. Operators need none: each takes at
                // least one value off before it pushes its single result, so they cannot rise
                // above a height already reached.
                if (top >= kExprStackSize - 1) ExprStackOverflow();
                ++top;
                values[top].i = words[i].i;  // the word's 32 bits, int or float alike
                types[top] = kinds[i] == kExprFloat ? kValueFloat : kValueInt;
                continue;
            case kExprTrig:
                // The evaluator finds its arguments through the shared top, and nested evaluations
                // take it as their base. With an old value there, they would overwrite operands
                // still waiting here.
                ExprStack.top = top;
                (ExprTriggerEval ? ExprTriggerEval : NoWorld)(player, words[i].trig);
                top = ExprStack.top;
                // The trigger took values that belong to the enclosing evaluation, so nothing of
                // this one is left to discard.
                if (top < base) return kEvalMalformed;
                continue;
            case kExprOper:
                break;
            default:
                goto malformed;
        }

        const int op = words[i].i;
        if (top <= base) goto malformed;
        const ExprPayload b = values[top];
        const int32_t tb = types[top];
        --top;

        if (op >= kOpIntervalOO && op <= kOpIntervalCC) {
            // The upper bound is already off, so two more values must lie above base. With base -1
            // and three values, top is now 1 and the test passes; with two values it is 0 and the
            // code is malformed.
            if (top - 1 <= base || i + 1 >= n || kinds[i + 1] != kExprOper ||
                (words[i + 1].i != kOpEq && words[i + 1].i != kOpNe))
                goto malformed;
            const bool equals = words[i + 1].i == kOpEq;
            ++i;
            const ExprPayload lo = values[top];
            const int32_t tlo = types[top];
            const ExprPayload x = values[top - 1];
            const int32_t tx = types[top - 1];
            top -= 2;
            // Only the tested value passes bottom on. A bottom bound is compared as an ordinary
            // number through its payload.
            if (tx == kValueBottom) {
                pushBottom();
                continue;
            }
            bool in;
            if (tx == kValueFloat || tlo == kValueFloat || tb == kValueFloat) {
                in = InInterval(op, AsFloat(lo, tlo), AsFloat(x, tx), AsFloat(b, tb));
            } else {
                in = InInterval(op, lo.i, x.i, b.i);
            }
            // With != equals is false, so the result is 1 when the value lies outside.
            pushInt(equals == in ? 1 : 0);
            continue;
        }

        if (op == kOpNot || op == kOpNeg || op == kOpBitNot) {
            const bool isFloat = tb == kValueFloat;
            if (op == kOpNot) {
                pushInt(isFloat ? b.f == 0.0f : b.i == 0);
            } else if (op == kOpNeg) {
                if (isFloat) {
                    pushFloat(-b.f);
                } else {
                    pushInt(Wrap(-int64_t(b.i)));
                }
            } else {
                if (isFloat) {
                    ExprStack.top = top;
                    TypeMismatch(expr, player, op);
                }
                pushInt(~b.i);
            }
            continue;
        }

        if (top <= base) goto malformed;
        const ExprPayload a = values[top];
        const int32_t ta = types[top];
        --top;
        if (op == kOpAssignVar) {
            // Only a float value is a mismatch: a float index is truncated like any other.
            if (tb == kValueFloat) {
                ExprStack.top = top;
                TypeMismatch(expr, player, op);
            }
            // An assignment is itself a value, so the assigned number stays on the stack even when
            // AssignVar rejects the index.
            pushInt(b.i);  // a bottom value is 0
            if (tb == kValueBottom) WarnPlayer(player, "Float truncated to int in var assignment");
            AssignVar(player, ta == kValueFloat ? FloatToIntSat(a.f) : a.i, b.i);
            continue;
        }
        // Bottom is not carried through the binary operators. It counts as an int with its
        // payload: in 1/0 + 5 the division pushes bottom with 0, and the sum is the plain int 5.
        const bool isFloat = ta == kValueFloat || tb == kValueFloat;
        if (isFloat) {
            if (op == kOpBitAnd || op == kOpBitOr || op == kOpBitXor || op == kOpMod) {
                ExprStack.top = top;
                TypeMismatch(expr, player, op);
            }
            // One float operand turns the other into a float too, which rounds large ints:
            // 16777217 = 16777216.0 gives 1.
            const float fa = AsFloat(a, ta);
            const float fb = AsFloat(b, tb);
            switch (op) {
                case kOpEq:
                    pushInt(fa == fb);
                    break;
                case kOpNe:
                    pushInt(!(fa == fb));
                    break;
                case kOpGt:
                    pushInt(fa > fb);
                    break;
                case kOpLt:
                    pushInt(fa < fb);
                    break;
                case kOpGe:
                    // Written as "not less", so a NaN operand gives 1 here and in kOpLe, while >
                    // and < give 0.
                    pushInt(!(fa < fb));
                    break;
                case kOpLe:
                    pushInt(!(fa > fb));
                    break;
                case kOpAnd:
                    pushInt(fa != 0.0f && fb != 0.0f);
                    break;
                case kOpOr:
                    pushInt(fa != 0.0f || fb != 0.0f);
                    break;
                case kOpXorLogical:
                    pushInt((fa != 0.0f) != (fb != 0.0f));
                    break;
                case kOpAdd:
                    pushFloat(fa + fb);
                    break;
                case kOpSub:
                    pushFloat(fa - fb);
                    break;
                case kOpMul:
                    pushFloat(fa * fb);
                    break;
                case kOpDiv:
                    if (fb == 0.0f) {
                        WarnPlayer(player, "Divison by zero");
                        pushBottom();
                    } else {
                        pushFloat(fa / fb);
                    }
                    break;
                case kOpPow:
                    pushValue(FloatPower(player, fa, fb));
                    break;
                case kOpAssignFvar:
                    pushFloat(fb);
                    AssignFvar(player, ta == kValueFloat ? FloatToIntSat(a.f) : a.i, fb);
                    break;
                default:
                    goto malformed;
            }
            continue;
        }

        switch (op) {
            case kOpEq:
                pushInt(a.i == b.i);
                break;
            case kOpNe:
                pushInt(a.i != b.i);
                break;
            case kOpGt:
                pushInt(a.i > b.i);
                break;
            case kOpLt:
                pushInt(a.i < b.i);
                break;
            case kOpGe:
                pushInt(!(a.i < b.i));
                break;
            case kOpLe:
                pushInt(!(a.i > b.i));
                break;
            // Both sides have already run, since postfix code has no jumps: 0 && 1/0 gives 0 but
            // still warns about the division.
            case kOpAnd:
                pushInt(a.i != 0 && b.i != 0);
                break;
            case kOpOr:
                pushInt(a.i != 0 || b.i != 0);
                break;
            case kOpXorLogical:
                pushInt((a.i != 0) != (b.i != 0));
                break;
            case kOpBitAnd:
                pushInt(a.i & b.i);
                break;
            case kOpBitOr:
                pushInt(a.i | b.i);
                break;
            case kOpBitXor:
                pushInt(a.i ^ b.i);
                break;
            case kOpAdd:
                pushInt(Wrap(int64_t(a.i) + b.i));
                break;
            case kOpSub:
                pushInt(Wrap(int64_t(a.i) - b.i));
                break;
            case kOpMul:
                pushInt(Wrap(int64_t(a.i) * b.i));
                break;
            case kOpDiv:
                if (b.i == 0) {
                    WarnPlayer(player, "Divison by zero");
                    pushBottom();
                } else {
                    pushInt(Wrap(int64_t(a.i) / b.i));  // INT_MIN / -1 wraps to INT_MIN
                }
                break;
            case kOpMod:
                if (b.i == 0) {
                    WarnPlayer(player, "Modulus by zero");
                    pushBottom();
                } else {
                    // Done in 64 bits because INT_MIN % -1 is undefined in 32; here it gives 0.
                    // The sign follows the left operand, so -7 % 3 is -1.
                    pushInt(int32_t(int64_t(a.i) % b.i));
                }
                break;
            case kOpPow:
                // Only a negative exponent leaves the ints: 2 ** 3 is the int 8, 2 ** -1 the float
                // 0.5.
                if (b.i >= 0) {
                    int32_t r;
                    int clamp = ExprIntPow(&r, a.i, b.i);
                    pushInt(r);
                    if (clamp > 0) WarnPlayer(player, "int exponentiation clamped to INT_MAX");
                    if (clamp < 0) WarnPlayer(player, "int exponentiation clamped to INT_MIN");
                } else {
                    pushValue(FloatPower(player, float(a.i), float(b.i)));
                }
                break;
            case kOpAssignFvar:
                pushFloat(float(b.i));
                AssignFvar(player, a.i, float(b.i));
                break;
            default:
                goto malformed;
        }
    }

    if (top != base + 1) goto malformed;
    // Releases the result's slot as well. values[top] can still be read below because nothing is
    // pushed in between, but a caller must take the result from the outputs, not from the stack.
    ExprStack.top = base;
    switch (types[top]) {
        case kValueFloat:
            *floatOut = values[top].f;
            return kEvalFloat;
        case kValueBottom:
            *intOut = 0;
            return kEvalBottom;
        default:
            *intOut = values[top].i;
            return kEvalInt;
    }

malformed:
    // Whatever this evaluation left goes, so the enclosing one can go on.
    ExprStack.top = top > base ? base : top;
    return kEvalMalformed;
}

int32_t ExprEvalInt(Player* player, const Expr* expr, int warn) {
    int32_t i = 0;
    float f = 0.0f;
    switch (ExprEval(player, expr, &i, &f)) {
        case kEvalInt:
            return i;
        case kEvalBottom:
            return 0;
        case kEvalFloat:
            // The warning needs a game with a console. Without one the value is still truncated,
            // silently.
            if (warn && Game && Game->console) {
                Identity who = IdentityOf(player);
                TextRingPrintf(Game->console,
                               "%i Warning: expression truncated to integer:\nplayer %s (%i) in state %i: %f",
                               int(GameTimeNow()), who.name, int(who.id), int(who.stateNo), double(f));
            }
            return FloatToIntSat(f);
        default:
            ExprMalformed(player);
    }
}

float ExprEvalFloat(Player* player, const Expr* expr) {
    int32_t i = 0;
    float f = 0.0f;
    switch (ExprEval(player, expr, &i, &f)) {
        case kEvalInt:
            return float(i);
        case kEvalBottom:
            return 0.0f;
        case kEvalFloat:
            return f;
        default:
            ExprMalformed(player);
    }
}
