// The computer players on the default content use what the fighters are
// made of: at every level each fighter enters at least one of its projectile
// (1000), motion special (1100) and super (3000) within one match (with seed
// 4711 all but one side use all three), and what the fighters learn in the
// match is what their moves do. That every level's match ends is the
// end-to-end tests' part.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "game/fight/match.h"
#include "game/main/cmdline.h"
#include "game/main/startup.h"
#include "game/screens/select_file.h"
#include "graphics/render/render_target.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "tests/support/content_install.h"

namespace {

// Every state players 1 and 2 were seen in, and their characters. The
// fighters' commands ask the per-match generator on every tick the computer
// plays, so its import is where the players are looked at.
std::set<int32_t> Seen[2];
std::set<CharData*> Chars;
int32_t (*Random)() = nullptr;

int32_t WatchingRandom() {
    for (int32_t slot : {1, 2}) {
        if (slot < int32_t(Game->players.size()) && Game->players[size_t(slot)]) {
            const Player* p = Game->players[size_t(slot)];
            Seen[slot - 1].insert(p->stateNo);
            if (p->charData) Chars.insert(p->charData);
        }
    }
    return Random();
}

// One match of the two fighters, both played by the computer at the level;
// then, before the program's shutdown, done() looks at what was seen.
void PlayMatch(int32_t level, const std::function<void()>& done) {
    ContentInstall install;
    StartupArgs args;
    args.playerNames[0] = "kestrel";
    args.playerNames[1] = "gorran";
    args.ai[0] = args.ai[1] = 1;
    args.aiLevel = level;
    args.noSound = args.noJoy = 1;
    args.speedTest = 1;
    args.globalSeed = 4711;
    int32_t menuMode = 0;
    GameInit(args, &menuMode);
    ASSERT_NE(Game, nullptr);
    GfxSetRenderTarget(Game->frameBuffer);
    TimerSetTickRate(60);
    ASSERT_EQ(SelectAllocCharTable(), 1);
    GameQuickVsSetup(&args);
    Random = CharacterImport.randNextMatch;
    CharacterImport.randNextMatch = WatchingRandom;
    Seen[0].clear();
    Seen[1].clear();
    Chars.clear();
    EXPECT_EQ(GameMainLoop(menuMode), 1);
    CharacterImport.randNextMatch = Random;
    done();
    Chars.clear();
    GameDeinit(menuMode);
    LogReset();
}

TEST(AiOnTheDefaultContent, EveryLevelUsesBothFightersSpecialMoves) {
    for (int32_t level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        PlayMatch(level, [] {
            const int32_t kSpecials[] = {1000, 1100, 3000};
            for (int side = 0; side < 2; ++side) {
                int used = 0;
                for (int32_t state : kSpecials) used += int(Seen[side].count(state));
                EXPECT_GE(used, 1) << "player " << side + 1 << " used none of its special moves";
            }
        });
    }
}

// The fighters' projectiles are often launched from states the computer
// enters without a command, which no record follows. None of them may be
// taken as the attack of the next move recorded: no move of these fighters
// attacks on its first tick, and only the moves that launch a projectile
// (1000 and 3000) attack without a hit definition of their own. The tables
// looked at are the characters', which the players' learning was merged
// into when the match ended.
TEST(AiOnTheDefaultContent, LearnedMovesKeepTheirOwnAttacks) {
    for (int32_t level : {2, 5, 8}) {
        SCOPED_TRACE(level);
        PlayMatch(level, [] {
            EXPECT_EQ(Chars.size(), 2u);
            int32_t learned = 0;
            for (const CharData* cd : Chars) {
                for (const Pool<AiHint>* table : {cd->aiHints.ground, cd->aiHints.air}) {
                    ASSERT_NE(table, nullptr);
                    for (int32_t s = table->firstUsed; s <= table->lastUsed; ++s) {
                        if (!table->IsUsed(s)) continue;
                        const AiHint& h = *table->At(s);
                        SCOPED_TRACE(testing::Message() << cd->name << " state " << h.stateNo);
                        ++learned;
                        EXPECT_GT(h.activeTime.min, 0);
                        if (h.stateNo != 1000 && h.stateNo != 3000) {
                            EXPECT_NE(h.attr, 0);
                        }
                    }
                }
            }
            EXPECT_GT(learned, 0);
        });
    }
}

}  // namespace
