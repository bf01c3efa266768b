/*
 * Checks the helpers that turn the text of a state controller's keys into compiled expressions,
 * codes, flag bits and clipboard formats. The expression readers share one habit that many cases
 * rely on: outputs are preset, and an argument that is missing keeps its preset. Tests therefore
 * fill the fixture's expressions with marker numbers first and compare them as text afterwards.
 * Errors are reported through global message buffers and a global fatal hook, so these are cleared
 * or put back around the tests.
 */
#include "character/sctrl/sctrl_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "character/char/chardata.h"
#include "character/script/script_fatal.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"
#include "tests/support/expr_text.h"

namespace {

// Holds the expressions the parsers write to and frees what was compiled into them after each
// test.
class SCtrlParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message buffers are global, so text left by an earlier test would otherwise be taken
        // for an error of this one.
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        ScriptLoadFatalClear();
    }
    void TearDown() override {
        for (Expr& e : e_) ExprFree(&e);
        ScriptLoadFatalClear();
    }

    // Inline constants read as "#<value>", compiled code as its postfix text.
    static std::string Text(const Expr& e) {
        // A count of -1 marks a constant held in the expression itself. The # shows whether a text
        // became such a constant or compiled code: 3 reads as "#3", while 2 + 3 reads as "2 3 +".
        std::string out = ExprPostfix(e);
        return e.count == -1 ? "#" + out : out;
    }

    CharData cd_;
    // Zeroed, since a test need not write all three and TearDown frees each of them.
    Expr e_[3] = {};
};

TEST_F(SCtrlParseTest, KeyReadersPresetTheDefault) {
    TextParserPtr p = ParseDefText("[State 0]\nint = 2 + 3\nhalf = 2.5\nfl = 4\n");
    TPSelectGroup(p.get(), "State 0");

    // A missing key is a success: the reader returns 1 and the default becomes the value.
    EXPECT_EQ(SCtrlReadIntExpr("missing", p.get(), &e_[0], &cd_, 3), 1);
    EXPECT_EQ(Text(e_[0]), "#3");
    EXPECT_EQ(SCtrlReadIntExpr("int", p.get(), &e_[0], &cd_, 3), 1);
    EXPECT_EQ(Text(e_[0]), "2 3 +");

    // A float read as int fails; the default stays in place.
    EXPECT_EQ(SCtrlReadIntExpr("half", p.get(), &e_[1], &cd_, 7), 0);
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "Expected int value and read float.");
    EXPECT_EQ(Text(e_[1]), "#7");

    // Int constants read as float become float constants.
    EXPECT_EQ(SCtrlReadFloatExpr("fl", p.get(), &e_[2], &cd_, 1.5f), 1);
    EXPECT_EQ(Text(e_[2]), "#4f");
    EXPECT_EQ(SCtrlReadFloatExpr("missing", p.get(), &e_[2], &cd_, 1.5f), 1);
    EXPECT_EQ(Text(e_[2]), "#1.5f");
}

// The result is the number of arguments accepted, and end points at the text not taken. When a
// value is followed by something unexpected it is not counted: "1, 2, 3" for two values gives 1,
// leaves the second preset and stops at "2, 3". Letters after a colon in the format are characters
// that may end the last argument.
TEST_F(SCtrlParseTest, ArgumentLists) {
    struct {
        const char* text;
        const char* format;
        int count;
        const char* first;
        const char* second;
        const char* rest;  // where end stands
    } cases[] = {
        {"1, 2", "ii", 2, "#1", "#2", ""},
        {"1 ,  time + 2  ", "nn", 2, "#1", "T0 2 +", ""},
        {"1", "ii", 1, "#1", "#9", ""},  // a missing second leaves its default
        {"1, 2.5", "ii", 1, "#1", "#9", "2.5"},
        {"1, 2, 3", "ii", 1, "#1", "#9", "2, 3"},  // a third value is not accepted
        {"1, 2)", "ii:)", 2, "#1", "#2", ")"},
        {"1, 2]", "ii:)", 1, "#1", "#9", "2]"},
        {"1) 2", "ii:)", 0, "#8", "#9", "1) 2"},  // an ender only after the last
        {"1, 2", "ff", 2, "#1f", "#2f", ""},
        {"", "i", 0, "#8", "#9", ""},
    };
    for (const auto& c : cases) {
        // 8 and 9 occur in none of the texts, so reading them back means that the output was not
        // touched.
        ExprSetInt(&e_[0], 8);
        ExprSetInt(&e_[1], 9);
        const char* end = nullptr;
        EXPECT_EQ(ExprParseArgs(c.text, c.format, &cd_, &end, &e_[0], &e_[1]), c.count) << c.text;
        EXPECT_EQ(Text(e_[0]), c.first) << c.text;
        EXPECT_EQ(Text(e_[1]), c.second) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
    }
    // A null output compiles its argument and drops it.
    ExprSetInt(&e_[1], 9);
    EXPECT_EQ(ExprParseArgs("1, 2", "ii", &cd_, nullptr, nullptr, &e_[1]), 2);
    EXPECT_EQ(Text(e_[1]), "#2");
}

