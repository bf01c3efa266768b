// What the game loop puts on the screen of a real fight: the fighters, their
// floor shadows, their afterimage trails and their collision boxes, each
// told apart by a fight without that part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/main/startup.h"
#include "graphics/render/render_target.h"
#include "services/core/error_state.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kOwnStates[] = "; Test fighter: its own moves.";

struct Shot {
    std::vector<uint16_t> pixels;
    float x1 = 0.0f, x2 = 0.0f;  // the fighters' screen positions
    int32_t ground = 0;
    int32_t width = 0, height = 0;
};

// The frame after `ticks` ticks of the fight of two test fighters, each
// running the controllers of `always` in every tick; with boxes, the
// collision-box display on.
Shot Fight(const std::string& always, int32_t ticks, bool boxes = false) {
    ScriptChar fighter;
    if (!always.empty())
        fighter.Edit("testchar.st", kOwnStates, "[Statedef -2]\n" + always + "\n" + kOwnStates);
    RoundWorld w(fighter);
    // On the black floor of this stage only the reflection shows.
    StageText().Set("Reflection", "intensity", "128").Write("stages/draw.def");
    w.Fight().stagePath = "stages/draw.def";
    EXPECT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    Game->unthrottled = 1;
    w.Fight().afterImages = AfterImagePoolCreate(4);
    RoundReset();
    while (w.Round().state != kRoundFight || w.Round().stateTick <= 1) RoundStateUpdate();
    w.Fight().clsnDisplay = boxes ? 1 : 0;
    for (int32_t i = 0; i < ticks; ++i) {
        QuitRequested = 1;  // one tick a call
        EXPECT_EQ(GameLoop(kScreenFight), 1);
    }
    QuitRequested = 0;
    Shot shot;
    const auto* p = reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    shot.pixels.assign(p, p + size_t(Target.width) * size_t(Target.height));
    shot.x1 = w.P(1)->screenX;
    shot.x2 = w.P(2)->screenX;
    shot.ground = int32_t(w.P(1)->screenY);
    shot.width = Target.width;
    shot.height = Target.height;
    for (int32_t slot : {1, 2}) PlayerReleaseAfterImage(w.P(slot));
    AfterImagePoolDestroy(w.Fight().afterImages);
    w.Fight().afterImages = nullptr;
    return shot;
}

// The columns and rows where two frames differ.
struct Diff {
    int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
};
Diff Compare(const Shot& a, const Shot& b) {
    Diff d;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            size_t i = size_t(y) * size_t(a.width) + size_t(x);
            if (a.pixels[i] == b.pixels[i]) continue;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
            ++d.count;
        }
    }
    return d;
}

bool Covers(const Diff& d, float x) {
    return d.left <= int32_t(x) && int32_t(x) <= d.right;
}

TEST(LoopDraw, AFightShowsTheFightersTheirShadowsTrailsAndBoxes) {
    TempDir dir;
    const std::string assert = "[State -2, hide]\ntype = AssertSpecial\ntrigger1 = 1\nflag = ";
    const Shot shown = Fight("", 3);
    const Shot hidden = Fight(assert + "invisible\n", 3);
    const Shot unshadowed = Fight(assert + "noshadow\n", 3);

    // Both fighters stand there, above the ground line.
    Diff bodies = Compare(shown, hidden);
    ASSERT_GT(bodies.count, 0) << "no fighter drawn";
    EXPECT_TRUE(Covers(bodies, shown.x1));
    EXPECT_TRUE(Covers(bodies, shown.x2));
    EXPECT_LT(bodies.top, shown.ground);

    // Their reflections lie on the floor below their feet.
    Diff shadows = Compare(shown, unshadowed);
    ASSERT_GT(shadows.count, 0) << "no reflection drawn";
    EXPECT_TRUE(Covers(shadows, shown.x1));
    EXPECT_TRUE(Covers(shadows, shown.x2));
    EXPECT_GE(shadows.top, shown.ground);

    // Moving fighters leave a trail behind them.
    const std::string move = "[State -2, move]\ntype = PosAdd\ntrigger1 = 1\nx = 3\n";
    const std::string trail =
        "[State -2, trail]\ntype = AfterImage\ntrigger1 = !var(30)\ntime = -1\nlength = 12\n"
        "framegap = 2\n[State -2, once]\ntype = VarSet\ntrigger1 = 1\nv = 30\nvalue = 1\n";
    const Shot moving = Fight(move, 12);
    const Shot trailing = Fight(move + trail, 12);
    Diff trails = Compare(moving, trailing);
    ASSERT_GT(trails.count, 0) << "no trail drawn";
    EXPECT_LT(trails.top, moving.ground);

    // The collision-box display draws over both fighters.
    Diff boxes = Compare(shown, Fight("", 3, true));
    ASSERT_GT(boxes.count, 0) << "no collision boxes drawn";
    EXPECT_TRUE(Covers(boxes, shown.x1));
    EXPECT_TRUE(Covers(boxes, shown.x2));
    EXPECT_LT(boxes.top, shown.ground);
}

}  // namespace
