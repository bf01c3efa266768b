/*
 * Formats content texts without handing them to printf whole. TextFormat walks from one "%" to the
 * next, lets TextFormatScanSpec measure and classify what stands there, and passes an accepted
 * conversion with its value to TextFormatAppendOne, which runs snprintf on that single conversion.
 * What is not accepted is copied literally. Each append is cut to the room left below maxLength.
 */
#include "services/core/text_format.h"

#include <cstdio>

#include "services/core/util.h"

namespace {

// Longest conversion accepted: the flags repeat at most this far.
constexpr size_t kSpecMax = 32;

// Reads a number; false when it grows past the limit.
bool ReadNumber(std::string_view text, size_t* at, int32_t limit) {
    // No digits at all gives 0 and success, so a missing width and a bare "." both pass.
    int64_t value = 0;
    while (*at < text.size() && IsDigitAscii(static_cast<unsigned char>(text[*at]))) {
        value = value * 10 + (text[*at] - '0');
        // Tested after each digit, so a long run of digits stops early and cannot overflow: with
        // limit 255, "2560" fails at 256.
        if (value > limit) return false;
        ++*at;
    }
    return true;
}

TextFormatKind KindOfLetter(char c) {
    switch (c) {
        case 'd':
        case 'i':
            return kTextFormatInt;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            return kTextFormatFloat;
        case 's':
            return kTextFormatString;
        default:
            return kTextFormatInvalid;
    }
}

void AppendBounded(std::string* out, std::string_view text, size_t maxLength) {
    if (out->size() >= maxLength) return;
    size_t room = maxLength - out->size();
    out->append(text.substr(0, room));
}

}  // namespace

TextFormatKind TextFormatScanSpec(std::string_view text, size_t* length, int32_t maxWidth) {
    *length = 1;
    if (text.empty() || text[0] != '%') return kTextFormatInvalid;
    if (text.size() >= 2 && text[1] == '%') {
        *length = 2;
        return kTextFormatPercent;
    }
    size_t at = 1;
    while (at < text.size() &&
           (text[at] == '-' || text[at] == '+' || text[at] == ' ' || text[at] == '#' || text[at] == '0')) {
        ++at;
    }
    if (!ReadNumber(text, &at, maxWidth)) return kTextFormatInvalid;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!ReadNumber(text, &at, maxWidth)) return kTextFormatInvalid;
    }
    // at + 1 is the whole conversion's length; the limit lets it fit the format buffer of
    // TextFormatAppendOne with its zero byte.
    if (at >= text.size() || at + 1 > kSpecMax) return kTextFormatInvalid;
    TextFormatKind kind = KindOfLetter(text[at]);
    if (kind == kTextFormatInvalid) return kTextFormatInvalid;
    *length = at + 1;
    return kind;
}

void TextFormatAppendOne(std::string* out, std::string_view spec, const TextFormatArg& arg, size_t maxLength,
                         int32_t maxWidth) {
    if (out->size() >= maxLength) return;
    size_t length = 0;
    TextFormatKind kind = TextFormatScanSpec(spec, &length, maxWidth);
    if (kind == kTextFormatPercent) {
        AppendBounded(out, "%", maxLength);
        return;
    }
    // Int and float values may stand in for each other here; TextFormat itself passes only values
    // of the exact kind.
    const bool numbers = (kind == kTextFormatInt || kind == kTextFormatFloat) &&
                         (arg.kind == kTextFormatInt || arg.kind == kTextFormatFloat);
    const bool text = kind == kTextFormatString && arg.kind == kTextFormatString;
    // The conversion must fill spec to its end, since spec becomes the snprintf format and further
    // text could hold a second conversion without an argument.
    if (length != spec.size() || (!numbers && !text)) {
        AppendBounded(out, spec, maxLength);
        return;
    }
    // "#" is defined only for the float conversions; the others drop it.
    char format[kSpecMax + 1];
    size_t n = 0;
    for (char c : spec) {
        if (c != '#' || kind == kTextFormatFloat) format[n++] = c;
    }
    format[n] = '\0';
    const size_t room = maxLength - out->size();
    // One byte more than the room, for the zero that snprintf writes.
    std::string piece(room + 1, '\0');
    int written = 0;
    if (text) {
        written = std::snprintf(piece.data(), piece.size(), format, arg.stringValue ? arg.stringValue : "");
    } else if (kind == kTextFormatFloat) {
        double v = arg.kind == kTextFormatFloat ? arg.floatValue : double(arg.intValue);
        written = std::snprintf(piece.data(), piece.size(), format, v);
    } else if (arg.kind == kTextFormatInt) {
        written = std::snprintf(piece.data(), piece.size(), format, int(arg.intValue));
    } else {
        // A float into an int conversion prints as the shortest float form.
        written = std::snprintf(piece.data(), piece.size(), "%g", arg.floatValue);
    }
    if (written < 0) return;
    // snprintf returns the untruncated length: with room 5, "%08d" returns 8 but only 5 characters
    // are kept.
    piece.resize(size_t(written) < room ? size_t(written) : room);
    out->append(piece);
}

std::string TextFormat(std::string_view text, std::span<const TextFormatArg> args, size_t maxLength) {
    std::string out;
    size_t next = 0;
    size_t at = 0;
    while (at < text.size() && out.size() < maxLength) {
        size_t percent = text.find('%', at);
        if (percent == std::string_view::npos) percent = text.size();
        AppendBounded(&out, text.substr(at, percent - at), maxLength);
        if (percent >= text.size()) break;
        size_t length = 0;
        TextFormatKind kind = TextFormatScanSpec(text.substr(percent), &length);
        std::string_view spec = text.substr(percent, length);
        if (kind == kTextFormatPercent) {
            AppendBounded(&out, "%", maxLength);
        } else if (kind != kTextFormatInvalid && next < args.size() && args[next].kind == kind) {
            TextFormatAppendOne(&out, spec, args[next], maxLength);
            ++next;
        } else {
            // A mismatch leaves the value for the next conversion: "%s %d" with the single int 7
            // gives "%s 7". An invalid conversion has length 1, so only its "%" is copied here and
            // the rest follows as plain text.
            AppendBounded(&out, spec, maxLength);
        }
        // The scanned length is at least 1, so the loop advances even past a stray "%".
        at = percent + length;
    }
    return out;
}
