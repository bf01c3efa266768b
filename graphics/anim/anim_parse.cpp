/*
 * Turns lines of animation text into numbers, flip bits, blend codes and box corners by walking
 * pointers through the text, with no copy and no state kept between calls. AnimElemLineStart finds
 * where an element line's fields begin, and AnimParseElem takes that pointer, splits at the commas
 * and passes each field to the number, flip or blend reader. Clsn headers and box lines have
 * parsers of their own, built on the same digit readers.
 */
#include "graphics/anim/anim_parse.h"

#include "services/core/util.h"

namespace {

// The util character tests in char-taking form, for the many call sites below.
inline bool Digit(char c) {
    return IsDigitAscii((unsigned char)c);
}
inline bool Space(char c) {
    return IsSpaceAscii((unsigned char)c);
}
inline char Lower(char c) {
    return char(ToLowerAscii((unsigned char)c));
}
inline const char* Find(const char* p, char c) {
    for (; *p; ++p) {
        if (*p == c) return p;
    }
    return nullptr;
}

constexpr int64_t kIntMax = INT32_MAX;

// Digits from p on, saturated to the int32 range; p ends after the last digit.
int64_t ReadDigits(const char*& p) {
    int64_t v = 0;
    while (Digit(*p)) {
        // Past 2147483648 the value stops growing while p still moves over the remaining digits.
        // The result can therefore exceed int32, up to 21474836489, and needs Int64ToIntSat
        // wherever an int32 is wanted.
        if (v <= kIntMax + 1) v = v * 10 + (*p - '0');
        ++p;
    }
    return v;
}

// A decimal number as the C library reads one (white space, sign, digits), but
// saturated instead of overflowing. No digits reads 0 and leaves p where it was.
int32_t ReadDecimal(const char*& p) {
    const char* q = p;
    while (Space(*q)) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!Digit(*q)) return 0;
    int64_t v = ReadDigits(q);
    p = q;
    return Int64ToIntSat(negative ? -v : v);
}

}  // namespace

int32_t AnimReadInt(const char* text) {
    return ReadDecimal(text);
}

int AnimStartsWithI(const char* line, const char* lowerPrefix) {
    for (; *lowerPrefix; ++line, ++lowerPrefix) {
        if (Lower(*line) != *lowerPrefix) return 0;  // also stops at the line's end
    }
    return 1;
}

const char* AnimElemLineStart(const char* line) {
    char c = line[0];
    if (Digit(c) || c == '-') return line;
    // "L10,0" gives "10,0", while "Loopstart" or "L-1" is refused because no digit follows the
    // letter.
    if ((c == 'L' || c == 'l') && Digit(line[1])) return line + 1;
    return nullptr;
}

int32_t AnimParseFlip(const char* text) {
    int32_t flip = 0;
    for (const char* p = text; *p && *p != ','; ++p) {
        char c = Lower(*p);
        if (c == 'h') flip |= 1;
        if (c == 'v') flip |= 2;
    }
    return flip;
}

// The first "s" or "a" decides and anything before it is skipped: "S" gives 2, "A" gives 1, "A1"
// gives 3 with alphas 256 and 128, "AS200D50" gives 3 with 200 and 50. "AS" without digits still
// gives 3 but leaves the alphas alone.
int32_t AnimParseTrans(const char* text, int32_t* sourceAlpha, int32_t* destinationAlpha) {
    for (const char* p = text; *p; ++p) {
        char c = Lower(*p);
        if (c == 's') return 2;
        if (c != 'a') continue;
        if (p[1] == '1') {
            *sourceAlpha = 256;
            *destinationAlpha = 128;
            return 3;
        }
        if (Lower(p[1]) != 's') return 1;
        const char* q = p + 2;
        if (Digit(*q)) *sourceAlpha = Int64ToIntSat(ReadDigits(q));
        if (Lower(*q) == 'd' && Digit(q[1])) {
            ++q;
            *destinationAlpha = Int64ToIntSat(ReadDigits(q));
        }
        return 3;
    }
    return 0;
}

int AnimParseElem(const char* line, AnimElem* elem) {
    // The blend field runs to the end of the line, so at most seven fields count.
    constexpr int kFields = 7;
    const char* field[kFields];
    int count = 0;
    field[count++] = line;
    for (const char* p = line; count < kFields;) {
        const char* comma = Find(p, ',');
        if (!comma) break;
        p = comma + 1;
        field[count++] = p;
    }
    int32_t* numbers[] = {&elem->spriteGroup, &elem->spriteNumber, &elem->xOffset, &elem->yOffset,
                          &elem->time};
    // The fields are not cut apart; each number simply ends at its comma. An empty field reads as
    // 0, and a line with too few fields has already written those it has, so check the count
    // before using elem.
    for (int i = 0; i < count && i < 5; ++i) *numbers[i] = AnimReadInt(field[i]);
    if (count >= 6) elem->flip = AnimParseFlip(field[5]);
    if (count >= 7) elem->blend = AnimParseTrans(field[6], &elem->sourceAlpha, &elem->destinationAlpha);
    return count;
}

int ClsnHeaderKind(const char* line, int32_t* which, int32_t* isDefault) {
    if (AnimStartsWithI(line, "clsn1")) {
        *which = 1;
    } else if (AnimStartsWithI(line, "clsn2")) {
        *which = 2;
    } else {
        return 0;
    }
    *isDefault = (line[5] == 'd' || line[5] == 'D') ? 1 : 0;
    return 1;
}

int ClsnHeaderCount(const char* header, int64_t* count) {
    // Makes sure header + 5 still lies within the string before the search starts there.
    for (int i = 0; i < 5; ++i) {
        if (!header[i]) return 0;
    }
    const char* colon = Find(header + 5, ':');
    if (!colon) return 0;
    const char* p = colon + 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (!Digit(*p)) return 0;
    *count = ReadDigits(p);
    return 1;
}

// In "Clsn2[0] = -10, -20, 30, 40" the search starts after the "=", so the digits of the name are
// not taken for a corner. Corners found before a failure have already been written to the outputs.
int ClsnBoxLineParse(const char* line, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    if (!AnimStartsWithI(line, "clsn") || !line[4] || !line[5]) return 0;
    const char* p = Find(line + 5, '=');
    if (!p) return 0;
    ++p;
    int32_t* out[] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            p = Find(p, ',');
            if (!p) return 0;
            ++p;
        }
        while (*p && !Digit(*p) && *p != '-') ++p;
        if (!*p) return 0;
        *out[i] = ReadDecimal(p);
    }
    return 1;
}
