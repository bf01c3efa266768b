/*
 * Builds storyboard text in two parts: groups go through DefText, raw text collects in extra_, and
 * str() puts the raw text last whatever the order of the calls. Info, Def and Scene only shape a
 * header and its keys, then hand them to Group. The sprite helpers make pictures and the palette
 * that turns each pixel index into its own test colour.
 */
#include "tests/support/storyboard_text.h"

#include "tests/support/blit_scene.h"

StoryboardText& StoryboardText::Group(std::string_view header, const BgKeys& keys) {
    text_.Group(header);
    for (const BgKey& k : keys) text_.Key(k.key, k.value);
    return *this;
}

StoryboardText& StoryboardText::Info(int width, int height) {
    return Group("Info", {{"localcoord", std::to_string(width) + ", " + std::to_string(height)}});
}

StoryboardText& StoryboardText::Def(std::string_view spr, const BgKeys& more) {
    BgKeys keys;
    if (!spr.empty()) keys.push_back({"spr", std::string(spr)});
    keys.insert(keys.end(), more.begin(), more.end());
    return Group("SceneDef", keys);
}

StoryboardText& StoryboardText::Scene(std::string_view label, const BgKeys& keys) {
    std::string header = "Scene";
    if (!label.empty()) {
        header += ' ';
        header += label;
    }
    return Group(header, keys);
}

StoryboardText& StoryboardText::Append(std::string_view text) {
    // The newline keeps the raw text from running into the line before it.
    extra_ += "\n";
    extra_ += text;
    return *this;
}

std::string StoryboardSff(const std::vector<SffV2Sprite>& sprites) {
    SffV2Palette palette;
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = SceneIdColour(i);
        // Spreads a 5-6-5 colour over three bytes, low bits left at zero: 0xF81F becomes 0xF8, 0,
        // 0xF8.
        palette.colours.push_back(uint8_t((c >> 8) & 0xF8));
        palette.colours.push_back(uint8_t((c >> 3) & 0xFC));
        palette.colours.push_back(uint8_t((c << 3) & 0xF8));
        palette.colours.push_back(0);
    }
    return SffV2Write({palette}, sprites);
}

SffV2Sprite StoryboardSprite(int group, int number, int width, int height, int axisX, int axisY) {
    SffV2Sprite s;
    s.group = uint16_t(group);
    s.number = uint16_t(number);
    s.width = int16_t(width);
    s.height = int16_t(height);
    s.axisX = int16_t(axisX);
    s.axisY = int16_t(axisY);
    // The cast wraps after 255, so the last pixel of a 16 x 16 sprite is 0.
    for (int i = 0; i < width * height; ++i) s.pixels.push_back(uint8_t(1 + i));
    return s;
}
