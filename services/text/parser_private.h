// What the parser's files share.
#pragma once

#include <cstdint>

#include "services/text/parser.h"

extern const char kTPConfigPath[];

// The blanks around keys and values: trimmed from both ends of every cleaned
// line, and skipped after the "=" by the getters and the write-back alike.
inline bool TPIsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// 1 when the line is past the last one or begins with "[": the end of a group.
bool TPAtGroupEnd(const TextParser* p, int32_t line);
// Offset of the line in the text block; past the last line, that of the end marker.
int32_t TPLineOffset(const TextParser* p, int32_t line);
int64_t TPMarkerOffset(const TextParser* p);
// A double as a float the way a conversion that cannot trap gives it: out of range is infinite.
float TPNarrowToFloat(double d);
