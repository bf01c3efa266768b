// The command line: names, options and their values, the help and the exit
// codes of a malformed line.
#include "game/main/cmdline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "services/core/error.h"
#include "tests/support/temp_dir.h"

namespace {

class CmdlineTest : public TempDirTest {
protected:
    void TearDown() override { LogReset(); }

    StartupArgs Parse(std::vector<std::string> words) {
        words.insert(words.begin(), "zemra");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        StartupArgs args;
        args.rounds = -5;  // parsing starts from a fresh record
        CmdlineParse(&args, int(argv.size()), argv.data());
        return args;
    }
};

TEST_F(CmdlineTest, NothingGivenLeavesTheDefaults) {
    const StartupArgs a = Parse({});
    EXPECT_EQ(a.rounds, 1000000);
    EXPECT_EQ(a.speed, 999);
    EXPECT_EQ(a.aiLevel, 0);
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(a.playerNames[p].empty());
        EXPECT_EQ(a.ai[p], -1);
        EXPECT_EQ(a.palette[p], -1);
        EXPECT_EQ(a.life[p], -1);
        EXPECT_EQ(a.power[p], -1);
    }
    EXPECT_EQ(a.matchLog, 0);
    EXPECT_EQ(a.noSound + a.noMusic + a.noJoy + a.speedTest + a.stressTest, 0);
    EXPECT_EQ(a.globalSeed, 0);
    EXPECT_EQ(a.matchSeed, 0);
}

TEST_F(CmdlineTest, BareNamesFillPlayersOneAndTwoOnly) {
    const StartupArgs a = Parse({"brisk", "-p3", "vex", "suave", "third"});
    EXPECT_EQ(a.playerNames[0], "brisk");
    EXPECT_EQ(a.playerNames[1], "suave");
    EXPECT_EQ(a.playerNames[2], "vex");
    EXPECT_EQ(a.playerNames[3], "");

    // Naming only player 2 leaves player 1 empty.
    const StartupArgs b = Parse({"-p2", "brisk"});
    EXPECT_EQ(b.playerNames[0], "");
    EXPECT_EQ(b.playerNames[1], "brisk");
}

TEST_F(CmdlineTest, OptionsStoreTheirValues) {
    const StartupArgs a =
        Parse({"-log",        "match.txt", "-r",          "mymotif",   "-s",      "temple",
               "-nojoy",      "-nomusic",  "-nosound",    "-p1.ai",    "1",       "-p2.color",
               "3",           "-p3.life",  "500",         "-p4.power", "3000",    "-speedtest",
               "-stresstest", "7",         "-storyboard", "intro.def", "-rounds", "3",
               "-ailevel",    "8",         "-speed",      "-9",        "-seed",   "4711"});
    EXPECT_EQ(a.matchLog, 1);
    EXPECT_EQ(a.matchLogFile, "match.txt");
    EXPECT_EQ(a.motif, "mymotif");
    EXPECT_EQ(a.stage, "temple");
    EXPECT_EQ(a.noJoy, 1);
    EXPECT_EQ(a.noMusic, 1);
    EXPECT_EQ(a.noSound, 1);
    EXPECT_EQ(a.ai[0], 1);
    EXPECT_EQ(a.palette[1], 2);
    EXPECT_EQ(a.life[2], 500);
    EXPECT_EQ(a.power[3], 3000);
    EXPECT_EQ(a.speedTest, 1);
    EXPECT_EQ(a.stressTest, 7);
    EXPECT_EQ(a.storyboard, "intro.def");
    EXPECT_EQ(a.rounds, 3);
    EXPECT_EQ(a.aiLevel, 8);
    EXPECT_EQ(a.speed, -9);
    EXPECT_EQ(a.globalSeed, 4711);

    // The long forms, and options that begin with g, m, q or t are taken and ignored.
    const StartupArgs b =
        Parse({"-rubric", "other/sys.def", "-stage", "x", "-game", "-m", "brisk", "-quiet", "-t"});
    EXPECT_EQ(b.motif, "other/sys.def");
    EXPECT_EQ(b.stage, "x");
    EXPECT_EQ(b.playerNames[0], "brisk");
}

