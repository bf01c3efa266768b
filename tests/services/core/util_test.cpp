/*
 * Checks small helpers for file kinds, ASCII text, paths, number conversion, coordinates, dates
 * and memory, mostly with tables of inputs and results. The path search runs on real files in a
 * temporary folder, where a file's content tells which copy was found. Some helpers also use
 * globals: the search reads the motif folder from Game and leaves its error in ErrorMessage, and
 * the allocator sets OutOfMemoryFlag.
 */
#include "services/core/util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "tests/support/temp_dir.h"

namespace {

// The whole ending is compared, without regard to case, so "a.mp3x" is no MP3. A name that is
// nothing but an ending, such as ".pcx", counts as having none.
TEST(Util, FileKindFromExt) {
    struct {
        const char* name;
        int kind;
    } cases[] = {
        {"MUSIC.MP3", kFileMp3}, {"song.Xm", kFileMod}, {"track.da", kFileCdTrack}, {"a.jpeg", kFileOther},
        {"x.zip", kFileZip},     {".pcx", kFileOther},  {"a.pcx", kFilePcx},        {"a.SFF", kFileSff},
        {"b.wav", kFileWav},     {"b.snd", kFileSnd},   {"m.mid", kFileMid},        {"m.s3m", kFileMod},
        {"m.mod", kFileMod},     {"m.ogg", kFileOgg},   {"s.png", kFilePng},        {".xm", kFileOther},
        {"a.xm", kFileMod},      {"noext", kFileOther}, {"", kFileOther},           {"a.mp3x", kFileOther},
    };
    for (const auto& c : cases) EXPECT_EQ(FileKindFromExt(c.name), c.kind) << c.name;
}

TEST(Util, AsciiTests) {
    EXPECT_EQ(IsSpaceAscii(' '), 1);
    EXPECT_EQ(IsSpaceAscii('\t'), 1);
    EXPECT_EQ(IsSpaceAscii(0), 0);
    EXPECT_EQ(IsSpaceAscii(0xA0), 0);  // high-bit bytes are never space
    // The same byte as 0xA0 when it arrives as a signed char: 160 - 256 = -96.
    EXPECT_EQ(IsSpaceAscii(-96), 0);
    EXPECT_EQ(IsDigitAscii('7'), 1);
    EXPECT_EQ(IsDigitAscii(0xB2), 0);
    EXPECT_EQ(ToLowerAscii('Q'), 'q');
    EXPECT_EQ(ToLowerAscii(0xC4), 0xC4);
}

TEST(Util, Comparisons) {
    EXPECT_EQ(StrPrefixI("StateDef", "statedef 200"), 1);
    EXPECT_EQ(StrPrefixI("abc", "ABCDEF"), 1);
    // Either text may be the prefix of the other, which is why an empty one matches anything.
    EXPECT_EQ(StrPrefixI("ABCDEF", "abc"), 1);
    EXPECT_EQ(StrPrefixI("", "anything"), 1);
    EXPECT_EQ(StrPrefixI("abd", "abc"), 0);
    // The end of "ab" counts as a difference within the 3 characters.
    EXPECT_EQ(StrNEqualI("abc", "ab", 3), 0);
    EXPECT_EQ(StrNEqualI("abc", "ABx", 2), 1);
    EXPECT_EQ(StrNEqualI("abc", "abd", 3), 0);
    EXPECT_EQ(StrNEqualI("x", "y", 0), 1);
    EXPECT_EQ(StrNEqual("abc", "ABC", 3), 0);
    EXPECT_EQ(StrNEqual("abc", "abc", 3), 1);
    EXPECT_EQ(StrEqualI("OpenGLScreen", "openglscreen"), 1);
    EXPECT_EQ(StrEqualI("", ""), 1);
    EXPECT_EQ(StrEqualI("system", "systems"), 0);  // a prefix is not enough
    EXPECT_EQ(StrEqualI("sys", "system"), 0);
    EXPECT_EQ(StrEqualI("\xC4", "\xE4"), 0);  // only ASCII letters fold
}

TEST(Util, PathSplitAndResolve) {
    std::string name, dir;
    PathSplit("chars/vex/vex.def", &name, &dir);
    EXPECT_EQ(name, "vex.def");
    EXPECT_EQ(dir, "chars/vex/");
    PathSplit("vex.def", &name, &dir);
    EXPECT_EQ(name, "vex.def");
    EXPECT_EQ(dir, "");
    PathSplit("chars\\a\\b.sff", &name, nullptr);
    EXPECT_EQ(name, "b.sff");
    PathSplit("", &name, &dir);
    EXPECT_EQ(name, "");
    EXPECT_EQ(dir, "");

    struct {
        const char* name;
        const char* dir;
        const char* out;
    } cases[] = {
        {"x.sff", "chars/a", "chars/a/x.sff"},
        {"x.sff", "chars/a/", "chars/a/x.sff"},
        {"x.sff", "", "x.sff"},
        {"/x.sff", "chars/a", "/x.sff"},
        {"\\x.sff", "chars/a", "\\x.sff"},
        {"c:x.sff", "chars/a", "c:x.sff"},
        {"x.sff", "chars\\a\\", "chars\\a\\x.sff"},
    };
    // A separator is added when the folder lacks one. A name that starts with a slash, a backslash
    // or a drive ignores the folder.
    for (const auto& c : cases) {
        std::string out;
        PathResolve(c.name, &out, c.dir);
        EXPECT_EQ(out, c.out);
    }
}

class PathFindFileTest : public TempDirTest {};

TEST_F(PathFindFileTest, SearchOrderAndErrors) {
    WriteFile("chars/vex/common.cns", "caller");
    WriteFile("data/common.cns", "data");
    WriteFile("data/only.cns", "data");
    WriteFile("Motif/Sys.def", "motif");
    std::string path, dir;

    ASSERT_EQ(PathFindFile("common.cns", &path, &dir, "chars/vex/"), 1);
    EXPECT_EQ(ReadFile(path), "caller");
    EXPECT_EQ(dir, "chars/vex/");

    ASSERT_EQ(PathFindFile("only.cns", &path, &dir, "chars/vex/"), 1);
    EXPECT_EQ(path, "data/only.cns");

    // Found from "./"; looking in "data/" would have meant data/data/only.cns.
    ASSERT_EQ(PathFindFile("data/only.cns", &path, nullptr, nullptr), 1);
    EXPECT_EQ(path, "./data/only.cns");

    // The motif folder comes before "./" and "data/".
    GameVars vars;
    vars.motifDir = "motif/";
    Game = &vars;
    // EXPECT and not ASSERT, since returning here would leave Game pointing at the local vars.
    EXPECT_EQ(PathFindFile("SYS.DEF", &path, nullptr, nullptr), 1);
    EXPECT_EQ(ReadFile(path), "motif");
    Game = nullptr;

    // A Windows-style name with a drive, backslashes and the wrong case.
    ASSERT_EQ(PathFindFile("C:chars\\VEX\\Common.CNS", &path, &dir, nullptr), 1);
    EXPECT_EQ(ReadFile(path), "caller");
    EXPECT_EQ(dir, "./chars/vex/");

    // Emptied first, so that the text checked below comes from this search.
    ErrorMessage.Clear();
    EXPECT_EQ(PathFindFile("missing.cns", &path, &dir, "chars/vex/"), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't find file missing.cns");

    // A folder is not a file.
    EXPECT_EQ(PathFindFile("chars/vex", &path, nullptr, nullptr), 0);
}

TEST_F(PathFindFileTest, RootedAndLongPaths) {
    WriteFile("a.txt", "root");
    std::string abs = dir_.path() + "/a.txt";
    std::string path;
    ASSERT_EQ(PathFindFile(abs, &path, nullptr, "chars/"), 1);
    EXPECT_EQ(path, abs);

    // Names of any length are handled; the error text is bounded.
    std::string longName(5000, 'x');
    EXPECT_EQ(PathFindFile(longName, &path, nullptr, "chars/"), 0);
    EXPECT_EQ(ErrorMessage.length, kErrorMessageSize - 1);
}

TEST(Util, Rounding) {
    struct {
        double x;
        int r;
    } cases[] = {{-0.5, 0}, {0.49, 0}, {1.5, 2}, {2.5, 3}, {-2.5, -2}, {-2.51, -3}, {1e20, INT32_MAX}};
    // Halves go up, as with floor(x + 0.5): -2.5 gives -2, where std::round gives -3.
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.r) << c.x;

    // This one cuts towards zero. A plain cast of NaN or 3e9 to int is undefined, so NaN becomes 0
    // and large values the nearest limit.
    EXPECT_EQ(FloatToIntSat(std::nan("")), 0);
    EXPECT_EQ(FloatToIntSat(-1.9), -1);
    EXPECT_EQ(FloatToIntSat(1.9), 1);
    EXPECT_EQ(FloatToIntSat(3e9), INT32_MAX);
    EXPECT_EQ(FloatToIntSat(-3e9), INT32_MIN);
    EXPECT_EQ(FloatToIntSat(std::numeric_limits<double>::infinity()), INT32_MAX);

    // Widened before the addition, which would overflow as an int.
    EXPECT_EQ(Int64ToIntSat(int64_t(INT32_MAX) + 1), INT32_MAX);
    EXPECT_EQ(Int64ToIntSat(int64_t(INT32_MIN) - 1), INT32_MIN);
    EXPECT_EQ(Int64ToIntSat(INT64_MIN), INT32_MIN);
    EXPECT_EQ(Int64ToIntSat(-7), -7);
}

TEST(Util, CoordMap) {
    CoordSpace src, dst;
    CoordSpaceMake(&src, 320, 240);
    CoordSpaceMake(&dst, 640, 480);
    EXPECT_EQ(src.centreX, 159.0f);
    EXPECT_EQ(src.centreY, 119.0f);
    EXPECT_EQ(dst.centreX, 319.0f);
    EXPECT_FLOAT_EQ(src.aspect, 0.75f);
    CoordMap m;
    CoordMapMake(&m, src, dst);
    EXPECT_EQ(m.xScale, 2.0f);
    EXPECT_EQ(m.yScale, 2.0f);
    // A centre is half the size minus 1, and the map takes centre to centre: 319 - 2 * 159 = 1.
    EXPECT_EQ(m.xOffset, 1.0f);
    EXPECT_EQ(m.yOffset, 1.0f);

    // Heights never enter the scale; a source without width maps one to one.
    CoordSpaceMake(&src, 320, 100);
    CoordMapMake(&m, src, dst);
    // The 2 comes from the widths, 640 / 320; the heights would give 4.8.
    EXPECT_EQ(m.yScale, 2.0f);
    CoordSpaceMake(&src, 0, 0);
    CoordMapMake(&m, src, dst);
    EXPECT_TRUE(std::isfinite(m.xScale));
}

TEST(Util, VersionDateParse) {
    struct {
        const char* text;
        int value;
    } cases[] = {
        {"12,25,2009", 20091225},
        {"04,14,2002", 20020414},
        {"09,14,2002", 0},  // octal reading
        {"12,25", 0},
        {"", 0},
        {"0x0C,25,2009", 20091225},
        {"1,2,3", 30102},
        {"a,b,c", 0},
    };
    // The result is year * 10000 + month * 100 + day, so "1,2,3" gives 30000 + 100 + 2. A leading
    // 0 means octal and 0x hexadecimal: 04 reads as 4, but 9 is no octal digit, so "09" spoils the
    // whole date.
    for (const auto& c : cases) EXPECT_EQ(VersionDateParse(c.text), c.value) << c.text;
}

TEST(Util, CallocChecked) {
    OutOfMemoryFlag = 0;
    void* p = CallocChecked(4, 8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p)[31], 0);
    free(p);
    // The product does not fit a size_t, which is treated as out of memory.
    EXPECT_EQ(CallocChecked(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(OutOfMemoryFlag, 1);
    OutOfMemoryFlag = 0;
}

}  // namespace
