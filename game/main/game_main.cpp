// The entry, the start-up in its fixed order and the shutdown in its fixed
// order. Every step logs its name and "OK", so a failed start can be read off
// the log.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "character/char/char_cache.h"
#include "character/char/precache.h"
#include "character/player/player.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_eval.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/match.h"
#include "game/game_imports.h"
#include "game/main/startup.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/scene/storyboard.h"
#include "platform/workdir.h"
#include "services/config/config.h"
#include "services/config/key_config.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"
#include "services/sound/sound.h"

namespace {

// Runs the program from its command line to its last log line. GameMain parses the arguments into
// a StartupArgs record, hands it to GameInit, then plays one storyboard or enters the main loop,
// and ends with GameDeinit. GameInit reads the settings first because sound, graphics and the
// screen buffer take their sizes and switches from them, and it copies the command-line values
// into the fight record once GameVarsInit has made that. The services share the global Game, which
// GameDeinit releases through GameVarsFree. Sound, joysticks and the match log may fail without
// stopping the run.
constexpr int32_t kTickRate = 60;

// Both to the log and to standard output.
void LogAndPrint(const char* text) {
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    LogPrintf("%s", text);
    fputs(text, stdout);
    // Flushed at once, so the name of a step is visible even if that step then hangs or crashes.
    fflush(stdout);
}

void StartSdl() {
    // Audio starts on its own with the mixer, so that a machine without a
    // sound device still runs; joysticks likewise.
    setenv("SDL_DISABLE_LOCK_KEYS", "1", 1);
    // Without video there is no program, so this failure is fatal; the joystick one below is only
    // logged.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        FatalExitf("Can't init SDL: %s", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        LogPrintf("Joysticks are not available: %s\n", SDL_GetError());
    // Later steps append to ErrorMessage, so it has to start empty or old text would head their
    // reports.
    BuiltinErrorCode = 0;
    ErrorMessage.Clear();
    LibraryErrorMessage.Clear();
    // The window, captioned "Zemra", is made with the first video mode; its
    // icon is set then.
}

// The match log starts empty; one that cannot be made is reported and the
// run goes on without it. 1 when it is kept.
int StartMatchLog(const StartupArgs& args) {
    if (!args.matchLog) return 0;
    // Mode "w" creates the file or cuts an old one to nothing. It is closed again at once: this
    // step only proves that the file can be made.
    FILE* file = fopen(args.matchLogFile.c_str(), "w");
    if (!file) {
        // The reason is taken before any logging, because a library call made in between may
        // change errno.
        const char* reason = strerror(errno);
        LogPrintf("Can't create the match log %s: %s\n", args.matchLogFile.c_str(), reason);
        fprintf(stderr, "Can't create the match log %s: %s\n", args.matchLogFile.c_str(), reason);
        return 0;
    }
    fclose(file);
    return 1;
}

// Each failure path sets settings.sound to 0 and returns, so the start carries on silently.
void InitSound(const StartupArgs& args) {
    Settings& s = Game->settings;
    LogAndPrint("Initializing sound...");
    if (args.noSound) {
        s.sound = 0;
        LogAndPrint("sound is disabled\n");
        return;
    }
    // The mixer is tried only when SDL's audio subsystem came up, since || stops at the first
    // failure.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !SndInit(s.wavChannels)) {
        s.sound = 0;
        LogAndPrint("Could not initialize sound mixer.\n");
        return;
    }
    LogPrintf("OK\n");
    fputs("ok\n", stdout);
    BuiltinErrorCode = 0;
    // The -nomusic handling in GameInit has cleared playMp3 by now, which keeps the stream off in
    // such a run.
    if (s.playMp3) SndStreamEnable(1);
}

