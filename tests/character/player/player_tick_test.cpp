#include "character/player/player_tick.h"

#include <gtest/gtest.h>

#include <string>

#include "character/player/player.h"
#include "tests/support/script_world.h"

namespace {

TEST(PlayerTickSmoke, TheTestFighterStandsAndWalks) {
    ScriptWorld w;
    int32_t ch = w.Load(ScriptChar());
    ASSERT_GE(ch, 0);
    Player* p = w.Add(1, ch, -50.0f);
    Player* q = w.Add(2, ch, 50.0f);
    w.Tick(10);
    EXPECT_EQ(p->stateNo, 0);
    EXPECT_EQ(q->stateNo, 0);
    EXPECT_EQ(w.Console(), "");
    w.Press(1, KeySlotRight);
    w.Tick(5);
    EXPECT_EQ(p->stateNo, 20) << w.Console();
    EXPECT_GT(p->posX, -50.0f);
    EXPECT_FLOAT_EQ(p->velX, 2.5f * 2 * 0.84f);  // walk.fwd, scale 2, friction
}

}  // namespace
