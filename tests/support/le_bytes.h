// Little-endian fields appended to a byte string, as the fixture writers lay
// out file headers.
#pragma once

#include <cstdint>
#include <string>

inline void PutLe16(std::string* s, uint32_t v) {
    for (int i = 0; i < 2; ++i) s->push_back(char(v >> (8 * i)));
}

inline void PutLe32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(char(v >> (8 * i)));
}
