// Writes RIFF WAVE files chunk by chunk, so a test can state exactly the file
// that shows a behaviour: extra chunks, odd sizes with or without their pad
// byte, a wrong RIFF size, a data chunk longer than the bytes behind it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// A complete PCM file: channels x bits at rate, frames long.
std::string WavPcm(int channels, int bits, int rate, int frames);
// A 16-bit mono 22050 Hz file of the given length in milliseconds.
std::string WavOfMs(int milliseconds);
