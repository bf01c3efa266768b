// Reading the fight-screen definition: every group and its keys with their
// defaults, the rules that change values after reading, the files it names,
// and each reason a load fails.
#include <gtest/gtest.h>

#include <string>

#include "character/imports.h"
#include "game/fight/fightscreen.h"
#include "graphics/anim/anim.h"
#include "graphics/effect/explod.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "tests/support/fight_screen_files.h"
#include "tests/support/fight_world.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test takes the stock definition text, edits a few keys, writes it to disk with its
// companion files and loads it, then checks the result. A successful load returns 1 and leaves its
// data in two places: the FightData behind FightDataGet(), and the round settings and explod pools
// inside the world's FightVars. A failed load returns 0, leaves a message in ErrorMessage and
// keeps no FightData. Sound is switched off before every test, so the sound pointers are expected
// to stay null. A test that loads successfully twice calls FightFree in between, and TearDown
// frees whatever is left.
class FightLoadTest : public TempDirTest {
protected:
    void SetUp() override { Game->settings.sound = 0; }
    void TearDown() override { FightFree(); }

    // Writes the text with its files and loads it: the result of FightLoad.
    int32_t Load(const KeyedText& text) {
        // The files are rewritten on every call, so a second Load in the same test sees only the
        // text passed to it.
        WriteFightScreen("fight", text);
        return FightLoad("fight/fight.def");
    }
    // Dereferences FightDataGet() unchecked, and that is null after FightFree or a failed load.
    // Use it only once Load has returned 1.
    FightScreen& Screen() { return FightDataGet()->screen; }
    // The round settings belong to the world rather than to FightData, so this reference does not
    // depend on FightDataGet().
    RoundConfig& Round() { return world_.Fight().roundConfig; }

    FightWorld world_;
};

TEST_F(FightLoadTest, LoadsWhatTheFilesGroupNames) {
    // The two limits differ so that swapped pool sizes would show: explodMax sizes the characters'
    // pool, sysExplodMax the screen's.
    Game->settings.explodMax = 40;
    Game->settings.sysExplodMax = 30;
    ASSERT_EQ(Load(FightScreenText()), 1) << ErrorMessage.c_str();
    FightData& fd = *FightDataGet();
    EXPECT_NE(fd.screen.sprites, nullptr);
    EXPECT_NE(fd.fxSprites, nullptr);
    EXPECT_NE(fd.fxActions, nullptr);
    EXPECT_EQ(fd.screen.sounds, nullptr) << "no sounds with sound off";
    EXPECT_EQ(fd.screen.commonSounds, nullptr);
    EXPECT_NE(fd.screen.fonts[0], nullptr);
    EXPECT_EQ(fd.screen.fonts[1], nullptr);
    EXPECT_EQ(fd.screen.actions, nullptr) << "no animation groups";
    EXPECT_EQ(fd.fxScale, 1.0f);
    FightVars& f = world_.Fight();
    ASSERT_NE(f.charExplods, nullptr);
    ASSERT_NE(f.screenExplods, nullptr);
    EXPECT_EQ(f.charExplods->capacity, 40);
    EXPECT_EQ(f.screenExplods->capacity, 30);
    EXPECT_EQ(f.fightSounds, nullptr);

    // Freeing also has to null the two explod pool pointers in FightVars, which would otherwise
    // dangle. The second call checks that freeing with nothing loaded is harmless.
    FightFree();
    EXPECT_EQ(FightDataGet(), nullptr);
    EXPECT_EQ(f.charExplods, nullptr);
    EXPECT_EQ(f.screenExplods, nullptr);
    FightFree();  // nothing left to free
}

