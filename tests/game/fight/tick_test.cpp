// The fight tick: button events into the players' buffers (releases only
// while paused, left and right swapped for a player facing left), the early
// end while paused or between slow-motion steps, players held by a pause,
// the screen shake, the posing scenes and the survival results' text, the
// demo time-out and the afterimage pool.
#include "game/fight/tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/config/key_config.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "tests/support/font_files.h"
#include "tests/support/round_world.h"

namespace {

class TickTest : public ::testing::Test {
protected:
    void SetUp() override {
        RoundReset();
        for (int32_t s : {1, 2}) {
            keys_[s - 1][KeySlotRight] = 100 + s * 10 + KeySlotRight;
            keys_[s - 1][KeySlotLeft] = 100 + s * 10 + KeySlotLeft;
            keys_[s - 1][KeySlotA] = 100 + s * 10 + KeySlotA;
            world_.P(s)->keyMap = &keys_[s - 1];
        }
    }
    void Event(int32_t code) { EventRingPush(&world_.Fight().events, code); }
    // The button events in a player's buffer, oldest first.
    std::vector<int32_t> Buffered(Player* p) {
        std::vector<int32_t> out;
        for (int32_t e; (e = InputBufPop(&p->inputBuf)) != 0;) out.push_back(e);
        return out;
    }
    RoundWorld world_;
    KeyMap keys_[2];
};

TEST_F(TickTest, ButtonsReachHumanPlayersAndTurnWithThem) {
    Player* p1 = world_.P(1);
    Player* p2 = world_.P(2);  // faces left
    p2->inputBuf.facing = 1;
    Event(110 + KeySlotRight);
    Event(120 + KeySlotRight);
    Event(120 + KeySlotA);
    Event(120 + KeySlotA + kMergedReleaseBit);
    GameTick();
    // The input step of the same tick takes each player's oldest event.
    EXPECT_TRUE(Buffered(p1).empty());
    EXPECT_EQ(p1->inputBuf.buttons[KeySlotRight], 1);
    EXPECT_EQ(Buffered(p2), (std::vector<int32_t>{KeySlotA, KeySlotA | kInputBufReleaseBit}));
    EXPECT_EQ(p2->inputBuf.buttons[KeySlotLeft], 1);
    EXPECT_EQ(p2->inputBuf.buttons[KeySlotRight], 0);
    EXPECT_EQ(p2->inputBuf.buttons[KeySlotA], 0);

    // While paused only releases get through, and the round stands still.
    Game->paused = 1;
    int32_t tick = world_.Round().stateTick;
    Event(110 + KeySlotA);
    Event(110 + KeySlotRight + kMergedReleaseBit);
    EXPECT_EQ(GameTick(), 0);
    EXPECT_EQ(Buffered(p1), std::vector<int32_t>{KeySlotRight | kInputBufReleaseBit});
    EXPECT_EQ(world_.Round().stateTick, tick);
    Game->paused = 0;

    // A computer player and a locked buffer take nothing.
    p1->ai.aiControlled = 1;
    p2->inputBuf.locked = 1;
    Event(110 + KeySlotA);
    Event(120 + KeySlotA);
    GameTick();
    EXPECT_TRUE(Buffered(p1).empty());
    EXPECT_TRUE(Buffered(p2).empty());
}

TEST_F(TickTest, SlowMotionAdvancesTheFightOnTicksAtOrBelowZero) {
    world_.Fight().round.slowRate = 50;
    const int32_t accumulators[] = {50, -50, 0};
    int32_t advanced = 0;
    for (int32_t a : accumulators) {
        Game->slowMotionAccumulator = a;
        int32_t tick = world_.Round().stateTick;
        GameTick();
        advanced += world_.Round().stateTick != tick;
    }
    EXPECT_EQ(advanced, 2);

    // The shake only steps on the tick where the accumulator is 0.
    ShakeRecord& shake = world_.Fight().camera.shake;
    shake = ShakeRecord{0, 10, 90.0f, 8.0f, 0.0f};
    Game->slowMotionAccumulator = -50;
    GameTick();
    EXPECT_EQ(shake.elapsed, 0);
    Game->slowMotionAccumulator = 0;
    GameTick();
    EXPECT_EQ(shake.elapsed, 1);
    GameTick();
    // sin(90°) × 8 / stage scale 2.
    EXPECT_EQ(world_.Fight().camera.shakeOffsetY, 4);
    EXPECT_EQ(world_.Fight().camera.drawOffsetY, 4);
    for (int i = 0; i < 8; ++i) GameTick();
    EXPECT_EQ(shake.time, 0);
    EXPECT_EQ(world_.Fight().camera.shakeOffsetY, 0);
}

TEST_F(TickTest, APauseHoldsThePlayersItDoesNotLetMove) {
    Player* p1 = world_.P(1);
    Player* p2 = world_.P(2);
    PlayerChangeAnim(p1, 5);
    PlayerChangeAnim(p2, 5);
    p1->superMoveTime = 10;
    p1->hitPauseTime = 0;
    p2->hitPauseTime = 3;
    Game->activePause = 1;
    int32_t t1 = p1->anim->ticksPlayed, t2 = p2->anim->ticksPlayed;
    Event(120 + KeySlotA);
    GameTick();
    EXPECT_NE(p1->anim->ticksPlayed, t1);
    EXPECT_EQ(p2->anim->ticksPlayed, t2);
    EXPECT_EQ(p2->hitPauseTime, 3);
    EXPECT_EQ(Game->ranThisTick[1], 1);
    EXPECT_EQ(Game->ranThisTick[2], 0);
    // Still takes input.
    EXPECT_EQ(p2->inputBuf.buttons[KeySlotA], 1);
    Game->activePause = -1;
    GameTick();
    EXPECT_EQ(p2->hitPauseTime, 2);
}

TEST_F(TickTest, PosingScenesFadeHoldAndEndWhateverTheirTimes) {
    FightVars& f = world_.Fight();
    RoundState& r = f.round;
    Motif motif;
    Game->motif = &motif;
    auto setWin = [&](int32_t in, int32_t pose, int32_t out) {
        motif.win.fadeInTime = in;
        motif.win.poseTime = pose;
        motif.win.fadeOutTime = out;
    };
    struct Case {
        int32_t in, pose, out;
        int32_t ticks;  // until the leave flag
    };
    // Fade-in 0 holds from the first tick; negative times end their phases at once.
    const Case cases[] = {{4, 3, 2, 10}, {0, 2, 0, 3}, {-5, -1, -30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        f.screenMode = kScreenWin;
        setWin(c.in, c.pose, c.out);
        f.leaveMatch = 0;
        r.scenePhase = r.sceneTick = 0;
        int32_t ticks = 0;
        while (!f.leaveMatch && ticks < 100) {
            GameTick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(RoundWorld::ScreenMul(), 0);
    }
    // Fade-in 0: phase 1 on the first tick.
    f.leaveMatch = 0;
    setWin(0, 50, 10);
    r.scenePhase = r.sceneTick = 0;
    GameTick();
    EXPECT_EQ(r.scenePhase, 1);
    EXPECT_EQ(RoundWorld::ScreenMul(), 256);
    // The survival results run the same way on their own times.
    f.screenMode = kScreenSurvivalResults;
    motif.survival.fadeInTime = 2;
    r.scenePhase = r.sceneTick = 0;
    GameTick();
    EXPECT_EQ(RoundWorld::ScreenMul(), 0);
    EXPECT_EQ(GameIsSpecialScreen(), 1);
    f.screenMode = kScreenFight;
    EXPECT_EQ(GameIsSpecialScreen(), 0);
    Game->motif = nullptr;
}

// The rounds-won line is formatted afresh on every tick of the results and
// drawn later in the frame, after the tick that formatted it has returned.
TEST_F(TickTest, SurvivalResultsDrawTheRoundsWonAfterTheTickThatFormattedThem) {
    FightVars& f = world_.Fight();
    std::unique_ptr<Font, void (*)(Font*)> font(FontLoadBlocks(), FontFree);
    ASSERT_NE(font, nullptr);
    Motif motif;
    motif.fonts[0] = font.get();
    MotifElem& text = motif.survival.winsText;
    text = MotifElem{};
    text.kind = kMotifElemText;
    text.text = "AB %i";
    text.r = text.g = text.b = 256;
    text.xScale = text.yScale = 1.0f;
    text.windowX1 = text.windowX2 = text.windowY1 = text.windowY2 = -1;
    text.offsetX = 100;
    text.offsetY = 100;
    text.displayTime = -1;
    text.uniqueId = 4711;
    motif.survival.showTime = 50;
    Game->motif = &motif;
    f.screenExplods = ExplodPoolCreate(4, nullptr);
    ASSERT_NE(f.screenExplods, nullptr);
    f.screenMode = kScreenSurvivalResults;
    f.survivalSide = 1;
    SDL_Surface* frame = GfxGetSurface(Game->frameBuffer, 0);
    const auto drawn = [&](const std::function<void()>& draw) {
        GfxClear(0);
        draw();
        const auto* p = static_cast<const uint8_t*>(frame->pixels);
        return std::vector<uint8_t>(p, p + size_t(frame->pitch) * size_t(frame->h));
    };
    for (int32_t wins : {3, 12}) {
        SCOPED_TRACE(wins);
        f.round.wins[0] = wins;
        GameTick();
        const int32_t i = ExplodFind(f.screenExplods, text.uniqueId, text.ownerId);
        ASSERT_GE(i, 0);
        Explod& e = f.screenExplods->explods[size_t(i)];
        const std::string want = "AB " + std::to_string(wins);
        const std::vector<uint8_t> shown = drawn([&] { ExplodDraw(&e); });
        EXPECT_EQ(shown, drawn([&] {
                      FontPrint(want.c_str(), font.get(), e.x, e.y, e.scaleX, e.scaleY, e.align, e.bank, 256,
                                256, 256);
                  }));
        EXPECT_NE(shown, drawn([] {}));
    }
    ExplodPoolFree(f.screenExplods);
    f.screenExplods = nullptr;
    Game->motif = nullptr;
}

TEST_F(TickTest, DemoFightFadesToBlackAtItsEndTime) {
    FightVars& f = world_.Fight();
    Motif motif;
    motif.demo.fightEndTime = 200;
    motif.demo.introWaitCycles = 1;
    Game->motif = &motif;
    f.demo.running = 1;
    f.demo.introPlayed = 1;
    f.round.state = kRoundFight;
    f.demo.fightTick = 80;
    EXPECT_EQ(GameDemoTimeoutTick(), 0);
    EXPECT_EQ(RoundWorld::ScreenMul(), 256);
    f.demo.fightTick = 140;
    EXPECT_EQ(GameDemoTimeoutTick(), 0);
    EXPECT_EQ(RoundWorld::ScreenMul(), 128);
    f.demo.fightTick = 200;
    EXPECT_EQ(GameDemoTimeoutTick(), 1);
    EXPECT_EQ(RoundWorld::ScreenMul(), 0);
    EXPECT_EQ(f.leaveMatch, 1);
    EXPECT_EQ(f.demo.cycles, 1);
    // The cycle after intro.waitcycles starts again and asks for the intro.
    f.demo.fightTick = 200;
    EXPECT_EQ(GameDemoTimeoutTick(), 1);
    EXPECT_EQ(f.demo.cycles, 0);
    EXPECT_EQ(f.demo.introPlayed, 0);
    // Only in the fight state.
    f.round.state = kRoundOver;
    EXPECT_EQ(GameDemoTimeoutTick(), 0);
    EXPECT_EQ(f.demo.fightTick, 201);
    // In training and demo fights no KO is recorded.
    GameTick();
    EXPECT_EQ(f.noKo, 1);
    Game->motif = nullptr;
}

TEST_F(TickTest, AfterImagePoolHandsOutFreeTrailsByKey) {
    Pool<AfterImage>* pool = PoolCreate<AfterImage>(3);
    for (int32_t k = 0; k < 3; ++k) {
        AfterImage a{};
        ASSERT_EQ(AfterImageInit(&a), 1);
        PoolAdd(pool, a, 0, k);
    }
    AfterImage* first = AfterImagePoolFindUnused(pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, PoolFindPtr(pool, 0, 0));
    first->owner = world_.P(1);
    EXPECT_EQ(AfterImagePoolFindUnused(pool), PoolFindPtr(pool, 0, 1));
    PoolFindPtr(pool, 0, 1)->owner = world_.P(2);
    PoolFindPtr(pool, 0, 2)->owner = world_.P(2);
    EXPECT_EQ(AfterImagePoolFindUnused(pool), nullptr);
    EXPECT_EQ(AfterImagePoolFindUnused(nullptr), nullptr);

    // A player's trail that ends is let go by both sides.
    Player* p = world_.P(1);
    p->afterImage = first;
    first->active = 0;
    AfterImageRecordPlayer(p);
    EXPECT_EQ(p->afterImage, nullptr);
    EXPECT_EQ(first->owner, nullptr);
    for (int32_t k = 0; k < 3; ++k) AfterImageFree(PoolFindPtr(pool, 0, k));
    PoolFree(pool);
}

}  // namespace
