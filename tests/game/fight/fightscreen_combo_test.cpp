// The combo counters: when hits count, how the counter slides in, stays while
// its targets are hit and slides out, and what the frame shows of it.
#include <gtest/gtest.h>

#include "game/fight/fightscreen.h"
#include "services/core/containers.h"
#include "tests/support/fight_screen_world.h"
#include "tests/support/temp_dir.h"

namespace {

class FightComboTest : public TempDirTest {
protected:
    FightComboState& State(int32_t side) { return w_.Data().combo[side - 1]; }
    // Slides the side's counter n times, keeping its combo alive.
    void SlideAlive(int32_t side, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            State(side).keepAlive = 1;
            FightComboSlide(side);
        }
    }

    FightScreenWorld w_;
};

TEST_F(FightComboTest, TwoHitsMakeACombo) {
    FightComboAdd(1, 1);
    EXPECT_EQ(State(1).timer, 0) << "a single hit is no combo";
    EXPECT_EQ(State(1).shown, 0);
    FightComboAdd(1, 1);
    EXPECT_EQ(State(1).total, 2);
    EXPECT_EQ(State(1).shown, 2);
    EXPECT_EQ(State(1).timer, 90);
    EXPECT_EQ(State(1).x, -40) << "it comes in from its start";
    State(1).x = 5;
    FightComboAdd(1, 998);
    EXPECT_EQ(State(1).shown, 999) << "1000 hits show 999";
    EXPECT_EQ(State(1).x, 5) << "a running combo keeps its place";
    FightComboAdd(2, 3);
    EXPECT_EQ(State(2).x, w_.Screen().combos[1].startX);
    FightComboAdd(0, 5);
    FightComboAdd(3, 5);
    EXPECT_EQ(State(1).total, 1000) << "other sides are ignored";
}

TEST_F(FightComboTest, CounterSlidesInStaysAndSlidesOut) {
    FightComboAdd(1, 2);
    // Towards x 10 by an eighth of the gap plus one, never past it.
    SlideAlive(1, 1);
    EXPECT_EQ(State(1).x, -40 + 50 / 8 + 1);
    SlideAlive(1, 40);
    EXPECT_EQ(State(1).x, 10);
    EXPECT_EQ(State(1).timer, 90 - 41);
    EXPECT_EQ(State(1).total, 2);
    // Without the keep-alive the hits are forgotten, but the counter stays
    // until its time is up.
    FightComboSlide(1);
    EXPECT_EQ(State(1).total, 0);
    EXPECT_EQ(State(1).shown, 2);
    for (int32_t i = 0; State(1).timer > 0 && i < 100; ++i) FightComboSlide(1);
    // Then out at 3 units of a 320-wide screen per call: 6 on the 640-wide game.
    EXPECT_EQ(State(1).x, 10 - 6) << "the call that ended the time slides already";
    FightComboSlide(1);
    EXPECT_EQ(State(1).x, 10 - 12);
    for (int32_t i = 0; i < 7; ++i) FightComboSlide(1);
    EXPECT_EQ(State(1).x, -40);
    EXPECT_EQ(State(1).shown, 0) << "gone once back at its start";
}

TEST_F(FightComboTest, KeepAliveWhileATargetIsHit) {
    Player* p = w_.AddPlayer(1);
    Player* hit = w_.AddPlayer(2);
    Player* free = w_.AddPlayer(4);
    p->targets = PoolCreate<TargetEntry>(4);
    ASSERT_NE(p->targets, nullptr);
    auto add = [&](Player* t) { PoolAdd(p->targets, TargetEntry{t, 0, 0, 0, 0, 0, 0, t->id}, 0, t->slot); };
    p->comboHits = 5;
    add(free);
    add(hit);
    hit->moveType = kMoveTypeHit;
    FightComboKeepAlive(p);
    EXPECT_EQ(State(1).keepAlive, 1);
    EXPECT_EQ(p->targets->usedCount, 1) << "the target passed that was not hit is dropped";
    EXPECT_EQ(p->comboHits, 5);

    // Lying down past its first tick ends the combo.
    State(1).keepAlive = 0;
    hit->stateNo = 5150;
    hit->stateTime = 1;
    FightComboKeepAlive(p);
    EXPECT_EQ(State(1).keepAlive, 0);
    EXPECT_EQ(p->targets->usedCount, 0);
    EXPECT_EQ(p->comboHits, 0);

    // An active ReversalDef keeps any target.
    add(free);
    p->comboHits = 3;
    p->hitDef.active = 1;
    p->hitDef.reversalAttr = 1;
    FightComboKeepAlive(p);
    EXPECT_EQ(State(1).keepAlive, 1);
    EXPECT_EQ(p->comboHits, 3);
    PoolFree(p->targets);
    p->targets = nullptr;
}

TEST_F(FightComboTest, FrameShowsCounterAndTextOnEitherSide) {
    struct Case {
        int32_t side, hits, shakeTicks;
        const char* text;
        int32_t first, last;  // where the glyphs stand
    };
    const Case cases[] = {
        {1, 12, 0, "12o", 10, 15},  // counter from x, text after it
        {2, 7, 0, "7o", 306, 309},  // right-aligned at 309: the text last
        {1, 999, 0, "999o", 10, 17},
        // With counter.shake the counter alone jumps two units (4 on 640)
        // right after a hit, over the text that stays.
        {1, 12, 2, "12", 14, 17},
    };
    for (const Case& c : cases) {
        FightComboState& s = State(c.side);
        s = FightComboState{};
        w_.Screen().combos[c.side - 1].counterShake = c.shakeTicks ? 1 : 0;
        FightComboAdd(c.side, c.hits);
        s.x = w_.Screen().combos[c.side - 1].posX;
        s.timer -= c.shakeTicks;
        w_.scene().Clear();
        FightComboDraw(c.side);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(w_.TextIn(0, 70, 319, 90), c.text);
        EXPECT_EQ(w_.TextIn(c.first, 70, c.last, 90), c.text);
    }
    EXPECT_EQ(w_.TextIn(10, 70, 13, 90), "") << "the shaken counter left its place";

    State(1) = FightComboState{};
    FightComboAdd(1, 1);
    w_.scene().Clear();
    FightComboDraw(1);
    EXPECT_EQ(w_.TextIn(0, 0, 319, 239), "") << "no counter for one hit";
}

TEST_F(FightComboTest, ContentTemplatesAreNeverFormats) {
    w_.Screen().combos[0].textTemplate = "%s%n%d%x%%";
    w_.Screen().combos[0].counterTemplate = "%i%i";
    FightComboAdd(1, 3);
    FightComboDraw(1);
    EXPECT_STREQ(w_.Screen().combos[0].textShown.text, "%s%n3%x%");
    EXPECT_STREQ(w_.Screen().combos[0].counterShown.text, "3%i");
}

TEST_F(FightComboTest, PerfectWhileEveryActiveRootHasFullLife) {
    Player* a = w_.AddPlayer(1);
    Player* b = w_.AddPlayer(3);
    Player* other = w_.AddPlayer(2);
    other->life = 1;
    EXPECT_EQ(FightTeamIsPerfect(1), 1);
    EXPECT_EQ(FightTeamIsPerfect(2), 0);
    b->life = 999;
    EXPECT_EQ(FightTeamIsPerfect(1), 0);
    b->active = 0;
    EXPECT_EQ(FightTeamIsPerfect(1), 1) << "inactive players do not count";
    a->isHelper = 1;
    a->life = 0;
    EXPECT_EQ(FightTeamIsPerfect(1), 1) << "nor do helpers";
}

}  // namespace
