// The camera: following the outermost players with tension and speed, the
// vertical follow, round state 0's snap, pauses, bounds, the vertical fit and
// the coordinate helpers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/imports.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "tests/support/fight_world.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage& st = world_.Fight().stage;
        CoordSpaceMake(&st.coord, 320, 240);
        CoordMapMake(&st.coordMap, st.coord, world_.Vars().settings.gameCoord);
        st.boundLeft = -150;
        st.boundRight = 150;
        st.boundHigh = -25;
        st.tension = 50;
        st.verticalFollow = 0.2f;
        st.cutLow = 38;
        world_.Fight().round.state = kRoundFight;
        world_.Vars().players.assign(9, nullptr);
        world_.Vars().slotCount = 8;
    }
    void TearDown() override {
        for (Player*& p : world_.Vars().players) p = nullptr;
    }
    Player* Add(int32_t slot, float x, float y = 0.0f, int32_t facing = 1) {
        players_.push_back(std::make_unique<Player>());
        Player* p = players_.back().get();
        p->slot = slot;
        p->posX = x;
        p->posY = y;
        p->facing = facing;
        p->moveCameraX = p->moveCameraY = 1;
        world_.Vars().players[size_t(slot)] = p;
        PlayerSetActive(slot, 1);
        return p;
    }
    Camera& Cam() { return world_.Fight().camera; }

    FightWorld world_;
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(CameraTest, StandsStillWhilePlayersAreWithinTheTensionLines) {
    Add(1, -100.0f);
    Add(2, 100.0f);
    for (int i = 0; i < 10; ++i) CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 0.0f);
    EXPECT_FLOAT_EQ(Cam().targetX, 0.0f);
    EXPECT_EQ(Cam().wholeX, 0);
}

// A tension at either end of the int range puts its lines far beyond the
// screen or far inside it; the camera follows as the whole values say.
TEST_F(CameraTest, TensionAtTheEndsOfTheIntRange) {
    Add(1, -100.0f);
    Add(2, 100.0f);
    world_.Fight().stage.tension = INT32_MIN;
    for (int i = 0; i < 10; ++i) CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 0.0f);
    EXPECT_FLOAT_EQ(Cam().targetX, 0.0f);
    // Lines crossed on both sides: the middle of the players, at once in round state 0.
    world_.Fight().stage.tension = INT32_MAX;
    world_.Fight().round.state = kRoundFadeIn;
    world_.Vars().players[2]->posX = 140.0f;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 20.0f);
}

TEST_F(CameraTest, FollowsAPlayerPastTheTensionLineAtTheSpeedThenSnaps) {
    // Tension 50 × stage scale 2 = 100 from the screen edge at 320: the line is at 220.
    Player* p2 = Add(2, 260.0f);
    Player* p1 = Add(1, 100.0f);
    float last = 0.0f;
    for (int i = 0; i < 40; ++i) {
        CameraUpdate();
        float step = Cam().x - last;
        EXPECT_GE(step, 0.0f) << i;
        // Two units a call (640 / 320); within twice that of the target it jumps there.
        if (Cam().x != Cam().targetX) {
            EXPECT_FLOAT_EQ(step, 2.0f) << i;
        }
        EXPECT_LE(step, 6.0f) << i;
        last = Cam().x;
    }
    EXPECT_FLOAT_EQ(Cam().x, Cam().targetX);
    EXPECT_GE(Cam().x + 220.0f, 260.0f - 2.0f);
    // Clamped to boundright × stage scale.
    p2->posX = 2000.0f;
    p1->posX = 1900.0f;
    for (int i = 0; i < 400; ++i) CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 300.0f);
}

TEST_F(CameraTest, RoundStartSnapsToTheTarget) {
    world_.Fight().round.state = kRoundFadeIn;
    Add(1, -290.0f);
    Add(2, 310.0f);
    CameraUpdate();
    // Past both tension lines: the middle of the outer edges, at once.
    EXPECT_FLOAT_EQ(Cam().targetX, 10.0f);
    EXPECT_FLOAT_EQ(Cam().x, 10.0f);
    // From state 1 on the target is averaged with the last one and reached at the speed.
    world_.Vars().players[2]->posX = 600.0f;
    world_.Fight().round.state = kRoundIntro;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 12.0f);
}

TEST_F(CameraTest, NoPlayerFollowedVerticallyKeepsBothTargets) {
    Player* a = Add(1, 300.0f);
    Player* b = Add(2, 400.0f);
    a->moveCameraY = b->moveCameraY = 0;
    Cam().targetX = 7.0f;
    Cam().targetY = -3.0f;
    CameraUpdate();
    // Only the averaging with the old target of round states past 0 remains.
    EXPECT_FLOAT_EQ(Cam().targetX, 7.0f);
    EXPECT_FLOAT_EQ(Cam().targetY, -3.0f);
}

TEST_F(CameraTest, TiesKeepTheLowerSlotAndEdgesUseTheFacingWidths) {
    Player* a = Add(1, -290.0f, 0.0f, 1);
    Player* b = Add(3, -290.0f, 0.0f, -1);
    Add(2, 0.0f);
    a->edgeWidthBack = 10;  // a faces right: its back width is on the left
    b->edgeWidthFront = 10;
    b->velX = -9.0f;  // the later slot is not the leftmost: its speed is not taken
    CameraUpdate();
    // F = -290 + 320 - 100 - 10 = -80: target -80, averaged with 0.
    EXPECT_FLOAT_EQ(Cam().targetX, -40.0f);
    EXPECT_FLOAT_EQ(Cam().x, -2.0f);
    a->velX = -9.0f;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, -11.0f);
}

