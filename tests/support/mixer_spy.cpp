/*
 * Puts a table of wrappers into SndMixer that note each call in the active spy and pass it on to
 * the real mixer. LoadWav and PlayMusic can stop short of it when the test asks for a failure. The
 * wrappers are plain functions, so they find the spy through MixerSpy::active, which holds one spy
 * at a time.
 */
#include "tests/support/mixer_spy.h"

#include <SDL.h>

MixerSpy* MixerSpy::active = nullptr;

namespace {

SndMixerCalls& Real() {
    // Taken once, at first use. The wrappers forward to this table and not to SndMixer, which
    // would lead back into them.
    static SndMixerCalls real = SndMixerReal();
    return real;
}

void Record(std::string name, int channel = 0, int a = 0, int b = 0) {
    if (MixerSpy::active) MixerSpy::active->calls.push_back({std::move(name), channel, a, b});
}

std::string ReadAll(SDL_RWops* src) {
    std::string bytes;
    // Remembers where the stream stood and returns there, so the real mixer still reads the same
    // bytes after the spy.
    Sint64 start = SDL_RWtell(src);
    char buf[4096];
    size_t n;
    while ((n = SDL_RWread(src, buf, 1, sizeof buf)) > 0) bytes.append(buf, n);
    SDL_RWseek(src, start, RW_SEEK_SET);
    return bytes;
}

int OpenAudio(int frequency, uint16_t format, int channels, int chunkSize) {
    // Packs two values into the last field: 2 channels with a chunk size of 1024 give 201024. This
    // can be split again while the chunk size is below 100000.
    Record("open", frequency, format, channels * 100000 + chunkSize);
    return Real().openAudio(frequency, format, channels, chunkSize);
}
void CloseAudio() {
    Record("close");
    Real().closeAudio();
}
int AllocateChannels(int n) {
    Record("allocate", n);
    return Real().allocateChannels(n);
}
int MasterVolume(int v) {
    Record("master", v);
    return Real().masterVolume(v);
}
Mix_Chunk* LoadWav(SDL_RWops* src) {
    std::string bytes = ReadAll(src);
    // The channel field holds the byte count here. The call is noted before the refusal, so a
    // refused load shows up in calls but not in loadedBytes.
    Record("load", int(bytes.size()));
    MixerSpy* spy = MixerSpy::active;
    if (spy && spy->rejectLoad && spy->rejectLoad(bytes)) {
        // Sets an error text, so a caller that reports SDL's error has one to show.
        SDL_SetError("rejected by the test");
        return nullptr;
    }
    if (spy) spy->loadedBytes.push_back(bytes);
    return Real().loadWav(src);
}
void FreeChunk(Mix_Chunk* c) {
    Record("free");
    Real().freeChunk(c);
}
int PlayChannel(int ch, Mix_Chunk* c, int loops) {
    // The loop count goes into a, and b stays 0.
    Record("play", ch, loops);
    return Real().playChannel(ch, c, loops);
}
int HaltChannel(int ch) {
    Record("halt", ch);
    return Real().haltChannel(ch);
}
int Volume(int ch, int v) {
    Record("volume", ch, v);
    return Real().volume(ch, v);
}
int SetPanning(int ch, uint8_t l, uint8_t r) {
    Record("panning", ch, l, r);
    return Real().setPanning(ch, l, r);
}
Mix_Music* LoadMusic(const char* path) {
    Record("music.load");
    return Real().loadMusic(path);
}
void FreeMusic(Mix_Music* m) {
    Record("music.free");
    Real().freeMusic(m);
}
int PlayMusic(Mix_Music* m, int loops) {
    Record("music.play", loops);
    // The attempt is already recorded, so a refused start still counts as a "music.play" call.
    if (MixerSpy::active && MixerSpy::active->failMusicPlay) {
        SDL_SetError("music refused by the test");
        return -1;
    }
    return Real().playMusic(m, loops);
}
void PauseMusic() {
    Record("music.pause");
    Real().pauseMusic();
}
void ResumeMusic() {
    Record("music.resume");
    Real().resumeMusic();
}
int HaltMusic() {
    Record("music.halt");
    return Real().haltMusic();
}
int VolumeMusic(int v) {
    Record("music.volume", v);
    return Real().volumeMusic(v);
}

}  // namespace

MixerSpy::MixerSpy() : previous_(SndMixer) {
    active = this;
    // Starts from the real table, so an entry not replaced below works as usual but goes
    // unrecorded.
    SndMixerCalls c = Real();
    c.openAudio = OpenAudio;
    c.closeAudio = CloseAudio;
    c.allocateChannels = AllocateChannels;
    c.masterVolume = MasterVolume;
    c.loadWav = LoadWav;
    c.freeChunk = FreeChunk;
    c.playChannel = PlayChannel;
    c.haltChannel = HaltChannel;
    c.volume = Volume;
    c.setPanning = SetPanning;
    c.loadMusic = LoadMusic;
    c.freeMusic = FreeMusic;
    c.playMusic = PlayMusic;
    c.pauseMusic = PauseMusic;
    c.resumeMusic = ResumeMusic;
    c.haltMusic = HaltMusic;
    c.volumeMusic = VolumeMusic;
    SndMixer = c;
}

MixerSpy::~MixerSpy() {
    SndMixer = previous_;
    active = nullptr;
}

std::vector<MixerCall> MixerSpy::Of(std::string_view name) const {
    std::vector<MixerCall> out;
    for (const MixerCall& c : calls) {
        // Names must match exactly: "play" does not find "music.play". The order of the calls is
        // kept.
        if (c.name == name) out.push_back(c);
    }
    return out;
}

bool WaitMixerChannelIdle(int channel, int timeoutMs) {
    Uint32 start = SDL_GetTicks();
    while (Mix_Playing(channel)) {
        // Unsigned subtraction gives the right elapsed time even when the tick counter wraps
        // round.
        if (SDL_GetTicks() - start > Uint32(timeoutMs)) return false;
        SDL_Delay(2);
    }
    return true;
}

Mix_Chunk* MixerChunkOf(std::string_view wav) {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    // Goes through the installed table, so an active spy records this load and may refuse it,
    // giving null. The stream is closed here, so loadWav must leave it open.
    Mix_Chunk* chunk = SndMixer.loadWav(rw);
    SDL_RWclose(rw);
    return chunk;
}