void InitGraphics() {
    const Settings& s = Game->settings;
    LogPrintf("Initializing graphics...");
    fputs("Initializing graphics.\n", stdout);
    LogPrintf("gameCoord %ix%i...", int(s.gameWidth), int(s.gameHeight));
    if (!GfxInit()) FatalExit();
    LogPrintf("render mode %i_%i...", int(s.renderMode), int(s.videoFlags));
    // The mode comes from the configuration, so it is checked against 0 to kRenderModeLast before
    // a video mode is set with the other settings.
    if (s.renderMode < 0 || s.renderMode > kRenderModeLast)
        FatalExitf("Unknown render mode %i: data/zemra.cfg [Video] rendermode", int(s.renderMode));
    LogPrintf("trying %ix%ix%i mode 0x%X...", int(s.width), int(s.height), int(s.depth), 0u);
    if (!GfxSetVideoMode(s.width, s.height, s.depth, s.videoFlags)) {
        LogPrintf("failed.");
        FatalExit();
    }
    LogPrintf("success...");
    Game->windowHasFocus = 1;
    // The icon needs the window, which exists only after GfxSetVideoMode; called earlier, it would
    // return without doing anything.
    GameSetWindowIcon();
    LogPrintf("OK\n");
}

// Storyboards the motif names are looked for beside it first.
void PlayMotifStoryboard(const std::string& name) {
    // A motif may name no storyboard; that is no error. A name the search does not find is tried
    // as it was given.
    if (name.empty()) return;
    std::string path;
    if (!PathFindFile(name, &path, nullptr, nullptr)) path = name;
    // Drops any text the search left, because LoadSelectFile appends to ErrorMessage later.
    ErrorMessage.Clear();
    SceneStoryboardPlay(path.c_str());
}

// Works in two stages, opening the file and then finding its characters and stages. Both append to
// ErrorMessage, which keeps a reason that is already there in front of the file name.
void LoadSelectFile(const std::string& name) {
    LogPrintf("Initializing select screen...");
    if (!SelectOpen(name.c_str())) {
        ErrorMessage.Append("\nCannot load char select data in ");
        ErrorMessage.Append(name);
        FatalExit();
    }
    LogPrintf("finding characters...");
    if (!SelectLoad()) {
        ErrorMessage.Append("\nError finding characters/stages in ");
        ErrorMessage.Append(name);
        FatalExit();
    }
    LogPrintf("OK\n");
}

}  // namespace

// Turns one trailing backslash into a slash: "C:\zemra\" becomes "C:\zemra/", "/home/zemra"
// becomes "/home/zemra/", and a path that ends in "/" stays as it is.
std::string GameWorkDir(std::string cwd) {
    if (!cwd.empty() && cwd.back() == '\\') cwd.pop_back();
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd;
}

void GameMotifPath(const std::string& argument, std::string* directory, std::string* file) {
    std::string path = argument;
    // The length test must come first: for a shorter name size() - 4 would wrap round and substr
    // would throw. The ending matches in either case, so "big/MOTIF.DEF" is taken as a file, while
    // "big" becomes "big/system.def".
    if (!(path.size() >= 4 && StrEqualI(std::string_view(path).substr(path.size() - 4), ".def")))
        path += "/system.def";
    std::string folder;
    PathSplit(path, file, &folder);
    *directory = "data/" + folder;
}