TEST_F(SCtrlParseTest, ArgumentFormatLetterIsFatal) {
    // The hook throws so that control comes back to the test from the fatal error; the thrown int
    // is what EXPECT_THROW looks for.
    ScriptFatalHook = [] { throw 1; };
    EXPECT_THROW(ExprParseArgs("1", "x", &cd_, nullptr, &e_[0]), int);
    // The hook is global, and left in place it would throw in later tests too.
    ScriptFatalHook = nullptr;
}

// Case does not matter, and a bare p counts as p1. Unknown, empty and null texts give -1.
TEST_F(SCtrlParseTest, PositionTypes) {
    struct {
        const char* text;
        int32_t code;
    } cases[] = {{"p1", 0},   {"P2", 5},    {"p", 0},  {"Front", 1}, {"back", 2},
                 {"left", 3}, {"Right", 4}, {"x", -1}, {"", -1},     {nullptr, -1}};
    for (const auto& c : cases) EXPECT_EQ(SCtrlParsePosType(c.text), c.code) << (c.text ? c.text : "null");
}

TEST_F(SCtrlParseTest, AssertFlags) {
    struct {
        const char* name;
        int ok;
        int32_t scope;
        int32_t index;
    } cases[] = {
        {"intro", 1, 0, 0},     {"NoBarDisplay", 1, 0, 8}, {"nofg", 1, 0, 10},      {"nostandguard", 1, 1, 0},
        {"Invisible", 1, 1, 8}, {"noautoturn", 1, 1, 3},   {"invisibl", 0, -1, -1}, {"", 0, -1, -1},
    };
    for (const auto& c : cases) {
        // Preset in each round, so that the -1 expected for an unknown name shows that a failed
        // lookup leaves both outputs alone.
        int32_t scope = -1, index = -1;
        EXPECT_EQ(SCtrlParseAssertFlag(c.name, &scope, &index), c.ok) << c.name;
        EXPECT_EQ(scope, c.scope) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    int32_t scope, index;
    // A name as long as 64 characters is refused like any other unknown one.
    EXPECT_EQ(SCtrlParseAssertFlag(std::string(64, 'a'), &scope, &index), 0);
}

TEST_F(SCtrlParseTest, FightOrSelfReferences) {
    int32_t fight = -1;
    EXPECT_EQ(SCtrlParseFSIntPair("F5, 0", &fight, &e_[0], &e_[1], &cd_), 1);
    EXPECT_EQ(fight, 1);
    EXPECT_EQ(Text(e_[0]), "#5");
    EXPECT_EQ(Text(e_[1]), "#0");

    // Put back to -1 to show that a number without a letter does not write the flag: F sets 1, S
    // sets 0, and neither leaves the caller's choice.
    fight = -1;
    EXPECT_EQ(SCtrlParseFSIntPair("5, 0", &fight, &e_[0], &e_[1], &cd_), 1);
    EXPECT_EQ(fight, -1);

    EXPECT_EQ(SCtrlParseFSInt("S1", &fight, &e_[2], &cd_), 1);
    EXPECT_EQ(fight, 0);
    EXPECT_EQ(Text(e_[2]), "#1");

    // A pair may stop after its first value, or at a bare comma: the second
    // keeps what the caller preset.
    ExprSetInt(&e_[1], 7);
    EXPECT_EQ(SCtrlParseFSIntPair("S9", &fight, &e_[0], &e_[1], &cd_), 1);
    EXPECT_EQ(fight, 0);
    EXPECT_EQ(Text(e_[0]), "#9");
    EXPECT_EQ(Text(e_[1]), "#7");
    EXPECT_EQ(SCtrlParseFSIntPair("-1,", &fight, &e_[0], &e_[1], &cd_), 1);
    EXPECT_EQ(Text(e_[0]), "#-1");
    EXPECT_EQ(Text(e_[1]), "#7");

    // The whole text must be taken, and the first value must be there.
    EXPECT_EQ(SCtrlParseFSInt("f1, 2", &fight, &e_[2], &cd_), 0);
    EXPECT_EQ(SCtrlParseFSIntPair("1, 2, 3", &fight, &e_[0], &e_[1], &cd_), 0);
    EXPECT_EQ(SCtrlParseFSIntPair("1, x", &fight, &e_[0], &e_[1], &cd_), 0);
    EXPECT_EQ(SCtrlParseFSIntPair("F", &fight, &e_[0], &e_[1], &cd_), 0);
    // A null text, as for a key that is not there, counts as success.
    EXPECT_EQ(SCtrlParseFSInt(nullptr, &fight, &e_[2], &cd_), 1);
    EXPECT_EQ(SCtrlParseFSIntPair(nullptr, &fight, &e_[0], &e_[1], &cd_), 1);
}

// A lone n leaves a side open: as the minimum it becomes the most negative float, as the maximum
// the largest. The sides are written in turn, so "n, nx" fails with the minimum already stored and
// the maximum still at its preset.
TEST_F(SCtrlParseTest, FloatRanges) {
    struct {
        const char* text;
        int ok;
        const char* min;
        const char* max;
    } cases[] = {
        {"n, 10", 1, "#-3.40282e+38f", "#10f"},
        {"n,n", 1, "#-3.40282e+38f", "#3.40282e+38f"},
        {"N , n ", 1, "#-3.40282e+38f", "#3.40282e+38f"},
        {"-5, time", 1, "#-5f", "T0"},
        {"3", 1, "#3f", "#9"},
        {"n", 1, "#-3.40282e+38f", "#9"},
        {"n, nx", 0, "#-3.40282e+38f", "#9"},
        {"1, 2 3", 0, nullptr, nullptr},
        {"1; 2", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        ExprSetInt(&e_[0], 8);
        ExprSetInt(&e_[1], 9);
        EXPECT_EQ(SCtrlParseFloatRange(&e_[0], c.text, &e_[1], &cd_), c.ok) << c.text;
        // Null in a row means that the outputs after that failure are left open.
        if (c.min) {
            EXPECT_EQ(Text(e_[0]), c.min) << c.text;
        }
        if (c.max) {
            EXPECT_EQ(Text(e_[1]), c.max) << c.text;
        }
    }
    ExprSetInt(&e_[0], 8);
    EXPECT_EQ(SCtrlParseFloatRange(&e_[0], nullptr, &e_[1], &cd_), 1);
    EXPECT_EQ(Text(e_[0]), "#8");
    // The bounds are exactly the most negative and the largest float.
    SCtrlParseFloatRange(&e_[0], "n, n", &e_[1], &cd_);
    // The text form above is rounded to six digits, so the values themselves are compared here.
    EXPECT_EQ(e_[0].code.f, -FLT_MAX);
    EXPECT_EQ(e_[1].code.f, FLT_MAX);
}

// Bit 2 is set from the start and a minus takes it away: "M-" is 12 and "-" is 0. M stands for H
// and L together, 4 + 8, so "MAF" is 2 + 12 + 16 + 32 = 62. Unknown letters are ignored and case
// does not matter.
TEST_F(SCtrlParseTest, HitFlags) {
    struct {
        const char* text;
        int32_t bits;
    } cases[] = {
        {"MAF", 2 + 12 + 16 + 32}, {"-", 0},   {"M-", 12}, {"maf", 62}, {"H", 6}, {"L+", 2 + 8 + 256},
        {"dp", 2 + 64 + 128},      {"xyz", 2}, {"", 2}};
    for (const auto& c : cases) EXPECT_EQ(SCtrlParseHitFlag(c.text), c.bits) << c.text;
}

// Kind 1 is an integer, 2 a float, 3 a literal percent sign and 0 a refusal. Width and precision
// may have up to four digits each, so "%9999.9999f" passes with its 11 characters while five
// digits fail. A star is refused, as it would take an extra argument.
TEST_F(SCtrlParseTest, FormatSpecifiers) {
    struct {
        const char* text;
        int kind;
        int32_t length;
    } cases[] = {
        {"%d", 1, 2},  {"%i", 1, 2}, {"%5.2f", 2, 5},        {"%-+#8e", 2, 6},   {"%G", 2, 2},
        {"%.f", 2, 3}, {"%%", 3, 2}, {"%5%", 0, -1},         {"%*d", 0, -1},     {"%.*f", 0, -1},
        {"%s", 0, -1}, {"%", 0, -1}, {"%9999.9999f", 2, 11}, {"%10000d", 0, -1}, {"%.12345f", 0, -1},
    };
    for (const auto& c : cases) {
        int32_t length = -1;
        EXPECT_EQ(SCtrlScanFormatSpec(c.text, &length), c.kind) << c.text;
        if (c.kind) {
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

TEST_F(SCtrlParseTest, ClipboardFormats) {
    // A raw string, so that the backslashes reach the parser as they would from a file.
    ClipboardFormat* f = SCtrlParseClipboardFormat(R"("x=%5.2f, n=%d 100%% \"q\"\n\\\t")");
    ASSERT_NE(f, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(f->count, 2);
    // The escapes are resolved and %% has become a single %. The stored text is thus no longer a
    // printf format as a whole; the specifiers are found by their offsets and lengths.
    EXPECT_EQ(f->text, "x=%5.2f, n=%d 100% \"q\"\n\\\t");
    EXPECT_EQ(f->kinds[0], kClipboardParamFloat);
    EXPECT_EQ(f->kinds[1], kClipboardParamInt);
    EXPECT_EQ(f->offsets[0], 2);
    EXPECT_EQ(f->lengths[0], 5);
    // The first specifier covers 2 to 6, and ", n=" fills 7 to 10, so the second starts at 11.
    EXPECT_EQ(f->offsets[1], 11);
    EXPECT_EQ(f->lengths[1], 2);
    ClipboardFormatFree(f);

    f = SCtrlParseClipboardFormat(R"("%%")");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 0);
    EXPECT_EQ(f->text, "%");
    ClipboardFormatFree(f);

    f = SCtrlParseClipboardFormat(R"("a\qb")");
    ASSERT_NE(f, nullptr);
    // An unknown escape is kept together with its backslash.
    EXPECT_EQ(f->text, "a\\qb");
    ClipboardFormatFree(f);

    struct {
        const char* text;
        const char* message;
    } failures[] = {
        {"abc", "Message text not quote-delimited."},
        {nullptr, "Message text not quote-delimited."},
        {R"("%*d")", R"(Invalid format specifier in "%*d")"},
        {R"("%12345d")", R"(Invalid format specifier in "%12345d")"},
        {R"("%d%d%d%d%d%d%d")", R"(More than 6 parameters in "%d%d%d%d%d%d%d")"},
        {R"("abc)", R"(Message text not quote-delimited: "abc)"},
        {R"("abc\")", R"(Message text not quote-delimited: "abc\")"},
        {R"("abc" x)", R"(Trailing non-delimited text detected: "abc" x)"},
    };
    for (const auto& c : failures) {
        // Cleared in each round, so that the message compared belongs to this text and not to the
        // one before.
        ErrorMessage.Clear();
        EXPECT_EQ(SCtrlParseClipboardFormat(c.text), nullptr) << c.message;
        EXPECT_STREQ(ErrorMessage.c_str(), c.message);
    }
    // Six parameters are the most that is accepted; the row with seven above fails.
    f = SCtrlParseClipboardFormat(R"("%d%d%d%d%d%d")");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 6);
    ClipboardFormatFree(f);
    ClipboardFormatFree(nullptr);
}

}  // namespace
