// One layer of the fight screen as the frame shows it: which record set a
// side uses, the timer, the power level, names, faces and waiting teammates,
// and the win icons.
#include <gtest/gtest.h>

#include "character/char/chardata.h"
#include "game/fight/fightscreen.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/fight_screen_world.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

// A sprite set of one solid block (group, number) of palette index 200, drawn
// in the colour FightSpriteColour(200) would not have: its own palette.
SpriteSet* Portrait(int32_t group, int32_t number, int32_t w, int32_t h) {
    SpriteSet* set = SprSetCreate(1, 1);
    std::vector<uint8_t> colours(256 * 4, 0);
    colours[200 * 4] = 255;  // pure red
    colours[200 * 4 + 3] = 255;
    int32_t pal = AddTestPalette(set, 1, 1, colours);
    AddTestSprite(set, group, number, w, h, Pixels(size_t(w * h), 200), 0, 0, 0, pal);
    return set;
}
constexpr uint16_t kPortraitColour = 0xF800;

using FightDrawTest = TempDirTest;

void Draw(FightScreenWorld& w) {
    w.scene().Clear();
    FightDraw(0);
}

TEST_F(FightDrawTest, EachSideShowsTheRecordSetOfItsTeam) {
    FightScreenWorld w_;
    const auto FrontIn = [&](int32_t row) {
        return w_.CountInRow(row, 0, 319, FightSpriteColour(kFightIndexLifeFront));
    };
    w_.AddPlayer(1);
    w_.AddPlayer(2);
    w_.Fight().teams[0].lineupCount = w_.Fight().teams[1].lineupCount = 1;
    Draw(w_);
    EXPECT_EQ(FrontIn(11), 200) << "both normal lifebars";
    EXPECT_EQ(FrontIn(101), 0);
    // A second root player makes its side simul: players 1 and 3 on the simul bars.
    w_.AddPlayer(3);
    Draw(w_);
    EXPECT_EQ(FrontIn(11), 100) << "side 2 stays normal";
    EXPECT_EQ(FrontIn(101), 100);
    EXPECT_EQ(FrontIn(107), 100);
    // More than one line-up: the turns set.
    w_.Fight().teams[1].lineupCount = 2;
    Draw(w_);
    EXPECT_EQ(FrontIn(11), 0);
    EXPECT_EQ(FrontIn(121), 100);
    EXPECT_EQ(w_.CountInRow(11, 10, 109, FightSpriteColour(kFightIndexLifeBg)), 0)
        << "no normal bg for simul";
}

TEST_F(FightDrawTest, TimerPowerLevelAndNames) {
    FightScreenWorld w_;
    Player* p1 = w_.AddPlayer(1);
    w_.AddPlayer(2);
    p1->powerShown = 2999;
    w_.Fight().round.timer = 45 * 60 + 59;
    Draw(w_);
    EXPECT_EQ(w_.TextIn(100, 25, 220, 35), "45") << "whole seconds of the timer";
    EXPECT_EQ(w_.TextIn(0, 26, 60, 34), "2") << "power level of player 1";
    EXPECT_EQ(w_.TextIn(0, 55, 100, 65), "1") << "player 1's name (only its digit has a glyph)";
    EXPECT_EQ(w_.TextIn(200, 55, 319, 65), "2");
    w_.Fight().round.timer = -1;
    w_.Fight().roundConfig.framesPerCount = 30;
    Draw(w_);
    EXPECT_EQ(w_.TextIn(100, 25, 220, 35), "o") << "an infinite timer";
    w_.Fight().round.timer = 89;
    Draw(w_);
    EXPECT_EQ(w_.TextIn(100, 25, 220, 35), "2");
}

TEST_F(FightDrawTest, WinIconsByCodeWithPerfectMarks) {
    FightScreenWorld w_;
    w_.AddPlayer(1);
    w_.AddPlayer(2);
    RoundState& r = w_.Fight().round;
    w_.Fight().teams[0].roundsToWin = 3;
    w_.Fight().teams[1].roundsToWin = 2;
    r.wins[0] = 3;
    r.winIcons[0][0] = kWinIconSpecial;
    r.winIcons[0][1] = kWinIconThrow;
    r.winIcons[0][2] = 9;  // no such icon: nothing
    r.perfect[0][0] = kWinIconPerfectMark;
    r.perfect[0][1] = -1;
    r.perfect[0][2] = -1;
    Draw(w_);
    // Icons 6 units apart from x 10; backgrounds for min(useiconupto 4, rounds to win 3).
    const int32_t y = 201;
    EXPECT_EQ(w_.scene().At(11, y), FightSpriteColour(kFightIndexIcon0 + kWinIconPerfectMark));
    EXPECT_EQ(w_.scene().At(17, y), FightSpriteColour(kFightIndexIcon0 + kWinIconThrow));
    EXPECT_EQ(w_.scene().At(23, y), FightSpriteColour(kFightIndexIconBg)) << "an unknown code shows its bg";
    EXPECT_EQ(w_.scene().At(29, y), FightScreenWorld::kFill);
    EXPECT_EQ(w_.scene().At(301, y), FightSpriteColour(kFightIndexIconBg)) << "side 2: two empty places";
    EXPECT_EQ(w_.scene().At(295, y), FightSpriteColour(kFightIndexIconBg));
    EXPECT_EQ(w_.scene().At(289, y), FightScreenWorld::kFill);

    // More wins than icons: one background and the count.
    r.wins[0] = 5;
    Draw(w_);
    EXPECT_EQ(w_.scene().At(11, y), FightSpriteColour(kFightIndexIconBg));
    EXPECT_EQ(w_.scene().At(17, y), FightScreenWorld::kFill);
    EXPECT_EQ(w_.TextIn(0, 195, 60, 205), "5");
    // useiconupto 0 and one win: the counter, no icon.
    w_.Screen().useIconUpTo = 0;
    r.wins[0] = 1;
    Draw(w_);
    EXPECT_EQ(w_.TextIn(0, 195, 60, 205), "1");
}

