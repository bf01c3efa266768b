// Reading stage definitions: every group and key with its default, the
// derived values (stage scale, ground line, cut rows), the background's
// sprite folder, the music, the helper slots and every load failure.
#include <gtest/gtest.h>

#include <string>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "graphics/scene/bg.h"
#include "services/core/error_state.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"
#include "tests/support/fight_world.h"
#include "tests/support/music_file.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes small stage definitions to disk, loads them through StageLoad and checks the Stage, the
// fight variables, the console and the error text that result. A StageText starts as a complete,
// loadable stage, and a test changes only the keys it is about. Load puts the text on disk and
// runs the loader; St, Console and ErrorMessage then show the outcome of the latest load, so
// checks must come before the next one. The music tests add a running sound system on top of the
// same fixture.
class StageLoadTest : public TempDirTest {
protected:
    // Returns StageLoad's own result, 1 for success and 0 for failure. The error text is cleared
    // first because the tests compare it whole, and a message from an earlier load in the same
    // test would spoil that.
    int Load(const StageText& text, std::string path = "stages/test.def") {
        text.Write(path);
        world_.Fight().stagePath = path;
        ErrorMessage.Clear();
        return StageLoad();
    }
    const Stage& St() { return world_.Fight().stage; }
    // Joins the shown lines with no separator, so a comparison with one full message also proves
    // that nothing else was printed.
    std::string Console() {
        std::string out;
        TextRingForEachShown(world_.Vars().console, [&](const char* line) { out += line; });
        return out;
    }

    FightWorld world_;
};

