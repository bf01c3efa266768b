// The script language's two speeds: compiling trigger lines at load, and
// evaluating a compiled expression every tick. Each is set against a plain
// copy of the same data measured in the same run ("vs_copy").
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/expr.h"
#include "character/script/expr_eval.h"
#include "character/script/trigger.h"
#include "character/script/trigger_table.h"
#include "tests/support/bench_timing.h"

namespace {

// Typical trigger lines: comparisons, && and ||, intervals, redirected
// triggers, assignments, commands and animation elements.
std::vector<std::string> TriggerCorpus(size_t count) {
    // Each template takes from none to three numbers, but all three are passed for every line;
    // printf ignores surplus arguments. %%%% is not needed: a double percent sign prints one, so
    // the movecontact line reads like "time % 7 = 0".
    static const char* const kTemplates[] = {
        "time = %d",
        "stateno = %d && time > %d",
        "command = \"QCF_a\" && statetype != A",
        "var(%d) = [%d, %d]",
        "p2bodydist x < %d && p2statetype != L",
        "helper(%d), stateno = %d || root, life < %d",
        "var(%d) := var(%d) + %d",
        "fvar(%d) := %d.5 * vel x",
        "animelem = %d, >= %d",
        "movecontact && time %% %d = 0",
        "enemynear, movetype = A && (p2dist x = (%d, %d))",
        "life > lifemax / %d || power >= %d",
        "ifelse(facing = 1, %d, -%d) + pos y",
        "gethitvar(fall.yvel) * %d.25 != 0",
        "!ctrl && hitpausetime = 0 && projhit%d = 1, < %d",
    };
    // A fixed seed gives the same lines on every run, so timings stay comparable.
    std::mt19937 rng(42);
    std::vector<std::string> lines;
    lines.reserve(count);
    char buf[256];
    for (size_t i = 0; i < count; ++i) {
        const char* t = kTemplates[i % (sizeof(kTemplates) / sizeof(kTemplates[0]))];
        // The ranges keep the lines meaningful. The first number, 1 to 59, often serves as a
        // variable index; the second is 1 to 400 and the third 400 to 799, so an interval such as
        // [b, c] never has its lower end above its upper one.
        int a = int(1 + rng() % 59), b = int(1 + rng() % 400), c = int(400 + rng() % 400);
        std::snprintf(buf, sizeof buf, t, a, b, c);
        lines.emplace_back(buf);
    }
    return lines;
}

CharData* BenchCharData() {
    // Built on the first call and then shared by both benchmarks. It has to name QCF_a, the
    // command that one corpus template compares against.
    static CharData cd = [] {
        CharData d;
        d.engineVersion = kVersion1_0;
        d.commands.commands = {{1, 1}};
        d.commands.names = {"QCF_a"};
        return d;
    }();
    return &cd;
}

void BM_CompileTriggerLines(benchmark::State& state) {
    const std::vector<std::string> lines = TriggerCorpus(10000);
    std::vector<Expr> out(lines.size());
    // One pass compiles the whole corpus and then frees it, so the slots in out can be filled
    // again by the next pass. The freeing is therefore part of the measured time.
    auto compileAll = [&] {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!ExprCompile(lines[i].c_str(), &out[i], BenchCharData(), nullptr, 0)) return false;
        }
        for (Expr& e : out) ExprFree(&e);
        return true;
    };
    for (auto _ : state) {
        if (!compileAll()) {
            state.SkipWithError("a corpus line failed to compile");
            return;
        }
    }
    // Lines come from a 256-byte buffer, so 512 bytes hold any of them with its terminator.
    std::vector<char> copy(512);
    auto copyAll = [&] {
        for (const std::string& line : lines) {
            std::memcpy(copy.data(), line.c_str(), line.size() + 1);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    };
    // The result of compileAll is not looked at here; the harness loop above has already returned
    // early if a line failed.
    double compileSeconds = SecondsPerRun(compileAll, 5);
    double copySeconds = SecondsPerRun(copyAll, 200);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
    // Taken from the separate timing of whole passes: at 0.02 s for 10,000 lines it would read
    // 500,000.
    state.counters["expr_per_s"] = double(lines.size()) / compileSeconds;
    state.counters["vs_copy"] = compileSeconds / copySeconds;
}
BENCHMARK(BM_CompileTriggerLines)->Unit(benchmark::kMillisecond);

// A trigger evaluator of direct field reads, as the real one is.
int32_t FakeValues[512];

// Installed as the evaluator hook by the benchmark below. Each call leaves exactly one value on
// the expression stack, and the trigger code indexes FakeValues directly, so codes used must be
// below 512.
void FieldReadTriggers(Player* player, const Trigger* trigger) {
    if (trigger->code == 343) {
        ExprPayload index{};
        int32_t type = kValueBottom;
        // The index of var(...) was evaluated earlier and waits on the stack; it must come off
        // before the result goes on. An index that is not an integer or is out of range yields
        // bottom.
        ExprPop(&index, &type);
        if (type != kValueInt || index.i < 0 || index.i >= kPlayerVarCount) {
            ExprPushBottom();
        } else {
            ExprPushInt(player->var[index.i]);
        }
        return;
    }
    ExprPushInt(FakeValues[trigger->code]);
}

void BM_Eval20Elements(benchmark::State& state) {
    const char* text = "(time > 5 && var(1) = [1, 10]) || (life * 2 >= -lifemax && !ctrl)";
    Expr e{};
    // The count is checked because the copy baseline below has arrays of exactly 20 elements and
    // reads as many from the expression.
    if (!ExprCompile(text, &e, BenchCharData(), nullptr, 0) || e.count != 20) {
        state.SkipWithError("the expression does not compile to 20 elements");
        return;
    }
    Player player;
    // With these values the left side holds: 9 > 5, and 4 lies in [1, 10]. On the right 1600 >=
    // -1000 holds but !ctrl is 0, so the whole gives 1 through the left side alone.
    player.var[1] = 4;
    FakeValues[0] = 9;      // time
    FakeValues[15] = 800;   // life
    FakeValues[16] = 1000;  // lifemax
    FakeValues[47] = 1;     // ctrl
    // The hook is global, so the former evaluator is kept and put back once timing is over.
    ExprTriggerEvalFn saved = ExprTriggerEval;
    ExprTriggerEval = FieldReadTriggers;
    int32_t result = 0;
    for (auto _ : state) {
        result = ExprEvalInt(&player, &e, 0);
        benchmark::DoNotOptimize(result);
    }
    if (result != 1) state.SkipWithError("wrong result");
    const int repeats = 2000000;
    double evalSeconds =
        SecondsPerRun([&] { benchmark::DoNotOptimize(ExprEvalInt(&player, &e, 0)); }, repeats);
    // The baseline: one plain look-up and copy of each of the 20 elements.
    ExprWord words[20];
    uint8_t kinds[20];
    double copySeconds = SecondsPerRun(
        [&] {
            for (int i = 0; i < 20; ++i) {
                words[i] = e.code.words[i];
                kinds[i] = e.kinds.bytes[i];
            }
            // Without these the compiler could drop the copies, whose results are never read.
            benchmark::DoNotOptimize(words);
            benchmark::DoNotOptimize(kinds);
            benchmark::ClobberMemory();
        },
        repeats);
    ExprTriggerEval = saved;
    ExprFree(&e);
    state.counters["ns_per_eval"] = evalSeconds * 1e9;
    state.counters["vs_copy"] = evalSeconds / copySeconds;
}
BENCHMARK(BM_Eval20Elements);

}  // namespace
