// The VS, victory and continue screens: their timing and fades, running to
// their end, skipping on a button, leaving on Esc or a demo key; the
// portraits, names, match number and quote they show; and the continue
// screen's choice.
#include "game/screens/vs_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/fight_screen_files.h"
#include "tests/support/motif_text.h"
#include "tests/support/screen_world.h"
#include "tests/support/temp_dir.h"

namespace {

// With a total of 150 ticks, a fade-in of 10 and a fade-out of 20, brightness rises as 256 * tick
// / 10, holds at 256, and falls over the last 20 ticks, from tick 130 to 0 at tick 150.
TEST(ScreenTimer, FadesInHoldsAndFadesOutBeforeTheTimeRunsOut) {
    ScreenTimer t = ScreenTimerMake(150, 10, 20);
    int32_t frames = 0;
    // One entry for each tick from 0 to 150 inclusive, since the end tick is still shown; that is
    // also why 151 frames are counted.
    int32_t mul[151] = {};
    do {
        // The step is stored under the current tick before ScreenTimerNext moves it on, so the
        // index and the brightness belong to the same frame.
        mul[t.tick] = ScreenTimerStep(&t, 0);
        ++frames;
    } while (ScreenTimerNext(&t));
    EXPECT_EQ(frames, 151);
    EXPECT_EQ(mul[0], 0);
    EXPECT_EQ(mul[5], 128);
    EXPECT_EQ(mul[10], 256);
    EXPECT_EQ(mul[129], 256);
    EXPECT_EQ(mul[130], 256);  // the fade-out starts here
    EXPECT_EQ(mul[140], 128);
    EXPECT_EQ(mul[150], 0);
}

TEST(ScreenTimer, AButtonAfterTheFadeInStartsTheFadeOut) {
    ScreenTimer t = ScreenTimerMake(150, 10, 20);
    // Ticks 0 to 4 run with the button down. ScreenTimerNext is the loop's increment, so each tick
    // is stepped once and the loop leaves the timer at tick 5.
    for (; t.tick < 5; ScreenTimerNext(&t)) ScreenTimerStep(&t, kButtonA);
    EXPECT_EQ(t.skipped, 0);  // during the fade-in nothing happens
    // Tick 5 of a fade-in of 10 gives 256 * 5 / 10 = 128.
    EXPECT_EQ(ScreenTimerStep(&t, kButtonUp), 128);
    while (t.tick < 30) ScreenTimerNext(&t);
    // The button arrives at tick 30 and the fade-out starts from full brightness in that same
    // tick, so the end moves from 150 to 30 + 20 = 50.
    EXPECT_EQ(ScreenTimerStep(&t, kButtonStart), 256);
    EXPECT_EQ(t.skipped, 1);
    EXPECT_EQ(t.endTick, 50);
    ScreenTimerNext(&t);
    // One tick into the fade-out the loss is 256 / 20 = 12 in whole numbers, leaving 244. Scaling
    // the remainder instead, 256 * 19 / 20, would truncate to 243.
    EXPECT_EQ(ScreenTimerStep(&t, kButtonB), 256 - 256 / 20);
}

TEST(ScreenTimer, FadeTimesOfZeroAreInstant) {
    ScreenTimer t = ScreenTimerMake(3, 0, 0);
    EXPECT_EQ(ScreenTimerStep(&t, 0), 256);
    ScreenTimerNext(&t);
    // At tick 1 the button sets the end to 1 + 0, so the brightness drops to 0 at once and the
    // next advance reports the end.
    EXPECT_EQ(ScreenTimerStep(&t, kButtonA), 0);  // no division, no wait
    EXPECT_EQ(t.endTick, 1);
    EXPECT_EQ(ScreenTimerNext(&t), 0);
}

// Portrait colours of characters 0 and 1. They differ so that a single pixel tells whose portrait
// was drawn.
constexpr int kFace0 = 13;
constexpr int kFace1 = 11;

// Text gives the motif, which a test may still change before TwoFighters loads it; Side then fills
// the lineups and Frames runs a screen and counts its ticks. The victory tests build on the same
// helpers.
class VsScreenTest : public ScreenTest {
protected:
    // The VS screen's portraits at (0, 0) and (300, 0), names under them in
    // the blocks font; fonts 2 digits.fnt (the fight screen's, beside it).
    KeyedText Text() {
        KeyedText text = MotifText();
        // Positions are in units of two screen pixels: x 300 lands on column 600, and a name
        // spacing of 12 puts the second name 24 pixels lower. The last number of a name's font
        // sets its direction: 1 runs right from the position, -1 ends there.
        text.Set("Files", "font2", "digits.fnt")
            .Set("VS Screen", "p2.pos", "300, 0")
            .Set("VS Screen", "p1.name.pos", "20, 200")
            .Set("VS Screen", "p1.name.font", "1, 0, 1")
            .Set("VS Screen", "p2.name.pos", "300, 200")
            .Set("VS Screen", "p2.name.font", "1, 0, -1")
            .Set("VS Screen", "p2.name.spacing", "0, 12")
            .Set("VS Screen", "match.font", "2")
            .Set("VS Screen", "match.text", "\"%s%n%i\"")  // only %i is formatted
            .Set("VS Screen", "match.offset", "150, 100");
        return text;
    }
    void TwoFighters(const KeyedText& text) {
        LoadMotif(text);
        AddCharacter(0, "AB", 10, kFace0);
        AddCharacter(1, "BA", 12, kFace1);
    }
    // Makes the characters, given by the index used in AddCharacter, the side's one lineup. The
    // first in the list is the one whose portrait the VS screen shows.
    static void Side(int side, std::initializer_list<int> chars) {
        Lineup& l = Fight()->teams[side].lineups[0];
        Fight()->teams[side].lineupCount = 1;
        // The count doubles as the write index below, so it has to start from 0 to replace the
        // members of an earlier call.
        l.memberCount = 0;
        for (int c : chars) l.members[l.memberCount++].charIndex = c;
    }
    // Returns the ticks counted while the screen ran and keeps the screen's own return value in
    // result_, so a test can check both. Leaving in the first tick gives 0.
    int64_t Frames(int32_t (*run)()) {
        TimerResetTicks();
        const int32_t before = int32_t(TimerTicksCounted());
        result_ = run();
        return TimerTicksCounted() - before;
    }
    // Any text's glyph drawn in the rectangle.
    bool Drawn(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (Pixel(x, y) != 0) return true;
            }
        }
        return false;
    }
    // Looks over the whole 640 x 480 screen by glyph colour, so a match shows that the character
    // was drawn but not where.
    bool HasGlyph(char glyph) const {
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (FightGlyphOf(Pixel(x, y)) == glyph) return true;
            }
        }
        return false;
    }
    int32_t result_ = -1;
};