// Values such as tension 60 and resetbg 0 differ from the defaults 50 and 1, so a key that is not
// read shows up as its default.
TEST_F(StageLoadTest, EveryKeyIsRead) {
    StageText text;
    text.Set("Info", "name", std::string(60, 'n'))
        .Set("Info", "displayname", "\"Shown\"")
        .Set("Info", "author", "Someone")
        .Set("Info", "versiondate", "12,25,2008")
        .Set("Info", "zemraversion", "1.01")
        .Set("Camera", "startx", "5")
        .Set("Camera", "starty", "-3")
        .Set("Camera", "boundleft", "-90")
        .Set("Camera", "boundright", "95")
        .Set("Camera", "boundhigh", "-40")
        .Set("Camera", "boundlow", "2")
        .Set("Camera", "tension", "60")
        .Set("Camera", "floortension", "7")
        .Set("Camera", "verticalfollow", "0.5")
        .Set("Camera", "overdrawhigh", "11")
        .Set("Camera", "overdrawlow", "12")
        .Set("Camera", "cuthigh", "13")
        .Set("Camera", "cutlow", "14")
        .Set("PlayerInfo", "p3startx", "-100")
        .Set("PlayerInfo", "p4facing", "1")
        .Set("PlayerInfo", "p2startz", "9")
        .Set("Bound", "screenleft", "20")
        .Set("Bound", "screenright", "25")
        .Set("StageInfo", "localcoord", "640, 480")
        .Set("StageInfo", "zoffset", "400")
        .Set("StageInfo", "autoturn", "0")
        .Set("StageInfo", "resetbg", "0")
        .Set("StageInfo", "xscale", "2")
        .Set("StageInfo", "yscale", "3")
        .Set("Shadow", "color", "255, 0, 255")
        .Set("Shadow", "intensity", "64")
        .Set("Shadow", "yscale", "-0.25")
        .Set("Shadow", "fade.range", "-100, -20")
        .Set("Reflection", "intensity", "30");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const Stage& st = St();
    // 60 characters were written and 48 are kept.
    EXPECT_EQ(st.name, std::string(48, 'n'));
    EXPECT_EQ(st.displayName, "Shown");
    EXPECT_EQ(st.author, "Someone");
    // The key is month, day, year: 2008 × 10000 + 12 × 100 + 25 = 20081225. Taking off 0x1000000
    // (16777216) leaves 3304009, the same as keeping the low 24 bits.
    EXPECT_EQ(st.versionDate, 20081225 - 0x1000000);
    EXPECT_EQ(st.engineVersion, 0x01000100);
    EXPECT_EQ(Console(), "");  // 1.01 is no older stage
    EXPECT_EQ(st.cameraStartX, 5);
    EXPECT_EQ(st.cameraStartY, -3);
    EXPECT_EQ(st.boundLeft, -90);
    EXPECT_EQ(st.boundRight, 95);
    EXPECT_EQ(st.boundHigh, -40);
    EXPECT_EQ(st.boundLow, 2);
    EXPECT_EQ(st.tension, 60);
    EXPECT_EQ(st.floorTension, 7);
    EXPECT_FLOAT_EQ(st.verticalFollow, 0.5f);
    EXPECT_EQ(st.overdrawHigh, 11);
    EXPECT_EQ(st.overdrawLow, 12);
    EXPECT_EQ(st.cutHigh, 13);
    EXPECT_EQ(st.cutLow, 14);
    // Players 3 and 4 default to their partners' values, 25 further out.
    EXPECT_EQ(st.startX[0], -70);
    EXPECT_EQ(st.startX[1], 70);
    EXPECT_EQ(st.startX[2], -100);
    // Only this one is a default: player 2's 70 + 25 = 95. Player 3's would have been -70 - 25 =
    // -95, but p3startx was given as -100.
    EXPECT_EQ(st.startX[3], 95);
    EXPECT_EQ(st.facing[1], -1);
    EXPECT_EQ(st.facing[2], 1);
    // p4facing overrides the partner's value; without the key player 4 would face -1 like player
    // 2.
    EXPECT_EQ(st.facing[3], 1);
    EXPECT_EQ(st.startZ[1], 9);
    EXPECT_EQ(st.leftBound, -1000);
    EXPECT_EQ(st.rightBound, 1000);
    EXPECT_EQ(st.screenLeft, 20);
    EXPECT_EQ(st.screenRight, 25);
    // localcoord 640 in a 640-wide game: stage scale 1.
    EXPECT_FLOAT_EQ(st.coord.height, 480.0f);
    EXPECT_FLOAT_EQ(StageScale(), 1.0f);
    EXPECT_EQ(world_.Fight().baseGroundLine, 400);
    EXPECT_EQ(world_.Vars().groundLine, 400);
    EXPECT_EQ(st.autoTurn, 0);
    EXPECT_EQ(st.resetBg, 0);
    EXPECT_FLOAT_EQ(st.bgXScale, 2.0f);
    EXPECT_FLOAT_EQ(st.bgYScale, 3.0f);
    // 16-bit colour with 5 bits of red, 6 of green and 5 of blue: 255 becomes 31 in red (0xF800)
    // and in blue (0x001F), and green stays 0.
    EXPECT_EQ(st.shadowColour, 0xF81Fu);
    EXPECT_EQ(st.shadowIntensity, 64);
    EXPECT_FLOAT_EQ(st.shadowYScale, -0.25f);
    EXPECT_EQ(st.shadowFadeRange[0], -100);
    EXPECT_EQ(st.shadowFadeRange[1], -20);
    EXPECT_EQ(st.reflectionIntensity, 30);
}

TEST_F(StageLoadTest, DefaultsOfAbsentKeys) {
    StageText text;
    // Only the keys go. The [Camera] group itself has to stay, since a stage without it does not
    // load at all.
    for (const char* key : {"startx", "starty", "boundleft", "boundright", "boundhigh", "boundlow", "tension",
                            "verticalfollow"})
        text.Remove("Camera", key);
    text.Remove("Info", "displayname").Remove("StageInfo", "resetbg").Remove("StageInfo", "autoturn");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    const Stage& st = St();
    // With displayname absent, the stage's name is shown in its place.
    EXPECT_EQ(st.displayName, "Test Stage");
    EXPECT_EQ(st.boundLeft, -75);
    EXPECT_EQ(st.boundRight, 75);
    EXPECT_EQ(st.boundHigh, -25);
    EXPECT_EQ(st.boundLow, 0);
    EXPECT_EQ(st.tension, 50);
    EXPECT_FLOAT_EQ(st.verticalFollow, 0.2f);
    // cutlow = 240 - 190 - 240 / 20.
    EXPECT_EQ(st.cutLow, 38);
    EXPECT_EQ(st.resetBg, 1);
    EXPECT_EQ(st.autoTurn, 0);
    // localcoord 320 in a 640-wide game: the floor at 190 is 380 game units down.
    EXPECT_FLOAT_EQ(StageScale(), 2.0f);
    EXPECT_EQ(world_.Vars().groundLine, 380);
    // No [Shadow]: black, 128, 0.4. No [Reflection]: 0.
    EXPECT_EQ(st.shadowColour, 0u);
    EXPECT_EQ(st.shadowIntensity, 128);
    EXPECT_FLOAT_EQ(st.shadowYScale, 0.4f);
    EXPECT_EQ(st.reflectionIntensity, 0);
    EXPECT_FLOAT_EQ(st.bgXScale, 1.0f);
    // An engine version below 1.0 (none given) marks the background as old.
    EXPECT_EQ(st.engineVersion, 0);
    // The old-stage mark and the console notice go together: version 0 gives both, while 1.01 in
    // EveryKeyIsRead prints nothing.
    EXPECT_EQ(world_.Fight().stageBg->preV1, 1);
    EXPECT_EQ(Console(), "Info: stage Test Stage loading in pre-1.0 compatible mode");
}

