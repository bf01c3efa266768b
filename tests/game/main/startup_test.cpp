// Start-up and shutdown: the recorded paths, the game variables and their
// failures, the system fonts, the afterimage pool, and whole runs of the
// program's entry in a small install.
#include "game/main/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/fight/fight_vars.h"
#include "game/menus/menu_page.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/config_text.h"
#include "tests/support/font_files.h"
#include "tests/support/input_events.h"
#include "tests/support/motif_text.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

// The result ends in a single forward slash: a final backslash is swapped for one, a final slash
// is kept and a missing one is added. Backslashes inside the path stay as they are, and the empty
// path becomes "/".
TEST(StartupPaths, WorkingDirectoryAndMotifArgument) {
    EXPECT_EQ(GameWorkDir("C:\\games\\zemra\\"), "C:\\games\\zemra/");
    EXPECT_EQ(GameWorkDir("/home/x/"), "/home/x/");
    EXPECT_EQ(GameWorkDir("/home/x"), "/home/x/");
    EXPECT_EQ(GameWorkDir(""), "/");

    struct Case {
        const char* argument;
        const char* directory;
        const char* file;
    };
    // An argument ending in .def, in upper or lower case, names a file; anything else names a
    // folder under data/ whose file is system.def. "a.de" falls just short of the extension and so
    // counts as a folder. "deep/er\\sys.Def" is split at its last separator, here a backslash,
    // which stays on the directory.
    const Case cases[] = {
        {"mymotif", "data/mymotif/", "system.def"},
        {"mymotif/other.DEF", "data/mymotif/", "other.DEF"},
        {"mine.def", "data/", "mine.def"},
        {"a.de", "data/a.de/", "system.def"},
        {"deep/er\\sys.Def", "data/deep/er\\", "sys.Def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Fresh strings for each case, so that a result left over from the case before cannot pass
        // for this one.
        std::string directory, file;
        GameMotifPath(c.argument, &directory, &file);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(file, c.file);
    }
}

TEST(StartupFonts, TheOptionsFontHeightFollowsTheGameHeight) {
    // Pairs of game height and expected font height, taken on both sides of each step: 479 still
    // gives 10 and 480 gives 20, 719 still gives 20 and 720 gives 30.
    const int32_t heights[][2] = {{240, 10}, {479, 10}, {480, 20}, {600, 20},
                                  {719, 20}, {720, 30}, {1080, 30}};
    for (const auto& h : heights) EXPECT_EQ(GameOptionsFontHeight(h[0]), h[1]) << h[0];
}

// The pool hands out trails that already own their frame storage but have no owner and are not
// active. The keys run from 0 to the count less one, so a pool of four answers to 0, 1, 2 and 3.
TEST(AfterImagePool, EveryTrailIsMadeFreeAndKeyedByItsIndex) {
    Pool<AfterImage>* pool = AfterImagePoolCreate(4);
    ASSERT_NE(pool, nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        AfterImage* trail = PoolFindPtr(pool, 0, i);
        ASSERT_NE(trail, nullptr) << i;
        EXPECT_NE(trail->frames, nullptr);
        EXPECT_EQ(trail->capacity, kAfterImageCapacity);
        EXPECT_EQ(trail->owner, nullptr);
        EXPECT_EQ(trail->active, 0);
    }
    // Key 4 is one past the last trail and must find nothing.
    EXPECT_EQ(PoolFindPtr(pool, 0, 4), nullptr);
    AfterImagePoolDestroy(pool);
    // Destroying a null pool has to be harmless.
    AfterImagePoolDestroy(nullptr);

    // A size of zero still yields a real pool, only with no first entry; null is kept for failure.
    Pool<AfterImage>* empty = AfterImagePoolCreate(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(PoolFirst(empty), nullptr);
    AfterImagePoolDestroy(empty);
}

// Supplies a bare GameVars block whose settings are filled in by hand, standing in for the
// configuration file. GameVarsInit reads its sizes from these settings, so a test that wants
// others must change them before that call.
class GameVarsTest : public TempDirTest {
protected:
    void SetUp() override {
        Game = new GameVars();
        Game->settings.width = 64;
        Game->settings.height = 48;
        Game->settings.afterImageMax = 3;
        // Counted in kilobytes: 200 here becomes a decode pool of 200 * 1024 = 204800 bytes.
        Game->settings.spriteDecompressionBufferSize = 200;
        Game->settings.helperMax = 10;
    }
    void TearDown() override {
        // Also runs after tests in which the block is already gone, through their own call or a
        // failed GameVarsInit, so freeing must cope with a null Game.
        GameVarsFree();
        // The message is a global that outlives the block; left alone it would carry over into the
        // next test.
        ErrorMessage.Clear();
    }
};

TEST_F(GameVarsTest, TheRestOfTheBlockIsMadeInOrder) {
    // Set before GameVarsInit, which passes it on as the seed of the fight's random generator,
    // checked further down.
    Game->globalSeed = 77;
    ASSERT_EQ(GameVarsInit(), 1);
    GameVars& g = *Game;
    EXPECT_EQ(g.engineVersion[0], 0x1000000);
    EXPECT_EQ(g.engineVersion[1], 0x1000000);
    EXPECT_EQ(g.canWrite, 1);
    // canWrite is found by making a file of this name, which must not stay behind in the working
    // directory.
    EXPECT_FALSE(FileExists("_zemra__.tmp"));
    ASSERT_NE(g.frameBuffer, nullptr);
    // The render target borrows the frame buffer and takes its size from the settings, so the two
    // have to be set up and dropped together.
    EXPECT_EQ(Target.target, g.frameBuffer);
    EXPECT_EQ(Target.width, 64);
    EXPECT_EQ(Target.height, 48);
    ASSERT_NE(SprDecodePool, nullptr);
    EXPECT_EQ(SprDecodePool->size, 200 * 1024);
    FightVars* f = Fight();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->spriteLayer, nullptr);
    EXPECT_NE(f->gameAnims, nullptr);
    ASSERT_NE(f->afterImages, nullptr);
    // With afterImageMax at 3 the keys are 0 to 2: key 2 is found, key 3 is not.
    EXPECT_NE(PoolFindPtr(f->afterImages, 0, 2), nullptr);
    EXPECT_EQ(PoolFindPtr(f->afterImages, 0, 3), nullptr);
    EXPECT_NE(g.palList, nullptr);
    ASSERT_NE(g.console, nullptr);
    EXPECT_EQ(g.console->lineCount, 8);
    EXPECT_EQ(f->fightScreenDisplay, 1);
    EXPECT_EQ(g.motifFile, "system.def");
    EXPECT_EQ(g.motifDir, "data/");
    EXPECT_EQ(g.frameSkip, -1);
    // helperMax is 10 in this fixture, and the slots come to four more than that.
    EXPECT_EQ(g.slotCount, 14);
    EXPECT_EQ(g.lastActive, -1);
    EXPECT_EQ(f->randGlobal.seed, 77);
    EXPECT_NE(g.select, nullptr);

    // Freeing has to null the globals as well, since Target would otherwise still point at the
    // released frame buffer.
    GameVarsFree();
    EXPECT_EQ(Game, nullptr);
    EXPECT_EQ(SprDecodePool, nullptr);
    EXPECT_EQ(Target.target, nullptr);
}

TEST_F(GameVarsTest, TheWriteTestNeverWritesThroughALinkLeftAtItsName) {
    WriteFile("precious.txt", "keep me\n");
    // The probe's name is taken by a link to a file with contents. Opening that name for writing
    // would follow the link and empty precious.txt, so the probe has to replace the link itself
    // and still report that the directory can be written.
    ASSERT_EQ(symlink("precious.txt", "_zemra__.tmp"), 0);
    ASSERT_EQ(GameVarsInit(), 1);
    EXPECT_EQ(Game->canWrite, 1);
    EXPECT_EQ(ReadFile("precious.txt"), "keep me\n");
    // symlink_status looks at the link and not at its target, so even a link pointing nowhere
    // would be noticed here.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("_zemra__.tmp")));
}

TEST_F(GameVarsTest, AFailureFreesEverythingAndSaysWhat) {
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(Settings*);
        const char* message;
    };
    const Case cases[] = {
        {[](Settings* s) { s->width = 0; }, "Can't create screen buffer."},
        {[](Settings* s) { s->afterImageMax = 0x7fffffff; }, "Can't init afterimages."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A failed GameVarsInit frees Game, so each case after the first needs a new block with
        // good settings before it spoils one of them.
        if (!Game) SetUp();
        c.spoil(&Game->settings);
        EXPECT_EQ(GameVarsInit(), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), c.message);
        // The failing call has cleaned up by itself: the test makes no call to GameVarsFree before
        // these checks.
        EXPECT_EQ(Game, nullptr);
        EXPECT_EQ(SprDecodePool, nullptr);
    }
}

