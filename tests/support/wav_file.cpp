/*
 * Builds tone WAV files as byte strings, with millisecond lengths rounded down to whole frames.
 */
#include "tests/support/wav_file.h"

std::string WavPcm(int channels, int bits, int rate, int frames) {
    return WavWriter().Fmt(channels, bits, rate).Tone(frames).str();
}

std::string WavOfMs(int milliseconds) {
    return WavPcm(1, 16, 22050, 22050 * milliseconds / 1000);
}
