// What the graphics files share among themselves and nobody else needs.
#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian 16-bit fields of a header or node read from a file (32-bit
// ones with LeU32 of services/core/util.h).
inline uint16_t GfxLeU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline int16_t GfxLeS16(const uint8_t* p) {
    return int16_t(GfxLeU16(p));
}

// Largest picture a sprite file may ask for, in bytes of decoded pixels. Far
// above any real sprite; counts from a broken file never get that far.
constexpr size_t kSprMaxPixelBytes = size_t(64) << 20;
// The most decoded bytes one byte of compressed data can stand for: a PCX run
// gives 63 for 2 bytes, the sprite codecs at most 263 for 2 (an LZ5 long run).
// A picture bigger than its data could describe is a broken length.
constexpr int64_t kPcxMaxExpansion = 32;
// Pixels a PCX image may have beyond that, so that tiny images cut short still load.
constexpr int64_t kPcxSlackPixels = 4096;
constexpr int64_t kSprMaxExpansion = 132;

struct MFstream;
struct SpriteSet;
struct SprListEntry;

// SFF loading, shared by the version loaders. Offsets count from the start of
// the stream, where the 512-byte header is.
constexpr int kSffHeaderSize = 512;
// Reads the header at the start of the stream; false (with ErrorMessage) when short.
bool SffReadHeader(MFstream* stream, uint8_t* header);
// list null: every sprite.
SpriteSet* SffV1Load(MFstream* stream, const uint8_t* header, const SprListEntry* list);
SpriteSet* SffV2Load(MFstream* stream, const uint8_t* header, const SprListEntry* list);
// Entries before the end marker (a group of -1).
int32_t SprListLength(const SprListEntry* list);
bool SprListHas(const SprListEntry* list, int32_t group, int32_t number);
// Fails a load for lack of memory: OutOfMemoryFlag set, the text in ErrorMessage, false.
bool SffOutOfMemory();
// The name of the sprite file loading on this thread, for the status log.
const char* SffSourceName();
