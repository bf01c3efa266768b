// Infix text to postfix code: precedence climbing over one operator stack per
// nesting level, with intervals, assignment and trigger references.

#include "character/char/chardata.h"
#include "character/script/expr.h"
#include "character/script/trigger.h"
#include "character/script/trigger_table.h"
#include "character/script_private.h"
#include "services/core/error_state.h"

namespace {

// Turns expression text into postfix elements in which operands come before the operator or
// trigger that uses them. ExprCompile gives a local buffer to ExprParse, which writes operands
// straight into it, holds operators back on its own stack, and calls itself for groups and
// interval bounds with the unused tail of the same buffer. DepthCheck then tests the finished
// code, and ExprCompile stores it as a plain constant or as copied arrays. ParseDepth and
// OutOfRoom are thread-local and shared by the nested calls; a level that fails frees the triggers
// it holds.
constexpr int kOpStackSize = 64;
// Every "(" and every trigger argument parses one level deeper. Content can
// nest without end; a loading thread's stack cannot.
constexpr int kMaxParseDepth = 64;
thread_local int ParseDepth = 0;
// Set when an expression outgrew its elements, so that the levels above keep
// saying so instead of naming the trigger whose arguments did not fit.
thread_local bool OutOfRoom = false;

bool TooLong() {
    OutOfRoom = true;
    LibraryErrorMessage.Printf("Expression too long: more than %d elements", int(kExprMaxElements));
    return false;
}

// Ties the count to ExprParse's scope, so every return lowers it again. A copy would be destroyed
// as well and lower it twice for one rise.
struct DepthGuard {
    DepthGuard() { ++ParseDepth; }
    ~DepthGuard() { --ParseDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

enum ScanState { kStart, kAfterNumber, kAfterOp, kAfterInterval, kAfterTrigger, kAfterGroup };

// The operators that take two values and leave one. The range tests depend on the numeric order of
// the operator codes, so reordering the codes changes what DepthCheck accepts.
bool IsBinaryOp(int op) {
    return (op >= kOpEq && op <= kOpLe) || op == kOpAnd || op == kOpOr ||
           (op >= kOpXorLogical && op <= kOpBitXor) || op == kOpAssignVar || op == kOpAssignFvar ||
           (op >= kOpAdd && op <= kOpMod);
}

bool IsInterval(int op) {
    return op >= kOpIntervalOO && op <= kOpIntervalCC;
}

// 1 when the code leaves exactly one value and never takes more than it has.
bool DepthCheck(const ExprWord* words, const uint8_t* kinds, int n) {
    // The stack height as the code would run. 3 !4 gets past the scanner as 3 4 !, ends here at 2
    // and is refused.
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        switch (kinds[i]) {
            case kExprInt:
            case kExprFloat:
                ++depth;
                break;
            case kExprOper: {
                int op = words[i].i;
                if (IsInterval(op)) {
                    // The introducing = or != always follows its interval.
                    if (depth < 3 || i + 1 >= n || kinds[i + 1] != kExprOper ||
                        (words[i + 1].i != kOpEq && words[i + 1].i != kOpNe))
                        return false;
                    // The tested value, the lower and the upper bound become one result, so the
                    // height drops by two. The = or != is skipped because it belongs to the
                    // interval and takes no values of its own.
                    depth -= 2;
                    ++i;
                } else if (op == kOpNot || op == kOpNeg || op == kOpBitNot) {
                    if (depth < 1) return false;
                } else if (IsBinaryOp(op)) {
                    if (depth < 2) return false;
                    --depth;
                } else {
                    return false;
                }
                break;
            }
            case kExprTrig:
                depth -= TrigArgCount(words[i].trig->code);
                if (depth < 0) return false;
                ++depth;
                break;
            default:
                return false;
        }
    }
    return depth == 1;
}

int OpWidth(int op) {
    switch (op) {
        case kOpNe:
        case kOpGe:
        case kOpLe:
        case kOpAnd:
        case kOpOr:
        case kOpXorLogical:
        case kOpPow:
        case kOpAssignVar:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

void ExprFreeTriggers(ExprWord* words, const uint8_t* kinds, int n) {
    for (int i = 0; i < n; ++i) {
        if (kinds[i] == kExprTrig) {
            TrigFree(words[i].trig);
            words[i].trig = nullptr;
        }
    }
}

// Looks at the second character before settling, so >= is not split into > and =. A minus comes
// back as kOpSub even where it is a sign; ExprParse turns it into kOpNeg from its state.
int ExprScanOp(const char* text) {
    switch (text[0]) {
        case '=':
            return kOpEq;
        case '!':
            return text[1] == '=' ? kOpNe : kOpNot;
        case '>':
            return text[1] == '=' ? kOpGe : kOpGt;
        case '<':
            return text[1] == '=' ? kOpLe : kOpLt;
        case '&':
            return text[1] == '&' ? kOpAnd : kOpBitAnd;
        case '|':
            return text[1] == '|' ? kOpOr : kOpBitOr;
        case '^':
            return text[1] == '^' ? kOpXorLogical : kOpBitXor;
        case '*':
            return text[1] == '*' ? kOpPow : kOpMul;
        case ':':
            return text[1] == '=' ? kOpAssignVar : 0;
        case '~':
            return kOpBitNot;
        case '+':
            return kOpAdd;
        case '-':
            return kOpSub;
        case '/':
            return kOpDiv;
        case '%':
            return kOpMod;
        case '(':
            return kOpOpenParen;
        case ')':
            return kOpCloseParen;
        default:
            return 0;
    }
}

// The table is indexed by operator code, so a new code needs its entry at the matching position.
// Higher numbers bind tighter.
int ExprOpPrecedence(int code) {
    static const int kStrength[] = {0,  8, 8, 10, 10, 10, 10, 9,  9,  9,  9,  3,  1,  14, 2,
                                    13, 6, 4, 5,  14, 7,  7,  14, 11, 11, 12, 12, 12, 15, 15};
    if (code < 0 || code >= int(sizeof(kStrength) / sizeof(kStrength[0]))) return 0;
    return kStrength[code];
}

int ExprOpIsPrefix(int code) {
    return code == kOpNot || code == kOpNeg || code == kOpAssignVar || code == kOpAssignFvar ||
           code == kOpBitNot;
}

// Returns the number of elements written, 0 on failure or -1 for null text. With end given,
// parsing may stop at a comma or closing bracket and reports where; without it the whole text must
// be one expression. end is set only on success, when the caller also takes over the triggers in
// words.
int ExprParse(const char* text, ExprWord* words, uint8_t* kinds, CharData* charData, int limit,
              const char** end, int type) {
    if (!text) return -1;
    DepthGuard guard;
    // The guard has already counted this level, so 64 levels pass and the 65th fails. No element
    // is written yet, so none needs freeing.
    if (ParseDepth > kMaxParseDepth) {
        LibraryErrorMessage.Printf("Malformed expression encountered: %s", text);
        return 0;
    }
    if (limit > kExprMaxElements) limit = kExprMaxElements;

    int n = 0;
    int32_t ops[kOpStackSize];
    int opCount = 0;
    ScanState state = kStart;
    const char* p = text;

    auto emit = [&](int32_t op) -> bool {
        if (n >= limit) return TooLong();
        words[n].i = op;
        kinds[n] = kExprOper;
        ++n;
        return true;
    };
    auto topIsEquality = [&] {
        return opCount > 0 && (ops[opCount - 1] == kOpEq || ops[opCount - 1] == kOpNe);
    };
    // The upper bound after the lower one's "," and the interval operator. Nothing
    // pending binds tighter than the = or != on top, so the bounds follow at once,
    // and only a ")" or the end may come after the closing bracket. The position
    // after it, or null.
    auto closeInterval = [&](const char* comma, bool lowerClosed) -> const char* {
        const char* upperStop;
        int upper = ExprParse(comma + 1, words + n, kinds + n, charData, limit - n, &upperStop, 0);
        if (upper <= 0) return nullptr;
        n += upper;
        if (*upperStop != ')' && *upperStop != ']') return nullptr;
        const char* after = ScanSkipSpace(upperStop + 1);
        if (*after != ')' && *after != 0) return nullptr;
        const bool upperClosed = *upperStop == ']';
        // For x = [1,5) the elements so far are x 1 5. kOpIntervalCO is added now and the pending
        // = goes out after it, which is the order DepthCheck and ExprEval require.
        const int32_t op = lowerClosed ? (upperClosed ? kOpIntervalCC : kOpIntervalCO)
                                       : (upperClosed ? kOpIntervalOC : kOpIntervalOO);
        return emit(op) ? after : nullptr;
    };

    for (;;) {
        p = ScanSkipSpace(p);
        int c = static_cast<unsigned char>(*p);
        if (c == 0) break;
        if (end && c == ',') break;

        // A minus joins the number only where an operand may start: -5 is one constant, but in 3-5
        // the state is kAfterNumber and the minus is handled below as subtraction.
        bool numberText = IsDigitAscii(c) || (c == '-' && IsDigitAscii(static_cast<unsigned char>(p[1]))) ||
                          (c == '.' && IsDigitAscii(static_cast<unsigned char>(p[1]))) ||
                          (c == '-' && p[1] == '.' && IsDigitAscii(static_cast<unsigned char>(p[2])));
        if (numberText && (state == kStart || state == kAfterOp || state == kAfterInterval)) {
            if (n >= limit) {
                TooLong();
                goto fail;
            }
            const char* stop;
            int32_t value = ScanInt(p, &stop);
            if (*stop == '.' || (c == '-' && p[1] == '.')) {
                words[n].f = ScanFloat(p, &stop);
                kinds[n] = kExprFloat;
            } else {
                words[n].i = value;
                kinds[n] = kExprInt;
            }
            ++n;
            p = stop;
            state = kAfterNumber;
            continue;
        }

        int op = ExprScanOp(p);
        if (op != 0 && op != kOpOpenParen && op != kOpCloseParen) {
            // Taken before op can change to kOpAssignFvar, for which OpWidth gives 1; the = of :=
            // would then be read again as an operator of its own.
            int width = OpWidth(op);
            if (op == kOpSub && (state == kStart || state == kAfterOp)) op = kOpNeg;
            if (state == kAfterOp && op != kOpNot && op != kOpNeg && op != kOpBitNot) goto fail;
            if (op == kOpAssignVar) {
                // The variable's index argument, compiled just before the trigger,
                // becomes the left operand.
                if (state != kAfterTrigger || n == 0 || kinds[n - 1] != kExprTrig) goto fail;
                Trigger* var = words[n - 1].trig;
                if (var->redirect != kRedirectNone || (var->code != kTrigVar && var->code != kTrigFvar))
                    goto fail;
                if (var->code == kTrigFvar) op = kOpAssignFvar;
                // var(1) := 5 has so far left the index 1 and the trigger. Dropping the trigger
                // makes 1 the left operand, and the code ends as 1 5 kOpAssignVar. Lowering n
                // keeps the cleanup at fail from freeing the trigger twice.
                TrigFree(var);
                --n;
                if (opCount > 0 && ExprOpPrecedence(ops[opCount - 1]) > 7) goto fail;
            }
            int strength = ExprOpPrecedence(op);
            bool right = ExprOpIsPrefix(op) != 0;
            // Pending operators of equal strength go out first, which groups from the left: 8-3-2
            // becomes 8 3 - 2 -, giving 3. For the operators in ExprOpIsPrefix an equal one stays,
            // since its operand is still to come: !!x becomes x ! !.
            while (opCount > 0) {
                int top = ExprOpPrecedence(ops[opCount - 1]);
                if (right ? top <= strength : top < strength) break;
                if (!emit(ops[--opCount])) goto fail;
            }
            if (opCount >= kOpStackSize) {
                LibraryErrorMessage.Printf("Parser stack overflow error: more than %d operators pending",
                                           kOpStackSize);
                goto fail;
            }
            ops[opCount++] = op;
            p += width;
            state = kAfterOp;
            continue;
        }

        if (c == '(') {
            if (state == kAfterNumber) goto fail;
            const char* stop;
            int sub = ExprParse(p + 1, words + n, kinds + n, charData, limit - n, &stop, 0);
            if (sub <= 0) goto fail;
            n += sub;
            if (*stop == ')') {
                p = stop + 1;
                state = kAfterGroup;
                continue;
            }
            // A comma makes this an interval only while = or != is on top of the operator stack,
            // so 3 + (1,2) fails.
            if (*stop != ',' || state == kAfterGroup || !topIsEquality()) goto fail;
            // An interval: (lower, upper) or (lower, upper].
            p = closeInterval(stop, false);
            if (!p) goto fail;
            state = kAfterInterval;
            continue;
        }

        if (c == '[') {
            if (state != kAfterOp || !topIsEquality()) goto fail;
            const char* stop;
            int lower = ExprParse(p + 1, words + n, kinds + n, charData, limit - n, &stop, 0);
            if (lower <= 0) goto fail;
            n += lower;
            if (*stop != ',') goto fail;
            p = closeInterval(stop, true);
            if (!p) goto fail;
            state = kAfterInterval;
            continue;
        }

        if (c == ')' || c == ']') {
            if (!end) goto fail;
            break;
        }

        if (ScanIsNameChar(c)) {
            const char* stop;
            bool roomExceeded = false;
            int count =
                TrigCompileChecked(p, charData, words + n, kinds + n, limit - n, &stop, &roomExceeded);
            if (count <= 0) {
                if (roomExceeded) {
                    TooLong();
                } else if (!OutOfRoom) {
                    LibraryErrorMessage.Printf("Died parsing %s", text);
                }
                goto fail;
            }
            n += count;
            p = stop;
            state = kAfterTrigger;
            continue;
        }
        goto fail;
    }

    while (opCount > 0) {
        if (!emit(ops[--opCount])) goto fail;
    }
    if (n == 0) goto fail;
    // type is enforced only on a lone constant: 2 turns 3 into 3.0, and 1 refuses 3.5. Longer code
    // is not checked against it, because its result type is known only when it runs.
    if (n == 1 && (kinds[0] == kExprInt || kinds[0] == kExprFloat)) {
        if (type == 2 && kinds[0] == kExprInt) {
            words[0].f = float(words[0].i);
            kinds[0] = kExprFloat;
        } else if (type == 1 && kinds[0] == kExprFloat) {
            LibraryErrorMessage.Set("Expected int value and read float.");
            goto fail;
        }
    }
    if (!DepthCheck(words, kinds, n)) {
        LibraryErrorMessage.Printf("Malformed expression encountered: %s", text);
        goto fail;
    }
    if (end) *end = p;
    return n;

fail:
    // Covers this level's elements, including those from finished nested parses. A nested parse
    // that failed has freed its own and was never added to n.
    ExprFreeTriggers(words, kinds, n);
    return 0;
}

int ExprCompile(const char* text, Expr* expr, CharData* charData, const char** end, int type) {
    if (!text) return 1;
    // Only an outermost call clears the flag. One made in the middle of a parse must leave it for
    // the levels above.
    if (ParseDepth == 0) OutOfRoom = false;
    ExprWord words[kExprMaxElements];
    uint8_t kinds[kExprMaxElements];
    int n = ExprParse(text, words, kinds, charData, kExprMaxElements, end, type);
    if (n <= 0) return 0;
    if (n == 1 && kinds[0] == kExprInt) {
        ExprSetInt(expr, words[0].i);
    } else if (n == 1 && kinds[0] == kExprFloat) {
        ExprSetFloat(expr, words[0].f);
    } else {
        Expr made{};
        if (!ExprCopyArrays(words, kinds, n, &made)) {
            ExprFreeTriggers(words, kinds, n);
            return 0;
        }
        // The old contents are freed only after the copy has succeeded, so a failed compile leaves
        // expr as it was. The assignment hands made's arrays to expr, so made is not freed.
        ExprFree(expr);
        *expr = made;
    }
    if (charData) ++charData->expressionCount;
    return 1;
}
