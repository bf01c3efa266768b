/*
 * Runs PlayerInputStep on players filled in by hand and checks the states they change to, their
 * label timers and what they ask of the round. The step reads its surroundings from Game and from
 * the CharacterImport functions, which here answer out of a FakeRound and record requests in it.
 * Tests set held keys directly in inputBuf.buttons and push events where a press or release
 * matters; Step then runs ticks until those events are consumed. Imports, Game, commands and
 * states must be in place before the first step, and SetUp does that. The walk test at the end
 * runs whole ticks of a scripted character in a ScriptWorld instead.
 */
#include "character/char/input_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/char/chardata.h"
#include "character/char/command.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/input/input.h"
#include "tests/support/command_text.h"
#include "tests/support/script_world.h"
#include "tests/support/test_character.h"

namespace {

// One number serves two uses: as an index into inputBuf.buttons it is a held key, and pushed into
// the input buffer it is a press. Or-ing in kRelease turns the event into a release.
constexpr int32_t kUp = KeySlotJump, kFwd = KeySlotRight, kDown = KeySlotCrouch, kBack = KeySlotLeft;
constexpr int32_t kA = KeySlotA, kX = KeySlotX, kY = KeySlotY;
constexpr int32_t kRelease = kInputBufReleaseBit, kPolled = kInputBufPolledBit;

// What the game would answer through the imports, and what it was asked to do.
struct FakeRound {
    // State 2 is none of the states in which the tests skip something (0, 1 and 4), so by default
    // a button press asks nothing of the round.
    int32_t state = 2;
    int32_t tick = 0;
    int32_t roundNo = 1;
    int32_t screenMode = 4;
    int32_t introCounter = 0;
    int32_t displayTime = 60;
    int32_t skipRequested = 0;
    // -1 stands for no request so far; a test puts it back to -1 before checking that presses are
    // ignored.
    int32_t greyBarSpeed = -1;
    int32_t scenePhase = 0;
    int32_t sceneTick = -1;
    int32_t overWinTime = 45;
    int32_t winPoseEnd = 300;
    int32_t winPoseSkippedTo = -1;
    int32_t takesInput = 1;
};
// The import functions are lambdas without captures, so this pointer is their only way to the
// round. It must be set whenever one of them is called.
FakeRound* gRound = nullptr;

void InstallRound(FakeRound* round) {
    gRound = round;
    // Every import goes back to its default first, so passing null leaves none that would read
    // through gRound.
    CharacterImport = CharacterImports{};
    if (!round) return;
    CharacterImport.roundState = [] { return gRound->state; };
    CharacterImport.roundTick = [] { return gRound->tick; };
    CharacterImport.roundNo = [] { return gRound->roundNo; };
    CharacterImport.screenMode = [] { return gRound->screenMode; };
    CharacterImport.introCounter = [] { return gRound->introCounter; };
    CharacterImport.roundDisplayTime = [] { return gRound->displayTime; };
    CharacterImport.introSkipRequested = [] { return gRound->skipRequested; };
    CharacterImport.introSkipRequest = [](int32_t speed) {
        // Setting the flag makes introSkipRequested answer 1 from then on, until a test clears it.
        gRound->skipRequested = 1;
        gRound->greyBarSpeed = speed;
    };
    CharacterImport.scenePhase = [] { return gRound->scenePhase; };
    CharacterImport.scenePhaseSet = [](int32_t phase, int32_t tick) {
        gRound->scenePhase = phase;
        gRound->sceneTick = tick;
    };
    CharacterImport.overWinTime = [] { return gRound->overWinTime; };
    CharacterImport.winPoseEndTick = [] { return gRound->winPoseEnd; };
    CharacterImport.winPoseSkip = [](int32_t tick) { gRound->winPoseSkippedTo = tick; };
    CharacterImport.sceneTakesInput = [] { return gRound->takesInput; };
}

// Two root players in slots 1 and 2 of the test fighter's commands, with the
// states the input step changes to.
class InputStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        vars_.console = TextRingCreate(8);
        vars_.gameTime = 100;
        vars_.slotCount = 4;
        // Players are indexed by slot, and slots start at 1, so four slots need five entries and
        // entry 0 stays null.
        vars_.players.assign(5, nullptr);
        vars_.ranThisTick.assign(5, 0);
        Game = &vars_;
        InstallRound(&round_);
        charData_.coordMap.xScale = 1.0f;
        charData_.commands = CommandListFromText(TestCharacterCommands());
        ASSERT_GT(charData_.commands.commandCount, 0) << ErrorMessage.c_str();
        states_.defs = PoolCreate<StateDef>(16);
        // Empty StateDefs under these numbers are enough, because the tests look at which state
        // was entered and not at what it would do.
        for (int32_t n : {10, 11, 12, 20, 40, 45, 50, 52, 120}) PoolAdd(states_.defs, StateDef{}, 0, n);
        Place(&p_, 1, 1, 0.0f);
        Place(&other_, 2, 2, 40.0f);
        // Placed at x = 40 and turned around, so the two players face each other.
        other_.facing = -1;
    }
    void TearDown() override {
        InstallRound(nullptr);
        Game = nullptr;
        TextRingFree(vars_.console);
        PoolFree(states_.defs);
    }

    void Place(Player* p, int32_t slot, int32_t side, float x) {
        p->charData = &charData_;
        p->commands = &charData_.commands;
        p->ownStates = &states_;
        p->slot = slot;
        p->teamSide = side;
        p->active = 1;
        p->facing = 1;
        p->posX = x;
        p->stateType = kStateTypeStand;
        p->physics = kPhysicsStand;
        p->ctrl = 1;
        p->alive = 1;
        p->customOwnerSlot = -1;
        // The list of forced commands ends at -1, so a -1 in front makes it empty.
        p->ai.aiForcedCommands[0] = -1;
        vars_.players[size_t(slot)] = p;
        // A firstActive of 0 means no player has been placed yet; without that case the minimum
        // would stay 0. Placing slots 1 and 2 gives a range of 1 to 2 in either order.
        vars_.firstActive = vars_.firstActive == 0 ? slot : std::min(vars_.firstActive, slot);
        vars_.lastActive = std::max(vars_.lastActive, slot);
    }

    // Pushes the events, then runs one step per tick until the buffer is read.
    void Step(std::initializer_list<int32_t> events = {}) {
        for (int32_t e : events) InputBufPush(&p_.inputBuf, e);
        // The body runs before the condition is tested, so Step() without events is still one full
        // tick, in which held keys and timers act. With several events the ticks go on until read
        // catches up with write, and gameTime advances with each.
        do {
            PlayerInputStep(&p_);
            ++vars_.gameTime;
        } while (p_.inputBuf.read != p_.inputBuf.write);
    }
    // Looks the label up in the character's own list, also when p_.commands points at another one.
    // An unknown name fails the test, so a misspelt command cannot pass as one that is merely
    // inactive.
    bool Active(const char* name) {
        for (size_t i = 0; i < charData_.commands.names.size(); ++i) {
            if (charData_.commands.names[i] == name)
                return p_.labelTimers[charData_.commands.commands[i].label] > 0;
        }
        ADD_FAILURE() << name;
        return false;
    }

    GameVars vars_;
    FakeRound round_;
    CharData charData_;
    StateDefTable states_;
    Player p_;
    Player other_;
};

