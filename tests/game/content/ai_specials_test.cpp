// The computer players on the default content use what the fighters are
// made of: at every level each fighter enters at least one of its projectile
// (1000), motion special (1100) and super (3000) within one match (with seed
// 4711 all but one side use all three). That every level's match ends is
// the end-to-end tests' part.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// Every state players 1 and 2 were seen in. The fighters' commands ask the
// per-match generator on every tick the computer plays, so its import is
// where the states are looked at.
std::set<int32_t> Seen[2];
int32_t (*Random)() = nullptr;

int32_t WatchingRandom() {
    for (int32_t slot : {1, 2}) {
        if (slot < int32_t(Game->players.size()) && Game->players[size_t(slot)]) {
            Seen[slot - 1].insert(Game->players[size_t(slot)]->stateNo);
        }
    }
    return Random();
}

TEST(AiOnTheDefaultContent, EveryLevelUsesBothFightersSpecialMoves) {
    const int32_t kSpecials[] = {1000, 1100, 3000};
    for (int32_t level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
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
        EXPECT_EQ(GameMainLoop(menuMode), 1);
        CharacterImport.randNextMatch = Random;
        GameDeinit(menuMode);
        LogReset();
        for (int side = 0; side < 2; ++side) {
            int used = 0;
            for (int32_t state : kSpecials) used += int(Seen[side].count(state));
            EXPECT_GE(used, 1) << "player " << side + 1 << " used none of its special moves";
        }
    }
}

}  // namespace
