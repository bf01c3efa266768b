// Any bytes as compressed sprite data (compression code 3).
#include <cstddef>
#include <cstdint>

#include "tests/support/sprite_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOneDecode(3, data, size);
    return 0;
}
