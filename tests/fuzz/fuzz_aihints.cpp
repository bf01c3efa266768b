// Any bytes as a learned-AI hint file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "character/ai/ai_hint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader reads a named file; the fuzzer runs in its own working folder.
    FILE* f = std::fopen("fuzz.ai", "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    AiHintBlock block{};
    AiHintsLoad("fuzz.ai", &block);
    AiHintTablesFree(&block);
    return 0;
}
