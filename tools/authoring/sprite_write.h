// Writers of sprite files: PCX images, ACT palettes, SFF version 1 (PCX
// subfiles, links, shared palettes) and version 2 (palette and sprite nodes,
// raw, RLE8, RLE5 and LZ5 sprites, literal and translated data, links). Each
// returns the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/le_bytes.h"
#include "tools/authoring/sprite_encode.h"

using Rgb = std::vector<uint8_t>;  // R, G, B triplets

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
