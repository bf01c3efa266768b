// Builds definition texts (groups, keys, comments) with a chosen line ending,
// so tests state the smallest file that shows a behaviour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/text/parser.h"

class DefText {
public:
    enum class Ending { kLf, kCrLf, kCr };

    DefText& WithEnding(Ending e) {
        ending_ = e;
        return *this;
    }
    DefText& Bom() {
        bom_ = true;
        return *this;
    }
    // The last line gets no line end.
    DefText& NoFinalEnding() {
        finalEnding_ = false;
        return *this;
    }
    DefText& Group(std::string_view name);
    // "[<lang>.<name>]", the group tried first under a language prefix.
    DefText& LangGroup(std::string_view lang, std::string_view name);
    // A header without its closing "]": it ends the group above but is no group.
    DefText& UnclosedHeader(std::string_view name);
    DefText& Key(std::string_view key, std::string_view value);
    // "key = value", blanks up to the column (from 0), then ";comment".
    DefText& KeyComment(std::string_view key, std::string_view value, size_t column,
                        std::string_view comment);
    DefText& Comment(std::string_view text);
    // A comment line starting at the column.
    DefText& CommentAt(size_t column, std::string_view text);
    // "key = " followed by filler up to `length` characters in all.
    DefText& LongLine(std::string_view key, size_t length, char filler = 'x');
    DefText& Line(std::string_view text) {
        lines_.emplace_back(text);
        return *this;
    }
    DefText& Blank() { return Line(""); }

    std::string str() const;

private:
    Ending ending_ = Ending::kLf;
    bool bom_ = false;
    bool finalEnding_ = true;
    std::vector<std::string> lines_;
};

// Parses a definition text as a file would be, from a memory stream.
TextParserPtr ParseDefText(std::string_view text, int keepRawLines = 0);
