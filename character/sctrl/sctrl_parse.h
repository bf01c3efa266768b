// Shared readers of state-controller parameters.
#pragma once

#include <cstdint>

// Hit attribute bits: state letters S 1, C 2, A 4; attack classes NA 8, SA 16,
// HA 32, NT 64, ST 128, HT 256, NP 512, SP 1024, HP 2048.
// Reads "SCA, NA, ST"-style text: the bits, or -1 (null text, or a state letter
// other than S, C, A). end receives the position after the last accepted part.
int32_t SCtrlParseHitAttr(const char* text, const char** end);
