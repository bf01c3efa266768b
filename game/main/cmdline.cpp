/*
 * Turns the program's arguments into a StartupArgs record. CmdlineParse sets the defaults, then
 * handles the arguments from left to right, storing plain switches itself and passing options with
 * a value to Apply. Each wrong use ends in CmdlineHelp, which shows the help and exits the
 * process, so a caller gets control back only with a line that was accepted. When an option is
 * repeated, the later one wins.
 */
#include "game/main/cmdline.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/message.h"
#include "services/core/error.h"

namespace {

constexpr const char* kHelpTitle = "Zemra Command line options";

// Lists a part of what CmdlineParse accepts; -ailevel, -speed, -seed, -stresstest, -speedtest and
// -storyboard work without being shown here. A change to an option below may need a change here
// too.
constexpr const char* kHelpOptions =
    "Options (case sensitive):\n"
    " -h -?               Help\n"
    " -log <logfile>      Records match data to <logfile>\n"
    " -r <sysfile>        Loads motif <sysfile>. eg. -r motifdir or -r motifdir/system.def\n"
    "\n"
    "Quick VS Options:\n"
    " -p<n> <playername>  Loads player n, eg. -p3 vex\n"
    " -p<n>.ai 1          Enables AI for player ?, eg. -p1.ai 1\n"
    " -p<n>.color <col>   Set player n's color to <col>\n"
    " -p<n>.life <life>   Sets player n's life to <life>\n"
    " -p<n>.power <power> Sets player n's power to <power>\n"
    " -rounds <num>       Plays for <num> rounds, and then quits\n"
    " -s <stagename>      Loads stage <stagename>\n"
    "\n"
    "Debug Options:\n"
    " -nojoy              Disables joysticks\n"
    " -nomusic            Disables music\n"
    " -nosound            Disables all sound effects and music\n"
    "\n";

// Text beyond max bytes is dropped without an error.
std::string Cut(const char* text, size_t max) {
    std::string s(text);
    if (s.size() > max) s.resize(max);
    return s;
}

// Prints its message first, so that it stands above the help text. The format may use up to two
// strings; b is empty when only one is needed.
[[noreturn]] void Malformed(const char* format, const char* a, const char* b = "") {
    printf(format, a, b);
    CmdlineHelp(kCmdlineExitUsage);
}

// A known option letter used wrongly, or a value missing: the help alone
// says how it is written.
[[noreturn]] void Misused() {
    CmdlineHelp(kCmdlineExitUsage);
}

[[noreturn]] void InvalidOption(const char* arg) {
    Malformed("Error: Invalid option %s%s\n\n", arg);
}

// What an option does with its value.
enum class Takes {
    kName,
    kStage,
    kMotif,
    kLog,
    kStoryboard,
    kRounds,
    kAiLevel,
    kSpeed,
    kStress,
    kSeed,
    kAi,
    kColor,
    kLife,
    kPower
};

void Apply(StartupArgs* args, Takes what, int32_t player, const char* option, const char* value) {
    // Worked out for every option, though only the numeric ones use it. Text that is no number
    // gives 0, so each case below decides what 0 means.
    const int32_t n = atoi(value);
    switch (what) {
        case Takes::kName:
            args->playerNames[player] = Cut(value, kStartupNameMax);
            break;
        case Takes::kStage:
            args->stage = Cut(value, kStartupNameMax);
            break;
        case Takes::kMotif:
            args->motif = Cut(value, kStartupNameMax);
            break;
        case Takes::kLog:
            // One option sets two fields: the switch for the log and the name of its file.
            args->matchLog = 1;
            args->matchLogFile = Cut(value, kStartupLogNameMax);
            break;
        case Takes::kStoryboard:
            args->storyboard = Cut(value, kStartupNameMax);
            break;
        case Takes::kRounds:
            // Anything below 1, including text that is no number, becomes one round.
            args->rounds = n <= 1 ? 1 : n;
            break;
        case Takes::kAiLevel:
            // A level outside 1 to 9 becomes 4, not the nearest limit: 12 gives 4, not 9.
            args->aiLevel = (n >= 1 && n <= 9) ? n : 4;
            break;
        case Takes::kSpeed:
            // Zero is a valid speed, so a value out of range is marked with kStartupSpeedUnset
            // instead.
            args->speed = (n >= -9 && n <= 9) ? n : kStartupSpeedUnset;
            break;
        case Takes::kStress:
            args->stressTest = n;
            break;
        case Takes::kSeed:
            // Fixes the random generators, so a run can be played again exactly.
            args->globalSeed = n;
            break;
        case Takes::kAi:
            args->ai[player] = n;
            break;
        case Takes::kColor:
            // A palette number outside the character's twelve leaves the choice to the character.
            args->palette[player] = (n >= 1 && n <= kStartupPaletteCount) ? n - 1 : -1;
            break;
        case Takes::kLife:
            // Life divides the life bars and the team life balance.
            if (n < 1) Malformed("Error: Invalid value %s for option %s (1 or more)\n\n", value, option);
            args->life[player] = n;
            break;
        case Takes::kPower:
            args->power[player] = n;
            break;
    }
}

// The -p options: -p<n> and -p<n>.ai, .color, .life, .power.
bool PlayerOption(std::string_view word, Takes* what, int32_t* player) {
    // word still begins with the p, so the digit is at index 1. Players 1 to 4 become indexes 0 to
    // 3; for p3.life the index is 2 and the rest is .life.
    if (word.size() < 2 || word[1] < '1' || word[1] > '4') return false;
    *player = word[1] - '1';
    std::string_view rest = word.substr(2);
    if (rest.empty()) {
        *what = Takes::kName;
        return true;
    }
    if (rest == ".ai") {
        *what = Takes::kAi;
    } else if (rest == ".color") {
        *what = Takes::kColor;
    } else if (rest == ".life") {
        *what = Takes::kLife;
    } else if (rest == ".power") {
        *what = Takes::kPower;
    } else {
        // The rest must match exactly, so p12 fails here: its rest is 2, which is no known ending.
        return false;
    }
    return true;
}

}  // namespace

