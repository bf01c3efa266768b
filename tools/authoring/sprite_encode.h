// Encoders for the three sprite compressions, so any picture can be stored
// compressed. Each result begins with the u32 decoded size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Pixels = std::vector<uint8_t>;

// Any indices 0 to 255.
std::string EncodeRle8(const Pixels& pixels);
// Indices 0 to 31 only (the formats cannot hold more).
std::string EncodeRle5(const Pixels& pixels);
std::string EncodeLz5(const Pixels& pixels);

// Compressed data for a code (2, 3, 4); the raw pixels for any other.
std::string EncodeSprite(int compression, const Pixels& pixels);

// The u32 decoded-size prefix alone, for hand-written packet streams.
std::string DecodedSizePrefix(uint32_t size);
