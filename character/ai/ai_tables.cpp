/*
 * Keeps the learned moves of a player in a ground and an air pool, keyed by state number, and
 * blends new observations into them. AiHintMerge does the blending: the recorder passes it one
 * finished move and its contact phase, while AiHintTablesMerge runs it over whole tables with
 * phase -1, meaning all phases. A slot time of 0 and the mark in an extent's left mean stand for
 * "nothing learned", and both are tested before averaging. AiInitPlayer creates the pools that the
 * recorder later fills.
 */
#include <cfloat>
#include <cmath>
#include <cstring>

#include "character/ai/ai_block.h"
#include "character/ai/ai_hint.h"
#include "character/player/player.h"

namespace {

constexpr float kAiEmptyExtents = -FLT_MAX;

bool ExtentsEmpty(const AiExtents& e) {
    return e.left.mean == kAiEmptyExtents;
}

// The mean moves 5% toward the new value: 20 merged with 40 gives 21, and a spread of 0 becomes 20
// * 0.05 = 1. The old mean is saved first because the spread measures the distance from it.
void StatMerge(AiStat* d, const AiStat& s) {
    float old = d->mean;
    d->mean = d->mean * 0.95f + s.mean * 0.05f;
    if (s.min < d->min) d->min = s.min;
    if (s.max > d->max) d->max = s.max;
    d->spread = std::fabs(std::trunc(s.mean - old)) * 0.05f + d->spread * 0.95f;
}

void MomentMerge(AiMoment* d, const AiMoment& s) {
    StatMerge(&d->time, s.time);
    StatMerge(&d->x, s.x);
    StatMerge(&d->y, s.y);
}

void ExtentsMerge(AiExtents* d, const AiExtents& s) {
    // An empty side must never reach StatMerge, where the huge negative mark would swamp the mean.
    if (ExtentsEmpty(s)) return;
    if (ExtentsEmpty(*d)) {
        *d = s;
        return;
    }
    StatMerge(&d->left, s.left);
    StatMerge(&d->top, s.top);
    StatMerge(&d->right, s.right);
    StatMerge(&d->bottom, s.bottom);
}

// Slots of one kind per phase, merged when both hold something.
void PhaseSlotsMerge(AiMoment* d, const AiMoment* s, int32_t phase) {
    for (int32_t k = 0; k < kAiPhaseCount; ++k) {
        if (phase != -1 && k != phase) continue;
        if (std::trunc(s[k].time.mean) == 0.0f) continue;
        // An empty slot is copied over, not averaged: blending a time of 12 into 0 would give 0.6,
        // which reads as empty again.
        if (std::trunc(d[k].time.mean) != 0.0f)
            MomentMerge(&d[k], s[k]);
        else
            d[k] = s[k];
    }
}

// Fails only if a missing destination pool cannot be created. A null source counts as success.
bool TableMerge(Pool<AiHint>** destination, const Pool<AiHint>* source) {
    if (!source) return true;
    if (!*destination) {
        *destination = PoolCreate<AiHint>(source->capacity);
        if (!*destination) return false;
    }
    Pool<AiHint>* d = *destination;
    if (source->usedCount == 0) return true;
    for (int32_t s = source->firstUsed; s <= source->lastUsed; ++s) {
        if (!source->IsUsed(s)) continue;
        const AiHint& hint = *source->At(s);
        AiHint* found = PoolFindPtr(d, 0, hint.stateNo);
        if (found)
            AiHintMerge(found, &hint, -1);
        else
            PoolAdd(d, hint, 0, hint.stateNo);  // a full table skips it
    }
    return true;
}

// Empties the pool but keeps its storage. The counters must be reset together with the slots,
// since searches and merges rely on them.
void TableClear(Pool<AiHint>* pool) {
    if (!pool) return;
    for (PoolSlot& slot : pool->slots) slot = PoolSlot{};
    pool->usedCount = 0;
    pool->cursor = 0;
    pool->firstUsed = 0;
    pool->lastUsed = 0;
}

}  // namespace

// Existing pools are kept, but the stance extents are emptied on every successful call.
int AiHintTablesCreate(AiHintBlock* block) {
    if (!block->ground) block->ground = PoolCreate<AiHint>(kAiGroundTableSize);
    if (!block->ground) return 0;
    if (!block->air) block->air = PoolCreate<AiHint>(kAiAirTableSize);
    if (!block->air) return 0;
    for (AiExtents& e : block->stances) e.left.mean = kAiEmptyExtents;
    return 1;
}

void AiHintTablesFree(AiHintBlock* block) {
    PoolFree(block->ground);
    PoolFree(block->air);
    *block = AiHintBlock{};
}

// The stance extents stay as they are; only the moves are forgotten.
void AiHintTablesClear(AiHintBlock* block) {
    TableClear(block->ground);
    TableClear(block->air);
}

// If the air table fails, the ground table has already been merged. Stances are not carried over.
int AiHintTablesMerge(AiHintBlock* destination, const AiHintBlock* source) {
    if (!TableMerge(&destination->ground, source->ground)) return 0;
    if (!TableMerge(&destination->air, source->air)) return 0;
    return 1;
}

void AiHintMerge(AiHint* d, const AiHint* s, int32_t phase) {
    int32_t count = s->situationCount < kAiSituationMax ? s->situationCount : kAiSituationMax;
    for (int32_t i = 0; i < count && d->situationCount < kAiSituationMax; ++i) {
        bool known = false;
        for (int32_t j = 0; j < d->situationCount && !known; ++j)
            known = d->situations[j].stateNo == s->situations[i].stateNo;
        // Situations are distinct by state number. Once the list is full, further ones are
        // dropped.
        if (!known) d->situations[d->situationCount++] = s->situations[i];
    }
    // The newest command replaces the old one, and -1 ends the list.
    d->commands[0] = s->commands[0];
    d->commands[1] = -1;
    StatMerge(&d->activeTime, s->activeTime);
    StatMerge(&d->activeX, s->activeX);
    StatMerge(&d->activeY, s->activeY);
    PhaseSlotsMerge(d->active, s->active, phase);
    ExtentsMerge(&d->attackExtents, s->attackExtents);
    ExtentsMerge(&d->bodyExtents, s->bodyExtents);
    // Observations that disagree turn the flag into -1, meaning mixed; GuardGoesOn then takes no
    // stance from it. For attr and reversalAttr below, a 0 on either side counts as unknown and
    // changes nothing.
    if (d->hitFlag != s->hitFlag) d->hitFlag = -1;
    if (d->guardFlag != s->guardFlag) d->guardFlag = -1;
    if (d->attr != s->attr && d->attr != 0 && s->attr != 0) d->attr = -1;
    if (d->reversalAttr != s->reversalAttr && d->reversalAttr != 0 && s->reversalAttr != 0)
        d->reversalAttr = -1;
    StatMerge(&d->damage, s->damage);
    PhaseSlotsMerge(d->control, s->control, phase);
    // The phase is not consulted here: a slot the source never filled has time 0 and is skipped
    // anyway.
    for (int32_t k = 0; k < kAiPhaseCount; ++k) {
        if (s->end[k].time.mean == 0.0f) continue;
        if (d->end[k].time.mean != 0.0f)
            MomentMerge(&d->end[k], s->end[k]);
        else
            d->end[k] = s->end[k];
    }
}

int AiInitPlayer(Player* player) {
    player->ai.aiLearning = 1;
    if (!AiHintTablesCreate(&player->ai.aiHints)) return 0;
    // The recorder takes any value other than -1 for a newly launched projectile.
    player->ai.aiLastProjectileId = -1;
    player->ai.aiLevel = 4;
    return 1;
}