std::string CmdlineHelpText() {
    char head[64];
    // The first three numbers have only one dot between them and come out as 1.00.
    snprintf(head, sizeof head, "Zemra ver %i.%i%i (%i.%02i.%02i)\n", 1, 0, 0, 2010, 3, 20);
    return std::string(head) + "\n" + kHelpOptions;
}

// Does not return. Misused and Malformed are declared noreturn on the strength of the exit at the
// end.
void CmdlineHelp(int exitCode) {
    const std::string text = CmdlineHelpText();
    fputs(text.c_str(), stdout);
    // Pushes the text out before the message box opens, as the box holds the program until the
    // user closes it.
    fflush(stdout);
    if (PlatformCanShowDialog()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kHelpTitle, text.c_str(), nullptr);
    }
    exit(exitCode);
}

// Clears args first, so nothing from an earlier call is left over and each option not given keeps
// its default.
void CmdlineParse(StartupArgs* args, int argc, char** argv) {
    *args = StartupArgs{};
    // The whole line is logged before any of it is parsed, so it is on record even when a bad
    // option ends the program.
    LogPrintf("Command line: %s", argc > 0 && argv[0] ? argv[0] : "");
    for (int i = 1; i < argc; ++i) LogPrintf(" %s", argv[i]);
    LogPrintf("\n");

    int bareNames = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // Bare names: the first two are players 1 and 2, the rest are ignored.
            if (bareNames < 2) args->playerNames[bareNames] = Cut(arg, kStartupNameMax);
            ++bareNames;
            continue;
        }
        // Drops the dash. A dash on its own leaves an empty word, which takes the default branch
        // below and is reported as an invalid option.
        const std::string_view word(arg + 1);
        if (word == "h" || word == "?") CmdlineHelp(kCmdlineExitHelp);

        Takes what = Takes::kName;
        int32_t player = 0;
        bool takesValue = true;
        // Sorts by the first letter. An unknown letter gets an error message naming the option,
        // while a known letter with the wrong word gets just the help.
        switch (word.empty() ? 0 : word[0]) {
            case 'g':
            case 'm':
            case 'q':
            case 't':
                takesValue = false;  // accepted and ignored
                break;
            case 'p':
                if (!PlayerOption(word, &what, &player)) Misused();
                break;
            case 'l':
                if (word != "log") Misused();
                what = Takes::kLog;
                break;
            case 'n':
                takesValue = false;
                if (word == "nomusic") {
                    args->noMusic = 1;
                } else if (word == "nosound") {
                    args->noSound = 1;
                } else if (word == "nojoy") {
                    args->noJoy = 1;
                } else {
                    Misused();
                }
                break;
            case 'a':
                if (word != "ailevel") Misused();
                what = Takes::kAiLevel;
                break;
            case 'r':
                if (word == "r" || word == "rubric") {
                    what = Takes::kMotif;
                } else if (word == "rounds") {
                    what = Takes::kRounds;
                } else {
                    Misused();
                }
                break;
            case 's':
                if (word == "s" || word == "stage") {
                    what = Takes::kStage;
                } else if (word == "speedtest") {
                    // Though it shares the letter with options that need a value, this one is a
                    // plain switch and must turn takesValue off.
                    args->speedTest = 1;
                    takesValue = false;
                } else if (word == "storyboard") {
                    what = Takes::kStoryboard;
                } else if (word == "stresstest") {
                    what = Takes::kStress;
                } else if (word == "speed") {
                    what = Takes::kSpeed;
                } else if (word == "seed") {
                    what = Takes::kSeed;
                } else {
                    Misused();
                }
                break;
            default:
                // Never returns, so no break is needed and the code after the switch sees only
                // known options.
                InvalidOption(arg);
        }
        if (!takesValue) continue;
        // The option was the last argument, so its value is missing.
        if (i + 1 >= argc) Misused();
        // Steps past the value so that the loop does not read it as a bare name. The value may
        // itself start with a dash, which is how -speed -3 works.
        Apply(args, what, player, arg, argv[++i]);
    }
}
