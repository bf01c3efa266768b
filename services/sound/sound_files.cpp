// Sound files: SND archives of WAV files, single WAV files, and the cleaned
// copy of a WAV that the mixer would not take.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"
#include "services/sound/sound_wav.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

constexpr int64_t kSndHeaderSize = 512;
constexpr int64_t kSndSubfileHeaderSize = 16;

// The bytes of a memory stream from its cursor on.
std::string_view MemoryRest(const MFstream* s) {
    return std::string_view(reinterpret_cast<const char*>(s->cursor), size_t(s->bufferEnd - s->cursor));
}

// Reads a file stream from its position to the end into an owned memory
// stream; the file stream's position is left as it was.
MFstream* FileRestToMemory(MFstream* s) {
    int64_t pos = MFtell(s);
    int64_t size = MFsize(s);
    if (pos < 0 || size < pos) return nullptr;
    size_t n = size_t(size - pos);
    auto* buf = static_cast<unsigned char*>(malloc(n ? n : 1));
    if (!buf) return nullptr;
    bool ok = int64_t(MFread(buf, 1, n, s)) == int64_t(n);
    MFseek(s, pos, 0);
    if (!ok) {
        free(buf);
        return nullptr;
    }
    return MFopenMemOwned(buf, n);
}

// An owned memory stream holding a copy of bytes.
MFstream* MemoryCopy(std::string_view bytes) {
    auto* buf = static_cast<unsigned char*>(malloc(bytes.size() ? bytes.size() : 1));
    if (!buf) return nullptr;
    memcpy(buf, bytes.data(), bytes.size());
    return MFopenMemOwned(buf, bytes.size());
}

bool SndOutOfMemory() {
    OutOfMemoryFlag = 1;
    return ErrorFail("Out of memory loading sounds.");
}

// Frees a table that was never handed out, so none of its chunks can be on a
// channel. Unlike SndTableFree it leaves the channel table alone: archives
// also load on the pre-caching thread while the main thread plays sounds.
void FreeUnsharedTable(SndTable* table) {
    if (!table) return;
    Pool<SndSample>* pool = table->pool;
    for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i) {
        if (pool->slots[size_t(i)].used && pool->At(i)->chunk) SndMixer.freeChunk(pool->At(i)->chunk);
    }
    PoolFree(pool);
    delete table;
}

Mix_Chunk* LoadFromRWops(SDL_RWops* rw) {
    if (!rw) return nullptr;
    Mix_Chunk* chunk = SndMixer.loadWav(rw);
    SDL_RWclose(rw);
    return chunk;
}

// Only RIFF WAVE data reaches the mixer: its other loaders size buffers from
// header counts they never check against the file. A data length past the end
// of the file is cut to the bytes present for the same reason.
Mix_Chunk* LoadMemoryWav(MFstream* s) {
    std::string_view image = MemoryRest(s);
    if (!WavIsRiffWave(image)) return nullptr;
    std::string clamped;
    if (WavClampData(image, &clamped))
        return LoadFromRWops(SDL_RWFromConstMem(clamped.data(), int(clamped.size())));
    return LoadFromRWops(MFtoRWops(s));
}

}  // namespace

MFstream* SndSanitizeWav(MFstream* stream) {
    if (!stream) return nullptr;
    MFstream* file = nullptr;
    if (stream->kind == kMFfile) {
        file = FileRestToMemory(stream);
        if (!file) return nullptr;
    } else if (!MFinMemory(stream)) {
        return nullptr;
    }
    std::string cleaned;
    bool ok = WavSanitize(MemoryRest(file ? file : stream), &cleaned);
    MFclose(file);
    return ok ? MemoryCopy(cleaned) : nullptr;
}

Mix_Chunk* SndLoadWavChunk(MFstream* stream) {
    if (!stream || (stream->kind != kMFfile && stream->kind != kMFmemory)) return nullptr;
    int64_t pos = MFtell(stream);
    // The mixer reads through an SDL stream, whose size is an int.
    if (pos < 0 || MFsize(stream) - pos > INT_MAX) return nullptr;
    MFstream* mem = stream;
    if (stream->kind == kMFfile) {
        mem = FileRestToMemory(stream);
        if (!mem) return nullptr;
    }
    Mix_Chunk* chunk = LoadMemoryWav(mem);
    if (!chunk) {
        MFstream* clean = SndSanitizeWav(mem);
        if (clean) {
            chunk = LoadMemoryWav(clean);
            MFclose(clean);
        }
    }
    if (mem != stream) MFclose(mem);
    MFseek(stream, pos, 0);
    return chunk;
}

