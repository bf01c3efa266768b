// SFF version 1: a chain of subfiles, each a 32-byte header and a PCX image.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "graphics/graphics_private.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/stream.h"

namespace {

constexpr int kSubfileHeader = 32;

struct Subfile {
    uint32_t next;
    uint32_t length;  // 0: linked, no image
    int16_t axisX;
    int16_t axisY;
    int16_t group;
    int16_t number;
    int16_t link;  // for a linked subfile, the index of the earlier sprite it reuses
    uint8_t samePalette;
};

bool ReadSubfile(MFstream* stream, int64_t offset, int64_t fileSize, Subfile* out) {
    uint8_t h[kSubfileHeader];
    if (offset + kSubfileHeader > fileSize || MFseek(stream, offset, 0) != 0 ||
        MFread(h, 1, sizeof(h), stream) != int64_t(sizeof(h))) {
        return false;
    }
    out->next = LeU32(h);
    out->length = LeU32(h + 4);
    out->axisX = GfxLeS16(h + 8);
    out->axisY = GfxLeS16(h + 10);
    out->group = GfxLeS16(h + 12);
    out->number = GfxLeS16(h + 14);
    out->link = GfxLeS16(h + 16);
    out->samePalette = h[18];
    return true;
}

// Palettes handed out so far: each image that brings one adds (0, count).
struct PaletteChain {
    int32_t count = 0;
    int32_t last = -1;
};

// The image is read from the bytes its length gives (cut at the end of the
// file): its pixels are bounded by its own header, the search for its palette
// by that length.
uint8_t* ReadPcx(MFstream* stream, const Subfile& sf, Sprite* s, size_t* size, Palette* pal) {
    std::vector<uint8_t> copy;
    MFstream* view = nullptr;
    if (stream->kind == kMFfile) {
        try {
            copy.resize(sf.length);
        } catch (const std::bad_alloc&) {
            SffOutOfMemory();
            return nullptr;
        }
        if (MFread(copy.data(), 1, sf.length, stream) != int64_t(sf.length)) {
            ErrorFail("Sprite file: cannot read an image.");
            return nullptr;
        }
        view = MFopenMem(copy.data(), copy.size());
    } else {
        view = MFopenMem(stream->cursor, sf.length);
    }
    if (!view) return nullptr;
    uint8_t* pixels = PcxRead(view, &s->width, &s->height, &s->depth, size, pal);
    MFclose(view);
    return pixels;
}

// Reads the image of a subfile (the stream is at its data) into s, its pixels
// paid from the budget.
bool ReadImage(MFstream* stream, SpriteSet* set, const Subfile& sf, PaletteChain* chain, int64_t* budget,
               Sprite* s) {
    bool ask = chain->count == 0 || sf.samePalette == 0;
    Palette pal;
    size_t size = 0;
    auto* pixels = ReadPcx(stream, sf, s, &size, ask ? &pal : nullptr);
    if (!pixels) return false;
    if (int64_t(size) > *budget) {
        std::free(pixels);
        if (ask && s->depth == 8) std::free(pal.colours);
        return ErrorFail("Sprite file: its images decode to more pixels than a file of its size can hold.");
    }
    *budget -= int64_t(size);
    s->storage = kSprRaw;
    s->data = pixels;
    s->ownsData = 1;
    s->dataSize = int32_t(size);
    s->colourCount = s->depth <= 8 ? 1 << s->depth : 0;
    s->axisX = sf.axisX;
    s->axisY = sf.axisY;
    s->paletteSlot = -1;
    if (ask && s->depth == 8) {
        if (!SprSetAddPalette(set, pal, 0, chain->count)) {
            std::free(pal.colours);
            return SffOutOfMemory();
        }
        SprLinkPalette(0, chain->count, set, s);
        chain->last = chain->count++;
    } else if (sf.samePalette && chain->last >= 0) {
        SprLinkPalette(0, chain->last, set, s);
    }
    if (!SprBuildRowTable(s)) {
        return SffOutOfMemory();
    }
    return true;
}

// For a subset's linked subfile, the earlier subfile whose sprite or image it
// takes: the one its link names when that was loaded, else the one with the
// image the links lead back to (its header in image, read again). -1 when they
// lead to no earlier image.
int64_t LinkedSource(MFstream* stream, int64_t fileSize, const std::vector<uint32_t>& offsetOf,
                     const std::vector<int32_t>& slotOf, int32_t link, uint32_t index, Subfile* image) {
    int64_t t = link;
    for (int64_t below = index; t >= 0 && t < below; below = t, t = image->link) {
        if (slotOf[size_t(t)] >= 0) return t;
        if (!ReadSubfile(stream, offsetOf[size_t(t)], fileSize, image)) return -1;
        if (image->length != 0) {
            const int64_t room = fileSize - int64_t(offsetOf[size_t(t)]) - kSubfileHeader;
            if (image->length > room) image->length = uint32_t(room);
            return t;
        }
    }
    return -1;
}

}  // namespace

