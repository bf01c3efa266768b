// The select file: the grid, the character lines with their stages and flags,
// folder and zipped characters, what each definition gives, portraits, the
// stage list, the failures, and the palette choice.
#include "game/screens/select_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/char_slot.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"
#include "tests/support/zip_writer.h"

namespace {

// A sprite file holding the three portraits and one sprite that is no portrait.
std::string PortraitSprites() {
    const Rgb rgb = TestRgb256();
    std::vector<SffV1Subfile> subfiles;
    for (int16_t n = 0; n < 3; ++n) subfiles.push_back({9000, n, 0, 0, PcxWrite8(2, 2, Pixels(4, 1), &rgb)});
    // Sprite 0,0 shares the file with the portraits so that a reader that loads more than 9000,0
    // to 9000,2 shows up: the folder and zip test looks it up and expects nothing.
    subfiles.push_back({0, 0, 0, 0, PcxWrite8(2, 2, Pixels(4, 2), &rgb)});
    return SffV1Write(subfiles);
}

// The smallest definition the select file reads: [Info] and [Files] with a sprite.
std::string CharDef(const std::string& name, const std::string& info = "", const std::string& more = "",
                    const std::string& files = "") {
    // The three optional texts land in different groups: info extends [Info], more comes after it
    // and so can open groups of its own, and files goes under [Files] after the sprite line.
    // Palette lines such as pal1 belong in files; put in more, they would fall into another group.
    return "[Info]\nname = \"" + name + "\"\n" + info + "\n" + more + "\n[Files]\nsprite = x.sff\n" + files;
}

// The sprite file is written as x.sff because CharDef names it so; the two have to change
// together. A test that wants a character without portraits writes the definition alone.
void WriteChar(const std::string& folder, const std::string& defFile, const std::string& def) {
    WriteFile(folder + "/" + defFile, def);
    WriteFile(folder + "/x.sff", PortraitSprites());
}

// Gives every test its own GameVars, reached through the global Game, with fresh select variables
// and an empty character table. Tests write characters to disk, run Load, then look at slots and
// cells.
class SelectFileTest : public TempDirTest {
protected:
    // Game is set before the two create calls, which take no argument. The motif folder has to
    // match the place where Load writes select.def, since SelectOpen is given the bare file name.
    void SetUp() override {
        game_.motifDir = "data/";
        Game = &game_;
        ASSERT_TRUE(SelectVarsCreate());
        ASSERT_TRUE(SelectAllocCharTable());
    }
    // The table and the select variables are released while Game still points at game_; only then
    // is the pointer cleared, because game_ goes away with the fixture.
    void TearDown() override {
        SelectFreeCharTable();
        SelectVarsFree();
        Game = nullptr;
        LogReset();
    }

    // The characters text must end in a newline when more is given, or the group header in more
    // would join the last character line.
    static std::string SelectDef(const std::string& characters, const std::string& more = "") {
        return "[Options]\narcade.maxmatches = 6,1\nteam.maxmatches = 4,1,1\n[Characters]\n" + characters +
               more;
    }

    // The cells are allocated before the read, as the grid size decides how many lines find a
    // place; the default 4 x 5 holds 20. The error text is cleared so that a message found
    // afterwards comes from this read. A file that cannot be opened gives 0, otherwise the result
    // is SelectLoad's.
    int Load(const std::string& text, int32_t rows = 4, int32_t columns = 5) {
        EXPECT_TRUE(SelectCellsAlloc(rows, columns));
        WriteFile("data/select.def", text);
        ErrorMessage.Clear();
        if (!SelectOpen("select.def")) return 0;
        return SelectLoad();
    }

    CharTable& Table() { return *Game->charTable; }
    CharSlot& Slot(int32_t i) { return Table().slots[size_t(i)]; }
    SelectCell& Cell(int32_t i) { return Select()->cells[size_t(i)]; }

