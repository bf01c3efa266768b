// The lifebars and powerbars: how much of each the frame shows, and how the
// shown values follow life and power frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/fight/fightscreen.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/sound/sound.h"
#include "tests/support/fight_screen_world.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

class FightBarsTest : public TempDirTest {
protected:
    FightScreenWorld w_;
};

TEST_F(FightBarsTest, LifebarShowsFrontAndRedPartsFromEitherEnd) {
    ASSERT_TRUE(w_.loaded());
    Player* p1 = w_.AddPlayer(1);
    Player* p2 = w_.AddPlayer(2);
    const uint16_t front = FightSpriteColour(kFightIndexLifeFront);
    const uint16_t mid = FightSpriteColour(kFightIndexLifeMid);
    struct Case {
        int32_t side;
        float scale;
        int32_t shown, red, max;
        // Columns of the front part and of the red part (first > last: none).
        int32_t frontFirst, frontLast, midFirst, midLast;
    };
    const Case cases[] = {
        // Bar 1 fills rightwards over columns 10 .. 109 (width 99).
        {1, 1.0f, 500, 800, 1000, 10, 59, 60, 89},
        {1, 1.0f, 1000, 1000, 1000, 10, 109, 1, 0},
        {1, 1.0f, 0, 300, 1000, 1, 0, 10, 39},  // no front at all when nothing is shown
        {1, 1.0f, 1, 1, 1000, 10, 10, 1, 0},
        {1, 1.0f, 500, 800, 0, 1, 0, 1, 0},  // no maximum: an empty bar
        {1, 1.0f, 500, 800, -5, 1, 0, 1, 0},
        // Bar 2's range runs from 99 to 0: it fills from the right.
        {2, 1.0f, 500, 800, 1000, 260, 309, 230, 259},
        {2, 1.0f, 0, 300, 1000, 1, 0, 280, 309},
        // Twice the motif scale: columns 20 .. 218 (width 198), the sprite twice as wide.
        {1, 2.0f, 500, 800, 1000, 20, 119, 120, 178},
    };
    for (const Case& c : cases) {
        Player* p = c.side == 1 ? p1 : p2;
        p->lifeShown = c.shown;
        p->lifeRed = c.red;
        p->lifeMax = c.max;
        w_.motifScale = c.scale;
        w_.scene().Clear();
        FightDrawLifebar(p, &w_.Screen().lifebars[c.side - 1], 0);
        const int32_t row = FloatToIntSat(11 * c.scale);
        const int32_t frontCount = c.frontLast >= c.frontFirst ? c.frontLast - c.frontFirst + 1 : 0;
        const int32_t midCount = c.midLast >= c.midFirst ? c.midLast - c.midFirst + 1 : 0;
        SCOPED_TRACE(testing::Message() << "side " << c.side << " scale " << c.scale << " shown " << c.shown
                                        << " red " << c.red << " max " << c.max);
        EXPECT_EQ(w_.CountInRow(row, 0, 319, front), frontCount);
        EXPECT_EQ(w_.CountInRow(row, 0, 319, mid), midCount);
        if (frontCount) {
            EXPECT_EQ(w_.CountInRow(row, c.frontFirst, c.frontLast, front), frontCount);
        }
        if (midCount) {
            EXPECT_EQ(w_.CountInRow(row, c.midFirst, c.midLast, mid), midCount);
        }
    }
    EXPECT_EQ(Target.clipLeft, 0) << "the clip is put back";
    EXPECT_EQ(Target.clipRight, FightScreenWorld::kWidth - 1);
}

