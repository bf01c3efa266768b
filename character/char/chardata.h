// Everything loaded for one character and shared by its players.
#pragma once

#include <cstdint>

#include "character/char/command.h"

struct CharData {
    // [Info] zemraversion packed by VersionFromEngineKey; 0 when absent.
    int32_t engineVersion = 0;
    CommandList commands;
    // Expressions compiled for the character; the loader reports it.
    int32_t expressionCount = 0;
};
