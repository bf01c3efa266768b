// Value texts: unquoting and the lenient scan.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/parser_private.h"

namespace {

// Unquotes text[0 .. length) in place; returns the new length, or -1 when not quoted.
int64_t UnquoteInPlace(char* text, size_t length) {
    // A lone quote is both first and last character, so two characters are the least a quoted text
    // can have.
    if (length < 2 || text[0] != '"' || text[length - 1] != '"') return -1;
    size_t closing = length - 1;
    char* out = text;
    // Working in place is possible because two characters of an escape become at most one, so the
    // write position never passes the read position.
    for (size_t i = 1; i < closing; ++i) {
        char c = text[i];
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        // For the four characters "a\" the backslash stands just before the last quote, and the
        // result is a" with length 2.
        if (i + 1 == closing) {  // a backslash before the closing quote escapes it
            *out++ = '"';
            break;
        }
        // The second character is consumed together with the backslash, so in \\n the two
        // backslashes give one and the n stays a plain letter.
        switch (text[++i]) {
            case '"':
                *out++ = '"';
                break;
            case '\'':
                *out++ = '\'';
                break;
            case '?':
                *out++ = '?';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case 'a':
                *out++ = '\a';
                break;
            case 'b':
                *out++ = '\b';
                break;
            case 'f':
                *out++ = '\f';
                break;
            case 'n':
                *out++ = '\n';
                break;
            case 'r':
                *out++ = '\r';
                break;
            case 't':
                *out++ = '\t';
                break;
            case 'v':
                *out++ = '\v';
                break;
            default:
                break;  // an unknown escape drops both characters
        }
    }
    *out = 0;
    return out - text;
}

// The white space the C library's scan conversions skip.
bool IsCSpace(char c) {
    return c != 0 && isspace((unsigned char)c);
}

// Outcome of one conversion. kStored wrote the target; kFailed wrote nothing but lets the scan go
// on with the next format item; kUnknown ends the whole scan.
enum class Scan { kStored, kFailed, kUnknown };

// One parsed "%" item: "%12s" has the letter s and width 12, "%lf" the letter f with isLong set.
// The width means something only when hasWidth is set.
struct Conversion {
    char letter;
    bool isLong;
    bool hasWidth;
    size_t width;
};

Scan ScanInteger(const Conversion& c, const char** text, const TPScanTarget& target) {
    // Here "i" is plain decimal, unlike in the C library: "0x1F" read with "%i" gives 0 and leaves
    // "x1F" for the rest of the format.
    int base = c.letter == 'o' ? 8 : c.letter == 'x' ? 16 : 10;
    const char* start = *text;
    char* end = nullptr;
    long long v = strtoll(start, &end, base);
    if (end == start) return Scan::kFailed;
    *text = end;
    uint32_t bits;
    if (c.letter == 'd' || c.letter == 'i') {
        // Saturated, as a 32-bit long would give it; the unsigned ones wrap like the C library.
        bits = uint32_t(Int64ToIntSat(v));
    } else {
        // Keeps the low 32 bits: "-1" becomes 4294967295 and "4294967297" becomes 1.
        bits = uint32_t((unsigned long long)v);
    }
    if (target.kind == TPScanTarget::kInt32) {
        *static_cast<int32_t*>(target.ptr) = int32_t(bits);
    } else if (target.kind == TPScanTarget::kUInt32) {
        *static_cast<uint32_t*>(target.ptr) = bits;
    } else {
        // The number has been consumed by now, so a target of the wrong kind skips it and the
        // following items still line up with the text.
        return Scan::kFailed;
    }
    return Scan::kStored;
}

// The l decides the target as in the C library: "%lf" needs a kDouble target and "%f" a kFloat
// one. A mismatch stores nothing, though the number is consumed.
Scan ScanFloat(const Conversion& c, const char** text, const TPScanTarget& target) {
    const char* start = *text;
    char* end = nullptr;
    if (c.isLong) {
        double v = strtod(start, &end);
        if (end == start) return Scan::kFailed;
        *text = end;
        if (target.kind != TPScanTarget::kDouble) return Scan::kFailed;
        *static_cast<double*>(target.ptr) = v;
        return Scan::kStored;
    }
    float v = strtof(start, &end);
    if (end == start) return Scan::kFailed;
    *text = end;
    if (target.kind != TPScanTarget::kFloat) return Scan::kFailed;
    *static_cast<float*>(target.ptr) = v;
    return Scan::kStored;
}

// Takes exactly one character, white space included, and writes no closing zero, even into a
// kChars target.
Scan ScanChar(const char** text, const TPScanTarget& target) {
    char ch = **text;
    if (ch == 0) return Scan::kFailed;
    ++*text;
    if (target.kind != TPScanTarget::kChar && target.kind != TPScanTarget::kChars) return Scan::kFailed;
    *static_cast<char*>(target.ptr) = ch;
    return Scan::kStored;
}

Scan ScanWord(const Conversion& c, const char** text, const TPScanTarget& target) {
    const char* start = *text;
    while (IsCSpace(*start)) ++start;
    size_t limit = c.hasWidth ? c.width : SIZE_MAX;
    // One byte is kept for the closing zero: a capacity of 8 takes at most 7 characters, and the
    // rest of a longer word stays for the next item. A capacity of 1 leaves no room, and the
    // conversion fails.
    if (target.kind == TPScanTarget::kChars && target.capacity - 1 < limit) limit = target.capacity - 1;
    size_t n = 0;
    while (n < limit && start[n] && !IsCSpace(start[n])) ++n;
    // The text position is still the old one, so the blanks skipped above are not consumed by a
    // failure.
    if (n == 0) return Scan::kFailed;
    *text = start + n;
    if (target.kind == TPScanTarget::kChars) {
        char* out = static_cast<char*>(target.ptr);
        memcpy(out, start, n);
        out[n] = 0;
    } else if (target.kind == TPScanTarget::kString) {
        static_cast<std::string*>(target.ptr)->assign(start, n);
    } else {
        return Scan::kFailed;
    }
    return Scan::kStored;
}

Scan Convert(const Conversion& c, const char** text, const TPScanTarget& target) {
    if (c.hasWidth && c.letter != 's') return Scan::kUnknown;  // widths serve words only
    switch (c.letter) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
            return ScanInteger(c, text, target);
        case 'f':
        case 'e':
        case 'g':
            return ScanFloat(c, text, target);
        case 'c':
            return c.isLong ? Scan::kUnknown : ScanChar(text, target);
        case 's':
            return c.isLong ? Scan::kUnknown : ScanWord(c, text, target);
        default:
            return Scan::kUnknown;
    }
}

}  // namespace

