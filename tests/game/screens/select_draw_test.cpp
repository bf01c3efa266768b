// Frames of the select screen: the grid with its portraits, empty and random
// cells, the cursors (taking turns on one cell), the faces, the done flash
// and the menu of team modes, read back from the frame buffer.
#include <gtest/gtest.h>

#include "character/char/char_slot.h"
#include "game/fight/rand.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "game/screens/select_screen.h"
#include "services/core/gamevars.h"
#include "tests/support/motif_text.h"
#include "tests/support/screen_world.h"

namespace {

// The test motif at scale 2: cell (column, row) covers 20 x 20 pixels from
// (20 + 24 column, 40 + 24 row).
constexpr int kCellPx = 20;
int CellX(int column) {
    return 20 + 24 * column;
}
int CellY(int row) {
    return 40 + 24 * row;
}

constexpr int kPortrait0 = 12;
constexpr int kFace0 = 13;
constexpr int kPortrait1 = 14;

class SelectDrawTest : public ScreenTest {
protected:
    // Cell 0 with portrait and face, cell 1 with a portrait only, cell 2
    // empty, cell 3 random select.
    void Grid(const KeyedText& text = MotifText()) {
        LoadMotif(text);
        AddCharacter(0, "AB", kPortrait0, kFace0);
        AddCharacter(1, "BA", kPortrait1, 0);
        AddRandomCell(3);
        RandSeedGlobal(99);
    }
    // Runs ticks (each drawn): the frame buffer then holds the last one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(SelectTick(), 1);
            SelectDraw();
        }
    }
    uint16_t Colour(int index) const { return MotifSpriteColour(index); }
    uint16_t CellCentre(int column, int row) const {
        return Pixel(CellX(column) + kCellPx / 2, CellY(row) + kCellPx / 2);
    }
    uint16_t CellCorner(int column, int row) const { return Pixel(CellX(column), CellY(row)); }
    void TearDown() override {
        SelectEnd();
        ScreenTest::TearDown();
    }
};

TEST_F(SelectDrawTest, TheGridShowsPortraitsRandomCellsAndOnlyOccupiedBoxes) {
    Grid();
    SelectBegin(0, 0);
    Frames(2);  // the first frame is still faded out
    EXPECT_EQ(CellCentre(0, 0), Colour(kPortrait0));
    EXPECT_EQ(CellCentre(1, 0), Colour(kPortrait1));
    EXPECT_EQ(Pixel(CellX(1) + kCellPx - 1, CellY(0) + kCellPx - 1), Colour(kPortrait1));  // scaled 2
    EXPECT_EQ(Pixel(CellX(1) + kCellPx, CellY(0)), 0);                                     // the spacing
    EXPECT_EQ(CellCentre(2, 0), 0);                                                        // empty: no box
    EXPECT_EQ(CellCentre(0, 1), Colour(kMotifIndexCellRandom));
    EXPECT_EQ(CellCentre(1, 1), 0);
}

TEST_F(SelectDrawTest, EmptyBoxesShowWhenAsked) {
    KeyedText text = MotifText();
    text.Set("Select Info", "showemptyboxes", "1");
    Grid(text);
    SelectBegin(0, 0);
    Frames(2);
    EXPECT_EQ(CellCentre(2, 0), Colour(kMotifIndexCellBg));
    EXPECT_EQ(CellCentre(1, 1), Colour(kMotifIndexCellBg));
}

TEST_F(SelectDrawTest, TheCursorAndTheFaceFollowTheCell) {
    Grid();
    SelectBegin(0, 0);
    Frames(2);
    const uint16_t cursor = Colour(kMotifIndexCursorActive);
    EXPECT_EQ(CellCorner(0, 0), cursor);
    EXPECT_EQ(Pixel(CellX(0) + 1, CellY(0) + 1), cursor);  // one motif pixel is two here
    EXPECT_EQ(Pixel(CellX(0) + 2, CellY(0) + 2), Colour(kPortrait0));
    EXPECT_EQ(CellCorner(1, 0), Colour(kPortrait1));
    // Player 1's face at (20, 150), 20 x 20 at scale 2.
    EXPECT_EQ(Pixel(40, 300), Colour(kFace0));
    EXPECT_EQ(Pixel(79, 339), Colour(kFace0));
    EXPECT_EQ(Pixel(80, 300), 0);
    EXPECT_EQ(Pixel(580, 310), 0);  // no player 2 here

    // A character without sprite 9000,1 shows no face, only its portrait.
    Taps({SDLK_RIGHT});
    Frames(1);
    EXPECT_EQ(CellCorner(1, 0), cursor);
    EXPECT_EQ(CellCorner(0, 0), Colour(kPortrait0));
    EXPECT_EQ(Pixel(40, 300), 0);
}

