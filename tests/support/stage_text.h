// Builds stage definition texts: a small stage that loads (every required
// group and key, a background of one picture), whose groups and keys a test
// changes, removes or adds to; and writes it with its sprite file.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/keyed_text.h"

class StageText {
public:
    // [Info], [Camera], [PlayerInfo], [Bound], [StageInfo], [BGdef] with
    // spr = stage.sff and one [BG] element showing sprite 0,0.
    StageText();
    // Sets a key of a group (the group is added at the end when missing).
    StageText& Set(std::string_view group, std::string_view key, std::string_view value);
    StageText& Remove(std::string_view group, std::string_view key);
    StageText& RemoveGroup(std::string_view group);
    // A group with no keys at all, at the end (a present but empty group).
    StageText& Empty(std::string_view group);
    // Raw text after the groups.
    StageText& Append(std::string_view text);

    std::string str() const;
    // Writes the text to path and a sprite file of one 8x4 picture (0,0) as
    // stage.sff beside it (or at spritePath when given).
    void Write(std::string_view path, std::string_view spritePath = "") const;

private:
    KeyedText text_;
};

// The bytes of the sprite file that StageText::Write puts beside a stage.
std::string StageSpriteFile();
