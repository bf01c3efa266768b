// Builds AIR animation texts: action groups, element lines with flips and
// blend fields, Clsn and Default blocks, loop starts, and raw lines for the
// sloppy forms people write; and loads them as animation sets.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/anim/anim.h"
#include "tests/support/def_text.h"

struct AirBox {
    int x1, y1, x2, y2;
};

class AirText {
public:
    // "[Begin Action n]".
    AirText& Action(int number);
    // Any group header, written inside brackets as given.
    AirText& Group(std::string_view header);
    // "group, number, x, y, time" then ", flip" and ", blend" when either is given.
    AirText& Elem(int group, int number, int x, int y, int time, std::string_view flip = "",
                  std::string_view blend = "");
    AirText& LoopStart();
    // "Clsn1: n" (or "Clsn1Default: n") and one "Clsn1[i] = x1, y1, x2, y2" line per box.
    AirText& Clsn1(std::initializer_list<AirBox> boxes) { return Clsn(1, false, boxes); }
    AirText& Clsn2(std::initializer_list<AirBox> boxes) { return Clsn(2, false, boxes); }
    AirText& Clsn1Default(std::initializer_list<AirBox> boxes) { return Clsn(1, true, boxes); }
    AirText& Clsn2Default(std::initializer_list<AirBox> boxes) { return Clsn(2, true, boxes); }
    AirText& Clsn(int which, bool isDefault, const std::vector<AirBox>& boxes);
    AirText& Comment(std::string_view text);
    AirText& Line(std::string_view text);
    AirText& Blank();
    AirText& WithEnding(DefText::Ending e);

    std::string str() const { return text_.str(); }

private:
    DefText text_;
};

struct TextParser;

// Parses a text as a definition file from memory; free with TPFree.
TextParser* ParseText(const std::string& text);

struct ActionSetFree {
    void operator()(ActionSet* set) const { AnimFree(set); }
};
using ActionSetPtr = std::unique_ptr<ActionSet, ActionSetFree>;

// AnimLoad of a text parsed from memory; null when it does not load (a text
// that cannot even be parsed also fails the test).
ActionSetPtr LoadAirText(const std::string& text, ClsnScalePair scale = ClsnScale);