    GameVars game_;
};

TEST_F(SelectFileTest, TheGridFillsRowByRowAndEveryLineTakesACell) {
    for (const char* name : {"ann", "bob", "cat", "dan", "eve"})
        WriteChar(std::string("chars/") + name, std::string(name) + ".def", CharDef(name));
    // With 2 x 3 cells the last two lines, eve and the second ann, are left over. The file still
    // loads, so too many lines are no error.
    ASSERT_TRUE(Load(SelectDef("ann\nrandomselect\nmissing\nbob\ncat\ndan\neve\nann\n"), 2, 3));
    // Six cells for eight lines; the random cell and the missing character
    // each take their cell.
    const int32_t want[6] = {0, kSelectCellRandom, kSelectCellEmpty, 1, 2, 3};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Cell(i).character, want[i]) << i;
    EXPECT_EQ(Table().count, 4);
    // Slot and cell numbers drift apart: dan is the fourth character, slot 3, but sits in cell 5
    // because the random and the missing line used cells 1 and 2.
    EXPECT_EQ(Slot(3).cell, 5);
    EXPECT_EQ(Cell(5).displayName, "dan");
    EXPECT_EQ(Select()->arcadeMaxMatches[0], 6);
    EXPECT_EQ(Select()->arcadeMaxMatches[1], 1);
    // The list "6,1" has two numbers; the entry after them reads as 0.
    EXPECT_EQ(Select()->arcadeMaxMatches[2], 0);
    EXPECT_EQ(Select()->teamMaxMatches[2], 1);
    LogReset();
    // A bare name is looked up as a folder and a definition of that name, so "missing" becomes
    // chars/missing/missing.def.
    EXPECT_NE(ReadFile("zemra.log").find("\n  Error reading character file: chars/missing/missing.def\n"),
              std::string::npos);
}

TEST_F(SelectFileTest, StagesAndFlagsOfACharacterLine) {
    WriteChar("chars/vex", "vex.def", CharDef("vex"));
    struct Case {
        const char* line;
        const char* stage;
        int32_t includeStage, order, boss;
        const char* music;
    };
    // Order is stored one lower than written and held to 9: 3 gives 2, 10 gives 9, 15 gives 9, 0
    // gives -1, and without the flag it is 0. Boss is also one lower, with -1 for no flag.
    // Includestage becomes 3 when on, which is the default for a stage file but not for random or
    // an empty stage. Music is put in lower case, and flag names match in either case.
    const Case cases[] = {
        {"vex, stages/a.def, order = 3, music = Sound/X.mp3", "stages/a.def", 3, 2, -1, "sound/x.mp3"},
        {"vex,stages/a.def,includestage=0", "stages/a.def", 0, 0, -1, ""},
        {"vex, random, includestage = 1", "random", 3, 0, -1, ""},
        {"vex, random", "random", 0, 0, -1, ""},
        {"vex", "", 0, 0, -1, ""},
        {"vex, , order=1,", "", 0, 0, -1, ""},
        {"vex, stages/a.def, order=0", "stages/a.def", 3, -1, -1, ""},
        {"vex, stages/a.def, order=15, boss=2", "stages/a.def", 3, 9, 1, ""},
        {"vex, stages/a.def, ORDER=10", "stages/a.def", 3, 9, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new table for each row makes slot 0 the character of this row and not one kept from
        // the row before.
        SelectFreeCharTable();
        ASSERT_TRUE(SelectAllocCharTable());
        ASSERT_TRUE(Load(SelectDef(std::string(c.line) + "\n")));
        ASSERT_EQ(Table().count, 1);
        // A stage whose file cannot be read leaves the character.
        const bool listed = c.includeStage == 3 && std::string(c.stage) != "random";
        // No test stage is written here, so a stage that is to be listed fails to read and is
        // cleared, while includeStage stays 3. With includestage=0 the path stays as written, and
        // "random" is no file to read.
        EXPECT_EQ(Slot(0).stage, listed ? "" : c.stage);
        EXPECT_EQ(Slot(0).includeStage, c.includeStage);
        EXPECT_EQ(Slot(0).order, c.order);
        EXPECT_EQ(Slot(0).boss, c.boss);
        EXPECT_EQ(Slot(0).music, c.music);
    }
}

TEST_F(SelectFileTest, FolderAndZippedCharactersAreFoundWhereTheirNamesSay) {
    WriteChar("chars/vex", "vex.def", CharDef("Folder Vex"));
    WriteChar("chars/sub", "brisk2.def", CharDef("Sub Brisk"));
    WriteChar(dir_.path() + "/elsewhere/abs", "abs.def", CharDef("Absolute"));
    const std::string sprites = PortraitSprites();
    // The archive shares its base name with the folder chars/vex, so the test shows that "vex"
    // takes the folder and "vex.zip" the archive.
    WriteZip("chars/vex.zip", {{"vex.def", CharDef("Zip Vex")}, {"x.sff", sprites}});
    WriteZip("chars/pack.zip", {{"vex/vex.def", CharDef("Pack Vex")}, {"vex/x.sff", sprites}});
    // An archive in a folder: its entry is its own file name, not the folder's.
    WriteZip("chars/more/brisk.zip", {{"brisk.def", CharDef("More Brisk")}, {"x.sff", sprites}});
    const std::string abs = dir_.path() + "/elsewhere/abs/abs.def";
    // The lines cover a bare name, an archive with its entry implied, an archive with the entry
    // after a colon, a path whose last part names the definition, an absolute path, and an archive
    // in a subfolder.
    ASSERT_TRUE(
        Load(SelectDef("vex\nvex.zip\npack.zip:vex/vex.def\nsub/brisk2\n" + abs + "\nmore/brisk.zip\n")));
    // For a folder character the location is the folder with its closing slash; for a zipped one
    // it is the archive's path, and defName is the entry inside it.
    struct Want {
        const char* name;
        std::string location, defName;
        int32_t inZip;
    };
    const Want want[] = {
        {"Folder Vex", "chars/vex/", "vex.def", 0},
        {"Zip Vex", "chars/vex.zip", "vex.def", 1},
        {"Pack Vex", "chars/pack.zip", "vex/vex.def", 1},
        {"Sub Brisk", "chars/sub/", "brisk2.def", 0},
        {"Absolute", dir_.path() + "/elsewhere/abs/", "abs.def", 0},
        {"More Brisk", "chars/more/brisk.zip", "brisk.def", 1},
    };
    ASSERT_EQ(Table().count, 6);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(Cell(i).displayName, want[i].name);
        EXPECT_EQ(Cell(i).inZip, want[i].inZip);
        EXPECT_EQ(Slot(i).location, want[i].location);
        EXPECT_EQ(Slot(i).defName, want[i].defName);
        EXPECT_EQ(Cell(i).location, want[i].location);
        // Fatal on failure, because the two lookups below use the pointer.
        ASSERT_NE(Cell(i).portraitSprites, nullptr);
        // Only the portraits are read.
        EXPECT_NE(SprSetFindSprite(Cell(i).portraitSprites, 9000, 2), nullptr);
        EXPECT_EQ(SprSetFindSprite(Cell(i).portraitSprites, 0, 0), nullptr);
    }
}

