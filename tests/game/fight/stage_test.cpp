// The version keys, the stage background's tick and placement with the
// linked ground line, and the black bars over uncovered rows.
#include <gtest/gtest.h>

#include <cmath>

#include "game/fight/fight_vars.h"
#include "graphics/scene/bg.h"
#include "services/core/error_state.h"
#include "tests/support/blit_scene.h"
#include "tests/support/fight_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StageVersion, KeysPackNumbersAndDatesWithinBounds) {
    struct Case {
        const char* text;
        int32_t engine;
        int32_t date;
    };
    const Case cases[] = {
        {"1.0", 0x01000000, 0x01000000},
        {"1.01", 0x01000100, 0x01000100},
        {"1.1", 0x01010A00, 0x01010A00},
        {"0.99", 0x00096300, 0x00096300},
        {"12,25,2008", 20081225 - 0x1000000, 20081225 - 0x1000000},
        // Dates pack below 1.0 only up to 20090900.
        {"12,01,2009", 0, 0},
        {"4,14,2002", 20020414 - 0x1000000, 20020414 - 0x1000000},
        // Read as "%i" reads: 09 is an octal 0 followed by a 9.
        {"09,14,2002", 0, 0},
        // A number of 100 or more would not fit its byte.
        {"100", 0, 0},
        {"99.5", 0x63053200, 0x63053200},
        {"1000000", 0, 0},
        {"1.0a", 0, 0},
        {"-1", 0, 0},
        {"", 0, 0},
        {"..", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionFromEngineKey(c.text), c.engine);
        EXPECT_EQ(VersionFromDateKey(c.text), c.date);
    }
    EXPECT_EQ(VersionFromEngineKey(nullptr), 0);
    EXPECT_EQ(VersionFromDateKey(nullptr), 0);
    EXPECT_EQ(VersionTextIsNumeric("1.2.3"), 1);
    EXPECT_EQ(VersionTextIsNumeric("1 "), 0);
    EXPECT_EQ(VersionTextIsNumeric(""), 0);
}

class StageBgTest : public TempDirTest {
protected:
    void SetUp() override {
        StageText text;
        text.Set("BG Floor", "id", "3")
            .Set("BG Floor", "start", "0, 10")
            .Set("BG Floor", "velocity", "1, 0")
            .Set("StageInfo", "zoffsetlink", "3")
            .Set("StageInfo", "yscale", "1.5");
        text.Write("stages/bg.def");
        world_.Fight().stagePath = "stages/bg.def";
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        bg_ = world_.Fight().stageBg;
        BgReset(bg_);
    }
    FightWorld world_;
    BgSet* bg_ = nullptr;
};

TEST_F(StageBgTest, BackgroundTicksOnlyWhileNothingHoldsIt) {
    FightVars& f = world_.Fight();
    GameVars& g = world_.Vars();
    StageUpdateBG();
    EXPECT_EQ(bg_->time, 1);
    struct Hold {
        const char* what;
        void (*set)(FightVars&, GameVars&);
    };
    const Hold holds[] = {
        {"paused", [](FightVars&, GameVars& g) { g.paused = 1; }},
        {"slow motion between steps", [](FightVars&, GameVars& g) { g.slowMotionAccumulator = -50; }},
        {"a pause with pausebg",
         [](FightVars&, GameVars& g) {
             g.activePause = 1;
             g.pauses[1].pauseBg = 1;
         }},
        {"a posing scene after its first tick",
         [](FightVars& f, GameVars&) {
             f.screenMode = kScreenWin;
             f.round.sceneTick = 2;
         }},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        int32_t before = bg_->time;
        h.set(f, g);
        StageUpdateBG();
        EXPECT_EQ(bg_->time, before);
        g.paused = 0;
        g.slowMotionAccumulator = 0;
        g.activePause = -1;
        g.pauses[1] = {};
        f.round = {};
        f.screenMode = kScreenFight;
    }
    // A pause without pausebg and a posing scene's first tick let it run.
    g.activePause = 0;
    f.screenMode = kScreenSurvivalResults;
    f.round.sceneTick = 1;
    int32_t before = bg_->time;
    StageUpdateBG();
    EXPECT_EQ(bg_->time, before + 1);
}

TEST_F(StageBgTest, GroundLineFollowsTheLinkedElement) {
    FightVars& f = world_.Fight();
    f.camera.y = 6.0f;
    f.camera.drawOffsetY = 4;
    StageUpdateBG();
    BgElem* e = BgFindElemById(bg_, 3);
    ASSERT_NE(e, nullptr);
    // Stage scale 2, yscale 1.5: the element is drawn at scale 3.
    EXPECT_FLOAT_EQ(e->drawScaleY, 3.0f);
    int32_t expected = 380 + int32_t(std::floor((e->positionY + 4.0f) * 3.0f + 6.0f + 0.5f));
    EXPECT_EQ(world_.Vars().groundLine, expected);
    // Without an element of that id the floor stays at the base line.
    f.groundLinkId = 99;
    StageUpdateBG();
    EXPECT_EQ(world_.Vars().groundLine, 380);
}

class CutBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage& st = world_.Fight().stage;
        CoordSpaceMake(&st.coord, 320, 240);
        CoordMapMake(&st.coordMap, st.coord, world_.Vars().settings.gameCoord);
    }
    // Rows from the top and from the bottom that were filled black.
    std::pair<int, int> Bars() {
        int top = 0, bottom = 0;
        while (top < scene_.height() && scene_.At(0, top) == 0) ++top;
        while (bottom < scene_.height() && scene_.At(0, scene_.height() - 1 - bottom) == 0) ++bottom;
        return {top, bottom};
    }
    FightWorld world_;
    BlitScene scene_{640, 480, 0xFFFF};
};

TEST_F(CutBarsTest, OneBarCoversWhatTheShakeOrTheFitLeavesOpen) {
    struct Case {
        const char* what;
        int32_t shake, fitTop, fitBottom, overdrawHigh, overdrawLow;
        int top, bottom;
    };
    const Case cases[] = {
        {"nothing open", 0, 0, 0, 0, 0, 0, 0},
        // Shaken down 3 stage rows with no spare rows below: 6 game rows.
        {"shaken down", 3, 0, 0, 0, 0, 0, 6},
        {"shaken down with overdraw below", 3, 0, 0, 0, 4, 0, 2},
        {"shaken up", -2, 0, 0, 0, 0, 4, 0},
        {"view taller than the stage", 0, -5, -5, 2, 1, 0, 4},
        {"fit top open only", 0, -5, 0, 2, 1, 3, 0},
        // Shaken down while the top is open: only the bottom bar.
        {"one bar at most", 2, -5, 0, 0, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_.Clear();
        FightVars& f = world_.Fight();
        f.camera.shakeOffsetY = c.shake;
        f.camera.fitTop = c.fitTop;
        f.camera.fitBottom = c.fitBottom;
        f.stage.overdrawHigh = c.overdrawHigh;
        f.stage.overdrawLow = c.overdrawLow;
        StageDrawCutBars();
        EXPECT_EQ(Bars(), std::make_pair(c.top, c.bottom));
    }
}

}  // namespace
