// The computer-player block of every Player: its decision state, event queue,
// command label lists, learned tables and move recorder.
#pragma once

#include <cstdint>

#include "character/ai/ai_hint.h"
#include "services/input/input.h"

struct Player;

// A command label list: labels ended by -1; empty has -1 first.
using AiCmdList = int32_t[kAiCmdListSize];

struct AiEvent {
    Player* sender;
    int32_t kind;   // 0 entered a state by a command, 1 move over, 2 taken
    int32_t value;  // kind 0: the state number (0 without a hint table); kind 1: -1
    Pool<AiHint>* table;
};

constexpr int32_t kAiEventMax = 10;
constexpr int32_t kAiCandidateMax = 49;

// The move being recorded.
struct AiMoveRecord {
    int32_t state;  // 0 not recording, 1 before the attack was seen, 2 attack seen
    int32_t ticks;
    int32_t startStateType;
    int32_t startX;
    int32_t startY;
    int32_t startFacing;
    int32_t lastSerial;
    int32_t trackedProjectile;
    int32_t phaseLatch;
    AiHint hint;
};

// One movement step of a plan: kind 0 none, 1 walk, 2 jump; the target in stage units.
struct AiPlanStep {
    int32_t kind;
    int32_t x;
    int32_t y;
};

struct AiBlock {
    int32_t aiControlled;
    int32_t aiMode;  // 0 idle, 1 move to a point, 2 learned move, 3 guard, 4 random play
    int32_t aiPrevMode;
    int32_t aiModeTicks;
    int32_t aiStepKind;
    int32_t aiStepTicks;
    int32_t aiStepStartX;
    int32_t aiStepStartY;
    AiPlanStep aiPlan[2];
    int32_t aiPlanStep;
    AiHint* aiChosenHint;
    int32_t aiNeededStateType;
    int32_t aiCommandIssued;
    AiHint* aiCurrentHint;
    Player* aiWatched;
    AiHint aiWatchedHint;
    int32_t aiWatching;
    int32_t aiWatchTicks;
    int32_t aiGuardCooldown;
    int32_t aiGuardCrouch;
    AiHint* aiCandidates[kAiCandidateMax + 1];  // ended by null
    int32_t aiCandidateCount;
    AiEvent aiEvents[kAiEventMax];
    int32_t aiEventCount;
    int32_t aiStateChanged;
    // Training dummy.
    int32_t aiDummyControl;
    int32_t aiDummyMode;
    int32_t aiDummyGuard;
    int32_t aiDummyNear;
    int32_t aiDummyFar;
    int32_t aiDummyJam;
    int32_t aiDummyCooldown;
    InputBuf aiPendingInput;  // queued events, one fed per tick
    int32_t aiThreat;
    // From aiLearning through aiLevel survive AiClearRuntime.
    int32_t aiLearning;
    AiHintBlock aiHints;
    AiMoveRecord aiRecord;
    AiCmdList aiLastCommands;
    int32_t aiLastCommandsTime;
    AiCmdList aiCommandUse;
    int32_t aiLastProjectileId;
    AiSituation aiSituation;
    int32_t aiLevel;
    AiCmdList aiForcedCommands;
};

// Zeroes the run-time part of the block; the learned-AI fields, the label
// lists, the last projectile, the situation and the level stay.
void AiClearRuntime(Player* player);
// The AI level for a player being made: the Difficulty option, or a ramp
// over the matches of an arcade run or the rounds of a survival run.
int32_t AiLevelCompute();
// Appends a label to a label list: 0 when it already holds 9.
int AiCmdListAdd(int32_t* list, int32_t label);
// A computer player's chosen commands, made active for one tick in the
// player's label timers; a helper takes its root's.
void AiForceCommands(Player* player);
