// The sprite-file writers of the authoring library, with what tests add:
// a palette of recognisable colours, fuzz drivers and loads from bytes.
// Tests patch the written bytes to build broken files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/sprite/sprite_set.h"
#include "tests/support/sprite_encode.h"
#include "tools/authoring/sprite_write.h"

struct SprListEntry;

// 256 recognisable colours: colour i is (i, 255 - i, i / 2 + seed).
Rgb TestRgb256(int seed = 0);

// One fuzz input as a whole sprite file and as a subset load; every sprite that
// loads is drawn through a decode cache.
void FuzzOneSpriteFile(const uint8_t* data, size_t size);
// One fuzz input as a PCX image.
void FuzzOnePcx(const uint8_t* data, size_t size);

// A version 2 file (as SffV2Write makes them) with `count` more palette nodes
// after its last, each naming what palette node `node` names (its colour
// count, link, offset and length): palettes (group, 0), (group, 1), ...,
// numbered on in the next groups past 65535.
std::string SffV2RepeatPaletteNode(const std::string& bytes, size_t node, int64_t count, uint16_t group);

// SffLoad (or SffLoadSubset with a list) over the bytes as a memory stream.
SpriteSet* SffLoadBytes(const std::string& bytes, const SprListEntry* list = nullptr);
// The width x height x bytes-per-pixel pixels of sprite (group, number) as
// SprGetPixels gives them; empty when there are none.
Pixels SpritePixels(SpriteSet* set, int32_t group, int32_t number);
