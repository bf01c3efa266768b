// Any bytes as a font file; the seed corpus holds a FNT v1 font and fnt v2 texts.
#include <cstddef>
#include <cstdint>

#include "tests/support/font_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOneFont(data, size);
    return 0;
}
