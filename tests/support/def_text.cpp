/*
 * Collects lines without their endings and joins them in str(), so the ending, the BOM and the
 * final line end can be chosen at any point before that call. The builders all go through Line,
 * and ParseDefText feeds a finished text to the parser.
 */
#include "tests/support/def_text.h"

#include <initializer_list>

#include "services/text/stream.h"

namespace {

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out.append(p);
    return out;
}

}  // namespace

DefText& DefText::Group(std::string_view name) {
    return Line(Concat({"[", name, "]"}));
}

DefText& DefText::LangGroup(std::string_view lang, std::string_view name) {
    return Line(Concat({"[", lang, ".", name, "]"}));
}

DefText& DefText::UnclosedHeader(std::string_view name) {
    return Line(Concat({"[", name}));
}

DefText& DefText::Key(std::string_view key, std::string_view value) {
    return Line(Concat({key, " = ", value}));
}

DefText& DefText::Comment(std::string_view text) {
    return Line(Concat({"; ", text}));
}

DefText& DefText::CommentAt(size_t column, std::string_view text) {
    return Line(Concat({std::string(column, ' '), ";", text}));
}

DefText& DefText::KeyComment(std::string_view key, std::string_view value, size_t column,
                             std::string_view comment) {
    std::string line = Concat({key, " = ", value});
    // Pads only a short line: "a = 1" has 5 characters, so column 8 adds 3 blanks. A longer line
    // is not cut; its comment starts further right.
    if (line.size() < column) line.append(column - line.size(), ' ');
    return Line(Concat({line, ";", comment}));
}

DefText& DefText::LongLine(std::string_view key, size_t length, char filler) {
    std::string line = Concat({key, " = "});
    if (line.size() < length) line.append(length - line.size(), filler);
    return Line(line);
}

std::string DefText::str() const {
    const char* eol = ending_ == Ending::kLf ? "\n" : ending_ == Ending::kCrLf ? "\r\n" : "\r";
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        // NoFinalEnding affects the last line alone; with no lines the result is at most the BOM.
        if (finalEnding_ || i + 1 < lines_.size()) out += eol;
    }
    return out;
}

TextParserPtr ParseDefText(std::string_view text, int keepRawLines) {
    MFstream* s = MFopenMem(text.data(), text.size());
    TextParserPtr p(TPParseStream(s, keepRawLines));
    // The stream is needed during the parse only, so it is closed here while the parser is handed
    // to the caller.
    MFclose(s);
    return p;
}
