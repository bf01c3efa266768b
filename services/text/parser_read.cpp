// Group selection and the key getters.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/parser_private.h"

namespace {

constexpr size_t kGroupNameMax = 255;
// Longest value TPGetString hands out, in bytes; the rest of a longer one is dropped without an
// error.
constexpr size_t kStringMax = 511;

// The caller checks the index. A group with no lines sets endOfGroup at once, because the line
// after its header already ends it.
void SelectGroup(TextParser* p, int32_t group) {
    int32_t start = p->groups[size_t(group)] + 1;
    p->currentGroup = group;
    p->groupStart = start;
    p->groupStartOffset = TPLineOffset(p, start);
    p->cursor = start;
    p->endOfGroup = TPAtGroupEnd(p, start) ? 1 : 0;
}

// Whether the text begins with the prefix, ASCII letters compared without case.
bool BeginsWithI(const char* text, std::string_view prefix) {
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The text may be shorter than the prefix; stopping at its zero byte keeps the loop inside
        // the line.
        if (text[i] == 0) return false;
        if (ToLowerAscii((unsigned char)text[i]) != ToLowerAscii((unsigned char)prefix[i])) return false;
    }
    return true;
}

// The key must be followed by a blank or "=", so "Size" finds "size = 4" but not "SizeMax=4".
// Reading that character stays inside the line, since the match has already passed key.size()
// nonzero characters.
bool KeyMatches(const char* line, std::string_view key) {
    if (!BeginsWithI(line, key)) return false;
    char next = line[key.size()];
    return TPIsBlank(next) || next == '=';
}

// The result points into the line and is no copy. A line such as "Flag on" matches the key "Flag"
// but has no "=", so its value is the empty text at the line's end.
const char* ValueOf(const char* line) {
    const char* eq = strchr(line, '=');
    if (!eq) return line + strlen(line);
    ++eq;
    while (TPIsBlank(*eq)) ++eq;
    return eq;
}

int32_t FindKeyFrom(const TextParser* p, int32_t from, std::string_view key) {
    for (int32_t i = from; !TPAtGroupEnd(p, i); ++i) {
        if (KeyMatches(p->lines[size_t(i)], key)) return i;
    }
    return -1;
}

// Leaves the cursor just after the hit, which lets TPGetNextValue find the next line with the same
// key.
const char* TakeValue(TextParser* p, int32_t line) {
    p->cursor = line + 1;
    p->endOfGroup = TPAtGroupEnd(p, p->cursor) ? 1 : 0;
    return ValueOf(p->lines[size_t(line)]);
}

// atoi as a platform with 32-bit long gives it: blanks, a sign, decimal digits,
// saturated at the int32 limits instead of wrapping.
int32_t AsciiToInt(const char* s) {
    while (IsSpaceAscii((unsigned char)*s)) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    int64_t v = 0;
    while (IsDigitAscii((unsigned char)*s)) {
        // Digits stop counting once v is past 2147483648, so v cannot overflow. "99999999999"
        // stops at 9999999999 and is then saturated to 2147483647.
        if (v <= int64_t(INT32_MAX) + 1) v = v * 10 + (*s - '0');
        ++s;
    }
    return Int64ToIntSat(negative ? -v : v);
}

}  // namespace

float TPNarrowToFloat(double d) {
    // From FLT_MAX plus half a step on, rounding gives infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    // Casting a double outside float's range is undefined in C++, so both ends are settled before
    // the cast. NaN fails both tests and reaches the cast.
    if (d >= kRoundsToInfinity) return std::numeric_limits<float>::infinity();
    if (d <= -kRoundsToInfinity) return -std::numeric_limits<float>::infinity();
    return float(d);
}

// Returns the text offset of the line after the header, not an index, and changes the selection
// only on a hit. The closing "]" in the pattern makes the whole name count: "Menu" does not find
// "[MenuBar]".
int32_t TPFindGroup(TextParser* p, std::string_view name) {
    if (!p) return -1;
    if (name.size() > kGroupNameMax) name = name.substr(0, kGroupNameMax);
    std::string pattern;
    pattern.reserve(name.size() + 2);
    pattern += '[';
    pattern += name;
    pattern += ']';
    for (int32_t g = 0; g < p->groupCount; ++g) {
        if (BeginsWithI(p->lines[size_t(p->groups[size_t(g)])], pattern)) {
            SelectGroup(p, g);
            return p->groupStartOffset;
        }
    }
    return -1;
}

int32_t TPSelectGroup(TextParser* p, std::string_view name) {
    if (!p) return -1;
    // With the prefix "de" and the name "Menu", "[de.Menu]" is tried first and "[Menu]" is the
    // fallback.
    if (p->languagePrefix[0]) {
        std::string local = std::string(p->languagePrefix) + "." + std::string(name);
        int32_t found = TPFindGroup(p, local);  // cut to the name limit there
        if (found >= 0) return found;
    }
    return TPFindGroup(p, name);
}

