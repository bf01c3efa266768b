/*
 * Builds WAVE files and sound archives as byte strings. The writer collects chunks in a body, and
 * the RIFF header is put in front only when the string is asked for, once the size is known. Size
 * fields can be made to differ from the data, which is itself written in full.
 */
#include "tools/authoring/sound_write.h"

#include "tools/authoring/le_bytes.h"

// Also stores the channels and bits for Tone, so it must be called first. Stereo at 16 bits gives
// frames of 4 bytes.
WavWriter& WavWriter::Fmt(int channels, int bits, int rate) {
    channels_ = channels;
    bits_ = bits;
    std::string b;
    int blockAlign = channels * bits / 8;
    PutLe16(&b, 1);
    PutLe16(&b, uint32_t(channels));
    PutLe32(&b, uint32_t(rate));
    PutLe32(&b, uint32_t(rate * blockAlign));
    PutLe16(&b, uint32_t(blockAlign));
    PutLe16(&b, uint32_t(bits));
    return Chunk("fmt ", b);
}

WavWriter& WavWriter::Tone(int frames, int amplitude) {
    std::string b;
    for (int f = 0; f < frames; ++f) {
        // The sign flips every 50 frames, so a cycle is 100 frames: 441 Hz at a rate of 44100.
        int sign = (f / 50) % 2 ? -1 : 1;
        for (int c = 0; c < channels_; ++c) {
            if (bits_ == 8) {
                // 8-bit WAVE samples are unsigned around 128; amplitude 8000 becomes 31 and gives
                // 159 and 97.
                b.push_back(char(128 + sign * (amplitude >> 8)));
            } else {
                PutLe16(&b, uint32_t(int16_t(sign * amplitude)) & 0xFFFF);
            }
        }
    }
    return Chunk("data", b);
}

WavWriter& WavWriter::Chunk(std::string_view id, std::string_view body, int64_t declaredSize, bool pad) {
    body_.append(id.substr(0, 4));
    PutLe32(&body_, uint32_t(declaredSize < 0 ? int64_t(body.size()) : declaredSize));
    body_.append(body);
    // The pad byte is not counted in the size field.
    if (pad && body.size() % 2) body_.push_back(0);
    return *this;
}

WavWriter& WavWriter::Raw(std::string_view bytes) {
    body_.append(bytes);
    return *this;
}

std::string WavWriter::str() const {
    std::string s = "RIFF";
    // The 4 counts the "WAVE" tag, which lies inside the RIFF size.
    PutLe32(&s, uint32_t(int64_t(body_.size()) + 4 + riffDelta_));
    s += "WAVE";
    s += body_;
    return s;
}

std::string WavFromSamples(int rate, const std::vector<int16_t>& samples) {
    std::string b;
    b.reserve(samples.size() * 2);
    for (int16_t s : samples) PutLe16(&b, uint32_t(uint16_t(s)));
    return WavWriter().Fmt(1, 16, rate).Chunk("data", b).str();
}

std::string SndArchive(const std::vector<SndEntry>& entries, const SndArchiveOptions& options) {
    std::string s(options.signature);
    s.resize(12, '\0');
    PutLe16(&s, 0);  // version, never read
    PutLe16(&s, 1);
    PutLe32(&s, uint32_t(options.declaredCount < 0 ? int64_t(entries.size()) : options.declaredCount));
    PutLe32(&s, 512);
    s.resize(512, '\0');
    for (const SndEntry& e : entries) {
        // Taken before this entry is appended, from its real size: a first WAV of 100 bytes gives
        // 512 + 16 + 100 = 628. The last entry points to the end of the file.
        uint32_t next = uint32_t(s.size() + 16 + e.wav.size());
        PutLe32(&s, next);
        PutLe32(&s, uint32_t(e.declaredLength < 0 ? int64_t(e.wav.size()) : e.declaredLength));
        PutLe32(&s, uint32_t(e.group));
        PutLe32(&s, uint32_t(e.number));
        s += e.wav;
    }
    return s;
}
