// Small operations on compiled expressions: free, preset, copy, scale, dump.
#include <cstdlib>
#include <cstring>

#include "character/script/expr.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "character/script_private.h"
#include "services/core/error_state.h"

namespace {

// Overwrites the expression without releasing anything, so callers first make sure it holds no
// arrays. A count of -1 marks a constant kept inside the Expr itself, 0 an empty expression, and a
// positive count is the length of the two parallel arrays.
void SetInlineInt(Expr* expr, int32_t value) {
    expr->code.i = value;
    expr->kinds.inlineKind = kExprInt;
    expr->count = -1;
}

void SetInlineFloat(Expr* expr, float value) {
    expr->code.f = value;
    expr->kinds.inlineKind = kExprFloat;
    expr->count = -1;
}

// Appends one constant and one operator; false when the arrays cannot grow
// (the expression is then unchanged).
bool AppendConstAndOp(Expr* expr, ExprWord constant, uint8_t kind, int32_t op) {
    size_t n = size_t(expr->count) + 2;
    auto* words = static_cast<ExprWord*>(std::realloc(expr->code.words, sizeof(ExprWord) * n));
    if (!words) return false;
    // Stored at once because realloc may have moved the block. If the second realloc fails, count
    // still has its old value, so the expression stays valid and merely has a larger words block.
    expr->code.words = words;
    auto* kinds = static_cast<uint8_t*>(std::realloc(expr->kinds.bytes, n));
    if (!kinds) return false;
    expr->kinds.bytes = kinds;
    // The constant goes before its operator, behind the existing elements: a count of 3 becomes 5,
    // with the constant at index 3 and the operator at index 4.
    words[n - 2] = constant;
    kinds[n - 2] = kind;
    words[n - 1].i = op;
    kinds[n - 1] = kExprOper;
    expr->count = int32_t(n);
    return true;
}

// Releases only the arrays, so triggers copied so far must already be freed by the caller. Null
// arrays are fine for free. Off the main thread ScriptLoadFatal comes back and its 0 becomes the
// result of ExprCopy.
int CopyAllocFailed(Expr* copy) {
    std::free(copy->code.words);
    std::free(copy->kinds.bytes);
    OutOfMemoryFlag = 1;
    LibraryErrorMessage.Set("Uh-oh. Alloc error");
    return ScriptLoadFatal();
}

}  // namespace

// Needs a positive n. Trigger elements are copied as bare pointers, so both expressions then refer
// to the same Trigger records. The old contents of out are overwritten without being freed, and on
// failure out is left untouched.
bool ExprCopyArrays(const ExprWord* words, const uint8_t* kinds, int32_t n, Expr* out) {
    auto* wordCopy = static_cast<ExprWord*>(std::malloc(sizeof(ExprWord) * size_t(n)));
    auto* kindCopy = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (!wordCopy || !kindCopy) {
        std::free(wordCopy);
        std::free(kindCopy);
        OutOfMemoryFlag = 1;
        return false;
    }
    std::memcpy(wordCopy, words, sizeof(ExprWord) * size_t(n));
    std::memcpy(kindCopy, kinds, size_t(n));
    out->code.words = wordCopy;
    out->kinds.bytes = kindCopy;
    out->count = n;
    return true;
}

void ExprFree(Expr* expr) {
    if (!expr) return;
    // Inline constants and empty expressions own no arrays. The memset below leaves count at 0, so
    // freeing the same Expr again does nothing.
    if (expr->count > 0) {
        ExprFreeTriggers(expr->code.words, expr->kinds.bytes, expr->count);
        std::free(expr->code.words);
        std::free(expr->kinds.bytes);
    }
    std::memset(expr, 0, sizeof(*expr));
}

void ExprTableFree(Pool<Expr>* table) {
    if (!table) return;
    for (int32_t i = 0; i < table->capacity; ++i) {
        // Expressions go before PoolFree, because their arrays can be reached only through the
        // slots.
        if (table->IsUsed(i)) ExprFree(table->At(i));
    }
    PoolFree(table);
}

void ExprSetInt(Expr* expr, int32_t value) {
    // The arrays have to go first: once count is -1, ExprFree would no longer release them.
    ExprFree(expr);
    SetInlineInt(expr, value);
}

void ExprSetFloat(Expr* expr, float value) {
    ExprFree(expr);
    SetInlineFloat(expr, value);
}