TEST_F(VsScreenTest, RunsItsTimeOrEndsEarlyOnAButtonAndIsLeftOnEscape) {
    KeyedText text = Text();
    text.Set("VS Screen", "time", "40")
        .Set("VS Screen", "fadein.time", "4")
        .Set("VS Screen", "fadeout.time", "10");
    TwoFighters(text);
    Side(0, {0});
    Side(1, {1});
    // Ticks 0 to 40 are each shown, hence one frame more than the set time.
    EXPECT_EQ(Frames(VsScreenRun), 41);
    EXPECT_EQ(result_, 1);

    // A tap is two queue entries, press and release, and a tick takes one. The three Up taps fill
    // ticks 0 to 5 without skipping; the button comes at tick 6, after the fade-in of 4, and the
    // fade-out then ends at tick 16, which makes 17 frames.
    Taps({SDLK_UP, SDLK_UP, SDLK_UP, SDLK_COMMA});  // the button in the 7th tick
    EXPECT_EQ(Frames(VsScreenRun), 6 + 10 + 1);
    EXPECT_EQ(result_, 1);

    Taps({SDLK_ESCAPE});
    EXPECT_EQ(Frames(VsScreenRun), 0);
    EXPECT_EQ(result_, 0);

    Fight()->demo.running = 1;
    Taps({SDLK_x});
    VsScreenRun();
    EXPECT_EQ(result_, 0);
}

TEST_F(VsScreenTest, ShowsEachSidesFirstFighterAndTheNamesOfItsFirstLineup) {
    TwoFighters(Text());
    Side(0, {0});
    // Character 1 comes first and gives the portrait; both members give a name, one below the
    // other.
    Side(1, {1, 0});
    // The match text needs an arcade side; the next test leaves it unset and expects no number.
    Fight()->arcadeSide = 1;
    Fight()->round.matchNo = 3;
    // Leaving on the fifth tick keeps the fourth frame, at full brightness.
    Taps({SDLK_x, SDLK_x, SDLK_ESCAPE});
    EXPECT_EQ(VsScreenRun(), 0);
    EXPECT_EQ(Pixel(10, 10), MotifSpriteColour(kFace0));
    EXPECT_EQ(Pixel(580, 10), MotifSpriteColour(kFace1));  // mirrored, left of x 600
    EXPECT_EQ(Pixel(610, 10), 0);
    EXPECT_TRUE(Drawn(40, 380, 80, 402));    // player 1's name
    EXPECT_TRUE(Drawn(560, 380, 600, 402));  // the two names of side 2
    EXPECT_TRUE(Drawn(560, 404, 600, 426));
    // Side 1 has a single member, so the second name row stays empty.
    EXPECT_FALSE(Drawn(40, 404, 80, 426));
    EXPECT_TRUE(HasGlyph('3'));  // the match number in its text, the rest as written
}