TEST_F(FightDrawTest, FacesAtTheirCharactersScale) {
    KeyedText text = FightScreenText();
    text.Set("Face", "p1.face.spr", "9000,0");
    FightScreenWorld w(text);
    Player* p = w.AddPlayer(1);
    SpriteSet* own = Portrait(9000, 0, 4, 4);
    p->sprites = own;
    w.scene().Clear();
    FightDraw(0);
    EXPECT_EQ(w.CountInRow(41, 0, 319, kPortraitColour), 4);
    EXPECT_EQ(w.scene().At(10, 40), kPortraitColour);
    // A character made for twice the resolution is drawn at its own scale.
    p->charData->coordMap.xScale = 2.0f;
    w.scene().Clear();
    FightDraw(0);
    EXPECT_EQ(w.CountInRow(41, 0, 319, kPortraitColour), 8);
    p->sprites = nullptr;
    FightDraw(0);
    SprSetFree(own);
}

TEST_F(FightDrawTest, WaitingTeammatesAndTheirKoMarks) {
    KeyedText text = FightScreenText();
    text.Set("Turns Face", "p1.teammate.face.spr", "9000,1");
    FightScreenWorld w(text);
    w.AddPlayer(1);
    w.AddPlayer(2);
    Team& team = w.Fight().teams[0];
    team.lineupCount = 3;
    team.currentLineup = 1;
    w.Screen().teammateFaces[0][0] = Portrait(9000, 1, 2, 2);
    w.Screen().teammateFaces[0][2] = Portrait(9000, 1, 2, 2);
    w.Screen().teammateScales[0][0] = w.Screen().teammateScales[0][2] = 1.0f;
    w.scene().Clear();
    FightDraw(0);
    // Two places for the line-ups other than the current one, at x 10 and 16:
    // line-up 0 is down (its KO mark covers its face), line-up 2 waits.
    const int32_t y = 141;
    EXPECT_EQ(w.scene().At(11, y), FightSpriteColour(kFightIndexTeammateKo));
    EXPECT_EQ(w.scene().At(17, y), kPortraitColour) << "line-up 2's face at the second place";
    EXPECT_EQ(w.scene().At(19, y), FightSpriteColour(kFightIndexTeammateBg));
    EXPECT_EQ(w.scene().At(23, y), FightScreenWorld::kFill);

    // A face that did not load leaves no gap: the next one takes its place.
    SprSetFree(w.Screen().teammateFaces[0][0]);
    w.Screen().teammateFaces[0][0] = nullptr;
    team.currentLineup = 0;
    w.scene().Clear();
    FightDraw(0);
    EXPECT_EQ(w.scene().At(11, y), kPortraitColour);
    EXPECT_EQ(w.scene().At(17, y), FightSpriteColour(kFightIndexTeammateBg));
    team.currentLineup = 1;

    // In survival the computer's side shows no waiting teammates, only its KO marks.
    w.Fight().survivalSide = 2;
    w.scene().Clear();
    FightDraw(0);
    EXPECT_EQ(w.scene().At(19, y), FightScreenWorld::kFill);
    EXPECT_EQ(w.scene().At(13, y), FightSpriteColour(kFightIndexTeammateKo));
    FightFreeTeammateFaces();
    EXPECT_EQ(w.Screen().teammateFaces[0][2], nullptr);
}

TEST_F(FightDrawTest, TeammateFaceReadsOnlyItsSpriteFromTheCharacter) {
    WriteTestCharacter("chars/testchar");
    MotifElem face{};
    face.kind = kMotifElemSprite;
    face.firstValue = 9000;
    face.secondValue = 0;
    SpriteSet* set = FightLoadTeammateFace("chars/testchar/", kTestCharDef, face);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(SprSetFindSprite(set, 9000, 0), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 1), nullptr) << "nothing but the face";
    EXPECT_EQ(set->sprites->usedCount, 1);
    SprSetFree(set);

    face.kind = kMotifElemAnim;
    EXPECT_EQ(FightLoadTeammateFace("chars/testchar/", kTestCharDef, face), nullptr)
        << "an animation element gets no face";
    face.kind = kMotifElemSprite;
    EXPECT_EQ(FightLoadTeammateFace("chars/none/", kTestCharDef, face), nullptr);
    WriteFile("chars/broken/broken.def", "[Files]\nsprite = missing.sff\n");
    EXPECT_EQ(FightLoadTeammateFace("chars/broken/", "broken.def", face), nullptr);
}

}  // namespace
