/*
 * Runs the computer players tick by tick and holds the helpers they act through. AiFightStep first
 * announces finished moves through the event queues, then lets AiUpdate choose for each active
 * player, and empties the queues last. Choices leave as button events in the player's input buffer
 * or as labels in aiForcedCommands, which AiForceCommands turns into label timers. The label lists
 * share one rule: -1 ends them, within ten slots.
 */
#include <cstring>

#include "character/ai/ai.h"
#include "character/ai/ai_block.h"
#include "character/fight/projectile.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "services/core/gamevars.h"

void AiClearRuntime(Player* player) {
    AiBlock& ai = player->ai;
    // The block is copied whole, reset, then restored field by field, so a field added later is
    // cleared unless it is also restored here. The hint tables are carried over as pointers;
    // nothing is freed or duplicated.
    AiBlock kept = ai;
    ai = AiBlock{};
    ai.aiLearning = kept.aiLearning;
    ai.aiHints = kept.aiHints;
    ai.aiRecord = kept.aiRecord;
    std::memcpy(ai.aiLastCommands, kept.aiLastCommands, sizeof ai.aiLastCommands);
    ai.aiLastCommandsTime = kept.aiLastCommandsTime;
    std::memcpy(ai.aiCommandUse, kept.aiCommandUse, sizeof ai.aiCommandUse);
    ai.aiLastProjectileId = kept.aiLastProjectileId;
    ai.aiSituation = kept.aiSituation;
    ai.aiLevel = kept.aiLevel;
    // Zeroing is not enough here: 0 is a usable label, so the list needs its -1 to count as empty.
    ai.aiForcedCommands[0] = -1;
    ai.aiEventCount = 0;
}

int32_t AiLevelCompute() {
    int32_t base = Game ? Game->settings.options.difficulty : 4;
    const int32_t* start = nullptr;
    const int32_t* end = nullptr;
    int32_t m = 0;
    int32_t arcade = CharArcadeSide();
    if (arcade != 0 && Game) {
        int32_t cpu = arcade == 1 ? 2 : 1;
        bool team = CharTeamLineupCount(cpu) > 1 || CharTeamLineupMode(cpu, 0) != 0;
        start = team ? Game->settings.teamAiRampStart : Game->settings.arcadeAiRampStart;
        end = team ? Game->settings.teamAiRampEnd : Game->settings.arcadeAiRampEnd;
        m = CharMatchNo() - 1;
    } else if (CharSurvivalSide() != 0 && Game) {
        start = Game->settings.survivalAiRampStart;
        end = Game->settings.survivalAiRampEnd;
        // Survival ignores the Difficulty option and ramps from a base of 4. It uses the round
        // number as it is, while the arcade ramp uses the match number less one.
        m = CharRoundNo();
        base = 4;
    }
    if (!start) return base;
    int64_t s = start[0], a = start[1], e = end[0], b = end[1];
    int64_t level;
    // The two end cases come first, so the division is reached only with s < m < e and never
    // divides by zero. With base 4, start {2, 0}, end {6, 4} and m = 4, the level is 4 + 0 + 2 * 4
    // / 4 = 6.
    if (m <= s)
        level = base + a;
    else if (m >= e)
        level = base + b;
    else
        level = base + a + (m - s) * (b - a) / (e - s);
    return level < 1 ? 1 : level > 8 ? 8 : int32_t(level);
}

int AiCmdListAdd(int32_t* list, int32_t label) {
    int32_t n = 0;
    while (n < kAiCmdListSize && list[n] != -1) ++n;
    // The tenth slot is kept for the closing -1, so a list with nine labels is left unchanged.
    // Duplicates are not looked for.
    if (n >= kAiCmdListSize - 1) return 0;
    list[n] = label;
    list[n + 1] = -1;
    return 1;
}

void AiForceCommands(Player* player) {
    const Player* r = player->root ? player->root : player;
    // The root's flag decides, so a helper's own aiControlled has no say.
    if (!r->ai.aiControlled) return;
    for (int32_t i = 0; i < kAiCmdListSize && r->ai.aiForcedCommands[i] != -1; ++i) {
        int32_t label = r->ai.aiForcedCommands[i];
        if (label >= 0 && label < kCmdLabelMax) player->labelTimers[label] = 1;
    }
}

// Copies at most nine labels and closes the result itself, so a source without its -1 is cut, not
// overrun. Slots after the end keep their old values.
void AiCmdListCopy(const int32_t* source, int32_t* destination) {
    int32_t n = 0;
    for (; n < kAiCmdListSize - 1 && source[n] != -1; ++n) destination[n] = source[n];
    destination[n] = -1;
}

namespace {

bool Held(const Player* p, int32_t button) {
    return p->inputBuf.buttons[button] != 0;
}

template <class F>
void ForEachActivePlayer(F&& f) {
    if (!Game) return;
    for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
        Player* q = PlayerAtSlot(s);
        if (q && q->active) f(q);
    }
}

bool Matches(const AiEvent& e, const Player* sender, int32_t kind) {
    return e.kind == kind && (!sender || e.sender == sender);
}

// Finds the oldest match; a null sender matches any. The pointer leads into the queue itself,
// which lets AiEventTake mark the entry in place.
AiEvent* FindEvent(Player* player, const Player* sender, int32_t kind) {
    AiBlock& ai = player->ai;
    int32_t n = ai.aiEventCount < kAiEventMax ? ai.aiEventCount : kAiEventMax;
    for (int32_t i = 0; i < n; ++i) {
        if (Matches(ai.aiEvents[i], sender, kind)) return &ai.aiEvents[i];
    }
    return nullptr;
}

}  // namespace

