/*
 * Compiles short trigger expressions and inspects the result: the trigger's number, its
 * comparison, its stored arguments, and the message left when a text is refused. Check and Fail
 * serve most of the tables and go through ExprCompile with the fixture's one CharData, which
 * supplies command labels and the engine version. Later tests call the smaller parsers directly
 * and look at the end pointer they hand back, then cover copying and freeing of triggers and the
 * attribute bits. Error texts live in globals, so they are cleared before they are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "character/char/chardata.h"
#include "character/script/expr.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/core/error_state.h"
#include "tests/support/expr_text.h"

namespace {

constexpr int32_t kOld = 0;  // no zemraversion: below 1.0
constexpr int32_t kV1 = kVersion1_0;

// Expected fields of the trigger that ends an expression; -99 means "not checked".
struct Want {
    // Rows fill these fields by position, so a new field belongs at the end. In {109, 0, -99, 0,
    // -99, -99, 3} the last number is extra1; the two -99 before it skip ival1 and ival2.
    int code;
    int redirect = 0;
    int compareOp = -99;
    int isFloat = -99;
    int ival1 = -99;
    int ival2 = -99;
    int extra1 = -99;
    int extra2 = -99;
};

class TriggerCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        ScriptLoadFatalClear();
        // Labels as the command loader gives them: one label per distinct name.
        cd_.commands.commands = {{1, 1}, {2, 1}, {1, 1}, {0, 2}};
        // Runs parallel to commands above: entries 0 and 2 are both "QCF_a" and share label 1, "b"
        // has label 2 and "recovery" label 0. That makes four commands but three labels, and the
        // command rows expect these labels in ival1.
        cd_.commands.names = {"QCF_a", "b", "QCF_a", "recovery"};
        cd_.commands.commandCount = 4;
        cd_.commands.labelCount = 3;
    }

    void Check(const char* text, int32_t version, const Want& want) {
        SCOPED_TRACE(text);
        cd_.engineVersion = version;
        Expr e{};
        ASSERT_EQ(ExprCompile(text, &e, &cd_, nullptr, 0), 1)
            << ErrorMessage.c_str() << " / " << LibraryErrorMessage.c_str();
        // A trigger that ends the postfix form is found directly. In "screenpos x > 5" the
        // operator comes last, so this gives null and the scan below takes over; with several
        // triggers the scan keeps the last one.
        Trigger* t = ExprLastTrigger(e);
        if (!t && e.count > 1) {
            // A comparison of the trigger with something: find its element.
            for (int i = 0; i < e.count; ++i) {
                if (e.kinds.bytes[i] == kExprTrig) t = e.code.words[i].trig;
            }
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->code, want.code);
        EXPECT_EQ(t->redirect, want.redirect);
        if (want.compareOp != -99) {
            EXPECT_EQ(t->compareOp, want.compareOp);
        }
        if (want.isFloat != -99) {
            EXPECT_EQ(t->isFloat, want.isFloat);
        }
        if (want.ival1 != -99) {
            EXPECT_EQ(t->ival1, want.ival1);
        }
        if (want.ival2 != -99) {
            EXPECT_EQ(t->ival2, want.ival2);
        }
        if (want.extra1 != -99) {
            EXPECT_EQ(t->extra1, want.extra1);
        }
        if (want.extra2 != -99) {
            EXPECT_EQ(t->extra2, want.extra2);
        }
        ExprFree(&e);
    }

    // Compiles and expects failure; returns ErrorMessage.
    std::string Fail(const char* text, int32_t version = kOld) {
        // Cleared so that the returned text can only come from this compile. An empty result
        // speaks for ErrorMessage alone; LibraryErrorMessage is neither cleared nor returned here.
        ErrorMessage.Clear();
        cd_.engineVersion = version;
        Expr e{};
        EXPECT_EQ(ExprCompile(text, &e, &cd_, nullptr, 0), 0) << text;
        // Freed after a failed compile too, so ExprCompile has to leave e in a state ExprFree
        // accepts, however far it got with the text.
        ExprFree(&e);
        return ErrorMessage.c_str();
    }

    CharData cd_;
};

// A name can stand for two triggers, told apart by an argument list: numexplod is 150,
// numexplod(3) is 341. Others share a number and differ in extra1, as frontedgedist (0) and
// frontedgebodydist (1) do under 11. abs(-1.5) has isFloat 0 despite its float argument, because
// the type of its result is settled only at evaluation.
TEST_F(TriggerCompileTest, PlainAndFunctionTriggers) {
    struct {
        const char* text;
        Want want;
    } cases[] = {
        {"time", {0}},
        {"TIME", {0}},
        {"StateTime", {0}},
        {"animtime", {1}},
        {"frontedgedist", {11, 0, -99, 0, -99, -99, 0}},
        {"frontedgebodydist", {11, 0, -99, 0, -99, -99, 1}},
        {"backedgebodydist", {12, 0, -99, 0, -99, -99, 1}},
        {"gamewidth", {210, 0, -99, 1}},
        {"pi", {300, 0, -99, 1}},
        {"e", {301, 0, -99, 1}},
        {"winperfect", {108}},
        {"numexplod", {150}},
        {"numexplod(3)", {341, 0, -99, 0}},
        {"numtarget (1)", {342}},
        {"ishelper", {201}},
        {"ishelper(2)", {335}},
        {"numhelper(1)", {336}},
        {"var(60)", {343, 0, -99, 0}},
        {"fvar(0)", {344, 0, -99, 1}},
        {"sysfvar(1)", {346, 0, -99, 1}},
        {"sin(1)", {320, 0, -99, 1}},
        {"abs(-1.5)", {328, 0, -99, 0}},
        {"const720p(10)", {351, 0, -99, 1}},
        {"log(2, 8)", {310, 0, -99, 1}},
        {"ifelse(1, 2, 3)", {305}},
        {"ifelse((var(1) = [1, 3]), 2, 3)", {305}},
        {"cond(time > 1, 1, 1 / 0)", {400, 0, -99, 0, 3}},
        {"projhittime(1)", {337}},
        {"ailevel", {25}},
    };
    for (const auto& c : cases) Check(c.text, kV1, c.want);
    EXPECT_EQ(TrigArgCount(320), 1);
    EXPECT_EQ(TrigArgCount(351), 1);
    EXPECT_EQ(TrigArgCount(352), 0);
    EXPECT_EQ(TrigArgCount(310), 2);
    EXPECT_EQ(TrigArgCount(305), 3);
    // cond reports no arguments although it needs three: they are kept in the trigger itself and
    // are not elements of the surrounding expression, so there is nothing to pop for it.
    EXPECT_EQ(TrigArgCount(400), 0);
    EXPECT_EQ(TrigArgCount(0), 0);
}

// Arguments are laid out as postfix in front of their trigger. For "var(1 + 2) * 2" the sum 3 is
// ready when T343 is reached, and the variable's value is then doubled. A redirection's id is not
// in this list, which is why "helper(1 + 1), var(2)" shows just "2 T343".
TEST_F(TriggerCompileTest, ArgumentsPrecedeTheTrigger) {
    struct {
        const char* text;
        const char* postfix;
    } cases[] = {
        {"var(3)", "3 T343"},
        {"var(1 + 2) * 2", "1 2 + T343 2 *"},
        {"log(2, var(1))", "2 1 T343 T310"},
        {"ifelse(time, 2.5, 3)", "T0 2.5f 3 T305"},
        {"ifelse ( time , 1 , 2 )", "T0 1 2 T305"},
        {"abs(-(1))", "1 neg T328"},
        {"cond(1, 2, 3)", "T400"},  // cond keeps its arguments to itself
        {"helper(1 + 1), var(2)", "2 T343"},
    };
    for (const auto& c : cases) {
        Expr e{};
        ASSERT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 1) << c.text;
        EXPECT_EQ(ExprPostfix(e), c.postfix) << c.text;
        ExprFree(&e);
    }
}

// An id left out gets a default: 0 for helper, partner and enemy, but -1 for target. parent and
// root take no id and end up with an empty id expression; playerid requires one.
TEST_F(TriggerCompileTest, Redirection) {
    struct {
        const char* text;
        int kind;
        const char* id;  // postfix of the id expression
    } cases[] = {
        {"parent, life", kRedirectParent, ""},
        {"Root , life", kRedirectRoot, ""},
        {"helper, life", kRedirectHelper, "0"},
        {"helper(7) , life", kRedirectHelper, "7"},
        {"helper ( 7 ) ,life", kRedirectHelper, "7"},
        {"target, life", kRedirectTarget, "-1"},
        {"target(2), life", kRedirectTarget, "2"},
        {"partner, life", kRedirectPartner, "0"},
        {"enemy, life", kRedirectEnemy, "0"},
        {"enemy(1), life", kRedirectEnemy, "1"},
        {"enemynear(var(2)), life", kRedirectEnemyNear, "2 T343"},
        {"playerid(56), life", kRedirectPlayerId, "56"},
        {"PlayerID(id + 1), var(3)", kRedirectPlayerId, "T97 1 +"},
    };
    for (const auto& c : cases) {
        Expr e{};
        ASSERT_EQ(ExprCompile(c.text, &e, &cd_, nullptr, 0), 1) << c.text;
        Trigger* t = ExprLastTrigger(e);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->redirect, c.kind) << c.text;
        EXPECT_EQ(ExprPostfix(t->redirectId), c.id) << c.text;
        ExprFree(&e);
    }
    const char* failures[] = {
        "parent(1), life", "root(0), life", "playerid, life", "helper(1) life",   "helper(1.5), life",
        "helper(1, life",  "helper, ",      "helper, 3",      "root, root, life", "target(), life",
    };
    for (const char* text : failures) Fail(text);
    // After the first redirection the rest is read as a plain trigger, so the second root is
    // reported as an unknown trigger name.
    EXPECT_EQ(Fail("root, root, life"), "Invalid trigger: root");
}

// The part of the name after the prefix is read separately. For win and lose it lands in extra1:
// nothing gives -1, ko 1, time 3. In "projhit2 = 1, < 10" the 2 goes to extra1, the value 1 to
// extra2, and "< 10" becomes kCmpLt with ival1 10. Without the second part the comparison is the
// closed interval 0 to 0, and without digits the id is 0.
TEST_F(TriggerCompileTest, PrefixNames) {
    struct {
        const char* text;
        Want want;
    } cases[] = {
        {"win", {109, 0, -99, 0, -99, -99, -1}},
        {"WinKO", {109, 0, -99, 0, -99, -99, 1}},
        {"wintime", {109, 0, -99, 0, -99, -99, 3}},
        {"lose", {110, 0, -99, 0, -99, -99, -1}},
        {"loseko", {110, 0, -99, 0, -99, -99, 1}},
        {"losetime", {110, 0, -99, 0, -99, -99, 3}},
        {"projhit2 = 1, < 10", {62, 0, kCmpLt, 0, 10, -99, 2, 1}},
        {"projhit = 1", {62, 0, kCmpRangeCC, 0, 0, 0, 0, 1}},
        {"ProjGuarded3 = 0", {63, 0, kCmpRangeCC, 0, 0, 0, 3, 0}},
        {"projcontact12 = 1, >= 4", {64, 0, kCmpGe, 0, 4, -99, 12, 1}},
    };
    for (const auto& c : cases) Check(c.text, kOld, c.want);
    EXPECT_EQ(Fail("winx"), "Invalid win trigger: winx");
    EXPECT_EQ(Fail("losek"), "Invalid lose trigger: losek");
    EXPECT_EQ(Fail("projhit1"), "");  // "= value" required
    EXPECT_EQ(Fail("projhit1 = x"), "");
    EXPECT_EQ(Fail("projhit1 = 1, [2, 5)"), "");  // an interval needs its "="
}

// animelem stores its element counted from zero, so "animelem = 3, >= 2" has extra1 2; without a
// second part it compares with the interval 0 to 0. timemod keeps the divisor in extra1 and the
// remainder in ival1: "timemod = 10, <= 3" gives 10 and 3. A letter after pos or vel becomes a
// component number in ival1: x 0, y 1, z 2.
TEST_F(TriggerCompileTest, ValueAndComponentParts) {
    struct {
        const char* text;
        int32_t version;
        Want want;
    } cases[] = {
        {"animelem = 2", kOld, {2, 0, kCmpRangeCC, 0, 0, 0, 1}},
        {"animelem = 3, >= 2", kOld, {2, 0, kCmpGe, 0, 2, -99, 2}},
        {"AnimElem=1,=0", kOld, {2, 0, kCmpEq, 0, 0, -99, 0}},
        {"animelem = 4, -2", kOld, {2, 0, kCmpEq, 0, -2, -99, 3}},
        {"animelem = 1, = [1, 4]", kOld, {2, 0, kCmpRangeCC, 0, 1, 4, 0}},
        {"animelem = 1, = (1, 4)", kOld, {2, 0, kCmpRangeOO, 0, 1, 4, 0}},
        {"animelem = 1, != 3", kOld, {2, 0, kCmpNe, 0, 3}},
        {"animelem = 2 && 1", kOld, {2, 0, kCmpRangeCC, 0, 0, 0, 1}},
        {"timemod = 4, 2", kOld, {7, 0, kCmpEq, 0, 2, -99, 4}},
        {"timemod = 10, <= 3", kOld, {7, 0, kCmpLe, 0, 3, -99, 10}},
        {"pos x", kOld, {4, 0, -99, 1, 0}},
        {"Pos Y", kV1, {4, 0, -99, 1, 1}},
        {"pos z", kOld, {4, 0, -99, 1, 2}},
        {"vel x", kV1, {6, 0, -99, 1, 0}},
        {"p2bodydist x", kV1, {9, 0, -99, 1, 0}},
        {"parentdist y", kV1, {203, 0, -99, 1, 1}},
        {"screenpos x > 5", kV1, {5, 0, -99, 1, 0}},
    };
    for (const auto& c : cases) Check(c.text, c.version, c.want);
    EXPECT_EQ(Fail("animelem = 0"), "Anim must be > 0");
    EXPECT_EQ(Fail("animelem = -1"), "");
    EXPECT_EQ(Fail("animelem"), "");
    EXPECT_EQ(Fail("timemod = 0, 0"), "");
    EXPECT_EQ(Fail("timemod = 4"), "");  // the comparison is required
    EXPECT_EQ(Fail("pos z", kV1), "");
    EXPECT_EQ(Fail("pos w"), "");
    EXPECT_EQ(Fail("pos"), "");
}

// The name is looked up without regard to case or surrounding spaces and becomes a number in
// ival1. It also decides isFloat: under trigger 180 xveladd is an int and fall.xvel a float.
TEST_F(TriggerCompileTest, NamedParameters) {
    struct {
        const char* text;
        int32_t version;
        Want want;
    } cases[] = {
        {"gethitvar(fall.xvel)", kV1, {180, 0, -99, 1, 25}},
        {"gethitvar(xveladd)", kV1, {180, 0, -99, 0, 0}},
        {"GetHitVar( Fall.EnvShake.Phase )", kV1, {180, 0, -99, 1, 35}},
        {"gethitvar(zoff)", kOld, {180, 0, -99, 1, 16}},
        {"gethitvar(isbound)", kV1, {180, 0, -99, 0, 22}},
        {"const(data.life)", kV1, {181, 0, -99, 0, 0}},
        {"const(velocity.walk.fwd.x)", kV1, {181, 0, -99, 1, 24}},
        {"const(size.xscale)", kV1, {181, 0, -99, 1, 11}},
        {"const(movement.down.friction.threshold)", kV1, {181, 0, -99, 1, 87}},
        {"const(Data.IntPersistIndex)", kV1, {181, 0, -99, 0, 63}},
    };
    for (const auto& c : cases) Check(c.text, c.version, c.want);
    EXPECT_EQ(Fail("gethitvar(foo)"), "Invalid varname foo in: gethitvar");
    EXPECT_EQ(Fail("gethitvar(zoff)", kV1), "Invalid varname zoff in: gethitvar");
    EXPECT_EQ(Fail("gethitvar"), "Need to specify gethitvar(varname): gethitvar");
    EXPECT_EQ(Fail("gethitvar(fall"), "Missing closing parenthesis: gethitvar");
    EXPECT_EQ(Fail("const(size.height]"), "Missing closing parenthesis: const");
    EXPECT_EQ(Fail("const(foo)"), "Invalid cnstname foo in: const");
    EXPECT_EQ(Fail("const"), "Need to specify const(varname): const");
    EXPECT_EQ(Fail("stagevar(info.name)"), "Invalid varname info.name in: stagevar");
    // The name is the same as in the call before, yet the complaint is about the parenthesis: it
    // is looked for before the name is judged.
    EXPECT_EQ(Fail("stagevar(info.name"), "Missing closing parenthesis: stagevar");
    EXPECT_EQ(Fail("stagevar"), "Need to specify stagevar(varname): stagevar");
}

// The right side becomes a number at compile time. command gives the label from SetUp; statetype
// S, C, A, L give 1 to 4; movetype I, A, H give 0 to 2. hitdefattr adds bits: "SC, NA, SP" is 1 +
// 2 for the states, 8 for NA and 1024 for SP, together 1035.
TEST_F(TriggerCompileTest, QuotedAndLetteredComparisons) {
    struct {
        const char* text;
        Want want;
    } cases[] = {
        {"command = \"b\"", {20, 0, kCmpEq, 0, 2}},
        {"command != \"QCF_a\"", {20, 0, kCmpNe, 0, 1}},
        {"command=\"recovery\"", {20, 0, kCmpEq, 0, 0}},
        {"command = \"b\" && 1", {20, 0, kCmpEq, 0, 2}},
        {"statetype = A", {43, 0, kCmpEq, 0, 3}},
        {"statetype = s", {43, 0, kCmpEq, 0, 1}},
        {"p2statetype != L", {44, 0, kCmpNe, 0, 4}},
        {"statetype = C", {43, 0, kCmpEq, 0, 2}},
        {"movetype = H", {45, 0, kCmpEq, 0, 2}},
        {"p2movetype != i", {46, 0, kCmpNe, 0, 0}},
        {"movetype = a", {45, 0, kCmpEq, 0, 1}},
        {"teammode = Turns", {121, 0, kCmpEq, 0, 3}},
        {"teammode != single", {121, 0, kCmpNe, 0, 0}},
        {"(teammode = simul)", {121, 0, kCmpEq, 0, 1}},
        {"hitdefattr = SC, NA, SP", {48, 0, kCmpEq, 0, 1 + 2 + 8 + 1024}},
        {"hitdefattr != A, AA", {48, 0, kCmpNe, 0, 4 + 56}},
        {"p2name = \"Vexa Stormy\"", {91, 0, kCmpEq, 0, 1}},
        {"authorname != \"x\"", {94, 0, kCmpNe, 0, 1}},
        {"enemy, name = \"x\"", {90, kRedirectEnemy, kCmpEq, 0, 1}},
    };
    for (const auto& c : cases) Check(c.text, kOld, c.want);

    Expr e{};
    ASSERT_EQ(ExprCompile("name = \"Vexa Stormy\"", &e, &cd_, nullptr, 0), 1);
    EXPECT_STREQ(static_cast<const char*>(ExprLastTrigger(e)->data), "Vexa Stormy");
    ExprFree(&e);

    EXPECT_EQ(Fail("command = \"B\""),
              "Undefined command label: \"B\".\nIf not misspelling in CNS, check CMD");
    EXPECT_EQ(Fail("command != \"nope\""),
              "Undefined command label: \"nope\".\nIf not misspelling in CNS, check CMD");
    EXPECT_EQ(Fail("command = b"), "");
    EXPECT_EQ(Fail("command"), "");
    EXPECT_EQ(Fail("statetype = X"), "");
    EXPECT_EQ(Fail("movetype = S"), "");
    EXPECT_EQ(Fail("teammode = foo"), "Invalid TeamMode foo in teammode");
    EXPECT_EQ(Fail("name = \"unclosed"), "");
    EXPECT_EQ(Fail("p3name = x"), "");
    EXPECT_EQ(Fail("hitdefattr = X, NA"), "");
    // A label longer than the message buffer is cut in the message.
    std::string longLabel = "command = \"" + std::string(3000, 'z') + "\"";
    EXPECT_EQ(Fail(longLabel.c_str()).size(), kErrorMessageSize - 1);
}

TEST_F(TriggerCompileTest, VersionGates) {
    EXPECT_EQ(Fail("ailevel", kOld), "Trigger not valid for zemraversion of character: ailevel");
    EXPECT_EQ(Fail("AILevel", 0x0090000), "Trigger not valid for zemraversion of character: AILevel");
    Check("ailevel", kV1, {25});
    EXPECT_EQ(TrigMinVersion(25), kVersion1_0);
    EXPECT_EQ(TrigMinVersion(21), kVersion1_01);
    EXPECT_EQ(TrigMinVersion(0), 0);
    // Without character data the declared version counts as absent.
    Expr e{};
    EXPECT_EQ(ExprCompile("ailevel", &e, nullptr, nullptr, 0), 0);
    // Compiles for the same reason that ailevel fails: the version is taken as old, and at 1.0 the
    // z component is refused.
    EXPECT_EQ(ExprCompile("pos z", &e, nullptr, nullptr, 0), 1);
    ExprFree(&e);
}

TEST_F(TriggerCompileTest, ArgumentErrors) {
    const char* failures[] = {
        "var",
        "var()",
        "var(1, 2)",
        "var(1]",
        "var(1",
        "log(2)",
        "log(1, 2, 3)",
        "ifelse(1,2)",
        "ifelse(1,2,)",
        "cond(1, 2)",
        "cond(1)",
        "cond 1,2,3",
        "sin(3 3)",
        "cond(1, 2, 3",
        "var(1.5.2)",
        "abs(1) abs(2)",
        "ifelse(var(1) = [1, 3], 2, 3)",
    };
    for (const char* text : failures) Fail(text);
    EXPECT_EQ(Fail("nosuchtrigger"), "Invalid trigger: nosuchtrigger");
}

// No operator means kCmpEq. Square brackets include a bound and round ones exclude it, so "=
// [1,5)" is kCmpRangeCO with 1 and 5. Text after the comparison is left for the caller, including
// the space in front of it.
TEST_F(TriggerCompileTest, ParseCompare) {
    struct {
        const char* text;
        int isFloat;
        int result;
        int op;
        int lo;
        int hi;
        float flo;
        const char* rest;
    } cases[] = {
        {"5", 0, 1, kCmpEq, 5, 0, 0, ""},
        {"-3 x", 0, 1, kCmpEq, -3, 0, 0, " x"},
        {"= 4", 0, 1, kCmpEq, 4, 0, 0, ""},
        {"!= 3", 0, 1, kCmpNe, 3, 0, 0, ""},
        {"> 2", 0, 1, kCmpGt, 2, 0, 0, ""},
        {">= 2", 0, 1, kCmpGe, 2, 0, 0, ""},
        {"< 1", 0, 1, kCmpLt, 1, 0, 0, ""},
        {"<= -1", 0, 1, kCmpLe, -1, 0, 0, ""},
        {"= [1, 5]", 0, 1, kCmpRangeCC, 1, 5, 0, ""},
        {"= [1,5) && 2", 0, 1, kCmpRangeCO, 1, 5, 0, " && 2"},
        {"= (1, 5]", 0, 1, kCmpRangeOC, 1, 5, 0, ""},
        {"=(-2,5)", 0, 1, kCmpRangeOO, -2, 5, 0, ""},
        {"> 2.5", 1, 1, kCmpGt, 0, 0, 2.5f, ""},
        {"x", 0, 0, 0, 0, 0, 0, nullptr},
        {"!3", 0, 0, 0, 0, 0, 0, nullptr},
        {"=", 0, 0, 0, 0, 0, 0, nullptr},
        {"= [1, 5", 0, 0, 0, 0, 0, 0, nullptr},
        {"= [1 5]", 0, 0, 0, 0, 0, 0, nullptr},
        {"= [1, ]", 0, 0, 0, 0, 0, 0, nullptr},
        {"", 0, 0, 0, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        Trigger t{};
        // An input of the parser, not a result: it has to be set before the call, since it decides
        // whether the number goes to fval1 or ival1.
        t.isFloat = c.isFloat;
        const char* end = nullptr;
        EXPECT_EQ(TrigParseCompare(c.text, &t, &end), c.result) << c.text;
        if (!c.result) continue;
        EXPECT_EQ(t.compareOp, c.op) << c.text;
        if (c.isFloat) {
            EXPECT_EQ(t.fval1, c.flo) << c.text;
        } else {
            EXPECT_EQ(t.ival1, c.lo) << c.text;
            EXPECT_EQ(t.ival2, c.hi) << c.text;
        }
        EXPECT_STREQ(end, c.rest) << c.text;
    }
}

// The format has a letter for each argument and, after the colon, the character that may end the
// list. The return value counts arguments, elements counts postfix elements: "1 + 2 , 3)" has 2
// arguments but 4 elements. "1, 2, 3)" with "nn:)" yields 1, because the second argument ends at a
// comma where a parenthesis is due, and its element is dropped too.
TEST_F(TriggerCompileTest, ParseFuncArgs) {
    struct {
        const char* text;
        const char* format;
        int args;
        int elements;
        const char* rest;
    } cases[] = {
        {"1)", "n:)", 1, 1, ")"},
        {"1 + 2 , 3)", "nn:)", 2, 4, ")"},
        {"1, 2", "nn", 2, 2, ""},
        {"1, 2)", "nn", 1, 1, ")"},  // ")" not listed: the second argument is not counted
        {"1, 2, 3)", "nn:)", 1, 1, ", 3)"},
        {"1 ,)", "nn:)", 1, 1, ")"},
        {"time, var(1), 2.5 )", "nnn:)", 3, 4, ")"},
        {"2.5)", "i:)", 0, 0, "2.5)"},
        {"2)", "f:)", 1, 1, ")"},
        {"1]", "n:)", 0, 0, "]"},
    };
    for (const auto& c : cases) {
        ExprWord words[kExprMaxElements];
        uint8_t kinds[kExprMaxElements];
        const char* end = nullptr;
        int elements = -1;
        EXPECT_EQ(TrigParseFuncArgs(c.text, c.format, &cd_, &end, words, kinds, &elements, kExprMaxElements),
                  c.args)
            << c.text;
        EXPECT_EQ(elements, c.elements) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
        for (int i = 0; i < elements; ++i) {
            // No Expr holds these elements, so the triggers among them belong to the caller and
            // are freed one by one.
            if (kinds[i] == kExprTrig) TrigFree(words[i].trig);
        }
    }
    // A float argument of an "f" list becomes a float constant.
    ExprWord words[4];
    uint8_t kinds[4];
    const char* end;
    int elements;
    ASSERT_EQ(TrigParseFuncArgs("2)", "f:)", &cd_, &end, words, kinds, &elements, 4), 1);
    EXPECT_EQ(kinds[0], kExprFloat);
    EXPECT_EQ(words[0].f, 2.0f);
}

TEST_F(TriggerCompileTest, ParseCondArgs) {
    Expr* branches = nullptr;
    const char* end = nullptr;
    EXPECT_EQ(TrigParseCondArgs("1, time, 2.5 ) && 1", &cd_, &end, &branches), 3);
    ASSERT_NE(branches, nullptr);
    EXPECT_EQ(ExprPostfix(branches[0]), "1");
    EXPECT_EQ(ExprPostfix(branches[1]), "T0");
    EXPECT_EQ(ExprPostfix(branches[2]), "2.5f");
    EXPECT_STREQ(end, ") && 1");
    for (int i = 0; i < 3; ++i) ExprFree(&branches[i]);
    std::free(branches);
    // The second branch fails and the result is 1, yet the array is still handed out, and all
    // three entries have to be in a state ExprFree accepts.
    EXPECT_EQ(TrigParseCondArgs("1, bogus, 2)", &cd_, &end, &branches), 1);
    for (int i = 0; i < 3; ++i) ExprFree(&branches[i]);
    std::free(branches);
}

TEST_F(TriggerCompileTest, ResolveCommand) {
    Trigger t{};
    const char* end = nullptr;
    const char* text = "QCF_a\" rest";
    ASSERT_EQ(TrigResolveCommand(text, &t, &cd_, &end), 1);
    EXPECT_EQ(t.ival1, 1);
    EXPECT_EQ(end, text + 5);
    EXPECT_EQ(TrigResolveCommand("qcf_a\"", &t, &cd_, &end), 0);  // labels match with case
    cd_.commands.names.clear();  // names are gone once the states are compiled
    EXPECT_EQ(TrigResolveCommand("QCF_a\"", &t, &cd_, &end), 0);
    EXPECT_EQ(TrigResolveCommand("QCF_a\"", &t, nullptr, &end), 0);
}

// One expression combines what a copy must duplicate: a redirection id containing a trigger, a
// quoted name and the branches of cond. The comma of "helper, time" belongs to the redirection, so
// cond has three branches, not four.
TEST_F(TriggerCompileTest, CopyAndFree) {
    Expr e{};
    ASSERT_EQ(
        ExprCompile("playerid(var(2)), p4name != \"Zed\" || cond(1, helper, time, 2)", &e, &cd_, nullptr, 0),
        1);
    for (int i = 0; i < e.count; ++i) {
        if (e.kinds.bytes[i] != kExprTrig) continue;
        const Trigger* src = e.code.words[i].trig;
        Trigger copy{};
        ASSERT_EQ(trigcpy(src, &copy), 1);
        EXPECT_EQ(copy.code, src->code);
        EXPECT_EQ(copy.redirect, src->redirect);
        EXPECT_EQ(ExprPostfix(copy.redirectId), ExprPostfix(src->redirectId));
        if (src->data) {
            // A shared block would be released twice, by TrigFree below and by ExprFree(&e).
            EXPECT_NE(copy.data, src->data);
        }
        if (src->code == 93) {
            EXPECT_STREQ(static_cast<const char*>(copy.data), "Zed");
        }
        if (src->code == kTrigCond) {
            auto* branches = static_cast<Expr*>(copy.data);
            EXPECT_EQ(ExprPostfix(branches[1]), "T0");
        }
        // TrigFree releases a heap trigger with what it holds. The blocks of copy pass to owned,
        // so copy itself must not be freed as well.
        auto* owned = new Trigger(copy);
        TrigFree(owned);
    }
    ExprFree(&e);
    TrigFree(nullptr);
}

// Trigger 15 has no data block that trigcpy knows how to copy. On the test's own thread the error
// ends the process, so EXPECT_EXIT runs it in a child process; on a loader thread it is recorded
// and the call returns 0.
TEST_F(TriggerCompileTest, CopyOfAForeignDataBlockIsFatal) {
    char block[] = "x";
    Trigger bad{};
    bad.code = 15;
    bad.data = block;
    Trigger copy{};
    EXPECT_EXIT(trigcpy(&bad, &copy), ::testing::ExitedWithCode(1),
                "Unrecognized trigger data block -- engine's fault");
    int result = -1;
    std::thread loader([&] { result = trigcpy(&bad, &copy); });
    loader.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ScriptLoadFatalPending(), 1);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.redirectId.count, 0);
}

// States are S 1, C 2, A 4. N, S and H are 8, 16, 32 with A, then 64, 128, 256 with T, and 512,
// 1024, 2048 with P. A lone N takes 8 + 64 + 512 = 584, and a lone A takes all nine, 4088.
TEST(SCtrlParseHitAttr, Attributes) {
    struct {
        const char* text;
        int32_t bits;
        int rest;  // characters left after end; -1: not checked
    } cases[] = {
        {"SCA, NA, ST", 1 + 2 + 4 + 8 + 128, 0},
        {"S, A", 1 + 4088, 0},
        {"SC", 3, 0},
        {"sc  ", 3, 0},
        {"SX", -1, -1},
        {"S, NAX", 1, 5},
        {"A, AA, AT, AP", 4 + 56 + 448 + 3584, 0},
        {"C, N, S, H", 2 + 584 + 1168 + 2336, 0},
        {"S, HP ) && 1", 1 + 2048, 6},
        {"S, Q", 1, 3},
        {"S,", 1, 1},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(SCtrlParseHitAttr(c.text, &end), c.bits) << c.text;
        // An unreadable attack keeps the bits found so far and leaves end on the comma before it:
        // "S, NAX" returns 1 with the 5 characters ", NAX" left. An unreadable state letter gives
        // -1 instead.
        if (c.rest >= 0) {
            EXPECT_EQ(std::strlen(end), size_t(c.rest)) << c.text;
        }
    }
    EXPECT_EQ(SCtrlParseHitAttr(nullptr, nullptr), -1);
}

}  // namespace
