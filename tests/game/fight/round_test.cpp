// The round state machine: the fade-in, intro and fight with their timings,
// knock-outs, double knock-outs and time-overs with their winners, the slow
// motion after a knock-out, the win poses, wins and draws, the match
// decision, the next round and the round reset.
#include <gtest/gtest.h>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/tick.h"
#include "graphics/anim/game_anim.h"
#include "services/sound/sound.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/round_world.h"
#include "tests/support/wav_file.h"

namespace {

class RoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        RoundReset();
        Round().roundNo = 1;
    }
    RoundState& Round() { return world_.Round(); }
    RoundConfig& Config() { return world_.Fight().roundConfig; }
    // Runs the round to the fight with control given.
    void ToFight() {
        ASSERT_GT(world_.UpdateUntilState(kRoundFight), 0);
        while (Round().stateTick <= Config().ctrlTime) RoundStateUpdate();
    }
    RoundWorld world_;
};

TEST_F(RoundTest, FadeInIntroAndFightFollowTheirTimes) {
    const int32_t expected[][2] = {{0, 0}, {2, 0}, {3, 16}, {17, 240}, {18, 256}, {25, 256}};
    size_t next = 0;
    for (int32_t tick = 0; tick < 30; ++tick) {
        ASSERT_EQ(Round().state, kRoundFadeIn);
        ASSERT_EQ(Round().stateTick, tick);
        RoundStateUpdate();
        if (next < std::size(expected) && expected[next][0] == tick) {
            EXPECT_EQ(RoundWorld::ScreenMul(), expected[next][1]) << "tick " << tick;
            ++next;
        }
    }
    // start.waittime 30: the intro begins in the same call and counts 70 ticks.
    RoundStateUpdate();
    EXPECT_EQ(Round().state, kRoundIntro);
    EXPECT_EQ(Round().stateTick, 1);
    EXPECT_EQ(world_.UpdateUntilState(kRoundFight), 70);
    EXPECT_EQ(Round().stateTick, 1);
    // The players stand at the stage's start positions times the stage scale.
    EXPECT_FLOAT_EQ(world_.P(1)->posX, -140.0f);
    EXPECT_FLOAT_EQ(world_.P(2)->posX, 140.0f);
    EXPECT_EQ(world_.P(1)->facing, 1);
    EXPECT_EQ(world_.P(2)->facing, -1);
    EXPECT_EQ(world_.P(2)->inputBuf.facing, 1);
}

TEST_F(RoundTest, ControlAtCtrlTimeAndTheTimerCountsDown) {
    Config().ctrlTime = 5;
    ASSERT_GT(world_.UpdateUntilState(kRoundFight), 0);
    EXPECT_EQ(world_.P(1)->ctrl, 0);  // the reset took it
    int32_t timer = Round().timer;
    EXPECT_EQ(timer, 100 * 60 - 1);  // (time option 99 + 1) × framespercount − 1
    world_.P(1)->stateNo = 20;
    while (Round().stateTick <= 5) RoundStateUpdate();
    EXPECT_EQ(world_.P(1)->ctrl, 1);
    EXPECT_EQ(world_.P(2)->ctrl, 1);
    // A player not standing is brought back to state 0.
    EXPECT_EQ(world_.P(1)->stateNo, 0);
    EXPECT_EQ(world_.P(1)->prevStateNo, 20);
    EXPECT_EQ(Round().timer, timer - 1);  // from ctrl.time on
    // Frozen by timerfreeze, a pause or the slow motion between its steps.
    Game->globalSpecial[kGlobalTimerFreeze] = 1;
    RoundStateUpdate();
    Game->globalSpecial[kGlobalTimerFreeze] = 0;
    Game->activePause = 1;
    RoundStateUpdate();
    Game->activePause = -1;
    Game->slowMotionAccumulator = -50;
    RoundStateUpdate();
    Game->slowMotionAccumulator = 0;
    EXPECT_EQ(Round().timer, timer - 1);
    EXPECT_EQ(Round().fightTicks, Round().stateTick);
}