TEST_F(StageLoadTest, DerivedValuesAndTheirLimits) {
    struct Case {
        const char* what;
        StageText text;
        int32_t cutLow;
        float bgXScale;
        float bgYScale;
        float coordWidth;
    };
    // The computed cutlow is height - zoffset - height / 20, with the height from localcoord. For
    // zoffset 300 that is 240 - 300 - 12 = -72, and for localcoord 0,0 it is 1 - 190 - 0, so both
    // end at 0. The zero scales are combined with hires to fix the order: 0 is halved first and
    // then replaced by 1. Replacing before halving would give 0.5.
    Case cases[] = {
        {"zoffsetlink set: an absent cutlow is 0", StageText().Set("StageInfo", "zoffsetlink", "3"), 0, 1, 1,
         320},
        {"a negative cutlow with no link is computed", StageText().Set("Camera", "cutlow", "-5"), 38, 1, 1,
         320},
        {"a cutlow that computes below 0 is 0", StageText().Set("StageInfo", "zoffset", "300"), 0, 1, 1, 320},
        {"hires halves the background scales", StageText().Set("StageInfo", "hires", "1"), 38, 0.5f, 0.5f,
         320},
        // A zero scale would divide the background's positions.
        {"xscale and yscale 0 are taken as 1",
         StageText()
             .Set("StageInfo", "xscale", "0")
             .Set("StageInfo", "yscale", "0")
             .Set("StageInfo", "hires", "1"),
         38, 1, 1, 320},
        {"localcoord 0,0 is taken as 1,1", StageText().Set("StageInfo", "localcoord", "0, 0"), 0, 1, 1, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(c.text), 1) << ErrorMessage.c_str();
        EXPECT_EQ(St().cutLow, c.cutLow);
        EXPECT_FLOAT_EQ(St().bgXScale, c.bgXScale);
        EXPECT_FLOAT_EQ(St().bgYScale, c.bgYScale);
        EXPECT_FLOAT_EQ(St().coord.width, c.coordWidth);
    }
    // These two checks read the stage left by the last case, localcoord 0,0: height 1, and a scale
    // of 640 / 1. A new case has to go in before that one.
    EXPECT_FLOAT_EQ(St().coord.height, 1.0f);
    EXPECT_FLOAT_EQ(StageScale(), 640.0f);
}

TEST_F(StageLoadTest, InfoGroupByLanguageAndItsAbsence) {
    TPSetLanguage("ja");
    StageText text;
    text.Set("ja.Info", "name", "Nihon");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(St().name, "Nihon");
    // The ja.Info group replaces [Info] as a whole and the two are not merged: [Info] still has
    // the displayname "Test", yet the display name falls back to the name in ja.Info.
    EXPECT_EQ(St().displayName, "Nihon");
    // The language is a setting of the parser, not of the stage or the fixture, so it is put back
    // before the loads below, which expect the plain [Info].
    TPSetLanguage(nullptr);

    // Without [Info] the texts stay empty and the versions 0; a missing name is "Undefined".
    ASSERT_EQ(Load(StageText().RemoveGroup("Info")), 1);
    EXPECT_EQ(St().name, "");
    EXPECT_EQ(St().displayName, "");
    EXPECT_EQ(St().versionDate, 0);
    ASSERT_EQ(Load(StageText().Remove("Info", "name")), 1);
    EXPECT_EQ(St().name, "Undefined");
    // The fallback runs one way only: a missing name does not borrow the displayname, which keeps
    // its own value.
    EXPECT_EQ(St().displayName, "Test");
}

