/*
 * Evaluates compiled expressions against a fixed player and a fake world, and checks result type,
 * value, console warnings and the height of the value stack. In the table tests Expect compiles a
 * text, runs ExprEval and compares. ExprEvalInt and ExprEvalFloat are checked separately, since
 * they turn a bottom result into 0. ExprStack is global and shared by nested evaluations, so a
 * test starts it at -1 and an evaluation has to leave it as it found it. The last tests cover
 * failures that end the process.
 */
#include "character/script/expr_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/expr.h"
#include "character/script/script_fatal.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/script_world.h"
#include "tests/support/temp_dir.h"

namespace {

// Trigger codes under which the fake world keeps its answers; life compiles to T15.
constexpr int32_t kLife = 15;
constexpr int32_t kPi = 300;  // p2life (code 10) has no value: bottom

// Expected result: type and value ("b" bottom, "i" int, "f" float).
struct Result {
    char type;
    // A double holds the full int32 range exactly, so one field can serve both the integer and the
    // float cases.
    double value;
};

// The player supplies the variables and the text of the warnings, and the fake world supplies
// trigger values: time is 10, life is 1000, pi is a float. A trigger given no value, such as
// p2life, evaluates to bottom.
class ExprEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        vars_.console = TextRingCreate(8);
        vars_.gameTime = 42;
        Game = &vars_;
        PlayerInstallServicesImports();
        std::strcpy(player_.name, "Vexa");
        player_.id = 7;
        player_.stateNo = 200;
        player_.fvar[3] = std::numeric_limits<float>::quiet_NaN();
        player_.fvar[4] = std::numeric_limits<float>::infinity();
        player_.var[1] = 1;
        world_.Int(0, 10).Int(kLife, 1000).Float(kPi, 3.1415927f);
        world_.found = {{3, 2}, {1, 0}};  // helper 2 and the parent exist
        FakeWorldInstall(&world_);
        // A top of -1 is the empty stack. It is reset here because the stack is global and could
        // still hold values from an earlier test.
        ExprStack.top = -1;
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
    }
    // The world and the console ring are detached while the fixture still exists; otherwise the
    // globals would point at destroyed members.
    void TearDown() override {
        FakeWorldInstall(nullptr);
        TextRingFree(vars_.console);
        Game = nullptr;
    }

    // The console's shown lines, joined by separator.
    std::string Console(const char* separator = "|") {
        std::string out;
        TextRingForEachShown(vars_.console, [&](const char* line) {
            if (!out.empty()) out += separator;
            out += line;
        });
        return out;
    }
    void ClearConsole() { TextRingClearPrintf(vars_.console, "%s", ""); }

    // EXPECT_EQ is used because GoogleTest's ASSERT macros return without a value and so do not
    // fit here. The caller owns the result and frees it.
    Expr Compile(const char* text) {
        Expr e{};
        EXPECT_EQ(ExprCompile(text, &e, &cd_, nullptr, 0), 1) << text << ": " << LibraryErrorMessage.c_str();
        return e;
    }

    // Evaluates text and compares with want; warning is the text the console
    // must show afterwards ("" none).
    void Expect(const char* text, Result want, const char* warning = "") {
        SCOPED_TRACE(text);
        ClearConsole();
        Expr e = Compile(text);
        // Both outputs start at an unlikely value, so a result that was not written shows up.
        // Bottom must still write 0 to the integer.
        int32_t i = -12345;
        float f = -12345.0f;
        int code = ExprEval(&player_, &e, &i, &f);
        EXPECT_EQ(ExprStack.top, -1) << "the evaluation leaves the stack as it found it";
        switch (want.type) {
            case 'b':
                EXPECT_EQ(code, kEvalBottom);
                EXPECT_EQ(i, 0);
                break;
            case 'i':
                EXPECT_EQ(code, kEvalInt);
                EXPECT_EQ(i, int32_t(want.value));
                break;
            default:
                EXPECT_EQ(code, kEvalFloat);
                EXPECT_FLOAT_EQ(f, float(want.value));
                break;
        }
        std::string console = Console("");  // a long warning wraps onto the next line
        if (*warning) {
            // Built from the game time 42 and the player's name, id and state set in SetUp.
            // Comparing the whole console also catches a second, unexpected warning.
            EXPECT_EQ(console, std::string("42  : Warning: Player Vexa (7) in state 200: ") + warning);
        } else {
            EXPECT_EQ(console, "");
        }
        ExprFree(&e);
    }

    GameVars vars_;
    CharData cd_;
    Player player_;
    FakeWorld world_;
};