TEST_F(FightLoadTest, FilesAreFoundFromTheDefinitionFolderOrTheFallbacks) {
    KeyedText text = FightScreenText();
    // Neither font lies beside the definition: font0 is written to font/ on the next line, and
    // font3 is never written. Unlike a missing sprite file, a missing font does not fail the load.
    text.Set("Files", "font0", "shared.fnt").Set("Files", "font3", "\"nowhere.fnt\"");
    WriteFile("font/shared.fnt", FightDigitsFont());
    // The appended action is what makes the actions pointer non-null here; the stock text has no
    // animation groups and leaves it null.
    text.Set("fightfx", "scale", "0.5").Append("[Begin Action 7]\n1,1, 0,0, 5\n");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_NE(Screen().fonts[0], nullptr) << "font/ is searched too";
    EXPECT_EQ(Screen().fonts[3], nullptr) << "a font found nowhere stays empty";
    EXPECT_EQ(FightDataGet()->fxScale, 0.5f);
    ASSERT_NE(Screen().actions, nullptr);
    EXPECT_NE(AnimActionAt(Screen().actions, PoolFind(Screen().actions->actions, 0, 7)), nullptr);
}

TEST_F(FightLoadTest, ElementsAndPositionsOfEachGroup) {
    KeyedText text = FightScreenText();
    text.Set("Face", "p1.bg.spr", "6,0")
        .Set("Face", "p2.bg.anim", "3")
        .Set("Face", "p2.bg0.spr", "5,0")
        .Set("Turns Face", "p2.teammate.facing", "1")
        .Set("Simul Face", "p4.face.spr", "9000,0");
    // Player 2 has both bg and bg0 set in the text above, so its result shows which of the two
    // keys wins.
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const FightScreen& fs = Screen();
    EXPECT_EQ(fs.lifebars[1].posX, 210);
    // Side 2's range runs downwards, from 99 to 0, so the two ends must be kept as written and not
    // sorted.
    EXPECT_EQ(fs.lifebars[1].rangeX[0], 99);
    EXPECT_EQ(fs.lifebars[1].rangeX[1], 0);
    EXPECT_EQ(fs.lifebars[0].front.kind, kMotifElemSprite);
    EXPECT_EQ(fs.lifebars[0].front.secondValue, 1);
    EXPECT_EQ(fs.simulLifebars[3].posY, 106);
    EXPECT_EQ(fs.turnsLifebars[0].posY, 120);
    EXPECT_EQ(fs.powerbars[1].counter.kind, kMotifElemText);
    EXPECT_EQ(fs.powerbars[1].counter.alignment, -1);
    // The array index is the power level itself: level 2 has sound 5,2.
    EXPECT_EQ(fs.levelSounds[2].group, 5);
    EXPECT_EQ(fs.levelSounds[2].number, 2);
    EXPECT_EQ(fs.levelSounds[0].group, -1) << "no sound for a level without a key";

    // "p<n>.bg" stands for bg0 only when it names a sprite or an animation.
    EXPECT_EQ(fs.faces[0].bg0.kind, kMotifElemSprite);
    EXPECT_EQ(fs.faces[0].bg0.firstValue, 6);
    EXPECT_EQ(fs.faces[1].bg0.kind, kMotifElemAnim) << "bg is read after bg0 and wins";
    // Facings start at 1 for odd players and -1 for even ones.
    EXPECT_EQ(fs.faces[0].facing, 1);
    EXPECT_EQ(fs.faces[1].facing, -1);
    EXPECT_EQ(fs.simulFaces[2].facing, 1);
    EXPECT_EQ(fs.simulFaces[3].facing, -1);
    EXPECT_EQ(fs.simulFaces[3].face.firstValue, 9000);
    // Side 2 gets 1 here only because the key above sets it; an even player's facing would
    // otherwise start at -1.
    EXPECT_EQ(fs.turnsFaces[1].teammateFacing, 1);
    EXPECT_EQ(fs.turnsFaces[0].teammateFacing, 1);
    EXPECT_EQ(fs.turnsFaces[1].teammateSpacingX, -6);
    EXPECT_EQ(fs.turnsFaces[0].teammateKo.kind, kMotifElemSprite);

    EXPECT_EQ(fs.names[1].posX, 309);
    EXPECT_EQ(fs.timer.posX, 160);
    EXPECT_EQ(fs.timer.counter.kind, kMotifElemText);

    // Win icons in the order of their codes, whatever the order of the keys.
    const MotifElem* icons = fs.winIcons[0].icons;
    // Each icon's sprite number in the test text equals its code, so an icon stored in the wrong
    // slot fails here.
    for (int32_t code = 0; code < kWinIconCodes; ++code) {
        EXPECT_EQ(icons[code].kind, kMotifElemSprite) << code;
        EXPECT_EQ(icons[code].secondValue, code) << code;
    }
    EXPECT_EQ(fs.winIcons[1].offsetX, -6);
    EXPECT_EQ(fs.useIconUpTo, 4);
}

