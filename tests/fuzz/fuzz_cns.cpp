// Any bytes as a character's constants file, read at a coordinate scale
// chosen from the first byte (game and character sizes that do not match).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "character/char/chardata.h"
#include "character/char/constants.h"
#include "services/text/parser.h"
#include "tests/support/def_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextParserPtr owner = ParseDefText(std::string_view(reinterpret_cast<const char*>(data), size));
    TextParser* parser = owner.get();
    if (!parser) return 0;
    static const float kScales[] = {1.0f, 2.0f, 0.5f, 0.0f, 3.0e-39f};
    CharData* cd = new CharData();
    cd->coordMap.xScale = kScales[size ? data[0] % 5 : 0];
    CharLoadConstants(parser, cd);
    delete cd;
    return 0;
}
