#include "platform/path.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

class ContentPathTest : public TempDirTest {};

TEST_F(ContentPathTest, ResolvesCaseAndSeparators) {
    WriteFile("chars/VEX/vex.DEF", "def");
    WriteFile("chars/VEX/sprites/Vex.sff", "sff");
    WriteFile("data/x.cfg", "cfg");

    struct {
        const char* name;
        const char* found;  // null: not found
    } cases[] = {
        {"chars/VEX/vex.DEF", "chars/VEX/vex.DEF"},  // exact
        {"chars/vex/vex.def", "chars/VEX/vex.DEF"},
        {"CHARS\\vex\\VEX.def", "chars/VEX/vex.DEF"},
        {"./chars//vex/sprites/VEX.SFF", "./chars/VEX/sprites/Vex.sff"},
        {"chars/vex", nullptr},  // folders are not files
        {"chars/vex/", nullptr},
        {"chars/vex/missing.def", nullptr},
        {"", nullptr},
        {"data/x.cfg/", nullptr},
    };
    for (const auto& c : cases) {
        std::string found;
        bool ok = PathResolveContent(c.name, &found);
        if (c.found) {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_EQ(found, c.found) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
        }
    }

    std::string abs = dir_.path() + "/CHARS/vex/VEX.def";
    std::string found;
    ASSERT_TRUE(PathResolveContent(abs, &found));
    EXPECT_EQ(found, dir_.path() + "/chars/VEX/vex.DEF");

    FILE* f = PathOpenContent("Data\\X.CFG", "rb", &found);
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(found, "data/x.cfg");
}

TEST_F(ContentPathTest, PrefersExactThenTriesOtherCasings) {
    // Two folders that differ only in case: the one that holds the file wins.
    WriteFile("Stages/a.def", "upper");
    WriteFile("stages/b.def", "lower");
    std::string found;
    ASSERT_TRUE(PathResolveContent("stages/a.def", &found));
    EXPECT_EQ(ReadFile(found), "upper");
    ASSERT_TRUE(PathResolveContent("STAGES/B.DEF", &found));
    EXPECT_EQ(ReadFile(found), "lower");
}

TEST(PathWriteName, RefusesEscapes) {
    struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"zemra001.png", true},
        {"chars/vex/vex.ai", true},
        {"a..b/c", true},
        {"../x", false},
        {"chars/../../x", false},
        {"chars\\..\\x", false},
        {"/etc/passwd", false},
        {"\\x", false},
        {"C:x", false},
        {"", false},
        {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathIsSafeWriteName(c.name), c.safe) << c.name;
}

}  // namespace
