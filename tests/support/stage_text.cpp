/*
 * Keeps a stage definition as editable groups of keys and writes it to disk together with a small
 * sprite file. The constructor fills in a default stage; the editing calls pass on to the text and
 * return the same object, so they chain and take effect in call order. The text is put together
 * only when asked for, so Write saves the edits made up to then.
 */
#include "tests/support/stage_text.h"

#include "services/core/util.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"

StageText::StageText()
    : text_({
          {"Info", {{"name", "\"Test Stage\""}, {"displayname", "\"Test\""}, {"author", "\"Zemra\""}}},
          {"Camera",
           {{"startx", "0"},
            {"starty", "0"},
            {"boundleft", "-150"},
            {"boundright", "150"},
            {"boundhigh", "-25"},
            {"boundlow", "0"},
            {"tension", "50"},
            {"verticalfollow", ".2"}}},
          {"PlayerInfo",
           {{"p1startx", "-70"},
            {"p1starty", "0"},
            {"p1facing", "1"},
            {"p2startx", "70"},
            {"p2starty", "0"},
            {"p2facing", "-1"},
            {"leftbound", "-1000"},
            {"rightbound", "1000"}}},
          {"Bound", {{"screenleft", "15"}, {"screenright", "15"}}},
          {"StageInfo", {{"zoffset", "190"}, {"autoturn", "1"}, {"resetbg", "1"}}},
          {"BGdef", {{"spr", "stage.sff"}}},
          {"BG Floor", {{"type", "normal"}, {"spriteno", "0, 0"}, {"start", "0, 0"}, {"delta", "1, 1"}}},
      }) {}

StageText& StageText::Set(std::string_view group, std::string_view key, std::string_view value) {
    text_.Set(group, key, value);
    return *this;
}

StageText& StageText::Remove(std::string_view group, std::string_view key) {
    text_.Remove(group, key);
    return *this;
}

StageText& StageText::RemoveGroup(std::string_view group) {
    text_.RemoveGroup(group);
    return *this;
}

StageText& StageText::Empty(std::string_view group) {
    text_.Empty(group);
    return *this;
}

StageText& StageText::Append(std::string_view text) {
    text_.Append(text);
    return *this;
}

std::string StageText::str() const {
    return text_.str();
}

std::string StageSpriteFile() {
    SffV2Sprite sprite;
    sprite.width = 8;
    sprite.height = 4;
    sprite.axisX = 4;
    sprite.axisY = 4;
    // One pixel per position, 8 times 4, all of colour 7; a change of size needs a new count.
    sprite.pixels = Pixels(32, 7);
    SffV2Palette palette;
    palette.colours = TestColours(256);
    return SffV2Write({palette}, {sprite});
}

void StageText::Write(std::string_view path, std::string_view spritePath) const {
    WriteFile(path, str());
    std::string sprites(spritePath);
    // Without a sprite path the file goes beside the definition, under the name that BGdef's spr
    // has by default: stages/a.def gives stages/stage.sff. A path given here does not change the
    // spr key, so a test that passes one sets that key itself.
    if (sprites.empty()) {
        std::string folder;
        PathSplit(path, nullptr, &folder);
        sprites = folder + "stage.sff";
    }
    WriteFile(sprites, StageSpriteFile());
}
