// Builds storyboard files: the [SceneDef] group, scenes with their layer and
// cue keys, backgrounds and animations in the same text; and writes a whole
// storyboard folder (definition, sprite file, sounds) for the loader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bg_text.h"
#include "tests/support/def_text.h"
#include "tests/support/sprite_files.h"

class StoryboardText {
public:
    // "[Info]" with "localcoord = w, h".
    StoryboardText& Info(int width, int height);
    // "[SceneDef]" with "spr = <spr>" first, unless spr is empty.
    StoryboardText& Def(std::string_view spr = "sb.sff", const BgKeys& more = {});
    // "[Scene <label>]" (or "[Scene]" for an empty label).
    StoryboardText& Scene(std::string_view label, const BgKeys& keys);
    StoryboardText& Group(std::string_view header, const BgKeys& keys);
    // Raw text: a background definition or an AIR text.
    StoryboardText& Append(std::string_view text);

    std::string str() const { return text_.str() + extra_; }

private:
    DefText text_;
    std::string extra_;
};

// An SFF version 2 file of raw sprites sharing one palette whose colour i is
// SceneIdColour(i), so drawn pixels name their sprite index.
std::string StoryboardSff(const std::vector<SffV2Sprite>& sprites);
// A raw sprite of the given size whose pixel (x, y) is 1 + y * width + x.
SffV2Sprite StoryboardSprite(int group, int number, int width, int height, int axisX = 0, int axisY = 0);