TEST_F(SelectFileTest, UnreadableArchivesAndEntriesAreLoggedAndLeaveTheirCellsEmpty) {
    WriteFile("chars/broken.zip", "not an archive");
    // A valid archive that lacks the entry asked for, unlike broken.zip, which cannot be opened at
    // all; the two log different lines.
    WriteZip("chars/pack.zip", {{"other.def", CharDef("x")}});
    WriteChar("chars/vex", "vex.def", CharDef("vex"));
    ASSERT_TRUE(Load(SelectDef("broken.zip\npack.zip:vex.def\nvex\n")));
    EXPECT_EQ(Cell(0).character, kSelectCellEmpty);
    EXPECT_EQ(Cell(1).character, kSelectCellEmpty);
    // The failed lines use up cells but no slots, so vex in the third cell is still character 0.
    EXPECT_EQ(Cell(2).character, 0);
    LogReset();
    const std::string log = ReadFile("zemra.log");
    EXPECT_NE(log.find("\n  Error opening zip file: chars/broken.zip\n"), std::string::npos);
    EXPECT_NE(log.find("\n  Could not open vex.def in zip file: chars/pack.zip\n"), std::string::npos);
}

TEST_F(SelectFileTest, WhatEachDefinitionGives) {
    WriteChar("chars/a", "a.def",
              CharDef("A", "displayname = \"Shown A\"\npal.defaults = 3,0,13,2\nlocalcoord = 640,480",
                      "[Palette keymap]\na = 2\nb = 14\nc = 0\n[Arcade]\nintro.storyboard = intro.def\n"
                      "ending.storyboard = \"end.def\"",
                      "pal1 = p1.act\n"));
    WriteChar(
        "chars/b", "b.def",
        CharDef(std::string(60, 'b'), "localcoord = 0", "", "pal1 = p1.act\npal3 = p3.act\npal12 = x.act\n"));
    // A keymap group without keys counts as none.
    WriteChar("chars/c", "c.def", CharDef("C", "", "[Palette keymap]", "pal2 = p.act\n"));
    ASSERT_TRUE(Load(SelectDef("a\nb\nc\n")));
    EXPECT_EQ(Cell(0).displayName, "Shown A");
    // A default outside 1 to 12 falls back to its own position: the 0 in second place becomes 2,
    // the 13 in third place becomes 3.
    const int32_t defaults[4] = {3, 2, 3, 2};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Slot(0).palDefaults[i], defaults[i]) << i;
    EXPECT_EQ(Slot(0).palKeymap[0], 2);
    // Keymap values are held to 1 to 12, so b = 14 gives 12 and c = 0 gives 1.
    EXPECT_EQ(Slot(0).palKeymap[1], 12);
    EXPECT_EQ(Slot(0).palKeymap[2], 1);
    EXPECT_EQ(Slot(0).palKeymap[3], 4);  // not given: the button's own
    // Bit n-1 stands for palette n. With a keymap the bits come from the keys given: 2 sets 0x2,
    // 12 sets 0x800, 1 sets 0x1. The fourth button falls back to 4 but sets no 0x8.
    EXPECT_EQ(Slot(0).palMask, 0x802 | 0x1);
    EXPECT_EQ(Slot(0).availablePals, Slot(0).palMask);
    EXPECT_EQ(Slot(0).introStoryboard, "intro.def");
    EXPECT_EQ(Slot(0).endingStoryboard, "end.def");
    // The scale is 320 divided by the localcoord width: 320 / 640 = 0.5.
    EXPECT_FLOAT_EQ(Cell(0).portraitScale, 0.5f);

    // The 60 letters of the name are cut to 47.
    EXPECT_EQ(Cell(1).displayName, std::string(47, 'b'));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Slot(1).palDefaults[i], i + 1) << i;
    // Without a keymap the pal lines in [Files] set the bits: 1, 3 and 12 give 0x1, 0x4 and 0x800.
    EXPECT_EQ(Slot(1).palMask, 0x1 | 0x4 | 0x800);
    EXPECT_FLOAT_EQ(Cell(1).portraitScale, 320.0f);  // a localcoord of 0 counts as 1
    EXPECT_EQ(Slot(2).palMask, 0x2);
}

