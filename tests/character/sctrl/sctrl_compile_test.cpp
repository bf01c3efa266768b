/*
 * Turns short controller texts into compiled controllers and checks the trigger table, parameters,
 * type codes and error texts that result. Most tests go through Compile, which parses the text,
 * selects its group, compiles it into the fixture's statedef and looks the result up by index; two
 * call the parsing functions directly. A failure shows as null plus a text in the global
 * ErrorMessage, sometimes with detail in LibraryErrorMessage. SetUp clears both, and the failure
 * tests clear ErrorMessage again between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/char/chardata.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"
#include "tests/support/expr_text.h"

namespace {

// Compiles the one controller group of a text into a statedef of its own.
class SCtrlCompileTest : public ::testing::Test {
protected:
    // PersistentAndIgnoreHitPause also calls this by hand. It overwrites the pool pointer without
    // freeing the old pool, so TearDown has to come before each further call.
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        ScriptLoadFatalClear();
        cd_.engineVersion = kVersion1_0;
        def_.controllers = PoolCreate<SCtrl>(4);
    }
    void TearDown() override {
        // The controllers are freed one by one before the pool, since they cannot be reached
        // through it afterwards.
        for (int32_t i = 0; i < def_.controllers->capacity; ++i) {
            if (def_.controllers->IsUsed(i)) SCtrlFree(def_.controllers->At(i));
        }
        PoolFree(def_.controllers);
    }

    // The compiled controller, or null.
    SCtrl* Compile(const std::string& body, int32_t index = 0) {
        // The header added here opens group 0, so a body holds keys only. As a member, the parser
        // stays alive until the next Compile or the end of the test.
        parser_ = ParseDefText("[State 0, test]\n" + body);
        TPGroupByIndex(parser_.get(), 0);
        if (!SCtrlCompile(parser_.get(), &def_, index, &cd_)) return nullptr;
        for (int32_t i = 0; i < def_.controllers->capacity; ++i) {
            // The slot is found by its index alone, so a test that keeps several controllers gives
            // each its own, as TypeNames does.
            if (def_.controllers->IsUsed(i) && def_.controllers->Slot(i).key == index)
                return def_.controllers->At(i);
        }
        return nullptr;
    }

    static std::string Line(const SCtrl* c, int32_t group, int32_t line) {
        Expr* e = PoolFindPtr(c->triggers, group, line);
        return e ? ExprPostfix(*e) : "<none>";
    }

    CharData cd_;
    StateDef def_{};
    TextParserPtr parser_;
};

TEST_F(SCtrlCompileTest, TriggerTableByGroupAndLine) {
    SCtrl* c = Compile(
        "type = Null\n"
        "trigger1 = time = 1\n"
        "triggerall = var(1)\n"
        "trigger2 = time = 2\n"
        "trigger1 = var(2)\n"
        "triggerall = var(3)\n"
        "trigger1 = var(4)\n"
        "trigger2 = var(5)\n"
        "trigger4 = var(9)\n");  // after a gap: not a group
    ASSERT_NE(c, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(c->groupCount, 2);
    // 2 triggerall lines, 3 of trigger1 and 2 of trigger2 make 7. There is no spare slot, so
    // trigger4 does not count towards the size either.
    EXPECT_EQ(c->triggers->capacity, 7);
    EXPECT_EQ(c->triggers->usedCount, 7);
    // Lines of a group may stand apart in the text but keep their order: triggerall holds var(1),
    // then var(3). The operand comes first in postfix, so var(1) reads "1 T343" and time = 1 reads
    // "T0 1 =".
    EXPECT_EQ(Line(c, -1, 0), "1 T343");
    EXPECT_EQ(Line(c, -1, 1), "3 T343");
    EXPECT_EQ(Line(c, 0, 0), "T0 1 =");
    EXPECT_EQ(Line(c, 0, 1), "2 T343");
    EXPECT_EQ(Line(c, 0, 2), "4 T343");
    EXPECT_EQ(Line(c, 1, 0), "T0 2 =");
    EXPECT_EQ(Line(c, 1, 1), "5 T343");
    EXPECT_EQ(cd_.triggerExpressionCount, 7);
    // The record sits under (type, index).
    EXPECT_EQ(PoolFind(def_.controllers, kSCtrlNull, 0), 0);
}

TEST_F(SCtrlCompileTest, TriggerFailures) {
    // Groups have to start at trigger1; neither trigger3 nor a triggerall stands in for it.
    EXPECT_EQ(Compile("type = Null\ntrigger3 = 1\ntriggerall = 1\n"), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Need at least 1 trigger");

    ErrorMessage.Clear();
    // The report counts lines from 1, so the second trigger2 line is "trigger2, 2". A triggerall
    // is named without a number.
    EXPECT_EQ(Compile("type = Null\ntrigger1 = 1\ntrigger2 = 1\ntrigger2 = 1 +\n"), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "\nError parsing trigger2, 2");

    ErrorMessage.Clear();
    EXPECT_EQ(Compile("type = Null\ntrigger1 = 1\ntriggerall = )\n"), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "\nError parsing triggerall");
    // None of the three failed compiles leaves a controller in the pool.
    EXPECT_EQ(def_.controllers->usedCount, 0);
}

TEST_F(SCtrlCompileTest, PersistentAndIgnoreHitPause) {
    // Without the keys persistent is 1 and ignorehitpause 0. The numbers are read leniently: "3x"
    // gives 3 and "abc" gives 0. Values such as -2 and 2 are kept as they are.
    struct {
        const char* keys;
        int32_t persistent;
        int32_t ignoreHitPause;
    } cases[] = {
        {"", 1, 0},
        {"persistent = 0\n", 0, 0},
        {"persistent = abc\n", 0, 0},
        {"persistent = 3x\nignorehitpause = 1\n", 3, 1},
        {"persistent = -2\nignorehitpause = 2\n", -2, 2},
    };
    int32_t index = 0;
    for (const auto& c : cases) {
        // The cases all compile under index 0, so each gets an empty pool. The fixture's own
        // TearDown frees the last one.
        TearDown();
        SetUp();
        SCtrl* s = Compile(std::string("type = null\ntrigger1 = 1\n") + c.keys, index);
        ASSERT_NE(s, nullptr) << c.keys;
        EXPECT_EQ(s->persistent, c.persistent) << c.keys;
        EXPECT_EQ(s->ignoreHitPause, c.ignoreHitPause) << c.keys;
    }
}

TEST_F(SCtrlCompileTest, TypeNames) {
    SCtrl* a = Compile("type = ChangeState\ntrigger1 = 1\nvalue = 20\n", 0);
    ASSERT_NE(a, nullptr);
    SCtrl* b = Compile("type = changestate\ntrigger1 = 1\nvalue = 20\nctrl = 1\n", 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->type, kSCtrlChangeState);
    EXPECT_EQ(b->type, kSCtrlChangeState);
    EXPECT_EQ(ExprPostfix(a->params[0]), "20");
    // ctrl is parameter 1 of ChangeState. Left out, it compiles to the constant -1, as parameter 2
    // does. The slots from 3 on hold the constant 0 rather than no expression.
    EXPECT_EQ(ExprPostfix(a->params[1]), "-1");
    EXPECT_EQ(ExprPostfix(b->params[1]), "1");
    EXPECT_EQ(ExprPostfix(a->params[2]), "-1");
    for (int i = 3; i < kSCtrlParamCount; ++i) EXPECT_EQ(ExprPostfix(a->params[i]), "0");

    SCtrl* n = Compile("type = ForceFeedback\ntrigger1 = 1\n", 2);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->type, kSCtrlNull);
}

TEST_F(SCtrlCompileTest, TypeFailures) {
    struct {
        const char* body;
        const char* message;  // the whole ErrorMessage
    } cases[] = {
        {"type = change state\n", "Not a valid elem type: change state"},
        {"type = NoSuchThing\n", "Not a valid elem type: nosuchthing"},
        {"", ""},                      // no type key: no message of its own
        {"type = ChangeState\n", ""},  // value is required
        {"type = ChangeState\nvalue = 1\nctrl = 1.5\n", "Error parsing ctrl = 1.5"},
    };
    for (const auto& c : cases) {
        ErrorMessage.Clear();
        EXPECT_EQ(Compile(std::string("trigger1 = 1\n") + c.body), nullptr) << c.body;
        EXPECT_STREQ(ErrorMessage.c_str(), c.message) << c.body;
    }
    // Left by the last case, where ctrl = 1.5 is a float in place of an integer. The loop clears
    // only ErrorMessage.
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "Expected int value and read float.");
    std::string longType(300, 'x');
    EXPECT_EQ(Compile("trigger1 = 1\ntype = " + longType + "\n"), nullptr);
    // The name is cut to 255 of its 300 characters, and the message replaces the one left by the
    // last case.
    EXPECT_EQ(ErrorMessage.view(), "Not a valid elem type: " + std::string(255, 'x'));
}

TEST_F(SCtrlCompileTest, VictoryQuoteNeedsVersionOne) {
    cd_.engineVersion = 0x0090000;  // 0.9
    EXPECT_EQ(Compile("type = VictoryQuote\ntrigger1 = 1\n"), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Controller not valid for zemraversion of character: victoryquote");
    // The limit itself is allowed and one below it is not, while ChangeState is allowed even for
    // version 0.
    EXPECT_EQ(SCtrlTypeAllowed(kSCtrlVictoryQuote, kVersion1_0), 1);
    EXPECT_EQ(SCtrlTypeAllowed(kSCtrlVictoryQuote, kVersion1_0 - 1), 0);
    EXPECT_EQ(SCtrlTypeAllowed(kSCtrlChangeState, 0), 1);
}

// Every name of the table compiles to a code that the executor routes to a
// family, and the code names the type back.
// (The group also holds the one key a ReversalDef requires.)
TEST_F(SCtrlCompileTest, EveryTypeNameReachesAFamily) {
    const char* names[] = {
        "null",
        "forcefeedback",
        "changestate",
        "selfstate",
        "varset",
        "varadd",
        "varrandom",
        "varrangeset",
        "lifeset",
        "lifeadd",
        "powerset",
        "poweradd",
        "ctrlset",
        "hitadd",
        "attackmulset",
        "defencemulset",
        "statetypeset",
        "movehitreset",
        "victoryquote",
        "assertspecial",
        "destroyself",
        "parentvarset",
        "parentvaradd",
        "tagin",
        "tagout",
        "turn",
        "posset",
        "posadd",
        "posfreeze",
        "velset",
        "veladd",
        "velmul",
        "gravity",
        "offset",
        "hitby",
        "nothitby",
        "width",
        "screenbound",
        "attackdist",
        "playerpush",
        "hitfallset",
        "hitvelset",
        "hitfalldamage",
        "hitfallvel",
        "fallenvshake",
        "changeanim",
        "changeanim2",
        "stopsnd",
        "sndpan",
        "sprpriority",
        "angledraw",
        "angleset",
        "angleadd",
        "anglemul",
        "trans",
        "envcolor",
        "gamemakeanim",
        "makedust",
        "remappal",
        "removeexplod",
        "explodbindtime",
        "displaytoclipboard",
        "appendtoclipboard",
        "clearclipboard",
        "targetbind",
        "bindtotarget",
        "targetstate",
        "targetpoweradd",
        "targetlifeadd",
        "targetvelset",
        "targetveladd",
        "targetfacing",
        "targetdrop",
        "bindtoparent",
        "bindtoroot",
        "playsnd",
        "hitdef",
        "reversaldef",
        "projectile",
        "hitoverride",
        "envshake",
        "afterimage",
        "afterimagetime",
        "pause",
        "superpause",
        "palfx",
        "bgpalfx",
        "allpalfx",
        "explod",
        "modifyexplod",
        "helper",
    };
    EXPECT_EQ(std::size(names), 91u);
    for (const char* name : names) {
        SCtrl s{};
        // With the keys that some types require; EnvColor's value is a colour,
        // PlaySnd's a sound (group and number).
        std::string value = std::string(name) == "envcolor"  ? "1, 2, 3"
                            : std::string(name) == "playsnd" ? "1, 0"
                                                             : "1";
        // One group carries the required keys of all these types at once, so a type has to accept
        // keys that belong to others.
        TextParserPtr p = ParseDefText(std::string("[State 0]\ntype = ") + name + "\nvalue = " + value +
                                       "\nreversal.attr = SCA, AA\nv = 1\nstateno = 1\nstatetype = S\n"
                                       "flag = noko\nchannel = 0\ndest = 1, 1\ntext = \"x\"\n");
        TPGroupByIndex(p.get(), 0);
        ErrorMessage.Clear();
        // Parsing straight into a local record needs no trigger and puts nothing into the pool, so
        // TearDown would not find the record. It is freed at the end of each round instead.
        EXPECT_EQ(SCtrlParseType(p.get(), &s, &cd_), 1) << name << ": " << ErrorMessage.c_str();
        EXPECT_NE(SCtrlFamilyOf(s.type), -1) << name;
        EXPECT_NE(SCtrlTypeName(s.type), nullptr) << name;
        SCtrlFree(&s);
    }
    EXPECT_STREQ(SCtrlTypeName(kSCtrlHitBy), "hitby");
    EXPECT_STREQ(SCtrlTypeName(kSCtrlPalFx), "palfx");
    EXPECT_EQ(SCtrlTypeName(9999), nullptr);
    EXPECT_EQ(SCtrlFamilyOf(9999), -1);
}

TEST_F(SCtrlCompileTest, PrefixedKeys) {
    parser_ = ParseDefText("[State 0]\nafterimage.time = 5\nlength = 3\n");
    TPGroupByIndex(parser_.get(), 0);
    // The prefix is put in front of the key, so "time" finds afterimage.time. There is no fallback
    // to the plain key: length exists, but afterimage.length does not.
    EXPECT_STREQ(SCtrlGetPrefixedKey("time", "afterimage.", parser_.get()), "5");
    EXPECT_STREQ(SCtrlGetPrefixedKey("length", "", parser_.get()), "3");
    EXPECT_EQ(SCtrlGetPrefixedKey("length", "afterimage.", parser_.get()), nullptr);
}

}  // namespace