TEST_F(RoundTest, KnockOutSlowMotionWinPosesAndTheNextRound) {
    ToFight();
    RoundWorld::KnockOut(world_.P(2));
    RoundStateUpdate();
    EXPECT_EQ(Round().state, kRoundOver);
    EXPECT_EQ(Round().koType, kKoSingle);
    EXPECT_EQ(Round().winner, 1);
    EXPECT_EQ(Round().slowRate, 500);
    EXPECT_EQ(Game->slowMotionAccumulator, 500);
    // slow.time 60: steps at 5, 30, 42 and 54.
    const int32_t steps[][2] = {{5, 200}, {30, 100}, {42, 50}, {54, 25}};
    for (const auto& s : steps) {
        while (Round().stateTick <= s[0]) RoundStateUpdate();
        EXPECT_EQ(Round().slowRate, s[1]) << s[0];
    }
    EXPECT_EQ(world_.P(1)->inputDisabled, 1);  // over.waittime 0
    while (Round().stateTick < 60) RoundStateUpdate();
    EXPECT_EQ(Round().slowRate, 0);  // the countdown ran out
    EXPECT_EQ(Game->slowMotionAccumulator, 0);
    // Not settled while the loser falls; settled once it lies down.
    EXPECT_EQ(Round().state, kRoundOver);
    RoundWorld::LieDown(world_.P(2));
    RoundStateUpdate();
    ASSERT_EQ(Round().state, kRoundWinPoses);
    EXPECT_EQ(world_.P(1)->ctrl, 0);
    // At over.wintime the winner poses (its input back) and the round counts.
    while (Round().stateTick <= Config().overWinTime) RoundStateUpdate();
    EXPECT_EQ(world_.P(1)->stateNo, 180);
    EXPECT_EQ(world_.P(1)->inputDisabled, 0);
    EXPECT_EQ(world_.P(2)->stateNo, 5150);  // down: no pose
    EXPECT_EQ(Round().wins[0], 1);
    EXPECT_EQ(Round().roundCounted, 1);
    EXPECT_NE(world_.Script().Console().find("changed to invalid state 180 ("), std::string::npos)
        << world_.Script().Console();
    // The last 16 ticks fade to black; at over.time the next round begins.
    while (Round().stateTick < Config().overTime - 8) EXPECT_EQ(RoundStateUpdate(), 0);
    EXPECT_EQ(RoundWorld::ScreenMul(), 9 * 16);
    int32_t ended = 0;
    for (int i = 0; i < 20 && !ended; ++i) ended = RoundStateUpdate();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Round().roundNo, 2);
    EXPECT_EQ(Round().state, kRoundFadeIn);
    EXPECT_EQ(Round().matchDecided, 0);
    EXPECT_EQ(world_.P(1)->roundsExisted, 1);
    EXPECT_EQ(world_.P(1)->stateNo, 5900);
    EXPECT_EQ(Round().wins[0], 1);
}

TEST_F(RoundTest, TimeOverGoesToTheHigherAverageLife) {
    struct Case {
        int32_t life1, life2;
        int32_t winner;
    };
    const Case cases[] = {{1000, 500, 1}, {300, 301, 2}, {700, 700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life1 * 10000 + c.life2);
        RoundReset();
        ToFight();
        world_.P(1)->life = c.life1;
        world_.P(2)->life = c.life2;
        Round().timer = 2;
        RoundStateUpdate();
        EXPECT_EQ(Round().state, kRoundFight);
        // The timer runs out; both players stand idle with control, so the
        // round-over state is over at once.
        RoundStateUpdate();
        EXPECT_EQ(Round().state, kRoundWinPoses);
        EXPECT_EQ(Round().slowRate, 0);  // no slow motion after a time-over
        RoundStateUpdate();
        EXPECT_EQ(Round().koType, kKoTimeOver);
        EXPECT_EQ(Round().winner, c.winner);
        // The time-over icon at the winner's win count (both on a draw).
        for (int t = 0; t < 2; ++t) {
            bool gets = c.winner == 0 || c.winner == t + 1;
            EXPECT_EQ(Round().winIcons[t][0], gets ? kWinIconTimeOver : 0) << t;
            // Perfect when the team still has full life.
            int32_t life = t == 0 ? c.life1 : c.life2;
            EXPECT_EQ(Round().perfect[t][0], !gets ? 0 : life == 1000 ? kWinIconPerfect : -1) << t;
        }
        Round().winIcons[0][0] = Round().winIcons[1][0] = 0;
        Round().perfect[0][0] = Round().perfect[1][0] = 0;
    }
}

