// Any bytes as a sprite file; the seed corpus holds sff v2 files.
#include <cstddef>
#include <cstdint>

#include "tests/support/sprite_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOneSpriteFile(data, size);
    return 0;
}