TEST_F(VsScreenTest, ASideOfThreeShowsNothingAndOutsideArcadeThereIsNoMatchText) {
    TwoFighters(Text());
    // Three members are too many for a portrait or names on this side, while side 2 with its one
    // fighter is still drawn.
    Side(0, {0, 1, 0});
    Side(1, {1});
    Fight()->round.matchNo = 3;
    Taps({SDLK_x, SDLK_x, SDLK_ESCAPE});
    VsScreenRun();
    EXPECT_EQ(Pixel(10, 10), 0);
    EXPECT_FALSE(Drawn(40, 380, 80, 426));
    EXPECT_EQ(Pixel(580, 10), MotifSpriteColour(kFace1));
    EXPECT_FALSE(HasGlyph('3'));
}

class VictoryScreenTest : public VsScreenTest {
protected:
    KeyedText VictoryText() {
        KeyedText text = Text();
        text.Set("Victory Screen", "time", "60")
            .Set("Victory Screen", "p1.spr", "9000, 5")  // not among the portraits
            .Set("Victory Screen", "p1.offset", "10, 10")
            .Set("Victory Screen", "p1.name.offset", "20, 200")
            .Set("Victory Screen", "p1.name.font", "1, 0, 1")
            .Set("Victory Screen", "winquote.font", "2, 0, 1")
            .Set("Victory Screen", "winquote.offset", "100, 100");
        return text;
    }
    // The side counts from 1, with 0 for a draw, but the lineup counts from 0: Winner(2, 1) means
    // teams[1].lineups[1].
    void Winner(int side, int lineup) {
        Fight()->round.matchWinner = side;
        Fight()->round.winningLineup = lineup;
    }
};

TEST_F(VictoryScreenTest, ShowsTheWinnersPortraitNameAndQuote) {
    TwoFighters(VictoryText());
    // Filled by hand because Side writes only the first lineup, and the winner here is the second.
    Fight()->teams[1].lineupCount = 2;
    Fight()->teams[1].lineups[1].memberCount = 1;
    Fight()->teams[1].lineups[1].members[0].charIndex = 0;
    Winner(2, 1);
    // Digits, because the quote's font is digits.fnt, whose glyphs HasGlyph can recognise.
    Fight()->match.victoryQuote = "12";
    Taps({SDLK_x, SDLK_x, SDLK_ESCAPE});
    EXPECT_EQ(VictoryScreenRun(), 0);
    // 9000,5 is not there: 9000,1 at the element's offset, told once.
    EXPECT_EQ(Pixel(25, 25), MotifSpriteColour(kFace0));
    // The offset 10, 10 starts the portrait at pixel (20, 20), so (15, 15) lies just outside it
    // and (25, 25) inside.
    EXPECT_EQ(Pixel(15, 15), 0);
    EXPECT_TRUE(Drawn(40, 380, 80, 402));
    EXPECT_TRUE(HasGlyph('1'));
    EXPECT_TRUE(HasGlyph('2'));
    LogPrintf("close log");
    const std::string log = ReadFile("zemra.log");
    const std::string line = "Info: AB has no victory portrait. Using 9000,1.\n";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // Searching on from just past the first hit proves the message was written once, although
    // several frames were drawn. Had there been no hit, npos + 1 wraps to 0 and the whole log is
    // searched again.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos);
}

TEST_F(VictoryScreenTest, RunsToItsEndAndIsLeftOnlyWhenEnabledWithAWinnerAndABackground) {
    TwoFighters(VictoryText());
    Side(0, {1});
    Winner(1, 0);
    EXPECT_EQ(Frames(VictoryScreenRun), 61);
    EXPECT_EQ(result_, 1);
    Taps({SDLK_ESCAPE});
    EXPECT_EQ(Frames(VictoryScreenRun), 0);
    EXPECT_EQ(result_, 0);

    Winner(0, 0);  // a draw
    // A screen that is not shown takes no ticks yet returns 1, as if it had run to its end; 0 is
    // kept for leaving with Escape.
    EXPECT_EQ(Frames(VictoryScreenRun), 0);
    EXPECT_EQ(result_, 1);
    // The winner is put back so that the switched-off setting is the one reason left for showing
    // nothing.
    Winner(1, 0);
    MotifGet()->victory.enabled = 0;
    EXPECT_EQ(Frames(VictoryScreenRun), 0);
    EXPECT_EQ(result_, 1);
}

