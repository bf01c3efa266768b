/*
 * Fills one record of function pointers with SDL_mixer's calls, so sound code reaches the library
 * through SndMixer and not directly. Some entries point straight at the library function; the
 * others go through small forwarding wrappers with the signature the record declares.
 */
#include "services/sound/sound_mixer.h"

namespace {

int OpenAudio(int frequency, uint16_t format, int channels, int chunkSize) {
    return Mix_OpenAudio(frequency, format, channels, chunkSize);
}
// The stream stays with the caller: the mixer's non-WAV loaders are known to
// leak a stream they were asked to close.
Mix_Chunk* LoadWav(SDL_RWops* src) {
    // The 0 tells SDL_mixer not to close src, so the caller must close it whether or not loading
    // succeeds.
    return Mix_LoadWAV_RW(src, 0);
}
int PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return Mix_PlayChannel(channel, chunk, loops);
}
int HaltChannel(int channel) {
    return Mix_HaltChannel(channel);
}
int Playing(int channel) {
    return Mix_Playing(channel);
}
int Volume(int channel, int volume) {
    return Mix_Volume(channel, volume);
}
int SetPanning(int channel, uint8_t left, uint8_t right) {
    return Mix_SetPanning(channel, left, right);
}
void PauseMusic() {
    Mix_PauseMusic();
}
void ResumeMusic() {
    Mix_ResumeMusic();
}

}  // namespace

SndMixerCalls SndMixerReal() {
    // The braces null every pointer, so a member added to the record but not assigned below would
    // crash when called.
    SndMixerCalls calls{};
    calls.openAudio = OpenAudio;
    calls.closeAudio = Mix_CloseAudio;
    calls.allocateChannels = Mix_AllocateChannels;
    calls.masterVolume = Mix_MasterVolume;
    calls.loadWav = LoadWav;
    calls.freeChunk = Mix_FreeChunk;
    calls.playChannel = PlayChannel;
    calls.haltChannel = HaltChannel;
    calls.playing = Playing;
    calls.volume = Volume;
    calls.setPanning = SetPanning;
    calls.loadMusic = Mix_LoadMUS;
    calls.freeMusic = Mix_FreeMusic;
    calls.playMusic = Mix_PlayMusic;
    calls.pauseMusic = PauseMusic;
    calls.resumeMusic = ResumeMusic;
    calls.haltMusic = Mix_HaltMusic;
    calls.volumeMusic = Mix_VolumeMusic;
    return calls;
}

// Filled during start-up initialisation; a static initialiser in another source file may run
// earlier and find null pointers.
SndMixerCalls SndMixer = SndMixerReal();
