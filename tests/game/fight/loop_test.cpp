// The game loop over whole matches: a knock-out, a double knock-out and a
// time-over each reach their result; the same seed and inputs give the same
// frames; Esc and a closed window leave; pause stands the game time still
// and shows its box; the speed test ends at its game time.
#include "game/fight/loop.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "graphics/render/render_target.h"
#include "services/core/error_state.h"
#include "services/input/input_devices.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

uint32_t FrameCrc() {
    const uint8_t* pixels = GfxTargetPixels(GfxTargetSprite());
    return uint32_t(crc32(0, pixels, uInt(Target.width * Target.height * 2)));
}

// One match on a loaded stage, unthrottled, won by the first team to win
// `wins` rounds.
class LoopTest : public TempDirTest {
protected:
    void SetUp() override {
        StageText().Set("Camera", "startx", "3").Write("stages/loop.def");
        FightVars& f = world_.Fight();
        f.stagePath = "stages/loop.def";
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        Game->unthrottled = 1;
        SetWins(1);
        RandSeedGlobal(1234);
        RandSeedMatch(99);
        RoundReset();
    }
    void TearDown() override { QuitRequested = 0; }
    void SetWins(int32_t wins) {
        for (Team& t : world_.Fight().teams) t.roundsToWin = wins;
    }
    RoundState& Round() { return world_.Round(); }
    RoundWorld world_;
};

// A fresh world on the loop's stage, one match of one round to win.
void PrepareMatch(RoundWorld& w) {
    StageText().Set("Camera", "startx", "3").Write("stages/loop.def");
    w.Fight().stagePath = "stages/loop.def";
    ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    Game->unthrottled = 1;
    for (Team& t : w.Fight().teams) t.roundsToWin = 1;
    RandSeedGlobal(1234);
    RandSeedMatch(99);
}

