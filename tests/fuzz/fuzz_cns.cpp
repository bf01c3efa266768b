// Any bytes as a constants file, read at three coordinate scales, one of
// them 0 (which no localcoord gives, but nothing may divide by it).
#include <cstddef>
#include <cstdint>

#include "character/char/chardata.h"
#include "character/char/constants.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MFstream* stream = MFopenMem(data, size);
    if (!stream) return 0;
    TextParser* parser = TPParseStream(stream, 0);
    MFclose(stream);
    if (!parser) return 0;
    const float scales[] = {1.0f, 0.5f, 0.0f};
    for (float scale : scales) {
        CharData cd;
        cd.coordMap.xScale = scale;
        CharLoadConstants(parser, &cd);
    }
    TPFree(parser);
    return 0;
}
