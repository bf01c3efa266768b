/*
 * Checks writing values back into a config file: TPLoadConfig reads it, TPSelectGroup picks a
 * group, TPSetValue changes one raw line in memory, and TPSaveConfig puts the raw lines back on
 * disk. The first tests compare rawLines with the exact text wanted; later ones compare bytes,
 * modes and links after a save. A save goes through a temporary file named like the target plus
 * .tmp, so the tests also cover that name being taken and being gone afterwards. Keys under a
 * header need their group selected first, and a set value reaches the disk only with the save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "services/text/parser.h"
#include "services/text/stream.h"
#include "tests/support/def_text.h"
#include "tests/support/temp_dir.h"

namespace {

const char kCfg[] = "data/zemra.cfg";

class ParserWriteTest : public TempDirTest {};

// A new value takes over the columns of the old value and of the blanks after it. In
// "Life=100;percent" the value 80 is one shorter, so one blank goes in before the semicolon; in "a
// = 1 ; x ; y" the value 22 uses up the blank and the comment stays where it was. The first
// semicolon starts the comment, and a later one is part of it.
TEST_F(ParserWriteTest, SetValueKeepsCommentsInTheirColumn) {
    struct {
        std::string raw;
        const char* key;
        const char* value;
        std::string want;
    } cases[] = {
        {"Difficulty = 4   ; 1 to 8", "difficulty", "6", "Difficulty = 6   ; 1 to 8"},
        {"FirstRun=1", "FirstRun", "0", "FirstRun=0"},
        {"Life=100;percent", "Life", "80", "Life=80 ;percent"},
        {"a=1;c", "a", "12345", "a=12345;c"},    // a longer value pushes the comment right
        {"  a =\t 7  ", "a", "8", "  a =\t 8"},  // blanks after "=" stay, trailing ones go
        {"a = 1 ; x ; y", "a", "22", "a = 22; x ; y"},
        {"a = 1 ; x ; y", "a", "2", "a = 2 ; x ; y"},
        {"a = 1", "a", "", "a = "},
    };
    for (const auto& c : cases) {
        WriteFile(kCfg, "[G]\n" + c.raw + "\n");
        TextParserPtr p(TPLoadConfig());
        ASSERT_TRUE(p);
        TPSelectGroup(p.get(), "G");
        EXPECT_EQ(TPSetValue(p.get(), c.key, "%s", c.value), 1) << c.raw;
        EXPECT_EQ(p->rawLines->lines[1], c.want);
    }
}

// The results mean different things: 1 is a changed line, 0 is a key the current group does not
// have, and -1 is a key that cannot be written.
TEST_F(ParserWriteTest, SetValueFailures) {
    WriteFile(kCfg, "[G]\nk = 1\nbare\tx\n[H]\nother = 2\n");
    TextParserPtr p(TPLoadConfig());
    ASSERT_TRUE(p);
    TPSelectGroup(p.get(), "G");
    EXPECT_EQ(TPSetValue(p.get(), "other", "%i", 5), 0);  // not in the current group
    EXPECT_EQ(TPSetValue(p.get(), "bare", "%i", 5), -1);  // no "=" to write after
    // The file and key are the ones that work through TPLoadConfig, so only the way of loading can
    // cause the refusals, of the set and of the save alike.
    TextParserPtr plain(TPLoadFile(kCfg));
    TPSelectGroup(plain.get(), "G");
    EXPECT_EQ(TPSetValue(plain.get(), "k", "%i", 5), -1);  // made without raw lines
    EXPECT_EQ(TPSaveConfig(plain.get()), 0);
    // The cleaned lines keep the old value.
    EXPECT_EQ(TPSetValue(p.get(), "k", "%i", 9), 1);
    EXPECT_STREQ(TPGetValue(p.get(), "k"), "1");
    // An "=" in the comment or in a later piece of a split line is not the key's.
    struct {
        // Giving std::string a length keeps the zero byte of the second case, where a plain
        // literal would end at it. In the third case a piece holds 4095 characters: "a = " and
        // 4091 x fill the first, "k " and 4093 y fill the second, so the equals sign opens the
        // third piece and k has none of its own.
        std::string raw;
        const char* key;
    } noEquals[] = {
        {"note x ; say note = 3", "note"},
        {std::string("zero x\0= 3", 10), "zero"},
        {"a = " + std::string(4091, 'x') + "k " + std::string(4093, 'y') + "= 5", "k"},
    };
    for (const auto& c : noEquals) {
        WriteFile(kCfg, "[G]\n" + c.raw + "\n");
        TextParserPtr q(TPLoadConfig());
        ASSERT_TRUE(q);
        TPSelectGroup(q.get(), "G");
        // Shows that the key itself is found, so the refusal below is about the equals sign.
        ASSERT_GE(TPFindKeyLine(q.get(), c.key), 0) << c.key;
        EXPECT_EQ(TPSetValue(q.get(), c.key, "%i", 5), -1) << c.key;
        EXPECT_EQ(q->rawLines->lines[1], c.raw) << c.key;
    }
}

TEST_F(ParserWriteTest, SaveKeepsEveryByteButTheNewValue) {
    // Mixed line ends, a mark, comments, blank lines, no final line end, and a
    // line long enough to be split: all come back exactly.
    std::string longLine = "Notes = " + std::string(9000, 'n') + " ; tail";
    // The CR after Width=640 ends that line by itself. The long line has 8 + 9000 + 7 = 9015
    // characters, so at 4095 a piece it is held as three pieces, which a save must join again
    // without a break.
    std::string text = "\xEF\xBB\xBF; head\r\n[Config]\r\nFirstRun = 1   ; once\r\n\r\n[Video]\nWidth=640\r" +
                       longLine + "\n\t\n[Sound]\r\nVolume = 100";
    WriteFile(kCfg, text);
    TextParserPtr p(TPLoadConfig());
    ASSERT_TRUE(p);
    // Saving with nothing changed must already give the same bytes, so a difference after the
    // edits below can only come from them.
    EXPECT_EQ(TPSaveConfig(p.get()), 1);
    EXPECT_EQ(ReadFile(kCfg), text);

    TPSelectGroup(p.get(), "Config");
    ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "%i", 0), 1);
    TPSelectGroup(p.get(), "Video");
    // The key is matched without regard to case, and the file keeps its own spelling, Width.
    ASSERT_EQ(TPSetValue(p.get(), "width", "%i", 1280), 1);
    TPSelectGroup(p.get(), "Sound");
    ASSERT_EQ(TPSetValue(p.get(), "Volume", "%i", 55), 1);
    EXPECT_EQ(TPSaveConfig(p.get()), 1);
    std::string want =
        "\xEF\xBB\xBF; head\r\n[Config]\r\nFirstRun = 0   ; once\r\n\r\n[Video]\nWidth=1280\r" + longLine +
        "\n\t\n[Sound]\r\nVolume = 55";
    EXPECT_EQ(ReadFile(kCfg), want);
    EXPECT_FALSE(FileExists("data/zemra.cfg.tmp"));

    // A fresh load is needed to see the new value, since lookups in p still answer from its
    // cleaned lines.
    TextParserPtr again(TPLoadConfig());
    TPSelectGroup(again.get(), "video");
    int32_t w = 0;
    EXPECT_EQ(TPGetInt(again.get(), "width", &w), 1);
    EXPECT_EQ(w, 1280);
}

TEST_F(ParserWriteTest, SaveKeepsTinyFiles) {
    // The edge cases are no bytes at all, a mark with nothing after it, a mark and one empty line,
    // a lone CR, and one character without a line end.
    for (std::string text : {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\r\n", "\r", "x"}) {
        WriteFile(kCfg, text);
        TextParserPtr p(TPLoadConfig());
        ASSERT_TRUE(p);
        EXPECT_EQ(TPSaveConfig(p.get()), 1);
        EXPECT_EQ(ReadFile(kCfg), text);
    }
}

TEST_F(ParserWriteTest, SplitLineKeyRewritesOnlyItsOwnPiece) {
    // The second piece of this line reads as a key; rewriting it must not touch
    // the "=" of the first piece.
    std::string first = "a = " + std::string(4091, 'x');
    // There is no group header, so the key is found without selecting a group. The first piece is
    // exactly 4 + 4091 = 4095 characters, which puts k at the start of the second; with one x
    // fewer the k would fall into the first piece.
    WriteFile(kCfg, first + "k = 1 ;c\n");
    TextParserPtr p(TPLoadConfig());
    ASSERT_EQ(TPSetValue(p.get(), "k", "%i", 2), 1);
    EXPECT_EQ(p->rawLines->lines[0], first + "k = 2 ;c");
}

TEST_F(ParserWriteTest, FailedSaveLeavesTheFileWhole) {
    const std::string text = DefText().Group("Config").Key("FirstRun", "1").str();
    WriteFile(kCfg, text);
    TextParserPtr p(TPLoadConfig());
    ASSERT_TRUE(p);
    TPSelectGroup(p.get(), "Config");
    ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "0"), 1);
    std::filesystem::create_directory("data/zemra.cfg.tmp");  // the temporary cannot be written
    EXPECT_EQ(TPSaveConfig(p.get()), 0);
    EXPECT_EQ(ReadFile(kCfg), text);
    // The directory must survive the failed save, unlike the links that a later test plants at the
    // same name.
    EXPECT_TRUE(std::filesystem::is_directory("data/zemra.cfg.tmp"));

    // With the folder gone the save must fail too, and must not make the file anew.
    std::filesystem::remove_all("data");
    EXPECT_EQ(TPSaveConfig(p.get()), 0);
    EXPECT_FALSE(FileExists(kCfg));
}

// Renaming over a file needs write permission on its folder, not on the file, so a save that only
// renamed would get past mode 0444. The child's exit code is the result of TPSaveConfig: 0 for a
// refused save, 1 for one that went through, or 2 when the child could not give up root.
TEST_F(ParserWriteTest, ReadOnlyConfigIsLeftAlone) {
    const std::string text = "[Config]\nFirstRun = 1\n";
    WriteFile(kCfg, text);
    TextParserPtr p(TPLoadConfig());
    ASSERT_TRUE(p);
    TPSelectGroup(p.get(), "Config");
    ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "0"), 1);
    ASSERT_EQ(chmod(kCfg, 0444), 0);
    // The folders stay writable, so only the file's own permission can refuse the save.
    ASSERT_EQ(chmod(".", 0777), 0);
    ASSERT_EQ(chmod("data", 0777), 0);
    // Root may write any file: the save runs as an ordinary user in a child process.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
            _exit(TPSaveConfig(p.get()));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(kCfg), text);
}

TEST_F(ParserWriteTest, SaveFindsTheFileWhateverItsCase) {
    WriteFile("Data/Zemra.CFG", "[Config]\nFirstRun = 1\n");
    chmod("Data/Zemra.CFG", 0640);
    TextParserPtr p(TPLoadConfig());
    ASSERT_TRUE(p);
    TPSelectGroup(p.get(), "Config");
    ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "0"), 1);
    ASSERT_EQ(TPSaveConfig(p.get()), 1);
    EXPECT_EQ(ReadFile("Data/Zemra.CFG"), "[Config]\nFirstRun = 0\n");
    // The save must replace the file it found, not put a second one beside it under the lower-case
    // name.
    EXPECT_FALSE(FileExists(kCfg));
    struct stat st;
    ASSERT_EQ(stat("Data/Zemra.CFG", &st), 0);
    // The saved file starts as a temporary one, so the old mode has to be carried over to it. The
    // mask drops the file type bits from st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ParserWriteTest, SaveThroughALinkReplacesTheLinkedFile) {
    // A relative link text is resolved from the link's own folder, so "../store" starts from data
    // and "mid.cfg" lies in data; this absolute form covers the other way.
    const std::string real = std::filesystem::absolute("store/zemra.cfg").string();
    struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
    } cases[] = {
        {"relative", {{kCfg, "../store/zemra.cfg"}}},
        {"absolute", {{kCfg, real}}},
        {"chain", {{kCfg, "mid.cfg"}, {"data/mid.cfg", "../store/zemra.cfg"}}},
    };
    for (const auto& c : cases) {
        // remove_all deletes links without following them, so the store folder has to be cleared
        // on its own.
        std::filesystem::remove_all("data");
        std::filesystem::remove_all("store");
        WriteFile("store/zemra.cfg", "[Config]\nFirstRun = 1\n");
        ASSERT_EQ(chmod("store/zemra.cfg", 0640), 0);
        std::filesystem::create_directory("data");
        for (const auto& [link, to] : c.links) ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0) << c.what;
        TextParserPtr p(TPLoadConfig());
        ASSERT_TRUE(p) << c.what;
        TPSelectGroup(p.get(), "Config");
        ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "0"), 1);
        ASSERT_EQ(TPSaveConfig(p.get()), 1) << c.what;
        EXPECT_EQ(ReadFile("store/zemra.cfg"), "[Config]\nFirstRun = 0\n") << c.what;
        // A rename onto data/zemra.cfg would leave a plain file where the link was, so each link
        // must still be a link and still hold its old text.
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what << " " << link;
            std::error_code ec;
            EXPECT_EQ(std::filesystem::read_symlink(link, ec).string(), to) << c.what;
        }
        struct stat st;
        ASSERT_EQ(stat("store/zemra.cfg", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.what;
        EXPECT_FALSE(FileExists("store/zemra.cfg.tmp")) << c.what;
        // symlink_status looks at the name itself, so even a dangling link left there would be
        // noticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("data/zemra.cfg.tmp")))
            << c.what;
    }
}

// What a content folder may hold where the temporary file goes: each is
// removed and the temporary made afresh, so nothing it leads to is touched.
TEST_F(ParserWriteTest, SaveNeverWritesThroughWhatIsLeftAtTheTemporaryName) {
    struct {
        const char* what;
        // Returns 0 on success, as symlink and link do. A symbolic link's text is resolved from
        // data, where the link lies, while the hard link's two paths start from the current
        // directory.
        int (*plant)(const char* victim, const char* at);
    } cases[] = {
        {"link", [](const char*, const char* at) { return symlink("../victim.txt", at); }},
        {"hard link", [](const char* victim, const char* at) { return link(victim, at); }},
        {"dangling link", [](const char*, const char* at) { return symlink("../nowhere/x", at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("data");
        WriteFile(kCfg, "[Config]\nFirstRun = 1\n");
        WriteFile("victim.txt", "precious\n");
        // The victim has 0600 and the config 0644, so a mode copied through the planted link would
        // show on the victim.
        ASSERT_EQ(chmod("victim.txt", 0600), 0);
        ASSERT_EQ(chmod(kCfg, 0644), 0);
        ASSERT_EQ(c.plant("victim.txt", "data/zemra.cfg.tmp"), 0);
        TextParserPtr p(TPLoadConfig());
        ASSERT_TRUE(p);
        TPSelectGroup(p.get(), "Config");
        ASSERT_EQ(TPSetValue(p.get(), "FirstRun", "0"), 1);
        ASSERT_EQ(TPSaveConfig(p.get()), 1);
        EXPECT_EQ(ReadFile("victim.txt"), "precious\n");
        struct stat st;
        ASSERT_EQ(stat("victim.txt", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Had the planted link itself been renamed into place, the config would now be a link.
        EXPECT_FALSE(std::filesystem::is_symlink(kCfg));
        EXPECT_EQ(ReadFile(kCfg), "[Config]\nFirstRun = 0\n");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("data/zemra.cfg.tmp")));
    }
}

TEST_F(ParserWriteTest, LoadConfigWithoutTheFile) {
    // Cleared first, so that the code checked below must come from this load.
    MFerror = 0;
    EXPECT_EQ(TPLoadConfig(), nullptr);
    EXPECT_EQ(MFerror, kMFerrOpen);
}

}  // namespace
