// Parsing a 1 MB definition text against a plain memchr line split of the same
// bytes, measured in the same run: "vs_memchr" is how many times longer a parse
// takes than the split.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "services/text/parser.h"
#include "tests/support/bench_timing.h"
#include "tests/support/def_text.h"

namespace {

// A state-file-like text of about 1 MB: groups of controllers with keys,
// comments at the line ends and on their own lines, CRLF line ends.
std::string DefinitionText() {
    std::string out = DefText().WithEnding(DefText::Ending::kCrLf).Comment("parser benchmark").str();
    // Whole rounds are added until the text reaches 1,048,576 bytes, so it may end a little past
    // that but not inside a group. The counter goes into the group names and the anim number:
    // round 0 writes Statedef 0 with anim 200, round 1 Statedef 1 with anim 201.
    for (int state = 0; out.size() < (1u << 20); ++state) {
        out += DefText()
                   .WithEnding(DefText::Ending::kCrLf)
                   .Group("Statedef " + std::to_string(state))
                   .Key("type", "S")
                   .Key("movetype", "A")
                   .KeyComment("physics", "S", 30, " stand")
                   .Key("anim", std::to_string(200 + state))
                   .Key("velset", "0,0")
                   .Blank()
                   .Group("State " + std::to_string(state) + ", Hit")
                   .Key("type", "HitDef")
                   .Key("trigger1", "AnimElem = 3 && Time > 2")
                   .Key("attr", "S, NA")
                   .Key("damage", "23, 0")
                   .Key("hitsound", "5,0")
                   .Key("ground.velocity", "-4")
                   .CommentAt(4, "   keys below tune the guard")
                   .Key("guard.dist", "80")
                   .str();
    }
    return out;
}

// Counts lines by jumping from one newline to the next. A last piece without a newline counts too,
// so two words with one newline between them give 2; empty text gives 0.
size_t MemchrLines(const std::string& text) {
    size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* nl = memchr(p, '\n', size_t(end - p));
        // With no newline left, p goes to the end, which stops the loop once this last piece is
        // counted.
        p = nl ? static_cast<const char*>(nl) + 1 : end;
        ++lines;
    }
    return lines;
}

// Returns -1 for a failed parse, to keep it apart from a text with no lines.
int32_t ParseOnce(const std::string& text) {
    TextParserPtr p = ParseDefText(text);
    return p ? p->lineCount : -1;
}

void BM_ParseDefinitionText(benchmark::State& state) {
    // Built before the timed loop so that only the parsing is measured.
    const std::string text = DefinitionText();
    int32_t lines = 0;
    for (auto _ : state) {
        lines = ParseOnce(text);
        benchmark::DoNotOptimize(lines);
    }
    // Catches both the -1 of a failed parse and a parse that found no lines.
    if (lines <= 0) state.SkipWithError("parse failed");
    // Both sides of the ratio are timed here by the same helper on the same text, apart from the
    // loop above.
    double parseSeconds = SecondsPerRun([&] { benchmark::DoNotOptimize(ParseOnce(text)); }, 50);
    double splitSeconds = SecondsPerRun([&] { benchmark::DoNotOptimize(MemchrLines(text)); }, 200);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["text_bytes"] = double(text.size());
    state.counters["lines"] = double(lines);
    state.counters["parse_ms"] = parseSeconds * 1e3;
    // Megabytes are 1,000,000 bytes here: 1,048,576 bytes split in 0.1 ms would give about 10,486.
    state.counters["memchr_MBps"] = double(text.size()) / splitSeconds / 1e6;
    state.counters["vs_memchr"] = parseSeconds / splitSeconds;
}

void BM_MemchrLineSplit(benchmark::State& state) {
    const std::string text = DefinitionText();
    for (auto _ : state) benchmark::DoNotOptimize(MemchrLines(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_MemchrLineSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDefinitionText)->Unit(benchmark::kMicrosecond);
