// The formatter for texts that come from content (the fight screen's round,
// win and combo texts, the VS screen's match text, the clipboard messages).
// Such a text is never handed to printf as a format: only the conversions the
// caller supplies values for are formatted, everything else is copied as it
// stands, and the result is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// What a conversion takes.
enum TextFormatKind : uint8_t {
    kTextFormatInvalid = 0,
    kTextFormatInt = 1,      // d, i
    kTextFormatFloat = 2,    // e, E, f, F, g, G
    kTextFormatString = 3,   // s
    kTextFormatPercent = 4,  // %% alone
};

struct TextFormatArg {
    TextFormatKind kind;
    int32_t intValue;
    double floatValue;
    const char* stringValue;  // null prints as an empty text
};

inline TextFormatArg TextFormatIntArg(int32_t v) {
    return {kTextFormatInt, v, 0.0, nullptr};
}
inline TextFormatArg TextFormatFloatArg(double v) {
    return {kTextFormatFloat, 0, v, nullptr};
}
inline TextFormatArg TextFormatStringArg(const char* v) {
    return {kTextFormatString, 0, 0.0, v};
}

// Width and precision above this are not conversions: no content text can ask
// for megabytes of padding.
constexpr int32_t kTextFormatMaxWidth = 255;

// Reads one conversion at text[0] == '%': the flags "-+ #0", a width, a "."
// and a precision (each at most maxWidth; "*" is not accepted), then the
// conversion letter. Returns its kind (kTextFormatPercent only for a bare
// "%%") and the conversion's length from "%" on; kTextFormatInvalid with
// length 1 when it is no conversion of these kinds.
TextFormatKind TextFormatScanSpec(std::string_view text, size_t* length,
                                  int32_t maxWidth = kTextFormatMaxWidth);

// Appends one value formatted by a conversion that TextFormatScanSpec
// accepted with the same maxWidth, of the same kind as the value (an int
// value into a float conversion is converted); the appended text stops at
// maxLength characters of *out in all. A wider limit still formats within
// the bound: the padding is cut with the rest.
void TextFormatAppendOne(std::string* out, std::string_view spec, const TextFormatArg& arg, size_t maxLength,
                         int32_t maxWidth = kTextFormatMaxWidth);

// Formats text with the values in order: each conversion takes the next
// unused value when their kinds agree; a conversion of another kind, one past
// the last value and any other "%" are copied literally; "%%" becomes "%". The
// result holds at most maxLength characters.
std::string TextFormat(std::string_view text, std::span<const TextFormatArg> args, size_t maxLength);
inline std::string TextFormat(std::string_view text, std::initializer_list<TextFormatArg> args,
                              size_t maxLength) {
    return TextFormat(text, std::span<const TextFormatArg>(args.begin(), args.size()), maxLength);
}
