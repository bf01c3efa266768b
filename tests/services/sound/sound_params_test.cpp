/*
 * Checks how sound numbers and music settings are read from a parsed text, with the stress on what
 * the outputs hold when a key is missing or empty. Each test builds a text, parses it with its
 * "Info" group selected, and passes the parser to the reader under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/sound/music.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"
#include "tests/support/def_text.h"

namespace {

// Returns null when the text does not parse, so callers have to check the pointer before they use
// it.
TextParserPtr Parse(const std::string& text) {
    TextParserPtr p = ParseDefText(text);
    if (p) TPSelectGroup(p.get(), "Info");
    return p;
}

TEST(SoundParams, SoundPairPresetsTheGroupOnly) {
    auto p = Parse(DefText()
                       .Group("Info")
                       .Key("both", "5, 3")
                       .Key("group.only", "7")
                       .Key("empty", "")
                       .Key("negative", "-1,2")
                       .str());
    ASSERT_TRUE(p);
    struct {
        const char* key;
        int count, group, number;
    } cases[] = {{"both", 2, 5, 3},     {"group.only", 1, 7, 99}, {"empty", 0, -1, 99},
                 {"absent", 0, -1, 99}, {"negative", 2, -1, 2},   {"BOTH", 2, 5, 3}};
    for (const auto& c : cases) {
        // The starting values show what is written: a missing or empty key sets the group to -1
        // but leaves the number at 99. With "7" only the group is replaced. Key names match
        // regardless of case.
        int32_t group = 42, number = 99;
        EXPECT_EQ(TPGetSndPair(&group, &number, p.get(), c.key), c.count) << c.key;
        EXPECT_EQ(group, c.group) << c.key;
        EXPECT_EQ(number, c.number) << c.key;
    }
}

TEST(SoundParams, MusicParameterWithItsLoopKey) {
    std::string longName(600, 'n');
    auto p = Parse(DefText()
                       .Group("Info")
                       .Key("title.bgm", "sound/title.mp3")
                       .Key("title.bgm.loop", "0")
                       .Key("select.bgm", "sound/select.mid")
                       .Key("vs.bgm", "")
                       .Key("vs.bgm.loop", "0")
                       .Key("victory.bgm", longName)
                       .str());
    ASSERT_TRUE(p);
    // One object is reused throughout, so a value left from an earlier read would show up in the
    // later checks.
    BgmParam param;
    EXPECT_EQ(BgmReadParam(p.get(), &param, "title.bgm"), 1);
    EXPECT_EQ(param.name, "sound/title.mp3");
    EXPECT_EQ(param.loop, 0);
    EXPECT_EQ(BgmReadParam(p.get(), &param, "select.bgm"), 1);
    EXPECT_EQ(param.name, "sound/select.mid");
    EXPECT_EQ(param.loop, 1);  // no ".loop" key
    EXPECT_EQ(BgmReadParam(p.get(), &param, "vs.bgm"), 0);
    EXPECT_TRUE(param.name.empty());
    // The loop key is read even though the name is empty and the result is 0.
    EXPECT_EQ(param.loop, 0);
    EXPECT_EQ(BgmReadParam(p.get(), &param, "victory.bgm"), 1);
    // A name is cut to 511 characters, here from 600, and the read still succeeds.
    EXPECT_EQ(param.name, longName.substr(0, 511));
    EXPECT_EQ(BgmReadParam(p.get(), &param, "absent.bgm"), 0);
    EXPECT_TRUE(param.name.empty());
    // The loop flag goes back to its default of 1 and does not keep an earlier value.
    EXPECT_EQ(param.loop, 1);
}

}  // namespace