int32_t TPGroupByIndex(TextParser* p, int32_t n) {
    if (!p || n < 0 || n >= p->groupCount) return -1;
    SelectGroup(p, n);
    return p->groupStartOffset;
}

const char* TPNextGroup(TextParser* p) {
    if (!p) return nullptr;
    // An index below -1 counts as -1, so the walk starts at group 0. Past the last group it parks
    // on groupCount, and further calls keep returning null.
    int32_t next = (p->currentGroup < -1 ? -1 : p->currentGroup) + 1;
    if (next >= p->groupCount) {
        p->currentGroup = p->groupCount;
        return nullptr;
    }
    SelectGroup(p, next);
    return p->lines[size_t(p->groups[size_t(next)])];
}

int32_t TPCountGroups(TextParser* p, std::string_view prefix) {
    if (!p) return 0;
    int32_t count = 0;
    for (int32_t g = 0; g < p->groupCount; ++g) {
        if (BeginsWithI(p->lines[size_t(p->groups[size_t(g)])] + 1, prefix)) ++count;
    }
    // The walk leaves the group fields on the last group; the index stays.
    if (p->groupCount > 0) {
        // From here the getters search the last group, while TPNextGroup goes on from the kept
        // index.
        int32_t keep = p->currentGroup;
        SelectGroup(p, p->groupCount - 1);
        p->currentGroup = keep;
    }
    return count;
}

void TPRewindGroup(TextParser* p) {
    if (!p) return;
    p->cursor = p->groupStart;
    p->endOfGroup = TPAtGroupEnd(p, p->cursor) ? 1 : 0;
}

// Searches from the start of the group wherever the cursor stands, so it finds the first of
// several equal keys; TPGetNextValue then walks the others.
const char* TPGetValue(TextParser* p, std::string_view key) {
    if (!p) return nullptr;
    int32_t line = FindKeyFrom(p, p->groupStart, key);
    return line < 0 ? nullptr : TakeValue(p, line);
}

const char* TPGetNextValue(TextParser* p, std::string_view key) {
    if (!p || p->endOfGroup) return nullptr;
    int32_t line = FindKeyFrom(p, p->cursor, key);
    return line < 0 ? nullptr : TakeValue(p, line);
}

int32_t TPFindKeyLine(TextParser* p, std::string_view key) {
    return p ? FindKeyFrom(p, p->groupStart, key) : -1;
}

// A missing key leaves *out as it was, so a default can be set beforehand. A value without digits
// still returns 1 and stores 0.
int TPGetInt(TextParser* p, std::string_view key, int32_t* out) {
    const char* v = TPGetValue(p, key);
    if (!v) return 0;
    *out = AsciiToInt(v);
    return 1;
}

int TPGetFloat(TextParser* p, std::string_view key, float* out) {
    const char* v = TPGetValue(p, key);
    if (!v) return 0;
    *out = TPNarrowToFloat(strtod(v, nullptr));
    return 1;
}

int TPGetString(TextParser* p, std::string_view key, std::string* buffer) {
    const char* v = TPGetValue(p, key);
    if (!v) return 0;
    buffer->assign(v, strnlen(v, kStringMax));
    return 1;
}

// The caller frees the copy. Null means a missing key or a failed allocation; the second case also
// sets OutOfMemoryFlag.
char* TPGetStringAlloc(TextParser* p, std::string_view key) {
    const char* v = TPGetValue(p, key);
    if (!v) return nullptr;
    char* copy = strdup(v);
    if (!copy) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    TPUnquote(copy);
    return copy;
}

int TPRequireString(TextParser* p, std::string_view key, int maxLength, std::string* buffer) {
    const char* v = TPGetValue(p, key);
    if (!v) {
        ErrorMessage.Printf("Cannot find parameter: %.*s", int(key.size()), key.data());
        return 0;
    }
    // Unquoted before the cut, so that a long quoted value keeps no stray
    // opening quote.
    buffer->assign(v);
    TPUnquote(buffer);
    // A negative limit counts as 0 and gives an empty text, still reported as found.
    const size_t max = size_t(maxLength < 0 ? 0 : maxLength);
    if (buffer->size() > max) buffer->resize(max);
    return 1;
}

const char* TPFirstLine(TextParser* p) {
    TPRewindGroup(p);
    return TPNextLine(p);
}

const char* TPNextLine(TextParser* p) {
    if (!p || p->endOfGroup) return nullptr;
    if (TPAtGroupEnd(p, p->cursor)) {
        p->endOfGroup = 1;
        return nullptr;
    }
    const char* line = p->lines[size_t(p->cursor)];
    ++p->cursor;
    // Looking ahead here lets a caller see from endOfGroup that the line just returned was the
    // last.
    p->endOfGroup = TPAtGroupEnd(p, p->cursor) ? 1 : 0;
    return line;
}