int ExprCopyShallow(Expr* dst, const Expr* src) {
    if (dst == src) return 1;
    // dst is emptied before the copy is made, so a failed allocation leaves it empty, while
    // ExprCopy keeps the old contents in that case.
    ExprFree(dst);
    if (src->count <= 0) {
        *dst = *src;
        return 1;
    }
    return ExprCopyArrays(src->code.words, src->kinds.bytes, src->count, dst) ? 1 : 0;
}

int ExprCopy(Expr* dst, const Expr* src) {
    if (dst == src) return 1;
    if (src->count <= 0) {
        ExprFree(dst);
        *dst = *src;
        return 1;
    }
    // The copy is built aside and moved into dst only when complete, so a failure leaves dst as it
    // was.
    Expr made{};
    if (!ExprCopyArrays(src->code.words, src->kinds.bytes, src->count, &made)) return CopyAllocFailed(&made);
    ExprWord* const words = made.code.words;
    const uint8_t* const kinds = made.kinds.bytes;
    for (int32_t i = 0; i < made.count; ++i) {
        if (kinds[i] != kExprTrig) continue;
        auto* copy = new (std::nothrow) Trigger{};
        if (!copy) {
            // Elements before i already hold their own copies, but from i on the words still point
            // at the triggers of src, so only the first i may be released.
            ExprFreeTriggers(words, kinds, i);
            return CopyAllocFailed(&made);
        }
        if (!trigcpy(src->code.words[i].trig, copy)) {
            // trigcpy has reported its own fatal error.
            delete copy;
            ExprFreeTriggers(words, kinds, i);
            std::free(made.code.words);
            std::free(made.kinds.bytes);
            return 0;
        }
        words[i].trig = copy;
    }
    ExprFree(dst);
    *dst = made;
    return 1;
}

void ExprMulConst(Expr* expr, float factor) {
    if (expr->count == 0) return;
    if (expr->count == -1) {
        if (ExprInlineKind(*expr) == kExprFloat) {
            expr->code.f *= factor;
        } else {
            // An inline integer turns into a float here, so 3 times 0.5 gives 1.5 and not 1.
            SetInlineFloat(expr, float(expr->code.i) * factor);
        }
        return;
    }
    ExprWord constant;
    constant.f = factor;
    if (!AppendConstAndOp(expr, constant, kExprFloat, kOpMul)) {
        OutOfMemoryFlag = 1;
        ScriptLoadFatal();
    }
}

void ExprHalve(Expr* expr) {
    if (expr->count == 0) return;
    if (expr->count == -1) {
        if (ExprInlineKind(*expr) == kExprFloat) {
            expr->code.f *= 0.5f;
        } else {
            // Integer halving drops the fraction toward zero: 7 becomes 3 and -7 becomes -3.
            expr->code.i /= 2;
        }
        return;
    }
    ExprWord constant;
    constant.i = 2;
    if (!AppendConstAndOp(expr, constant, kExprInt, kOpDiv)) {
        OutOfMemoryFlag = 1;
        LibraryErrorMessage.Set("Can't realloc memory.");
        ScriptLoadFatal();
    }
}

void ExprDump(const Expr* expr, Player* player) {
    (void)player;  // constants need no evaluation
    if (expr->count == 0) {
        LibraryErrorMessage.Set("<null>");
        return;
    }
    if (expr->count == -1) {
        if (ExprInlineKind(*expr) == kExprFloat) {
            LibraryErrorMessage.Printf("%f (float)", double(expr->code.f));
        } else {
            LibraryErrorMessage.Printf("%d (int)", expr->code.i);
        }
        return;
    }
    static const char* const kKindNames[] = {"int", "float", "oper", "trig", "SC"};
    LibraryErrorMessage.Set("\nData: ");
    for (int32_t i = 0; i < expr->count; ++i) {
        const ExprWord& w = expr->code.words[i];
        switch (expr->kinds.bytes[i]) {
            case kExprFloat:
                LibraryErrorMessage.AppendPrintf("%f,", double(w.f));
                break;
            case kExprTrig:
                // A trigger is shown by its code, or -1 for a null pointer. Integers and operators
                // share the default case, which prints the raw integer.
                LibraryErrorMessage.AppendPrintf("%d,", w.trig ? w.trig->code : -1);
                break;
            default:
                LibraryErrorMessage.AppendPrintf("%d,", w.i);
                break;
        }
    }
    LibraryErrorMessage.Append("\nTypes: ");
    for (int32_t i = 0; i < expr->count; ++i) {
        uint8_t kind = expr->kinds.bytes[i];
        // The kind value is the index into kKindNames, so the order of that table has to follow
        // the kind constants.
        LibraryErrorMessage.AppendPrintf("%s,", kind < 5 ? kKindNames[kind] : "?");
    }
}