SndTable* SndLoadSnd(MFstream* stream) {
    if (!stream) return nullptr;
    int64_t start = MFtell(stream);
    int64_t total = MFsize(stream);
    if (start < 0 || total < start) {
        ErrorFail("Sound file: cannot be read.");
        return nullptr;
    }
    const int64_t size = total - start;  // the archive runs from start to the end of the stream

    unsigned char header[kSndHeaderSize];
    if (MFread(header, 1, sizeof header, stream) != int64_t(sizeof header)) {
        ErrorFail("Sound file is too short.");
        return nullptr;
    }
    if (memcmp(header, "VorclastSnd", 12) != 0) {
        ErrorFail("Not a sound file.");
        return nullptr;
    }
    const int64_t count = LeU32(header + 16);
    int64_t offset = LeU32(header + 20);
    // Every sound needs at least its subfile header after the archive header.
    if (count > (size - kSndHeaderSize) / kSndSubfileHeaderSize) {
        ErrorFail("Sound file claims %lld sounds, more than its %lld bytes can hold.", (long long)count,
                  (long long)size);
        return nullptr;
    }

    // A chain that leads back to a sound already read would load it again in
    // place of the ones it skips: every offset may be visited once.
    std::vector<bool> visited;
    try {
        visited.assign(size_t(size), false);
    } catch (const std::bad_alloc&) {
        SndOutOfMemory();
        return nullptr;
    }
    SndTable* table = SndTableCreate(int32_t(count));
    if (!table) {
        SndOutOfMemory();
        return nullptr;
    }
    bool ok = true;
    // Subfiles never share bytes, so together they fit behind the header.
    int64_t subfileBytes = 0;
    for (int64_t i = 0; ok && i < count; ++i) {
        unsigned char sub[kSndSubfileHeaderSize];
        const bool inFile = offset <= size - kSndSubfileHeaderSize;
        if (inFile && visited[size_t(offset)]) {
            ok = ErrorFail("Sound file: sound %lld leads back to offset %lld.", (long long)i,
                           (long long)offset);
            break;
        }
        if (!inFile || MFseek(stream, start + offset, 0) != 0 ||
            MFread(sub, 1, sizeof sub, stream) != int64_t(sizeof sub)) {
            ok = ErrorFail("Sound file: cannot read sound %lld at offset %lld.", (long long)i,
                           (long long)offset);
            break;
        }
        visited[size_t(offset)] = true;
        const int64_t next = LeU32(sub);
        const int64_t length = LeU32(sub + 4);
        const auto group = int32_t(LeU32(sub + 8));
        const auto number = int32_t(LeU32(sub + 12));
        subfileBytes += kSndSubfileHeaderSize + length;
        if (length > size - offset - kSndSubfileHeaderSize) {
            ok = ErrorFail("Sound file: sound %lld (%i,%i) runs past the end of the file.", (long long)i,
                           group, number);
            break;
        }
        if (subfileBytes > size - kSndHeaderSize) {
            ok = ErrorFail("Sound file: sound %lld (%i,%i) lies over another.", (long long)i, group, number);
            break;
        }
        // A memory archive already holds the bytes: the WAV is read in place
        // (the mixer makes its own copy of the samples).
        MFstream* wav = nullptr;
        if (MFinMemory(stream)) {
            wav = MFopenMem(stream->cursor, size_t(length));
        } else {
            auto* buf = static_cast<unsigned char*>(malloc(length ? size_t(length) : 1));
            if (buf && MFread(buf, 1, size_t(length), stream) == length) {
                wav = MFopenMemOwned(buf, size_t(length));
            } else {
                free(buf);
            }
        }
        if (!wav) {
            ok = ErrorFail("Sound file: cannot read sound %i,%i.", group, number);
            break;
        }
        Mix_Chunk* chunk = SndLoadWavChunk(wav);
        MFclose(wav);
        if (!chunk) {
            ok = ErrorFail("Sound file: sound %i,%i is not a WAV file the mixer can play.", group, number);
            break;
        }
        if (!SndTableAdd(table, group, number, chunk)) {
            SndMixer.freeChunk(chunk);
            ok = ErrorFail("Sound file: cannot add sound %i,%i.", group, number);
            break;
        }
        offset = next;
    }
    MFseek(stream, start, 0);
    if (!ok) {
        FreeUnsharedTable(table);
        return nullptr;
    }
    return table;
}

SndTable* SndLoadFile(const char* path) {
    if (!path) return nullptr;
    int kind = FileKindFromExt(path);
    if (kind != kFileWav && kind != kFileSnd) return nullptr;
    MFstream* stream = MFopen(path, "rb");
    if (!stream) return nullptr;
    if (CfgBufferedRead) {
        MFstream* mem = FileRestToMemory(stream);
        MFclose(stream);
        stream = mem;
        if (!stream) return nullptr;
    }
    SndTable* table = nullptr;
    if (kind == kFileSnd) {
        table = SndLoadSnd(stream);
    } else if (Mix_Chunk* chunk = SndLoadWavChunk(stream)) {
        table = SndTableCreate(1);
        if (!table || !SndTableAdd(table, 0, 0, chunk)) {
            SndMixer.freeChunk(chunk);
            FreeUnsharedTable(table);
            table = nullptr;
        }
    }
    MFclose(stream);
    return table;
}

int TPGetSndPair(int32_t* group, int32_t* number, TextParser* parser, std::string_view key) {
    *group = -1;
    return TPScan(parser, key, "%i,%i", group, number);
}
