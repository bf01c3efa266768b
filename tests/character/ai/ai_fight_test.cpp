#include <gtest/gtest.h>

#include <cstdint>

#include "character/ai/ai.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "tests/support/script_world.h"

namespace {

// A seeded generator for the per-match random numbers, so a fight of
// computer players plays the same way every run.
uint32_t Seed = 1;
int32_t SeededRandom() {
    Seed = Seed * 1103515245u + 12345u;
    return int32_t((Seed >> 1) & 0x7FFFFFFF);
}

// The test fighter in slots 1 and 2, 40 units apart: close enough for the
// light punch (x) to reach.
TEST(AiFightTest, EveryLevelBelowTheTopLandsHitsOnAnIdleFighter) {
    for (int32_t level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        ScriptWorld w;
        int32_t ch = w.Load(ScriptChar());
        ASSERT_GE(ch, 0);
        Seed = uint32_t(level);
        CharacterImport.randNextMatch = SeededRandom;
        Player* cpu = w.Add(1, ch, -20.0f);
        Player* idle = w.Add(2, ch, 20.0f);
        cpu->ai.aiControlled = 1;
        cpu->ai.aiLevel = level;
        int32_t attacks = 0;
        int32_t before = kMoveTypeIdle;
        for (int t = 0; t < 1800; ++t) {
            w.Tick();
            if (cpu->moveType == kMoveTypeAttack && before != kMoveTypeAttack) ++attacks;
            before = cpu->moveType;
        }
        if (level < 9) {
            EXPECT_GT(attacks, 0);
            EXPECT_LT(idle->life, idle->lifeMax);
        } else {
            // The top level plays no random moves: with nothing to answer it waits.
            EXPECT_EQ(attacks, 0);
            EXPECT_EQ(idle->life, idle->lifeMax);
        }
    }
}

}  // namespace
