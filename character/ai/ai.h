// The computer player: the per-tick update, the event queue between computer
// players, the button helpers, the training dummy, the decision modes, and the
// recorder that learns every root player's moves.
#pragma once

#include <cstdint>

#include "character/ai/ai_block.h"

struct Player;

// Buttons of an InputBuf as the computer player drives them.
enum : int32_t {
    kAiButtonUp = 1,
    kAiButtonFwd = 2,
    kAiButtonDown = 3,
    kAiButtonBack = 4,
    kAiButtonA = 5,
    kAiButtonB = 6,
    kAiButtonC = 7,
    kAiButtonX = 8,
    kAiButtonY = 9,
    kAiButtonZ = 10,
    kAiButtonStart = 11,
    kAiButtonLast = 12,
};

// Decision modes.
enum : int32_t {
    kAiModeIdle = 0,
    kAiModeMove = 1,
    kAiModePerform = 2,
    kAiModeGuard = 3,
    kAiModeRandom = 4,
};

// Event kinds.
enum : int32_t {
    kAiEventNewMove = 0,
    kAiEventMoveOver = 1,
    kAiEventTaken = 2,
};

// One tick of a computer player: tidies contradictory inputs, feeds one
// queued input, or measures the threat and decides.
void AiUpdate(Player* player);
// The fight tick's computer-player step: the move-over events of players
// whose move has ended, AiUpdate for every active player, then every queue
// emptied.
void AiFightStep();
// The fight tick's recorder pass, highest slot first, for players not frozen;
// ran tells whether the player's own tick ran.
void AiRecordStep();

void AiCmdListCopy(const int32_t* source, int32_t* destination);

// Events: the number of queues the event entered.
int32_t AiEventBroadcast(Player* sender, int32_t kind, int32_t value, Pool<AiHint>* table);
// A copy of the first event of the kind (and sender, when given); sender null
// and kind -1 when there is none. Take marks the one found as taken.
AiEvent AiEventFind(Player* player, const Player* sender, int32_t kind);
AiEvent AiEventTake(Player* player, const Player* sender, int32_t kind);

// 1 when some active attacker (or a flying projectile) has the player within
// its guard distance.
int AiAnyAttackerInGuardDist(Player* player);

void AiPress(Player* player, int32_t button);    // when not held
void AiRelease(Player* player, int32_t button);  // when held
void AiReleaseAll(Player* player);
void AiReleaseDirections(Player* player);
void AiReleaseDirectionsExcept(Player* player, int32_t button);
void AiReleaseInputsExcept(Player* player, int32_t button);

void AiTrainingDummy(Player* dummy, Player* opponent);

// The decision loop and its parts.
void AiThink(Player* player, int32_t level);
int AiChooseMode(Player* player, int32_t level);
int AiModeIdle(Player* player);
int AiModeMove(Player* player);
int AiModePerformMove(Player* player);
int AiModeGuard(Player* player);
int AiModeRandom(Player* opponent, Player* player, int32_t level);
int AiPlanMove(Player* player, int32_t targetY, int32_t targetX);
int AiPointReached(Player* player, int32_t step);
// 100 when the attacker's move (hint, or the attacker's current one) would
// reach the defender, else 0.
int32_t AiHintReaches(Player* defender, Player* attacker, const AiHint* hint);
int32_t AiCollectMoves(Player* player);

// The hint table of a statetype: ground for S and C, air for A, else null.
Pool<AiHint>* AiTableFor(AiHintBlock* block, int32_t stateType);

// The move recorder.
int AiRecordStart(Player* player);
int AiRecordTick(Player* player, int32_t ran);
void AiRecordBoxExtents(Player* player, AiHint* hint);
void AiRecordStateExtents(Player* player);
void AiRecordClear(Player* player);
void AiNotifyStateChange(Player* player);
