// The program started more than once in one process (as the benchmarks do)
// begins every start from the same state: with the same seed and the same
// quick match, each run plays the same match and its status log, in its own
// working folder, counts the same game-loop ticks, also after a fight of the
// test harness (which logs into another folder) ran in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/fight/rand.h"
#include "game/fight/round.h"
#include "game/fight/stage.h"
#include "game/fight/tick.h"
#include "game/main/startup.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/content_install.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// A quick match of the two default fighters, both played by the computer:
// the status log's last tick count, then the match log.
std::string PlayMatchLog() {
    ContentInstall install;
    std::vector<std::string> words = {"zemra", "-p1",    "kestrel", "-p2",       "gorran",    "-p1.ai",
                                      "1",     "-p2.ai", "1",       "-rounds",   "2",         "-nosound",
                                      "-seed", "4711",   "-log",    "match.log", "-speedtest"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    EXPECT_EQ(GameMain(int(argv.size()), argv.data()), 0);
    LogReset();
    const std::string status = ReadFile("zemra.log");
    const size_t at = status.rfind("Total frames:");
    const std::string ticks =
        at == std::string::npos ? "no tick count" : status.substr(at, status.find('\n', at) - at);
    return ticks + "\n" + ReadFile("match.log");
}

// A fight of the test fighters, as the fight benchmark runs it in the same
// process before the program's.
void RunHarnessFight() {
    TempDir dir;
    RoundWorld w(true);
    StageText().Write("stages/bench.def");
    w.Fight().stagePath = "stages/bench.def";
    StageLoad();
    Game->unthrottled = 1;
    RandSeedGlobal(1);
    RandSeedMatch(1);
    RoundReset();
    for (int i = 0; i < 3000; ++i) GameTick();
    KbdInit();
    for (int i = 0; i < 50; ++i) {
        KbdQueuePush(27);
        GameLoop(kScreenFight);
    }
    KbdClear();
}

TEST(RepeatedStart, TheSameSeedPlaysTheSameMatchInOneProcess) {
    const std::string first = PlayMatchLog();
    ASSERT_EQ(first.rfind("Total frames:", 0), 0u) << first;
    ASSERT_NE(first.find("[Match 1 Round 2]"), std::string::npos) << first;
    EXPECT_EQ(PlayMatchLog(), first) << "the second start in the process played another match";
    RunHarnessFight();
    EXPECT_EQ(PlayMatchLog(), first) << "a start after a harness fight played another match";
}

}  // namespace