// Two integers stay integers: division truncates toward zero (-7 / 2 is -3) and overflow wraps, so
// 2147483647 + 1 is -2147483648. That includes -2147483648 / -1, which plain C++ division leaves
// undefined. One float operand makes arithmetic float. Integer power clamps instead of wrapping
// and warns: (-2) ** 31 fits exactly and is silent, (-2) ** 33 does not. A negative exponent gives
// a float, 2 ** -1 being 0.5. Division or modulus by zero warns and gives bottom.
TEST_F(ExprEvalTest, IntAndFloatRules) {
    struct {
        const char* text;
        Result want;
        const char* warning;
    } cases[] = {
        {"7 / 2", {'i', 3}, ""},
        {"-7 / 2", {'i', -3}, ""},
        {"-7 % 3", {'i', -1}, ""},
        {"7 % -3", {'i', 1}, ""},
        {"7.0 / 2", {'f', 3.5}, ""},
        {"7 / 2.0", {'f', 3.5}, ""},
        {"1 + 2.5", {'f', 3.5}, ""},
        {"3 * 1.5", {'f', 4.5}, ""},
        {"time - 0.5", {'f', 9.5}, ""},
        {"2147483647 + 1", {'i', -2147483648.0}, ""},
        {"-2147483648 - 1", {'i', 2147483647}, ""},
        {"65536 * 65536", {'i', 0}, ""},
        {"-(-2147483648)", {'i', -2147483648.0}, ""},
        {"-2147483648 / -1", {'i', -2147483648.0}, ""},
        {"-2147483648 % -1", {'i', 0}, ""},
        {"1 / 0", {'b', 0}, "Divison by zero"},
        {"1.0 / 0.0", {'b', 0}, "Divison by zero"},
        {"1 / -0.0", {'b', 0}, "Divison by zero"},
        {"5 % 0", {'b', 0}, "Modulus by zero"},
        {"2 ** 10", {'i', 1024}, ""},
        {"2 ** 31", {'i', 2147483647}, "int exponentiation clamped to INT_MAX"},
        {"(-2) ** 31", {'i', -2147483648.0}, ""},
        {"(-2) ** 33", {'i', -2147483648.0}, "int exponentiation clamped to INT_MIN"},
        {"0 ** 0", {'i', 1}, ""},
        {"2 ** -1", {'f', 0.5}, ""},
        {"2.0 ** 3", {'f', 8}, ""},
        {"4 ** 0.5", {'f', 2}, ""},
        {"(-8.0) ** 0.5", {'b', 0}, "Invalid exponentiation"},
        {"10.0 ** 100", {'f', std::numeric_limits<double>::infinity()}, ""},
        {"3 = 3.0", {'i', 1}, ""},
        {"3 != 3.5", {'i', 1}, ""},
        {"2 > 1.5", {'i', 1}, ""},
        {"1.5 >= 1.5", {'i', 1}, ""},
        {"1.5 <= 1", {'i', 0}, ""},
        {"1 < 2", {'i', 1}, ""},
        {"1 && 0.0", {'i', 0}, ""},
        {"0.5 && 2", {'i', 1}, ""},
        {"0.0 || 0", {'i', 0}, ""},
        {"0.0 || 0.1", {'i', 1}, ""},
        {"1 ^^ 1", {'i', 0}, ""},
        {"1 ^^ 0.0", {'i', 1}, ""},
        {"!0.0", {'i', 1}, ""},
        {"!2.5", {'i', 0}, ""},
        {"!0", {'i', 1}, ""},
        {"-(2.5)", {'f', -2.5}, ""},
        {"-pi", {'f', -3.1415927}, ""},
        {"~5", {'i', -6}, ""},
        {"6 & 3", {'i', 2}, ""},
        {"6 | 3", {'i', 7}, ""},
        {"6 ^ 3", {'i', 5}, ""},
        {"1 + 2 * 3 - 4 / 2", {'i', 5}, ""},
        {"2 ** 3 ** 2", {'i', 64}, ""},
        {"-2 ** 2", {'i', 4}, ""},
        {"1 || 0 && 0", {'i', 1}, ""},
    };
    for (const auto& c : cases) Expect(c.text, c.want, c.warning);
}

