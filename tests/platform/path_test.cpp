#include "platform/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

// Writing resolves a content name as reading does, so a saved file is the
// one the next read finds; the components the name adds are never links.
TEST_F(ContentPathTest, WriteNamesResolveAsReadingDoes) {
    WriteFile("chars/Vex/vex.def", "def");
    WriteFile("chars/Vex/Sub/old.ai", "old");
    WriteFile("elsewhere/x.ai", "theirs");
    std::filesystem::create_directories("chars/Vex/Sub/Deep");
    std::filesystem::create_directories("chars/Vex/dir.ai");
    const std::string elsewhere = dir_.path() + "/elsewhere";
    ASSERT_EQ(symlink(elsewhere.c_str(), "chars/Vex/out"), 0);
    ASSERT_EQ(symlink("../../elsewhere/x.ai", "chars/Vex/linked.ai"), 0);
    ASSERT_EQ(symlink("nowhere", "chars/Vex/dangling.ai"), 0);

    struct {
        const char* folder;
        const char* name;
        int result;
        const char* path;  // the file, or the component in the way
    } cases[] = {
        {"chars/Vex/", "new.ai", kPathWriteOk, "chars/Vex/new.ai"},
        {"chars/vex", "new.ai", kPathWriteOk, "chars/Vex/new.ai"},  // the folder as on disk
        {"chars/Vex/", "sub\\new.ai", kPathWriteOk, "chars/Vex/Sub/new.ai"},
        {"chars/Vex/", "SUB/deep/new.ai", kPathWriteOk, "chars/Vex/Sub/Deep/new.ai"},
        {"chars/Vex/", "sub\\OLD.AI", kPathWriteOk, "chars/Vex/Sub/old.ai"},  // the file reading finds
        {"chars/Vex/", "VEX.DEF", kPathWriteOk, "chars/Vex/vex.def"},
        {"chars/Vex/", "missing/a/x.ai", kPathWriteOk, "chars/Vex/missing/a/x.ai"},
        {"", "chars\\vex\\new.ai", kPathWriteOk, "chars/Vex/new.ai"},
        {"chars/Vex/", "out/x.ai", kPathWriteLink, "chars/Vex/out"},
        {"chars/Vex/", "OUT\\new.ai", kPathWriteLink, "chars/Vex/out"},
        {"chars/Vex/", "linked.ai", kPathWriteLink, "chars/Vex/linked.ai"},
        {"chars/Vex/", "dangling.ai", kPathWriteLink, "chars/Vex/dangling.ai"},
        {"chars/Vex/", "dir.ai", kPathWriteNotFile, "chars/Vex/dir.ai"},
        {"chars/Vex/", "sub/", kPathWriteNotFile, ""},
        {"chars/Vex/", "../x.ai", kPathWriteOutside, ""},
        {"chars/Vex/", "sub\\..\\..\\x.ai", kPathWriteOutside, ""},
        {"chars/Vex/", "/tmp/x.ai", kPathWriteOutside, ""},
        {"chars/Vex/", "C:x.ai", kPathWriteOutside, ""},
        {"chars/Vex/", "", kPathWriteOutside, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        std::string path;
        EXPECT_EQ(PathResolveWrite(c.folder, c.name, &path), c.result);
        EXPECT_EQ(path, c.path);
        // Whatever writing picks for an existing file, reading opens too.
        std::string read, folder = c.folder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        if (c.result == kPathWriteOk && PathResolveContent(folder + c.name, &read)) {
            EXPECT_EQ(read, path);
        }
    }
    // A folder character that is itself linked in (an install made of
    // links) is where its files are: only the name's own folders count.
    ASSERT_EQ(symlink("chars/Vex", "linkedvex"), 0);
    std::string path;
    EXPECT_EQ(PathResolveWrite("linkedvex/", "sub/new.ai", &path), kPathWriteOk);
    EXPECT_EQ(path, "linkedvex/Sub/new.ai");
}

}  // namespace
