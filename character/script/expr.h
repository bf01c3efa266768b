// Compiled expressions of the character script language: a short postfix
// program, or one inline constant. Compiled once per character load, run every
// tick (character/script/expr_eval.h).
#pragma once

#include <cstdint>

#include "services/core/containers.h"

struct CharData;
struct Player;
struct Trigger;

// Element kinds: the kind byte of each element.
enum : uint8_t {
    kExprInt = 0,
    kExprFloat = 1,
    kExprOper = 2,
    kExprTrig = 3,
};

// Operator codes, as the compiled code holds them.
enum : int32_t {
    kOpEq = 1,
    kOpNe = 2,
    kOpGt = 3,
    kOpLt = 4,
    kOpGe = 5,
    kOpLe = 6,
    kOpIntervalOO = 7,   // (a, b)
    kOpIntervalOC = 8,   // (a, b]
    kOpIntervalCO = 9,   // [a, b)
    kOpIntervalCC = 10,  // [a, b]
    kOpAnd = 11,
    kOpOr = 12,
    kOpNot = 13,
    kOpXorLogical = 14,
    kOpPow = 15,
    kOpBitAnd = 16,
    kOpBitOr = 17,
    kOpBitXor = 18,
    kOpNeg = 19,
    kOpAssignVar = 20,
    kOpAssignFvar = 21,
    kOpBitNot = 22,
    kOpAdd = 23,
    kOpSub = 24,
    kOpMul = 25,
    kOpDiv = 26,
    kOpMod = 27,
    kOpOpenParen = 28,
    kOpCloseParen = 29,
};

// The most elements one compiled expression holds.
constexpr int32_t kExprMaxElements = 128;

// One element word: a constant, an operator code or an owned trigger. Pointers
// are eight bytes here, so a word is too.
union ExprWord {
    int32_t i;
    float f;
    Trigger* trig;
};

// count: 0 empty (evaluates to int 0), -1 inline constant, else the number of
// elements. An inline constant keeps its value in code and its kind in
// kinds.inlineKind; an array expression owns both arrays and every trigger in them.
struct Expr {
    union {
        int32_t i;
        float f;
        ExprWord* words;
    } code;
    union {
        uint64_t inlineKind;
        uint8_t* bytes;
    } kinds;
    int32_t count;
};

static_assert(sizeof(ExprWord) == sizeof(void*));

// Compiles text into expr: 1 on success, 0 on failure (expr untouched, reason in
// LibraryErrorMessage or ErrorMessage). Null text succeeds and leaves expr as it
// is. end, when given, makes it a sub-expression that may stop at ",", ")" or
// "]" and receives where it stopped. type: 0 any, 1 int, 2 float expected.
int ExprCompile(const char* text, Expr* expr, CharData* charData, const char** end, int type);
// Parses into words and kinds (room for limit elements): the element count, 0 on
// failure, -1 for null text.
int ExprParse(const char* text, ExprWord* words, uint8_t* kinds, CharData* charData, int limit,
              const char** end, int type);
int ExprScanOp(const char* text);
int ExprOpPrecedence(int code);
int ExprOpIsPrefix(int code);

void ExprFree(Expr* expr);
void ExprTableFree(Pool<Expr>* table);
void ExprSetInt(Expr* expr, int32_t value);
void ExprSetFloat(Expr* expr, float value);
int ExprCopyShallow(Expr* dst, const Expr* src);
int ExprCopy(Expr* dst, const Expr* src);
void ExprMulConst(Expr* expr, float factor);
void ExprHalve(Expr* expr);
void ExprDump(const Expr* expr, Player* player);

inline uint8_t ExprInlineKind(const Expr& e) {
    return uint8_t(e.kinds.inlineKind & 0xFF);
}
