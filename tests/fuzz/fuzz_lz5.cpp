// Any bytes as compressed sprite data (compression code 4).
#include <cstddef>
#include <cstdint>

#include "tests/support/sprite_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOneDecode(4, data, size);
    return 0;
}
