// Writers of sprite files for tests: PCX images, ACT palettes, SFF version 1
// (PCX subfiles, links, shared palettes) and version 2 (palette and sprite
// nodes, raw, RLE8, RLE5 and LZ5 sprites, literal and translated data, links).
// Each returns the file's bytes; tests patch them to build broken files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "tests/support/sprite_encode.h"

struct SprListEntry;

using Rgb = std::vector<uint8_t>;  // R, G, B triplets

// 256 recognisable colours: colour i is (i, 255 - i, i / 2 + seed).
Rgb TestRgb256(int seed = 0);

// An 8-bit PCX image, with the 256-colour palette appended when given.
std::string PcxWrite8(int width, int height, const Pixels& pixels, const Rgb* palette = nullptr, int xmin = 0,
                      int ymin = 0);
// A 24-bit PCX image from R, G, B bytes per pixel.
std::string PcxWrite24(int width, int height, const std::vector<uint8_t>& rgb);

// An ACT file whose colour i is rgb[3i..3i+2] (the file stores them last colour first).
std::string ActWrite(const Rgb& rgbByIndex);

struct SffV1Subfile {
    int16_t group = 0;
    int16_t number = 0;
    int16_t axisX = 0;
    int16_t axisY = 0;
    std::string image;  // a PCX image; empty makes a linked subfile
    int16_t link = 0;   // for a linked subfile, the index of the sprite it reuses
    bool samePalette = false;
};
std::string SffV1Write(const std::vector<SffV1Subfile>& subfiles);

struct SffV2Palette {
    uint16_t group = 0;
    uint16_t number = 0;
    std::vector<uint8_t> colours;  // RGBA, 4 bytes per colour; ignored when linked
    int link = -1;                 // index of an earlier palette node to repeat
};
struct SffV2Sprite {
    uint16_t group = 0;
    uint16_t number = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t axisX = 0;
    int16_t axisY = 0;
    uint8_t compression = 0;  // 0 raw, 2 RLE8, 3 RLE5, 4 LZ5
    uint8_t depth = 8;
    Pixels pixels;            // encoded with the compression
    std::string data;         // used as stored instead of pixels when not empty
    uint16_t palette = 0;     // palette node index
    bool translated = false;  // data in the translated block
    int link = -1;            // index of an earlier sprite node whose data it reuses
};
constexpr uint32_t kSffV2Version = 0x02000000;
std::string SffV2Write(const std::vector<SffV2Palette>& palettes, const std::vector<SffV2Sprite>& sprites,
                       uint32_t version = kSffV2Version);

// Where a version 2 file made by SffV2Write keeps its nodes, for patching.
size_t SffV2SpriteNodeAt(size_t index);
size_t SffV2PaletteNodeAt(size_t spriteCount, size_t index);

// Little-endian patches.
void PutLe16(std::string* bytes, size_t at, uint16_t value);
void PutLe32(std::string* bytes, size_t at, uint32_t value);

// One fuzz input as a whole sprite file and as a subset load; every sprite that
// loads is drawn through a decode cache.
void FuzzOneSpriteFile(const uint8_t* data, size_t size);
// One fuzz input as a PCX image.
void FuzzOnePcx(const uint8_t* data, size_t size);

// SffLoad (or SffLoadSubset with a list) over the bytes as a memory stream.
SpriteSet* SffLoadBytes(const std::string& bytes, const SprListEntry* list = nullptr);
// The width x height x bytes-per-pixel pixels of sprite (group, number) as
// SprGetPixels gives them; empty when there are none.
Pixels SpritePixels(SpriteSet* set, int32_t group, int32_t number);