TEST_F(FightLoadTest, RoundValuesAndTheirDefaults) {
    KeyedText text = FightScreenText();
    // The group is removed and then added back without keys. It has to exist, since a missing
    // group fails the load, while an empty one gives each value its default.
    text.RemoveGroup("Round").Empty("Round").Remove("Time", "framespercount");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const RoundConfig& r = Round();
    EXPECT_EQ(r.matchWins, 2);
    EXPECT_EQ(r.matchMaxDrawGames, 1);
    EXPECT_EQ(r.startWaitTime, 30);
    EXPECT_EQ(r.introTime, 70);
    EXPECT_EQ(r.roundTime, 0);
    EXPECT_EQ(r.fightSnd.group, -1);
    EXPECT_EQ(r.koTime, 10) << "KO.time 0 and 10 more";
    EXPECT_EQ(r.koSndTime, 10);
    EXPECT_EQ(r.winTime, 60);
    EXPECT_EQ(r.slowTime, 60);
    EXPECT_EQ(r.overWaitTime, 0);
    EXPECT_EQ(r.overHitTime, 10);
    EXPECT_EQ(r.overWinTime, 45);
    EXPECT_EQ(r.overTime, 150);
    EXPECT_EQ(r.framesPerCount, 60);
    EXPECT_EQ(r.fight.kind, kMotifElemNone);
    FightFree();

    text.Set("Round", "match.wins", "3")
        .Set("Round", "round.time", "25")
        .Set("Round", "fight.time", "7")
        .Set("Round", "fight.sndtime", "9")
        .Set("Round", "KO.time", "0")
        .Set("Round", "over.hittime", "30")
        .Set("Round", "round3.snd", "5,3")
        .Set("Round", "round3.spr", "3,0")
        .Set("Round", "fight.spr", "3,0")
        .Set("Round", "KO.spr", "3,0")
        .Set("Round", "KO.offset", "4")
        .Set("Round", "win.spr", "3,0")
        .Set("Round", "win.offset", "1,2")
        .Set("Round", "DKO.spr", "3,0")
        .Set("Time", "framespercount", "0");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const RoundConfig& s = Round();
    EXPECT_EQ(s.matchWins, 3);
    // Only round.time is in the text, so the sound time takes its 25. For fight both keys are
    // given, and the sound keeps its own 9 instead of the 7 of fight.time.
    EXPECT_EQ(s.roundSndTime, 25) << "round.sndtime follows round.time";
    EXPECT_EQ(s.fightSndTime, 9);
    // The default of over.hittime is also 10, the same as the amount added to KO.time. Setting it
    // to 30 shows that the two are independent: the KO text stays at 0 + 10.
    EXPECT_EQ(s.koTime, 10) << "over.hittime does not move the KO text";
    EXPECT_EQ(s.overHitTime, 30);
    // Round keys count from 1 and the arrays from 0, so round3 lands at index 2. Index 1 stays
    // empty because no round2 element was given.
    EXPECT_EQ(s.roundSnd[2].group, 5);
    EXPECT_EQ(s.rounds[2].kind, kMotifElemSprite);
    EXPECT_EQ(s.rounds[1].kind, kMotifElemNone);
    // fight, KO and win stand at the middle of the screen unless their offset says.
    EXPECT_EQ(s.fight.offsetX, Game->settings.width / 2);
    EXPECT_EQ(s.fight.offsetY, Game->settings.height / 2);
    // KO.offset holds a single number, so only x is replaced and y keeps the middle of the screen.
    // DKO has no such default and stays at 0.
    EXPECT_EQ(s.ko.offsetX, 4);
    EXPECT_EQ(s.ko.offsetY, Game->settings.height / 2);
    EXPECT_EQ(s.win.offsetX, 1);
    EXPECT_EQ(s.win.offsetY, 2);
    EXPECT_EQ(s.dko.offsetX, 0);
    EXPECT_EQ(s.framesPerCount, 1) << "never a division by 0";
}