TEST_F(SelectFileTest, ACharacterWithoutItsSpriteFileHasNoPortrait) {
    WriteFile("chars/a/a.def", CharDef("A"));
    // This test does not use Load, which would clear the message set here. The text must survive
    // the failed sprite read, since the character itself loads.
    ErrorMessage.Set("kept");
    ASSERT_TRUE(SelectCellsAlloc(1, 2));
    WriteFile("data/select.def", SelectDef("a\n"));
    ASSERT_TRUE(SelectOpen("select.def"));
    ASSERT_TRUE(SelectLoad());
    EXPECT_EQ(Cell(0).character, 0);
    EXPECT_EQ(Cell(0).portraitSprites, nullptr);
    // What failed on the way is not left as the error.
    EXPECT_STREQ(ErrorMessage.c_str(), "kept");
}

TEST_F(SelectFileTest, TheStageListTakesCharacterStagesThenExtraStagesOnce) {
    WriteFile("stages/a.def", "[Info]\nname = \"Stage A\"\ndisplayname = \"The A\"\n");
    WriteFile("stages/b.def", "[Info]\nname = \"Stage B\"\n");
    const std::string longPath = "stages/" + std::string(90, 'l') + ".def";
    // Without an [Info] name the path serves as the display name. It has 7 + 90 + 4 = 101
    // characters, so the cut to 79 can be seen.
    WriteFile(longPath, "[Camera]\n");
    WriteChar("chars/v", "v.def", CharDef("v"));
    ASSERT_TRUE(Load(
        SelectDef("v, stages/a.def\nv, STAGES/A.DEF\nv, stages/gone.def\nv, stages/b.def, includestage=0\n",
                  "[ExtraStages]\nstages/b.def\nstages/A.def\nstages/none.def\n" + longPath + "\n")));
    const std::vector<StageListEntry>& stages = Select()->stages;
    // Eight lines name stages but three entries remain: a is repeated twice in other letter case,
    // gone and none cannot be read, and b counts once.
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].path, "stages/a.def");
    EXPECT_EQ(stages[0].displayName, "The A");
    EXPECT_EQ(stages[1].path, "stages/b.def");
    EXPECT_EQ(stages[1].displayName, "Stage B");
    EXPECT_EQ(stages[2].displayName, longPath.substr(0, 79));
    EXPECT_EQ(Slot(1).stage, "STAGES/A.DEF");  // already listed, still its stage
    EXPECT_EQ(Slot(2).stage, "");              // unreadable: taken from the character
    EXPECT_EQ(Slot(3).stage, "stages/b.def");
}

