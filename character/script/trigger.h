// Trigger references inside expressions: one named query of the game state,
// optionally asked of another player, with its arguments and comparison part.
#pragma once

#include <cstdint>

#include "character/script/expr.h"

struct CharData;

// Redirection kinds.
enum : int32_t {
    kRedirectNone = 0,
    kRedirectParent = 1,
    kRedirectRoot = 2,
    kRedirectHelper = 3,
    kRedirectTarget = 4,
    kRedirectPartner = 5,
    kRedirectEnemy = 6,
    kRedirectEnemyNear = 7,
    kRedirectPlayerId = 8,
};

// compareOp values.
enum : int32_t {
    kCmpEq = 0,
    kCmpNe = 1,
    kCmpGt = 2,
    kCmpGe = 3,
    kCmpLt = 4,
    kCmpLe = 5,
    kCmpRangeCC = 10,  // [a, b]
    kCmpRangeCO = 11,  // [a, b)
    kCmpRangeOC = 12,  // (a, b]
    kCmpRangeOO = 13,  // (a, b)
};

struct Trigger {
    Expr redirectId;  // int expression; empty without redirection
    int32_t code;
    int32_t redirect;
    int32_t compareOp;
    int32_t isFloat;
    int32_t ival1;
    int32_t ival2;
    int32_t extra1;
    int32_t extra2;
    float fval1;
    float fval2;
    void* data;  // the compared name (char*, codes 90-94) or cond's three Expr (code 400); owned
};

// Compiles the reference at text into words/kinds (room elements free): the
// number of elements written (arguments, then the trigger element), 0 on failure.
int TrigCompile(const char* text, CharData* charData, ExprWord* words, uint8_t* kinds, int room,
                const char** end);
int TrigArgCount(int code);
int TrigParseCompare(const char* text, Trigger* trigger, const char** end);
int TrigResolveCommand(const char* text, Trigger* trigger, CharData* charData, const char** end);
int TrigParseFuncArgs(const char* text, const char* format, CharData* charData, const char** end,
                      ExprWord* words, uint8_t* kinds, int* elementCount, int room);
int TrigParseCondArgs(const char* text, CharData* charData, const char** end, Expr** exprArray);
void TrigFree(Trigger* trigger);
// Deep copy of src into dst (dst's previous contents are not freed). 1 on success;
// a failure is fatal, and returns 0 only while the fatal report is deferred.
int trigcpy(const Trigger* src, Trigger* dst);