// Pushes an event only when the button is not already held, so callers can ask for the same button
// every tick.
void AiPress(Player* player, int32_t button) {
    if (!Held(player, button)) InputBufPush(&player->inputBuf, button);
}

void AiRelease(Player* player, int32_t button) {
    if (Held(player, button)) InputBufPush(&player->inputBuf, button + kInputBufReleaseBit);
}

void AiReleaseAll(Player* player) {
    for (int32_t b = kAiButtonUp; b <= kAiButtonLast; ++b) AiRelease(player, b);
}

void AiReleaseDirections(Player* player) {
    for (int32_t b = kAiButtonUp; b <= kAiButtonBack; ++b) AiRelease(player, b);
}

void AiReleaseDirectionsExcept(Player* player, int32_t button) {
    for (int32_t b = kAiButtonUp; b <= kAiButtonBack; ++b)
        if (b != button) AiRelease(player, b);
}

void AiReleaseInputsExcept(Player* player, int32_t button) {
    for (int32_t b = kAiButtonUp; b <= kAiButtonLast; ++b)
        if (b != button) AiRelease(player, b);
}

// Queues the event for every active computer player but the sender and returns how many got it. A
// full queue keeps its ten older events and drops the new one.
int32_t AiEventBroadcast(Player* sender, int32_t kind, int32_t value, Pool<AiHint>* table) {
    int32_t count = 0;
    ForEachActivePlayer([&](Player* q) {
        AiBlock& ai = q->ai;
        if (q == sender || !ai.aiControlled || ai.aiEventCount >= kAiEventMax) return;
        if (ai.aiEventCount < 0) ai.aiEventCount = 0;
        ai.aiEvents[ai.aiEventCount++] = AiEvent{sender, kind, value, table};
        ++count;
    });
    return count;
}

AiEvent AiEventFind(Player* player, const Player* sender, int32_t kind) {
    const AiEvent* e = FindEvent(player, sender, kind);
    return e ? *e : AiEvent{nullptr, -1, 0, nullptr};
}

AiEvent AiEventTake(Player* player, const Player* sender, int32_t kind) {
    AiEvent* e = FindEvent(player, sender, kind);
    if (!e) return AiEvent{nullptr, -1, 0, nullptr};
    AiEvent found = *e;
    // The entry is marked, not removed, so the others keep their order; its slot stays counted
    // until AiFightStep empties the queue.
    e->kind = kAiEventTaken;
    return found;
}

int AiAnyAttackerInGuardDist(Player* player) {
    int found = 0;
    ForEachActivePlayer([&](Player* q) {
        // A return here ends only this player's turn, so the walk goes on but skips the remaining
        // tests.
        if (found) return;
        if (q->moveType != kMoveTypeAttack && ProjCountActive(q->projectiles) == 0) return;
        found = PlayerInAttackGuardDist(q, player) ? 1 : 0;
    });
    return found;
}

void AiUpdate(Player* player) {
    AiBlock& ai = player->ai;
    if (!ai.aiControlled || !player->p2 || !player->p2->active) return;
    // Cleared before any choice is made, so a forced command does not outlast its tick.
    ai.aiForcedCommands[0] = -1;
    if (CharRoundState() != kRoundStateFight) {
        AiReleaseAll(player);
        return;
    }
    // Opposite directions are not left held together: back wins while guarding, forward otherwise.
    if (Held(player, kAiButtonFwd) && Held(player, kAiButtonBack))
        AiRelease(player, player->guardFlag ? kAiButtonFwd : kAiButtonBack);
    if (Held(player, kAiButtonUp) && Held(player, kAiButtonDown)) AiRelease(player, kAiButtonUp);
    // While queued input remains, one event is fed and the tick ends, so no new decision cuts into
    // the sequence.
    if (int32_t event = InputBufPop(&ai.aiPendingInput)) {
        InputBufPush(&player->inputBuf, event);
        return;
    }
    ai.aiThreat = AiAnyAttackerInGuardDist(player);
    if (CharGameType() == kGameTypeTraining && ai.aiDummyControl == 0)
        AiTrainingDummy(player, player->p2);
    else
        AiThink(player, ai.aiLevel);
}

void AiFightStep() {
    ForEachActivePlayer([](Player* p) {
        if (!p->ai.aiStateChanged) return;
        // A move is over once the player is idle with control, is in custom states or is being
        // hit. Clearing aiStateChanged makes the event go out once per change.
        bool over =
            (p->moveType == kMoveTypeIdle && p->ctrl) || p->customStates || p->moveType == kMoveTypeHit;
        if (!over) return;
        p->ai.aiStateChanged = 0;
        AiEventBroadcast(p, kAiEventMoveOver, -1, nullptr);
    });
    // A separate pass, so that every player decides with all of this tick's move-over events
    // queued, whatever its slot.
    ForEachActivePlayer([](Player* p) { AiUpdate(p); });
    ForEachActivePlayer([](Player* p) { p->ai.aiEventCount = 0; });
}

void AiRecordStep() {
    if (!Game) return;
    for (int32_t s = Game->lastActive; s >= Game->firstActive; --s) {
        Player* p = PlayerAtSlot(s);
        if (!p || !p->active || p->frozen) continue;
        // A slot outside ranThisTick counts as not having run; the recorder is still called for
        // it, with 0.
        bool ran = s >= 0 && size_t(s) < Game->ranThisTick.size() && Game->ranThisTick[size_t(s)];
        AiRecordTick(p, ran ? 1 : 0);
    }
}