// With a NaN, > and < give 0 but >= and <= give 1, as if each were the opposite test negated.
// Rewriting them as the plain C++ comparisons would change these results. A NaN also counts as
// true, and infinity minus infinity is a NaN, so it does not equal 0.
TEST_F(ExprEvalTest, UnorderedFloats) {
    // fvar(3) holds a NaN, fvar(4) an infinity.
    struct {
        const char* text;
        Result want;
    } cases[] = {
        {"fvar(3) = fvar(3)", {'i', 0}}, {"fvar(3) != fvar(3)", {'i', 1}},
        {"fvar(3) > 1", {'i', 0}},       {"fvar(3) < 1", {'i', 0}},
        {"fvar(3) >= 1", {'i', 1}},      {"fvar(3) <= 1", {'i', 1}},
        {"fvar(3) && 1", {'i', 1}},      {"!fvar(3)", {'i', 0}},
        {"fvar(3) = [0, 1]", {'i', 0}},  {"fvar(3) != (0, 1)", {'i', 1}},
        {"fvar(4) > 1.0e30", {'i', 1}},  {"fvar(4) - fvar(4) = 0", {'i', 0}},
    };
    for (const auto& c : cases) Expect(c.text, c.want);
}

// Bottom on the left makes the whole test bottom, for = and != alike, but a bottom bound counts as
// 0. So 3 = [p2life, 5] is true, and 0 = (p2life, 5) is false because 0 is not above 0. An
// operator applied afterwards sees the bottom result as 0, which makes (p2life = [1, 5]) + 1 equal
// 1.
TEST_F(ExprEvalTest, Intervals) {
    struct {
        const char* text;
        Result want;
    } cases[] = {
        {"5 = [1, 5]", {'i', 1}},
        {"5 = [1, 5)", {'i', 0}},
        {"5 != (1, 5)", {'i', 1}},
        {"1 = (1, 5]", {'i', 0}},
        {"1 = [1, 5)", {'i', 1}},
        {"5 = (1, 5]", {'i', 1}},
        {"3 != [1, 5]", {'i', 0}},
        {"3 = (1.5, 3.5)", {'i', 1}},
        {"2.5 = [1, 2]", {'i', 0}},
        {"time = [10, 10]", {'i', 1}},
        {"time = (9.5, 10.5)", {'i', 1}},
        {"p2life = [1, 5]", {'b', 0}},
        {"p2life != [1, 5]", {'b', 0}},
        {"3 = [p2life, 5]", {'i', 1}},
        {"0 = (p2life, 5)", {'i', 0}},
        {"(5 = [1, 5]) + 1", {'i', 2}},
        {"(p2life = [1, 5]) + 1", {'i', 1}},
    };
    for (const auto& c : cases) Expect(c.text, c.want);
}

