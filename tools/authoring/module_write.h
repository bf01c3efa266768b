// Writes four-channel tracker modules ("M.K." MOD files): up to 31 samples of
// signed 8-bit sound, patterns of 64 rows, and the order they play in. The
// engine plays them as background music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length; the engine's mixer plays it at the note's rate
    int volume = 64;           // 0 .. 64
    int loopStart = 0;         // in samples; loopLength 0 plays once
    int loopLength = 0;
};

struct ModCell {
    int note = -1;   // 0 = C-1 ... 35 = B-3, -1 none
    int sample = 0;  // 1 .. 31, 0 none
    int effect = 0;  // 0x0 .. 0xF
    int param = 0;
};

struct ModPattern {
    ModCell rows[64][4];
};

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;
    std::vector<ModPattern> patterns;
    std::vector<int> order;
};

std::string ModWrite(const ModSong& song);

// The note number of a name and octave: ModNote(0, 2) is C-2; semitone 0..11.
constexpr int ModNote(int semitone, int octave) {
    return (octave - 1) * 12 + semitone;
}