TEST_F(VictoryScreenTest, WithoutAVictoryBackgroundThereIsNoScreen) {
    KeyedText text = VictoryText();
    // Has to go before TwoFighters loads the text. The winner and lineup are valid, so the
    // background alone decides the result.
    text.RemoveGroup("VictoryBG Pic");
    TwoFighters(text);
    Side(0, {1});
    Winner(1, 0);
    EXPECT_EQ(Frames(VictoryScreenRun), 0);
    EXPECT_EQ(result_, 1);
}

class ContinueScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The fight screen's sprites: (3,0) 8 x 8 and (5,0) 4 x 4.
        KeyedText text = MotifText();
        // The four choice sprites sit at four different places, at pixel columns 200 (Yes active),
        // 240 (Yes), 280 (No) and 320 (No active), all from row 80. One lit pixel in each place
        // therefore tells which state was drawn.
        text.Set("Continue Screen", "enabled", "1")
            .Set("Continue Screen", "pos", "100, 40")
            .Set("Continue Screen", "yes.active.spr", "3, 0")
            .Set("Continue Screen", "yes.spr", "5, 0")
            .Set("Continue Screen", "yes.offset", "20, 0")
            .Set("Continue Screen", "no.spr", "5, 0")
            .Set("Continue Screen", "no.offset", "40, 0")
            .Set("Continue Screen", "no.active.spr", "3, 0")
            .Set("Continue Screen", "no.active.offset", "60, 0");
        LoadMotif(text);
        // Makes player 1 the one who chooses.
        Fight()->arcadeSide = 1;
    }
    // Runs the screen with the keys and as many presses of an unbound key
    // after them: the ticks it ran are the key-ring entries it took.
    int32_t Ticks(std::initializer_list<SDL_Keycode> keys, int32_t* result) {
        // The filler must outlast the screen: 16 taps are 32 entries, well over the 8 ticks of the
        // fade-out, so the count is not cut short by an empty queue.
        constexpr int kFiller = 16;
        int32_t entries = 0;
        for (SDL_Keycode k : keys) {
            PushKeyTap(k);
            entries += 2;
        }
        for (int i = 0; i < kFiller; ++i) PushKeyTap(SDLK_x);
        entries += 2 * kFiller;
        *result = ContinueScreenRun();
        int32_t left = 0;
        while (KbdQueuePop()) ++left;
        // One key makes 2 + 32 = 34 entries; if 26 are left, the screen ran 8 ticks. Counting the
        // rest also empties the queue for whatever runs next.
        return entries - left;
    }
    bool Lit(int x, int y) const { return Pixel(x, y) != 0; }
};

TEST_F(ContinueScreenTest, AButtonConfirmsYesAndFadesOutOverEightTicks) {
    // A value other than 0, so that the clearing checked below can be seen.
    Fight()->teams[0].stores[0][0].vars[3] = 7;
    int32_t result = -1;
    EXPECT_EQ(Ticks({SDLK_COMMA}, &result), 8);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Fight()->match.backToSelect, 1);
    EXPECT_EQ(Fight()->teams[0].stores[0][0].vars[3], 0);  // the persistent variables are cleared
    // The last frame, dim but lit: Yes is the active one.
    EXPECT_TRUE(Lit(202, 82));
    EXPECT_FALSE(Lit(242, 82));
    EXPECT_TRUE(Lit(282, 82));  // "no"
    EXPECT_FALSE(Lit(322, 82));
}

TEST_F(ContinueScreenTest, RightThenAButtonIsNoAndOnlyTheArcadePlayerChooses) {
    int32_t result = -1;
    // Player 2's right and button count for nothing.
    EXPECT_EQ(Ticks({SDLK_d, SDLK_f, SDLK_RIGHT, SDLK_COMMA}, &result), 6 + 8);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Fight()->match.backToSelect, 0);
    // With No chosen, Yes shows its plain sprite at column 240 and No its active one at column
    // 320.
    EXPECT_FALSE(Lit(202, 82));
    EXPECT_TRUE(Lit(242, 82));
    EXPECT_TRUE(Lit(322, 82));
}

TEST_F(ContinueScreenTest, EscapeMeansNo) {
    int32_t result = -1;
    // Left takes 2 ticks. Escape does not cut the screen off but goes through the same 8 ticks of
    // fade-out as a button.
    EXPECT_EQ(Ticks({SDLK_LEFT, SDLK_ESCAPE}, &result), 2 + 8);
    EXPECT_EQ(result, 0);
}

}  // namespace
