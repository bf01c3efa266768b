// Learned-AI records: one learned move per state number in a ground and an
// air table, kept per character and per player.
#pragma once

#include <cstdint>

#include "services/core/containers.h"

// One learned number. A fresh sample v is {v, v, v, 0}.
struct AiStat {
    float mean;
    int32_t min;
    int32_t max;
    float spread;  // running mean of the absolute change of the mean
};

// Extents of a set of boxes; only the means are used. A left mean of -FLT_MAX
// marks an empty record.
struct AiExtents {
    AiStat left;
    AiStat top;
    AiStat right;
    AiStat bottom;
};

// What the player was doing just before the controller that started a move.
struct AiSituation {
    int32_t stateNo;
    int32_t stateType;
    int32_t moveType;
    int32_t ctrl;
};

constexpr int32_t kAiSituationMax = 32;
constexpr int32_t kAiCmdListSize = 10;
constexpr int32_t kAiPhaseCount = 3;  // 0 no contact, 1 guarded, 2 hit

// time, x and y of one moment of a move.
struct AiMoment {
    AiStat time;
    AiStat x;
    AiStat y;
};

// One learned move; the hint file holds these field by field (1204 bytes).
struct AiHint {
    AiSituation situations[kAiSituationMax];
    int32_t situationCount;
    int32_t stateNo;  // the entry's key in its table
    int32_t stateType;
    int32_t commands[kAiCmdListSize];  // labels that led to the move, ended by -1
    AiStat activeTime;
    AiStat activeX;
    AiStat activeY;
    AiMoment active[kAiPhaseCount];
    AiExtents attackExtents;
    AiExtents bodyExtents;
    int32_t hitFlag;       // -1 when merged moves disagree
    int32_t guardFlag;     // likewise
    int32_t attr;          // -1 when merged moves disagree, 0 when none was recorded
    int32_t reversalAttr;  // likewise
    AiStat damage;
    AiMoment control[kAiPhaseCount];
    AiMoment end[kAiPhaseCount];
};

constexpr int32_t kAiGroundTableSize = 80;
constexpr int32_t kAiAirTableSize = 40;

// Stance extents, in this order.
enum : int32_t {
    kAiStanceStand = 0,   // state 0
    kAiStanceWalk = 1,    // state 20
    kAiStanceCrouch = 2,  // state 11
    kAiStanceJump = 3,    // state 50
    kAiStanceCount = 4,
};

// Entries have tag 0 and the state number as key. The block owns its pools.
struct AiHintBlock {
    Pool<AiHint>* ground;               // moves started standing or crouching
    Pool<AiHint>* air;                  // moves started in the air
    AiExtents stances[kAiStanceCount];  // raw body-box extents
};

struct Player;

// Sets up a player's learned-AI block: learning on, empty tables, no
// projectile taken, level 4. 0 when a table cannot be made.
int AiInitPlayer(Player* player);
int AiHintTablesCreate(AiHintBlock* block);
void AiHintTablesFree(AiHintBlock* block);  // zeroes the block
void AiHintTablesClear(AiHintBlock* block);
int AiHintTablesMerge(AiHintBlock* destination, const AiHintBlock* source);
// Reads a hint file into a character's block, whose tables are made afresh
// (empty when the file fails). 0 when the file is missing (no message) or
// broken (the reason in ErrorMessage); what was read before a fault stays.
int AiHintsLoad(const char* path, AiHintBlock* block);
// Writes a block to a hint file (both tables needed) where no file is or
// over a hint file only: 1, or 0 with the file there, if any, left as it was
// and the reason in the status log.
int AiHintsSave(const char* path, const AiHintBlock* block);
// phase 0, 1 or 2, or -1 for all.
void AiHintMerge(AiHint* destination, const AiHint* source, int32_t phase);
