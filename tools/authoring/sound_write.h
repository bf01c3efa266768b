// Writers of sounds: RIFF WAVE files chunk by chunk (so a file can be stated
// exactly: extra chunks, odd sizes with or without their pad byte, a wrong
// RIFF size), 16-bit PCM from samples, and SND archives: a 512-byte header
// with the signature, the count and the first subfile's offset, then
// subfiles of a 16-byte header (next offset, length, group, number) and the
// WAV bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WavWriter {
public:
    // A PCM "fmt " chunk (16-byte body).
    WavWriter& Fmt(int channels, int bits, int rate);
    // A "data" chunk holding frames of a square wave in the format of the last Fmt
    // (silence when amplitude is 0).
    WavWriter& Tone(int frames, int amplitude = 8000);
    // Any chunk. declaredSize < 0 writes the body's own size; pad adds the zero
    // byte that follows an odd-sized body.
    WavWriter& Chunk(std::string_view id, std::string_view body, int64_t declaredSize = -1, bool pad = true);
    WavWriter& Raw(std::string_view bytes);  // bytes after the last chunk, as they are
    // Added to the RIFF size field (the correct one is the file size - 8).
    WavWriter& RiffSizeDelta(int64_t delta) {
        riffDelta_ = delta;
        return *this;
    }

    std::string str() const;

private:
    std::string body_;
    int channels_ = 1;
    int bits_ = 16;
    int64_t riffDelta_ = 0;
};

// A mono 16-bit PCM file of the samples at the rate.
std::string WavFromSamples(int rate, const std::vector<int16_t>& samples);

struct SndEntry {
    int32_t group = 0;
    int32_t number = 0;
    std::string wav;
    int64_t declaredLength = -1;  // < 0: the WAV's own length
};

struct SndArchiveOptions {
    std::string signature = "VorclastSnd";
    int64_t declaredCount = -1;  // < 0: the number of entries
};

std::string SndArchive(const std::vector<SndEntry>& entries, const SndArchiveOptions& options = {});
