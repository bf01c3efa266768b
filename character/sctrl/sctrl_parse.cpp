/*
 * Turns the text of controller keys into compiled expressions, bit masks, small codes and
 * clipboard format records. The single-value readers store the default first and compile over it,
 * so an absent key succeeds with its default. Lists go through a parser that compiles item by item
 * and reports where it stopped, which lets the caller judge leftover text. Most functions return 0
 * on failure, while those whose 0 is a valid result return -1. A clipboard record is allocated
 * here and belongs to the caller until it is passed to ClipboardFormatFree.
 */
#include "character/sctrl/sctrl_parse.h"

#include <cfloat>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>

#include "character/script/script_fatal.h"
#include "character/script_private.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"

namespace {

// Bits of a class letter (N, S, H or A) with a kind letter (A, T, P), or with
// kind 0 for the letter alone; 0 when not a class.
int32_t HitClassBits(int first, int kind) {
    // Each kind owns three neighbouring bits, in the order N, S, H, and the shift picks one. H
    // with T gives 64 << 2 = 256. The bits start at 8 because SCtrlParseHitAttr uses 1, 2 and 4
    // for its leading letters.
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
            // Marks the letter A, which means all three powers and so cannot be a single shift.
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
    // A with P gives 512 | 1024 | 2048 = 3584; A alone covers all nine class bits, 4088.
    return kindBits | (kindBits << 1) | (kindBits << 2);
}

}  // namespace

