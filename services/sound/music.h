// Background music: one piece at a time per slot, chosen by file name, all
// through the mixer's one music channel. MIDI and modules are loaded and then
// played; mp3 and ogg stream from the moment they load; a ".da" name is a CD
// track, which is only recorded (there is no CD audio here).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>

struct TextParser;

enum BgmKind : int32_t {
    kBgmNone = 0,
    kBgmMidi = 1,
    kBgmModule = 2,  // mod, s3m, xm
    kBgmStream = 3,  // mp3, ogg
    kBgmCdTrack = 4,
};

constexpr size_t kBgmNameMax = 511;

// The holder of a loaded module.
struct SndModule {
    Mix_Music* music = nullptr;
};

struct BgmSlot {
    int32_t kind = kBgmNone;
    Mix_Music* midi = nullptr;    // kind 1
    SndModule* module = nullptr;  // kind 2
    int32_t cdTrack = 0;          // kind 4
    int32_t pausedByGame = 0;
    int32_t pausedByFocus = 0;
    int32_t volumeOffset = 0;  // added to the kind's configured volume
    int32_t playing = 0;
    int32_t loop = 0;
    std::string name;  // the loaded file, at most 511 characters
};

// A music key as read from a definition file.
struct BgmParam {
    std::string name;
    int32_t loop = 1;
};

// The two music layers. The streamed layer is switched on at start-up when
// the mixer opened with sound on and [Sound] playmp3 set; while it is off mp3
// and ogg music load nothing.
struct SndMusicLayers {
    int32_t moduleOn = 0;      // on while a module is loaded
    int32_t moduleVolume = 0;  // mixer units 0..128
    int32_t streamOn = 0;
    int32_t streamVolume = 0;  // mixer units
    int32_t streamPaused = 0;
    Mix_Music* stream = nullptr;
    Mix_Music* midi = nullptr;  // the MIDI piece last started, which the music master volume reaches
};

extern SndMusicLayers SndMusic;

int BgmReadParam(TextParser* parser, BgmParam* parameter, const char* key);
int BgmChange(BgmSlot* slot, const char* name, int32_t loop);
int BgmChangeGlobal(const char* name, int32_t loop);
void BgmStopGlobal();
int BgmLoad(const char* name, BgmSlot* slot, int32_t loop);
void BgmPlay(BgmSlot* slot);
void BgmStop(BgmSlot* slot);
void BgmPauseGame(BgmSlot* slot);
void BgmPauseFocus(BgmSlot* slot);
void BgmResumeGame(BgmSlot* slot);
void BgmResumeFocus(BgmSlot* slot);
int32_t BgmGetVolume(const BgmSlot* slot);
void BgmSetVolume(int32_t volume, BgmSlot* slot);
void BgmFadeStep(BgmSlot* slot);

SndModule* SndModLoad(const char* name);
void SndModSetVolume(int32_t volume);
int SndStreamPlay(const char* name, int32_t loop);
void SndStreamStop();
void SndStreamSetVolume(int32_t volume);

// Start-up switches the streamed layer on; shutdown switches it off, which
// stops and frees the streamed music.
void SndStreamEnable(int32_t on);
// For the fatal exit: forget the streamed music without freeing it (the mixer
// may be in any state) and close the sound, silencing everything.
void SndFatalShutdown();