// Returns 1 when quotes were removed; a text that is not quoted stays untouched and gives 0.
int TPUnquote(char* text) {
    if (!text) return 0;
    return UnquoteInPlace(text, strlen(text)) >= 0 ? 1 : 0;
}

int TPUnquote(std::string* text) {
    if (!text) return 0;
    int64_t n = UnquoteInPlace(text->data(), text->size());
    if (n < 0) return 0;
    // The bytes after the new end are leftovers of the quoted form, so the string must be cut to
    // the returned length.
    text->resize(size_t(n));
    return 1;
}

// Unlike sscanf, a failed conversion does not end the scan. For ",7" with "%d,%d" the first item
// fails at the comma, the literal then matches, and 7 goes to the second target. The result is 1,
// so the count does not tell which targets were written; the others keep their old content.
int TPScanValuesList(const char* text, const char* format, const TPScanTarget* targets, size_t count) {
    if (!text || !format || !*text || !*format) return 0;
    const char* t = text;
    size_t next = 0;
    int stored = 0;
    const char* f = format;
    while (*f) {
        char fc = *f;
        if (fc != '%') {
            ++f;
            // White space in the format matches a run of any length in the text, even an empty
            // one.
            if (IsSpaceAscii((unsigned char)fc)) {
                while (IsSpaceAscii((unsigned char)*t)) ++t;
            } else if (*t == fc) {
                ++t;
            } else {
                break;  // "," (or any other literal) must meet itself
            }
            continue;
        }
        ++f;
        if (*f == '%') {
            if (*t != '%') break;
            ++t;
            ++f;
            continue;
        }
        Conversion c{0, false, false, 0};
        while (IsDigitAscii((unsigned char)*f)) {
            c.hasWidth = true;
            // Digits stop adding once the width reaches 2^24, which keeps a long run of them from
            // overflowing it.
            if (c.width < (size_t(1) << 24)) c.width = c.width * 10 + size_t(*f - '0');
            ++f;
        }
        if (*f == 'l') {
            c.isLong = true;
            ++f;
        }
        c.letter = *f;
        // A "%" at the end of the format, or more items than targets, ends the scan with what is
        // stored so far.
        if (!c.letter || next >= count) break;
        ++f;
        // The index moves on even when the conversion fails, so each target stays tied to its own
        // place in the format.
        Scan r = Convert(c, &t, targets[next++]);
        if (r == Scan::kUnknown) break;
        if (r == Scan::kStored) ++stored;
    }
    return stored;
}