// Reads a run of the letters S, C and A, then classes separated by commas: "SC, NA, HT" gives 3 |
// 8 | 256 = 267. Null text or another letter in the first run returns -1. A bad class only ends
// the scan, leaving end at the comma before it, so a caller that wants the whole text used must
// check end.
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
        // A letter standing alone selects all three kinds of its power; otherwise the second
        // character must name the kind.
        if (second == 0 || second == '\t' || second == ' ' || second == ',') {
            add = HitClassBits(first, 0);
            if (add) q += 1;
        } else {
            int kind = ToLowerAscii(second);
            if (kind == 'a' || kind == 't' || kind == 'p') {
                add = HitClassBits(first, kind);
                // A longer word such as "NAX" is no class, so a third name character cancels the
                // match.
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

namespace {

// The letter n standing for "no bound", followed by one of the given stops.
bool IsNoBound(const char* p, bool commaEnds) {
    // The character after the n must end the item, or an expression whose name starts with n would
    // be taken for a missing bound.
    if (ToLowerAscii(static_cast<unsigned char>(*p)) != 'n') return false;
    char next = p[1];
    return next == 0 || IsSpaceAscii(static_cast<unsigned char>(next)) || (commaEnds && next == ',');
}

int ReadKeyExpr(std::string_view key, TextParser* parser, Expr* expr, CharData* charData, int type) {
    const char* value = TPGetValue(parser, key);
    if (!value) return 1;
    // SCtrlKeyFailed returns 0, so the || both records the message and yields the failure result.
    return ExprCompile(value, expr, charData, nullptr, type) || SCtrlKeyFailed(key, value);
}

// Enough of a value to find its line; an expression may be hundreds of
// characters, which would push the rest of the report out of the error text.
constexpr size_t kShownValueMax = 60;

}  // namespace

int SCtrlReadIntExpr(std::string_view key, TextParser* parser, Expr* expr, CharData* charData,
                     int32_t defaultValue) {
    ExprSetInt(expr, defaultValue);
    return ReadKeyExpr(key, parser, expr, charData, 1);
}

int SCtrlReadFloatExpr(std::string_view key, TextParser* parser, Expr* expr, CharData* charData,
                       float defaultValue) {
    ExprSetFloat(expr, defaultValue);
    return ReadKeyExpr(key, parser, expr, charData, 2);
}

int SCtrlKeyFailed(std::string_view key, const char* value) {
    std::string_view text = value ? value : "";
    const char* more = "";
    if (text.size() > kShownValueMax) {
        // Room is left for the dots: a value of 100 characters shows its first 57 plus "...", 60
        // in all.
        text = text.substr(0, kShownValueMax - 3);
        more = "...";
    }
    ErrorMessage.Printf("Error parsing %.*s = %.*s%s", int(key.size()), key.data(), int(text.size()),
                        text.data(), more);
    return 0;
}

int SCtrlReadFSInt(std::string_view key, TextParser* parser, int32_t* isFight, Expr* expr,
                   CharData* charData) {
    // An absent key arrives as null, which the parser accepts, so isFight and the expression keep
    // the caller's presets.
    const char* value = TPGetValue(parser, key);
    return SCtrlParseFSInt(value, isFight, expr, charData) || SCtrlKeyFailed(key, value);
}

int SCtrlReadFSIntPair(std::string_view key, TextParser* parser, int32_t* isFight, Expr* expr1, Expr* expr2,
                       CharData* charData) {
    const char* value = TPGetValue(parser, key);
    return SCtrlParseFSIntPair(value, isFight, expr1, expr2, charData) || SCtrlKeyFailed(key, value);
}

int ExprParseArgsList(const char* text, const char* format, CharData* charData, const char** end,
                      Expr* const* outputs, size_t outputCount) {
    // The format holds one letter per item and, after an optional colon, the characters that may
    // follow the last item. "ii:)" reads two ints and lets the second stop at a closing bracket.
    const char* colon = std::strchr(format, ':');
    size_t letters = colon ? size_t(colon - format) : std::strlen(format);
    const char* enders = colon ? colon + 1 : "";
    int compiled = 0;
    const char* p = text;
    for (size_t i = 0; p && i < letters; ++i) {
        int type;
        switch (format[i]) {
            case 'n':
                type = 0;
                break;
            case 'i':
                type = 1;
                break;
            case 'f':
                type = 2;
                break;
            default:
                ErrorMessage.Printf("Invalid argument format: %s", format);
                ScriptLoadFatal();
                return compiled;
        }
        // Compiled into a local first, so an item that is then rejected leaves the caller's output
        // and its preset untouched.
        Expr made{};
        const char* stop = p;
        if (!ExprCompile(p, &made, charData, &stop, type)) break;
        bool last = i + 1 == letters;
        char c = *stop;
        // An item before the last must stop at a comma or the end of the text; the last may also
        // stop at an ender. With "ii", the text "5, 7)" yields 1 and leaves end at the 7.
        bool accepted = c == 0 || (c == ',' && !last) || (last && std::strchr(enders, c));
        if (!accepted) {
            ExprFree(&made);
            break;
        }
        Expr* out = i < outputCount ? outputs[i] : nullptr;
        // Items without an output slot are still compiled and counted, then freed.
        if (out) {
            // The old expression is freed before the assignment hands over what made owns; made
            // must not be freed after that.
            ExprFree(out);
            *out = made;
        } else {
            ExprFree(&made);
        }
        ++compiled;
        p = stop;
        if (c != ',' || last) break;
        ++p;
    }
    if (p) p = ScanSkipSpace(p);
    if (end) *end = p;
    return compiled;
}

int SCtrlReadListArgs(std::string_view key, TextParser* parser, const char* format, CharData* charData,
                      Expr* const* outputs, size_t outputCount) {
    const char* text = TPGetValue(parser, key);
    if (!text) return 0;
    const char* end = nullptr;
    int n = ExprParseArgsList(text, format, charData, &end, outputs, outputCount);
    // Three results: the number of items read, 0 for an absent key, or -1 with the message set.
    // Fewer items than the format allows is no error, but leftover text is.
    if (n > 0 && end && *end == 0) return n;
    SCtrlKeyFailed(key, text);
    return -1;
}

int32_t SCtrlParsePosType(const char* text) {
    if (!text) return -1;
    // Only the first letter counts, in either case, except that p looks for a following 2: "p2"
    // gives 5 and "p1" gives 0.
    switch (ToLowerAscii(static_cast<unsigned char>(text[0]))) {
        case 'b':
            return 2;
        case 'f':
            return 1;
        case 'l':
            return 3;
        case 'r':
            return 4;
        case 'p':
            return text[1] == '2' ? 5 : 0;
        default:
            return -1;
    }
}

// The index is the position in the matched table, so reordering a table changes the numbers
// callers receive. "noko" gives scope 0, index 2; "noshadow" gives scope 1, index 4. Without a
// match both outputs stay unwritten.
int SCtrlParseAssertFlag(std::string_view name, int32_t* scope, int32_t* index) {
    static constexpr const char* kGlobal[] = {
        "intro",          "roundnotover", "noko",         "nokosnd", "nokoslow", "nomusic",
        "globalnoshadow", "timerfreeze",  "nobardisplay", "nobg",    "nofg"};
    static constexpr const char* kPlayer[] = {"nostandguard", "nocrouchguard", "noairguard",
                                              "noautoturn",   "noshadow",      "nojugglecheck",
                                              "nowalk",       "unguardable",   "invisible"};
    if (name.size() > 63) return 0;
    for (int32_t i = 0; i < int32_t(std::size(kGlobal)); ++i) {
        if (StrEqualI(name, kGlobal[i])) {
            *scope = 0;
            *index = i;
            return 1;
        }
    }
    for (int32_t i = 0; i < int32_t(std::size(kPlayer)); ++i) {
        if (StrEqualI(name, kPlayer[i])) {
            *scope = 1;
            *index = i;
            return 1;
        }
    }
    return 0;
}

namespace {

// Skips a leading F or S, noting which one it was.
const char* SkipFightPrefix(const char* text, int32_t* isFight) {
    // At most one letter is skipped: "S5,0" sets isFight to 0 and leaves "5,0". Without a prefix
    // isFight keeps the caller's value.
    int c = ToLowerAscii(static_cast<unsigned char>(*text));
    if (c == 'f' || c == 's') {
        *isFight = c == 'f' ? 1 : 0;
        return text + 1;
    }
    return text;
}

}  // namespace

int SCtrlParseFSInt(const char* text, int32_t* isFight, Expr* expr, CharData* charData) {
    if (!text) return 1;
    const char* rest = SkipFightPrefix(text, isFight);
    const char* stop = nullptr;
    // The count is tested first, so stop is read only after an item has compiled.
    return ExprParseArgs(rest, "i", charData, &stop, expr) == 1 && *stop == 0;
}

int SCtrlParseFSIntPair(const char* text, int32_t* isFight, Expr* expr1, Expr* expr2, CharData* charData) {
    if (!text) return 1;
    const char* rest = SkipFightPrefix(text, isFight);
    const char* stop = nullptr;
    // The number may be left out (or followed by a bare comma): it keeps the
    // caller's preset, so "hitsound = -1" and "value = 5" read as written.
    return ExprParseArgs(rest, "ii", charData, &stop, expr1, expr2) >= 1 && *stop == 0;
}

// Reads "min" or "min, max", where n leaves a side open: "n, 10" gives -FLT_MAX and 10. With a
// single number the maximum keeps the caller's preset.
int SCtrlParseFloatRange(Expr* minExpr, const char* text, Expr* maxExpr, CharData* charData) {
    if (!text) return 1;
    const char* p = ScanSkipSpace(text);
    if (IsNoBound(p, true)) {
        ExprSetFloat(minExpr, -FLT_MAX);
        ++p;
    } else if (!ExprCompile(p, minExpr, charData, &p, 2)) {
        return 0;
    }
    p = ScanSkipSpace(p);
    if (*p == 0) return 1;
    if (*p != ',') return 0;
    p = ScanSkipSpace(p + 1);
    // A comma may not end this n, since nothing can follow the second bound.
    if (IsNoBound(p, false)) {
        ExprSetFloat(maxExpr, FLT_MAX);
        ++p;
    } else if (!ExprCompile(p, maxExpr, charData, &p, 2)) {
        return 0;
    }
    return *ScanSkipSpace(p) == 0;
}

int32_t SCtrlParseHitFlag(const char* text) {
    // Bit 2 is on from the start and only a minus clears it. M is H and L together, so "MAF" gives
    // 2 | 12 | 16 | 32 = 62. Other characters, spaces included, are ignored.
    int32_t bits = 2;
    if (!text) return bits;
    for (const char* p = text; *p; ++p) {
        switch (ToLowerAscii(static_cast<unsigned char>(*p))) {
            case '+':
                bits |= 256;
                break;
            case '-':
                bits &= ~2;
                break;
            case 'a':
                bits |= 16;
                break;
            case 'd':
                bits |= 64;
                break;
            case 'f':
                bits |= 32;
                break;
            case 'h':
                bits |= 4;
                break;
            case 'l':
                bits |= 8;
                break;
            case 'm':
                bits |= 12;
                break;
            case 'p':
                bits |= 128;
                break;
            default:
                break;
        }
    }
    return bits;
}

namespace {

// Skips up to the digit limit; false when more digits follow.
bool SkipDigits(const char*& p) {
    int n = 0;
    while (IsDigitAscii(static_cast<unsigned char>(*p))) {
        if (++n > kFormatSpecMaxDigits) return false;
        ++p;
    }
    return true;
}

}  // namespace

int SCtrlScanFormatSpec(const char* text, int32_t* length) {
    // text must point at the percent sign, which is stepped over without a check.
    const char* p = text + 1;
    while (*p == '#' || *p == '+' || *p == '-') ++p;
    // Width and precision each have the digit limit. A leading zero, as in "%05d", is read as one
    // of the width's digits.
    if (!SkipDigits(p)) return kFormatSpecInvalid;
    if (*p == '.') {
        ++p;
        if (!SkipDigits(p)) return kFormatSpecInvalid;
    }
    int kind;
    switch (*p) {
        case 'd':
        case 'i':
            kind = kFormatSpecInt;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            kind = kFormatSpecFloat;
            break;
        case '%':
            // A percent sign counts only directly after the first one, so "%%" is a literal and
            // "%5%" is invalid.
            kind = p == text + 1 ? kFormatSpecPercent : kFormatSpecInvalid;
            break;
        default:
            return kFormatSpecInvalid;
    }
    // The length includes the percent sign and the letter: 6 for "%-5.2f". It is written only for
    // a valid specifier.
    if (length) *length = int32_t(p + 1 - text);
    return kind;
}

namespace {

char EscapedChar(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        default:
            return c;  // a double quote or a backslash
    }
}

}  // namespace

ClipboardFormat* SCtrlParseClipboardFormat(const char* text) {
    if (!text || *text != '"') {
        ErrorMessage.Set("Message text not quote-delimited.");
        return nullptr;
    }
    // The unique_ptr frees the half-built record on each early return below.
    std::unique_ptr<ClipboardFormat> format(new (std::nothrow) ClipboardFormat{});
    if (!format) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory error parsing format string.");
        return nullptr;
    }
    // The string can throw while growing; the handler turns that into the out-of-memory flag and a
    // null result.
    try {
        std::string& out = format->text;
        const char* p = text + 1;
        while (*p && *p != '"') {
            if (*p == '%') {
                int32_t length = 0;
                int kind = SCtrlScanFormatSpec(p, &length);
                if (kind == kFormatSpecInvalid) {
                    ErrorMessage.Printf("Invalid format specifier in %s", text);
                    return nullptr;
                }
                if (kind == kFormatSpecPercent) {
                    // Stored as a single percent sign, so the text is not itself a printf format;
                    // offsets and lengths mark the real specifiers. "x=%d%%" becomes "x=%d%" with
                    // one parameter at offset 2, length 2.
                    out += '%';
                } else {
                    // Tested before count is used as an index, so no parameter is written past the
                    // limit.
                    if (format->count == kClipboardMaxParams) {
                        ErrorMessage.Printf("More than 6 parameters in %s", text);
                        return nullptr;
                    }
                    int16_t n = format->count++;
                    // The offset is into the output text, which runs shorter than the source once
                    // an escape or a doubled percent sign has been reduced.
                    format->offsets[n] = int32_t(out.size());
                    format->lengths[n] = length;
                    format->kinds[n] = uint8_t(kind);
                    out.append(p, size_t(length));
                }
                p += length;
            } else if (*p == '\\') {
                // A backslash at the very end moves p onto the terminator, and the quote check
                // below then reports the missing delimiter.
                if (p[1] == 0) {
                    ++p;
                    break;
                }
                char c = p[1];
                if (c == '"' || c == '\\' || c == 'n' || c == 't') {
                    out += EscapedChar(c);
                } else {
                    // An escape the language does not define shows as written.
                    out.append(p, 2);
                }
                p += 2;
            } else {
                out += *p++;
            }
        }
        if (*p != '"') {
            ErrorMessage.Printf("Message text not quote-delimited: %s", text);
            return nullptr;
        }
        // The closing quote must be the last character; even a trailing space is refused.
        if (p[1] != 0) {
            ErrorMessage.Printf("Trailing non-delimited text detected: %s", text);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory error parsing format string.");
        return nullptr;
    }
    return format.release();
}

void ClipboardFormatFree(ClipboardFormat* format) {
    delete format;
}
