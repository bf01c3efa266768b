// The WAV writer of the authoring library, and ready-made files for tests.
#pragma once

#include <string>

#include "tools/authoring/sound_write.h"

// A complete PCM file: channels x bits at rate, frames long.
std::string WavPcm(int channels, int bits, int rate, int frames);
// A 16-bit mono 22050 Hz file of the given length in milliseconds.
std::string WavOfMs(int milliseconds);