TEST_F(SelectFileTest, TheTableGrowsByEightWithTheArcadeOrder) {
    WriteChar("chars/v", "v.def", CharDef("v"));
    std::string lines;
    for (int i = 0; i < 41; ++i) lines += "v\n";
    // The grid has 42 cells for 41 lines, so the table has to grow for all of them and the grid
    // does not cut the list short.
    ASSERT_TRUE(Load(SelectDef(lines), 6, 7));
    EXPECT_EQ(Table().count, 41);
    // 41 characters need the next multiple of eight, 48. The arcade order has a size of its own,
    // checked below.
    EXPECT_EQ(Table().slots.size(), 48u);
    EXPECT_EQ(Select()->arcade.entries.size(), 78u);
    EXPECT_EQ(Cell(40).character, 40);
}

TEST_F(SelectFileTest, FailuresEndTheReadWithTheirText) {
    WriteChar("chars/v", "v.def", CharDef("v"));
    WriteFile("chars/nofiles/nofiles.def", "[Info]\nname = x\n");
    WriteFile("chars/nosprite/nosprite.def", "[Info]\nname = x\n[Files]\ncmd = x.cmd\n");
    struct Case {
        std::string text;
        const char* message;
    };
    // The flag errors quote the whole line as written. A minus sign already makes a value not
    // numeric, so boss = -1 is refused. The last two texts are written out by hand because
    // SelectDef puts in both groups.
    const Case cases[] = {
        {SelectDef("v, stages/a.def, colour = 3\n"),
         "\n[Characters]: On line: v, stages/a.def, colour = 3\n-- Unknown flag: colour"},
        {SelectDef("v, stages/a.def, order 3\n"),
         "\n[Characters]: On line: v, stages/a.def, order 3\n-- Param order missing '='"},
        {SelectDef("v, stages/a.def, order = x3\n"),
         "Order parameter must be a numeric value:\nv, stages/a.def, order = x3"},
        {SelectDef("v, stages/a.def, boss = -1\n"),
         "Boss parameter must be a numeric value:\nv, stages/a.def, boss = -1"},
        {SelectDef("nofiles\n"), "\nMissing [Files] section in chars/nofiles/nofiles.def"},
        {SelectDef("nosprite\n"), "\nMissing sprite parameter in chars/nosprite/nosprite.def"},
        {"[Characters]\nv\n", "Could not locate Options group."},
        {"[Options]\n", "Could not locate Characters group."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Load(c.text), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), c.message);
    }
    // Load would write and open data/select.def, so the open of an absent name is tried directly.
    SelectCellsAlloc(1, 1);
    EXPECT_EQ(SelectOpen("nothere.def"), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Couldn't find file for selection screen: nothere.def\n");
}

TEST_F(SelectFileTest, PalettesAreSharedOutSoNoTwoPlayersHoldTheSameOne) {
    // pal7 is left out, so the free palettes, counted from 0, are 0 to 5 and 7.
    WriteChar("chars/v", "v.def",
              CharDef("v", "", "", "pal1=a\npal2=a\npal3=a\npal4=a\npal5=a\npal6=a\npal8=a\n"));
    WriteChar("chars/one", "one.def", CharDef("one", "", "", "pal1=a\n"));
    ASSERT_TRUE(Load(SelectDef("v\none\n")));
    // Each row takes the next palette from the same wish, in turn.
    const int32_t wanted[] = {2, 2, 8, 8, 7, 0, 0, 0, 0};
    // Wish 2 gives 2, then 3. The character has no 8, and that wish gives 4 and 5 although 7 is
    // still free. After 7, 0 and 1 all seven are gone and 0 is handed out again. Both last rows
    // give 0, so the set is not refilled; a refill would have given 1.
    const int32_t taken[] = {2, 3, 4, 5, 7, 0, 1, 0, 0};
    for (size_t i = 0; i < sizeof wanted / sizeof wanted[0]; ++i) {
        EXPECT_EQ(SelectPickPalette(0, wanted[i]), taken[i]) << i;
    }
    // The last free palette of the second half is found from the first half's end.
    SelectResetChars();
    for (int32_t n : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(SelectPickPalette(0, n), n);
    // Palettes 0 to 5 are taken and 6 does not exist, so the search from 0 ends at 7.
    EXPECT_EQ(SelectPickPalette(0, 0), 7);
    EXPECT_EQ(Slot(0).availablePals, 0);

    // A character with one palette gives it again once it is taken.
    EXPECT_EQ(SelectPickPalette(1, 5), 0);
    EXPECT_EQ(SelectPickPalette(1, 0), 0);
    SelectResetChars();
    // The reset gives back the one palette, bit 0, so the mask is 1 again.
    EXPECT_EQ(Slot(1).availablePals, 1);
}

}  // namespace
