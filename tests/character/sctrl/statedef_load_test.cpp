/*
 * Compiles statedef text into a StateDefTable and checks the result without running a state: which
 * controllers belong to which statedef, the stored entry settings, the limits and the error texts.
 * Load starts a table, Add extends the same one as a further file would, and Def and Controllers
 * read it back. A failed Load leaves a null table and puts the reason in the global ErrorMessage,
 * which has to be cleared between attempts. A table that is still held must be freed before the
 * next Load, which overwrites the pointer.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "character/char/chardata.h"
#include "character/char/command.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"
#include "tests/support/expr_text.h"
#include "tests/support/test_character.h"

namespace {

class StateLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        ScriptLoadFatalClear();
        // The version affects how strict the parser is: three velset values are refused with this
        // one and accepted with the lower one set in a later test.
        cd_.engineVersion = kVersion1_0;
    }
    // After a failed load table_ is null, which StateFreeDefs has to accept.
    void TearDown() override { StateFreeDefs(table_); }

    // Loads a first state file; the table stays owned by the test.
    StateDefTable* Load(const std::string& text) {
        parser_ = ParseDefText(text);
        table_ = StateLoadDefs(parser_.get(), &cd_);
        return table_;
    }
    // Returns 1 on success and 0 on failure. The parser is destroyed on return while tests read
    // the added states afterwards, so the table must not depend on it.
    int Add(const std::string& text) {
        TextParserPtr p = ParseDefText(text);
        return StateAddDefs(p.get(), table_, &cd_);
    }
    StateDef* Def(int32_t n) { return StateFindDef(table_, n); }
    // -1 stands for a missing statedef or controller pool, which keeps it apart from a pool that
    // holds 0 controllers.
    static int32_t Controllers(const StateDef* d) {
        return d && d->controllers ? d->controllers->usedCount : -1;
    }

    CharData cd_;
    TextParserPtr parser_;
    StateDefTable* table_ = nullptr;
};

// A controller needs a type and at least one trigger, or the loader refuses it.
constexpr char kNull[] = "type = Null\ntrigger1 = 1\n";

std::string NullControllers(int n, const char* label = "[State 0]") {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(label) + "\n" + kNull;
    return out;
}

TEST_F(StateLoadTest, StateGroupsBelongToTheStatedefBeforeThem) {
    // Position decides the owner, not the number: [State 300, 1] lands in state 200. [Other] ends
    // the sequence, so the [State 5] after it is dropped without an error. An ordinary statedef
    // would fail on type X, so the successful load shows that -1 does not read it.
    ASSERT_NE(Load("[Statedef 200]\n"
                   "[State 300, 1]\ntype = ChangeState\ntrigger1 = 1\nvalue = 0\n"
                   "[State 200, 2]\n" +
                   std::string(kNull) +
                   "[Statedef -1]\n"
                   "type = X\n"  // special states read no entry settings
                   "[State -1, a]\n" +
                   kNull +
                   "[Other]\n"
                   "[State 5]\n" +  // not after a statedef: belongs to none
                   kNull +
                   "[Statedef 10]\n[State 10]\n" + kNull),
              nullptr)
        << ErrorMessage.c_str();
    EXPECT_EQ(table_->defs->usedCount, 3);
    StateDef* s200 = Def(200);
    ASSERT_EQ(Controllers(s200), 2);
    EXPECT_EQ(PoolFind(s200->controllers, kSCtrlChangeState, 0), 0);
    EXPECT_EQ(PoolFind(s200->controllers, kSCtrlNull, 1), 1);
    StateDef* special = Def(-1);
    ASSERT_EQ(Controllers(special), 1);
    // 0 and not 1, the default type that an ordinary statedef gets.
    EXPECT_EQ(special->type, 0);
    EXPECT_EQ(special->juggle.count, 0);
    EXPECT_EQ(Controllers(Def(10)), 1);
    EXPECT_EQ(Def(5), nullptr);
}

TEST_F(StateLoadTest, EntrySettings) {
    ASSERT_NE(Load("[Statedef 1]\n" + NullControllers(1) +
                   "[Statedef 2]\n"
                   "type = crouch\nmovetype = Attack\nphysics = n\n"
                   "juggle = 3\nfacep2 = 1\nhitdefpersist = 1\nhitcountpersist = 1\nmovehitpersist = 1\n"
                   "sprpriority = 2\nvelset = 1.5, -2\nctrl = 0\nanim = 20\npoweradd = 70\n" +
                   NullControllers(1) + "[Statedef 3]\ntype = U\nmovetype = u\nphysics = U\nvelset = 4\n" +
                   NullControllers(1) + "[Statedef 4]\ntype = L\nmovetype = H\nphysics = Air\n" +
                   NullControllers(1) + "[Statedef 5]\ntype = A\nmovetype = I\nphysics = c\n" +
                   NullControllers(1) + "[Statedef 6]\nphysics = S\n" + NullControllers(1)),
              nullptr)
        << ErrorMessage.c_str();
    // The defaults when nothing is given. -1 marks an absent juggle, ctrl or anim; the velocities
    // use -FLT_MAX instead because -1 is an ordinary speed.
    StateDef* d = Def(1);
    EXPECT_EQ(d->type, 1);
    EXPECT_EQ(d->moveType, 0);
    EXPECT_EQ(d->physics, 0);
    EXPECT_EQ(ExprPostfix(d->juggle), "-1");
    EXPECT_EQ(ExprPostfix(d->faceP2), "0");
    EXPECT_EQ(ExprPostfix(d->ctrl), "-1");
    EXPECT_EQ(ExprPostfix(d->anim), "-1");
    EXPECT_EQ(ExprPostfix(d->powerAdd), "0");
    EXPECT_EQ(ExprPostfix(d->hitDefPersist), "0");
    EXPECT_EQ(d->sprPriorityGiven, 0);
    EXPECT_EQ(d->velSetX.code.f, -FLT_MAX);
    EXPECT_EQ(d->velSetY.code.f, -FLT_MAX);

    // Whole words and single letters, in either case, give the same codes: "crouch" is stored as
    // 2, just as C is.
    d = Def(2);
    EXPECT_EQ(d->type, 2);
    EXPECT_EQ(d->moveType, 1);
    EXPECT_EQ(d->physics, 0);
    EXPECT_EQ(ExprPostfix(d->juggle), "3");
    EXPECT_EQ(ExprPostfix(d->faceP2), "1");
    EXPECT_EQ(ExprPostfix(d->hitDefPersist), "1");
    EXPECT_EQ(ExprPostfix(d->hitCountPersist), "1");
    EXPECT_EQ(ExprPostfix(d->moveHitPersist), "1");
    EXPECT_EQ(d->sprPriorityGiven, 1);
    EXPECT_EQ(ExprPostfix(d->sprPriority), "2");
    // Velocities are compiled as floats even from whole numbers, so -2 turns into -2f, while
    // juggle stays the integer 3.
    EXPECT_EQ(ExprPostfix(d->velSetX), "1.5f");
    EXPECT_EQ(ExprPostfix(d->velSetY), "-2f");
    EXPECT_EQ(ExprPostfix(d->ctrl), "0");
    EXPECT_EQ(ExprPostfix(d->anim), "20");
    EXPECT_EQ(ExprPostfix(d->powerAdd), "70");

    d = Def(3);
    EXPECT_EQ(d->type, -1);
    EXPECT_EQ(d->moveType, -1);
    EXPECT_EQ(d->physics, -1);
    EXPECT_EQ(ExprPostfix(d->velSetX), "4f");
    EXPECT_EQ(d->velSetY.code.f, -FLT_MAX);  // only x given
    // A letter's code depends on the setting: A is 3 as type and as physics, but 1 as movetype.
    d = Def(4);
    EXPECT_EQ(d->type, 4);
    EXPECT_EQ(d->moveType, 2);
    EXPECT_EQ(d->physics, 3);
    d = Def(5);
    EXPECT_EQ(d->type, 3);
    EXPECT_EQ(d->moveType, 0);
    EXPECT_EQ(d->physics, 2);
    EXPECT_EQ(Def(6)->physics, 1);
}

TEST_F(StateLoadTest, LoadFailures) {
    // Messages grow from the inside out: first the cause, then the controller's group if there is
    // one, then the statedef.
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"[State 0]\n" + std::string(kNull), "Need at least one statedef"},
        {"[Statedef 5]\n[Other]\n", "Need at least one state controller\nError in [Statedef 5]"},
        {"[Statedef 1]\ntype = X\n" + NullControllers(1),
         "State type \"X\" not valid\nError in [Statedef 1]"},
        {"[Statedef 1]\nmovetype = Q\n" + NullControllers(1),
         "State movetype \"Q\" not valid\nError in [Statedef 1]"},
        {"[Statedef 1]\nphysics = \n" + NullControllers(1),
         "State physics \"\" not valid\nError in [Statedef 1]"},
        {"[Statedef 1]\njuggle = 1.5\n" + NullControllers(1),
         "Error parsing juggle = 1.5\nError in [Statedef 1]"},
        {"[Statedef 1]\nvelset = 1, 2, 3\n" + NullControllers(1),
         "Error parsing velset = 1, 2, 3\nError in [Statedef 1]"},
        {"[Statedef 1]\n" + NullControllers(1) + "[Statedef 2]\n[State 2, x]\ntype = Null\n",
         "Need at least 1 trigger\nError parsing [State 2, x]\nError in [Statedef 2]"},
        {"[Statedef 3]\n[State 3, a]\ntype = Nope\ntrigger1 = 1\n",
         "Not a valid elem type: nope\nError parsing [State 3, a]\nError in [Statedef 3]"},
    };
    for (const auto& c : cases) {
        ErrorMessage.Clear();
        EXPECT_EQ(Load(c.text), nullptr) << c.text;
        EXPECT_STREQ(ErrorMessage.c_str(), c.message) << c.text;
    }
    // The loop clears ErrorMessage only, so this text from the juggle = 1.5 case is still there
    // after the later cases.
    EXPECT_STREQ(LibraryErrorMessage.c_str(), "Expected int value and read float.");
}

TEST_F(StateLoadTest, OldCharactersMayWriteMoreVelsetValues) {
    cd_.engineVersion = 0x0090000;
    // The same velset fails in LoadFailures under the newer version. Here the first two values are
    // used and the third is dropped.
    ASSERT_NE(Load("[Statedef 1]\nvelset = 1, 2, 3\n" + NullControllers(1)), nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(ExprPostfix(Def(1)->velSetX), "1f");
    EXPECT_EQ(ExprPostfix(Def(1)->velSetY), "2f");
}

TEST_F(StateLoadTest, ControllerLimitIsCheckedAtLoad) {
    ASSERT_NE(Load("[Statedef 7]\n" + NullControllers(512)), nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(Controllers(Def(7)), 512);
    // Freed by hand because the next Load replaces the pointer, and set to null so that it cannot
    // be freed twice.
    StateFreeDefs(table_);
    table_ = nullptr;
    EXPECT_EQ(Load("[Statedef 7]\n" + NullControllers(513)), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "state 7 can only have max of 512 controllers\nError in [Statedef 7]");
}

// A second group of the same name is read where it stands: the first one
// found by name would come back and the walk would not end.
TEST_F(StateLoadTest, DuplicateStatedefsAreEachReadInPlace) {
    // The anim values and the controller counts 1, 3 and 2 differ, so each definition can be told
    // from the others.
    ASSERT_NE(Load("[Statedef 0]\nanim = 1\n" + NullControllers(1) + "[Statedef 0]\nanim = 2\n" +
                   NullControllers(3) + "[Statedef 9]\n" + NullControllers(2)),
              nullptr)
        << ErrorMessage.c_str();
    EXPECT_EQ(table_->defs->usedCount, 3);
    // The first added under a number is the one found.
    EXPECT_EQ(ExprPostfix(Def(0)->anim), "1");
    EXPECT_EQ(Controllers(Def(0)), 1);
    // Reached by position, because a lookup by number returns the first copy.
    const StateDef* second = table_->defs->At(1);
    EXPECT_EQ(table_->defs->Slot(1).key, 0);
    EXPECT_EQ(ExprPostfix(second->anim), "2");
    EXPECT_EQ(Controllers(second), 3);
    EXPECT_EQ(Controllers(Def(9)), 2);

    // A broken second copy is reported as itself.
    ErrorMessage.Clear();
    StateFreeDefs(table_);
    table_ = nullptr;
    // The first copy is valid. Reading it again in place of the second would hide the error.
    EXPECT_EQ(Load("[Statedef 0]\n" + NullControllers(1) + "[Statedef 0]\ntype = Z\n" + NullControllers(1)),
              nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "State type \"Z\" not valid\nError in [Statedef 0]");
}

TEST_F(StateLoadTest, FurtherFilesAddAndEarlierFilesWin) {
    ASSERT_NE(Load("[Statedef 0]\nanim = 1\n" + NullControllers(1)), nullptr);
    EXPECT_EQ(Add("[Statedef 0]\nanim = 2\n" + NullControllers(1) + "[Statedef 20]\n" + NullControllers(2)),
              1)
        << ErrorMessage.c_str();
    EXPECT_EQ(ExprPostfix(Def(0)->anim), "1");
    EXPECT_EQ(Controllers(Def(20)), 2);
    // One statedef from the first file and two from the second. The repeated 0 takes a slot too,
    // although lookups go on finding the earlier one.
    EXPECT_EQ(table_->defs->capacity, 3);

    ErrorMessage.Clear();
    EXPECT_EQ(Add("[State 0]\n" + std::string(kNull)), 0);  // no statedef: the loader names the file
    EXPECT_STREQ(ErrorMessage.c_str(), "");
    // A failed Add reports 0 but leaves table_ set, so TearDown still frees the table.
    EXPECT_EQ(Add("[Statedef 30]\ntype = W\n" + NullControllers(1)), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "State type \"W\" not valid\nError in [Statedef 30]");
    StateFreeDefs(nullptr);
}

// The engine's test fighter: its own states, then the common states.
TEST_F(StateLoadTest, TestFighterStatesCompile) {
    // Loaded first, so that the states are compiled for a character that already has its commands.
    TextParserPtr commands = ParseDefText(TestCharacterCommands());
    ASSERT_EQ(CmdLoad(commands.get(), &cd_.commands), 1) << ErrorMessage.c_str();
    ASSERT_NE(Load(TestCharacterStates()), nullptr)
        << ErrorMessage.c_str() << " " << LibraryErrorMessage.c_str();
    // Kept to show that the common states add definitions to the fighter's own.
    int32_t own = table_->defs->usedCount;
    EXPECT_EQ(Add(TestCharacterCommonStates()), 1)
        << ErrorMessage.c_str() << " " << LibraryErrorMessage.c_str();
    EXPECT_GT(table_->defs->usedCount, own);
    for (int32_t n : {0, 20, 40, 52, 5000, 5150}) EXPECT_NE(Def(n), nullptr) << n;
}

}  // namespace
