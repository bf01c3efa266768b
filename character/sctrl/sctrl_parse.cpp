#include "character/sctrl/sctrl_parse.h"

#include "character/script_private.h"

namespace {

// Bits of a class letter (N, S, H or A) with a kind letter (A, T, P), or with
// kind 0 for the letter alone; 0 when not a class.
int32_t HitClassBits(int first, int kind) {
    int shift;
    switch (ToLowerAscii(first)) {
        case 'n':
            shift = 0;
            break;
        case 's':
            shift = 1;
            break;
        case 'h':
            shift = 2;
            break;
        case 'a':
            shift = -1;
            break;
        default:
            return 0;
    }
    int32_t kindBits;  // the three classes of kind A, T, P for power N
    switch (kind) {
        case 'a':
            kindBits = 8;
            break;
        case 't':
            kindBits = 64;
            break;
        case 'p':
            kindBits = 512;
            break;
        case 0:
            kindBits = 8 | 64 | 512;
            break;
        default:
            return 0;
    }
    if (shift >= 0) return kindBits << shift;
    return kindBits | (kindBits << 1) | (kindBits << 2);
}

}  // namespace

int32_t SCtrlParseHitAttr(const char* text, const char** end) {
    if (!text) return -1;
    const char* p = text;
    int32_t bits = 0;
    while (ScanIsAlpha(static_cast<unsigned char>(*p))) {
        switch (ToLowerAscii(static_cast<unsigned char>(*p))) {
            case 's':
                bits |= 1;
                break;
            case 'c':
                bits |= 2;
                break;
            case 'a':
                bits |= 4;
                break;
            default:
                return -1;
        }
        ++p;
    }
    p = ScanSkipSpace(p);
    if (end) *end = p;
    while (*p == ',') {
        const char* q = ScanSkipSpace(p + 1);
        int first = static_cast<unsigned char>(*q);
        if (first == 0) break;
        int second = static_cast<unsigned char>(q[1]);
        int32_t add = 0;
        if (second == 0 || second == '\t' || second == ' ' || second == ',') {
            add = HitClassBits(first, 0);
            if (add) q += 1;
        } else {
            int kind = ToLowerAscii(second);
            if (kind == 'a' || kind == 't' || kind == 'p') {
                add = HitClassBits(first, kind);
                if (add && ScanIsNameChar(static_cast<unsigned char>(q[2]))) add = 0;
                if (add) q += 2;
            }
        }
        if (!add) break;
        bits |= add;
        p = ScanSkipSpace(q);
        if (end) *end = p;
    }
    return bits;
}
