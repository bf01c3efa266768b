// Writes learned-AI hint files: the 64-byte header, the ground and air tables
// of 1204-byte records and the stance extents, with the header fields and the
// counts open to change so tests can build broken files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"

struct AiHintFileOptions {
    std::string signature = "VorclastAIB";
    int32_t version = 256;
    int32_t year = 2010;
    int32_t month = 3;
    int32_t day = 20;
    int32_t groundCount = -1;  // < 0: the number of ground hints
};

std::string AiHintFileBytes(const std::vector<AiHint>& ground, const std::vector<AiHint>& air,
                            const AiExtents* stances, const AiHintFileOptions& options = {});
// A hint whose every field holds its own value, derived from seed, in the
// shape a hint file allows (situation count 1 to 32, labels ended by -1).
AiHint AiHintSample(int32_t stateNo, int32_t seed);
