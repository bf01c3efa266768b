// Small music files the mixer plays: a MIDI file of one note, a four-channel
// module of one pattern, and an MPEG audio stream of silent frames.
#pragma once

#include <string>

std::string MidiFile();
std::string ModFile();
std::string Mp3Frames(int frames);
