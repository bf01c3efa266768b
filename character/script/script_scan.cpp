/*
 * Reads decimal integers and floats from the start of a text, setting end to the first character
 * not used, or to the start itself when there is no number.
 */
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "character/script_private.h"

int32_t ScanInt(const char* p, const char** end) {
    const char* q = p;
    bool negative = false;
    if (*q == '-') {
        negative = true;
        ++q;
    }
    if (!IsDigitAscii(static_cast<unsigned char>(*q))) {
        *end = p;
        return 0;
    }
    int64_t value = 0;
    while (IsDigitAscii(static_cast<unsigned char>(*q))) {
        // Once value passes 2^32, further digits are consumed but not added, so the 64-bit product
        // cannot overflow and the result is still too large for 32 bits.
        if (value <= INT64_C(1) << 32) value = value * 10 + (*q - '0');
        ++q;
    }
    *end = q;
    return Int64ToIntSat(negative ? -value : value);
}

float ScanNarrowToFloat(double d) {
    if (std::isnan(d)) return float(d);
    // Converting a double beyond the float range is undefined in C++, so such values become
    // infinity before the cast.
    if (d > double(FLT_MAX)) return INFINITY;
    if (d < -double(FLT_MAX)) return -INFINITY;
    return float(d);
}

float ScanFloat(const char* p, const char** end) {
    // Only the plain decimal form: no hexadecimal, infinity or NaN spellings.
    const char* q = p;
    if (*q == '-') ++q;
    const char* digits = q;
    while (IsDigitAscii(static_cast<unsigned char>(*q))) ++q;
    bool any = q != digits;
    if (*q == '.') {
        const char* frac = ++q;
        while (IsDigitAscii(static_cast<unsigned char>(*q))) ++q;
        any = any || q != frac;
    }
    if (!any) {
        *end = p;
        return 0.0f;
    }
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        // An exponent counts only with a digit in it: "2e" gives 2 and leaves end at the "e".
        if (IsDigitAscii(static_cast<unsigned char>(*e))) {
            q = e;
            while (IsDigitAscii(static_cast<unsigned char>(*q))) ++q;
        }
    }
    *end = q;
    std::string literal(p, size_t(q - p));
    return ScanNarrowToFloat(std::strtod(literal.c_str(), nullptr));
}
