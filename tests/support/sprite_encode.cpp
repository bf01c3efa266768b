/*
 * Runs one decoder over arbitrary bytes and drops the result, so only the decoder's memory
 * accesses are exercised.
 */
#include "tests/support/sprite_encode.h"

#include "graphics/sprite/codecs.h"

void FuzzOneDecode(int compression, const uint8_t* data, size_t size) {
    size_t outSize = SprDecodedSize(data, size);
    if (outSize > (size_t(1) << 20)) outSize = size_t(1) << 20;
    std::vector<uint8_t> out(outSize);
    SprDecoderFor(compression)(data, size, out.data(), out.size());
}
