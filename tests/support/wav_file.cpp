#include "tests/support/wav_file.h"

#include "tests/support/le_bytes.h"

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
        int sign = (f / 50) % 2 ? -1 : 1;
        for (int c = 0; c < channels_; ++c) {
            if (bits_ == 8) {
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
    if (pad && body.size() % 2) body_.push_back(0);
    return *this;
}

WavWriter& WavWriter::Raw(std::string_view bytes) {
    body_.append(bytes);
    return *this;
}

std::string WavWriter::str() const {
    std::string s = "RIFF";
    PutLe32(&s, uint32_t(int64_t(body_.size()) + 4 + riffDelta_));
    s += "WAVE";
    s += body_;
    return s;
}

std::string WavPcm(int channels, int bits, int rate, int frames) {
    return WavWriter().Fmt(channels, bits, rate).Tone(frames).str();
}

std::string WavOfMs(int milliseconds) {
    return WavPcm(1, 16, 22050, 22050 * milliseconds / 1000);
}
