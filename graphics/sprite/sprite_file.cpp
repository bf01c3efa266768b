/*
 * Opens sprite files and picks the loader for them. SffOpen opens the path, may swap the stream
 * for a memory copy, and passes it to PcxLoadSet or SffLoad; SffLoad checks the signature and
 * branches on the version. Both SFF loaders get the header bytes already read and the stream back
 * at the header's start. A per-thread source name tells log lines which file is loading.
 */
#include "graphics/sprite/sprite_file.h"

#include <cstdlib>
#include <cstring>

#include "graphics/graphics_private.h"
#include "services/config/settings.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/stream.h"

namespace {

constexpr uint32_t kSffVersion1 = 0x01000100;
constexpr uint32_t kSffVersion2Max = 0x02000000;

// Stands for a missing list in the subset loads.
constexpr SprListEntry kNoSprites[1] = {{-1, 0}};

// The pointer is borrowed, not copied, so a name must outlive the scope that set it.
thread_local const char* SourceName = nullptr;

// Reads the header at the stream position and checks the signature; false
// (with ErrorMessage) for anything that is not a sprite file. Any version
// field, 0 included, counts as signed: the subset loader takes them all.
bool ReadSignedHeader(MFstream* stream, uint8_t* header, uint32_t* version) {
    if (!stream || !SffReadHeader(stream, header)) return false;
    // Twelve bytes are compared: the eleven letters and the string's closing zero, so a longer
    // name in the header does not match. The version follows at offset 12.
    if (std::memcmp(header, "VorclastSpr", 12) != 0) return ErrorFail("Not a sprite file.");
    *version = LeU32(header + 12);
    return true;
}

// The whole file as an owned memory stream; null when it cannot be read.
MFstream* ReadWhole(MFstream* file) {
    int64_t size = MFsize(file);
    if (size < 0 || uint64_t(size) > SIZE_MAX - 1) return nullptr;
    // The spare byte keeps the request above zero for an empty file, where malloc(0) may return
    // null and look like a lack of memory. The size check above keeps the addition from wrapping.
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    if (!data) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    if (MFseek(file, 0, 0) != 0 || MFread(data, 1, size_t(size), file) != size) {
        std::free(data);
        return nullptr;
    }
    return MFopenMemOwned(data, size_t(size));
}

}  // namespace

// Keeping the outer name lets scopes nest: the destructor puts it back when the inner load ends.
SffSourceScope::SffSourceScope(const char* name) : previous_(SourceName) {
    SourceName = name;
}

SffSourceScope::~SffSourceScope() {
    SourceName = previous_;
}

const char* SffSourceName() {
    return SourceName ? SourceName : "(unnamed stream)";
}

bool SffOutOfMemory() {
    OutOfMemoryFlag = 1;
    return ErrorFail("Out of memory loading sprites.");
}

int32_t SprListLength(const SprListEntry* list) {
    int32_t n = 0;
    while (list && list[n].group != -1) ++n;
    return n;
}

bool SprListHas(const SprListEntry* list, int32_t group, int32_t number) {
    for (; list && list->group != -1; ++list) {
        if (list->group == group && list->number == number) return true;
    }
    return false;
}

bool SffReadHeader(MFstream* stream, uint8_t* header) {
    int64_t start = MFtell(stream);
    bool ok = start >= 0 && MFread(header, 1, kSffHeaderSize, stream) == kSffHeaderSize;
    // Put back after a short read too, so the loaders start at the header and a failed caller
    // keeps its position.
    MFseek(stream, start, 0);
    return ok || ErrorFail("Sprite file is too short.");
}

SpriteSet* SffLoad(MFstream* stream) {
    uint8_t header[kSffHeaderSize];
    uint32_t version = 0;
    if (!ReadSignedHeader(stream, header, &version)) return nullptr;
    SpriteSet* set = nullptr;
    // Version 1 must match exactly while version 2 takes a range: 0x01010000 goes to SffV2Load,
    // but 0x01000000 and 0x02000001 end in the error.
    if (version == kSffVersion1) {
        set = SffV1Load(stream, header, nullptr);
        if (set) set->version = 1;
    } else if (version > kSffVersion1 && version <= kSffVersion2Max) {
        set = SffV2Load(stream, header, nullptr);
        if (set) set->version = 2;
    } else {
        ErrorFail("Unsupported sprite file version %08X.", version);
    }
    return set;
}

SpriteSet* SffLoadSubset(MFstream* stream, const SprListEntry* list) {
    uint8_t header[kSffHeaderSize];
    uint32_t version = 0;
    if (!ReadSignedHeader(stream, header, &version)) return nullptr;
    if (!list) list = kNoSprites;
    if (version == kSffVersion1) return SffV1Load(stream, header, list);
    return SffV2Load(stream, header, list);
}

SpriteSet* SffLoadV1(MFstream* stream) {
    uint8_t header[kSffHeaderSize];
    return stream && SffReadHeader(stream, header) ? SffV1Load(stream, header, nullptr) : nullptr;
}

SpriteSet* SffLoadV1Subset(MFstream* stream, const SprListEntry* list) {
    uint8_t header[kSffHeaderSize];
    // Null becomes an empty list because a null list is how SffLoadV1 asks for the whole file.
    return stream && SffReadHeader(stream, header) ? SffV1Load(stream, header, list ? list : kNoSprites)
                                                   : nullptr;
}

SpriteSet* SffLoadV2(MFstream* stream, const SprListEntry* list) {
    uint8_t header[kSffHeaderSize];
    return stream && SffReadHeader(stream, header) ? SffV2Load(stream, header, list) : nullptr;
}

SpriteSet* SffOpen(const char* path) {
    if (!path) return nullptr;
    MFstream* stream = MFopen(path, "rb");
    if (!stream) {
        ErrorFail("Can't open %s", path);
        return nullptr;
    }
    if (CfgBufferedRead) {
        MFstream* mem = ReadWhole(stream);
        // The file is closed whether or not the copy worked; from here on stream is the memory
        // copy or null.
        MFclose(stream);
        stream = mem;
        if (!stream) {
            ErrorFail("Can't read %s", path);
            return nullptr;
        }
    }
    MFseek(stream, 0, 0);
    SffSourceScope named(path);
    SpriteSet* set = FileKindFromExt(path) == kFilePcx ? PcxLoadSet(stream) : SffLoad(stream);
    MFclose(stream);
    return set;
}
