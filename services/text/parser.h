// The one parser of every definition text: groups "[Name]", "key = value" lines,
// ";" comments, names matched ignoring case, the first matching key wins. The
// text is cleaned once into a block of lines; getters answer from the current
// group and leave their output untouched when the key is absent, so callers
// preset defaults first. A parser made for write-back also keeps the file's own
// lines and rewrites values in place with their comments and line endings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct MFstream;

// A physical line longer than this arrives as several cleaned lines.
constexpr int32_t kTPLineSplit = 4095;

enum TPLineEnd : uint8_t { kTPEndNone = 0, kTPEndLf = 1, kTPEndCrLf = 2, kTPEndCr = 3 };

// Write-back only: the file as read, one entry per physical line.
struct TPRawLines {
    std::vector<int32_t> lineMap;     // per cleaned line: the raw line it came from
    std::vector<int32_t> lineOffset;  // per cleaned line: where its piece starts in that raw line
    std::vector<std::string> lines;   // without line ends; comments and blank lines included
    std::vector<uint8_t> lineEnds;    // TPLineEnd of each raw line, written back as it was
    int32_t count = 0;
};

struct TextParser {
    // The text block and the raw lines belong to this counter: a copy of the
    // record that raises it shares them, and only the last TPFree releases them.
    int32_t* sharedCount = nullptr;
    char* textBlock = nullptr;  // cleaned lines, each ended by a zero byte, then "[TPEnd]"
    int64_t textBlockSize = 0;
    int64_t streamSize = 0;
    int32_t groupStart = 0;        // line index of the current group's first line
    int32_t groupStartOffset = 0;  // its offset in the text block
    int32_t cursor = 0;            // next line for TPNextLine and TPGetNextValue
    int32_t currentGroup = 0;      // set to -1 to restart a walk with TPNextGroup
    int32_t endOfGroup = 0;
    char languagePrefix[4] = {};
    std::vector<char*> lines;
    int32_t lineCount = 0;
    std::vector<int32_t> groups;  // line index of each group header
    int32_t groupCount = 0;
    TPRawLines* rawLines = nullptr;
};

// Making and freeing.
TextParser* TPParseStream(MFstream* stream, int keepRawLines);
TextParser* TPLoadFile(const char* path);
TextParser* TPLoadConfig();
void TPFree(TextParser* parser);
// Owns a parser and frees it with TPFree.
struct TextParserFree {
    void operator()(TextParser* parser) const { TPFree(parser); }
};
using TextParserPtr = std::unique_ptr<TextParser, TextParserFree>;
// Only parsers made afterwards see the new prefix.
void TPSetLanguage(const char* code);

// Selecting groups. Results are the text offset of the group's first line, or -1.
int32_t TPFindGroup(TextParser* parser, std::string_view name);
int32_t TPSelectGroup(TextParser* parser, std::string_view name);  // "<lang>.<name>" first
int32_t TPGroupByIndex(TextParser* parser, int32_t n);
const char* TPNextGroup(TextParser* parser);  // the header line, brackets included
int32_t TPCountGroups(TextParser* parser, std::string_view prefix);
void TPRewindGroup(TextParser* parser);

// Reading keys of the current group.
const char* TPGetValue(TextParser* parser, std::string_view key);
const char* TPGetNextValue(TextParser* parser, std::string_view key);
int32_t TPFindKeyLine(TextParser* parser, std::string_view key);
int TPGetInt(TextParser* parser, std::string_view key, int32_t* out);
int TPGetFloat(TextParser* parser, std::string_view key, float* out);
int TPGetString(TextParser* parser, std::string_view key, std::string* buffer);  // at most 511 characters
char* TPGetStringAlloc(TextParser* parser, std::string_view key);                // unquoted; free with free()
// The value unquoted, then cut to maxLength characters.
int TPRequireString(TextParser* parser, std::string_view key, int maxLength, std::string* buffer);
const char* TPFirstLine(TextParser* parser);
const char* TPNextLine(TextParser* parser);

// Text functions.
int TPUnquote(char* text);
int TPUnquote(std::string* text);

// Where one conversion of a scan stores its value. The target's type is checked
// when the call is compiled, so "%ld" can only write 32 bits and "%s" never
// writes past a char array or needs a width: it may fill a std::string.
struct TPScanTarget {
    enum Kind : uint8_t { kInt32, kUInt32, kFloat, kDouble, kChar, kChars, kString };
    Kind kind;
    void* ptr;
    size_t capacity;  // kChars: bytes in the array, its zero byte included
};

template <class T>
inline constexpr bool kTPScanUnsupported = false;

template <class T>
TPScanTarget TPScanTargetOf(T&& target) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_array_v<U>) {
        static_assert(std::is_same_v<std::remove_extent_t<U>, char>, "scan into a char array");
        return {TPScanTarget::kChars, target, sizeof(U)};
    } else if constexpr (std::is_same_v<U, int32_t*>) {
        return {TPScanTarget::kInt32, target, 0};
    } else if constexpr (std::is_same_v<U, uint32_t*>) {
        return {TPScanTarget::kUInt32, target, 0};
    } else if constexpr (std::is_same_v<U, float*>) {
        return {TPScanTarget::kFloat, target, 0};
    } else if constexpr (std::is_same_v<U, double*>) {
        return {TPScanTarget::kDouble, target, 0};
    } else if constexpr (std::is_same_v<U, char*>) {
        return {TPScanTarget::kChar, target, 1};
    } else if constexpr (std::is_same_v<U, std::string*>) {
        return {TPScanTarget::kString, target, 0};
    } else {
        static_assert(kTPScanUnsupported<T>, "unsupported scan target");
    }
}

// The lenient scanf of definition values. Conversions: %d %i (decimal), %o %u %x,
// %f %e %g (float), %lg (double), %ld %lu (32-bit), %c, %s and %<width>s. A blank
// in the format skips white space; any other character must match the text, else
// the scan ends. A conversion that fails still takes its target; one whose target
// has another type stores nothing. Returns the number of values stored.
int TPScanValuesList(const char* text, const char* format, const TPScanTarget* targets, size_t count);

template <class... T>
int TPScanValues(const char* text, const char* format, T&&... targets) {
    if constexpr (sizeof...(T) == 0) {
        return TPScanValuesList(text, format, nullptr, 0);
    } else {
        const TPScanTarget list[] = {TPScanTargetOf(std::forward<T>(targets))...};
        return TPScanValuesList(text, format, list, sizeof...(T));
    }
}

template <class... T>
int TPScan(TextParser* parser, std::string_view key, const char* format, T&&... targets) {
    const char* value = TPGetValue(parser, key);
    if (!value) return 0;
    return TPScanValues(value, format, std::forward<T>(targets)...);
}

// Write-back. TPSetValue: 1 written, 0 key not in the current group (or out of
// memory), -1 no raw lines or the key's line holds no "=". The cleaned lines keep
// the old value.
int TPSetValue(TextParser* parser, std::string_view key, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Replaces "data/zemra.cfg" by way of a temporary file beside it, so a failed
// write leaves the old file whole. 1 saved, 0 otherwise.
int TPSaveConfig(TextParser* parser);
