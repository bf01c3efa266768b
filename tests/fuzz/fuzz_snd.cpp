// Any bytes as an SND archive, and as a WAV file through the cleaner and the
// WAV loader. The mixer is replaced by a strict stand-in that reads every byte
// it is handed and refuses WAVs with a "LIST" chunk, so the cleaner's retry
// runs too; it stops the run if a data length ever claims more bytes than
// the mixer was given.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"
#include "services/sound/sound_wav.h"
#include "services/text/stream.h"

namespace {

Mix_Chunk* StrictLoad(SDL_RWops* src) {
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = SDL_RWread(src, buf, 1, sizeof buf)) > 0) bytes.append(buf, n);
    if (!WavIsRiffWave(bytes)) abort();  // nothing else may reach the mixer
    bool fmt = false, data = false, list = false;
    WavForEachChunk(bytes, [&](const WavChunkRef& c) {
        if (c.id == "data") {
            if (int64_t(c.size) > c.bodyPresent) abort();
            data = true;
            return false;
        }
        fmt |= c.id == "fmt " && c.complete && c.size >= 16;
        list |= c.id == "LIST";
        return true;
    });
    if (!fmt || !data || list) return nullptr;
    auto* chunk = static_cast<Mix_Chunk*>(calloc(1, sizeof(Mix_Chunk)));
    chunk->alen = Uint32(bytes.size());
    return chunk;
}

void StrictFree(Mix_Chunk* chunk) {
    free(chunk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SndMixer.loadWav = StrictLoad;
    SndMixer.freeChunk = StrictFree;

    MFstream* s = MFopenMem(data, size);
    SndTableFree(SndLoadSnd(s));

    MFseek(s, 0, 0);
    if (MFstream* clean = SndSanitizeWav(s)) {
        if (MFtell(s) != 0) abort();
        MFclose(clean);
    }
    if (Mix_Chunk* chunk = SndLoadWavChunk(s)) StrictFree(chunk);
    MFclose(s);
    return 0;
}