TEST(LoopMatch, KnockOutsAndTimeOverEndWithTheRightResult) {
    TempDir dir;
    struct Case {
        const char* what;
        void (*prepare)(RoundWorld&);
        int32_t koType, winner, matchWinner, draws;
    };
    const Case cases[] = {
        {"knock-out", [](RoundWorld& w) { PlayerSetLife(w.P(1), 0); }, kKoSingle, 2, 2, 0},
        // A double knock-out with no draws allowed is a win for both: team 1 outside arcade mode.
        {"double knock-out",
         [](RoundWorld& w) {
             PlayerSetLife(w.P(1), 0);
             PlayerSetLife(w.P(2), 0);
             for (Team& t : w.Fight().teams) t.maxDrawGames = 0;
         },
         kKoDouble, 0, 1, 1},
        {"time over", [](RoundWorld& w) { w.P(1)->life = 600; }, kKoTimeOver, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundWorld world(true);
        PrepareMatch(world);
        RoundState& round = world.Round();
        if (c.koType == kKoTimeOver) {
            Game->settings.options.time = 0;  // 59 ticks
            RoundReset();
            c.prepare(world);
        } else {
            // Into the fight, then a life running out.
            RoundReset();
            while (round.state != kRoundFight || round.stateTick <= 1) RoundStateUpdate();
            c.prepare(world);
        }
        int32_t start = Game->gameTime;
        EXPECT_EQ(GameLoop(kScreenFight), 1);
        EXPECT_EQ(round.matchDecided, 1);
        EXPECT_EQ(round.koType, c.koType);
        EXPECT_EQ(round.winner, c.winner);
        EXPECT_EQ(round.matchWinner, c.matchWinner);
        EXPECT_EQ(round.draws, c.draws);
        EXPECT_EQ(world.Fight().screenMode, kScreenNone);
        // At least the win poses' over.time passed, and no more than the
        // slow motion, the fade-in, the intro and the round time on top.
        EXPECT_GE(Game->gameTime - start, 150);
        EXPECT_LT(Game->gameTime - start, 600);
        // A knock-out leaves the loser at 0; a time-over both as they were.
        if (c.koType == kKoTimeOver) {
            EXPECT_EQ(world.P(1)->life, 600);
            EXPECT_EQ(world.P(2)->life, world.P(2)->lifeMax);
        } else {
            EXPECT_EQ(world.P(1)->life, 0);
        }
    }
}

TEST(LoopRepeat, TheSameSeedAndInputsGiveTheSameFrames) {
    TempDir dir;
    StageText().Set("Camera", "startx", "3").Write("stages/loop.def");
    auto run = [](RoundWorld& w) {
        w.Fight().stagePath = "stages/loop.def";
        EXPECT_EQ(StageLoad(), 1);
        RandSeedGlobal(77);
        RandSeedMatch(0);  // from the global generator
        RoundReset();
        while (w.Round().state != kRoundFight || w.Round().stateTick <= 1) RoundStateUpdate();
        RoundWorld::KnockOut(w.P(2));
        RoundWorld::LieDown(w.P(2));
        for (Team& t : w.Fight().teams) t.roundsToWin = 1;
        Game->unthrottled = 1;
        EXPECT_EQ(GameLoop(kScreenFight), 1);
        return std::to_string(FrameCrc()) + "/" + std::to_string(Game->gameTime) + "/" +
               std::to_string(RandNextMatch()) + "/" + std::to_string(w.Fight().camera.x);
    };
    std::string first, second;
    {
        RoundWorld a;
        first = run(a);
    }
    {
        RoundWorld b;
        second = run(b);
    }
    EXPECT_EQ(first, second);
}

TEST_F(LoopTest, EscOrAClosedWindowLeavesAfterTheTick) {
    KbdInit();
    KbdQueuePush(27);
    int32_t start = Game->gameTime;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(world_.Fight().leaveMatch, 1);
    EXPECT_EQ(Game->gameTime, start + 1);
    EXPECT_EQ(Round().stateTick, 1);

    QuitRequested = 1;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(Game->gameTime, start + 2);
    KbdClear();
}

TEST_F(LoopTest, PauseHoldsTheGameTimeAndShowsItsBox) {
    KbdPauseByte = 1;
    QuitRequested = 1;
    int32_t start = Game->gameTime;
    int32_t tick = Round().stateTick;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(Game->gameTime, start);
    EXPECT_EQ(Round().stateTick, tick);
    uint16_t* pixels = reinterpret_cast<uint16_t*>(GfxTargetPixels(GfxTargetSprite()));
    EXPECT_EQ(pixels[8 * 640 + 320 - 27], GfxMapRGB(80, 80, 128));
    EXPECT_EQ(pixels[9 * 640 + 320 - 26], GfxMapRGB(192, 192, 240));
    KbdPauseByte = 0;
}

TEST_F(LoopTest, ScrollLockRunsOneTickWhilePaused) {
    KbdInit();
    KbdPauseByte = 1;
    // One key a tick: Scroll Lock, another key (held back by the step), Esc.
    KbdQueuePush(302);
    KbdQueuePush('a');
    KbdQueuePush(27);
    int32_t start = Game->gameTime;
    int32_t tick = Round().stateTick;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(Game->gameTime, start + 1);
    EXPECT_EQ(Round().stateTick, tick + 1);
    KbdPauseByte = 0;
    KbdClear();
}

// A screen shake of an amplitude no screen holds, or a camera as far away as
// the stage's bounds let it go, saturates the offsets and the frame is drawn.
TEST_F(LoopTest, FarShakesAndCamerasStillDrawTheFrame) {
    StageText().Set("Camera", "boundhigh", "-2147483648").Write("stages/far.def");
    world_.Fight().stagePath = "stages/far.def";
    ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    struct Case {
        float phase;
        float cameraY;
        int32_t shakeOffset;
    };
    const Case cases[] = {{90.0f, 0.0f, INT32_MAX}, {270.0f, 0.0f, INT32_MIN}, {0.0f, -4.0e9f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        RoundReset();
        Camera& cam = world_.Fight().camera;
        cam.y = cam.targetY = c.cameraY;
        cam.shake = ShakeRecord{0, 10, 0.0f, c.cameraY == 0.0f ? 1.0e12f : 0.0f, c.phase};
        QuitRequested = 1;
        EXPECT_EQ(GameLoop(kScreenFight), 1);
        EXPECT_EQ(cam.shakeOffsetY, c.shakeOffset);
        EXPECT_EQ(cam.drawOffsetY, Int64ToIntSat(int64_t(cam.fitTop) + c.shakeOffset));
    }
}

// At slow-motion rate 50 the accumulator runs 50, -50, 0: the fight advances
// on two ticks of three, the pause and EnvColor times on the third only.
TEST_F(LoopTest, SlowMotionAdvancesTheFightTwiceAndTheTimersOnceInThree) {
    while (Round().state != kRoundFight) RoundStateUpdate();
    Round().slowRate = 50;
    Round().slowTime = 1000;
    Game->slowMotionAccumulator = 0;
    Game->pauses[0].time = 30;
    world_.Fight().envColorTime = 30;
    const int32_t accumulators[] = {50, -50, 0, 50, -50, 0};
    int32_t start = Round().stateTick;
    for (int32_t a : accumulators) {
        QuitRequested = 1;
        EXPECT_EQ(GameLoop(kScreenFight), 1);
        EXPECT_EQ(Game->slowMotionAccumulator, a);
    }
    EXPECT_EQ(Round().stateTick - start, 4);
    EXPECT_EQ(Game->pauses[0].time, 28);
    EXPECT_EQ(world_.Fight().envColorTime, 28);
}

TEST_F(LoopTest, SpeedTestEndsAtItsGameTime) {
    world_.Fight().speedTest = 1;
    Game->gameTime = 29990;
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(Game->gameTime, 30000);
    EXPECT_EQ(Game->frameSkip, 2000);
    // A second speed-test match ends at once.
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    EXPECT_EQ(Game->gameTime, 30000);
}

}  // namespace
