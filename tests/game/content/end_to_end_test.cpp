// The zemra program itself on the default content, run as a new user's
// machine would run it but headless: a quick match of the two fighters, both
// played by the computer, from the command line to the end of the program.
// The match log must be the golden one in golden/; when a change to the
// engine or the content changes the fight on purpose, write it again with
//   ZEMRA_UPDATE_GOLDEN=1 ctest --preset release -R EndToEnd
// and look at the difference before committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/content_install.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kGolden = ZEMRA_GOLDEN_DIR "/quick_match.log";

struct ProgramRun {
    int status = -1;        // the exit status, -1 when it did not exit by itself
    std::string output;     // standard output and error
    std::string statusLog;  // zemra.log
    std::string matchLog;   // the -log file
    std::string frames;     // one "<game time> <CRC-32>" line per drawn fight frame
};

// Runs the program in a fresh install of the default content: the two
// fighters, both computer players, two rounds to win, the given seed. The
// edit, when given, changes the install first.
ProgramRun RunMatch(const std::string& seed, const std::string& pacing,
                    const std::function<void(ContentInstall&)>& edit = {}) {
    ContentInstall install;
    if (edit) edit(install);
    const std::string command =
        "ZEMRA_FRAME_CRC=frames.txt '" ZEMRA_PROGRAM
        "' -p1 kestrel -p2 gorran -p1.ai 1 -p2.ai 1 -rounds 2 -log match.log -nosound " +
        pacing + " -seed " + seed + " > output.txt 2>&1";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadFile("output.txt");
    run.statusLog = ReadFile("zemra.log");
    run.matchLog = ReadFile("match.log");
    run.frames = ReadFile("frames.txt");
    return run;
}

TEST(EndToEnd, AComputerMatchPlaysToItsEndAsTheGoldenLogSays) {
    const ProgramRun run = RunMatch("4711", "-speedtest");
    ASSERT_EQ(run.status, 0) << run.output << run.statusLog;

    // The match ran from the quick match's set-up through the game loop, and
    // the program shut down in order.
    const std::vector<std::string> log = SplitLines(run.statusLog);
    EXPECT_NE(run.statusLog.find("Playing quick VS."), std::string::npos);
    EXPECT_NE(run.statusLog.find("Character kestrel.def loaded OK"), std::string::npos);
    EXPECT_NE(run.statusLog.find("Character gorran.def loaded OK"), std::string::npos);
    EXPECT_NE(run.statusLog.find("End of game loop"), std::string::npos);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(log.end() - 4, log.end()),
        (std::vector<std::string>{"Deinitializing CDA...MP3...sound...OK", "Successful program termination.",
                                  "", "Log file successfully closed."}));
    EXPECT_EQ(ComplainingLines(run.statusLog), std::vector<std::string>{}) << run.statusLog;

    // A decided match: two rounds won by one side, every round in the log.
    EXPECT_NE(run.matchLog.find("[Match 1 Round 2]"), std::string::npos) << run.matchLog;
    if (std::getenv("ZEMRA_UPDATE_GOLDEN")) {
        WriteFile(kGolden, run.matchLog);
        GTEST_SKIP() << "wrote " << kGolden;
    }
    EXPECT_EQ(run.matchLog, ReadFile(kGolden)) << "the match went otherwise than golden/quick_match.log";
}

// Drawing one frame in ten gives hundreds of frame checksums; the same seed
// must give the same fight and the same pictures, whatever the pacing.
TEST(EndToEnd, TheSameSeedPlaysTheSameMatchFrameByFrame) {
    const ProgramRun first = RunMatch("4711", "-stresstest 9");
    const ProgramRun second = RunMatch("4711", "-stresstest 9");
    const ProgramRun other = RunMatch("5", "-stresstest 9");
    for (const ProgramRun* run : {&first, &second, &other}) ASSERT_EQ(run->status, 0) << run->output;

    const std::vector<std::string> frames = SplitLines(first.frames);
    ASSERT_GE(frames.size(), 100u) << first.frames;
    std::set<std::string> pictures;
    for (const std::string& line : frames) pictures.insert(line.substr(line.find(' ') + 1));
    EXPECT_GE(pictures.size(), frames.size() / 2) << "the frames show the fight, not one still picture";

    EXPECT_EQ(second.matchLog, first.matchLog);
    EXPECT_TRUE(second.frames == first.frames) << "the two runs drew different frames";
    EXPECT_FALSE(other.frames == first.frames) << "another seed fights otherwise";
    if (!std::getenv("ZEMRA_UPDATE_GOLDEN")) {
        EXPECT_EQ(first.matchLog, ReadFile(kGolden)) << "drawing more frames changed the fight";
    }
}

// At every level the computer players fight a match to its end within the
// speed test's 30,000 ticks: one side wins its two rounds.
TEST(EndToEnd, EveryAiLevelFinishesTheMatch) {
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        const ProgramRun run = RunMatch("4711", "-speedtest -ailevel " + std::to_string(level));
        ASSERT_EQ(run.status, 0) << run.output;
        int wins[3] = {0, 0, 0};
        for (const std::string& line : SplitLines(run.matchLog)) {
            for (int team = 0; team <= 2; ++team) {
                if (line == "winningteam = " + std::to_string(team)) ++wins[team];
            }
        }
        EXPECT_EQ(std::max(wins[1], wins[2]), 2) << run.matchLog;
    }
}

// Content usually names a sound by its group alone, with a prefix or not:
// a copy of Kestrel written that way loads and fights its match to the end
// without a word about those keys.
TEST(EndToEnd, AFighterWhoseSoundKeysGiveOneValuePlaysItsMatch) {
    const ProgramRun run = RunMatch("4711", "-speedtest", [](ContentInstall& install) {
        const std::string states = install.CopyCharacter("kestrel") + "/kestrel.st";
        std::string text = ReadFile(states);
        ASSERT_FALSE(text.empty());
        struct {
            const char* from;
            const char* to;
            int atLeast;
        } edits[] = {
            {"hitsound = 5, 0", "hitsound = 5", 1}, {"hitsound = 5, 1", "hitsound = 5", 3},
            {"hitsound = 5, 2", "hitsound = 5", 2}, {"guardsound = 6, 0", "guardsound = S6", 6},
            {"sound = S2, 0", "sound = 20", 1},     {"value = 0, 0", "value = 5", 1},
        };
        for (const auto& e : edits) {
            int count = 0;
            for (size_t at = text.find(e.from); at != std::string::npos; at = text.find(e.from, at)) {
                text.replace(at, std::strlen(e.from), e.to);
                at += std::strlen(e.to);
                ++count;
            }
            EXPECT_GE(count, e.atLeast) << e.from;
        }
        WriteFile(states, text);
    });
    ASSERT_EQ(run.status, 0) << run.output << run.statusLog;
    EXPECT_NE(run.statusLog.find("Character kestrel.def loaded OK"), std::string::npos) << run.statusLog;
    EXPECT_NE(run.statusLog.find("End of game loop"), std::string::npos);
    EXPECT_EQ(ComplainingLines(run.statusLog), std::vector<std::string>{}) << run.statusLog;
    EXPECT_EQ(ComplainingLines(run.output), std::vector<std::string>{}) << run.output;
    EXPECT_NE(run.matchLog.find("[Match 1 Round 2]"), std::string::npos) << run.matchLog;
}

}  // namespace
