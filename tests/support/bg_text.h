// Builds background definition texts: the [<N>Def] group, element groups of
// every type and controller groups, with keys given as pairs; and loads them
// as background sets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/scene/bg.h"
#include "tests/support/def_text.h"

struct BgKey {
    std::string key;
    std::string value;
};
using BgKeys = std::vector<BgKey>;

class BgText {
public:
    explicit BgText(std::string_view name = "BG") : name_(name) {}

    // "[<N>Def]".
    BgText& Def(const BgKeys& keys = {});
    // "[<N> <label>]" (or "[<N>]" for an empty label) with the keys.
    BgText& Elem(std::string_view label, const BgKeys& keys);
    // Elements of one type: "type" and the key that type requires, then more keys.
    BgText& Normal(std::string_view label, int group, int number, const BgKeys& more = {});
    BgText& Anim(std::string_view label, int action, const BgKeys& more = {});
    BgText& Parallax(std::string_view label, int group, int number, const BgKeys& more = {});
    BgText& Dummy(std::string_view label, const BgKeys& more = {});
    // "[<N>CtrlDef <label>]" and "[<N>Ctrl <label>]".
    BgText& CtrlDef(std::string_view label, const BgKeys& keys);
    BgText& Ctrl(std::string_view label, std::string_view type, const BgKeys& keys = {});
    // Any group, its header given without brackets.
    BgText& Group(std::string_view header, const BgKeys& keys);
    // Raw text, such as an AIR text of the animations.
    BgText& Append(std::string_view text);

    std::string str() const { return text_.str() + extra_; }

private:
    std::string name_;
    DefText text_;
    std::string extra_;
};

struct BgSetFree {
    void operator()(BgSet* set) const { BgFree(set); }
};
using BgSetPtr = std::unique_ptr<BgSet, BgSetFree>;

// BgLoad of the text parsed from memory.
BgSetPtr LoadBgText(const std::string& text, SpriteSet* sprites, ActionSet* actions = nullptr,
                    std::string_view name = "BG", std::string_view folder = "");
// LoadBgText of a text that must load (the test fails otherwise), then reset
// as every owner resets before the first tick.
BgSetPtr LoadBgStarted(const std::string& text, SpriteSet* sprites);
