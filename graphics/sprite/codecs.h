// Decoders of compressed sprite pixels. Compressed data begins with a u32
// (little-endian) holding the decoded size in bytes; the packets follow.
#pragma once

#include <cstddef>
#include <cstdint>

// codec (data, data size, output, output size): data points at the leading u32
// and data size counts it. Writes at most min(decoded size, output size) bytes;
// pixels a short stream does not describe are left as they were.
using SprDecoder = void (*)(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize);

void DecodeRle8(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize);
void DecodeRle5(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize);
void DecodeLz5(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize);

// Indexed by compression code: 2 RLE8, 3 RLE5, 4 LZ5; codes 0 and 1 have none.
extern const SprDecoder SprDecoders[5];

// The decoder of a compression code (2 RLE8, 3 RLE5, 4 LZ5); null for any other.
SprDecoder SprDecoderFor(int32_t compression);

// The leading u32 of compressed data; 0 when the data holds fewer than 4 bytes.
uint32_t SprDecodedSize(const uint8_t* data, size_t dataSize);
