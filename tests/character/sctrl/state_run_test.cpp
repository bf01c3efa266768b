/*
 * Runs states compiled from text on a small world of two characters and checks what a run leaves
 * behind in the players: entry settings, controller persistence, hit pause, state changes, special
 * and custom states, and the relations between players. States must be called before Players,
 * because only players added afterwards run the compiled table. Triggers that assign to var(n)
 * make the variables a record of which controllers were tested and when. A run at state time 0
 * counts as the entry into a state, so a test that wants a later tick sets stateTime by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/script_fatal.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/state_owner.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"
#include "tests/support/script_world.h"

namespace {

// Thrown from ScriptFatalHook, so that a fatal script error unwinds to the test's EXPECT_THROW
// instead of going on after the hook.
struct FatalStop {};

// Players of the script world running states compiled from text: Kaede
// (coordinate scale 2) in slot 1 at x 0 facing right, Bruno in slot 2 at x 50
// facing left.
class StateRunTest : public ::testing::Test {
protected:
    // Both characters get the command "x" here because text that names it is compiled later, in
    // States. The tables the world came with are remembered for TearDown.
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        for (int ch = 0; ch < 2; ++ch) {
            world_.Char(ch).commands.commands = {{1, 1}};
            world_.Char(ch).commands.names = {"x"};
            saved_[ch] = world_.Char(ch).states;
        }
    }
    // Players and characters go back to the saved tables before the compiled ones are freed; the
    // other way round the world would be left with pointers to freed memory.
    void TearDown() override {
        for (int ch = 0; ch < 2; ++ch) {
            for (int32_t slot = 1; slot <= world_.Vars().slotCount; ++slot) {
                Player* p = world_.At(slot);
                if (p && p->ownStates == tables_[ch]) p->ownStates = saved_[ch];
            }
            world_.Char(ch).states = saved_[ch];
            StateFreeDefs(tables_[ch]);
        }
        // The hook is global: one set by a test would still throw in the tests after it.
        ScriptFatalHook = nullptr;
    }

    // Compiles a character's states; players added afterwards run them.
    void States(int ch, const std::string& text) {
        TextParserPtr parser = ParseDefText(text);
        tables_[ch] = StateLoadDefs(parser.get(), &world_.Char(ch));
        ASSERT_NE(tables_[ch], nullptr) << ErrorMessage.c_str();
        world_.Char(ch).states = tables_[ch];
    }
    void Players() {
        p1_ = world_.Add(1, 0, 0.0f);
        p2_ = world_.Add(2, 1, 50.0f);
        p1_->p2 = p2_;
        p2_->p2 = p1_;
    }

    // One tick of the state machine as the player tick runs it: again while
    // a controller changes the state, then the state time advances.
    static void Tick(Player* p) {
        // A nonzero result means the state changed, so the new state runs within the same tick.
        // The limit of ten ends the loop when states keep changing into each other.
        for (int i = 0; i < 10 && StateRun(p); ++i) {
        }
        ++p->stateTime;
    }

    // Number of the action being played, or -1 when the instance has no action.
    static int32_t ActionNo(const Player* p) {
        const AnimInst* a = p->anim;
        return AnimInstAction(a) ? a->actionSet->actions->Slot(a->actionSlot).key : -1;
    }

    ScriptWorld world_;
    // The test owns tables_ and frees them in TearDown; saved_ only borrows the world's tables.
    StateDefTable* tables_[2] = {};
    StateDefTable* saved_[2] = {};
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
};

// Each tick the controller is tested writes var(offset + time) := 1.
std::string Marker(int offset, const char* extra = "") {
    // An assignment in a trigger also yields its value, so the 1 leaves a mark and makes the
    // trigger pass. With offset 20, a test at state time 3 writes var(23).
    return "[State 0]\ntype = Null\ntrigger1 = var(" + std::to_string(offset) + " + time) := 1\n" + extra;
}

TEST_F(StateRunTest, PersistenceCountsPerEntry) {
    // Offsets ten apart leave room for seven ticks per controller. With persistent = 3 the
    // controller is tested at times 0, 3 and 6, hence "1001001"; with 0 or -1 it is tested at time
    // 0 only.
    States(0, "[Statedef 0]\n" + Marker(0, "persistent = 0\n") + Marker(10) + Marker(20, "persistent = 3\n") +
                  Marker(30, "persistent = 200\n") + Marker(40, "persistent = -1\n"));
    Players();
    for (int t = 0; t < 7; ++t) Tick(p1_);
    std::string once, every, third, wide, negative;
    for (int t = 0; t < 7; ++t) {
        // One digit per tick, from left to right, so a mismatch shows the tick at which it
        // happened.
        once += char('0' + p1_->var[t]);
        every += char('0' + p1_->var[10 + t]);
        third += char('0' + p1_->var[20 + t]);
        wide += char('0' + p1_->var[30 + t]);
        negative += char('0' + p1_->var[40 + t]);
    }
    EXPECT_EQ(once, "1000000");
    EXPECT_EQ(every, "1111111");
    EXPECT_EQ(third, "1001001");
    EXPECT_EQ(wide, "1111111");  // 200 keeps its low byte and drops to 0 at once
    EXPECT_EQ(negative, "1000000");

    // A new entry into the state clears the counters.
    p1_->stateTime = 0;
    p1_->var[0] = 0;
    Tick(p1_);
    EXPECT_EQ(p1_->var[0], 1);
}

TEST_F(StateRunTest, HitPauseRunsOnlyIgnoreHitPauseControllers) {
    States(
        0,
        "[Statedef 0]\n"
        "[State 0, plain]\ntype = Null\ntrigger1 = var(1) := var(1) + 1\npersistent = 2\n"
        "[State 0, ihp]\ntype = Null\ntrigger1 = var(2) := var(2) + 1\npersistent = 2\nignorehitpause = 1\n");
    Players();
    Tick(p1_);  // both fire
    p1_->hitPauseTime = 1;
    std::string plain, ihp;
    // StateRun is called directly, so the state time stays at 1 and no new entry clears the
    // counters. With persistent = 2 the second controller, having just fired, skips run 1, fires
    // on run 2, skips run 3 and fires on run 4: 1, 2, 2, 3.
    for (int i = 0; i < 4; ++i) {
        StateRun(p1_);
        plain += char('0' + p1_->var[1]);
        ihp += char('0' + p1_->var[2]);
    }
    // The plain controller neither fires nor counts down in hit pause.
    EXPECT_EQ(plain, "1111");
    EXPECT_EQ(ihp, "1223");
    p1_->hitPauseTime = 0;
    // The pause left the plain controller with one skip outstanding: this run uses it up and the
    // next one fires.
    StateRun(p1_);
    EXPECT_EQ(p1_->var[1], 1);  // its count-down resumes
    StateRun(p1_);
    EXPECT_EQ(p1_->var[1], 2);
}

TEST_F(StateRunTest, EntrySettingsOnTheFirstTick) {
    States(0,
           "[Statedef 0]\ntype = C\nmovetype = A\nphysics = A\njuggle = 4\nfacep2 = 1\nsprpriority = 3\n"
           "velset = 2, 3\nctrl = 0\nanim = 5\npoweradd = 100\n" +
               Marker(0) +
               "[Statedef 1]\nhitdefpersist = 1\nhitcountpersist = 1\nmovehitpersist = 1\n"
               "type = U\nmovetype = U\nphysics = U\nvelset = 7\n" +
               Marker(0));
    Players();
    p2_->posX = -50.0f;  // behind p1
    // Nonzero values, so that the zeros after the tick prove that the entry cleared them.
    p1_->hitCount = p1_->uniqHitCount = 3;
    p1_->moveContact = p1_->moveContactTime = 2;
    p1_->hitDef.attr = 5;
    p1_->hitDef.active = 1;
    p1_->velY = 1.0f;
    int32_t power = p1_->power;
    Tick(p1_);
    EXPECT_EQ(p1_->stateType, 2);
    EXPECT_EQ(p1_->moveType, 1);
    EXPECT_EQ(p1_->physics, 3);
    EXPECT_EQ(p1_->hitDef.juggleCost, 4);
    EXPECT_EQ(p1_->facing, -1);
    EXPECT_EQ(p1_->sprPriority, 3);
    // The velset values 2 and 3 times the coordinate scale 2 give 4 and 6. The x velocity also
    // follows the facing, which facep2 has already turned to -1.
    EXPECT_FLOAT_EQ(p1_->velX, -4.0f);  // game units, after the turn
    EXPECT_FLOAT_EQ(p1_->velY, 6.0f);
    EXPECT_EQ(p1_->ctrl, 0);
    EXPECT_EQ(ActionNo(p1_), 5);
    EXPECT_EQ(p1_->power, power + 100);
    EXPECT_EQ(p1_->hitCount, 0);
    EXPECT_EQ(p1_->uniqHitCount, 0);
    EXPECT_EQ(p1_->moveContact, 0);
    EXPECT_EQ(p1_->moveContactTime, 0);
    EXPECT_EQ(p1_->hitDef.attr, 0);
    EXPECT_EQ(p1_->hitDef.active, 0);
    EXPECT_EQ(p1_->hitDef.guardDist, 160);

    // Later ticks apply nothing again.
    p1_->stateType = 1;
    Tick(p1_);
    EXPECT_EQ(p1_->stateType, 1);

    // Persisting state: counts and the hit definition stay, U keeps, only x velocity set.
    PlayerChangeState(1, p1_);
    p1_->hitCount = 3;
    p1_->moveContact = 2;
    p1_->hitDef.attr = 5;
    p1_->hitDef.active = 1;
    p1_->hitDef.guardDist = 9;
    p1_->velY = 1.5f;
    Tick(p1_);
    EXPECT_EQ(p1_->stateType, 1);
    EXPECT_EQ(p1_->moveType, 1);
    EXPECT_EQ(p1_->hitCount, 3);
    EXPECT_EQ(p1_->moveContact, 2);
    EXPECT_EQ(p1_->hitDef.attr, 5);
    EXPECT_EQ(p1_->hitDef.active, 1);
    EXPECT_EQ(p1_->hitDef.guardDist, 9);
    // 7 times scale 2, still facing -1. State 1 gives no y velocity and no anim, so both stay as
    // they were.
    EXPECT_FLOAT_EQ(p1_->velX, -14.0f);
    EXPECT_FLOAT_EQ(p1_->velY, 1.5f);
    EXPECT_EQ(ActionNo(p1_), 5);
}

// The loader stores -1 for a juggle, ctrl or anim that was not given, so a bad negative value has
// to be -2 or lower. A bad anim or juggle leaves the player's value alone, and a ctrl of 2 becomes
// 1.
TEST_F(StateRunTest, EntryWarnings) {
    States(0, "[Statedef 0]\nanim = -2\nctrl = 2\njuggle = -2\n" + Marker(0) + "[Statedef 1]\nctrl = -3\n" +
                  Marker(0));
    Players();
    p1_->ctrl = 0;
    p1_->hitDef.juggleCost = 7;
    int32_t action = ActionNo(p1_);
    // Cleared after the players are set up, so that the messages found below come from this tick.
    world_.ClearConsole();
    Tick(p1_);
    std::string console = world_.Console("");
    EXPECT_NE(console.find("Illegal juggle points"), std::string::npos) << console;
    EXPECT_NE(console.find("illegal anim number"), std::string::npos) << console;
    EXPECT_NE(console.find("ctrl in statedef should be 1 or 0"), std::string::npos) << console;
    EXPECT_EQ(ActionNo(p1_), action);
    EXPECT_EQ(p1_->ctrl, 1);
    EXPECT_EQ(p1_->hitDef.juggleCost, 7);

    PlayerChangeState(1, p1_);
    Tick(p1_);
    EXPECT_EQ(p1_->ctrl, 1);  // warned and kept
}

TEST_F(StateRunTest, MissingStateRunsNothingButSpecialStates) {
    States(0, "[Statedef -1]\n" + Marker(10) + "[Statedef 0]\n" + Marker(0));
    Players();
    // No statedef has this number. The run then reports 0 and clears stateExists, but still drops
    // the hit count, the move contact and the hit definition as an entry does. var(0) stays 0
    // because state 0 does not step in for the missing one.
    PlayerChangeState(777, p1_);
    p1_->hitCount = 2;
    p1_->moveContact = 1;
    p1_->hitDef.attr = 4;
    EXPECT_EQ(StateRun(p1_), 0);
    EXPECT_EQ(p1_->stateExists, 0);
    EXPECT_EQ(p1_->hitCount, 0);
    EXPECT_EQ(p1_->moveContact, 0);
    EXPECT_EQ(p1_->hitDef.attr, 0);
    EXPECT_EQ(p1_->var[0], 0);
    // Special states are found by their own number, whatever the current state is. StateRun did
    // not advance the state time, so the mark lands in var(10).
    StateRunNumbered(p1_, -1, 3);
    EXPECT_EQ(p1_->var[10], 1);
}

TEST_F(StateRunTest, ChangeStateEndsTheListAndRunsTheNewState) {
    States(0,
           "[Statedef 0]\n"
           "[State 0, go]\ntype = ChangeState\ntrigger1 = var(0) = 1\nvalue = 20\nctrl = 0\n"
           "[State 0, after]\ntype = Null\ntrigger1 = var(5) := var(5) + 1\n"
           "[Statedef 20]\ntype = C\n"
           "[State 20]\ntype = Null\ntrigger1 = var(6) := var(6) + 1\n");
    Players();
    Tick(p1_);
    EXPECT_EQ(p1_->var[5], 1);
    p1_->var[0] = 1;
    // The first controller changes the state and the rest of the list is dropped. The result 1
    // asks the caller for another run, and it is that run which applies the settings of state 20
    // and fires its controller.
    EXPECT_EQ(StateRun(p1_), 1);
    EXPECT_EQ(p1_->var[5], 1);  // stopped after the change
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p1_->prevStateNo, 0);
    EXPECT_EQ(p1_->ctrl, 0);
    EXPECT_EQ(StateRun(p1_), 0);
    EXPECT_EQ(p1_->stateType, 2);
    EXPECT_EQ(p1_->var[6], 1);
}

TEST_F(StateRunTest, ChangeStateValues) {
    States(0,
           "[Statedef 0]\n"
           "[State 0]\ntype = ChangeState\ntrigger1 = var(0) = 1\nvalue = -5\nanim = -2\n"
           "[State 0]\ntype = ChangeState\ntrigger1 = var(0) = 2\nvalue = 200\nanim = 10\nctrl = 3\n"
           "[State 0]\ntype = ChangeState\ntrigger1 = var(0) = 3\nvalue = 20\nanim = -1\n"
           "[Statedef 20]\n" +
               Marker(40) + "[Statedef 200]\n" + Marker(40));
    Players();
    Tick(p1_);
    p1_->var[0] = 1;
    PlayerChangeAnim(p1_, 5);
    world_.ClearConsole();
    // Both negative numbers are replaced by 0 after a warning. Going from state 0 to state 0 still
    // counts as a change, hence the result 1. Action 5 was set beforehand so that action 0 shows
    // the replacement.
    EXPECT_EQ(StateRun(p1_), 1);
    std::string console = world_.Console("");
    EXPECT_NE(console.find("attempted change to negative state"), std::string::npos) << console;
    EXPECT_NE(console.find("attempted change to negative anim"), std::string::npos) << console;
    EXPECT_EQ(p1_->stateNo, 0);
    EXPECT_EQ(ActionNo(p1_), 0);

    p1_->var[0] = 2;
    p1_->stateTime = 3;
    p1_->ctrl = 0;
    // A ctrl of 3 ends up as 1, just as ctrl = 2 does in a statedef.
    StateRun(p1_);
    EXPECT_EQ(p1_->stateNo, 200);
    EXPECT_EQ(ActionNo(p1_), 10);
    EXPECT_EQ(p1_->ctrl, 1);

    PlayerChangeState(0, p1_);
    p1_->var[0] = 3;
    // With anim = -1 the change leaves the action alone, so action 10 from the change before is
    // still playing.
    StateRun(p1_);
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(ActionNo(p1_), 10);
}

// The change turns p1 towards p2 when the stage turns players, p1 has control, its state type is 1
// or 2 and no special screen is up. The controller sets ctrl to 0 in the same change, so the turn
// has to go by the value from before it.
TEST_F(StateRunTest, ChangeStateTurnsOnTheCtrlItHadBefore) {
    States(
        0,
        "[Statedef 0]\n[State 0]\ntype = ChangeState\ntrigger1 = 1\nvalue = 20\nctrl = 0\n[Statedef 20]\n" +
            Marker(40));
    Players();
    struct {
        int32_t autoTurn;
        int32_t ctrl;
        int32_t stateType;
        int32_t special;
        int32_t facing;
    } cases[] = {
        {1, 1, 1, 0, -1}, {1, 1, 2, 0, -1}, {0, 1, 1, 0, 1},
        {1, 0, 1, 0, 1},  {1, 1, 3, 0, 1},  {1, 1, 1, 1, 1},
    };
    // The hooks are lambdas without captures, which can reach static variables but not ordinary
    // locals, so each case hands over its values through these two.
    static int32_t autoTurn, special;
    CharacterImport.stageAutoTurn = [] { return autoTurn; };
    CharacterImport.gameIsSpecialScreen = [] { return special; };
    for (const auto& c : cases) {
        autoTurn = c.autoTurn;
        special = c.special;
        PlayerChangeState(0, p1_);
        p1_->stateTime = 1;  // no entry settings: the state type stays
        // At state time 1 no entry clears the persistence counters, so the controller's counter is
        // cleared by hand before each run.
        p1_->ctrlCounters[0] = 0;
        p1_->facing = 1;
        p1_->ctrl = c.ctrl;
        p1_->stateType = c.stateType;
        p2_->posX = -50.0f;
        StateRun(p1_);
        EXPECT_EQ(p1_->stateNo, 20);
        EXPECT_EQ(p1_->facing, c.facing) << c.autoTurn << c.ctrl << c.stateType << c.special;
        EXPECT_EQ(p1_->ctrl, 0);
    }
    // No turn towards an inactive p2.
    autoTurn = 1;
    special = 0;
    // The other values are those of the first case, which did turn; only p2's active flag differs.
    p2_->active = 0;
    PlayerChangeState(0, p1_);
    p1_->stateTime = 1;
    p1_->ctrlCounters[0] = 0;
    p1_->facing = 1;
    p1_->ctrl = 1;
    p1_->stateType = 1;
    StateRun(p1_);
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p1_->facing, 1);
}

TEST_F(StateRunTest, CommandsThatLedToAStateAreKept) {
    States(0,
           "[Statedef 0]\n[State 0]\ntype = ChangeState\ntrigger1 = command = \"x\"\nvalue = 20\n[Statedef "
           "20]\n" +
               Marker(40));
    Players();
    p1_->labelTimers[1] = 1;  // the label of "x"
    p1_->stateTime = 1;
    // Label 1 makes the trigger pass, and the change records it: the list holds 1, then -1 for an
    // unused entry, with the time set to 100.
    StateRun(p1_);
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p1_->ai.aiLastCommands[0], 1);
    EXPECT_EQ(p1_->ai.aiLastCommands[1], -1);
    EXPECT_EQ(p1_->ai.aiLastCommandsTime, 100);

    // Not while the player runs states that are not its own.
    p1_->ai.aiLastCommands[0] = -1;
    // p1 becomes its own owner, so the same states run and the change happens as before; only
    // being in a custom state differs. The first entry was put back to -1 so that a new recording
    // would show.
    StateOwner own;
    StateGetOwner(p1_, &own);
    StateEnterCustom(p1_, &own);
    PlayerChangeState(0, p1_);
    p1_->stateTime = 1;
    p1_->ctrlCounters[0] = 0;
    p1_->labelTimers[1] = 1;
    StateRun(p1_);
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p1_->ai.aiLastCommands[0], -1);
}

TEST_F(StateRunTest, UnbuiltTypesAreSkippedWithAWarning) {
    // Every type is built now; a family that cannot perform a controller (a
    // PlaySnd without its record) still hands it back to be skipped.
    Players();
    world_.ClearConsole();
    SCtrl c{};
    c.type = kSCtrlPlaySnd;
    EXPECT_EQ(PlayerSCtrlApplyElem(p1_, &c, nullptr), kSCtrlResultNone) << "the state's run goes on";
    EXPECT_NE(world_.Console("").find("playsnd controller not supported, skipped"), std::string::npos)
        << world_.Console("");
}

TEST_F(StateRunTest, UnknownTypeCodeIsFatal) {
    Players();
    SCtrl c{};
    c.type = 9999;
    // The message has to be in ErrorMessage before the hook is called, because the throw skips
    // whatever follows it.
    ScriptFatalHook = [] { throw FatalStop{}; };
    EXPECT_THROW(PlayerSCtrlApplyElem(p1_, &c, nullptr), FatalStop);
    EXPECT_STREQ(ErrorMessage.c_str(), "PlayerSCtrlApplyElem not recognised");
}

// Counts every firing in var(n).
std::string Counter(int n, const char* extra = "") {
    // Counting up from 0, the new value is at least 1, so the assignment also makes the trigger
    // pass. Unlike Marker, this shows repeated runs at one state time.
    return "[State 0]\ntype = Null\ntrigger1 = var(" + std::to_string(n) + ") := var(" + std::to_string(n) +
           ") + 1\n" + extra;
}

TEST_F(StateRunTest, SpecialAndCustomStates) {
    // Each statedef counts in a variable of its own, 1 to 4 in this table and 11, 12 and 14 in the
    // other, so a count tells whose state ran.
    States(0, "[Statedef -3]\n" + Counter(1, "persistent = 0\n") + "[Statedef -2]\n" +
                  Counter(2, "persistent = 0\n") + "[Statedef -1]\n" + Counter(3) + "[Statedef 0]\n" +
                  Counter(4, "persistent = 0\n"));
    States(1, "[Statedef -2]\n" + Counter(12) + "[Statedef 0]\n" + Counter(14) + "[Statedef -3]\n" +
                  Counter(11));
    Players();
    // The special states run first, then the current state. In the last argument, 1 picks the
    // player's own states, 2 allows a run outside a custom state and 4 allows one inside. So 3
    // skips -3 and -1 during a custom state, while 7 runs -2 in both situations.
    auto tick = [&] {
        StateRunNumbered(p1_, -3, 3);
        StateRunNumbered(p1_, -2, 7);
        StateRunNumbered(p1_, -1, 3);
        Tick(p1_);
    };
    tick();
    tick();
    // Special states have no persistence: every passing controller fires.
    EXPECT_EQ(p1_->var[1], 2);
    EXPECT_EQ(p1_->var[2], 2);
    EXPECT_EQ(p1_->var[3], 2);
    EXPECT_EQ(p1_->var[4], 1);

    StateOwner owner;
    StateGetOwner(p2_, &owner);
    StateEnterCustom(p1_, &owner);
    PlayerChangeState(0, p1_);
    for (int32_t& v : p1_->var) v = 0;
    tick();
    EXPECT_EQ(p1_->var[1], 0);  // -3 is skipped in a custom state
    EXPECT_EQ(p1_->var[11], 0);
    EXPECT_EQ(p1_->var[2], 1);  // -2 runs, in the player's own states
    EXPECT_EQ(p1_->var[12], 0);
    EXPECT_EQ(p1_->var[3], 0);  // -1 is skipped
    EXPECT_EQ(p1_->var[4], 0);
    EXPECT_EQ(p1_->var[14], 1);  // the owner's state 0
    StateRunNumbered(p1_, -2, 6);
    EXPECT_EQ(p1_->var[12], 1);  // without flag 1: the owner's

    StateLeaveCustom(p1_);
    StateRunNumbered(p1_, -2, 4);  // outside a custom state only with flag 2
    EXPECT_EQ(p1_->var[2], 1);
    // Back on its own table, p1 runs its own state 0 again, which counts in var(4).
    StateRun(p1_);
    EXPECT_EQ(p1_->var[4], 1);
}

TEST_F(StateRunTest, Relatives) {
    States(0, "[Statedef 0]\n" + Marker(0));
    Players();
    // Slots 1 and 3 are on one side and share p1 as power owner, each being the other's partner. A
    // helper of slot 3 also ends at p1 for power but has no partner.
    Player* p3 = world_.Add(3, 0, 10.0f);
    Player* h = world_.AddHelper(p3, 5);
    PlayerRelatives r;
    PlayerGetRelatives(&r, p1_);
    EXPECT_EQ(r.p2, p2_);
    EXPECT_EQ(r.powerOwner, p1_);
    EXPECT_EQ(r.partner, p3);
    EXPECT_EQ(r.parent, nullptr);
    EXPECT_EQ(r.root, nullptr);
    PlayerGetRelatives(&r, p3);
    EXPECT_EQ(r.powerOwner, p1_);
    EXPECT_EQ(r.partner, p1_);
    PlayerGetRelatives(&r, p2_);
    EXPECT_EQ(r.powerOwner, p2_);
    EXPECT_EQ(r.partner, nullptr);  // slot 4 is empty
    PlayerGetRelatives(&r, h);
    EXPECT_EQ(r.powerOwner, p1_);
    EXPECT_EQ(r.partner, nullptr);
    EXPECT_EQ(r.parent, p3);
    EXPECT_EQ(r.root, p3);
    // The parent is checked by id as well as by slot, so a reused slot yields no parent instead of
    // a stranger.
    h->parentId = p3->id + 1;  // the parent slot now holds another player
    PlayerGetRelatives(&r, h);
    EXPECT_EQ(r.parent, nullptr);
    p2_->teamSide = 0;  // on no team: its own power owner
    PlayerGetRelatives(&r, p2_);
    EXPECT_EQ(r.powerOwner, p2_);

    // In this game type power is not shared: p3, whose power owner was p1, now owns its own.
    world_.Vars().settings.gameType = kGameTypeM;
    PlayerGetRelatives(&r, p3);
    EXPECT_EQ(r.p2, nullptr);
    EXPECT_EQ(r.powerOwner, p3);
}

}  // namespace
