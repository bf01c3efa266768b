// Whole rounds between two test fighters loaded from their files, driven by
// button events through the fight tick: walking, a time-over, a knock-out and
// a double knock-out reach their results, and the same seed and inputs give
// the same states and frames twice.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/fight/tick.h"
#include "graphics/render/render_target.h"
#include "services/core/error_state.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// One tick as the game loop runs it, without drawing: the slow motion, the
// fight tick, the game time. 1 at the end of a round.
int32_t Step() {
    RoundState& r = Game->fight->round;
    if (r.slowRate > 0) Game->slowMotionAccumulator += Game->slowMotionAccumulator > 0 ? -100 : r.slowRate;
    int32_t ended = GameTick();
    if (!ended) ++Game->gameTime;
    return ended;
}

class WholeRoundTest : public TempDirTest {
protected:
    void SetUp() override {
        StageText().Write("stages/round.def");
        FightVars& f = world_.Fight();
        f.stagePath = "stages/round.def";
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        for (Team& t : f.teams) t.roundsToWin = 1;
        Game->unthrottled = 1;
        RandSeedGlobal(5);
        RandSeedMatch(7);
        RoundReset();
    }
    // Runs until the fight has begun and the players have control.
    void ToFight() {
        for (int i = 0; i < 300 && (Round().state != kRoundFight || Round().stateTick < 2); ++i) Step();
        ASSERT_EQ(Round().state, kRoundFight);
    }
    // Runs until the match is decided (or a limit): the ticks it took.
    int32_t ToDecision(int32_t limit = 3000) {
        for (int32_t n = 1; n <= limit; ++n) {
            if (Step() && Round().matchDecided) return n;
        }
        return -1;
    }
    RoundState& Round() { return world_.Round(); }
    RoundWorld world_{true};
};

TEST_F(WholeRoundTest, WalkingThenATimeOverWonOnLife) {
    Game->settings.options.time = 2;  // 179 ticks
    RoundReset();
    Player* p1 = world_.P(1);
    Player* p2 = world_.P(2);
    EXPECT_EQ(p1->stateNo, 5900);
    ToFight();
    EXPECT_EQ(p1->stateNo, 0);
    EXPECT_FLOAT_EQ(p1->posX, -140.0f);
    world_.Press(1, KeySlotRight);
    for (int i = 0; i < 10; ++i) Step();
    // walk.fwd 2.5 at coordinate scale 2: five units a tick.
    EXPECT_EQ(p1->stateNo, 20);
    EXPECT_FLOAT_EQ(p1->posX, -90.0f);
    world_.Release(1, KeySlotRight);
    for (int i = 0; i < 5; ++i) Step();
    // Standing again, slowed by friction.
    EXPECT_EQ(p1->stateNo, 0);
    EXPECT_GT(p1->posX, -90.0f);
    EXPECT_LT(p1->posX, -70.0f);
    EXPECT_FLOAT_EQ(p2->posX, 140.0f);
    PlayerSetLife(p2, 700);
    EXPECT_GT(ToDecision(), 0);
    EXPECT_EQ(Round().koType, kKoTimeOver);
    EXPECT_EQ(Round().winner, 1);
    EXPECT_EQ(Round().matchWinner, 1);
    EXPECT_EQ(p1->life, 1000);
    EXPECT_EQ(p2->life, 700);
    EXPECT_EQ(p1->stateNo, 180);
    EXPECT_EQ(p2->stateNo, 170);
}

TEST_F(WholeRoundTest, KnockOutAndDoubleKnockOut) {
    ToFight();
    PlayerSetLife(world_.P(2), 0);
    EXPECT_GT(ToDecision(), 0);
    EXPECT_EQ(Round().koType, kKoSingle);
    EXPECT_EQ(Round().winner, 1);
    EXPECT_EQ(Round().matchWinner, 1);
    EXPECT_EQ(world_.P(2)->alive, 0);
    EXPECT_EQ(world_.P(1)->stateNo, 180);

    // Again, both down on the same tick: a draw that counts for both, team 1's outside arcade mode.
    for (Team& t : world_.Fight().teams) t.maxDrawGames = 0;
    Round() = RoundState{};
    Round().roundNo = 1;
    world_.P(2)->life = 1000;
    RoundReset();
    ToFight();
    PlayerSetLife(world_.P(1), 0);
    PlayerSetLife(world_.P(2), 0);
    EXPECT_GT(ToDecision(), 0);
    EXPECT_EQ(Round().koType, kKoDouble);
    EXPECT_EQ(Round().winner, 0);
    EXPECT_EQ(Round().draws, 1);
    EXPECT_EQ(Round().matchWinner, 1);
}

// A scripted match: walking, a jump, a time-over; the states at chosen ticks,
// then the rest of the match through the game loop and its last frame.
std::string ScriptedMatch() {
    RoundWorld world(true);  // in a folder of its own
    StageText().Write("stages/round.def");
    world.Fight().stagePath = "stages/round.def";
    EXPECT_EQ(StageLoad(), 1);
    for (Team& t : world.Fight().teams) t.roundsToWin = 1;
    Game->unthrottled = 1;
    Game->settings.options.time = 1;
    RandSeedGlobal(11);
    RandSeedMatch(0);
    RoundReset();
    std::string log;
    auto note = [&] {
        for (int32_t s : {1, 2}) {
            Player* p = world.P(s);
            log += std::to_string(p->stateNo) + "," + std::to_string(p->posX) + "," +
                   std::to_string(p->posY) + "," + std::to_string(p->life) + ";";
        }
        log += std::to_string(world.Fight().camera.x) + "|";
    };
    for (int i = 0; i < 300 && (world.Round().state != kRoundFight || world.Round().stateTick < 2); ++i)
        Step();
    world.Press(1, KeySlotRight);
    world.Press(2, KeySlotJump);
    for (int i = 1; i <= 40; ++i) {
        Step();
        if (i % 10 == 0) note();
    }
    world.Release(1, KeySlotRight);
    world.Release(2, KeySlotJump);
    EXPECT_EQ(GameLoop(kScreenFight), 1);
    note();
    const uint8_t* pixels = GfxTargetPixels(GfxTargetSprite());
    log += std::to_string(crc32(0, pixels, uInt(Target.width * Target.height * 2))) + "/" +
           std::to_string(world.Round().matchWinner) + "/" + std::to_string(RandNextMatch());
    return log;
}

TEST(WholeRoundRepeat, TheSameSeedAndInputsGiveTheSameStatesAndFrames) {
    TempDir dir;
    std::string first = ScriptedMatch();
    std::string second = ScriptedMatch();
    EXPECT_EQ(first, second);
    // Player 1 walked five units a tick; player 2 jumped (state 50) and rose.
    EXPECT_EQ(first.substr(0, first.find('|')),
              "20,-90.000000,0.000000,1000;50,140.000000,-89.700005,1000;0.000000");
    EXPECT_NE(first.find("20,60.000000,0.000000,1000;"), std::string::npos);
    // Both time-over rounds were drawn; two draws are one too many, and team 1 takes the match.
    EXPECT_NE(first.find("175,-140.000000,0.000000,1000;175,140.000000,0.000000,1000;"), std::string::npos);
}

}  // namespace
