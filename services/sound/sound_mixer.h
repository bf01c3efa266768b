// The few mixer calls the sound and music code makes, gathered in one record so
// that a test can watch (or replace) exactly what reaches the mixer while the
// logic above runs unchanged. SndMixer starts out holding the real calls.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>

struct SndMixerCalls {
    // Device and channels.
    int (*openAudio)(int frequency, uint16_t format, int channels, int chunkSize);
    void (*closeAudio)();
    int (*allocateChannels)(int count);
    int (*masterVolume)(int volume);
    // Chunks. The loader never closes the stream it is given.
    Mix_Chunk* (*loadWav)(SDL_RWops* src);
    void (*freeChunk)(Mix_Chunk* chunk);
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*haltChannel)(int channel);
    int (*playing)(int channel);
    int (*volume)(int channel, int volume);
    int (*setPanning)(int channel, uint8_t left, uint8_t right);
    // The one music channel.
    Mix_Music* (*loadMusic)(const char* path);
    void (*freeMusic)(Mix_Music* music);
    int (*playMusic)(Mix_Music* music, int loops);
    void (*pauseMusic)();
    void (*resumeMusic)();
    int (*haltMusic)();
    int (*volumeMusic)(int volume);
};

// The calls of SDL_mixer itself.
SndMixerCalls SndMixerReal();

extern SndMixerCalls SndMixer;