TEST_F(GameVarsTest, SystemFontsWithTheSmallFontStandingInForTheOptionsFont) {
    ASSERT_EQ(GameVarsInit(), 1);
    WriteFile("font/f-4x6.def", FntBlocksFile());
    // Only the 4x6 font exists so far, so loading stops at the other one and leaves the missing
    // file's name as the message.
    EXPECT_EQ(GameLoadSystemFonts(), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "f-6x9.def");
    EXPECT_EQ(BuiltinErrorCode, 1);
    // Put back by hand, as TearDown clears the message but not this code.
    BuiltinErrorCode = 0;

    WriteFile("font/f-6x9.def", FntBlocksFile());
    // The second try works on the same block, so the failed one must have left it fit for loading
    // again.
    ASSERT_EQ(GameLoadSystemFonts(), 1);
    EXPECT_NE(Game->debugFont, nullptr);
    EXPECT_NE(Game->smallFont, nullptr);
    // The same pointer and not a copy: these names share one font, which matters to whoever frees
    // it.
    EXPECT_EQ(Game->optionsFont, Game->smallFont);
    EXPECT_EQ(Fight()->smallFont, Game->smallFont);
}

// A small install: the configuration, the two system fonts and a motif with
// its fight screen and an empty select file.
class GameMainTest : public TempDirTest {
protected:
    void SetUp() override {
        std::string config = MinimalConfigText();
        // 8 is the length of "[Video]\n", so the header is replaced by itself plus the two size
        // lines. Were the header absent, find would give npos and replace would throw.
        config.replace(config.find("[Video]\n"), 8, "[Video]\nwidth = 320\nheight = 240\n");
        WriteConfig(config);
        WriteFile("font/f-4x6.def", FntBlocksFile());
        WriteFile("font/f-6x9.def", FntBlocksFile());
        WriteMotif("data", MotifText());
        // Whoever runs the menus leaves the title at once, with Esc.
        MenuTickHook = [] {
            // Only the first tick sends the key. Run sets the counter back to 0, so a second run
            // in the same test gets its Esc too.
            if (menuTicks_++ == 0) PushKeyTap(SDLK_ESCAPE);
        };
    }
    void TearDown() override {
        MenuTickHook = nullptr;
        LogReset();
    }

