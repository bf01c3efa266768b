/*
 * Checks the text ring behind the console, the warnings printed into it and the drawing of its
 * lines. Text goes in through the append and printf calls, and Shown reads the visible lines back,
 * oldest first, for comparison. The warning tests work through the globals Game and
 * ServicesImport, so their fixture points both at fakes and undoes that afterwards. The drawing
 * test swaps the font functions for recorders and looks at what was printed where.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"

namespace {

std::vector<std::string> Shown(const TextRing* ring) {
    std::vector<std::string> lines;
    // The lines are copied into strings, so the result stays valid when the ring is changed or
    // freed later.
    TextRingForEachShown(ring, [&](const char* line) { lines.emplace_back(line); });
    return lines;
}

struct RingDeleter {
    void operator()(TextRing* r) const { TextRingFree(r); }
};
using RingPtr = std::unique_ptr<TextRing, RingDeleter>;

TEST(TextRing, CreateRefusesEmptyRingsAndFreeTakesNull) {
    EXPECT_EQ(TextRingCreate(0), nullptr);
    EXPECT_EQ(TextRingCreate(-3), nullptr);
    TextRingFree(nullptr);
    RingPtr ring(TextRingCreate(3));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->lineCount, 3);
    // 76 characters of text plus the terminator; the wrapping tests rely on that 76.
    EXPECT_EQ(ring->lineWidth, 77);
    EXPECT_TRUE(Shown(ring.get()).empty());
    TextRingAppend(ring.get(), "");
    EXPECT_EQ(ring->current, 0);
}

TEST(TextRing, FullRingDropsItsOldestLines) {
    RingPtr ring(TextRingCreate(8));
    for (int i = 0; i < 10; ++i) TextRingPrintf(ring.get(), "warning %d\n", i);
    std::vector<std::string> expect;
    for (int i = 3; i < 10; ++i) expect.push_back("warning " + std::to_string(i));
    EXPECT_EQ(Shown(ring.get()), expect);  // 7 complete lines, the current one empty
}

TEST(TextRing, LongTextContinuesOnTheNextLine) {
    RingPtr ring(TextRingCreate(4));
    std::string text(76, 'a');
    text += "bcd";
    TextRingAppend(ring.get(), text);
    EXPECT_EQ(Shown(ring.get()), (std::vector<std::string>{std::string(76, 'a'), "bcd"}));

    // A line that is full exactly when its "\n" arrives breaks once, not twice.
    RingPtr exact(TextRingCreate(4));
    TextRingAppend(exact.get(), std::string(76, 'x') + "\nnext");
    EXPECT_EQ(Shown(exact.get()), (std::vector<std::string>{std::string(76, 'x'), "next"}));
}

TEST(TextRing, AppendKeepsPercentSignsAndPrintfCutsAt1023) {
    RingPtr ring(TextRingCreate(30));
    TextRingAppend(ring.get(), "%d%s\n");
    EXPECT_EQ(Shown(ring.get()), std::vector<std::string>{"%d%s"});

    // The 1023 characters take 14 lines, 13 of 76 and one of 35, so a ring of 30 drops nothing and
    // the sum shows the cut of the formatting alone.
    TextRingClearPrintf(ring.get(), "%s", std::string(2000, 'z').c_str());
    size_t total = 0;
    for (const std::string& line : Shown(ring.get())) total += line.size();
    EXPECT_EQ(total, 1023u);
}

TEST(TextRing, ClearPrintfStartsOver) {
    RingPtr ring(TextRingCreate(3));
    // Four lines into three places: the ring has wrapped and lost "one" before it is cleared.
    TextRingPrintf(ring.get(), "one\ntwo\nthree\nfour");
    TextRingClearPrintf(ring.get(), "fresh %i", 5);
    EXPECT_EQ(Shown(ring.get()), std::vector<std::string>{"fresh 5"});
    EXPECT_EQ(ring->oldest, 0);
}

// The pre-caching thread prints into the console while the main thread does.
TEST(TextRing, LinesFromTwoThreadsStayWhole) {
    RingPtr ring(TextRingCreate(64));
    const std::string a = "thread A line with enough text to take a while to copy";
    const std::string b = "thread B another line that is also long enough here";
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 2000; ++i) TextRingPrintf(ring.get(), "%s\n", text.c_str());
    };
    // Both texts are shorter than 76 characters, so neither wraps, and a line that equals neither
    // must be a mix of the two.
    std::thread ta(writer, a), tb(writer, b);
    ta.join();
    tb.join();
    for (const std::string& line : Shown(ring.get())) EXPECT_TRUE(line == a || line == b) << line;
}

// Stands in for Player, which the warnings read through the import functions. AsPlayer and AsFake
// just cast the pointer there and back, so a Player pointer made here must not be used as a real
// Player.
struct FakePlayer {
    const char* name;
    int32_t id;
    int32_t state;
};
const Player* AsPlayer(const FakePlayer* p) {
    return reinterpret_cast<const Player*>(p);
}
const FakePlayer* AsFake(const Player* p) {
    return reinterpret_cast<const FakePlayer*>(p);
}

class WarnTest : public ::testing::Test {
protected:
    // The imports are saved before the fake accessors go in; the other way round, TearDown would
    // restore the fakes.
    void SetUp() override {
        game_.console = TextRingCreate(8);
        game_.gameTime = 7;
        Game = &game_;
        saved_ = ServicesImport;
        ServicesImport.playerName = [](const Player* p) { return AsFake(p)->name; };
        ServicesImport.playerId = [](const Player* p) { return AsFake(p)->id; };
        ServicesImport.playerStateNo = [](const Player* p) { return AsFake(p)->state; };
    }
    void TearDown() override {
        ServicesImport = saved_;
        Game = nullptr;
        TextRingFree(game_.console);
    }
    GameVars game_;
    ServicesImports saved_;
};

TEST_F(WarnTest, WarningsUseTheirExactFormats) {
    FakePlayer vex{"Vexa Stormy", 56, 200};
    FakePlayer other{"Other", 57, 5000};
    WarnPlayer(AsPlayer(&vex), "Invalid value");
    WarnPlayerf(AsPlayer(&vex), "var(%d) out of range", 61);
    WarnPlayerRedirected(AsPlayer(&vex), AsPlayer(&other), "bad anim");
    // Times are padded on the right to four places, 7 giving "7   ", while a longer one like this
    // is printed in full.
    Game->gameTime = 12345;
    WarnPlayer(AsPlayer(&vex), "late");
    const std::string redirected =
        "7   : Warning: Player Vexa Stormy (56) in state 200: in redirected trigger from player Other (57) "
        "in "
        "state 5000: bad anim";
    EXPECT_EQ(Shown(Game->console),
              (std::vector<std::string>{
                  "7   : Warning: Player Vexa Stormy (56) in state 200: Invalid value",
                  "7   : Warning: Player Vexa Stormy (56) in state 200: var(61) out of range",
                  redirected.substr(0, 76),  // the ring cuts lines at 76 characters
                  redirected.substr(76),
                  "12345: Warning: Player Vexa Stormy (56) in state 200: late",
              }));
}

TEST_F(WarnTest, LongWarningTextsAreCut) {
    // The 8 lines from SetUp hold at most 608 characters, too few for the 1023 expected. The new
    // ring takes the same place in game_, so TearDown frees it.
    TextRingFree(game_.console);
    game_.console = TextRingCreate(30);  // room for the whole line
    FakePlayer p{"P", 1, 0};
    WarnPlayerf(AsPlayer(&p), "%s", std::string(5000, 'w').c_str());
    std::string all;
    for (const std::string& line : Shown(Game->console)) all += line;
    const std::string head = "7   : Warning: Player P (1) in state 0: ";
    // The limit covers the head as well: its 40 characters leave 983 for the text.
    EXPECT_EQ(all, head + std::string(1023 - head.size(), 'w'));
}

TEST_F(WarnTest, NullPlayerOrNoConsolePrintsNothing) {
    WarnPlayer(nullptr, "x");
    WarnPlayerf(nullptr, "%s", "x");
    WarnPlayerRedirected(nullptr, nullptr, "x");
    EXPECT_TRUE(Shown(Game->console).empty());
    FakePlayer p{"P", 1, 0};
    Game = nullptr;
    WarnPlayer(AsPlayer(&p), "no game yet");
    Game = &game_;
    EXPECT_TRUE(Shown(Game->console).empty());
}

TEST_F(WarnTest, WarningWithoutPlayerAccessorsStillReachesTheConsole) {
    // Takes the three fake accessors away again. The name then becomes empty, which leaves two
    // spaces after "Player", and both numbers become 0, although the fake has the id 1.
    ServicesImport = saved_;
    FakePlayer p{"P", 1, 0};
    WarnPlayer(AsPlayer(&p), "text");
    EXPECT_EQ(Shown(Game->console), std::vector<std::string>{"7   : Warning: Player  (0) in state 0: text"});
}

struct PrintCall {
    std::string text;
    float x, y;
};
// At namespace scope because the lambda put into fontPrint captures nothing. It keeps its content
// between draws, so it has to be cleared before each one.
std::vector<PrintCall> Printed;

TEST(ConsoleDraw, DrawsOldestFirstOnePitchApartCurrentLast) {
    ServicesImports saved = ServicesImport;
    Printed.clear();
    ServicesImport.fontPrint = [](const char* text, Font*, float x, float y, float xs, float ys,
                                  int32_t align, int32_t bank, int32_t r, int32_t g, int32_t b) {
        EXPECT_EQ(xs, 1.0f);
        EXPECT_EQ(ys, 1.0f);
        EXPECT_EQ(align, 1);
        EXPECT_EQ(bank, 0);
        EXPECT_EQ(r + g + b, 768);
        Printed.push_back({text, x, y});
    };
    ServicesImport.fontLinePitch = [](const Font*) { return 9; };
    RingPtr ring(TextRingCreate(3));
    // Four lines into three places drop "a", so b, c and d land at y 20, 29 and 38.
    TextRingPrintf(ring.get(), "a\nb\nc\nd");
    ConsoleDraw(nullptr, ring.get(), 20);
    ASSERT_EQ(Printed.size(), 3u);
    EXPECT_EQ(Printed[0].text, "b");
    EXPECT_EQ(Printed[1].text, "c");
    EXPECT_EQ(Printed[2].text, "d");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Printed[i].x, 10.0f);
        EXPECT_EQ(Printed[i].y, 20.0f + 9.0f * float(i));
    }

    Printed.clear();
    // This pushes out "b" as well; c and d are drawn and the empty line is skipped, which makes 2
    // calls.
    TextRingPrintf(ring.get(), "\n");  // the current line is now empty
    ConsoleDraw(nullptr, ring.get(), 0);
    EXPECT_EQ(Printed.size(), 2u);

    ServicesImport.fontPrint = nullptr;  // no font printer yet: nothing to draw with
    Printed.clear();
    ConsoleDraw(nullptr, ring.get(), 0);
    EXPECT_TRUE(Printed.empty());
    ServicesImport = saved;
}

}  // namespace
