// Sprite files: SFF version 1 (subfiles holding PCX images) and version 2
// (sprite and palette nodes over two data blocks), and single PCX images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/sprite/sprite_set.h"

struct MFstream;

// One (group, number) of a subset load; a group of -1 ends a list.
struct SprListEntry {
    int32_t group;
    int32_t number;
};

// Names the sprite file that loads from a stream on this thread while the
// scope lasts, for the status-log lines about sprites that load but cannot be
// drawn. SffOpen names its own file.
class SffSourceScope {
public:
    explicit SffSourceScope(const char* name);
    ~SffSourceScope();
    SffSourceScope(const SffSourceScope&) = delete;
    SffSourceScope& operator=(const SffSourceScope&) = delete;

private:
    const char* previous_;
};

// Opens path (read whole into memory first with [Misc] bufferedread) and loads
// it: a ".pcx" name as one PCX image, anything else as an SFF file.
SpriteSet* SffOpen(const char* path);
// An SFF file from the stream's current position (offsets count from the start
// of the stream); the stream is left where it was. Null, with ErrorMessage, on
// failure.
SpriteSet* SffLoad(MFstream* stream);
// Only the listed sprites (and every palette for version 2).
SpriteSet* SffLoadSubset(MFstream* stream, const SprListEntry* list);
SpriteSet* SffLoadV1(MFstream* stream);
SpriteSet* SffLoadV1Subset(MFstream* stream, const SprListEntry* list);
// All sprites when list is null or starts with group -1.
SpriteSet* SffLoadV2(MFstream* stream, const SprListEntry* list);

// One PCX image from the stream position (restored afterwards): 8-bit (one
// plane) or 24-bit (three planes, stored blue, green, red). With palette given
// and an 8-bit image, its 256 colours go there (a private copy). The pixels
// (free with free()), or null with ErrorMessage.
uint8_t* PcxRead(MFstream* stream, int32_t* width, int32_t* height, int32_t* depth, size_t* size,
                 Palette* palette);
// A set of one sprite (0, 0) holding the image, with palette (0, 0) for 8 bits.
SpriteSet* PcxLoadSet(MFstream* stream);
