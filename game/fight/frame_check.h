// Checksums of the fight's drawn frames, so that two runs of the program can
// be compared picture by picture: with the environment variable
// ZEMRA_FRAME_CRC naming a file, every fight frame that is presented adds the
// line "<game time> <CRC-32 of the frame buffer's pixels>" to it.
#pragma once

#include <cstdint>

// Records the frame buffer as it is about to be presented; nothing happens
// when ZEMRA_FRAME_CRC is not set.
void FrameChecksumRecord(int32_t gameTime);