// Bottom used as an operand acts as integer 0, so it survives to the end only when nothing is
// computed from it: 1 + p2life is 1. ifelse passes on a chosen bottom but treats a bottom
// condition as false. In helper(var(1) + 1) the player's var(1) is 1, so the id is 2 and the
// helper is found; 99 and root are not.
TEST_F(ExprEvalTest, BottomPropagation) {
    struct {
        const char* text;
        Result want;
        const char* warning;
    } cases[] = {
        {"p2life", {'b', 0}, ""},
        {"1 + p2life", {'i', 1}, ""},
        {"p2life = 0", {'i', 1}, ""},
        {"p2life * 2.5", {'f', 0}, ""},
        {"-p2life", {'i', 0}, ""},
        {"!p2life", {'i', 1}, ""},
        {"p2life && 1", {'i', 0}, ""},
        {"(1 / 0) + 1", {'i', 1}, "Divison by zero"},
        {"var(60)", {'b', 0}, ""},
        {"var(p2life) = 1", {'i', 0}, ""},  // a bottom index gives bottom, which is not 1
        {"helper(99), life", {'b', 0}, ""},
        {"helper(2), life", {'i', 1000}, ""},
        {"helper(var(1) + 1), life + 1", {'i', 1001}, ""},
        {"parent, life", {'i', 1000}, ""},
        {"root, life", {'b', 0}, ""},
        {"1 + helper(99), life", {'i', 1}, ""},
        {"ifelse(p2life, 1, 2)", {'i', 2}, ""},
        {"ifelse(time, p2life, 2)", {'b', 0}, ""},
    };
    for (const auto& c : cases) Expect(c.text, c.want, c.warning);
}

TEST_F(ExprEvalTest, Assignment) {
    struct {
        const char* text;
        Result want;
        const char* warning;
    } cases[] = {
        {"var(59) := 4", {'i', 4}, ""},
        {"var(60) := 5", {'i', 5}, "Assignment to illegal variable ignored"},
        {"var(-1) := 6", {'i', 6}, "Assignment to illegal variable ignored"},
        {"fvar(39) := 2.5", {'f', 2.5}, ""},
        {"fvar(40) := 1.0", {'f', 1}, "Assignment to illegal variable ignored"},
        {"fvar(1) := 3", {'f', 3}, ""},
        {"fvar(1.9) := 1.5", {'f', 1.5}, ""},
        {"var(2) := p2life", {'i', 0}, "Float truncated to int in var assignment"},
        {"fvar(2) := p2life", {'f', 0}, ""},
        {"var(3) := var(4) := 7", {'i', 7}, ""},
        {"var(5) := 2 + 3 * 4", {'i', 14}, ""},
        {"fvar(5) := fvar(6) := 0.25", {'f', 0.25}, ""},
        {"0 && var(7) := 9", {'i', 0}, ""},
        // A float index is truncated toward zero; only a float value is a mismatch.
        {"var(fvar(8)) := 1", {'i', 1}, ""},
        {"var(1.7) := 2", {'i', 2}, ""},
        {"var(0.0 + 9) := 3", {'i', 3}, ""},
        {"var(-0.5) := 4", {'i', 4}, ""},
        {"var(60.0) := 6", {'i', 6}, "Assignment to illegal variable ignored"},
        {"var(10.5) := p2life", {'i', 0}, "Float truncated to int in var assignment"},
    };
    player_.fvar[8] = 11.75f;
    // The 99s make a stored 0 distinguishable from a variable that was not written.
    player_.var[10] = 99;
    player_.var[2] = 99;
    player_.fvar[2] = 99.0f;
    for (const auto& c : cases) Expect(c.text, c.want, c.warning);
    EXPECT_EQ(player_.var[59], 4);
    EXPECT_EQ(player_.var[2], 0);
    EXPECT_EQ(player_.var[3], 7);
    EXPECT_EQ(player_.var[4], 7);
    EXPECT_EQ(player_.var[5], 14);
    EXPECT_EQ(player_.var[7], 9);  // both sides of && are evaluated
    EXPECT_EQ(player_.var[11], 1);
    EXPECT_EQ(player_.var[1], 2);
    EXPECT_EQ(player_.var[9], 3);
    EXPECT_EQ(player_.var[0], 4);
    EXPECT_EQ(player_.var[10], 0);
    EXPECT_FLOAT_EQ(player_.fvar[39], 2.5f);
    EXPECT_FLOAT_EQ(player_.fvar[1], 1.5f);
    EXPECT_FLOAT_EQ(player_.fvar[2], 0.0f);
    EXPECT_FLOAT_EQ(player_.fvar[5], 0.25f);
    EXPECT_FLOAT_EQ(player_.fvar[6], 0.25f);
    Expect("var(3) + var(4) + var(59)", {'i', 18});
    // 59.9 is cut to 59, which is still legal; rounding would give 60 and a warning.
    Expect("var(59.9) := 5", {'i', 5});
    EXPECT_EQ(player_.var[59], 5);
    // Without a player nothing is stored and nothing breaks.
    Expr e = Compile("var(1) := 3");
    EXPECT_EQ(ExprEvalInt(nullptr, &e, 0), 3);
    ExprFree(&e);
}