TEST_F(RoundTest, DoubleKnockOutIsADrawForPosesAndCounts) {
    Config().matchMaxDrawGames = 0;
    world_.Fight().teams[0].maxDrawGames = world_.Fight().teams[1].maxDrawGames = 0;
    world_.Fight().teams[0].roundsToWin = world_.Fight().teams[1].roundsToWin = 1;
    ToFight();
    RoundWorld::KnockOut(world_.P(1));
    RoundWorld::KnockOut(world_.P(2));
    RoundStateUpdate();
    EXPECT_EQ(Round().koType, kKoDouble);
    EXPECT_EQ(Round().winner, 0);
    RoundWorld::LieDown(world_.P(1));
    RoundWorld::LieDown(world_.P(2));
    ASSERT_GT(world_.UpdateUntilState(kRoundWinPoses), 0);
    while (Round().stateTick <= Config().overWinTime) RoundStateUpdate();
    EXPECT_EQ(Round().draws, 1);
    // match.wins 1 with no draws allowed: the draw is a win for both, and
    // outside arcade mode team 1 takes the match.
    EXPECT_EQ(Round().wins[0], 1);
    EXPECT_EQ(Round().wins[1], 1);
    EXPECT_EQ(RoundMatchResult(), 1);
    world_.Fight().arcadeSide = 1;
    EXPECT_EQ(RoundMatchResult(), 2);  // the computer's team
    int32_t ended = 0;
    for (int i = 0; i < 400 && !ended; ++i) ended = RoundStateUpdate();
    EXPECT_EQ(Round().matchDecided, 1);
    EXPECT_EQ(Round().matchWinner, 2);
}

TEST_F(RoundTest, DrawnPlayersStillStandingTakeTheDrawPose) {
    ToFight();
    world_.P(1)->life = world_.P(2)->life = 500;
    Round().timer = 1;
    ASSERT_GT(world_.UpdateUntilState(kRoundWinPoses), 0);
    while (Round().stateTick <= Config().overWinTime) RoundStateUpdate();
    EXPECT_EQ(world_.P(1)->stateNo, 175);
    EXPECT_EQ(world_.P(2)->stateNo, 175);
    EXPECT_EQ(Round().draws, 1);
    EXPECT_EQ(Round().wins[0], 0);  // within match.maxdrawgames 1
}

TEST_F(RoundTest, NoKoSlowAndRoundNotOverHoldingThePoses) {
    ToFight();
    RoundWorld::KnockOut(world_.P(2));
    Game->globalSpecial[kGlobalNoKoSlow] = 1;
    RoundStateUpdate();
    EXPECT_EQ(Round().state, kRoundOver);
    EXPECT_EQ(Round().slowRate, 0);
    RoundWorld::LieDown(world_.P(2));
    ASSERT_GT(world_.UpdateUntilState(kRoundWinPoses), 0);
    for (int i = 0; i < 400; ++i) {
        Game->globalSpecial[kGlobalRoundNotOver] = 1;
        ASSERT_EQ(RoundStateUpdate(), 0) << i;
    }
    EXPECT_EQ(RoundWorld::ScreenMul(), 256);
    Game->globalSpecial[kGlobalRoundNotOver] = 0;
    int32_t ticks = 0;
    while (!RoundStateUpdate()) ++ticks;
    EXPECT_EQ(ticks + 1, 19);  // the end tick was the last held tick + 19
}

TEST_F(RoundTest, NoKoFlagMeansNoRoundEnds) {
    world_.Fight().noKo = 1;
    ToFight();
    RoundWorld::KnockOut(world_.P(2));
    for (int i = 0; i < 50; ++i) RoundStateUpdate();
    EXPECT_EQ(Round().state, kRoundFight);
    EXPECT_EQ(Round().koType, kKoNone);
    EXPECT_EQ(Round().winner, 1);
}

TEST_F(RoundTest, IntroSkipStartsTheFightOnTheNextTick) {
    for (int i = 0; i < 40; ++i) RoundStateUpdate();
    ASSERT_EQ(Round().state, kRoundIntro);
    world_.P(1)->stateNo = 5900;
    world_.P(1)->frozen = 1;
    Round().introSkip = 1;
    world_.Fight().greyBars = GreyBars{0, 0, 20};
    RoundStateUpdate();
    EXPECT_EQ(Round().state, kRoundFight);
    EXPECT_EQ(Round().introSkip, 0);
    EXPECT_EQ(Round().stateTick, 0);
    EXPECT_EQ(world_.P(1)->stateNo, 0);
    EXPECT_EQ(world_.P(1)->frozen, 0);
    EXPECT_EQ(world_.Fight().greyBars.on, 1);
    EXPECT_EQ(world_.Fight().greyBars.height, 240);
    EXPECT_EQ(world_.Fight().greyBars.speed, -20);
    EXPECT_EQ(RoundWorld::ScreenMul(), 256);
    // While the bars are still on the request waits; outside states 0 and 1 it is dropped.
    Round().introSkip = 1;
    RoundStateUpdate();
    EXPECT_EQ(Round().introSkip, 0);
}