// With the debug display on, the life and the red part's amount are printed
// in the debug font just past the end of the front part.
TEST_F(FightBarsTest, TheDebugDisplayPrintsTheLifeBesideTheFront) {
    ASSERT_TRUE(w_.loaded());
    Font* font = FontLoadFile(ZEMRA_CONTENT_DIR "/font/f-4x6.def", 0);
    ASSERT_NE(font, nullptr);
    w_.Vars().debugFont = font;
    struct Case {
        int32_t side;
        int32_t left, right;  // the columns the numbers may take
    };
    // The front of bar 1 ends at column 59, that of bar 2 (from the right) at 260.
    for (const Case& c : {Case{1, 60, 319}, Case{2, 0, 259}}) {
        SCOPED_TRACE(c.side);
        Player* p = w_.AddPlayer(c.side);
        p->life = p->lifeShown = 500;
        p->lifeRed = 800;
        const FightLifebar& bar = w_.Screen().lifebars[c.side - 1];
        const int32_t layer = bar.front.layerNumber;
        auto frame = [&](int32_t debug, int32_t drawnLayer) {
            w_.Fight().debugDisplay = debug;
            return w_.scene().Frame([&] { FightDrawLifebar(p, &bar, drawnLayer); });
        };
        const std::vector<uint16_t> plain = frame(0, layer);
        const std::vector<uint16_t> shown = frame(1, layer);
        int32_t changed = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] == shown[i]) continue;
            ++changed;
            const int32_t x = int32_t(i % FightScreenWorld::kWidth);
            EXPECT_GE(x, c.left);
            EXPECT_LE(x, c.right);
        }
        EXPECT_GT(changed, 0) << "nothing printed";
        EXPECT_EQ(frame(1, layer + 1), frame(0, layer + 1)) << "only on the front's layer";
    }
    w_.Fight().debugDisplay = 0;
    w_.Vars().debugFont = nullptr;
    FontFree(font);
}

TEST_F(FightBarsTest, LifeShownFollowsLifeAndTheRedPartWaitsForTheHitToEnd) {
    Player* p = w_.AddPlayer(1);
    struct Step {
        int32_t life, moveType, stateNo, stateTime;
        int32_t shown, red;  // after the update
    };
    p->life = 700;
    const Step steps[] = {
        // Falls by a tenth of the gap and 9 per thousand of the maximum; the
        // red part waits while the player is hit.
        {700, kMoveTypeHit, 5000, 1, 961, 1000},
        // Not below life.
        {955, kMoveTypeHit, 5000, 2, 955, 1000},
        // Then the red part drains by a tenth of its gap.
        {955, kMoveTypeIdle, 0, 1, 955, 995},
        {955, kMoveTypeIdle, 0, 2, 955, 991},
        // Lying down for more than 60 ticks drains even though it counts as hit.
        {955, kMoveTypeHit, 5150, 60, 955, 991},
        {955, kMoveTypeHit, 5150, 61, 955, 987},
        // Rising life climbs by 40 per thousand at most.
        {1000, kMoveTypeIdle, 0, 1, 995, 987},
        {1000, kMoveTypeIdle, 0, 2, 1000, 987},
    };
    for (const Step& s : steps) {
        p->life = s.life;
        p->moveType = s.moveType;
        p->stateNo = s.stateNo;
        p->stateTime = s.stateTime;
        FightLifebarUpdate(p);
        EXPECT_EQ(p->lifeShown, s.shown) << "life " << s.life << " state " << s.stateNo;
        EXPECT_EQ(p->lifeRed, s.red) << "life " << s.life << " state " << s.stateNo;
    }
    // Nothing moves while paused or in slow motion.
    p->life = 100;
    w_.Vars().paused = 1;
    FightLifebarUpdate(p);
    w_.Vars().paused = 0;
    w_.Vars().slowMotionAccumulator = 100;
    FightLifebarUpdate(p);
    EXPECT_EQ(p->lifeShown, 1000);
    w_.Vars().slowMotionAccumulator = 0;
    // A small red gap still closes.
    p->life = p->lifeShown = 950;
    p->lifeRed = 951;
    FightLifebarUpdate(p);
    EXPECT_EQ(p->lifeRed, 950);
}

