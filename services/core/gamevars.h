// The game-variables block: one record for the whole run, reached through one
// global pointer. Each subsystem adds the groups it owns; records of higher
// subsystems hang off it through pointers to their own types, so that no
// header here includes upward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/config/settings.h"
#include "services/sound/music.h"

struct CharTable;
struct FightVars;
struct Font;
struct Motif;
struct PrecacheState;
struct SelectVars;

// The global AssertSpecial flags, by index into GameVars::globalSpecial.
enum : int32_t {
    kGlobalIntro = 0,
    kGlobalRoundNotOver,
    kGlobalNoKo,
    kGlobalNoKoSnd,
    kGlobalNoKoSlow,
    kGlobalNoMusic,
    kGlobalNoShadow,
    kGlobalTimerFreeze,
    kGlobalNoBarDisplay,
    kGlobalNoBg,
    kGlobalNoFg,
    kGlobalSpecialCount,
};

// A running Pause (index 0) or SuperPause (index 1), as the controllers set it.
struct PauseRecord {
    uint32_t ownerMask[5];  // palette owners of the pausing player (SuperPause only)
    int32_t darken;         // SuperPause only
    int32_t time;           // ticks left
    int32_t pauseBg;        // the stage background stands still
    int32_t endCmdBufTime;
};
struct FightData;
struct PalList;
struct Player;
struct SpriteSet;
struct TextRing;

struct GameVars {
    // Working directory: the current directory at start-up, ending in "/".
    // The fatal exit changes back to it before it reports.
    std::string workDir;
    // 1 when a file could be written in the working directory (learned-AI
    // hints are saved only then).
    int32_t canWrite = 0;
    // The engine version, packed as definition files' versions are (1.0).
    int32_t engineVersion[2] = {0, 0};
    // The tick-timer time when the main loop started (hundredths).
    int64_t startTime = 0;
    int64_t startCalendarTime = 0;  // seconds, when the game variables were made
    // The command line's seed of the global generator; 0 seeds from the clock.
    int32_t globalSeed = 0;

    // Motif location: the motif's system definition file name and its folder,
    // ending in "/".
    std::string motifFile;
    std::string motifDir;
    // The motif itself (owned by the game, made by MotifLoad:
    // game/screens/motif.h).
    Motif* motif = nullptr;

    // Timing: ticks since start-up (advanced by the game loop unless paused,
    // never reset per match) and the frame pacing. frameSkip is -1 for
    // automatic skipping, else the frames skipped after each drawn one.
    int32_t gameTime = 0;
    int32_t frameSkip = -1;
    int32_t skipCounter = 0;
    int32_t skipDraw = 0;  // 1: the next frame is not drawn
    int32_t paused = 0;    // the per-tick copy of the pause toggle
    // The running Pause or SuperPause controller: -1 none, 0 Pause, 1 SuperPause.
    int32_t activePause = -1;
    PauseRecord pauses[2] = {};
    // Set by the AssertSpecial controllers, cleared by every fight tick.
    uint8_t globalSpecial[kGlobalSpecialCount] = {};
    // Slow motion: while the accumulator is not 0 the fight does not advance,
    // nor do the timers of effects.
    int32_t slowMotionAccumulator = 0;

    // Settings: the configuration and the options.
    Settings settings;

    // Sound: the music slot of the menus, screens and storyboards; noMusic is
    // set from the command line.
    BgmSlot bgm;
    int32_t noMusic = 0;

    // Stage floor: the y of the floor on the screen, game units; read by the
    // players, projectiles, explods and shadows.
    int32_t groundLine = 0;

    // Player table: the slot count (4 + helpermax), fixed when a stage loads.
    int32_t slotCount = 0;
    // Players by slot, slotCount + 1 entries: slot 0 is never used, 1 to 4 are
    // the root players (side 1 has 1 and 3, side 2 has 2 and 4), the rest are
    // helper slots. Loops over the players walk firstActive..lastActive and
    // skip empty or inactive slots; with no active player the range is (0, -1).
    std::vector<Player*> players;
    int32_t activeCount = 0;
    int32_t firstActive = 0;
    int32_t lastActive = -1;
    // Each new Player takes this id; reset to 0 at the start of every match.
    int32_t playerIdCounter = 0;
    // The fight tick's marks: which slots ran this tick (slotCount + 1
    // entries), and whether a helper was made this tick.
    std::vector<uint8_t> ranThisTick;
    int32_t helperCreatedThisTick = 0;
    // The collision pass: the players it lists this tick, null-terminated,
    // and their count; and the serial number of the next HitDef application,
    // unique in the run.
    static constexpr int32_t kHitPassListMax = 64;
    Player* hitPassList[kHitPassListMax + 1] = {};
    int32_t hitPassCount = 0;
    int32_t hitDefSerial = 0;

    // Drawing: the frame buffer every screen composes into (made by the
    // start-up) and the palette registry of a fight (made by the start-up,
    // filled per match).
    SpriteSet* frameBuffer = nullptr;
    PalList* palList = nullptr;

    // The fight data: the fight screen's definition and state, the common
    // effects and the two explod pools (owned by the game, made by FightLoad:
    // game/fight/fightscreen.h).
    FightData* fightData = nullptr;

    // Debug: the debug console, 8 lines (owned; made by the start-up).
    TextRing* console = nullptr;
    // The system fonts (owned; made by the start-up): the debug console's and
    // the small font of the built-in texts.
    Font* debugFont = nullptr;
    Font* smallFont = nullptr;
    // The options screen's font; the small font when it has none of its own.
    Font* optionsFont = nullptr;

    // Test modes: ticks run as fast as the machine allows.
    int32_t unthrottled = 0;

    // Window: 1 while the window has the input focus; set at start-up and
    // by the event pump.
    int32_t windowHasFocus = 0;

    // Command-line overrides: joysticks disabled (-nojoy).
    int32_t noJoy = 0;

    // The game's own groups (stage, camera, rounds, fight loop), owned by the
    // game: game/fight/fight_vars.h.
    FightVars* fight = nullptr;

    // The character table (character/char/char_slot.h) and the select file's
    // records: select cells, stage list, arcade order (game/screens/select_file.h).
    // Made by the start-up.
    CharTable* charTable = nullptr;
    SelectVars* select = nullptr;
    // The pre-caching request record (character/char/precache.h).
    PrecacheState* precache = nullptr;
};

// Null until start-up allocates the block and again after it is freed.
extern GameVars* Game;