TEST_F(CmdlineTest, NumbersAreBoundedAsEachOptionSays) {
    struct Case {
        std::vector<std::string> words;
        int32_t rounds, aiLevel, speed, palette;
    };
    const Case cases[] = {
        {{"-rounds", "0"}, 1, 0, 999, -1},
        {{"-rounds", "-4"}, 1, 0, 999, -1},
        {{"-rounds", "abc"}, 1, 0, 999, -1},
        {{"-ailevel", "0"}, 1000000, 4, 999, -1},
        {{"-ailevel", "10"}, 1000000, 4, 999, -1},
        {{"-ailevel", "1"}, 1000000, 1, 999, -1},
        {{"-speed", "10"}, 1000000, 0, 999, -1},
        {{"-speed", "9"}, 1000000, 0, 9, -1},
        {{"-speed", "0"}, 1000000, 0, 0, -1},
        {{"-p1.color", "1"}, 1000000, 0, 999, 0},
        {{"-p1.color", "12"}, 1000000, 0, 999, 11},
        // Outside the twelve palettes the choice stays the character's.
        {{"-p1.color", "0"}, 1000000, 0, 999, -1},
        {{"-p1.color", "13"}, 1000000, 0, 999, -1},
        {{"-p1.color", "-2"}, 1000000, 0, 999, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const StartupArgs a = Parse(c.words);
        EXPECT_EQ(a.rounds, c.rounds);
        EXPECT_EQ(a.aiLevel, c.aiLevel);
        EXPECT_EQ(a.speed, c.speed);
        EXPECT_EQ(a.palette[0], c.palette);
    }
}

TEST_F(CmdlineTest, TextsAreCutToTheirLength) {
    const std::string longName(100, 'n');
    const std::string longLog(700, 'l');
    const StartupArgs a = Parse({longName, "-s", longName, "-log", longLog, "-storyboard", longName});
    EXPECT_EQ(a.playerNames[0], std::string(64, 'n'));
    EXPECT_EQ(a.stage, std::string(64, 'n'));
    EXPECT_EQ(a.storyboard, std::string(64, 'n'));
    EXPECT_EQ(a.matchLogFile, std::string(512, 'l'));
}

TEST_F(CmdlineTest, TheCommandLineIsLogged) {
    Parse({"brisk", "-s", "temple"});
    LogReset();
    EXPECT_NE(ReadFile("zemra.log").find("Command line: zemra brisk -s temple\n"), std::string::npos);
}

TEST_F(CmdlineTest, HelpIsPrintedAndEndsTheProgramWithZero) {
    const std::string text = CmdlineHelpText();
    EXPECT_EQ(text.rfind("Zemra ver 1.00 (2010.03.20)\n\nOptions (case sensitive):\n -h -?", 0), 0u);
    EXPECT_NE(text.find(" -nosound            Disables all sound effects and music\n\n"), std::string::npos);
    // The help goes to standard output; the child's is sent to its standard
    // error, which the death test reads. A later malformed option is never reached.
    for (const char* option : {"-h", "-?"}) {
        SCOPED_TRACE(option);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Parse({"brisk", option, "-unknown"});
            },
            testing::ExitedWithCode(0), "Zemra ver 1\\.00.*-p<n>\\.life <life>");
    }
}

TEST_F(CmdlineTest, AMalformedLineShowsTheHelpAndEndsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"-zzz"},           // unknown option
        {"-"},              // no option word at all
        {"-help"},          // only -h itself is the help
        {"-p5", "brisk"},   // no such player
        {"-p", "brisk"},    // no player number
        {"-p1x", "brisk"},  // junk after the number
        {"-p1.colour", "3"},
        {"-p2.", "3"},
        {"-lg", "x"},
        {"-nosounds"},
        {"-ai", "3"},
        {"-rx", "x"},
        {"-Stage", "x"},  // options are case sensitive
        {"-sx", "x"},
        {"-speed"},  // a value is missing
        {"brisk", "-p2"},
        {"-log"},
        {"-p1.life", "0"},  // life divides the bars: 1 or more
        {"-p3.life", "-40"},
        {"-p1.life", "lots"},
    };
    for (const std::vector<std::string>& words : cases) {
        SCOPED_TRACE(words[0]);
        EXPECT_EXIT(
            {
                if (!freopen("/dev/null", "w", stdout)) abort();
                Parse(words);
            },
            testing::ExitedWithCode(2), "");
    }
}

// What a malformed line prints before the help: only an option of no known
// letter is named; a known letter used wrongly, or a missing value, gets the
// help alone.
TEST_F(CmdlineTest, OnlyAnUnknownOptionIsNamedBeforeTheHelp) {
    struct Case {
        std::vector<std::string> words;
        std::string before;  // printed ahead of the help
    };
    const Case cases[] = {
        {{"-zzz"}, "Error: Invalid option -zzz\n\n"},
        {{"-"}, "Error: Invalid option -\n\n"},
        {{"-Stage", "x"}, "Error: Invalid option -Stage\n\n"},
        {{"-p2.life", "0"}, "Error: Invalid value 0 for option -p2.life (1 or more)\n\n"},
        {{"-p5", "brisk"}, ""},
        {{"-p1.foo", "3"}, ""},
        {{"-px", "brisk"}, ""},
        {{"-lx", "x"}, ""},
        {{"-nx"}, ""},
        {{"-ax", "3"}, ""},
        {{"-rx", "x"}, ""},
        {{"-sx", "x"}, ""},
        {{"-speed"}, ""},
        {{"brisk", "-p2"}, ""},
        {{"-log"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_EXIT(
            {
                if (!freopen("printed.txt", "w", stdout)) abort();
                Parse(c.words);
            },
            testing::ExitedWithCode(2), "");
        EXPECT_EQ(ReadFile("printed.txt"), c.before + CmdlineHelpText());
    }
}

}  // namespace