// Takes the record by value, so GameMain's copy stays as parsed for the storyboard and the quick
// match.
void GameInit(StartupArgs args, int32_t* menuMode) {
    StartSdl();

    LogPrintf("Allocating game variables\n");
    // The nothrow form gives null instead of an exception, which is what the test below relies on.
    Game = new (std::nothrow) GameVars();
    if (!Game) {
        OutOfMemoryFlag = 1;
        fputs("Can't allocate game variables.\n\n", stdout);
        exit(1);
    }
    Game->workDir = GameWorkDir(PlatformGetCwd());

    LogPrintf("Reading configuration file...");
    if (!CfgLoad()) {
        ErrorMessage.Append("\nError reading data/zemra.cfg");
        FatalExit();
    }
    // What a configuration that loaded leaves in the error text was logged or
    // matters no more: a later report must not begin with it.
    ErrorMessage.Clear();
    LogPrintf("OK\n");

    Settings& s = Game->settings;
    // Must precede InitSound, which reads playMp3.
    if (args.noMusic) {
        s.playCda = s.playMp3 = s.playMidi = s.playMod = 0;
        Game->noMusic = 1;
    }
    // Opened here, but the result waits in a local until GameVarsInit has made the fight record
    // that holds it.
    const int matchLog = StartMatchLog(args);
    Game->noJoy = args.noJoy;
    // Stored before GameVarsInit, which seeds the global generator from it.
    Game->globalSeed = args.globalSeed;
    // Index 1 is player 2. Naming that player selects the quick match, and the menu mode is its
    // exact opposite.
    const int32_t quickMatch = args.playerNames[1].empty() ? 0 : 1;
    *menuMode = quickMatch ? 0 : 1;

    LogPrintf("Initializing timer...");
    // The timer may already be running, in which case it is left alone.
    if (!TimerIsStarted()) TimerInit();
    if (TimerUsesPerformanceCounter()) LogPrintf("performance timer enabled...");
    LogPrintf("frequency %lli...", (long long)TimerGetFrequency());
    LogPrintf("OK\n");

    LogPrintf("Initializing keyboard...");
    fputs("Initializing keyboard.\n", stdout);
    KbdInit();
    LogPrintf("configuring...");
    // Key repeats never reach the engine: the input adapter drops them.
    KbdQueueClear();
    LogPrintf("OK\n");

    LogPrintf("Initializing input engine...");
    InputSetDefaultKeys();
    if (!InputInit()) FatalExitf("Can't init input");
    LogPrintf("OK\n");

    InitSound(args);
    InitGraphics();

    LogPrintf("Setting callbacks...");
    GameInstallImports();
    MotifInstallImports();
    PlayerInstallServicesImports();
    TrigInstall();
    LogPrintf("OK\n");
    LogPrintf("Initializing font...");
    if (TTF_Init() != 0) {
        LogPrintf("failed.");
        LibraryErrorMessage.Set(TTF_GetError());
        FatalExit();
    }
    // Fonts outside the content folders are looked up by name when a font
    // loads: there is no fonts folder to record.
    LogPrintf("OK\n");

    LogPrintf("Initializing game variables...");
    // On failure GameVarsInit has already deleted Game, so nothing on that path may use Game or s,
    // which refers into it.
    if (!GameVarsInit()) FatalExit();
    // The run's command-line values that live in the game's own record.
    FightVars& f = *Fight();
    // Copied for all four players even when not given; -1 then travels on as the mark for no
    // override.
    for (int32_t p = 0; p < kStartupPlayers; ++p) {
        f.overrideAi[p] = args.ai[p];
        f.overrideLife[p] = args.life[p];
        f.overridePower[p] = args.power[p];
    }
    f.speedTest = args.speedTest;
    f.stressTest = args.stressTest;
    f.matchSeed = args.matchSeed;
    f.match.matchLog = matchLog;
    if (matchLog) f.match.matchLogFile = args.matchLogFile;
    f.match.quickMatch = quickMatch;
    LogPrintf("OK\n");
    LogPrintf("Loading system fonts...");
    // Follows GameVarsInit because the small font is also handed to the fight record.
    if (!GameLoadSystemFonts()) FatalExit();
    LogPrintf("OK\n");

    LogPrintf("Loading options...\n");
    CfgSetOptionDefaults();
    CfgLoadOptions();
    LogPrintf("Options loaded OK\n");
    // Applied after CfgLoadOptions, so that the command line wins over the saved options. A level
    // of 0 means not given.
    if (args.aiLevel > 0) s.options.difficulty = args.aiLevel;
    // 0 is a real speed, so "not given" is 999, which fails this range test and leaves the loaded
    // speed alone.
    if (args.speed >= -9 && args.speed <= 9) s.options.gameSpeed = args.speed;

    LogPrintf("Loading system...\n");
    // GameVarsInit sets both names to data/ and system.def, so the command line's motif has to be
    // stored after it.
    if (!args.motif.empty()) GameMotifPath(args.motif, &Game->motifDir, &Game->motifFile);
    if (!MotifLoad()) {
        ErrorMessage.Append("\nError loading system data:");
        ErrorMessage.Append(Game->motifDir);
        ErrorMessage.Append(Game->motifFile);
        FatalExit();
    }
    SndSetVolumes(-1, s.masterWavVolume);
    LogPrintf("System loaded OK\n");
}

