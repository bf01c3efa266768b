// Little-endian fields for the file writers: appended to a byte string as
// headers are laid out, or patched into bytes already written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline void PutLe16(std::string* s, uint32_t v) {
    for (int i = 0; i < 2; ++i) s->push_back(char(v >> (8 * i)));
}

inline void PutLe32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(char(v >> (8 * i)));
}

inline void PutLe16(std::string* bytes, size_t at, uint16_t value) {
    (*bytes)[at] = char(value & 0xFF);
    (*bytes)[at + 1] = char(value >> 8);
}

inline void PutLe32(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}
