// The command line: the start-up record that the entry, the start-up and the
// quick match read, and the option list shown by -h.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kStartupNameMax = 64;      // character, stage, motif and storyboard names
constexpr int32_t kStartupLogNameMax = 512;  // the match-log file name
constexpr int32_t kStartupRoundsDefault = 1000000;
constexpr int32_t kStartupSpeedUnset = 999;
constexpr int32_t kStartupPlayers = 4;
constexpr int32_t kStartupPaletteCount = 12;

// Exit codes of the help: asked for, or shown for a malformed command line.
constexpr int kCmdlineExitHelp = 0;
constexpr int kCmdlineExitUsage = 2;

struct StartupArgs {
    std::string playerNames[kStartupPlayers];  // player 2 named: a quick match
    std::string stage;
    std::string motif;
    int32_t matchLog = 0;
    std::string matchLogFile;
    int32_t noSound = 0;
    int32_t noMusic = 0;
    int32_t noJoy = 0;
    int32_t rounds = kStartupRoundsDefault;
    // Per player 1 to 4; -1 when not given. palette is 0-based.
    int32_t ai[kStartupPlayers] = {-1, -1, -1, -1};
    int32_t palette[kStartupPlayers] = {-1, -1, -1, -1};
    int32_t life[kStartupPlayers] = {-1, -1, -1, -1};
    int32_t power[kStartupPlayers] = {-1, -1, -1, -1};
    int32_t aiLevel = 0;                 // 0 not given, else 1 to 9
    int32_t speed = kStartupSpeedUnset;  // -9 to 9, or 999 not given
    int32_t speedTest = 0;
    int32_t stressTest = 0;
    std::string storyboard;
    // Seeds of the global and the per-match random generators; 0 seeds from
    // the clock (the per-match one from the global one). -seed <n> sets the
    // global seed, which fixes every random choice of a run.
    int32_t globalSeed = 0;
    int32_t matchSeed = 0;
};

// Fills the record from the program's arguments and logs them. -h and -?
// show the help and end the program with 0; a malformed option or a value
// that is missing or out of range shows it and ends the program with 2.
void CmdlineParse(StartupArgs* args, int argc, char** argv);
// The help text, as printed and shown.
std::string CmdlineHelpText();
// Prints the help on standard output, shows it in a message box when there is
// a display, and ends the program with the exit code.
[[noreturn]] void CmdlineHelp(int exitCode = kCmdlineExitHelp);
