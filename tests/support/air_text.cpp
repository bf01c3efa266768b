/*
 * Builds AIR text line by line in text_, with each builder method returning the object so that
 * calls can be chained. LoadAirText carries such a text through ParseText and AnimLoad to an
 * animation set. Values are written as given, without checks, so tests can also build texts that
 * are wrong.
 */
#include "tests/support/air_text.h"

#include <gtest/gtest.h>

#include "services/text/parser.h"
#include "services/text/stream.h"

AirText& AirText::Action(int number) {
    return Group("Begin Action " + std::to_string(number));
}

AirText& AirText::Group(std::string_view header) {
    std::string line = "[";
    line.append(header).append("]");
    text_.Line(line);
    return *this;
}

AirText& AirText::Elem(int group, int number, int x, int y, int time, std::string_view flip,
                       std::string_view blend) {
    std::string line = std::to_string(group) + ", " + std::to_string(number) + ", " + std::to_string(x) +
                       ", " + std::to_string(y) + ", " + std::to_string(time);
    // The fields are told apart by position, so a blend without a flip still needs the empty flip
    // field, as in "0, 1, 0, 0, 5, , A".
    if (!flip.empty() || !blend.empty()) line += ", " + std::string(flip);
    if (!blend.empty()) line += ", " + std::string(blend);
    text_.Line(line);
    return *this;
}

AirText& AirText::LoopStart() {
    return Line("Loopstart");
}

AirText& AirText::Clsn(int which, bool isDefault, const std::vector<AirBox>& boxes) {
    std::string name = "Clsn" + std::to_string(which);
    // The count comes from the list itself, so it agrees with the lines below. An empty list
    // writes just the header with 0.
    text_.Line(name + (isDefault ? "Default: " : ": ") + std::to_string(boxes.size()));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const AirBox& b = boxes[i];
        text_.Line(" " + name + "[" + std::to_string(i) + "] = " + std::to_string(b.x1) + ", " +
                   std::to_string(b.y1) + ", " + std::to_string(b.x2) + ", " + std::to_string(b.y2));
    }
    return *this;
}

AirText& AirText::Comment(std::string_view text) {
    text_.Comment(text);
    return *this;
}

AirText& AirText::Line(std::string_view text) {
    text_.Line(text);
    return *this;
}

AirText& AirText::Blank() {
    text_.Blank();
    return *this;
}

AirText& AirText::WithEnding(DefText::Ending e) {
    text_.WithEnding(e);
    return *this;
}

TextParser* ParseText(const std::string& text) {
    MFstream* stream = MFopenMem(text.data(), text.size());
    if (!stream) return nullptr;
    TextParser* parser = TPParseStream(stream, 0);
    // The stream is closed as soon as parsing ends, on success and failure alike; the caller owns
    // only the parser.
    MFclose(stream);
    return parser;
}

ActionSetPtr LoadAirText(const std::string& text, ClsnScalePair scale) {
    // The parser is released on return, while the set passes to the caller.
    TextParserPtr parser(ParseText(text));
    EXPECT_NE(parser, nullptr);
    return ActionSetPtr(AnimLoad(parser.get(), scale));
}