// The order matters: what hangs on Game goes before GameVarsFree deletes it, the fonts are freed
// in there before TTF_Quit, and the frame buffer before GfxQuit. SDL itself goes last.
void GameDeinit(int32_t menuMode) {
    const int64_t start = Game ? Game->startTime : 0;
    const int64_t end = TimerGetTime();
    // The timer counts hundredths of a second, so 1234 ticks are logged as 12.340 sec.
    const uint32_t elapsed = uint32_t(end - start);
    LogPrintf("Frames      : %u\nTime elapsed: %.3f sec\n", unsigned(Game ? Game->gameTime : 0),
              double(elapsed) / 100.0);
    LogPrintf("ticks: %lu, tps: %lu, start %lu, end %lu\n", (unsigned long)elapsed, 100ul,
              (unsigned long)start, (unsigned long)end);
    LogPrintf("\n");

    LogPrintf("Clearing player cache...");
    PrecacheCancel();
    CharCacheClear();
    LogPrintf("OK\n");
    LogPrintf("Freeing character info...");
    SelectFreeCharTable();
    LogPrintf("OK\n");
    // The stages come from the select file, which only a menu run loads.
    if (menuMode) {
        LogPrintf("Freeing select screen...");
        SelectFreeStages();
        LogPrintf("OK\n");
    }
    LogPrintf("Freeing fight data...");
    FightFree();
    LogPrintf("OK\n");
    LogPrintf("Freeing system data...");
    MotifFree();
    LogPrintf("OK\n");
    LogPrintf("Freeing game variables...");
    GameVarsFree();
    LogPrintf("OK\n");
    LogPrintf("Deinitializing input...");
    InputDeinit();
    LogPrintf("pad...");
    PadDeinit();
    LogPrintf("keyboard...");
    KbdClear();
    KbdQueueClear();
    LogPrintf("OK\n");
    TTF_Quit();
    LogPrintf("Removing callbacks...OK\n");
    LogPrintf("Deintializing timer...");
    TimerDeinit();
    LogPrintf("OK\n");
    LogPrintf("Deinitializing graphics...");
    GfxQuit();
    LogPrintf("OK\n");
    LogPrintf("Deinitializing CDA...MP3...");
    SndStreamEnable(0);
    LogPrintf("sound...");
    SndDeinit();
    LogPrintf("OK\n");
    SDL_Quit();
}

int GameMain(int argc, char** argv, int32_t seed) {
    // Every start writes its own status log in the working folder: a log
    // left open by whatever ran before in this process (in another folder,
    // or closed by an earlier run) would swallow this run's lines.
    LogReset();
    LogPrintf("Parsing command line...\n");
    StartupArgs args;
    CmdlineParse(&args, argc, argv);
    // Overrides the parsed seed before GameInit takes its copy of the record.
    if (seed != 0) args.globalSeed = seed;
    LogPrintf("Parse command line OK\n");

    LogPrintf("Initializing...\n");
    int32_t menuMode = 0;
    GameInit(args, &menuMode);
    LogPrintf("Initialize OK\n");

    LogPrintf("Set up graphics...");
    GfxSetRenderTarget(Game->frameBuffer);
    GfxClear(0);
    // The corners are the first and last pixel: a 640 x 480 screen gives 0, 0 to 639, 479.
    GfxSetClipRect(0, 0, Game->settings.width - 1, Game->settings.height - 1);
    LogPrintf("timer...");
    TimerResetFPS();
    TimerSetTickRate(kTickRate);
    // Taken after the start-up, so the elapsed time that GameDeinit logs leaves out loading.
    Game->startTime = TimerGetTime();
    LogPrintf("OK\n");

    // A storyboard from the command line is the whole run: no character table, no main loop,
    // straight to the shutdown.
    if (!args.storyboard.empty()) {
        SceneStoryboardPlay(args.storyboard.c_str());
    } else {
        if (menuMode) PlayMotifStoryboard(MotifGet()->logoStoryboard);
        LogPrintf("Initializing character info...");
        // Both the select file and the quick match come after this table is allocated.
        if (!SelectAllocCharTable()) FatalExit();
        LogPrintf("OK\n");
        if (menuMode) {
            LoadSelectFile(MotifGet()->selectFile);
        } else {
            LogPrintf("Playing quick VS.\n");
            GameQuickVsSetup(&args);
        }
        LogPrintf("\nEntering main loop");
        LogPrintf("\n");
        GameMainLoop(menuMode);
        ScriptLoadFatalRaise();
        LogPrintf("Returned from main loop");
        LogPrintf("\n");
    }

    LogPrintf("Deinitializing...\n");
    GameDeinit(menuMode);
    LogPrintf("Successful program termination.\n");
    LogPrintf("close log");
    return 0;
}