// An empty expression evaluates to integer 0, not to bottom. The last argument of ExprEvalInt
// decides whether cutting a float is reported: 2.5 gives 2 either way, but the warning appears
// with 1 only.
TEST_F(ExprEvalTest, EntryPoints) {
    Expr empty{};
    EXPECT_EQ(ExprEvalInt(&player_, &empty, 1), 0);
    EXPECT_EQ(ExprEvalFloat(&player_, &empty), 0.0f);
    int32_t i = -1;
    EXPECT_EQ(ExprEval(&player_, &empty, &i, nullptr), kEvalInt);
    EXPECT_EQ(i, 0);

    Expr half{};
    ExprSetFloat(&half, 2.5f);
    ClearConsole();
    EXPECT_EQ(ExprEvalInt(&player_, &half, 0), 2);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(ExprEvalInt(&player_, &half, 1), 2);
    EXPECT_EQ(Console(),
              "42 Warning: expression truncated to integer:|player Vexa (7) in state 200: 2.500000");
    ExprSetFloat(&half, -2.5f);
    EXPECT_EQ(ExprEvalInt(&player_, &half, 0), -2);
    EXPECT_FLOAT_EQ(ExprEvalFloat(&player_, &half), -2.5f);

    struct {
        const char* text;
        int32_t asInt;
        float asFloat;
    } cases[] = {
        {"3", 3, 3.0f},
        {"1 + 2", 3, 3.0f},
        {"p2life", 0, 0.0f},
        {"3.0e9 * 1.0", 2147483647, 3e9f},  // saturates instead of overflowing
        {"-3.0e9 * 1.0", -2147483647 - 1, -3e9f},
        {"fvar(3)", 0, std::numeric_limits<float>::quiet_NaN()},
        {"1 / 0", 0, 0.0f},
    };
    // Multiplying by 1.0 keeps 3.0e9 from being a lone constant, so the value passes through the
    // operators before it is converted. A NaN converts to integer 0.
    for (const auto& c : cases) {
        Expr e{};
        ASSERT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 1) << c.text;
        EXPECT_EQ(ExprEvalInt(&player_, &e, 0), c.asInt) << c.text;
        float f = ExprEvalFloat(&player_, &e);
        if (std::isnan(c.asFloat)) {
            EXPECT_TRUE(std::isnan(f)) << c.text;
        } else {
            EXPECT_FLOAT_EQ(f, c.asFloat) << c.text;
        }
        EXPECT_EQ(ExprStack.top, -1) << c.text;
        ExprFree(&e);
    }
}

TEST_F(ExprEvalTest, NestedEvaluationsKeepTheOuterValues) {
    // The redirection id runs while the outer evaluation's values sit below it.
    Expr e = Compile("1 + 2 * (3 + helper(var(1) + 1), life)");
    ExprStack.top = -1;
    ExprPushInt(555);  // a value of some enclosing evaluation
    // The id is var(1) + 1 = 2, so life gives 1000 and the total is 1 + 2 * 1003 = 2007. The 555
    // below must still be there afterwards.
    EXPECT_EQ(ExprEvalInt(&player_, &e, 0), 1 + 2 * (3 + 1000));
    EXPECT_EQ(ExprStack.top, 0);
    EXPECT_EQ(ExprStack.values[0].i, 555);
    ExprStack.top = -1;
    ExprFree(&e);
}