// Timings from the fight screen at the ends of the int range still run the
// round as their whole values say.
TEST_F(RoundTest, TimingsAtTheEndsOfTheirRange) {
    // slow.time × 5 and × 9 pass the int range: the steps stay far away, so
    // the knock-out's rate holds and tick 5 brings 200.
    Config().slowTime = 858993460;
    ToFight();
    RoundWorld::KnockOut(world_.P(2));
    RoundStateUpdate();
    ASSERT_EQ(Round().state, kRoundOver);
    EXPECT_EQ(Round().slowRate, 500);
    while (Round().stateTick <= 5) RoundStateUpdate();
    EXPECT_EQ(Round().slowRate, 200);

    // round.sndtime at the top: no round sound is due, the intro still ends.
    RoundReset();
    Config().roundSndTime = INT32_MAX;
    EXPECT_GT(world_.UpdateUntilState(kRoundFight), 0);

    // over.time at the bottom: the win poses end in the tick they begin.
    Config().overTime = INT32_MIN;
    Config().slowTime = 60;
    RoundReset();
    ToFight();
    RoundWorld::KnockOut(world_.P(2));
    RoundWorld::LieDown(world_.P(2));
    int32_t calls = 0;
    while (calls < 100 && !RoundStateUpdate()) ++calls;
    EXPECT_EQ(Round().roundNo, 2);
    EXPECT_LT(calls, 100);
}

// A button during the intro asks for the skip however long round.time is.
TEST_F(RoundTest, IntroSkipByButtonWithTheLongestRoundTime) {
    Config().roundTime = INT32_MAX;
    ASSERT_GT(world_.UpdateUntilState(kRoundIntro), 0);
    world_.Press(1, KeySlotA);
    GameTick();
    EXPECT_EQ(Round().introSkip, 1);
    EXPECT_EQ(world_.Fight().greyBars.on, 1);
}

// Power given at the reset (full in a demo fight, or from the command line)
// is shown at once, level included, so the bar neither climbs to it nor
// announces a level gained.
TEST_F(RoundTest, PowerGivenAtTheResetIsShownAtOnce) {
    Player* p1 = world_.P(1);
    Player* p2 = world_.P(2);
    p1->powerMax = p2->powerMax = 3000;
    world_.Fight().demo.running = 1;
    world_.Fight().overridePower[1] = 2500;
    RoundReset();
    EXPECT_EQ(p1->power, 3000);
    EXPECT_EQ(p1->powerShown, 3000);
    EXPECT_EQ(p1->powerLevelShown, 3000);
    EXPECT_EQ(p2->power, 2500);
    EXPECT_EQ(p2->powerShown, 2500);
    EXPECT_EQ(p2->powerLevelShown, 2500);
    world_.Fight().demo.running = 0;
}

TEST_F(RoundTest, TurnsRecoveryAndTheMatchResult) {
    Team& t = world_.Fight().teams[0];
    t.recoveryBase = 125;
    t.recoveryBonus = 275.0f;
    t.recoveryFactor = 0.6f;
    world_.Fight().teams[1].startLifeFraction = 0.5f;
    Round().fightTicks = 600;
    // ((0.5 × 0.6) + 0.4) × 275 × (100 − 10) / 100 + 125.
    EXPECT_EQ(RoundTurnsRecovery(0), 298);
    Round().fightTicks = 60 * 200;
    EXPECT_EQ(RoundTurnsRecovery(0), 125);  // a long round recovers only the base
    EXPECT_EQ(RoundTurnsRecovery(1), 0);

    // Nothing is decided before over.hittime of the round-over state.
    Round().state = kRoundOver;
    Round().stateTick = 9;
    Round().wins[0] = 1;
    Round().winner = 1;
    EXPECT_EQ(RoundMatchResult(), 0);
    Round().stateTick = 10;
    EXPECT_EQ(RoundMatchResult(), 1);  // the uncounted round makes 2
    Round().roundCounted = 1;
    EXPECT_EQ(RoundMatchResult(), 0);
}

