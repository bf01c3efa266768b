// RIFF WAVE images in memory: the chunk walk shared by the cleaner and by the
// check made before the mixer sees a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/core/util.h"

struct WavChunkRef {
    std::string_view id;  // 4 bytes
    uint32_t size;        // as written
    int64_t offset;       // of the chunk header within the image
    int64_t bodyPresent;  // body bytes actually in the image, at most size
    bool complete;        // body and its pad byte all present
};

// 1 when the image starts with "RIFF", a size and "WAVE".
bool WavIsRiffWave(std::string_view image);

// Calls visit(const WavChunkRef&) for each chunk from offset 12 whose 8-byte
// header is present; the walk ends after a chunk that is not complete, or when
// visit returns false.
template <class Visit>
void WavForEachChunk(std::string_view image, Visit visit) {
    const int64_t total = int64_t(image.size());
    int64_t offset = 12;
    while (offset + 8 <= total) {
        auto b = reinterpret_cast<const unsigned char*>(image.data()) + offset;
        WavChunkRef c;
        c.id = image.substr(size_t(offset), 4);
        c.size = LeU32(b + 4);
        c.offset = offset;
        int64_t room = total - offset - 8;
        int64_t padded = int64_t(c.size) + (c.size & 1);
        c.bodyPresent = int64_t(c.size) < room ? int64_t(c.size) : room;
        c.complete = padded <= room;
        if (!visit(c) || !c.complete) return;
        offset += 8 + padded;
    }
}

// The cleaned copy of a WAV image that the mixer rejected: the 12-byte header
// as it is, then only the "fmt ", "data", "fact" and "list" chunks. A chunk
// running past the end ends the walk; a "data" chunk there keeps the bytes
// present and gets its size corrected. False when the image is not a RIFF WAVE
// of exactly its RIFF size, or lacks a "fmt " or a "data" chunk.
bool WavSanitize(std::string_view image, std::string* out);

// The mixer sizes its sample buffer from the data chunk's length without
// looking at the bytes present. Returns true and a copy with the first "data"
// chunk's length cut to the bytes present when that chunk overruns the image.
bool WavClampData(std::string_view image, std::string* out);