TEST_F(ExprEvalTest, MalformedCodeIsReportedAndCleanedUp) {
    ExprWord words[3];
    uint8_t kinds[3];
    Expr bad{};
    // The code is built by hand in local arrays, so ExprFree must not be called on bad.
    bad.code.words = words;
    bad.kinds.bytes = kinds;
    // "1 +": the operator finds one value.
    words[0].i = 1;
    kinds[0] = kExprInt;
    words[1].i = kOpAdd;
    kinds[1] = kExprOper;
    bad.count = 2;
    ExprPushInt(9);  // belongs to an enclosing evaluation: must not be taken
    EXPECT_EQ(ExprEval(&player_, &bad, nullptr, nullptr), kEvalMalformed);
    // Just the 9 is left: the partial values of the failed run are dropped, but the caller's value
    // stays.
    EXPECT_EQ(ExprStack.top, 0);
    // Two values left over.
    words[1].i = 2;
    kinds[1] = kExprInt;
    EXPECT_EQ(ExprEval(&player_, &bad, nullptr, nullptr), kEvalMalformed);
    EXPECT_EQ(ExprStack.top, 0);
    // An interval not followed by = or !=.
    words[2].i = kOpIntervalCC;
    kinds[2] = kExprOper;
    bad.count = 3;
    ExprPushInt(3);
    ExprPushInt(4);
    EXPECT_EQ(ExprEval(&player_, &bad, nullptr, nullptr), kEvalMalformed);
    // An element kind the compiler never writes.
    kinds[0] = 9;
    bad.count = 1;
    EXPECT_EQ(ExprEval(&player_, &bad, nullptr, nullptr), kEvalMalformed);
    ExprStack.top = -1;
}

TEST_F(ExprEvalTest, StackAndPower) {
    ExprPayload v;
    int32_t type = -1;
    // Popping an empty stack returns 0 and leaves type as it was.
    EXPECT_EQ(ExprPop(&v, &type), 0);
    EXPECT_EQ(type, -1);
    ExprPushFloat(1.5f);
    EXPECT_EQ(ExprPop(&v, &type), 1);
    EXPECT_EQ(type, kValueFloat);
    EXPECT_EQ(v.f, 1.5f);

    struct {
        int32_t base;
        int32_t exponent;
        int32_t out;
        // 0 means exact, 1 clamped to the largest integer, -1 clamped to the smallest. 46341
        // squared is 2147488281, just over the limit of 2147483647.
        int result;
    } powers[] = {
        {2, 31, 2147483647, 1},
        {-2, 31, -2147483647 - 1, 0},
        {-2, 33, -2147483647 - 1, -1},
        {3, 4, 81, 0},
        {0, 0, 1, 0},
        {10, 9, 1000000000, 0},
        {-1, 2147483647, -1, 0},
        {7, 0, 1, 0},
        {46341, 2, 2147483647, 1},
    };
    for (const auto& p : powers) {
        int32_t out = 0;
        EXPECT_EQ(ExprIntPow(&out, p.base, p.exponent), p.result) << p.base << "**" << p.exponent;
        EXPECT_EQ(out, p.out) << p.base << "**" << p.exponent;
    }
}

// Results follow the same scheme, with 2 and an output of 0 for a NaN. The range is judged after
// rounding: -2147483648.5 rounded up is -2147483648 and fits, rounded down it does not.
TEST_F(ExprEvalTest, FloorAndCeil) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double x;
        int up;
        int32_t out;
        int result;
    } cases[] = {
        {3.7, 0, 3, 0},
        {-3.2, 0, -4, 0},
        {-3.2, 1, -3, 0},
        {3.2, 1, 4, 0},
        {2147483647.5, 0, 2147483647, 0},
        {2147483647.5, 1, 2147483647, 1},  // 2147483648 does not fit
        {3.0e9, 0, 2147483647, 1},
        {-2147483648.5, 1, -2147483647 - 1, 0},
        {-2147483648.5, 0, -2147483647 - 1, -1},
        {-1.0e30, 1, -2147483647 - 1, -1},
        {std::numeric_limits<double>::infinity(), 0, 2147483647, 1},
        {nan, 0, 0, 2},
        {nan, 1, 0, 2},
    };
    for (const auto& c : cases) {
        int32_t out = 12345;
        EXPECT_EQ(ExprFloorCeil(&out, c.x, c.up), c.result) << c.x << " up " << c.up;
        EXPECT_EQ(out, c.out) << c.x << " up " << c.up;
    }
}

