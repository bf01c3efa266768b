/*
 * Compiles expression text and compares the result with expected postfix strings, messages and
 * counters. In the table tests a text goes through ExprCompile, ExprPostfix renders the Expr, and
 * ExprFree releases it before the next case. Later tests take the compiled Expr further by
 * scaling, dumping, copying and pooling it, where ownership of the trigger pointers matters.
 * ErrorMessage and LibraryErrorMessage outlive a single compile, so a leftover text could satisfy
 * a later check unless it is cleared first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "character/char/chardata.h"
#include "character/script/expr.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "services/core/error_state.h"
#include "tests/support/expr_text.h"

namespace {

// GoogleTest builds a new fixture for each test, so the counts in cd_ start afresh. The message
// buffers and the pending load failure live outside it and have to be reset by hand.
class ExprCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        ScriptLoadFatalClear();
    }
    void TearDown() override { ScriptLoadFatalClear(); }

    // Compiles text; "" plus the failure when it does not compile.
    std::string Postfix(const char* text, int type = 0) {
        Expr e{};
        if (!ExprCompile(text, &e, &cd_, nullptr, type)) return "<fail>";
        std::string out = ExprPostfix(e);
        // A count of -1 means the whole expression is one constant held in the Expr itself. The #
        // makes that visible: 3 gives #3, while time gives a plain T0.
        if (e.count == -1) out = "#" + out;
        ExprFree(&e);
        return out;
    }

    CharData cd_;
};

// T and a number is a trigger with its code, written after its arguments, so var(1) is 1 T343. A
// trailing f marks a float and neg is prefix minus. An assignment target keeps just its index:
// var(3) := var(4) := 7 becomes 3 4 7 := := without T343, because := stores to the variable
// instead of reading it.
TEST_F(ExprCompileTest, PrecedenceAndAssociativity) {
    // Where a value is expected, a minus directly before a number joins it: 1 + -2 holds the
    // constant -2. After a value it subtracts, so 3 -2 is 3 2 -, and a space after it, as in 1 + -
    // 2, makes it neg.
    struct {
        const char* text;
        const char* postfix;
    } cases[] = {
        {"1 + 2 * 3", "1 2 3 * +"},
        {"(1 + 2) * 3", "1 2 + 3 *"},
        {"1 - 2 - 3", "1 2 - 3 -"},
        {"8 / 4 / 2", "8 4 / 2 /"},
        {"7 % 3 * 2", "7 3 % 2 *"},
        {"2 ** 3 ** 2", "2 3 ** 2 **"},       // power groups to the left
        {"-var(1) ** 2", "1 T343 neg 2 **"},  // prefix minus binds tighter than **
        {"2 * 3 ** 2", "2 3 2 ** *"},
        {"- -3", "-3 neg"},
        {"!-1", "-1 !"},
        {"!!1", "1 ! !"},
        {"~5", "5 ~"},
        {"~-5 & 3", "-5 ~ 3 &"},
        {"time || anim && life", "T0 T3 T15 && ||"},
        {"time && anim || life", "T0 T3 && T15 ||"},
        {"1 ^^ 0 || 1", "1 0 ^^ 1 ||"},
        {"1 && 2 ^^ 3", "1 2 && 3 ^^"},
        {"1 | 2 ^ 3 & 4", "1 2 3 4 & ^ |"},
        {"1 + 2 = 3", "1 2 + 3 ="},
        {"1 < 2 = 1", "1 2 < 1 ="},
        {"1 = 1 != 0", "1 1 = 0 !="},
        {"1 >= 2 <= 3", "1 2 >= 3 <="},
        {"3 -2", "3 2 -"},
        {"time-1", "T0 1 -"},
        {"time -1", "T0 1 -"},
        {"(time)-1", "T0 1 -"},
        {"-time", "T0 neg"},
        {"1 + -2", "1 -2 +"},
        {"1 + - 2", "1 2 neg +"},
        {"var(3) := var(4) := 7", "3 4 7 := :="},
        {"fvar(1) := fvar(2) := 2.5", "1 2 2.5f :=f :=f"},
        {"1 && var(1) := 2", "1 1 2 := &&"},
        {"var(1) := 1 + 2", "1 1 2 + :="},
        {"time = [10, 20]", "T0 10 20 [,] ="},
        {"time != (0, 5]", "T0 0 5 (,] !="},
        {"time = (1, 2)", "T0 1 2 (,) ="},
        {"time = [1, 2)", "T0 1 2 [,) ="},
        {"(time = [10, 20]) && 1", "T0 10 20 [,] = 1 &&"},
        {"1 && time = [1 + 1, 2 * 3]", "1 T0 1 1 + 2 3 * [,] = &&"},
        {"time = [1,2] ", "T0 1 2 [,] ="},
    };
    for (const auto& c : cases) EXPECT_EQ(Postfix(c.text), c.postfix) << c.text;
}

// Type 0 keeps a constant as written, type 2 turns a lone 3 into 3f, and type 1 refuses a lone
// float, even in parentheses. Type 1 does not look into longer expressions: 1 + 2.5 still
// compiles. Integers beyond 32 bits clamp, so 99999999999 becomes 2147483647.
TEST_F(ExprCompileTest, ConstantsAndTypes) {
    struct {
        const char* text;
        int type;
        const char* postfix;
    } cases[] = {
        {"3", 0, "#3"},
        {"3", 2, "#3f"},
        {"3", 1, "#3"},
        {"-3", 0, "#-3"},
        {"  42  ", 0, "#42"},
        {"3.5", 0, "#3.5f"},
        {"5.", 0, "#5f"},
        {".5", 0, "#0.5f"},
        {"-.5", 0, "#-0.5f"},
        {"-0.25", 2, "#-0.25f"},
        {"(3)", 1, "#3"},
        {"((2.5))", 2, "#2.5f"},
        {"1.5e2", 0, "#150f"},
        {"3.5", 1, "<fail>"},
        {"(3.5)", 1, "<fail>"},
        {"1 + 2.5", 1, "1 2.5f +"},
        {"99999999999", 0, "#2147483647"},
        {"-99999999999", 0, "#-2147483648"},
        {"1e99999", 0, "<fail>"},
        {"1.0e99999", 0, "#inff"},
    };
    for (const auto& c : cases) EXPECT_EQ(Postfix(c.text, c.type), c.postfix) << c.text << " type " << c.type;
}

// Both messages quote the whole outer text, even when the trouble is inside abs(bogus). An
// assignment needs a variable directly before it: in 1 + var(1) := 2 the stronger + has claimed
// var(1), whereas 1 && var(1) := 2 compiles because && is weaker than :=. An interval must end its
// expression or be closed by parentheses, so time = [10, 20] && 1 fails and (time = [10, 20]) && 1
// does not.
TEST_F(ExprCompileTest, SyntaxErrors) {
    struct {
        const char* text;
        const char* library;  // the text left in LibraryErrorMessage; null: not checked
    } cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"(1", nullptr},
        {"()", nullptr},
        {"( )", nullptr},
        {"3 3", "Died parsing 3 3"},
        {"3 (2)", nullptr},
        {")", nullptr},
        {"1 ]", nullptr},
        {"1 +", "Malformed expression encountered: 1 +"},
        {"* 3", "Malformed expression encountered: * 3"},
        {"1 * * 2", nullptr},
        {"1 == 1", nullptr},
        {"1 , 2", nullptr},
        {"1 # 2", nullptr},
        {"1 : 2", nullptr},
        {"var(3) + 1 := 2", nullptr},
        {"1 + var(1) := 2", nullptr},
        {"var(1) * var(2) := 3", nullptr},
        {"2 := 3", nullptr},
        {"time := 3", nullptr},
        {"root, var(1) := 2", nullptr},
        {"time = [10, 20] && 1", nullptr},
        {"time = [10, 20", nullptr},
        {"time = [10 20]", nullptr},
        {"time = [, 20]", nullptr},
        {"time + [1, 2]", nullptr},
        {"[1, 2]", nullptr},
        {"time = (1) (2, 3)", nullptr},
        {"(1, 2)", nullptr},
        {"time = (1, 2) 3", nullptr},
        {"1 (2)", nullptr},
        {"bogus", "Died parsing bogus"},
        {"1 + abs(bogus)", "Died parsing 1 + abs(bogus)"},
        {"\xC3\xA9", nullptr},
    };
    for (const auto& c : cases) {
        LibraryErrorMessage.Clear();
        Expr e{};
        // The 77 plays the part of a default value set beforehand, which must survive the failed
        // compile.
        ExprSetInt(&e, 77);
        EXPECT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 0) << c.text;
        EXPECT_EQ(ExprPostfix(e), "77") << "a failed compile leaves the expression alone: " << c.text;
        if (c.library) {
            EXPECT_STREQ(LibraryErrorMessage.c_str(), c.library) << c.text;
        }
    }
}

// Null text counts as success and leaves the Expr as it was, so 1.5 survives even with type 1,
// which refuses a float constant given as text. ExprParse answers null with -1 instead.
TEST_F(ExprCompileTest, NullTextKeepsTheDefault) {
    Expr e{};
    ExprSetFloat(&e, 1.5f);
    EXPECT_EQ(ExprCompile(nullptr, &e, &cd_, nullptr, 1), 1);
    EXPECT_EQ(ExprPostfix(e), "1.5f");
    EXPECT_EQ(cd_.expressionCount, 0);
    ExprWord words[4];
    uint8_t kinds[4];
    EXPECT_EQ(ExprParse(nullptr, words, kinds, &cd_, 4, nullptr, 0), -1);
}

TEST_F(ExprCompileTest, CountsCompiledExpressions) {
    Expr e{};
    ASSERT_EQ(ExprCompile("time = 1", &e, &cd_, nullptr, 0), 1);
    EXPECT_EQ(cd_.expressionCount, 1);
    // The redirection id and each cond branch are expressions of their own.
    ASSERT_EQ(ExprCompile("helper(2), life + cond(1, 2, 3)", &e, &cd_, nullptr, 0), 1);
    // One from time = 1, one for the id 2, three for the cond branches and one for the outer
    // expression make 6. The failed compile below adds nothing.
    EXPECT_EQ(cd_.expressionCount, 1 + 1 + 3 + 1);
    ASSERT_EQ(ExprCompile("bogus", &e, &cd_, nullptr, 0), 0);
    EXPECT_EQ(cd_.expressionCount, 6);
    ExprFree(&e);
    EXPECT_EQ(e.count, 0);
}

// With an end pointer the compile stops at a comma or closing bracket that belongs to the
// surrounding text and reports the place, so a caller can read one item of a list and go on.
// Commas inside a trigger's own arguments are consumed. With a null end pointer the same leftovers
// are errors, as 1 , 2 shows in SyntaxErrors.
TEST_F(ExprCompileTest, SubExpressionStops) {
    struct {
        const char* text;
        const char* rest;  // where parsing stopped
        const char* postfix;
    } cases[] = {
        {"1 + 2, 3", ", 3", "1 2 +"},
        {"time) && 1", ") && 1", "T0"},
        {"4]", "]", "#4"},
        {"(1, 2) ...", nullptr, nullptr},  // an interval needs a = or != before it
        {"ifelse(1, 2, 3), 9", ", 9", "1 2 3 T305"},
        {"7", "", "#7"},
    };
    for (const auto& c : cases) {
        Expr e{};
        const char* end = nullptr;
        int ok = ExprCompile(c.text, &e, &cd_, &end, 0);
        if (!c.rest) {
            EXPECT_EQ(ok, 0) << c.text;
            continue;
        }
        ASSERT_EQ(ok, 1) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
        std::string postfix = ExprPostfix(e);
        if (e.count == -1) postfix = "#" + postfix;
        EXPECT_EQ(postfix, c.postfix) << c.text;
        ExprFree(&e);
    }
}

// The limit holds inside arguments and parentheses too: sum(65) has 129 elements and fails alone,
// within var() and within -(). sum(64) has 127, and +time would add two.
TEST_F(ExprCompileTest, ElementLimit) {
    // n constants joined by "+" make 2n - 1 elements.
    auto sum = [](int n) {
        std::string s = "1";
        for (int i = 1; i < n; ++i) s += "+1";
        return s;
    };
    Expr e{};
    EXPECT_EQ(ExprCompile(sum(64).c_str(), &e, &cd_, nullptr, 0), 1);  // 127 elements
    EXPECT_EQ(e.count, 127);
    ExprFree(&e);
    for (const std::string& text :
         {sum(65), sum(64) + "+time", "var(" + sum(65) + ")", "-(" + sum(65) + ")"}) {
        SCOPED_TRACE(text);
        LibraryErrorMessage.Clear();
        EXPECT_EQ(ExprCompile(text.c_str(), &e, &cd_, nullptr, 0), 0);
        EXPECT_STREQ(LibraryErrorMessage.c_str(), "Expression too long: more than 128 elements");
    }
    std::string withTrigger = sum(63) + "+var(1)";  // 125 + index + trigger + "+" = 128
    EXPECT_EQ(ExprCompile(withTrigger.c_str(), &e, &cd_, nullptr, 0), 1);
    EXPECT_EQ(e.count, 128);
    ExprFree(&e);
    // A trigger whose elements do not fit.
    std::string over = sum(63) + "+ifelse(1,2,3)";
    EXPECT_EQ(ExprCompile(over.c_str(), &e, &cd_, nullptr, 0), 0);
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "Expression too long: more than 128 elements");
}

// Parentheses add no elements, as the postfix stays 1, so the element limit cannot catch deep
// nesting and a separate cap has to: 63 levels compile, 64 do not.
TEST_F(ExprCompileTest, NestingDepthIsCapped) {
    auto nest = [](int depth, const char* inner) {
        return std::string(size_t(depth), '(') + inner + std::string(size_t(depth), ')');
    };
    Expr e{};
    EXPECT_EQ(ExprCompile(nest(63, "1").c_str(), &e, &cd_, nullptr, 0), 1);
    EXPECT_EQ(ExprPostfix(e), "1");
    EXPECT_EQ(ExprCompile(nest(64, "1").c_str(), &e, &cd_, nullptr, 0), 0);
    EXPECT_NE(std::string(LibraryErrorMessage.c_str()).find("Malformed expression encountered: "),
              std::string::npos);
    // Far deeper nesting fails the same way instead of exhausting the stack,
    // through parentheses and through trigger arguments alike.
    EXPECT_EQ(ExprCompile(nest(200000, "1").c_str(), &e, &cd_, nullptr, 0), 0);
    std::string calls;
    for (int i = 0; i < 50000; ++i) calls += "abs(";
    calls += "1";
    calls += std::string(50000, ')');
    EXPECT_EQ(ExprCompile(calls.c_str(), &e, &cd_, nullptr, 0), 0);
    // The cap does not leak into later compiles.
    EXPECT_EQ(ExprCompile(nest(63, "time").c_str(), &e, &cd_, nullptr, 0), 1);
    ExprFree(&e);
}

// A cut message is one shorter than its buffer, which leaves room for the terminating zero.
TEST_F(ExprCompileTest, MessagesAreBounded) {
    std::string longName(3000, 'q');
    Expr e{};
    EXPECT_EQ(ExprCompile(longName.c_str(), &e, &cd_, nullptr, 0), 0);
    EXPECT_EQ(LibraryErrorMessage.length, kLibraryErrorMessageSize - 1);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(std::string(LibraryErrorMessage.c_str()).rfind("Died parsing qqq", 0), 0u);
    EXPECT_EQ(ErrorMessage.length, kErrorMessageSize - 1);
    std::string malformed = "1 +" + std::string(3000, ' ');
    EXPECT_EQ(ExprCompile(malformed.c_str(), &e, &cd_, nullptr, 0), 0);
    EXPECT_EQ(LibraryErrorMessage.length, kLibraryErrorMessageSize - 1);
}

// ExprScanOp reads the operator at the start of the text and ignores the rest, so !x gives 13. The
// longer operator wins: >= is 5 and not 3. A 0 means no operator was found.
TEST_F(ExprCompileTest, ScanOpAndStrengths) {
    struct {
        const char* text;
        int code;
    } ops[] = {
        {"=", 1},  {"!=", 2},  {">", 3},   {"<", 4},  {">=", 5},  {"<=", 6},  {"&&", 11}, {"||", 12},
        {"!", 13}, {"^^", 14}, {"**", 15}, {"&", 16}, {"|", 17},  {"^", 18},  {":=", 20}, {"~", 22},
        {"+", 23}, {"-", 24},  {"*", 25},  {"/", 26}, {"%", 27},  {"(", 28},  {")", 29},  {":", 0},
        {"a", 0},  {"", 0},    {"[", 0},   {",", 0},  {"!x", 13}, {"&x", 16},
    };
    for (const auto& c : ops) EXPECT_EQ(ExprScanOp(c.text), c.code) << c.text;
    // Indexed by operator code, where a higher number binds tighter. In 1 + 2 * 3 the * (code 25)
    // has 12 and the + (code 23) has 11, so * is applied first.
    const int strengths[] = {0, 8, 8, 10, 10, 10, 10, 9,  9,  9,  9,  3,  1,  14, 2, 13,
                             6, 4, 5, 14, 7,  7,  14, 11, 11, 12, 12, 12, 15, 15, 0};
    for (int code = 0; code <= 30; ++code) EXPECT_EQ(ExprOpPrecedence(code), strengths[code]) << code;
    EXPECT_EQ(ExprOpPrecedence(-1), 0);
    for (int code = 0; code <= 30; ++code) {
        // Code 20 is :=, which stands between its operands yet counts as prefix here. That fits
        // chained assignments grouping to the right, unlike + or **.
        bool prefix = code == 13 || code == 19 || code == 20 || code == 21 || code == 22;
        EXPECT_EQ(ExprOpIsPrefix(code), prefix ? 1 : 0) << code;
    }
}

// More pending operators than the stack holds fail the compile, so that the
// loader can say where, on the main thread as on a loading thread.
TEST_F(ExprCompileTest, OperatorStackLimitFailsTheCompile) {
    // A prefix operator cannot be applied before its operand arrives, so a run of ! stays pending
    // as a whole: 64 fit, a 65th does not.
    std::string ok = std::string(64, '!') + "1";
    Expr e{};
    EXPECT_EQ(ExprCompile(ok.c_str(), &e, &cd_, nullptr, 0), 1);
    ExprFree(&e);
    for (const std::string& over : {std::string(65, '!') + "1", std::string(65, '~') + "1"}) {
        for (bool onThread : {false, true}) {
            SCOPED_TRACE(over + (onThread ? " on a loading thread" : ""));
            int result = -1;
            // The message is cleared and compared on the thread that compiles. The join comes
            // before result and e are read, so the captured references show the finished compile.
            auto compile = [&] {
                LibraryErrorMessage.Clear();
                result = ExprCompile(over.c_str(), &e, &cd_, nullptr, 0);
                EXPECT_STREQ(LibraryErrorMessage.c_str(),
                             "Parser stack overflow error: more than 64 operators pending");
            };
            if (onThread) {
                std::thread(compile).join();
            } else {
                compile();
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(e.count, 0);
            EXPECT_EQ(ScriptLoadFatalPending(), 0);
        }
    }
}

// A lone constant is computed at once: 3 times 2.5 becomes 7.5f, and 7 and -7 halve to 3 and -3,
// toward zero. A longer expression gets a constant and an operator appended, which in postfix
// applies to the finished result, so T0 1 + 2 / is (time + 1) / 2.
TEST_F(ExprCompileTest, ScaleAndHalve) {
    struct {
        const char* text;  // null: empty expression
        bool halve;
        const char* postfix;
    } cases[] = {
        {nullptr, false, ""},
        {nullptr, true, ""},
        {"3", false, "7.5f"},
        {"1.5", false, "3.75f"},
        {"time", false, "T0 2.5f *"},
        {"7", true, "3"},
        {"-7", true, "-3"},
        {"3.0", true, "1.5f"},
        {"time + 1", true, "T0 1 + 2 /"},
        {"time = [1, 2]", true, "T0 1 2 [,] = 2 /"},
    };
    for (const auto& c : cases) {
        Expr e{};
        if (c.text) {
            ASSERT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 1) << c.text;
        }
        if (c.halve) {
            ExprHalve(&e);
        } else {
            ExprMulConst(&e, 2.5f);
        }
        EXPECT_EQ(ExprPostfix(e), c.postfix) << (c.text ? c.text : "<empty>");
        ExprFree(&e);
    }
}

// ExprDump writes to LibraryErrorMessage. The Data row can be read only with the Types row beside
// it: in the last case 0 and 343 are trigger codes, while 25 and 23 are the operators * and +.
TEST_F(ExprCompileTest, Dump) {
    struct {
        const char* text;
        const char* dump;
    } cases[] = {
        {nullptr, "<null>"},
        {"3", "3 (int)"},
        {"2.5", "2.500000 (float)"},
        {"time + 1.5 * var(2)", "\nData: 0,1.500000,2,343,25,23,\nTypes: trig,float,int,trig,oper,oper,"},
    };
    for (const auto& c : cases) {
        Expr e{};
        if (c.text) {
            ASSERT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 1);
        }
        ExprDump(&e, nullptr);
        EXPECT_STREQ(LibraryErrorMessage.c_str(), c.dump) << (c.text ? c.text : "<empty>");
        ExprFree(&e);
    }
    // A dump longer than the message buffer is cut, not overrun.
    std::string big = "var(1)";
    // The 41 uses of var(1) take two elements apiece and the 40 plus signs one, together 122,
    // which stays below the limit of 128.
    for (int i = 0; i < 40; ++i) big += "+var(1)";
    Expr e{};
    ASSERT_EQ(ExprCompile(big.c_str(), &e, &cd_, nullptr, 0), 1);
    ExprDump(&e, nullptr);
    EXPECT_LE(LibraryErrorMessage.length, kLibraryErrorMessageSize - 1);
    ExprFree(&e);
}

// The source has the parts a copy can miss: a redirection with its own id expression, a string and
// cond branches. ExprCopy duplicates the triggers down to those parts, while ExprCopyShallow
// duplicates the two arrays alone. The shared triggers therefore go with src, and ExprFree on the
// shallow copy would release them a second time.
TEST_F(ExprCompileTest, SetAndCopy) {
    Expr src{};
    ASSERT_EQ(
        ExprCompile("helper(var(1)), name = \"Vexa\" && cond(1, time, 2) + var(1)", &src, &cd_, nullptr, 0),
        1);
    const std::string original = ExprPostfix(src);

    Expr deep{};
    ExprSetInt(&deep, 5);
    ASSERT_EQ(ExprCopy(&deep, &src), 1);
    EXPECT_EQ(ExprPostfix(deep), original);
    for (int i = 0; i < src.count; ++i) {
        // A word may be read as a trigger pointer only when its kind is kExprTrig; otherwise it
        // holds a number or an operator code.
        if (src.kinds.bytes[i] == kExprTrig) {
            EXPECT_NE(deep.code.words[i].trig, src.code.words[i].trig);
        }
    }

    Expr shallow{};
    ASSERT_EQ(ExprCopyShallow(&shallow, &src), 1);
    EXPECT_EQ(ExprPostfix(shallow), original);
    EXPECT_NE(shallow.code.words, src.code.words);
    EXPECT_EQ(shallow.code.words[0].trig, src.code.words[0].trig);  // triggers shared
    // The shallow copy shares triggers, so only its arrays are its own.
    std::free(shallow.code.words);
    std::free(shallow.kinds.bytes);

    ExprFree(&src);  // the deep copy stands alone
    EXPECT_EQ(ExprPostfix(deep), original);
    Trigger* name = nullptr;
    for (int i = 0; i < deep.count; ++i) {
        if (deep.kinds.bytes[i] == kExprTrig && deep.code.words[i].trig->code == 90)
            name = deep.code.words[i].trig;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(static_cast<const char*>(name->data), "Vexa");
    EXPECT_EQ(name->redirect, kRedirectHelper);
    EXPECT_EQ(ExprPostfix(name->redirectId), "1 T343");

    Expr inlineCopy{};
    Expr three{};
    ExprSetFloat(&three, 3.0f);
    ASSERT_EQ(ExprCopy(&inlineCopy, &three), 1);
    EXPECT_EQ(ExprPostfix(inlineCopy), "3f");
    ASSERT_EQ(ExprCopy(&deep, &deep), 1);  // copying onto itself changes nothing
    EXPECT_EQ(ExprPostfix(deep), original);
    ExprFree(&deep);
}

// The entries cover a comparison, an assignment, a redirection with an id expression and a
// constant. The loop does not free e, because ExprTableFree has to release what the entries hold
// along with the table. It accepts a null table.
TEST_F(ExprCompileTest, TableFree) {
    Pool<Expr>* table = PoolCreate<Expr>(8);
    ASSERT_NE(table, nullptr);
    const char* lines[] = {"time = 1", "var(3) := 2", "helper(1), life", "4"};
    for (int i = 0; i < 4; ++i) {
        Expr e{};
        ASSERT_EQ(ExprCompile(lines[i], &e, &cd_, nullptr, 0), 1);
        ASSERT_GE(PoolAdd(table, e, i - 1, 0), 0);
    }
    ExprTableFree(table);  // the leak checker sees anything left behind
    ExprTableFree(nullptr);
}

}  // namespace