TEST_F(SelectDrawTest, ARandomCellShowsTheFaceOfTheCharacterItChose) {
    Grid();
    SelectBegin(0, 0);
    Taps({SDLK_DOWN});
    Frames(3);
    EXPECT_EQ(CellCorner(0, 1), Colour(kMotifIndexCursorActive));
    const uint16_t face = Pixel(50, 310);
    const int shown = SelectState.picks[0].shownColumn;
    EXPECT_EQ(face, shown == 0 ? Colour(kFace0) : 0) << shown;
}

TEST_F(SelectDrawTest, AFaceOnLayerOneNeverShows) {
    KeyedText text = MotifText();
    text.Set("Select Info", "p1.face.layerno", "1");
    Grid(text);
    SelectBegin(0, 0);
    Frames(2);
    EXPECT_EQ(Pixel(50, 310), 0);
    EXPECT_EQ(CellCentre(0, 0), Colour(kPortrait0));
}

TEST_F(SelectDrawTest, TwoCursorsOnOneCellTakeTurnsWhenTheSecondBlinks) {
    for (int blink : {0, 1}) {
        KeyedText text = MotifText();
        text.Set("Select Info", "p2.cursor.blink", std::to_string(blink));
        Grid(text);
        SelectBegin(1, 0);
        Frames(2);
        // On different cells both show.
        EXPECT_EQ(CellCorner(0, 0), Colour(kMotifIndexCursorActive));
        EXPECT_EQ(CellCorner(2, 0), Colour(kMotifIndexCursorActive + 1));
        Taps({SDLK_a, SDLK_a});  // player 2 onto player 1's cell
        Frames(4);
        ASSERT_EQ(SelectState.picks[1].column, 0);
        for (int i = 0; i < 12; ++i) {
            Frames(1);
            const bool firstsTurn = (SelectState.tick & 4) != 0;
            const int want = blink && firstsTurn ? kMotifIndexCursorActive : kMotifIndexCursorActive + 1;
            EXPECT_EQ(CellCorner(0, 0), Colour(want)) << "blink " << blink << " tick " << SelectState.tick;
        }
        SelectEnd();
        MotifFree();
        SelectCellsFree();
        Game->charTable->count = 0;
    }
}

TEST_F(SelectDrawTest, APickFlashesItsCellAndLeavesTheDoneCursor) {
    Grid();
    SelectBegin(0, 0);
    Frames(2);
    Taps({SDLK_COMMA});
    Frames(1);
    ASSERT_EQ(SelectState.cursors[0][0].state, kSelectCursorDone);
    // Added grey 255 over the cell up to its size minus 2: white, then fading.
    EXPECT_EQ(CellCentre(0, 0), 0xFFFF);
    EXPECT_EQ(Pixel(CellX(0) + 16, CellY(0) + 16), 0xFFFF);
    EXPECT_EQ(Pixel(CellX(0) + 17, CellY(0) + 17), Colour(kPortrait0));
    EXPECT_EQ(CellCorner(0, 0), Colour(kMotifIndexCursorDone));
    Frames(3);  // grey 63
    EXPECT_NE(CellCentre(0, 0), 0xFFFF);
    EXPECT_NE(CellCentre(0, 0), Colour(kPortrait0));
    Frames(1);
    EXPECT_EQ(CellCentre(0, 0), Colour(kPortrait0));
}

TEST_F(SelectDrawTest, TheTeamMenuShowsItsItemsCursorAndValueIcons) {
    Grid();
    SelectBegin(2, 0);
    Frames(2);
    // Player 1's menu at (20, 60): its background, then the items 10 apart
    // from (20, 70); Simul is current, Turns shows 2 of 4.
    EXPECT_EQ(Pixel(40, 120), Colour(kMotifIndexTeamBg));
    EXPECT_EQ(Pixel(40, 140), 0);                             // Single: no icons
    EXPECT_EQ(Pixel(40, 160), Colour(kMotifIndexValueIcon));  // over the item cursor
    EXPECT_EQ(Pixel(52, 160), Colour(kMotifIndexValueIcon));
    EXPECT_EQ(Pixel(64, 160), 0);
    EXPECT_EQ(Pixel(40, 180), Colour(kMotifIndexValueIcon));
    EXPECT_EQ(Pixel(52, 180), Colour(kMotifIndexValueIcon));
    EXPECT_EQ(Pixel(64, 180), Colour(kMotifIndexValueEmpty));
    EXPECT_EQ(Pixel(76, 180), Colour(kMotifIndexValueEmpty));
    EXPECT_EQ(Pixel(88, 180), 0);
    // Up to Single: the item cursor shows there.
    Taps({SDLK_UP});
    Frames(1);
    EXPECT_EQ(Pixel(40, 140), Colour(kMotifIndexItemCursor));
    EXPECT_EQ(Pixel(40, 160), Colour(kMotifIndexValueIcon));
}

}  // namespace
