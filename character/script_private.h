// What the expression and trigger compilers share: character-level reading and
// the pieces of one compiler the other calls.
#pragma once

#include <cstdint>

#include "character/script/expr.h"
#include "services/core/util.h"

inline bool ScanIsAlpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool ScanIsNameChar(int c) {
    return ScanIsAlpha(c) || IsDigitAscii(c) || c == '_';
}
inline const char* ScanSkipSpace(const char* p) {
    while (IsSpaceAscii(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Base-10 integer with an optional "-", saturated to the int32 range. Without
// digits the result is 0 and *end is p.
int32_t ScanInt(const char* p, const char** end);
// Decimal floating-point number (as strtod reads it), beyond the float range
// giving an infinity. Without a number the result is 0 and *end is p.
float ScanFloat(const char* p, const char** end);
// Double to float without undefined behaviour: out of range gives an infinity.
float ScanNarrowToFloat(double d);

// Frees the triggers among n compiled elements.
void ExprFreeTriggers(ExprWord* words, const uint8_t* kinds, int n);
// Gives out fresh copies of n (> 0) words and kinds, triggers shared, without
// freeing what out held. False, with OutOfMemoryFlag set, out untouched and
// nothing allocated, when memory runs out.
bool ExprCopyArrays(const ExprWord* words, const uint8_t* kinds, int32_t n, Expr* out);
// TrigCompile that also tells when it failed only for want of room.
int TrigCompileChecked(const char* text, CharData* charData, ExprWord* words, uint8_t* kinds, int room,
                       const char** end, bool* roomExceeded);
