/*
 * Builds the text of a background definition in memory and loads it as a background set. The
 * element and controller calls all end in Group, which writes a header and its keys in call order
 * and returns the builder for chaining. Raw text goes to a separate string that str() puts after
 * the groups, whenever it was appended.
 */
#include "tests/support/bg_text.h"

#include <gtest/gtest.h>

#include "services/core/error_state.h"
#include "services/text/parser.h"
#include "tests/support/air_text.h"

namespace {

// An empty label adds no space, so "BG" alone stays "BG" while "BG" with "Sky" gives "BG Sky".
std::string Header(std::string_view name, std::string_view label) {
    std::string h(name);
    if (!label.empty()) {
        h += ' ';
        h += label;
    }
    return h;
}

// Keeps the required keys first and merges nothing: a key repeated in more is written twice.
BgKeys With(BgKeys first, const BgKeys& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

std::string Pair(int a, int b) {
    return std::to_string(a) + ", " + std::to_string(b);
}

}  // namespace

BgText& BgText::Group(std::string_view header, const BgKeys& keys) {
    text_.Group(header);
    for (const BgKey& k : keys) text_.Key(k.key, k.value);
    return *this;
}

BgText& BgText::Def(const BgKeys& keys) {
    return Group(name_ + "Def", keys);
}

BgText& BgText::Elem(std::string_view label, const BgKeys& keys) {
    return Group(Header(name_, label), keys);
}

BgText& BgText::Normal(std::string_view label, int group, int number, const BgKeys& more) {
    return Elem(label, With({{"type", "normal"}, {"spriteno", Pair(group, number)}}, more));
}

BgText& BgText::Anim(std::string_view label, int action, const BgKeys& more) {
    return Elem(label, With({{"type", "anim"}, {"actionno", std::to_string(action)}}, more));
}

BgText& BgText::Parallax(std::string_view label, int group, int number, const BgKeys& more) {
    return Elem(label, With({{"type", "parallax"}, {"spriteno", Pair(group, number)}}, more));
}

BgText& BgText::Dummy(std::string_view label, const BgKeys& more) {
    return Elem(label, With({{"type", "dummy"}}, more));
}

BgText& BgText::CtrlDef(std::string_view label, const BgKeys& keys) {
    return Group(Header(name_ + "CtrlDef", label), keys);
}

BgText& BgText::Ctrl(std::string_view label, std::string_view type, const BgKeys& keys) {
    return Group(Header(name_ + "Ctrl", label), With({{"type", std::string(type)}}, keys));
}

// The leading newline starts the raw text on a line of its own.
BgText& BgText::Append(std::string_view text) {
    extra_ += "\n";
    extra_ += text;
    return *this;
}

BgSetPtr LoadBgText(const std::string& text, SpriteSet* sprites, ActionSet* actions, std::string_view name,
                    std::string_view folder) {
    TextParserPtr parser(ParseText(text));
    EXPECT_NE(parser, nullptr);
    return BgSetPtr(BgLoad(parser.get(), folder, name, sprites, actions));
}

// The check is EXPECT because ASSERT cannot be used in a function that returns a value. A failed
// load therefore still returns, with a null set that the caller must test.
BgSetPtr LoadBgStarted(const std::string& text, SpriteSet* sprites) {
    BgSetPtr set = LoadBgText(text, sprites);
    EXPECT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    if (set) BgReset(set.get());
    return set;
}
