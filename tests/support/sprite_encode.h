// The sprite encoders of the authoring library, and a fuzz driver for the
// decoders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/authoring/sprite_encode.h"

// One fuzz input through a decoder: the output is sized by the data's own
// decoded size (capped at 1 MiB), so reads and writes past either end show.
void FuzzOneDecode(int compression, const uint8_t* data, size_t size);
