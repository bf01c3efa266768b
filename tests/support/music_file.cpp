#include "tests/support/music_file.h"

#include <cstdint>

namespace {

void PutBe32(std::string* s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s->push_back(char(v >> (8 * i)));
}
void PutBe16(std::string* s, uint32_t v) {
    for (int i = 1; i >= 0; --i) s->push_back(char(v >> (8 * i)));
}

}  // namespace

std::string MidiFile() {
    // Format 0, one track, 96 ticks a quarter note: middle C for four beats.
    std::string track(
        "\x00\x90\x3c\x40"
        "\x83\x00\x80\x3c\x00"
        "\x00\xff\x2f\x00",
        13);
    std::string s = "MThd";
    PutBe32(&s, 6);
    PutBe16(&s, 0);
    PutBe16(&s, 1);
    PutBe16(&s, 96);
    s += "MTrk";
    PutBe32(&s, uint32_t(track.size()));
    s += track;
    return s;
}

std::string ModFile() {
    std::string s(20, '\0');  // title
    for (int i = 0; i < 31; ++i) {
        std::string sample(22, '\0');
        PutBe16(&sample, i == 0 ? 100 : 0);  // length in words
        sample.push_back(0);                 // finetune
        sample.push_back(64);                // volume
        PutBe16(&sample, 0);                 // loop start
        PutBe16(&sample, i == 0 ? 1 : 0);    // loop length
        s += sample;
    }
    s.push_back(1);    // song length
    s.push_back(127);  // restart
    s += std::string(128, '\0');
    s += "M.K.";
    std::string pattern(1024, '\0');
    pattern[0] = 0x10;  // sample 1, period 214
    pattern[1] = char(0xd6);
    pattern[2] = 0x10;
    s += pattern;
    s += std::string(200, '\x40');  // the sample's bytes
    return s;
}

std::string Mp3Frames(int frames) {
    // MPEG-1 layer III, 128 kbit/s, 44100 Hz: 417-byte frames; all-zero side
    // information decodes as silence.
    std::string s;
    for (int i = 0; i < frames; ++i) {
        std::string frame("\xff\xfb\x90\x64", 4);
        frame.resize(417, '\0');
        s += frame;
    }
    return s;
}
