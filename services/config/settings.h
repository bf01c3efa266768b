// The configuration and option values of the run, read from "data/zemra.cfg"
// at start-up and kept in the game variables (Game->settings). A freshly made
// record holds the defaults, so code that runs without a configuration file
// (tests, tools) sees the values an absent key would give.
#pragma once

#include <cstdint>
#include <string>

#include "services/core/util.h"
#include "services/input/keymap.h"

// [Rules]
constexpr int32_t kGameTypeVersus = 0;  // gametype "v..."
constexpr int32_t kGameTypeM = 1;       // gametype "m..."
constexpr float kDefaultAttackLifeToPowerMul = 3.0f;
constexpr float kDefaultGetHitLifeToPowerMul = 2.0f;
constexpr float kDefaultSuperTargetDefenceMul = 1.0f;

// [Config]
constexpr int32_t kLanguageMaxLength = 256;
constexpr int32_t kLanguageCodeLength = 3;
constexpr int32_t kDefaultGameWidth = 640;
constexpr int32_t kDefaultGameHeight = 480;
constexpr int32_t kMinGameSize = 1;  // several modules divide by the game size
constexpr int32_t kDefaultGameSpeed = 60;
constexpr int32_t kDefaultDrawShadows = 1;
constexpr int32_t kMinAfterImageMax = 1;
constexpr int32_t kMinLayeredSpriteMax = 32;
constexpr int32_t kMinSpriteDecompressionBufferSize = 128;  // kilobytes
constexpr int32_t kMinExplodMax = 8;
constexpr int32_t kMinSysExplodMax = 8;
constexpr int32_t kMinHelperMax = 4;
constexpr int32_t kMaxHelperMax = 56;
constexpr int32_t kMinPlayerProjectileMax = 5;
constexpr int32_t kMinPlayerPalMax = 12;

// [Debug]
constexpr int32_t kStartStageMaxLength = 512;

// [Video]: video flag bits and render modes.
constexpr int32_t kVideoFlagDirectX = 1;     // rendermode "directx"
constexpr int32_t kVideoFlagFullscreen = 2;  // fullscreen = 1
constexpr int32_t kVideoFlagPageFlip = 4;    // blitmode = pageflip
constexpr int32_t kRenderModeSystem = 0;
constexpr int32_t kRenderModeOpenGl = 2;

// [Sound]
constexpr int32_t kDefaultSound = 1;
constexpr int32_t kDefaultStereoEffects = 1;
constexpr int32_t kDefaultPanningWidth = 160;
constexpr int32_t kDefaultMasterWavVolume = 200;
constexpr int32_t kDefaultWavVolume = 175;
constexpr int32_t kDefaultMidiVolume = 0;
constexpr int32_t kDefaultMp3Volume = 175;
constexpr int32_t kDefaultModVolume = 175;
constexpr int32_t kDefaultPlayMusicKind = 1;  // playcda, playmp3, playmidi, playmod
constexpr int32_t kDefaultWavChannels = 8;

// [Options]
constexpr int32_t kDefaultDifficulty = 4;
constexpr int32_t kDefaultOptionLife = 100;
constexpr int32_t kDefaultOptionTime = 99;
constexpr int32_t kDefaultOptionGameSpeed = 0;
constexpr int32_t kDefaultOptionWavVolume = 50;
constexpr int32_t kDefaultOptionMidiVolume = 50;
constexpr int32_t kDefaultTeam1VS2Life = 200;  // what the options screen offers first
constexpr int32_t kDefaultTeamLoseOnKO = 0;
constexpr int32_t kMotifPathMaxLength = 512;
constexpr const char* kDefaultMotifPath = "data/system.def";

// The player-adjustable options: the [Options] group the options screen edits.
struct GameOptions {
    int32_t difficulty = kDefaultDifficulty;        // computer level 1 to 8
    int32_t life = kDefaultOptionLife;              // per cent
    int32_t time = kDefaultOptionTime;              // round time
    int32_t gameSpeed = kDefaultOptionGameSpeed;    // added to the tick rate in steps of 5
    int32_t wavVolume = kDefaultOptionWavVolume;    // 50 = 100 %
    int32_t midiVolume = kDefaultOptionMidiVolume;  // 50 = 100 %
    int32_t team1VS2Life = kDefaultTeam1VS2Life;    // per cent, a lone player against a team
    int32_t teamLoseOnKO = kDefaultTeamLoseOnKO;
};

struct Settings {
    // [Rules]
    int32_t gameType = kGameTypeVersus;
    float attackLifeToPowerMul = kDefaultAttackLifeToPowerMul;
    float getHitLifeToPowerMul = kDefaultGetHitLifeToPowerMul;
    float superTargetDefenceMul = kDefaultSuperTargetDefenceMul;

