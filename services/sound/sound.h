// Sound effects: tables of samples keyed by (group, number), loaded from SND
// archives or single WAV files, played through 256 logical channels that
// borrow the mixer's real channels while they sound.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/config/settings.h"
#include "services/core/containers.h"

struct SndSample {
    int32_t used = 1;
    int32_t kind = 1;  // 1: a loaded mixer chunk
    int32_t reserved = 0;
    Mix_Chunk* chunk = nullptr;
};

// One owner's sounds: tag = group, key = number.
struct SndTable {
    Pool<SndSample>* pool = nullptr;
};

struct SndChannel {
    // 0 at start and after a stop; -1 once reaped, and while a keyless sound plays.
    int32_t ownerKey = 0;
    int32_t mixerChannel = -1;
    Mix_Chunk* chunk = nullptr;
    int32_t volume = 0;  // 0..255
};

constexpr int32_t kSndChannelCount = 256;
// More mixer channels than logical ones could never be used.
constexpr int32_t kSndMaxMixerChannels = kSndChannelCount;

struct SndSystem {
    int32_t initialised = 0;
    int32_t mixerChannelCount = 0;
    std::vector<SndChannel> channels;  // kSndChannelCount while initialised
    // Master volumes 0..255 from SndSetVolumes; -1 until set.
    int32_t effectsVolume = -1;
    int32_t musicVolume = -1;
};

extern SndSystem SndSys;
// The stereo sign (SndStereoSign) and the buffered-read flag (CfgBufferedRead)
// live with the settings.

struct MFstream;
struct TextParser;

// Mixer.
int SndInit(int32_t wavChannels);
void SndDeinit();

// Sound tables.
SndTable* SndTableCreate(int32_t n);
int SndTableAdd(SndTable* table, int32_t group, int32_t number, Mix_Chunk* chunk);
void SndTableFree(SndTable* table);

// Sound files. Failures give null and leave no message; callers report them.
// A ".wav" file becomes a table of one sound, (0, 0); a ".snd" file an archive.
SndTable* SndLoadFile(const char* path);
// An archive from the stream's position on; one bad sound fails it whole.
SndTable* SndLoadSnd(MFstream* stream);
// One WAV from the stream's position (a file or memory stream); the position
// is kept. A WAV the mixer refuses is cleaned and tried once more.
Mix_Chunk* SndLoadWavChunk(MFstream* stream);
// An owned memory stream holding the cleaned copy of the WAV at the stream's
// position, or null; the stream's position is kept.
MFstream* SndSanitizeWav(MFstream* stream);
// A sound reference "group, number" of a definition file: the number of values
// read. The group is -1 (no sound) unless the key gives one; the number is
// left as it was unless the key gives it.
int TPGetSndPair(int32_t* group, int32_t* number, TextParser* parser, std::string_view key);

// Channels; while the mixer is closed they do nothing and report -1 or 0.
int32_t SndPlay(int32_t key, SndTable* table, int32_t group, int32_t number);
int32_t SndPrepare(int32_t key, SndTable* table, int32_t group, int32_t number);
void SndChannelStart(int32_t channel);
void SndStop(int32_t key);
void SndStopAll();
int SndIsPlaying(int32_t key);
int32_t SndFindChannel(int32_t key);
int32_t SndFindFreeChannel();
int32_t SndFindFreeMixerChannel();
void SndChannelSetVolume(int32_t volume, int32_t channel);
void SndChannelSetPan(int32_t channel, int32_t pan);

// Game functions. "Sound is on" is the settings' sound flag.
// Plays on any free channel while sound is on, the game is not paused and the
// group is not -1.
void SndPlayIfEnabled(SndTable* table, int32_t group, int32_t number);
// The same, at volume + [Sound] wavvolume and, with stereo effects on, panned
// from the screen position x (game units from the screen centre).
void SndPlayPlayerSound(SndTable* table, int32_t group, int32_t number, int32_t x, int32_t volume);
// -127..127 from a screen position in game units relative to the centre.
int32_t SndPanFromX(int32_t x);
// The channel key of a player's numbered sound channel; -1 for channel -1.
int32_t SndPlayerChannel(int32_t channel, int32_t playerSlot);
// The effects and music master volumes from the options (50 = 100 %); -1
// leaves one unchanged. The effects master is the mixer's master volume for
// every channel; the music master is the volume of MIDI music.
void SndSetVolumes(int32_t music, int32_t effects);