    // A fixed seed: the same run twice is the same run.
    static int Run(std::vector<std::string> words) {
        menuTicks_ = 0;
        words.insert(words.begin(), "zemra");
        std::vector<char*> argv;
        // argv points into the strings of words, so the vector must not change after this loop. It
        // was passed by value, which lets the program write to its arguments without touching the
        // caller's.
        for (std::string& w : words) argv.push_back(w.data());
        return GameMain(int(argv.size()), argv.data(), 4711);
    }

    static std::string Log() { return ReadFile("zemra.log"); }
    static inline int32_t menuTicks_ = 0;

    // The lines appear in this order.
    static void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
        size_t at = 0;
        for (const std::string& line : lines) {
            // Each search starts where the last match ended. Other text may lie between two lines,
            // but a line listed twice must also occur twice.
            const size_t found = log.find(line, at);
            // A failed ASSERT leaves only this helper; the calling test carries on.
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
            at = found + line.size();
        }
    }
};

TEST_F(GameMainTest, ARunStartsEveryServiceInOrderAndShutsDownCleanly) {
    ASSERT_EQ(Run({"-nosound", "-nojoy"}), 0);
    EXPECT_EQ(Game, nullptr);
    const std::string log = Log();
    ExpectInOrder(log, {"Parsing command line...\n",
                        "Command line: zemra -nosound -nojoy\n",
                        "Parse command line OK\n",
                        "Initializing...\n",
                        "Allocating game variables\n",
                        "Reading configuration file...OK\n",
                        "Initializing timer...",
                        "Initializing keyboard...configuring...OK\n",
                        "Initializing input engine...OK\n",
                        "Initializing sound...sound is disabled\n",
                        "Initializing graphics...gameCoord 640x480...render mode 0_0...trying 320x240x0 mode "
                        "0x0...success...OK\n",
                        "Setting callbacks...OK\n",
                        "Initializing font...OK\n",
                        "Initializing game variables...OK\n",
                        "Loading system fonts...OK\n",
                        "Loading options...\n",
                        "Options loaded OK\n",
                        "Loading system...\n",
                        "  Load system file system.def...OK\n",
                        "  Fight data loaded OK\n",
                        "System loaded OK\n",
                        "Initialize OK\n",
                        "Set up graphics...timer...OK\n",
                        "Initializing character info...OK\n",
                        "Initializing select screen...finding characters...OK\n",
                        "\nEntering main loop\n",
                        "Returned from main loop\n",
                        "Deinitializing...\n",
                        "Frames      : 0\nTime elapsed: ",
                        "ticks: ",
                        "Clearing player cache...OK\n",
                        "Freeing character info...OK\n",
                        "Freeing select screen...OK\n",
                        "Freeing fight data...OK\n",
                        "Freeing system data...OK\n",
                        "Freeing game variables...OK\n",
                        "Deinitializing input...pad...keyboard...OK\n",
                        "Removing callbacks...OK\n",
                        "Deintializing timer...OK\n",
                        "Deinitializing graphics...OK\n",
                        "Deinitializing CDA...MP3...sound...OK\n"});
    const std::string tail = "Successful program termination.\n\nLog file successfully closed.\n";
    // Guards the subtraction below, which would wrap around for a log shorter than the tail.
    ASSERT_GE(log.size(), tail.size());
    // Compared at the very end of the log, so nothing may be written after the closing line.
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(GameMainTest, AStoryboardRunStillShutsDownWithItsStatistics) {
    // This fixture writes no none.def, yet the run still ends with 0.
    ASSERT_EQ(Run({"-nosound", "-storyboard", "none.def"}), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("Entering main loop"), std::string::npos);
    EXPECT_EQ(log.find("Initializing select screen"), std::string::npos);
    ExpectInOrder(log, {"Deinitializing...\n", "Frames      : ", "Successful program termination.\n"});
}

TEST_F(GameMainTest, AQuickMatchOfPlayerOneAgainstPlayerTwo) {
    WriteTestCharacter("chars/testchar");
    StageText().Write("stages/test.def");
    // Short names are completed: "test" becomes stages/test.def and "testchar" becomes
    // chars/testchar/testchar.def. The life option applies to player 2 alone, so the match log
    // shows 1000 against 300.
    ASSERT_EQ(Run({"-nosound", "-speedtest", "-rounds", "1", "-s", "test", "-log", "match.txt", "-p2.life",
                   "300", "-p1", "testchar", "-p2", "testchar"}),
              0);
    const std::string log = Log();
    ExpectInOrder(log, {"Playing quick VS.\n", "\nEntering main loop\n", "Returned from main loop\n",
                        "Successful program termination.\n\nLog file successfully closed.\n"});
    // A quick match makes no select screen, so the shutdown must not report freeing one either.
    EXPECT_EQ(log.find("Initializing select screen"), std::string::npos);
    EXPECT_EQ(log.find("Freeing select screen"), std::string::npos);
    const std::string matchLog = ReadFile("match.txt");
    // Both players come from one load of the character. Neither moves, so the
    // rounds are fought out by the clock; player 2's life of 300 is its full life.
    const size_t load = log.find("Loading character chars/testchar/testchar.def");
    ASSERT_NE(load, std::string::npos);
    EXPECT_EQ(log.find("Loading character", load + 1), std::string::npos);
    ExpectInOrder(matchLog, {"[Match 1]\n", "totalmatches = 1\n", "team1.1 = Test Fighter\n",
                             "team2.1 = Test Fighter\n", "stage = stages/test.def\n\n", "[Match 1 Round 1]\n",
                             "winningteam = 0\n", "timeleft = 0.00\n", "p1.name = TestChar\n",
                             "p1.life = 1000\n", "p2.name = TestChar\n", "p2.life = 300\n"});
}

TEST_F(GameMainTest, WithoutASoundDeviceTheRunGoesOnSilently) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The result is kept and checked only once the environment is restored, so that a failure
    // cannot leave the false driver to later tests.
    const int result = Run({});
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_EQ(result, 0);
    EXPECT_NE(Log().find("Initializing sound...Could not initialize sound mixer.\n"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Successful program termination.\n"), std::string::npos);
}

TEST_F(GameMainTest, TheMatchLogStartsEmptyAndOneThatCannotBeMadeIsReported) {
    WriteFile("match.txt", "an earlier run\n");
    ASSERT_EQ(Run({"-nosound", "-log", "match.txt"}), 0);
    EXPECT_TRUE(FileExists("match.txt"));
    // The old text is gone although no match was played, so the file is emptied at start-up and
    // not at the first match.
    EXPECT_EQ(ReadFile("match.txt"), "");
    LogReset();

    // The folders are not created for the log. The run reports this and goes on to a normal end.
    ASSERT_EQ(Run({"-nosound", "-log", "no/such/folder/match.txt"}), 0);
    EXPECT_NE(Log().find("Can't create the match log no/such/folder/match.txt"), std::string::npos);
    EXPECT_NE(Log().find("Successful program termination.\n"), std::string::npos);
}

TEST_F(GameMainTest, AConfigurationValueReadPastIsLoggedAndLeftOutOfLaterReports) {
    std::string config = MinimalConfigText();
    config.replace(config.find("[Video]\n"), 8, "[Video]\nfullscreen = yes\n");
    WriteConfig(config);
    ErrorMessage.Clear();
    ASSERT_EQ(Run({"-nosound", "-nojoy"}), 0);
    EXPECT_NE(Log().find("Reading configuration file...Unrecognised fullscreen option: yes (data/zemra.cfg "
                         "[Video]). OK\n"),
              std::string::npos)
        << Log();
    // The warning went to the log and was then cleared; left in place, it would show up in the
    // report of some later, unrelated error.
    EXPECT_STREQ(ErrorMessage.c_str(), "");
}

// EXPECT_EXIT runs each start in a child process and matches its error output against a pattern.
// Globals changed there never reach this process, but the install on disk is shared, so it is
// spoiled before each start and rebuilt with SetUp where the next case needs it whole.
TEST_F(GameMainTest, AFailedStartEndsWithTheReason) {
    // The help ends the program before anything starts.
    EXPECT_EXIT(
        {
            if (!freopen("/dev/null", "w", stdout)) abort();
            Run({"-h"});
        },
        testing::ExitedWithCode(0), "");
    WriteFile("data/zemra.cfg", "");
    EXPECT_EXIT(Run({"-nosound"}), testing::ExitedWithCode(1), "Error reading data/zemra.cfg");
    SetUp();
    remove("font/f-6x9.def");
    EXPECT_EXIT(Run({"-nosound"}), testing::ExitedWithCode(1), "Can't load fonts.*f-6x9.def");
    SetUp();
    // The motif name resolves to data/elsewhere/system.def, which nobody has written.
    EXPECT_EXIT(Run({"-nosound", "-r", "elsewhere"}), testing::ExitedWithCode(1),
                "Error loading system data:data/elsewhere/system.def");
    remove("data/select.def");
    EXPECT_EXIT(Run({"-nosound"}), testing::ExitedWithCode(1), "Cannot load char select data in select.def");
    // The file can now be opened but has no Options group, which moves the failure one step on,
    // from loading to searching.
    WriteFile("data/select.def", "[Characters]\n");
    EXPECT_EXIT(Run({"-nosound"}), testing::ExitedWithCode(1),
                "Could not locate Options group.\nError finding characters/stages in select.def");
}

}  // namespace
