// The continue screen over the fight scene: the losing arcade player stands
// there with its reflection on the floor while the question waits; the
// winner is not shown.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/stage.h"
#include "game/screens/motif.h"
#include "game/screens/vs_screen.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Lit pixels of the frame in the rectangle.
int32_t Lit(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const auto* p = reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    int32_t lit = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) lit += p[size_t(y) * size_t(Target.width) + size_t(x)] != 0;
    }
    return lit;
}

TEST(ContinueScene, TheArcadePlayerStandsThereWithItsReflection) {
    TempDir dir;
    RoundWorld w(true);
    // On the black floor of this stage only the fighters and their
    // reflections show.
    StageText().Set("Reflection", "intensity", "128").Write("stages/draw.def");
    w.Fight().stagePath = "stages/draw.def";
    ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    Game->motif = new Motif();
    Game->unthrottled = 1;
    w.Fight().arcadeSide = 1;
    GfxClear(0);
    // The window closes at once: No, and the eight ticks of the fade-out.
    QuitRequested = 1;
    EXPECT_EQ(ContinueScreenRun(), 0);
    QuitRequested = 0;

    const Player* p1 = w.P(1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->stateNo, 5500);
    const int32_t x = int32_t(p1->screenX), ground = int32_t(p1->screenY);
    EXPECT_GT(Lit(x - 40, 0, x + 40, ground - 1), 0) << "no fighter drawn";
    EXPECT_GT(Lit(x - 40, ground + 1, x + 40, Target.height - 1), 0) << "no reflection drawn";
    // Only the arcade side is on the screen.
    EXPECT_EQ(Lit(0, 0, x - 41, Target.height - 1) + Lit(x + 41, 0, Target.width - 1, Target.height - 1), 0);
    delete Game->motif;
    Game->motif = nullptr;
}

}  // namespace