    // [Config]
    std::string language;      // as written, at most 256 characters
    std::string languageCode;  // its first three characters (CfgSetLanguage)
    int32_t gameWidth = kDefaultGameWidth;
    int32_t gameHeight = kDefaultGameHeight;
    CoordSpace gameCoord = {float(kDefaultGameWidth), float(kDefaultGameHeight),
                            float(kDefaultGameHeight) / float(kDefaultGameWidth),
                            float((kDefaultGameWidth - 1) / 2), float((kDefaultGameHeight - 1) / 2)};
    int32_t gameSpeed = kDefaultGameSpeed;  // base tick rate of a match
    int32_t drawShadows = kDefaultDrawShadows;
    int32_t afterImageMax = kMinAfterImageMax;
    int32_t layeredSpriteMax = kMinLayeredSpriteMax;
    int32_t spriteDecompressionBufferSize = kMinSpriteDecompressionBufferSize;  // kilobytes
    int32_t explodMax = kMinExplodMax;
    int32_t sysExplodMax = kMinSysExplodMax;
    int32_t helperMax = kMinHelperMax;  // the player table has helperMax + 4 slots
    int32_t playerProjectileMax = kMinPlayerProjectileMax;
    int32_t playerPalMax = kMinPlayerPalMax;
    int32_t firstRun = 0;

    // [Debug]
    int32_t debug = 0;
    int32_t allowDebugMode = 0;
    int32_t allowDebugKeys = 0;
    int32_t speedup = 0;  // start unthrottled (only read with debug on)
    std::string startStage;

    // [Video]
    int32_t width = kDefaultGameWidth;
    int32_t height = kDefaultGameHeight;
    int32_t depth = 0;
    int32_t vretrace = 0;
    int32_t videoFlags = 0;  // kVideoFlag* bits
    int32_t renderMode = kRenderModeSystem;

    // [Sound]. sound is also the run's sound-on flag: the start-up clears it
    // when sound is switched off or the mixer cannot be opened.
    int32_t sound = kDefaultSound;
    int32_t stereoEffects = kDefaultStereoEffects;
    int32_t panningWidth = kDefaultPanningWidth;
    int32_t pauseBgmOnDefocus = 0;
    int32_t masterWavVolume = kDefaultMasterWavVolume;
    int32_t wavVolume = kDefaultWavVolume;
    int32_t midiVolume = kDefaultMidiVolume;
    int32_t mp3Volume = kDefaultMp3Volume;
    int32_t modVolume = kDefaultModVolume;
    int32_t playCda = kDefaultPlayMusicKind;
    int32_t playMp3 = kDefaultPlayMusicKind;
    int32_t playMidi = kDefaultPlayMusicKind;
    int32_t playMod = kDefaultPlayMusicKind;
    int32_t wavChannels = kDefaultWavChannels;

    // [Misc]
    int32_t playerCache = 0;  // the character cache holds playerCache + 2
    int32_t precache = 0;
    int32_t unloadSystem = 0;
    int32_t pauseOnDefocus = 0;

    // [Arcade]: the AI ramps are pairs "%i,%i".
    int32_t aiRandomColor = 0;
    int32_t aiCheat = 0;
    int32_t arcadeAiRampStart[2] = {0, 0};
    int32_t arcadeAiRampEnd[2] = {0, 0};
    int32_t teamAiRampStart[2] = {0, 0};
    int32_t teamAiRampEnd[2] = {0, 0};
    int32_t survivalAiRampStart[2] = {0, 0};
    int32_t survivalAiRampEnd[2] = {0, 0};

    // [Input] and the key maps, by player (0 = player 1). The configured maps
    // are what the file holds; the active pad map is what the input engine
    // uses ("none" everywhere for a player without a joystick); the internal
    // maps hold each player's fixed internal codes.
    int32_t useKeyboard[2] = {0, 0};
    int32_t joystickType[2] = {0, 0};        // as the options screen edits them
    int32_t activeJoystickType[2] = {0, 0};  // as the input engine uses them
    int32_t usesJoystick[2] = {0, 0};        // active type is not 0
    KeyMap keyMap[2];
    KeyMap padMap[2];
    KeyMap activePadMap[2];
    KeyMap internalMap[2];

    // [Options]
    GameOptions options;
    int32_t optionsLoaded = 0;  // set by CfgLoadOptions
    std::string motifPath = kDefaultMotifPath;
};

// Outside the game variables: read by the sound mixer and the file loaders.
extern int32_t SndStereoSign;  // 1, or -1 with [Sound] reversestereo
extern int32_t
    CfgBufferedRead;  // [Misc] bufferedread: sound, sprite, select and stage loaders read whole files
