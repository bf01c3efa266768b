#include <cstring>

#include "character/ai/ai_block.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "services/core/gamevars.h"

void AiClearRuntime(Player* player) {
    AiBlock& ai = player->ai;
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
        m = CharRoundNo();
        base = 4;
    }
    if (!start) return base;
    int64_t s = start[0], a = start[1], e = end[0], b = end[1];
    int64_t level;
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
    if (n >= kAiCmdListSize - 1) return 0;
    list[n] = label;
    list[n + 1] = -1;
    return 1;
}

void AiForceCommands(Player* player) {
    const Player* r = player->root ? player->root : player;
    if (!r->ai.aiControlled) return;
    for (int32_t i = 0; i < kAiCmdListSize && r->ai.aiForcedCommands[i] != -1; ++i) {
        int32_t label = r->ai.aiForcedCommands[i];
        if (label >= 0 && label < kCmdLabelMax) player->labelTimers[label] = 1;
    }
}