// Quoted texts are unquoted before they are cut to their 48 characters, so a
// long one keeps no opening quote.
TEST_F(StageLoadTest, LongQuotedInfoTextsLoseOnlyTheirQuotes) {
    // With their quotes the texts are 50, 62 and 49 characters long, all past the limit. Cutting
    // first would leave the opening quote and 47 letters of the name.
    const std::string exact(48, 'n'), longer(60, 'd');
    StageText text;
    text.Set("Info", "name", "\"" + exact + "\"")
        .Set("Info", "displayname", "\"" + longer + "\"")
        .Set("Info", "author", "\"" + exact.substr(0, 47) + "\"");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(St().name, exact);
    EXPECT_EQ(St().displayName, longer.substr(0, 48));
    EXPECT_EQ(St().author, exact.substr(0, 47));
}

TEST_F(StageLoadTest, FailuresNameTheirCause) {
    const std::string path = "stages/test.def";
    struct Case {
        StageText text;
        std::string message;
    };
    // Each text is complete except for one removal, so the message can have only one cause. Where
    // only a key is missing the text says "Can't read", where the whole group is missing it says
    // "Missing". The background message opens with a line break because it is added after whatever
    // reason is already there, here none.
    Case cases[] = {
        {StageText().RemoveGroup("Camera"), "Missing camera info: " + path},
        {StageText().RemoveGroup("PlayerInfo"), "Missing player info: " + path},
        {StageText().Remove("PlayerInfo", "rightbound"), "Can't read player info: " + path},
        {StageText().Remove("PlayerInfo", "p2facing"), "Can't read player info: " + path},
        {StageText().RemoveGroup("Bound"), "Missing bound info: " + path},
        {StageText().Remove("Bound", "screenleft"), "Can't read bound info: " + path},
        {StageText().RemoveGroup("StageInfo"), "Missing stage info: " + path},
        {StageText().RemoveGroup("BG Floor"), "\nBG error reading " + path},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Load(c.text), 0);
        EXPECT_EQ(ErrorMessage.view(), c.message);
    }
    // The sprite loader's reason comes first.
    EXPECT_EQ(Load(StageText().Set("BGdef", "spr", "missing.sff")), 0);
    // The bare name missing.sff was looked for beside the stage, which is why the message gives it
    // with the stages folder in front.
    EXPECT_EQ(ErrorMessage.view(), "Can't open stages/missing.sff\nBG error reading " + path);
    // An empty group is present: only its required keys are missing.
    EXPECT_EQ(Load(StageText().RemoveGroup("Camera").Empty("Camera")), 1) << ErrorMessage.c_str();

    // The path is set by hand here, because Load would first write the file that has to be absent.
    world_.Fight().stagePath = "stages/none.def";
    EXPECT_EQ(StageLoad(), 0);
    EXPECT_EQ(ErrorMessage.view(), "Can't open stage: stages/none.def");
}

TEST_F(StageLoadTest, SpritesOutsideTheStagesFolderAreReadBesideTheStage) {
    // "stages/..." is a path from the working folder.
    StageText rooted;
    rooted.Set("BGdef", "spr", "stages/shared.sff");
    // The second argument is where the sprite file is put, which lets the test separate that place
    // from the name given in the definition.
    rooted.Write("stages/sub/a.def", "stages/shared.sff");
    world_.Fight().stagePath = "stages/sub/a.def";
    ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    // Any other name is taken from the stage's own folder.
    StageText local;
    local.Set("BGdef", "spr", "mine.sff");
    local.Write("stages/sub/b.def", "stages/sub/mine.sff");
    world_.Fight().stagePath = "stages/sub/b.def";
    ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
    // ... and not from the working folder.
    local.Write("stages/sub/c.def", "mine.sff");
    // The sprite file left by b.def lies in the same folder as c.def. If it stayed, c.def would
    // find it there and load.
    remove("stages/sub/mine.sff");
    world_.Fight().stagePath = "stages/sub/c.def";
    EXPECT_EQ(StageLoad(), 0);
}

