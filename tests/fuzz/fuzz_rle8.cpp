// Any bytes as compressed sprite data (compression code 2).
#include <cstddef>
#include <cstdint>

#include "tests/support/sprite_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOneDecode(2, data, size);
    return 0;
}