SpriteSet* SffV1Load(MFstream* stream, const uint8_t* header, const SprListEntry* list) {
    int64_t start = MFtell(stream);
    int64_t fileSize = MFsize(stream);
    uint32_t count = LeU32(header + 20);
    uint32_t offset = LeU32(header + 24);
    // Every subfile has its own header in the file: a larger count is broken.
    if (fileSize < 0 || count > INT32_MAX || int64_t(count) * kSubfileHeader > fileSize) {
        ErrorFail("Sprite file claims %u subfiles, more than its %lld bytes can hold.", count,
                  (long long)fileSize);
        return nullptr;
    }
    int32_t wanted = list ? SprListLength(list) : 0;
    SpriteSet* set = SprSetCreate(list ? wanted : int32_t(count), 1);
    std::vector<int32_t> slotOf;
    std::vector<uint32_t> offsetOf;  // where each subfile read so far begins
    try {
        slotOf.assign(count, -1);
        offsetOf.assign(count, 0);
    } catch (const std::bad_alloc&) {
        SprSetFree(set);
        set = nullptr;
    }
    if (!set) {
        SffOutOfMemory();
        return nullptr;
    }
    // A chain that leads back to a subfile already read would load it again in
    // place of the ones it skips: every offset may be visited once.
    std::vector<bool> visited;
    try {
        visited.assign(size_t(fileSize), false);
    } catch (const std::bad_alloc&) {
        SprSetFree(set);
        SffOutOfMemory();
        return nullptr;
    }
    PaletteChain chain;
    int32_t loaded = 0;
    // A subfile's length tells a linked subfile (0) from an image, and no
    // more: common writers count 768 bytes of palette they never wrote, so an
    // image's bytes may run into the next subfile. What the images decode to
    // is bounded instead, by what disjoint images of the file's size could
    // hold (the PCX reader's bound per image, summed), so that images over the
    // same bytes cannot multiply it.
    int64_t decodeBudget = kPcxMaxExpansion * fileSize + kPcxSlackPixels * int64_t(count);
    bool ok = true;
    for (uint32_t i = 0; i < count && ok && !(list && loaded >= wanted); ++i) {
        Subfile sf;
        if (offset < visited.size()) {
            if (visited[offset]) {
                ok = ErrorFail("Sprite file: subfile %u leads back to offset %u.", i, offset);
                break;
            }
            visited[offset] = true;
        }
        if (!ReadSubfile(stream, offset, fileSize, &sf)) {
            ok = ErrorFail("Sprite file: cannot read subfile %u at offset %u.", i, offset);
            break;
        }
        int64_t here = offset;
        offsetOf[i] = offset;
        offset = sf.next;
        if (list && (!SprListHas(list, sf.group, sf.number) || SprSetFindSprite(set, sf.group, sf.number))) {
            continue;
        }
        Sprite s{};
        bool linked = sf.length == 0;
        // An image cut short by the end of the file keeps what is there.
        int64_t room = fileSize - here - kSubfileHeader;
        if (sf.length > room) sf.length = uint32_t(room);
        // A subset that lists a link but not the sprite it names reads that
        // sprite's image for it; later links to that sprite share it.
        int64_t shared = -1;
        if (linked) {
            // A link that names no earlier sprite is left out.
            int64_t from = sf.link >= 0 && uint32_t(sf.link) < i ? slotOf[size_t(sf.link)] : -1;
            Subfile image;
            if (from < 0 && list)
                shared = LinkedSource(stream, fileSize, offsetOf, slotOf, sf.link, i, &image);
            if (shared >= 0 && slotOf[size_t(shared)] >= 0) {
                from = slotOf[size_t(shared)];
                shared = -1;
            }
            if (from >= 0) {
                s = *set->sprites->At(int32_t(from));
                s.ownsData = 0;
                s.ownsRowTable = 0;
            } else if (shared < 0) {
                continue;
            } else if (!ReadImage(stream, set, image, &chain, &decodeBudget, &s)) {
                SprFree(&s);
                ErrorMessage.AppendPrintf("\nIn sprite %i,%i.", sf.group, sf.number);
                ok = false;
                break;
            }
            s.axisX = sf.axisX;
            s.axisY = sf.axisY;
        } else if (!ReadImage(stream, set, sf, &chain, &decodeBudget, &s)) {
            SprFree(&s);
            ErrorMessage.AppendPrintf("\nIn sprite %i,%i.", sf.group, sf.number);
            ok = false;
            break;
        }
        int32_t slot = SprSetAddSpriteSlot(set, s, sf.group, sf.number);
        if (slot < 0) {
            SprFree(&s);
            ok = SffOutOfMemory();
            break;
        }
        slotOf[i] = slot;
        if (shared >= 0) slotOf[size_t(shared)] = slot;
        ++loaded;
    }
    MFseek(stream, start, 0);
    if (!ok) {
        SprSetFree(set);
        return nullptr;
    }
    return set;
}