// Slots 1 to 4 are the fixed players and the helpers follow, so 6 helpers make 4 + 6 = 10 slots.
// The list is indexed by slot number from 1, which makes it one entry longer, 11.
TEST_F(StageLoadTest, HelperSlotsAreMadeForEveryLoad) {
    GameVars& g = world_.Vars();
    g.settings.helperMax = 6;
    // A count left over from earlier play, so that the id 0 checked below can come only from a
    // restart.
    g.playerIdCounter = 40;
    ASSERT_EQ(Load(StageText()), 1) << ErrorMessage.c_str();
    ASSERT_EQ(g.slotCount, 10);
    ASSERT_EQ(g.players.size(), 11u);
    for (int32_t s = 5; s <= 10; ++s) {
        SCOPED_TRACE(s);
        Player* p = g.players[size_t(s)];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->slot, s);
        // One bit of the player words: it meets no fixed owner.
        EXPECT_EQ(p->palMask[1], 1u << (s - 1));
        // Slot 5 holds 1 << 4 = 16 and slot 10 holds 1 << 9 = 512, in word 1 alone. Or-ing the
        // other four words checks in one step that they are all empty.
        EXPECT_EQ(p->palMask[0] | p->palMask[2] | p->palMask[3] | p->palMask[4], 0u);
        EXPECT_EQ(p->charData, nullptr);
    }
    // The id counter starts again with the match.
    EXPECT_EQ(g.players[5]->id, 0);
    // A second load replaces the slots (the old players are freed, which the
    // sanitizer build checks).
    g.settings.helperMax = 4;
    ASSERT_EQ(Load(StageText()), 1);
    EXPECT_EQ(g.slotCount, 8);
    EXPECT_EQ(g.players.size(), 9u);
}

// Runs the stage loads with the sound system up and two playable files on disk, so that a test can
// tell the stage's own music from the override.
class StageMusicTest : public StageLoadTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SndInit(8), 1);
        WriteFile("sound/song.mid", MidiFile());
        WriteFile("sound/other.mid", MidiFile());
    }
    // world_ is destroyed only after TearDown, so the fight's data, its music included, is
    // released here while the sound system is still running.
    void TearDown() override {
        FightVarsFree();
        SndDeinit();
    }
};

TEST_F(StageMusicTest, MusicComesFromTheGroupOrTheOverride) {
    StageText text;
    text.Set("Music", "bgmusic", "sound/song.mid").Set("Music", "bgvolume", "-20");
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(St().music.kind, kBgmMidi);
    EXPECT_EQ(St().music.name, "sound/song.mid");
    EXPECT_EQ(St().music.volumeOffset, -20);
    // The text gives no loop key; looping is the default.
    EXPECT_EQ(St().music.loop, 1);

    // The override replaces the file, and bgvolume is not read.
    world_.Fight().stageMusicOverride = "sound/other.mid";
    ASSERT_EQ(Load(text), 1) << ErrorMessage.c_str();
    EXPECT_EQ(St().music.name, "sound/other.mid");
    EXPECT_EQ(St().music.volumeOffset, 0);

    // Without [Music] there is no music, whatever the override.
    ASSERT_EQ(Load(StageText()), 1);
    // The override from the previous load is still set at this point, so it is the absent group
    // that decides.
    EXPECT_EQ(St().music.kind, kBgmNone);

    // A demo fight that does not play music loads none.
    world_.Fight().stageMusicOverride.clear();
    Motif motif;
    motif.demo.fightPlayBgm = 0;
    // The same text loaded its music at the start of this test. Now a running demo together with
    // fightPlayBgm 0 keeps it out.
    world_.Vars().motif = &motif;
    world_.Fight().demo.running = 1;
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(St().music.kind, kBgmNone);
    // The motif is a local of this test, so the pointer is taken back before TearDown and the
    // world's cleanup run without it.
    world_.Vars().motif = nullptr;
}

// An absent [Music] group is accepted, but a file that is named and cannot be used as music makes
// the whole stage load fail.
TEST_F(StageMusicTest, MusicThatCannotLoadFailsTheStage) {
    WriteFile("sound/notes.txt", "la la");
    EXPECT_EQ(Load(StageText().Set("Music", "bgmusic", "sound/notes.txt")), 0);
    EXPECT_EQ(ErrorMessage.view(), "Music file not supported: sound/notes.txt");
}

}  // namespace
