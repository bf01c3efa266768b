// Records every call that reaches the mixer while the real mixer goes on
// doing the work (SDL_AUDIODRIVER=dummy plays in wall-clock time). A test can
// also make chunk loading or music playing fail, as a stricter mixer would.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/sound/sound_mixer.h"

struct MixerCall {
    std::string name;  // "play", "halt", "volume", "panning", "load", "music.play", ...
    int channel = 0;   // or the first argument
    int a = 0;
    int b = 0;
};

class MixerSpy {
public:
    MixerSpy();   // installs the recording calls
    ~MixerSpy();  // puts the previous calls back
    MixerSpy(const MixerSpy&) = delete;
    MixerSpy& operator=(const MixerSpy&) = delete;

    std::vector<MixerCall> Of(std::string_view name) const;
    void Clear() { calls.clear(); }

    std::vector<MixerCall> calls;
    // Consulted before a chunk is loaded, with the bytes the mixer would read:
    // true makes the load fail without asking the real mixer.
    std::function<bool(std::string_view bytes)> rejectLoad;
    // Makes starting music fail, as for a file the decoder gives up on.
    bool failMusicPlay = false;
    // Bytes of every chunk load that reached the real mixer.
    std::vector<std::string> loadedBytes;

    static MixerSpy* active;

private:
    SndMixerCalls previous_;
};

// Waits (up to timeoutMs) until the mixer channel stops; false on timeout.
bool WaitMixerChannelIdle(int channel, int timeoutMs = 3000);
// A chunk loaded straight from WAV bytes through SndMixer, bypassing the engine's loaders.
Mix_Chunk* MixerChunkOf(std::string_view wav);
