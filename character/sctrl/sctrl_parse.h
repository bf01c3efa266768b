// Shared readers of state-controller parameters: every controller reads its
// keys through these, so that all of them read the same way. Failures leave
// their text in ErrorMessage, or, for expressions, the expression compiler's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "character/script/expr.h"

struct CharData;
struct TextParser;

// The compiled message of DisplayToClipboard and AppendToClipboard.
constexpr int kClipboardMaxParams = 6;
enum : uint8_t {
    kClipboardParamInt = 1,    // d, i
    kClipboardParamFloat = 2,  // e, E, f, F, g, G
};
struct ClipboardFormat {
    int32_t offsets[kClipboardMaxParams];  // where each placeholder starts in text
    int32_t lengths[kClipboardMaxParams];  // from "%" to the conversion letter
    int16_t count;
    uint8_t kinds[kClipboardMaxParams];
    // Escapes resolved and "%%" made "%"; placeholders copied as written.
    std::string text;
};

// Makes expr the inline default, then compiles the key's value when the
// current group has the key: int (type 1) or float (type 2). A missing key
// gives 1.
int SCtrlReadIntExpr(std::string_view key, TextParser* parser, Expr* expr, CharData* charData,
                     int32_t defaultValue);
int SCtrlReadFloatExpr(std::string_view key, TextParser* parser, Expr* expr, CharData* charData,
                       float defaultValue);

// The first line of a load failure at a key whose value does not read:
// "Error parsing key = value", a long value cut short, into ErrorMessage.
// Returns 0. The readers that take a key give it on their own.
int SCtrlKeyFailed(std::string_view key, const char* value);

// SCtrlParseFSInt and SCtrlParseFSIntPair over the key's value in the current
// group (absent: 1, the outputs untouched).
int SCtrlReadFSInt(std::string_view key, TextParser* parser, int32_t* isFight, Expr* expr,
                   CharData* charData);
int SCtrlReadFSIntPair(std::string_view key, TextParser* parser, int32_t* isFight, Expr* expr1, Expr* expr2,
                       CharData* charData);

// A comma-separated list of expressions, one format letter each (n any, i int,
// f float), then optionally ":" and the characters that may end the list after
// its last expression (otherwise only the end of the text may). An argument
// reaches its output only when it compiled and stopped acceptably, so a failed
// one leaves a preset default; a null output compiles and drops it. end gets
// the stop position after white space. The number of expressions compiled.
int ExprParseArgsList(const char* text, const char* format, CharData* charData, const char** end,
                      Expr* const* outputs, size_t outputCount);
template <class... E>
int ExprParseArgs(const char* text, const char* format, CharData* charData, const char** end, E... outputs) {
    Expr* const list[] = {static_cast<Expr*>(outputs)..., nullptr};
    return ExprParseArgsList(text, format, charData, end, list, sizeof...(E));
}

// A list key (ExprParseArgs with format) that must use up its whole value
// text: the number of expressions read, 0 when the group has no such key (the
// outputs keep their defaults), or -1 when the text holds none or more than
// the format takes.
int SCtrlReadListArgs(std::string_view key, TextParser* parser, const char* format, CharData* charData,
                      Expr* const* outputs, size_t outputCount);
template <class... E>
int SCtrlReadList(std::string_view key, TextParser* parser, const char* format, CharData* charData,
                  E... outputs) {
    Expr* const list[] = {static_cast<Expr*>(outputs)..., nullptr};
    return SCtrlReadListArgs(key, parser, format, charData, list, sizeof...(E));
}

// Position types: p1 0, front 1, back 2, left 3, right 4, p2 5. The code of
// the first letter (any case), or -1.
int32_t SCtrlParsePosType(const char* text);

// AssertSpecial flag names: scope 0 global (bit index), 1 the player's
// per-tick flag bytes (index). 1 when known.
int SCtrlParseAssertFlag(std::string_view name, int32_t* scope, int32_t* index);

// Sound or sprite references with an optional leading F (the fight screen's
// common set, isFight 1) or S (the character's own, isFight 0); without a
// prefix isFight is left as it is. A null text gives 1; so does a text that
// is used up. The pair reads "group[, number]": without a number expr2 keeps
// its preset.
int SCtrlParseFSInt(const char* text, int32_t* isFight, Expr* expr, CharData* charData);
int SCtrlParseFSIntPair(const char* text, int32_t* isFight, Expr* expr1, Expr* expr2, CharData* charData);

// "min, max" where either side may be the letter n for no bound. A null text
// gives 1.
int SCtrlParseFloatRange(Expr* minExpr, const char* text, Expr* maxExpr, CharData* charData);

// Hit attribute bits: state letters S 1, C 2, A 4; attack classes NA 8, SA 16,
// HA 32, NT 64, ST 128, HT 256, NP 512, SP 1024, HP 2048.
// Reads "SCA, NA, ST"-style text: the bits, or -1 (null text, or a state letter
// other than S, C, A). end receives the position after the last accepted part.
int32_t SCtrlParseHitAttr(const char* text, const char** end);
// Hit flag letters into bits; starts from 2.
int32_t SCtrlParseHitFlag(const char* text);

// One printf placeholder at text (its "%"): 0 invalid, 1 int, 2 float, 3 a
// literal "%%"; length receives the conversion's length.
enum : int {
    kFormatSpecInvalid = 0,
    kFormatSpecInt = 1,
    kFormatSpecFloat = 2,
    kFormatSpecPercent = 3,
};
// Width and precision take at most this many digits each.
constexpr int kFormatSpecMaxDigits = 4;
int SCtrlScanFormatSpec(const char* text, int32_t* length);
// A quoted message with up to six placeholders; null with the reason in
// ErrorMessage.
ClipboardFormat* SCtrlParseClipboardFormat(const char* text);
void ClipboardFormatFree(ClipboardFormat* format);  // null accepted
