// The game's own groups of the game variables: the stage and its background,
// the camera, the rounds, the teams, the random generators and the flags of
// the fight loop. One record, hung off Game->fight by FightVarsCreate and
// freed by FightVarsFree.
#pragma once

#include <cstdint>
#include <string>

#include "game/fight/camera.h"
#include "game/fight/match.h"
#include "game/fight/rand.h"
#include "game/fight/round.h"
#include "game/fight/round_config.h"
#include "game/fight/stage.h"
#include "game/fight/team.h"
#include "graphics/anim/game_anim.h"
#include "graphics/effect/pal_list.h"
#include "services/core/containers.h"

struct AfterImage;
struct BgSet;
struct ExplodPool;
struct Font;
struct SndTable;
struct SpriteLayer;

// Screen modes.
constexpr int32_t kScreenNone = 0;
constexpr int32_t kScreenFight = 4;
constexpr int32_t kScreenWin = 6;
constexpr int32_t kScreenSurvivalResults = 7;

// Game types.
constexpr int32_t kGameNormal = 0;
constexpr int32_t kGameSurvival = 1;
constexpr int32_t kGameWatch = 2;
constexpr int32_t kGameTraining = 3;

// The grey bars of the round intro: on, height in pixels, pixels per tick.
struct GreyBars {
    int32_t on;
    int32_t height;
    int32_t speed;
};

// The training menu: the shown page (0 to 2), the current item and value,
// and each page's item values (item 0 of every page is the page itself).
constexpr int32_t kTrainingPages = 3;
constexpr int32_t kTrainingItemsMax = 5;
struct TrainingMenuState {
    int32_t page;
    int32_t item;
    int32_t value;
    int32_t values[kTrainingPages][kTrainingItemsMax];
};

// The demo fight; its settings are the motif's [Demo Mode].
struct DemoState {
    int32_t running;
    int32_t fightTick;  // ticks of round state 2 since the demo fight began
    int32_t cycles;
    int32_t introPlayed;  // the motif's intro storyboard has played
};

struct FightVars {
    // Stage choice, set by the match flow before StageLoad (512 characters each).
    std::string stagePath;
    std::string stageMusicOverride;
    Stage stage{};
    BgSet* stageBg = nullptr;  // owned
    PalFxEffect stageBgPalFx;  // BGPalFX
    PalFxEffect screenPalFx;
    int32_t baseGroundLine = 0;  // game units
    int32_t groundLinkId = -1;   // [StageInfo] zoffsetlink, -1 none

    Camera camera{};
    RoundState round{};
    RoundConfig roundConfig;
    Team teams[2]{};
    Lineup currentLineups[2]{};  // copies of the fighting line-ups
    MatchState match{};          // the match flow's (game/fight/match.h)

    int32_t screenMode = kScreenNone;
    int32_t leaveMatch = 0;
    int32_t hitPass = 0;      // the hit pass runs only while set
    int32_t noKo = 0;         // training and demo fights: no KO is recorded
    int32_t playerInput = 1;  // players read their commands only while set
    int32_t gameType = kGameNormal;
    // The title menu's last choice (its item index) and who chose it (0 or 1).
    int32_t menuMode = 0;
    int32_t menuChooser = 0;
    int32_t arcadeSide = 0;  // 0 none, else the human's side
    int32_t survivalSide = 0;

    // Requests of the debug keys, served at the top of the next tick.
    int32_t roundResetRequest = 0;
    int32_t matchReloadRequest = 0;
    // Test modes from the command line: speed test, stress test (0 or -1 none).
    int32_t speedTest = 0;
    int32_t stressTest = 0;
    int32_t singleStep = 0;  // Scroll Lock runs one tick while paused
    // The game's event ring: the button events of this tick, filled by the
    // hotkey pass and read by the fight tick (32 entries).
    EventRing events;

    // Display flags.
    int32_t fightScreenDisplay = 1;
    int32_t debugDisplay = 0;
    int32_t debugPlayerIndex = 0;
    int32_t clsnDisplay = 0;
    int32_t screenshotPending = 0;
    int32_t trainingMenuVisible = 0;
    TrainingMenuState training{};
    GreyBars greyBars{};

    // EnvColor: the fill goes under the players when under is set.
    int32_t envColorUnder = 0;
    uint32_t envColorColour = 0;
    int32_t envColorTime = 0;

    DemoState demo{};
    // The title menu's choice: the item, which is the menu mode of the run
    // (0 arcade to 10 exit), and the player who chose it (0 or 1).
    int32_t menuItem = 0;
    int32_t menuPlayer = 0;

    // Per-player command-line overrides of players 1 to 4; -1 not given.
    int32_t overrideAi[4] = {-1, -1, -1, -1};
    int32_t overrideLife[4] = {-1, -1, -1, -1};
    int32_t overridePower[4] = {-1, -1, -1, -1};

    // Random generators; the match seed is the command line's (0 none).
    RandGen randGlobal{};
    RandGen randMatch{};
    int32_t matchSeed = 0;

    // Drawing, made by FightVarsCreate: the sprite priority layer the players
    // draw through and the persistent game animations.
    SpriteLayer* spriteLayer = nullptr;
    GameAnimArray* gameAnims = nullptr;
    // Made elsewhere (not owned): the afterimage pool, the two explod pools
    // and the sounds of the fight screen.
    Pool<AfterImage>* afterImages = nullptr;
    ExplodPool* charExplods = nullptr;
    ExplodPool* screenExplods = nullptr;
    SndTable* fightSounds = nullptr;
    Font* smallFont = nullptr;  // the "PAUSED" box's text
};

// Game->fight, or null before FightVarsCreate (or without Game).
FightVars* Fight();
// Makes the record for Game (keeping one that exists): 1, or 0 with the
// reason in ErrorMessage.
int FightVarsCreate();
// Frees the record and what it owns (the stage background and music, the
// sprite layer, the game animations).
void FightVarsFree();

constexpr int32_t kGameEventRingSize = 32;
