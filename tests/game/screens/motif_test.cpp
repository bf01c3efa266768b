// Loading the motif: its files, every group with its defaults and keys, the
// grid's bounds, the backgrounds, each failure and its message, dropping and
// bringing back the backgrounds and sprites, and the font references.
#include "game/screens/motif.h"

#include <gtest/gtest.h>

#include <string>

#include "game/fight/fightscreen.h"
#include "game/screens/select_file.h"
#include "graphics/imports.h"
#include "graphics/scene/bg.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"
#include "tests/support/blit_scene.h"
#include "tests/support/def_text.h"
#include "tests/support/fight_world.h"
#include "tests/support/motif_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test starts from the same ready-made definition text, changes a few keys or groups, writes
// the result into a temporary folder and loads it from there. The checks then read the loaded
// motif, the select grid, the fight data, the error message and the log. These are global state,
// so the fixture prepares them before a test and frees them afterwards, and a test that loads
// several times frees the motif between rounds. The last tests cover the font references, first
// parsed on their own without the fixture, then drawn into a small frame buffer.
class MotifTest : public TempDirTest {
protected:
    // The folder and file name set here are where MotifLoad looks, and they match the "data"
    // folder that Load writes to. The select variables must exist before a load, because loading
    // sizes their cell grid.
    void SetUp() override {
        LogReset();
        world_.Vars().motifDir = "data/";
        world_.Vars().motifFile = "system.def";
        world_.Vars().settings.sound = 0;  // no mixer
        ASSERT_EQ(SelectVarsCreate(), 1);
    }
    // Runs after failed loads too, so whatever a load left half done is released here. A few tests
    // have already called MotifFree and FightFree by then, so both run a second time.
    void TearDown() override {
        MotifFree();
        FightFree();
        SelectVarsFree();
        LogReset();
    }
    // Returns MotifLoad's result, 1 for success and 0 for failure. Both messages are cleared after
    // the files are written and just before the load, so a test that compares them sees only what
    // this load reported, even on its second or later round.
    int32_t Load(const KeyedText& text) {
        WriteMotif("data", text);
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        return MotifLoad();
    }
    Motif& M() { return *MotifGet(); }
    // Passes "close log" to the logger before reading the file back, so a test calls this after
    // the steps it wants to find in the text.
    std::string Log() {
        LogPrintf("close log");
        return ReadFile("zemra.log");
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the game variables
    // that both rely on exist throughout.
    FightWorld world_;
};

TEST_F(MotifTest, LoadsTheFilesAndLogsEveryStep) {
    ASSERT_EQ(Load(MotifText()), 1) << ErrorMessage.c_str();
    Motif& m = M();
    EXPECT_FLOAT_EQ(m.scale, 2.0f);  // 320 wide in a 640-wide game
    EXPECT_FLOAT_EQ(MotifScale(), 2.0f);
    EXPECT_EQ(m.coord.width, 320.0f);
    // The centre is half the size less one: 320 / 2 - 1 = 159 across and 240 / 2 - 1 = 119 down.
    EXPECT_EQ(m.coord.centreX, 159.0f);
    EXPECT_EQ(m.coord.centreY, 119.0f);
    // Comes to 1: the centre of the 640-wide screen, 319, less the motif's centre after scaling, 2
    // * 159 = 318.
    EXPECT_FLOAT_EQ(m.map.xOffset, 319.0f - 2.0f * 159.0f);
    EXPECT_NE(m.sprites, nullptr);
    EXPECT_EQ(m.sounds, nullptr);   // no mixer, no sounds
    EXPECT_EQ(m.actions, nullptr);  // no action group
    // Slot 1 alone holds a font; the other slots must be null and not left unset, since drawing
    // depends on telling the two apart.
    for (int i = 0; i < kMotifFontCount; ++i) EXPECT_EQ(m.fonts[i] != nullptr, i == 1) << i;
    for (BgSet* bg : m.backgrounds) EXPECT_NE(bg, nullptr);
    // Compared by pointer: the background borrows the motif's sprites and does not own a second
    // copy, so the two have to be dropped and reloaded together.
    EXPECT_EQ(m.backgrounds[kMotifSelectBg]->sprites, m.sprites);
    // Two rows of three columns; the load itself creates the cells.
    EXPECT_EQ(Select()->cells.size(), 6u);
    EXPECT_EQ(m.selectFile, "select.def");
    EXPECT_EQ(m.fightFile, "fight.def");
    EXPECT_EQ(Select()->motifWidth, 320);
    ASSERT_NE(FightDataGet(), nullptr);  // the fight screen it names
    EXPECT_NE(FightDataGet()->screen.sprites, nullptr);

    const std::string log = Log();
    // One unbroken string, so the order counts and no other line may come between. With sound off
    // and no action group there is no "snd" or "anim" line after the sprites and fonts.
    const char* const steps =
        "  Load system file system.def...OK\n"
        "  Load system spr...OK\n"
        "  Load system fonts...OK\n"
        "  Load [Title Info]...OK\n"
        "  Load [Option Info]...OK\n"
        "  Load [Select Info]...OK\n"
        "  Load [VS Screen]...OK\n"
        "  Load [Victory Screen]...OK\n"
        "  Load TitleBG...VersusBG...VictoryBG...SelectBG...OptionBG...OK\n"
        "  Loading fight data\n";
    const size_t at = log.find(steps);
    EXPECT_NE(at, std::string::npos) << log;
    // The search starts at the position found above, so the fight data must be reported as loaded
    // after the motif's own steps and not somewhere earlier.
    EXPECT_NE(log.find("  Fight data loaded OK\n", at), std::string::npos) << log;
}

TEST_F(MotifTest, WithTheMixerOpenTheSoundsLoad) {
    // Sounds need both an open mixer and the sound setting. SetUp turns the setting off, so the
    // two are switched on here before the load.
    ASSERT_EQ(SndInit(8), 1);
    world_.Vars().settings.sound = 1;
    EXPECT_EQ(Load(MotifText()), 1) << ErrorMessage.c_str();
    ASSERT_NE(M().sounds, nullptr);
    // PoolFind gives -1 for a sound that is not in the pool, so this shows that the file's
    // contents were read and not just that a pool was made.
    EXPECT_NE(PoolFind(M().sounds->pool, 1, 0), -1);
    EXPECT_NE(Log().find("  Load system spr...OK\n  Load system snd...OK\n"), std::string::npos);
    // The sounds are released while the mixer is still open, which is why this does not wait for
    // TearDown.
    MotifFree();
    FightFree();
    SndDeinit();
}

TEST_F(MotifTest, LocalcoordSetsTheScaleAndAbsentInfoMeans320By240) {
    KeyedText text = MotifText();
    // The scale is the game's width over the motif's: 640 / 640 = 1 here, 640 / 320 = 2 for the
    // default size, and 640 / 1 = 640 once a width of 0 has been raised to 1.
    text.Set("Info", "localcoord", "640, 480");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_FLOAT_EQ(MotifScale(), 1.0f);
    MotifFree();

    text.RemoveGroup("Info");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(M().coord.width, 320.0f);
    EXPECT_EQ(M().coord.height, 240.0f);
    EXPECT_FLOAT_EQ(MotifScale(), 2.0f);
    MotifFree();

    // The group was removed above; setting a key in it brings it back with this key alone.
    text.Set("Info", "localcoord", "0, -5");  // each at least 1
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(M().coord.width, 1.0f);
    EXPECT_EQ(M().coord.height, 1.0f);
    EXPECT_FLOAT_EQ(MotifScale(), 640.0f);
}

TEST_F(MotifTest, AbsentKeysGiveTheirDefaults) {
    KeyedText text = MotifText();
    // The shared text is cut down first, so that the values below come from the loader's defaults
    // and not from the file.
    text.Remove("Title Info", "menu.pos");
    text.RemoveGroup("Victory Screen");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const Motif& m = M();
    const MotifTitleInfo& t = m.title;
    EXPECT_EQ(t.fadeInTime, 1);
    EXPECT_EQ(t.menuPos.x, 159);
    EXPECT_EQ(t.menuPos.y, 158);
    // A font of -1 means that none is chosen, and a sound group of -1 likewise means no sound.
    EXPECT_EQ(t.menuItemFont.font, -1);
    EXPECT_EQ(t.menuItemSpacing.y, 13);
    EXPECT_EQ(t.itemNames[0], "Arcade");
    EXPECT_EQ(t.itemNames[1], "VS Mode");
    EXPECT_EQ(t.itemNames[6], "Survival Co-op");
    EXPECT_EQ(t.itemNames[10], "Exit");
    EXPECT_EQ(t.marginTop, 12);
    EXPECT_EQ(t.marginBottom, 8);
    EXPECT_EQ(t.visibleItems, 5);
    EXPECT_EQ(t.boxCursorVisible, 1);
    // The four box coordinates are left, top, right and bottom in that order of index; the first
    // and the last are checked, which would catch a shifted read.
    EXPECT_EQ(t.boxCursorCoords[0], -32);
    EXPECT_EQ(t.boxCursorCoords[3], 2);
    EXPECT_EQ(t.cursorMoveSnd.group, -1);

    const SelectInfo& s = m.select;
    EXPECT_EQ(s.fadeOutTime, 1);
    EXPECT_EQ(s.cellRandomSwitchTime, 4);
    EXPECT_EQ(s.nameSpacing[0].y, 14);
    EXPECT_EQ(s.nameSpacing[1].y, 14);
    EXPECT_EQ(s.cancelSnd.group, -1);
    EXPECT_EQ(s.teamMenu[1].doneSnd.group, -1);
    EXPECT_EQ(s.stageDoneFont.font, -1);
    EXPECT_EQ(s.portrait.kind, kMotifElemSprite);
    EXPECT_EQ(s.portrait.firstValue, 9000);
    EXPECT_EQ(s.portrait.secondValue, 0);
    EXPECT_FLOAT_EQ(s.portrait.xScale, 1.0f);
    for (int p = 0; p < 2; ++p) {
        // With no key given, each face is sprite 9000,1 and player 2's is mirrored, while the
        // large portrait above is 9000,0.
        EXPECT_EQ(s.face[p].kind, kMotifElemSprite);
        EXPECT_EQ(s.face[p].firstValue, 9000);
        EXPECT_EQ(s.face[p].secondValue, 1);
        EXPECT_EQ(s.face[p].facing, p == 0 ? 1 : -1);
        // The VS portraits default to the same sprite, player 2 mirrored.
        EXPECT_EQ(m.vs.portrait[p].kind, kMotifElemSprite);
        EXPECT_EQ(m.vs.portrait[p].secondValue, 1);
        EXPECT_EQ(m.vs.portrait[p].facing, p == 0 ? 1 : -1);
        EXPECT_EQ(m.vs.portrait[p].displayTime, 1);
    }
    // The two faces show the same sprite by default, so their ids must differ for them to be told
    // apart.
    EXPECT_NE(s.face[0].uniqueId, s.face[1].uniqueId);
    EXPECT_EQ(m.vs.time, 150);
    // Unlike the title and select screens, whose fade times default to 1, this one may be 0.
    EXPECT_EQ(m.vs.fadeOutTime, 0);
    EXPECT_EQ(m.vs.match.kind, kMotifElemNone);

    // The optional groups: all off.
    EXPECT_EQ(m.victory.enabled, 0);
    // These groups are not in the text, and a group that is absent must still leave its fields
    // set, here to "off", because other code reads them without knowing whether the group was
    // there.
    EXPECT_EQ(m.demo.enabled, 0);
    EXPECT_EQ(m.demo.titleWaitTime, -1);
    EXPECT_EQ(m.continueScreen.enabled, 0);
    EXPECT_EQ(m.continueScreen.pos.x, 159);
    EXPECT_EQ(m.continueScreen.pos.y, 40);
    EXPECT_EQ(m.gameOver.enabled, 0);
    EXPECT_EQ(m.win.enabled, 0);
    EXPECT_EQ(m.survival.enabled, 0);
    EXPECT_EQ(m.defaultEnding.enabled, 0);
    EXPECT_EQ(m.endCredits.enabled, 0);
    EXPECT_EQ(m.titleBgm.name, "");
    // A missing victory group is logged but does not stop the load. "Load TitleBG" follows on the
    // very next line, so the other absent optional groups write nothing to the log.
    EXPECT_NE(Log().find("  Load [Victory Screen]...Couldn't load\n  Load TitleBG"), std::string::npos);
}

TEST_F(MotifTest, EveryGroupReadsItsKeys) {
    KeyedText text = MotifText();
    // This value is quoted and the next one is not; both must come out as the bare file name. Many
    // values below are chosen to differ from their defaults, so that a key that is not read shows
    // up as a failure.
    text.Set("Files", "logo.storyboard", "\"logo.def\"")
        .Set("Files", "intro.storyboard", "intro.def")
        .Set("Music", "title.bgm", "sound/title.mp3")
        .Set("Music", "title.bgm.loop", "0")
        .Set("Music", "victory.bgm", "win.ogg")
        .Set("Title Info", "fadein.time", "0")  // at least 1
        .Set("Title Info", "fadeout.time", "12")
        .Set("Title Info", "menu.item.font", "1, 2, -1, 10, 20, 30")
        .Set("Title Info", "menu.item.spacing", "3, 17")
        .Set("Title Info", "menu.itemname.watch", "")
        .Set("Title Info", "menu.itemname.arcade", "\"Story\"")
        .Set("Title Info", "menu.itemname.exit", std::string(40, 'x'))
        .Set("Title Info", "menu.window.margins.y", "5, 6")
        .Set("Title Info", "menu.boxcursor.coords", "1, 2, 3, 4")
        .Set("Title Info", "cursor.done.snd", "100, 1")
        .Set("Option Info", "cancel.snd", "100, 2")
        .Set("Option Info", "title.font", "1, 0, 0")
        .Set("Option Info", "title.text", "Options")
        .Set("Select Info", "fadein.time", "7")
        .Set("Select Info", "wrapping", "1")
        .Set("Select Info", "showemptyboxes", "1")
        .Set("Select Info", "moveoveremptyboxes", "1")
        .Set("Select Info", "p2.cursor.blink", "1")
        .Set("Select Info", "portrait.offset", "1, 2")
        .Set("Select Info", "portrait.scale", ".5, .25")
        .Set("Select Info", "title.offset", "160, 10")
        .Set("Select Info", "title.font", "1, 0, 0")
        .Set("Select Info", "p2.random.move.snd", "100, 3")
        .Set("Select Info", "random.move.snd.cancel", "1")
        .Set("Select Info", "cell.random.switchtime", "0")  // at least 1
        .Set("Select Info", "p2.face.offset", "300, 4")
        .Set("Select Info", "p2.face.facing", "1")
        .Set("Select Info", "p1.face.spr", "9000, 2")
        .Set("Select Info", "p1.name.spacing", "0, 9")
        .Set("Select Info", "stage.pos", "160, 200")
        .Set("Select Info", "stage.active2.font", "1, 1")
        .Set("Select Info", "teammenu.move.wrapping", "1")
        .Set("Select Info", "p2.teammenu.pos", "200, 30")
        .Set("Select Info", "p2.teammenu.item.cursor.spr", "103, 1")
        .Set("Select Info", "p2.teammenu.value.spacing", "6, 0")
        .Set("Select Info", "p1.teammenu.value.snd", "100, 4")
        .Set("Select Info", "p1.teammenu.item.active2.font", "1, 0, 1")
        .Set("Select Info", "sysexplod0.spr", "103, 0")
        .Set("VS Screen", "time", "90")
        .Set("VS Screen", "fadeout.time", "20")
        .Set("VS Screen", "p1.pos", "40, 50")
        .Set("VS Screen", "p1.scale", "2, 3")
        .Set("VS Screen", "p2.spr", "9000, 2")
        .Set("VS Screen", "p2.name.offset", "1, 1")
        .Set("VS Screen", "p2.name.pos", "250, 200")  // the later one wins
        .Set("VS Screen", "p1.name.spacing", "0, 12")
        .Set("VS Screen", "match.font", "1")
        .Set("VS Screen", "match.text", "\"Match %i\"")
        .Set("Victory Screen", "time", "300")
        .Set("Victory Screen", "p1.spr", "9000, 5")
        .Set("Victory Screen", "p1.name.offset", "20, 30")
        .Set("Victory Screen", "winquote.font", "1, 0, 1")
        .Set("Victory Screen", "winquote.textwrap", "w")
        .Set("Demo Mode", "enabled", "1")
        .Set("Demo Mode", "title.waittime", "600")
        .Set("Demo Mode", "fight.endtime", "1500")
        .Set("Demo Mode", "debuginfo", "1")
        .Set("Continue Screen", "enabled", "1")
        .Set("Continue Screen", "pos", "100, 60")
        .Set("Continue Screen", "yes.active.font", "1, 0, 0")
        .Set("Game Over Screen", "enabled", "1")
        .Set("Game Over Screen", "storyboard", "gameover.def")
        .Set("Win Screen", "enabled", "1")
        .Set("Win Screen", "pose.time", "80")
        .Set("Survival Results Screen", "roundstowin", "5")
        .Set("Default Ending", "storyboard", "ending.def")
        .Set("End Credits", "enabled", "1");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const Motif& m = M();
    EXPECT_EQ(m.logoStoryboard, "logo.def");
    EXPECT_EQ(m.introStoryboard, "intro.def");
    EXPECT_EQ(m.titleBgm.name, "sound/title.mp3");
    EXPECT_EQ(m.titleBgm.loop, 0);
    EXPECT_EQ(m.victoryBgm.name, "win.ogg");
    // No loop key was given for this track, so it loops by default, while the title track's
    // explicit 0 is kept.
    EXPECT_EQ(m.victoryBgm.loop, 1);

    const MotifTitleInfo& t = m.title;
    // The text asks for 0 and the loader raises it to 1.
    EXPECT_EQ(t.fadeInTime, 1);
    EXPECT_EQ(t.fadeOutTime, 12);
    EXPECT_EQ(t.menuItemFont.font, 1);
    // The six numbers of a font reference are font, bank, alignment, red, green and blue: "1, 2,
    // -1, 10, 20, 30" gives bank 2, alignment -1 and blue 30.
    EXPECT_EQ(t.menuItemFont.bank, 2);
    EXPECT_EQ(t.menuItemFont.alignment, -1);
    EXPECT_EQ(t.menuItemFont.b, 30);
    EXPECT_EQ(t.menuItemSpacing.x, 3);
    // A key that is present with an empty value gives an empty name; the default is not put in its
    // place.
    EXPECT_EQ(t.itemNames[8], "");
    EXPECT_EQ(t.itemNames[0], "Story");
    // Names are cut to 31 characters, so the 40 given lose their last 9.
    EXPECT_EQ(t.itemNames[10], std::string(31, 'x'));
    EXPECT_EQ(t.marginBottom, 6);
    EXPECT_EQ(t.boxCursorCoords[2], 3);
    EXPECT_EQ(t.cursorDoneSnd.group, 100);
    EXPECT_EQ(t.cursorDoneSnd.number, 1);
    EXPECT_EQ(m.option.cancelSnd.number, 2);
    EXPECT_EQ(m.option.title.kind, kMotifElemText);
    EXPECT_EQ(m.option.title.text, "Options");

    const SelectInfo& s = m.select;
    EXPECT_EQ(s.fadeInTime, 7);
    EXPECT_EQ(s.wrapping, 1);
    EXPECT_EQ(s.showEmptyBoxes, 1);
    EXPECT_EQ(s.moveOverEmptyBoxes, 1);
    EXPECT_EQ(s.p2CursorBlink, 1);
    // This and the next two come from the shared text unchanged, which shows that the added keys
    // did not disturb their neighbours.
    EXPECT_EQ(s.pos.x, 10);
    EXPECT_EQ(s.cellSize.x, kMotifCell);
    EXPECT_EQ(s.cellSpacing, 2);
    EXPECT_EQ(s.portrait.offsetY, 2);
    EXPECT_FLOAT_EQ(s.portrait.yScale, 0.25f);
    EXPECT_EQ(s.titleOffset.x, 160);
    EXPECT_EQ(s.titleFont.font, 1);
    EXPECT_EQ(s.randomMoveSnd[1].number, 3);
    EXPECT_EQ(s.randomMoveSndCancel, 1);
    EXPECT_EQ(s.cellRandomSwitchTime, 1);
    EXPECT_EQ(s.cellBg.kind, kMotifElemSprite);
    EXPECT_EQ(s.cursorDone[1].secondValue, 1);
    EXPECT_EQ(s.face[1].offsetX, 300);
    // The explicit 1 replaces the built-in -1, so player 2's face is no longer mirrored.
    EXPECT_EQ(s.face[1].facing, 1);
    EXPECT_EQ(s.face[0].secondValue, 2);
    EXPECT_EQ(s.face[0].facing, 0);  // a given element has no built-in facing
    EXPECT_EQ(s.nameSpacing[0].y, 9);
    EXPECT_EQ(s.stagePos.y, 200);
    EXPECT_EQ(s.stageActive2Font.bank, 1);
    EXPECT_EQ(s.teamMenuMoveWrapping, 1);
    EXPECT_EQ(s.teamMenu[1].pos.x, 200);
    EXPECT_EQ(s.teamMenu[1].itemCursor.kind, kMotifElemSprite);
    EXPECT_EQ(s.teamMenu[1].valueSpacing.x, 6);
    EXPECT_EQ(s.teamMenu[0].valueSnd.number, 4);
    EXPECT_EQ(s.teamMenu[0].itemActive2Font.alignment, 1);
    EXPECT_EQ(s.sysExplod0.secondValue, 0);
    EXPECT_EQ(s.sysExplod0.kind, kMotifElemSprite);

    const MotifVsScreen& vs = m.vs;
    EXPECT_EQ(vs.time, 90);
    EXPECT_EQ(vs.fadeOutTime, 20);
    EXPECT_EQ(vs.portrait[0].offsetX, 40);
    EXPECT_EQ(vs.portrait[0].offsetY, 50);
    EXPECT_FLOAT_EQ(vs.portrait[0].yScale, 3.0f);
    EXPECT_EQ(vs.portrait[1].secondValue, 2);
    EXPECT_EQ(vs.namePos[1].x, 250);
    EXPECT_EQ(vs.nameSpacing[0].y, 12);
    // The element became text through its font and text keys; without them its kind is "none", as
    // the test of the defaults shows.
    EXPECT_EQ(vs.match.kind, kMotifElemText);
    EXPECT_EQ(vs.match.text, "Match %i");

    EXPECT_EQ(m.victory.enabled, 1);
    EXPECT_EQ(m.victory.time, 300);
    EXPECT_EQ(m.victory.portrait.secondValue, 5);
    EXPECT_EQ(m.victory.nameOffset.y, 30);
    // The setting is given as a letter and stored as a number: "w" is kept as 2.
    EXPECT_EQ(m.victory.winQuote.textWrap, 2);
    EXPECT_EQ(m.demo.titleWaitTime, 600);
    EXPECT_EQ(m.demo.fightEndTime, 1500);
    EXPECT_EQ(m.demo.debugInfo, 1);
    EXPECT_EQ(m.continueScreen.enabled, 1);
    EXPECT_EQ(m.continueScreen.pos.x, 100);
    EXPECT_EQ(m.continueScreen.yesActive.kind, kMotifElemText);
    // Only the active "yes" was given a font, so "no" stays without any kind even though its group
    // is present.
    EXPECT_EQ(m.continueScreen.no.kind, kMotifElemNone);
    EXPECT_EQ(m.gameOver.storyboard, "gameover.def");
    EXPECT_EQ(m.win.poseTime, 80);
    EXPECT_EQ(m.survival.roundsToWin, 5);
    EXPECT_EQ(m.defaultEnding.storyboard, "ending.def");
    // Naming a storyboard does not switch the ending on; only its "enabled" key does.
    EXPECT_EQ(m.defaultEnding.enabled, 0);
    EXPECT_EQ(m.endCredits.enabled, 1);

    const std::string log = Log();
    // The optional groups are logged in the order they are read, which is fixed by the loader and
    // not by the order of the keys in the text.
    EXPECT_NE(
        log.find("  Load [Demo Mode]...OK\n  Load [Continue Screen]...OK\n  Load [Game Over Screen]...OK\n"
                 "  Load [Win Screen]...OK\n  Load [Survival Results Screen]...OK\n"
                 "  Load [Default Ending]...OK\n  Load [End Credits]...OK\n"),
        std::string::npos)
        << log;
}

TEST_F(MotifTest, ADemoThatIsNotEnabledHasNoWaitTime) {
    KeyedText text = MotifText();
    // The 600 is read only for an enabled demo; otherwise the time stays at -1, the same value as
    // when the group is absent.
    text.Set("Demo Mode", "enabled", "0").Set("Demo Mode", "title.waittime", "600");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(M().demo.titleWaitTime, -1);
}

// Grids have at least one cell, at most kSelectCellsMax, and the start cells
// lie inside them.
TEST_F(MotifTest, TheGridAndItsStartCellsAreBounded) {
    // The inputs are kept as the text written to the file, so each case also passes through the
    // parser. Start cells are written row first: "1, 2" is row 1, column 2, and ends up as y = 1,
    // x = 2.
    struct Case {
        const char* rows;
        const char* columns;
        const char* p1Start;
        const char* p2Start;
        int32_t wantRows, wantColumns;
        int32_t p1Row, p1Column, p2Row, p2Column;
    };
    // A size below 1 becomes 1, so "-4" by "5" is one row of five, and the start "9, 9" is pulled
    // back to row 0, column 4. When the product is too large the rows give way first: 100 columns
    // are kept and the rows become kSelectCellsMax / 100. A single row has none to give, so there
    // the columns are cut to kSelectCellsMax.
    const Case cases[] = {
        {"2", "3", "1, 2", "0, 1", 2, 3, 1, 2, 0, 1},
        {"0", "0", "3, 3", "-2, -1", 1, 1, 0, 0, 0, 0},
        {"-4", "5", "9, 9", "0, 9", 1, 5, 0, 4, 0, 4},
        {"100000", "100", "5000, 0", "0, 0", kSelectCellsMax / 100, 100, kSelectCellsMax / 100 - 1, 0, 0, 0},
        {"1", "2147483647", "0, 99999", "0, 0", 1, kSelectCellsMax, 0, kSelectCellsMax - 1, 0, 0},
    };
    for (const Case& c : cases) {
        KeyedText text = MotifText();
        text.Set("Select Info", "rows", c.rows)
            .Set("Select Info", "columns", c.columns)
            .Set("Select Info", "p1.cursor.startcell", c.p1Start)
            .Set("Select Info", "p2.cursor.startcell", c.p2Start);
        ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
        const SelectInfo& s = M().select;
        EXPECT_EQ(s.rows, c.wantRows) << c.rows << " x " << c.columns;
        EXPECT_EQ(s.columns, c.wantColumns) << c.rows << " x " << c.columns;
        EXPECT_EQ(Select()->rows, c.wantRows);
        // Both factors are widened before multiplying, so the product is not worked out in 32
        // bits.
        EXPECT_EQ(Select()->cells.size(), size_t(c.wantRows) * size_t(c.wantColumns));
        EXPECT_EQ(s.startCell[0].y, c.p1Row);
        EXPECT_EQ(s.startCell[0].x, c.p1Column);
        EXPECT_EQ(s.startCell[1].y, c.p2Row);
        EXPECT_EQ(s.startCell[1].x, c.p2Column);
        // A new grid holds no characters yet; each cell must carry the "empty" mark, not a zero
        // that could be read as character 0.
        for (const SelectCell& cell : Select()->cells) EXPECT_EQ(cell.character, kSelectCellEmpty);
        MotifFree();
    }
}

TEST_F(MotifTest, EachFailureNamesItsCause) {
    // The change is a plain function pointer, so the lambdas in the table may not capture
    // anything; all they work on is the text handed to them.
    struct Case {
        const char* what;
        void (*change)(KeyedText*);
        const char* message;
    };
    // A file that is not found is reported by the name written in the motif, while one that is
    // found but cannot be read is reported with its folder, "data/blocks.fnt". An empty "select"
    // counts as absent. For a missing fight file the message has two lines, the cause first and
    // then the step that failed.
    const Case cases[] = {
        {"no [Files]", [](KeyedText* t) { t->RemoveGroup("Files"); }, "Can't access [Files] group"},
        {"no spr", [](KeyedText* t) { t->Remove("Files", "spr"); }, "Missing spr specification in [Files]"},
        {"spr not found", [](KeyedText* t) { t->Set("Files", "spr", "gone.sff"); },
         "Can't find file gone.sff"},
        {"spr unreadable", [](KeyedText* t) { t->Set("Files", "spr", "blocks.fnt"); },
         "Can't load data/blocks.fnt"},
        {"no fight", [](KeyedText* t) { t->Remove("Files", "fight"); }, "Cannot find parameter: fight"},
        {"no select", [](KeyedText* t) { t->Remove("Files", "select"); }, "Cannot find parameter: select"},
        {"empty select", [](KeyedText* t) { t->Set("Files", "select", ""); },
         "Cannot find parameter: select"},
        {"no [Title Info]", [](KeyedText* t) { t->RemoveGroup("Title Info"); },
         "Can't access [Title Info] group"},
        {"no [Option Info]", [](KeyedText* t) { t->RemoveGroup("Option Info"); },
         "Can't access [Option Info] group"},
        {"no [Select Info]", [](KeyedText* t) { t->RemoveGroup("Select Info"); },
         "Can't access [Select Info] group"},
        {"no [VS Screen]", [](KeyedText* t) { t->RemoveGroup("VS Screen"); },
         "Can't access [VS Screen] group\n"},
        {"no TitleBG", [](KeyedText* t) { t->RemoveGroup("TitleBG Pic"); }, "Error loading TitleBG"},
        {"no VersusBG", [](KeyedText* t) { t->RemoveGroup("VersusBG Pic"); }, "Error loading VersusBG"},
        {"no SelectBG", [](KeyedText* t) { t->RemoveGroup("SelectBGdef"); }, "Error loading SelectBG"},
        {"no OptionBG", [](KeyedText* t) { t->RemoveGroup("OptionBG Pic"); }, "Error loading OptionBG"},
        {"no fight file", [](KeyedText* t) { t->Set("Files", "fight", "nofight.def"); },
         "Can't find file nofight.def\nError loading fight data: nofight.def"},
    };
    for (const Case& c : cases) {
        // A fresh text for each case, so the failure can only come from that case's one change.
        KeyedText text = MotifText();
        c.change(&text);
        EXPECT_EQ(Load(text), 0) << c.what;
        // The whole message is compared, so the line break that ends the [VS Screen] message is
        // part of what is expected.
        EXPECT_STREQ(ErrorMessage.c_str(), c.message) << c.what;
        // A load that failed may have left some parts behind; they are freed before the next case
        // loads.
        MotifFree();
    }
}

TEST_F(MotifTest, AMissingSystemFileOrAnimationFails) {
    // This has to come before the first call of Load: the system file must not have been written
    // yet.
    ErrorMessage.Clear();
    EXPECT_EQ(MotifLoad(), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't open data/system.def");

    KeyedText text = MotifText();
    text.Append("[Begin Action 5]\n100, 0\n");  // an element of two numbers
    EXPECT_EQ(Load(text), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Error loading anim");
}

TEST_F(MotifTest, AFightScreenThatDoesNotLoadFailsTheMotif) {
    KeyedText text = MotifText();
    text.Set("Files", "fight", "system.def");  // found, but no fight screen
    EXPECT_EQ(Load(text), 0);
    const std::string message = ErrorMessage.c_str();
    // Only the end of the message is fixed here. The part before it comes from the fight screen's
    // own loader.
    const std::string tail = "\nError loading fight data: data/system.def";
    // Stops the test if the message is too short; otherwise the subtraction below would wrap
    // around and substr would throw. Being strictly longer also proves that a cause stands before
    // the tail.
    ASSERT_GT(message.size(), tail.size()) << message;
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_EQ(FightDataGet(), nullptr);
    EXPECT_NE(M().sprites, nullptr);  // what loaded stays loaded
}

TEST_F(MotifTest, TheVictoryBackgroundMayBeMissing) {
    KeyedText text = MotifText();
    text.RemoveGroup("VictoryBG Pic");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(M().backgrounds[kMotifVictoryBg], nullptr);
    EXPECT_NE(M().backgrounds[kMotifSelectBg], nullptr);
    // The failure is tolerated, so its message must not be left behind, where it could be taken
    // for the cause of a later error.
    EXPECT_TRUE(LibraryErrorMessage.empty());
    // The error text breaks the line of background names, and the loader then carries on with
    // SelectBG on a new line.
    EXPECT_NE(Log().find("VersusBG...VictoryBG...Error loading VictoryBG\nSelectBG...OptionBG...OK\n"),
              std::string::npos);
}

TEST_F(MotifTest, ActionGroupsGiveTheMotifItsAnimations) {
    KeyedText text = MotifText();
    // Two elements of five numbers each, the shape that the loader accepts; the test of a broken
    // animation uses an element of only two.
    text.Append("[Begin Action 10]\n100,0, 0,0, 5\n100,1, 0,0, 5\n");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    ASSERT_NE(M().actions, nullptr);
    // The same pointer: the backgrounds use the motif's animations just as they use its sprites,
    // and do not own them.
    EXPECT_EQ(M().backgrounds[kMotifTitleBg]->actions, M().actions);
    EXPECT_NE(Log().find("  Load system fonts...OK\n  Load system anim...OK\n"), std::string::npos);
}

TEST_F(MotifTest, AFontThatIsMissingStaysEmpty) {
    KeyedText text = MotifText();
    // Slot 3 names a file that does not exist and slot 0 one that does, so one load shows that a
    // missing font neither fails the motif nor stops the others.
    text.Set("Files", "font3", "missing.fnt").Set("Files", "font0", "blocks.fnt");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_NE(M().fonts[0], nullptr);
    EXPECT_EQ(M().fonts[3], nullptr);
}

TEST_F(MotifTest, UnloadDropsBackgroundsAndSpritesAndReloadBringsThemBack) {
    KeyedText text = MotifText();
    // With this group gone one background is null from the start, which lets the reload be checked
    // on a background that cannot come back.
    text.RemoveGroup("VictoryBG Pic");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    Motif& m = M();
    // Copied as a string, since the check after the unload is that the motif still holds the same
    // path: a reload needs it to find the sprite file.
    const std::string sprPath = m.sprPath;
    MotifUnload();
    EXPECT_EQ(m.sprites, nullptr);
    for (BgSet* bg : m.backgrounds) EXPECT_EQ(bg, nullptr);
    EXPECT_EQ(m.sprPath, sprPath);
    // Fonts and the select grid survive the unload; only the sprites and the backgrounds go.
    EXPECT_NE(m.fonts[1], nullptr);
    EXPECT_EQ(Select()->cells.size(), 6u);

    // A screen element of the motif asks for the reload.
    ASSERT_NE(GraphicsImport.motifReload, nullptr);
    GraphicsImport.motifReload();
    ASSERT_NE(m.sprites, nullptr);
    // All come back except the victory background, whose group was never in the text.
    for (int i = 0; i < kMotifBgCount; ++i) EXPECT_EQ(m.backgrounds[i] != nullptr, i != kMotifVictoryBg);
    // The sprites are loaded anew, so the backgrounds have to point at the new ones. That is why
    // the log shows the sprites reloaded before the backgrounds.
    EXPECT_EQ(m.backgrounds[kMotifTitleBg]->sprites, m.sprites);
    EXPECT_TRUE(LibraryErrorMessage.empty());

    // With everything there, a reload does nothing.
    MotifReload();
    const std::string log = Log();
    EXPECT_NE(log.find("Unloading system background data...sprite data...OK\n"
                       "Reloading system sprite data...OK\n"
                       "Reloading system background data...OK\n"),
              std::string::npos)
        << log;
    // The second search starts 10 characters into the last reload line, just past its own
    // "Reloading ", so a match could only come from a further reload.
    EXPECT_EQ(log.find("Reloading", log.find("Reloading system background data...OK\n") + 10),
              std::string::npos);
}

TEST_F(MotifTest, TheImportsServeTheMotif) {
    ASSERT_EQ(Load(MotifText()), 1) << ErrorMessage.c_str();
    ASSERT_NE(GraphicsImport.motifScale, nullptr);
    EXPECT_FLOAT_EQ(GraphicsImport.motifScale(), 2.0f);
    ScreenElemSource source{};
    GraphicsImport.motifElemSource(&source);
    EXPECT_EQ(source.sprites, M().sprites);
    EXPECT_EQ(source.actions, nullptr);
    EXPECT_EQ(source.fonts[1], M().fonts[1]);
    // After the free the imports can still be called: the scale falls back to 1 and the source is
    // emptied. The same source object is used again, so its null sprites must have been written by
    // the call and are not left from its initialisation.
    MotifFree();
    EXPECT_FLOAT_EQ(GraphicsImport.motifScale(), 1.0f);
    GraphicsImport.motifElemSource(&source);
    EXPECT_EQ(source.sprites, nullptr);
}

TEST(FontSpec, ReadsSixNumbersAndRefusesFontsBeyondNine) {
    // The wanted values follow the order of the FontSpec fields, font, table, bank, alignment and
    // colour, whereas the text has no number for the table.
    struct Case {
        const char* value;  // nullptr: no key
        int32_t result;
        FontSpec want;
    };
    // The result tells whether the key had a value, not whether the font was accepted: "10, 1"
    // returns 1 although its font becomes -1, and its bank of 1 is kept. Numbers left out take
    // bank 0, alignment 0 and 256 for each colour.
    const Case cases[] = {
        {nullptr, 0, {-1, 0, 0, 0, 256, 256, 256}},
        {"3", 1, {3, 0, 0, 0, 256, 256, 256}},
        {"2, 1, -1, 10, 20, 30", 1, {2, 0, 1, -1, 10, 20, 30}},
        {"10, 1", 1, {-1, 0, 1, 0, 256, 256, 256}},
        {"-3", 1, {-1, 0, 0, 0, 256, 256, 256}},
        {"", 0, {-1, 0, 0, 0, 256, 256, 256}},
    };
    for (const Case& c : cases) {
        std::string def = "[G]\n";
        if (c.value) def += std::string("f = ") + c.value + "\n";
        TextParserPtr parser(ParseDefText(def));
        TPSelectGroup(parser.get(), "G");
        FontSpec spec;
        // Both fields start with values the reader must overwrite, so even an absent key has to
        // reset them, to table 0 and font -1.
        spec.table = kFontSpecTableFight;  // the reader presets it
        spec.font = 7;
        EXPECT_EQ(FontSpecRead(&spec, parser.get(), "f"), c.result) << (c.value ? c.value : "absent");
        EXPECT_EQ(spec.font, c.want.font);
        EXPECT_EQ(spec.table, 0);
        EXPECT_EQ(spec.bank, c.want.bank);
        EXPECT_EQ(spec.alignment, c.want.alignment);
        EXPECT_EQ(spec.r, c.want.r);
        EXPECT_EQ(spec.g, c.want.g);
        EXPECT_EQ(spec.b, c.want.b);
    }
}

TEST_F(MotifTest, FontSpecDrawPrintsScaledWithTheTablesFont) {
    ASSERT_EQ(Load(MotifText()), 1) << ErrorMessage.c_str();
    BlitScene scene(64, 48);
    // "A" is 3 x 6 pixels; at scale 2 it covers 6 x 12 from (2 * 4, 2 * 10 - 11).
    FontSpec spec;
    spec.font = 1;
    spec.alignment = kFontAlignLeft;
    FontSpecDraw(&spec, "A", 4, 10);
    SceneBox box = scene.Covered();
    // The edges are inclusive: the 6 columns from 8 end at 8 + 6 - 1 = 13, and the 12 rows that
    // end at 20 begin at 20 - 12 + 1 = 9.
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.right, 13);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(box.top, 9);

    // No font, a font not loaded, or the fight screen's table without one: nothing.
    scene.Clear();
    // The three are no font at all, a slot that is empty in this motif, and a number past the last
    // slot, 9, which must be refused before the table is indexed.
    for (int32_t font : {-1, 0, 10}) {
        spec.font = font;
        FontSpecDraw(&spec, "A", 4, 10);
    }
    spec.font = 1;
    spec.table = kFontSpecTableFight;
    GraphicsImport.fightScreenFont = [](int32_t) -> Font* { return nullptr; };
    FontSpecDraw(&spec, "A", 4, 10);
    // One check covers the four draws since the scene was cleared; a pixel from any of them would
    // show here.
    EXPECT_TRUE(scene.Covered().Empty());

    // The fight screen's table draws with its fonts.
    static Font* fightFont = nullptr;
    // The font is held in a static because the import is given a lambda without captures, and a
    // static can be used there without being captured.
    fightFont = M().fonts[1];
    // Answers for index 2 alone, so the letter appears only if the reference's own font number is
    // passed on. The motif's slot 2 is empty, so drawing from the wrong table would show nothing.
    GraphicsImport.fightScreenFont = [](int32_t i) { return i == 2 ? fightFont : nullptr; };
    spec.font = 2;
    FontSpecDraw(&spec, "A", 4, 10);
    EXPECT_EQ(scene.Covered().left, 8);
}

}  // namespace