TEST_F(FightLoadTest, TextRulesOfRoundComboAndWinIcons) {
    KeyedText text = FightScreenText();
    text.Set("Round", "round.default.text", "\"Round %%i of 100%%\"").Set("WinIcon", "useiconupto", "12");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    // A doubled percent sign becomes a single one, which leaves %i as the place for the round
    // number.
    EXPECT_EQ(Round().roundDefault.text, "Round %i of 100%");
    // The 12 in the text is above the limit and is cut to 9.
    EXPECT_EQ(Screen().useIconUpTo, 9);
    // One combo definition for both sides: side 2 mirrored and right-aligned.
    const FightCombo* c = Screen().combos;
    // Mirroring turns x into width - 1 - x. At a width of 320, position 10 becomes 309, and the
    // start at -40 becomes width + 39. The y value is shared.
    EXPECT_EQ(c[0].posX, 10);
    EXPECT_EQ(c[1].posX, 309);
    EXPECT_EQ(c[0].startX, -40);
    EXPECT_EQ(c[1].startX, Game->settings.width + 39);
    EXPECT_EQ(c[0].posY, 80);
    EXPECT_EQ(c[1].posY, 80);
    EXPECT_EQ(c[0].counter.alignment, 1);
    EXPECT_EQ(c[1].counter.alignment, -1);
    EXPECT_EQ(c[1].text.alignment, -1);
    EXPECT_EQ(c[0].counterTemplate, "%i") << "a counter without text shows the number";
    EXPECT_EQ(c[0].textTemplate, "o");
    EXPECT_EQ(c[1].displayTime, 90);
    // Both counters come from the same keys, yet each needs an id of its own to be told apart.
    EXPECT_NE(c[0].counter.uniqueId, c[1].counter.uniqueId);
    FightFree();

    // Without "pos": each team's own keys, no defaults, no mirroring.
    text.RemoveGroup("Combo")
        .Set("Combo", "team1.pos", "20,60")
        .Set("Combo", "team1.counter.font", "0")
        .Set("Combo", "team1.counter.text", "\"%i!\"")
        .Set("Combo", "team2.pos", "30,70")
        .Set("Combo", "team2.start.x", "5")
        .Set("Combo", "team2.text.font", "0,0,1")
        .Set("Combo", "team2.text.text", "\"" + std::string(70, 'h') + "\"");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const FightCombo* d = Screen().combos;
    EXPECT_EQ(d[0].posX, 20);
    EXPECT_EQ(d[0].startX, 0);
    // The shared form gave 90 here; a team read from its own keys gets 0 when the key is absent.
    EXPECT_EQ(d[0].displayTime, 0);
    EXPECT_EQ(d[1].posX, 30);
    EXPECT_EQ(d[1].startX, 5);
    EXPECT_EQ(d[0].counterTemplate, "%i!");
    // The third number of the font key is the alignment. Side 2 keeps the 1 it was given, since
    // nothing is mirrored in this form.
    EXPECT_EQ(d[1].text.alignment, 1);
    // The text was written with 70 letters and is cut to 63.
    EXPECT_EQ(d[1].textTemplate, std::string(63, 'h'));
}