TEST_F(CameraTest, FastPlayerRaisesTheSpeed) {
    Player* p2 = Add(2, 300.0f);
    Add(1, 0.0f);
    p2->velX = 6.0f;
    CameraUpdate();
    // N = 640 - 100 - 1 - 320 - 300 = -81 < 0 and F > 0: the player's speed.
    EXPECT_FLOAT_EQ(Cam().targetX, 40.0f);
    EXPECT_FLOAT_EQ(Cam().x, 6.0f);
}

TEST_F(CameraTest, PausedCameraOnlySnapsAndClamps) {
    Add(1, -10.0f);
    Add(2, 10.0f);
    world_.Vars().paused = 1;
    Cam().targetX = 10.0f;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 0.0f);
    // Within twice the speed of the target it snaps even while paused.
    Cam().x = 7.0f;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, 10.0f);
    Cam().x = -500.0f;
    Cam().targetX = -500.0f;
    CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().x, -300.0f);
}

TEST_F(CameraTest, FollowsTheHighestPlayerUpwards) {
    Add(1, -10.0f, -200.0f);
    Add(2, 10.0f, -50.0f);
    world_.Fight().round.state = kRoundFadeIn;
    CameraUpdate();
    // Target y = trunc(floortension 0 + -200) × 0.2 = -40; clamped to boundhigh × 2 = -50.
    EXPECT_FLOAT_EQ(Cam().targetY, -40.0f);
    // A big gap moves by the step plus a tenth of the follow.
    EXPECT_FLOAT_EQ(Cam().y, -1.0f - 0.2f * 39.0f / 10.0f);
    for (int i = 0; i < 400; ++i) CameraUpdate();
    EXPECT_FLOAT_EQ(Cam().y, -40.0f);
    EXPECT_EQ(Cam().wholeY, -40);
}

TEST_F(CameraTest, VerticalFitSharesTheSpareRows) {
    struct Case {
        const char* what;
        int32_t localW, localH, cutHigh, cutLow, overdrawLow, shake;
        int32_t top, bottom, drawOffsetY;
    };
    const Case cases[] = {
        {"stage as tall as the view", 320, 240, 0, 38, 0, 0, 0, 0, 0},
        // 640x480 game over a 320x300 stage: the view is 240 stage rows.
        {"taller stage, cuts in proportion", 320, 300, 20, 40, 0, 0, 20, 40, 20},
        {"taller stage, bottom limited by cutlow", 320, 300, 50, 10, 0, 0, 50, 10, 50},
        {"taller stage without cuts", 320, 300, 0, 0, 0, 0, 60, 0, 60},
        // A 400x240 stage: the view is 300 stage rows, 60 more than the stage.
        {"taller view, split", 400, 240, 0, 0, 100, 0, -30, -30, -30},
        {"taller view, bottom limited by overdraw", 400, 240, 0, 0, 10, 0, -50, -10, -50},
        {"shake adds to the offset", 320, 240, 0, 0, 0, 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage& st = world_.Fight().stage;
        CoordSpaceMake(&st.coord, c.localW, c.localH);
        CoordMapMake(&st.coordMap, st.coord, world_.Vars().settings.gameCoord);
        st.cutHigh = c.cutHigh;
        st.cutLow = c.cutLow;
        st.overdrawLow = c.overdrawLow;
        Cam().shakeOffsetY = c.shake;
        CameraFitVertical();
        EXPECT_EQ(Cam().fitTop, c.top);
        EXPECT_EQ(Cam().fitBottom, c.bottom);
        EXPECT_EQ(Cam().drawOffsetY, c.drawOffsetY);
    }
}

TEST_F(CameraTest, CoordinateHelpersReachTheCharacterEngine) {
    Cam().x = 10.0f;
    Cam().y = -4.0f;
    Cam().drawOffsetY = 3;
    Cam().shakeOffsetY = 1;
    EXPECT_FLOAT_EQ(CameraOriginX(), 10.0f);
    EXPECT_FLOAT_EQ(CameraOriginY(), 2.0f);  // 3 × stage scale 2 − 4
    EXPECT_FLOAT_EQ(CharCameraOriginY(), 2.0f);
    EXPECT_FLOAT_EQ(*CharCameraPosX(), 10.0f);
    EXPECT_FLOAT_EQ(CharCameraUnshakenOffsetY(), 4.0f);
    EXPECT_FLOAT_EQ(GameScaleWidth(16.0f), 32.0f);
    EXPECT_FLOAT_EQ(CharGameScaleWidth(16.0f), 32.0f);
    EXPECT_FLOAT_EQ(CharStageScale(), 2.0f);
    world_.Fight().stage.startZ[2] = 12;
    EXPECT_EQ(CharStageZStart(3), 12);
    EXPECT_EQ(CharStageZStart(5), 0);
    EXPECT_EQ(CharVersionFromEngineKey("1.0"), 0x01000000);
}

}  // namespace
