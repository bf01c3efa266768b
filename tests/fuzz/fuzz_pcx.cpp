// Any bytes as a PCX image.
#include <cstddef>
#include <cstdint>

#include "tests/support/sprite_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOnePcx(data, size);
    return 0;
}