TEST_F(InputStepTest, BuiltInTransitionsFromHeldKeys) {
    struct Case {
        const char* what;
        int32_t stateType;
        int32_t stateNo;
        int32_t ctrl;
        std::vector<int32_t> held;
        int32_t wantState;
        // -1 leaves the previous state and the state time unchecked.
        int32_t wantPrev = -1;
    };
    // The last row pairs a standing type with state 11: it is the state number that must keep a
    // held down from starting the crouch again.
    const Case cases[] = {
        {"up jumps", kStateTypeStand, 0, 1, {kUp}, 40},
        {"up wins over back", kStateTypeStand, 0, 1, {kUp, kBack}, 40},
        {"up wins over down", kStateTypeStand, 0, 1, {kUp, kDown}, 40},
        {"no jump without control", kStateTypeStand, 0, 0, {kUp}, 0},
        {"down crouches", kStateTypeStand, 0, 1, {kDown}, 10},
        {"forward walks", kStateTypeStand, 0, 1, {kFwd}, 20},
        {"back walks", kStateTypeStand, 0, 1, {kBack}, 20},
        {"forward and back stand still", kStateTypeStand, 0, 1, {kFwd, kBack}, 0},
        {"letting go ends the walk", kStateTypeStand, 20, 1, {}, 0, 20},
        {"crouching without down stands up", kStateTypeCrouch, 11, 1, {}, 12},
        {"crouching with down stays", kStateTypeCrouch, 11, 1, {kDown}, 11},
        {"crouching without control stays", kStateTypeCrouch, 11, 0, {}, 11},
        {"down while crouching does not restart it", kStateTypeStand, 11, 1, {kDown}, 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p_.inputBuf = InputBuf{};
        p_.stateType = k.stateType;
        p_.stateNo = k.stateNo;
        // Cleared so that a previous state of 20 can only come from the change under test.
        p_.prevStateNo = -1;
        p_.ctrl = k.ctrl;
        // The keys are held without a press event, so these changes must follow from the held keys
        // alone.
        for (int32_t b : k.held) p_.inputBuf.buttons[b] = 1;
        Step();
        EXPECT_EQ(p_.stateNo, k.wantState);
        if (k.wantPrev >= 0) {
            EXPECT_EQ(p_.prevStateNo, k.wantPrev);
            EXPECT_EQ(p_.stateTime, 0);
        }
    }
}

TEST_F(InputStepTest, AirJumpNeedsAFreshPressHighEnough) {
    struct Case {
        const char* what;
        int32_t event;
        float posY;
        int32_t jumpsLeft;
        int32_t wantState;
    };
    // The test fighter's air jump height is 32 of its units, 64 game units at scale 2.
    charData_.coordMap.xScale = 2.0f;
    // Up is negative: -70 lies above the required 64 and -60 does not reach it.
    p_.constants.movementAirJumpHeight = 32;
    const Case cases[] = {
        {"fresh press", kUp, -70.0f, 1, 45},   {"too low", kUp, -60.0f, 1, 50},
        {"no jumps left", kUp, -70.0f, 0, 50}, {"a polled press", kPolled | kUp, -70.0f, 1, 50},
        {"only held", 0, -70.0f, 1, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p_.inputBuf = InputBuf{};
        // Up is held in every row, so only the event tells the fresh press from the rows that must
        // not jump.
        p_.inputBuf.buttons[kUp] = 1;
        p_.stateType = kStateTypeAir;
        p_.stateNo = 50;
        p_.posY = k.posY;
        p_.airJumpsLeft = k.jumpsLeft;
        Step(k.event ? std::initializer_list<int32_t>{k.event} : std::initializer_list<int32_t>{});
        EXPECT_EQ(p_.stateNo, k.wantState);
        // A jump is spent only when state 45 is entered; a refused one leaves the count alone.
        EXPECT_EQ(p_.airJumpsLeft, k.wantState == 45 ? k.jumpsLeft - 1 : k.jumpsLeft);
    }
}

TEST_F(InputStepTest, HoldingBackGuardsAnAttackWithinItsGuardDistance) {
    other_.moveType = kMoveTypeAttack;
    // The player stands at 0, so the attacker at 40 is within the 60 and at 80 it is not.
    other_.hitDef.guardDist = 60;
    struct Case {
        const char* what;
        float otherX;
        std::vector<int32_t> held;
        int32_t stateType;
        int32_t moveType;
        int32_t stateNo;
        int32_t wantState;
        int32_t wantGuardFlag;
    };
    // The guard flag and the guard state are separate results. Out of reach, the flag is set while
    // the player walks back in state 20; with forward held as well, the flag is set and the player
    // stays in state 0. Holding up or attacking leaves the flag at 0.
    const Case cases[] = {
        {"within reach", 40.0f, {kBack}, kStateTypeStand, kMoveTypeIdle, 0, 120, 1},
        {"out of reach: the flag only", 80.0f, {kBack}, kStateTypeStand, kMoveTypeIdle, 0, 20, 1},
        {"holding up too", 40.0f, {kBack, kUp}, kStateTypeStand, kMoveTypeIdle, 0, 40, 0},
        {"crouching", 40.0f, {kBack, kDown}, kStateTypeCrouch, kMoveTypeIdle, 11, 120, 1},
        {"forward and back", 40.0f, {kBack, kFwd}, kStateTypeStand, kMoveTypeIdle, 0, 0, 1},
        {"while attacking", 40.0f, {kBack}, kStateTypeStand, kMoveTypeAttack, 0, 20, 0},
        {"already guarding", 40.0f, {kBack}, kStateTypeStand, kMoveTypeIdle, 130, 130, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p_.inputBuf = InputBuf{};
        for (int32_t b : k.held) p_.inputBuf.buttons[b] = 1;
        other_.posX = k.otherX;
        p_.stateType = k.stateType;
        p_.moveType = k.moveType;
        p_.stateNo = k.stateNo;
        // A speed other than zero, so that the check below shows that entering the guard stops the
        // player.
        p_.velX = 3.0f;
        Step();
        EXPECT_EQ(p_.stateNo, k.wantState);
        EXPECT_EQ(p_.guardFlag, k.wantGuardFlag);
        if (k.wantState == 120 && k.stateNo != 130) {
            EXPECT_EQ(p_.velX, 0.0f);
        }
    }
    // With gametype "m" nobody guards.
    vars_.settings.gameType = kGameTypeM;
    // The setup repeats the first row, which gave state 120 and a set flag; now holding back only
    // walks.
    p_.inputBuf = InputBuf{};
    p_.inputBuf.buttons[kBack] = 1;
    p_.stateNo = 0;
    p_.stateType = kStateTypeStand;
    p_.moveType = kMoveTypeIdle;
    other_.posX = 40.0f;
    Step();
    EXPECT_EQ(p_.guardFlag, 0);
    EXPECT_EQ(p_.stateNo, 20);
}

TEST_F(InputStepTest, CommandsFromEventsAndRecoveryFromTheOwnList) {
    p_.stateNo = 50;
    p_.stateType = kStateTypeAir;
    // Each call is one tick with one event: down, forward, down released, then x, which together
    // make the quarter circle.
    Step({kDown});
    Step({kFwd});
    Step({kDown | kRelease});
    Step({kX});
    EXPECT_FALSE(Active("QCF_x"));  // the press waits for a tick without an event
    // A tick without an event closes the entry that the press opened.
    Step();
    EXPECT_TRUE(Active("QCF_x"));
    EXPECT_TRUE(Active("x"));

    // In another character's states, "recovery" still comes from the own list.
    CommandList other = CommandListFromText("[Command]\nname = \"recovery\"\ncommand = a\n");
    // The two lists disagree on "recovery": the own one wants x and y together, the borrowed one a
    // alone. Whichever input sets the label shows which list was read.
    p_.commands = &other;
    Step({kX | kRelease});
    // The two presses arrive on consecutive ticks and so form one entry, which the empty step
    // afterwards completes.
    Step({kX, kY});
    Step();
    EXPECT_TRUE(Active("recovery"));
    // Recovery is label 0. Clearing its timer makes sure that a nonzero value after pressing a
    // could only be a new match.
    p_.labelTimers[0] = 0;
    Step({kA});
    Step();
    EXPECT_EQ(p_.labelTimers[0], 0);
}

TEST_F(InputStepTest, LabelTimersStopAtTwoWhileAPauseHoldsThePlayer) {
    p_.stateNo = 50;
    p_.stateType = kStateTypeAir;
    // Six paused steps would take 6 down to 0 if counting went on; it stops at 2. The 1 beside it
    // is already below that limit and must be neither lowered nor raised.
    p_.labelTimers[5] = 6;
    p_.labelTimers[6] = 1;
    vars_.activePause = 1;
    p_.superMoveTime = 0;
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_EQ(p_.labelTimers[5], 2);
    EXPECT_EQ(p_.labelTimers[6], 1);
    // A player that may move in the pause counts on.
    p_.superMoveTime = 3;
    Step();
    Step();
    EXPECT_EQ(p_.labelTimers[5], 0);
    // Hit pause stops every timer.
    vars_.activePause = -1;
    p_.labelTimers[5] = 4;
    // Hit pause holds the timer at 4 itself, without first running it down to 2 as the other pause
    // does.
    p_.hitPauseTime = 3;
    Step();
    EXPECT_EQ(p_.labelTimers[5], 4);
    EXPECT_EQ(p_.cmdBuffer.hitPause, 1);
    // The flag clears on the first tick out of hit pause that the player ran.
    p_.hitPauseTime = 0;
    // Entry 1 is the slot of p_. The flag needs both conditions, hit pause over and the player
    // having run, before it goes.
    vars_.ranThisTick[1] = 1;
    Step();
    EXPECT_EQ(p_.cmdBuffer.hitPause, 0);
    EXPECT_EQ(p_.labelTimers[5], 4);  // the flag was still set when the timers were counted
    Step();
    EXPECT_EQ(p_.labelTimers[5], 3);
}

TEST_F(InputStepTest, ButtonPressesSkipTheIntroAndTheWinPoses) {
    vars_.settings.gameHeight = 480;
    // The intro: the request and the grey bars at 480 x 10 / 240, doubled after round 1.
    round_.state = 1;
    // 62 is the last counter value at which the intro can be skipped; 63 below is refused.
    round_.introCounter = 62;
    Step({kA});
    EXPECT_EQ(round_.skipRequested, 1);
    EXPECT_EQ(round_.greyBarSpeed, 20);
    // The fake answers introSkipRequested from this field, so the earlier request would otherwise
    // still stand.
    round_.skipRequested = 0;
    round_.roundNo = 2;
    Step({kX | kRelease, kX});
    EXPECT_EQ(round_.greyBarSpeed, 40);
    // Too late in the intro, a release, a direction, or a computer player: nothing.
    round_.skipRequested = 0;
    round_.greyBarSpeed = -1;
    round_.introCounter = 63;
    Step({kA});
    // A counter of 10 is early enough, so only the kind of event, and after it the computer
    // control, can hold the request back. The single check on greyBarSpeed covers all three
    // refusals.
    round_.introCounter = 10;
    Step({kA | kRelease, kFwd});
    p_.ai.aiControlled = 1;
    Step({kA});
    EXPECT_EQ(round_.greyBarSpeed, -1);
    p_.ai.aiControlled = 0;
    // The fade-in counts from its third tick.
    round_.state = 0;
    round_.tick = 2;
    Step({kA});
    EXPECT_EQ(round_.skipRequested, 0);
    round_.tick = 3;
    Step({kA});
    EXPECT_EQ(round_.skipRequested, 1);

    // The win poses: between over.wintime and 17 ticks before their end.
    round_.state = 4;
    // Both ends are excluded: 45 is over.wintime itself and 283 is 300 - 17.
    for (int32_t tick : {45, 283}) {
        round_.tick = tick;
        Step({kA});
        EXPECT_EQ(round_.winPoseSkippedTo, -1) << tick;
    }
    // The first tick that counts. The skip goes to 283, the same 17 ticks before the end, and not
    // to 300.
    round_.tick = 46;
    Step({kA});
    EXPECT_EQ(round_.winPoseSkippedTo, 283);

    // The posing scenes move from phase 1 to phase 2.
    round_.screenMode = 6;
    round_.scenePhase = 1;
    Step({kA});
    EXPECT_EQ(round_.scenePhase, 2);
    EXPECT_EQ(round_.sceneTick, 0);
}

TEST_F(InputStepTest, IgnoredFrozenAndDisabledPlayers) {
    // A frozen player takes the event and does nothing with it.
    p_.frozen = 1;
    // Forward is both held and pressed, so a step that went on would start a walk and write a
    // command entry. The event itself is still consumed, which is what lets Step return.
    p_.inputBuf.buttons[kFwd] = 1;
    Step({kFwd});
    EXPECT_EQ(p_.stateNo, 0);
    EXPECT_EQ(p_.cmdBuffer.next, 0);
    p_.frozen = 0;

    // Ignored input: the buttons are cleared and read again afterwards.
    p_.inputIgnored = 1;
    Step({kFwd});
    EXPECT_EQ(p_.inputBuf.buttons[kFwd], 0);
    EXPECT_EQ(p_.inputResync, 1);
    EXPECT_EQ(p_.stateNo, 0);
    // The resync reads the keys again through the player's key map. With the slots from 1 up
    // unassigned, it finds nothing held, and the request is cleared in one step.
    KeyMap keys;
    for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) keys[slot] = kKeyCodeNone;
    p_.keyMap = &keys;
    p_.inputIgnored = 0;
    Step();
    EXPECT_EQ(p_.inputResync, 0);

    // Before the scene takes input, nothing past the resync happens.
    round_.takesInput = 0;
    p_.inputBuf.buttons[kFwd] = 1;
    Step({kFwd});
    EXPECT_EQ(p_.stateNo, 0);
    EXPECT_EQ(p_.cmdBuffer.next, 0);
    round_.takesInput = 1;

    // Disabled input: commands cleared, no new moves, but a walk still stops.
    p_.inputDisabled = 1;
    // One step takes this from 9 to 0, so the timers are wiped and not counted down.
    p_.labelTimers[3] = 9;
    Step();
    EXPECT_EQ(p_.stateNo, 0);
    EXPECT_EQ(p_.labelTimers[3], 0);
    // Already walking this time: disabled input must still let the walk end in state 0.
    p_.stateNo = 20;
    Step();
    EXPECT_EQ(p_.stateNo, 0);
}

TEST_F(InputStepTest, PressingButtonsShortensTheRecoveryWhileBeingHit) {
    struct Case {
        const char* what;
        int32_t stateType;
        int32_t fallCount;
        bool event;
        int32_t want;
    };
    // One press turns 100 into 75 while lying and into 90 while falling. Lying needs no fallCount,
    // whereas in the air a count of 0 means no reduction. The last row shows that a step alone
    // does not lower the time.
    const Case cases[] = {
        {"lying", kStateTypeLying, 0, true, 75},
        {"falling", kStateTypeAir, 1, true, 90},
        {"not falling", kStateTypeAir, 0, true, 100},
        {"no press", kStateTypeLying, 0, false, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        p_.moveType = kMoveTypeHit;
        p_.stateType = k.stateType;
        p_.stateNo = 5050;
        p_.getHit.fallCount = k.fallCount;
        p_.getHit.recoverTime = 100;
        if (k.event) {
            Step({kA});
        } else {
            Step();
        }
        EXPECT_EQ(p_.getHit.recoverTime, k.want);
    }
}

TEST_F(InputStepTest, AHelperOfAComputerPlayerSharesItsCommandBuffer) {
    // Filled in by hand and never entered in vars_.players; the helper reaches the computer player
    // only through root. Its own input buffer is empty, so a matched command must come from the
    // root's entries.
    Player helper;
    helper.ai.aiForcedCommands[0] = -1;
    helper.charData = &charData_;
    helper.commands = &charData_.commands;
    helper.ownStates = &states_;
    helper.isHelper = 1;
    helper.root = &p_;
    helper.stateType = kStateTypeAir;
    helper.stateNo = 50;
    p_.ai.aiControlled = 1;
    CmdBufPush(&p_.cmdBuffer, 0x80, vars_.gameTime, 0);  // x
    // The root's flag is 0. The helper's 1 has to survive taking over the root's buffer, since hit
    // pause belongs to each player separately.
    helper.cmdBuffer.hitPause = 1;
    helper.hitPauseTime = 2;
    PlayerInputStep(&helper);
    EXPECT_EQ(helper.cmdBuffer.next, 1);
    EXPECT_EQ(helper.cmdBuffer.hitPause, 1);
    int32_t x = -1;
    for (size_t i = 0; i < charData_.commands.names.size(); ++i) {
        if (charData_.commands.names[i] == "x") x = charData_.commands.commands[i].label;
    }
    // The label is set although the helper is in hit pause: that stops the counting of timers, not
    // the matching.
    EXPECT_GT(helper.labelTimers[x], 0);

    // The computer's forced commands reach its helpers too.
    p_.ai.aiForcedCommands[0] = 7;
    // Ends the list after label 7. The helper's own list is empty, so the timer below can only be
    // set from the root's.
    p_.ai.aiForcedCommands[1] = -1;
    PlayerInputStep(&helper);
    EXPECT_EQ(helper.labelTimers[7], 1);
}

// A walk the engine may not go on with ends at once, as when nothing is held:
// without control, under "nowalk", or when a jump is refused.
TEST(InputStepWalk, AWalkThatMayNotGoOnEndsAtOnce) {
    struct Case {
        const char* what;
        int32_t var;  // the var that takes the walk away, or -1
        int32_t key;
        int32_t wantState;
    };
    const Case cases[] = {
        {"forward keeps walking", -1, KeySlotRight, 20},
        {"nowalk ends the walk", 1, KeySlotRight, 0},
        {"losing control ends the walk", 2, KeySlotRight, 0},
        {"a refused jump ends the walk", 2, KeySlotJump, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptWorld w;
        // Each controller waits for its own var, so a case switches one on by writing the var from
        // outside, and the row with -1 leaves both off.
        int32_t n = w.Load(ScriptChar().States(
            "[Statedef -2]\n[State -2, nowalk]\ntype = AssertSpecial\ntrigger1 = var(1)\nflag = nowalk\n"
            "[State -2, noctrl]\ntype = CtrlSet\ntrigger1 = var(2)\nvalue = 0\n"));
        ASSERT_GE(n, 0);
        Player* p = w.Add(1, n, 0.0f);
        w.Add(2, n, 200.0f);
        w.Press(1, KeySlotRight);
        w.Tick(3);
        // The walk must be under way before anything is taken away, as the cases are about going
        // on with it and not about starting it.
        ASSERT_EQ(p->stateNo, 20) << w.Console();
        if (c.var >= 0) p->var[c.var] = 1;
        w.Tick();  // the -2 state takes the walk away
        // Pressed only after the tick above has removed control; earlier, the jump would have been
        // granted. Forward has not been released, so the refused jump has to end the walk despite
        // it.
        if (c.key != KeySlotRight) w.Press(1, c.key);
        w.Tick(2);
        EXPECT_EQ(p->stateNo, c.wantState);
        if (c.wantState == 0) {
            // A previous state of 20 shows that the walk led straight to 0, with no other state in
            // between.
            EXPECT_EQ(p->prevStateNo, 20);
        }
    }
}

}  // namespace