TEST_F(FightBarsTest, PowerbarShowsTheShownPowerFromEitherEnd) {
    Player* p1 = w_.AddPlayer(1, 1000, 3000);
    Player* p2 = w_.AddPlayer(2, 1000, 3000);
    const uint16_t front = FightSpriteColour(kFightIndexPowerFront);
    struct Case {
        int32_t n, shown, max, first, last;
    };
    const Case cases[] = {
        {1, 1500, 3000, 10, 34},                                                 // columns 10 .. 59: 50 wide
        {1, 3000, 3000, 10, 59},   {1, 0, 3000, 1, 0},      {1, 1500, 0, 1, 0},  // no maximum: nothing
        {2, 1500, 3000, 285, 309}, {2, 60, 3000, 309, 309},
    };
    for (const Case& c : cases) {
        Player* p = c.n == 1 ? p1 : p2;
        p->powerShown = c.shown;
        p->powerMax = c.max;
        const FightPowerbar& bar = w_.Screen().powerbars[c.n - 1];
        w_.scene().Clear();
        FightDrawPowerbar(c.n, p, bar.posX + bar.rangeX[0], bar.posX + bar.rangeX[1], 0);
        const int32_t count = c.last >= c.first ? c.last - c.first + 1 : 0;
        EXPECT_EQ(w_.CountInRow(20, 0, 319, front), count) << c.n << " " << c.shown << " of " << c.max;
        if (count) {
            EXPECT_EQ(w_.CountInRow(20, c.first, c.last, front), count) << c.n << " " << c.shown;
        }
    }
}

TEST_F(FightBarsTest, PowerShownClimbsAndFallsAtOnce) {
    Player* p = w_.AddPlayer(1);
    p->power = 2010;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, 2010 / 20 + 15);
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, (2010 - 115) / 20 + 115 + 15);
    p->powerShown = 2000;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, 2010) << "never past the power";
    p->power = 500;
    w_.Vars().paused = 1;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, 2010) << "held while paused";
    EXPECT_EQ(p->powerLevelShown, 0) << "the level follows even while paused";
    w_.Vars().paused = 0;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, 500);
    // A helper's bar shows its power owner's power.
    Player owner;
    owner.power = 1200;
    p->powerRef = &owner.power;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerShown, 500 + 700 / 20 + 15);
    EXPECT_EQ(p->powerLevelShown, 1);
}

TEST_F(FightBarsTest, ALevelGainedSoundsItsOwnLevelOnce) {
    ASSERT_EQ(SndInit(8), 1);
    MixerSpy spy;
    w_.Vars().settings.sound = 1;
    SndTable* sounds = SndTableCreate(4);
    std::vector<Mix_Chunk*> chunks;
    for (int32_t n = 1; n <= 3; ++n) {
        chunks.push_back(MixerChunkOf(WavOfMs(500)));
        ASSERT_EQ(SndTableAdd(sounds, kFightSoundGroup, n, chunks.back()), 1);
    }
    w_.Screen().sounds = sounds;
    Player* p = w_.AddPlayer(1);
    p->power = 990;
    FightPowerbarUpdate(p);
    EXPECT_EQ(spy.Of("play").size(), 0u);
    p->power = 2010;
    FightPowerbarUpdate(p);
    FightPowerbarUpdate(p);
    ASSERT_EQ(spy.Of("play").size(), 1u) << "level 2 once, level 1 skipped";
    int32_t playing = 0;
    for (const SndChannel& c : SndSys.channels) {
        if (c.chunk == chunks[0] || c.chunk == chunks[2]) ADD_FAILURE() << "another level sounded";
        playing += c.chunk == chunks[1] ? 1 : 0;
    }
    EXPECT_EQ(playing, 1);
    // Falling a level is silent.
    p->power = 1000;
    FightPowerbarUpdate(p);
    EXPECT_EQ(p->powerLevelShown, 1);
    EXPECT_EQ(spy.Of("play").size(), 1u);
    SndStopAll();
    SndDeinit();
}

}  // namespace