TEST_F(RoundTest, ResetStartsAFreshRound) {
    FightVars& f = world_.Fight();
    ToFight();
    world_.P(1)->life = 400;
    f.camera.x = 55.0f;
    f.stage.cameraStartX = 7;
    Game->globalSpecial[kGlobalNoBg] = 1;
    ActionSet* actions = world_.Script().Char(0).anims;
    ASSERT_GE(GameAnimAdd(0, 0, 0, f.gameAnims, actions, nullptr, 0), 0);
    Game->pauses[1].time = 9;
    Game->activePause = 1;

    RoundReset();
    EXPECT_EQ(Round().state, kRoundFadeIn);
    EXPECT_EQ(Round().winPoseEnd, Config().overTime);
    EXPECT_EQ(world_.P(1)->life, 400);  // no life reset between rounds
    EXPECT_EQ(world_.P(1)->stateNo, 5900);
    EXPECT_EQ(world_.P(1)->ctrl, 0);
    EXPECT_FLOAT_EQ(f.camera.x, 7.0f);
    EXPECT_FLOAT_EQ(f.camera.targetX, 7.0f);
    EXPECT_EQ(Game->globalSpecial[kGlobalNoBg], 0);
    EXPECT_EQ(f.gameAnims->usedCount, 0);
    EXPECT_EQ(Game->pauses[1].time, 0);
    EXPECT_EQ(Game->activePause, -1);
    EXPECT_EQ(RoundWorld::ScreenMul(), 0);
    EXPECT_FLOAT_EQ(f.teams[0].startLifeFraction, 0.4f);

    f.teams[0].lifeReset = 1;
    f.overridePower[1] = 500;
    RoundReset();
    EXPECT_EQ(world_.P(1)->life, world_.P(1)->lifeMax);
    EXPECT_EQ(*world_.P(2)->powerRef, 500);
    // Training, survival and demo rounds have no time limit.
    for (int32_t type : {kGameTraining, kGameSurvival}) {
        f.gameType = type;
        RoundReset();
        EXPECT_EQ(Round().timer, -1) << type;
    }
}

}  // namespace

namespace {

// The round's sounds, from the fight screen's own sound table, each at its time.
TEST(RoundSounds, EachPlaysAtItsStateTick) {
    ASSERT_EQ(SndInit(8), 1);
    SndTable* table = SndTableCreate(4);
    Mix_Chunk* chunks[3];
    for (int32_t g = 0; g < 3; ++g) {
        chunks[g] = MixerChunkOf(WavOfMs(3000));
        ASSERT_EQ(SndTableAdd(table, g + 1, 0, chunks[g]), 1);
    }
    {
        RoundWorld world;
        FightVars& f = world.Fight();
        f.fightSounds = table;
        RoundConfig& c = f.roundConfig;
        c.roundSnd[0] = {1, 0};
        c.fightSnd = {2, 0};
        c.fightSndTime = 3;
        c.koSnd = {3, 0};
        c.dkoSnd = {9, 9};
        RoundReset();
        MixerSpy spy;
        std::vector<std::string> heard;
        auto listen = [&] {
            for (const MixerCall& call : spy.Of("play")) {
                for (const SndChannel& ch : SndSys.channels) {
                    if (ch.mixerChannel != call.channel) continue;
                    for (int32_t g = 0; g < 3; ++g) {
                        if (ch.chunk == chunks[g])
                            heard.push_back(std::to_string(g + 1) + "@" + std::to_string(f.round.state) +
                                            ":" + std::to_string(f.round.stateTick - 1));
                    }
                }
            }
            spy.Clear();
        };
        while (f.round.state != kRoundFight || f.round.stateTick <= 5) {
            RoundStateUpdate();
            listen();
        }
        RoundWorld::KnockOut(world.P(2));
        for (int i = 0; i < 30; ++i) {
            if (i == 15) RoundWorld::LieDown(world.P(2));
            RoundStateUpdate();
            listen();
        }
        // Round 1 at intro counter round.sndtime + 1; fight.snd at its tick;
        // KO.snd at KO.sndtime (0 + 10) of the round-over state, and again in
        // the win poses where over.waittime + their tick reaches it.
        std::vector<std::string> expected = {"1@1:1", "2@2:3", "3@3:10"};
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3), expected);
        ASSERT_EQ(heard.size(), 4u);
        EXPECT_EQ(heard[3], "3@4:10");
    }
    SndTableFree(table);
    SndDeinit();
}

}  // namespace