// Without a world even var(1) reads as bottom, although the player has it set, so adding 1 gives
// 1. ifelse is a trigger too and fails the same way despite its constant arguments.
TEST_F(ExprEvalTest, NoWorldGivesBottom) {
    FakeWorldInstall(nullptr);
    Expect("time", {'b', 0});
    Expect("var(1) + 1", {'i', 1});
    Expect("ifelse(1, 2, 3)", {'b', 0});
}

class ExprEvalFatalTest : public ExprEvalTest {
protected:
    TempDir dir_;  // the fatal exit writes its log here
};

// A float operand of a bitwise operator or %, or a float assigned to var, ends the process and
// names the operator code. In var(1.5) := 2.5 the value causes this, not the index, which would
// simply be cut to 1.
TEST_F(ExprEvalFatalTest, TypeMismatch) {
    struct {
        const char* text;
        int op;
    } cases[] = {
        {"var(1) := 2.5", 20}, {"var(1.5) := 2.5", 20}, {"3 & 1.0", 16},   {"1.5 | 1", 17}, {"1 ^ 1.5", 18},
        {"~1.5", 22},          {"5.0 % 2", 27},         {"time % pi", 27},
    };
    for (const auto& c : cases) {
        Expr e = Compile(c.text);
        std::string expected = "Type mismatch detected: " + std::to_string(c.op);
        // EXPECT_EXIT runs the statement in a child process, so this process carries on and still
        // has to free e.
        EXPECT_EXIT(ExprEvalInt(&player_, &e, 0), ::testing::ExitedWithCode(1), expected) << c.text;
        ExprFree(&e);
    }
    // The sum becomes 11.5 only at run time, after the text has compiled. The message then
    // includes the dump, where 23 and 20 are + and :=.
    Expr e = Compile("var(1) := time + 1.5");
    EXPECT_EXIT(ExprEvalInt(&player_, &e, 0), ::testing::ExitedWithCode(1),
                "Library error message: \nData: 1,0,1.500000,23,20,\nTypes: int,trig,float,oper,oper,");
    ExprFree(&e);
}

// ExprEval reports malformed code through its return value, whereas ExprEvalInt and ExprEvalFloat
// treat it as fatal. The expected text is a regular expression, hence the escaped parentheses.
TEST_F(ExprEvalFatalTest, MalformedAndOverflow) {
    ExprWord words[2];
    uint8_t kinds[2];
    Expr bad{};
    bad.code.words = words;
    bad.kinds.bytes = kinds;
    words[0].i = kOpAdd;
    kinds[0] = kExprOper;
    bad.count = 1;
    EXPECT_EXIT(ExprEvalInt(&player_, &bad, 0), ::testing::ExitedWithCode(1),
                "  42: Fatal: Player Vexa \\(7\\) in state 200: malformed expression");
    EXPECT_EXIT(ExprEvalFloat(&player_, &bad), ::testing::ExitedWithCode(1), "malformed expression");
    // Fills the stack exactly, so the next push is one too many. It is called inside the
    // EXPECT_EXIT statements, which leaves the stack of this process empty.
    auto fill = [] {
        for (int i = 0; i < kExprStackSize; ++i) ExprPushInt(i);
    };
    EXPECT_EXIT(
        {
            fill();
            ExprPushInt(1);
        },
        ::testing::ExitedWithCode(1), "Expression stack overflow.");
    Expr e = Compile("1 + 2");
    EXPECT_EXIT(
        {
            fill();
            ExprEvalInt(&player_, &e, 0);
        },
        ::testing::ExitedWithCode(1), "Expression stack overflow.");
    ExprFree(&e);
}

}  // namespace