TEST_F(FightLoadTest, EachMissingGroupFailsWithItsMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"Files", "Missing files info"},
        {"Lifebar", "Missing lifebar info"},
        {"Turns Lifebar", "Missing turns lifebar info"},
        {"Simul Lifebar", "Missing simul lifebar info"},
        {"Powerbar", "Missing Powerbar info"},
        {"Face", "Missing face info"},
        {"Simul Face", "Missing simul face info"},
        {"Turns Face", "Missing turns face info"},
        {"Name", "Missing name info"},
        {"Simul Name", "Missing simul name info"},
        {"Turns Name", "Missing turns name info"},
        {"Time", "Missing time info"},
        {"Combo", "Missing combo info"},
        {"Round", "Missing round info"},
        {"WinIcon", "Missing winicon info"},
    };
    for (const auto& [group, message] : cases) {
        // The text is rebuilt for each case so that exactly one group is missing and the message
        // can only be about that one.
        KeyedText text = FightScreenText();
        text.RemoveGroup(group);
        EXPECT_EQ(Load(text), 0) << group;
        EXPECT_STREQ(ErrorMessage.c_str(), message);
        EXPECT_EQ(FightDataGet(), nullptr) << "nothing kept after a failure";
    }
}

TEST_F(FightLoadTest, FileKeysAreRequiredAndTheirFilesMustLoad) {
    // Both sound keys are required even though sound is off in this fixture; only the loading of
    // the sounds is skipped.
    for (const char* key : {"sff", "snd", "fightfx.sff", "fightfx.air", "common.snd"}) {
        KeyedText text = FightScreenText();
        text.Remove("Files", key);
        EXPECT_EQ(Load(text), 0) << key;
        EXPECT_EQ(std::string(ErrorMessage.c_str()), std::string("Can't read Files|") + key);
    }
    KeyedText text = FightScreenText();
    text.Set("Files", "fightfx.sff", "missing.sff");
    EXPECT_EQ(Load(text), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't find file missing.sff");

    text = FightScreenText();
    // fight.def certainly exists, because Load writes it, but it is no sprite file. That separates
    // "Can't load" from the "Can't find" of the case before.
    text.Set("Files", "sff", "fight.def");
    EXPECT_EQ(Load(text), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't load fight.def");

    // Calls FightLoad directly, since the Load helper would write a definition first.
    EXPECT_EQ(FightLoad("fight/absent.def"), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't open fight/absent.def");
}

TEST_F(FightLoadTest, BrokenAnimationsFailTheLoad) {
    KeyedText text = FightScreenText();
    // The frame line stops after two numbers, where the valid one in the test above has five.
    text.Append("[Begin Action 3]\n1,1\n");
    EXPECT_EQ(Load(text), 0);
    std::string message = ErrorMessage.c_str();
    // Only this part of the message is checked, so the text in front of it may vary.
    EXPECT_NE(message.find("\nError loading anim in Files"), std::string::npos) << message;
}

}  // namespace

namespace {

// What the character engine asks of the fight data goes through its imports.
TEST_F(FightLoadTest, CharacterEngineReachesTheFightData) {
    KeyedText text = FightScreenText();
    text.Set("fightfx", "scale", "0.75");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    FightData& fd = *FightDataGet();
    EXPECT_EQ(CharFightFxAnims(), fd.fxActions);
    EXPECT_EQ(CharFightFxSprites(), fd.fxSprites);
    EXPECT_EQ(CharFightFxScale(), 0.75f);
    EXPECT_EQ(CharFightCommonSounds(), nullptr) << "no sounds with sound off";
    // The side is counted from 1 here, so side 2 is combo[1].
    CharComboAdd(2, 3);
    EXPECT_EQ(fd.combo[1].shown, 3);
    world_.Fight().round.wins[1] = 2;
    EXPECT_EQ(CharTeamRoundsWon(2), 2);
    // There is no third side, and the answer is 0 instead of a read past the array.
    EXPECT_EQ(CharTeamRoundsWon(3), 0);
    // The first argument is an index from 0, unlike in the two calls above: 1 reaches teams[1].
    // The next two choose the line-up and the slot in its stores.
    CharVictoryQuoteSet(1, 2, 3, 42);
    EXPECT_EQ(world_.Fight().teams[1].stores[2][3].quoteChoice, 42);
    CharVictoryQuoteSet(1, 4, 0, 42);  // no such line-up
    EXPECT_EQ(CharTeamIsPerfect(1), 1);
}

}  // namespace
