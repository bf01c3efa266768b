// SFF version 2: tables of sprite and palette nodes over a literal data block
// (kept as stored, sprites decoded when drawn) and a translated block (decoded
// at load).
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <tuple>
#include <vector>

#include "graphics/graphics_private.h"
#include "graphics/sprite/codecs.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/stream.h"

namespace {

constexpr int kSpriteNodeSize = 28;
constexpr int kPaletteNodeSize = 16;
// Disjoint translated data of n bytes decodes to at most kSprMaxExpansion x n
// + 1024 pixels per sprite, and each sprite takes a 28-byte node: all the
// translated sprites of a file decode to fewer pixels than this per byte of
// the file. Nodes sharing data could otherwise multiply it. The records the
// nodes make (palette slots and records, sprites, row tables) are paid from
// the same budget, since nodes that share data cost memory the same way.
// Palette nodes naming the same colours share one record.
constexpr int64_t kDecodedPerFileByte = kSprMaxExpansion + 1024 / kSpriteNodeSize + 1;
constexpr int64_t kPaletteSlotBytes = int64_t(sizeof(PaletteRef) + sizeof(PoolSlot));
constexpr int64_t kPaletteRecordBytes = int64_t(sizeof(Palette));
constexpr int64_t kSpriteRecordBytes = int64_t(sizeof(Sprite) + sizeof(PoolSlot));

struct PaletteNode {
    uint16_t group;
    uint16_t number;
    uint16_t count;
    uint16_t link;
    uint32_t offset;
    uint32_t length;  // 0: linked
};

struct SpriteNode {
    uint16_t group;
    uint16_t number;
    int16_t width;
    int16_t height;
    int16_t axisX;
    int16_t axisY;
    uint16_t link;
    uint8_t compression;
    uint8_t depth;
    uint32_t offset;
    uint32_t length;  // 0: linked
    uint16_t palette;
    uint16_t flags;  // bit 0: in the translated block
};

struct V2Loader {
    MFstream* stream = nullptr;
    int64_t fileSize = 0;
    const SprListEntry* list = nullptr;  // null: everything
    uint32_t literalOffset = 0;
    uint32_t literalLength = 0;
    uint32_t translatedOffset = 0;
    SpriteSet* set = nullptr;
    uint8_t* block = nullptr;
    bool inPlace = true;        // the block is the whole literal block; else a subset's pieces
    int64_t running = 0;        // where the next piece of a subset goes
    int64_t decodedBudget = 0;  // bytes the records and translated pixels may still take
    std::vector<PaletteNode> palettes;
    // Node index to the earlier node whose palette record it shares, -1 for
    // a record of its own.
    std::vector<int32_t> paletteSharedWith;
    int64_t paletteRecords = 0;
    // Node index to the first node of the same (group, number): the slot a
    // sprite naming it links to.
    std::vector<int32_t> firstNamed;
    std::vector<SpriteNode> sprites;
    // Node index to the slot of the sprite holding its data, -1 when none.
    std::vector<int32_t> spriteSlot;
    std::vector<bool> dataNeeded;  // a subset's nodes whose data is read
    int32_t undrawable = 0;        // sprites kept without pixels to draw

    bool Listed(const SpriteNode& n) const { return !list || SprListHas(list, n.group, n.number); }
    bool ReadTables(uint32_t spriteOffset, uint32_t paletteOffset);
    bool FindFirstNames();
    bool FindSharedPalettes();
    int64_t DataNode(size_t i) const;
    bool MarkNeededData();
    bool AllocateBlock();
    const uint8_t* Piece(uint32_t offset, uint32_t length);
    bool LoadPalettes();
    bool LoadSprite(size_t i);
    void LinkPalette(const SpriteNode& n, Sprite* s);
    bool StatesItsSize(const SpriteNode& n, const uint8_t* data, size_t length);
    void KeptWithoutPixels(const SpriteNode& n, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    bool DecodeTranslated(const SpriteNode& n, Sprite* s);
    bool RowTableOrNone(const SpriteNode& n, Sprite* s);
};

// A sprite that loads but cannot be drawn is told to the author in the log,
// one line each up to a number that no real file reaches; the rest are counted.
constexpr int32_t kLoggedUndrawable = 100;

void V2Loader::KeptWithoutPixels(const SpriteNode& n, const char* format, ...) {
    if (++undrawable > kLoggedUndrawable) return;
    char reason[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(reason, sizeof(reason), format, ap);
    va_end(ap);
    LogPrintf("Sprite file %s: sprite %u,%u will not be drawn: %s.\n", SffSourceName(), n.group, n.number,
              reason);
}

bool ReadTable(MFstream* stream, uint32_t offset, size_t bytes, std::vector<uint8_t>* out) {
    if (bytes == 0) return true;
    try {
        out->resize(bytes);
    } catch (const std::bad_alloc&) {
        return SffOutOfMemory();
    }
    if (MFtell(stream) != int64_t(offset) && MFseek(stream, offset, 0) != 0) return false;
    return MFread(out->data(), 1, bytes, stream) == int64_t(bytes);
}

bool V2Loader::ReadTables(uint32_t spriteOffset, uint32_t paletteOffset) {
    std::vector<uint8_t> pt;
    std::vector<uint8_t> st;
    if (!ReadTable(stream, paletteOffset, palettes.size() * kPaletteNodeSize, &pt) ||
        !ReadTable(stream, spriteOffset, sprites.size() * kSpriteNodeSize, &st)) {
        return ErrorFail("Sprite file: cannot read its node tables.");
    }
    for (size_t i = 0; i < palettes.size(); ++i) {
        const uint8_t* p = pt.data() + i * kPaletteNodeSize;
        palettes[i] = PaletteNode{GfxLeU16(p),     GfxLeU16(p + 2), GfxLeU16(p + 4),
                                  GfxLeU16(p + 6), LeU32(p + 8),    LeU32(p + 12)};
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        const uint8_t* p = st.data() + i * kSpriteNodeSize;
        sprites[i] =
            SpriteNode{GfxLeU16(p),      GfxLeU16(p + 2),  GfxLeS16(p + 4), GfxLeS16(p + 6), GfxLeS16(p + 8),
                       GfxLeS16(p + 10), GfxLeU16(p + 12), p[14],           p[15],           LeU32(p + 16),
                       LeU32(p + 20),    GfxLeU16(p + 24), GfxLeU16(p + 26)};
    }
    return true;
}

// The first node of each name, found once rather than by a scan of the table
// per sprite. Nodes are sorted rather than hashed here and below, so a table
// of any size costs an index or two per node.
bool V2Loader::FindFirstNames() {
    std::vector<uint32_t> order;
    try {
        firstNamed.resize(palettes.size());
        order.resize(palettes.size());
    } catch (const std::bad_alloc&) {
        return SffOutOfMemory();
    }
    auto named = [this](uint32_t i) { return std::make_tuple(palettes[i].group, palettes[i].number, i); };
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return named(a) < named(b); });
    for (size_t k = 0; k < order.size(); ++k) {
        const PaletteNode& n = palettes[order[k]];
        const bool same =
            k > 0 && n.group == palettes[order[k - 1]].group && n.number == palettes[order[k - 1]].number;
        firstNamed[order[k]] = same ? firstNamed[order[k - 1]] : int32_t(order[k]);
    }
    return true;
}

// Nodes that read the same bytes as the same number of colours are one
// palette, as a link to an earlier node is: each such node shares the record
// of the first.
bool V2Loader::FindSharedPalettes() {
    std::vector<uint32_t> order;
    try {
        paletteSharedWith.assign(palettes.size(), -1);
        order.reserve(palettes.size());
    } catch (const std::bad_alloc&) {
        return SffOutOfMemory();
    }
    for (size_t i = 0; i < palettes.size(); ++i) {
        const PaletteNode& n = palettes[i];
        if (n.length > 0) {
            order.push_back(uint32_t(i));
        } else if (n.link < i) {
            paletteSharedWith[i] = n.link;
        }
    }
    auto read = [this](uint32_t i) {
        const PaletteNode& n = palettes[i];
        return std::make_tuple(n.offset, n.length, n.count, i);
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return read(a) < read(b); });
    for (size_t k = 1; k < order.size(); ++k) {
        const PaletteNode& a = palettes[order[k - 1]];
        const PaletteNode& b = palettes[order[k]];
        if (a.offset != b.offset || a.length != b.length || a.count != b.count) continue;
        const int32_t first = paletteSharedWith[order[k - 1]];
        paletteSharedWith[order[k]] = first >= 0 ? first : int32_t(order[k - 1]);
    }
    paletteRecords = std::count(paletteSharedWith.begin(), paletteSharedWith.end(), -1);
    return true;
}

// Follows the links from node i to the node that holds its data; -1 when a
// link does not lead back to an earlier node.
int64_t V2Loader::DataNode(size_t i) const {
    size_t j = i;
    while (sprites[j].length == 0) {
        if (sprites[j].link >= j) return -1;
        j = sprites[j].link;
    }
    return int64_t(j);
}

// A subset reads the data of its listed sprites and of the sprites that listed
// links lead to, listed or not.
bool V2Loader::MarkNeededData() {
    if (!list) return true;
    try {
        dataNeeded.assign(sprites.size(), false);
    } catch (const std::bad_alloc&) {
        return SffOutOfMemory();
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!Listed(sprites[i])) continue;
        const int64_t t = DataNode(i);
        if (t >= 0) dataNeeded[size_t(t)] = true;
    }
    return true;
}

// Every literal piece lies inside the literal block; a subset's block holds the
// palettes and the listed sprites' literal data, one after another. A linked
// node (length 0) reads no data, so whatever offset it carries is left alone.
bool V2Loader::AllocateBlock() {
    int64_t size = list ? 0 : int64_t(literalLength);
    for (size_t i = 0; i < palettes.size(); ++i) {
        const PaletteNode& n = palettes[i];
        if (n.length > 0 && int64_t(n.offset) + n.length > literalLength) {
            return ErrorFail("Sprite file: palette %zu lies outside the literal data.", i);
        }
        if (list && paletteSharedWith[i] < 0) size += n.length;
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteNode& n = sprites[i];
        if (n.flags & 1 || n.length == 0 || (list && !dataNeeded[i])) continue;
        if (int64_t(n.offset) + n.length > literalLength) {
            return ErrorFail("Sprite file: sprite %u,%u lies outside the literal data.", n.group, n.number);
        }
        if (list) size += n.length;
    }
    // Pieces of a subset that add up to more than the literal block share
    // bytes: the whole block is then read instead, and they point into it.
    inPlace = !list || size > literalLength;
    if (inPlace) size = literalLength;
    block = static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
    if (!block) return SffOutOfMemory();
    set->dataBlock = block;
    if (inPlace && literalLength > 0 &&
        (MFseek(stream, literalOffset, 0) != 0 || MFread(block, 1, literalLength, stream) != literalLength)) {
        return ErrorFail("Sprite file: cannot read its literal data.");
    }
    return true;
}

const uint8_t* V2Loader::Piece(uint32_t offset, uint32_t length) {
    if (inPlace) return block + offset;
    uint8_t* at = block + running;
    if (length > 0 && (MFseek(stream, int64_t(literalOffset) + offset, 0) != 0 ||
                       MFread(at, 1, length, stream) != int64_t(length))) {
        ErrorFail("Sprite file: cannot read its literal data.");
        return nullptr;
    }
    running += length;
    return at;
}

bool V2Loader::LoadPalettes() {
    for (size_t i = 0; i < palettes.size(); ++i) {
        const PaletteNode& n = palettes[i];
        if (n.length == 0 && n.link >= i) {
            return ErrorFail("Sprite file: palette %zu links to palette %u.", i, n.link);
        }
        if (n.length > 0 && (n.count < 1 || n.count > 256 || int64_t(n.count) * 4 > n.length)) {
            return ErrorFail("Sprite file: palette %zu has %u colours in %u bytes.", i, n.count, n.length);
        }
        // Palettes go in slot by slot, so an earlier node's slot is its index.
        int32_t slot;
        if (paletteSharedWith[i] >= 0) {
            slot = SprSetSharePaletteSlot(set, paletteSharedWith[i], n.group, n.number);
        } else {
            const uint8_t* colours = Piece(n.offset, n.length);
            if (!colours) return false;
            Palette pal;
            PalInit(&pal, n.count, colours, 0);
            slot = SprSetAddPaletteSlot(set, pal, n.group, n.number);
        }
        if (slot < 0) return SffOutOfMemory();
    }
    return true;
}

// A row table is paid from the budget too; past it the sprite is kept without
// pixels and without a table, which draws nothing. False when the table cannot
// be allocated.
bool V2Loader::RowTableOrNone(const SpriteNode& n, Sprite* s) {
    const int64_t bytes = int64_t(s->height) * int64_t(sizeof(int32_t));
    if (bytes > decodedBudget) {
        if (s->data) KeptWithoutPixels(n, "its row table takes more memory than a file of its size can hold");
        if (s->ownsData) std::free(s->data);
        s->data = nullptr;
        s->ownsData = 0;
        s->dataSize = 0;
        s->storage = kSprRaw;
        s->cacheKey = 0;
        return true;
    }
    decodedBudget -= bytes;
    return SprBuildRowTable(s) != 0;
}

// Compressed data must state its picture's size, one byte per pixel (so an
// indexed depth); false, with the reason in the log, when it does not.
bool V2Loader::StatesItsSize(const SpriteNode& n, const uint8_t* data, size_t length) {
    const int64_t pixels = int64_t(n.width) * n.height;
    const int64_t stated = SprDecodedSize(data, length);
    if (n.depth > 8) {
        KeptWithoutPixels(n, "compressed at a colour depth of %u bits", n.depth);
        return false;
    }
    if (stated != pixels) {
        KeptWithoutPixels(n, "its data decodes to %lld pixels, not its %i x %i", (long long)stated, n.width,
                          n.height);
        return false;
    }
    return true;
}

// A picture decoded at load must have exactly the size the blitters will read
// (one byte per pixel, so an indexed depth), and no more pixels than its data
// could describe; otherwise it is kept without pixels, which draws nothing.
bool V2Loader::DecodeTranslated(const SpriteNode& n, Sprite* s) {
    int64_t at = int64_t(translatedOffset) + n.offset;
    if (at + n.length > fileSize) {
        return ErrorFail("Sprite file: sprite %u,%u lies outside the translated data.", n.group, n.number);
    }
    std::vector<uint8_t> packed;
    try {
        packed.resize(n.length);
    } catch (const std::bad_alloc&) {
        return SffOutOfMemory();
    }
    if (n.length > 0 &&
        (MFseek(stream, at, 0) != 0 || MFread(packed.data(), 1, n.length, stream) != n.length)) {
        return ErrorFail("Sprite file: cannot read sprite %u,%u.", n.group, n.number);
    }
    int64_t pixels = int64_t(n.width) * n.height;
    s->storage = kSprRaw;
    if (pixels == 0 || !StatesItsSize(n, packed.data(), packed.size())) return true;
    if (pixels > int64_t(kSprMaxPixelBytes) || pixels > kSprMaxExpansion * n.length + 1024) {
        KeptWithoutPixels(n, "%lld pixels are more than its %u bytes of data can describe", (long long)pixels,
                          n.length);
        return true;
    }
    if (pixels > decodedBudget) {
        KeptWithoutPixels(n, "the file's sprites decode to more pixels than a file of its size can hold");
        return true;
    }
    decodedBudget -= pixels;
    auto* out = static_cast<uint8_t*>(std::calloc(size_t(pixels), 1));
    if (!out) return SffOutOfMemory();
    SprDecoderFor(n.compression)(packed.data(), packed.size(), out, size_t(pixels));
    s->data = out;
    s->ownsData = 1;
    s->dataSize = int32_t(pixels);
    return true;
}

bool V2Loader::LoadSprite(size_t i) {
    const SpriteNode& listed = sprites[i];
    if (!Listed(listed)) return true;
    Sprite s{};
    // The node whose data is read: the sprite's own, or for a subset's link to
    // a sprite left out of the set, the node that link leads to.
    size_t dataIndex = i;
    if (listed.length == 0) {
        // A link must lead back to an earlier sprite; others are left out.
        int32_t from = listed.link < i ? spriteSlot[listed.link] : -1;
        const int64_t t = list && from < 0 ? DataNode(i) : -1;
        if (t >= 0) from = spriteSlot[size_t(t)];
        if (from >= 0) {
            s = *set->sprites->At(from);
            s.ownsData = 0;
            s.ownsRowTable = 0;
        } else if (t >= 0) {
            dataIndex = size_t(t);
        } else {
            return true;
        }
    }
    const SpriteNode& n = sprites[dataIndex];
    if (n.length != 0) {
        if (n.width < 0 || n.height < 0) {
            return ErrorFail("Sprite file: sprite %u,%u has size %i x %i.", n.group, n.number, n.width,
                             n.height);
        }
        // Row offsets are ints: a picture past that is broken, not a lack of memory.
        if (n.height > 1 && int64_t(n.width) * SprBytesPerPixel(n.depth) * (n.height - 1) > INT32_MAX) {
            return ErrorFail("Sprite file: sprite %u,%u of %i x %i at %u bits is too large.", n.group,
                             n.number, n.width, n.height, n.depth);
        }
        s.width = n.width;
        s.height = n.height;
        s.depth = n.depth;
        s.colourCount = n.depth <= 8 ? 1 << n.depth : 0;
        s.paletteSlot = -1;
        if (n.flags & 1) {
            if (!SprDecoderFor(n.compression)) {
                return ErrorFail("Sprite file: sprite %u,%u in the translated data has compression %u.",
                                 n.group, n.number, n.compression);
            }
            if (!DecodeTranslated(n, &s)) {
                SprFree(&s);
                return false;
            }
        } else {
            if (n.compression != kSprRaw && !SprDecoderFor(n.compression)) {
                return ErrorFail("Sprite file: sprite %u,%u has compression %u.", n.group, n.number,
                                 n.compression);
            }
            const uint8_t* data = Piece(n.offset, n.length);
            if (!data) return false;
            s.storage = n.compression;
            s.dataSize = int32_t(n.length);
            // Raw pixels must cover the picture, which the blitters read whole
            // at one byte per pixel whatever indexed depth the node states.
            int64_t rawBytes = int64_t(n.width) * n.height * SprBytesPerPixel(n.depth);
            if (s.storage != kSprRaw || n.length >= rawBytes) s.data = const_cast<uint8_t*>(data);
            if (s.storage != kSprRaw) {
                s.cacheKey = SprNewCacheKey();
                StatesItsSize(n, data, n.length);
            } else if (n.length < rawBytes) {
                KeptWithoutPixels(n, "its %u bytes of raw data do not cover its %i x %i pixels", n.length,
                                  n.width, n.height);
            }
        }
        if (s.height > 0 && !RowTableOrNone(n, &s)) {
            SprFree(&s);
            return SffOutOfMemory();
        }
    }
    s.axisX = listed.axisX;
    s.axisY = listed.axisY;
    // Data read for a link takes the palette its own sprite would have had,
    // then the link's, as a copy of that sprite would.
    if (dataIndex != i) LinkPalette(n, &s);
    LinkPalette(listed, &s);
    int32_t slot = SprSetAddSpriteSlot(set, s, listed.group, listed.number);
    if (slot < 0) {
        SprFree(&s);
        return SffOutOfMemory();
    }
    spriteSlot[i] = slot;
    // Later links to the sprite left out share these pixels.
    spriteSlot[dataIndex] = slot;
    return true;
}

// As SprLinkPalette with the node's (group, number): palettes went in slot
// by slot, so the first node of that name is the first slot of it.
void V2Loader::LinkPalette(const SpriteNode& n, Sprite* s) {
    if (s->depth <= 8 && n.palette < palettes.size()) SprLinkPaletteSlot(firstNamed[n.palette], set, s);
}

}  // namespace

SpriteSet* SffV2Load(MFstream* stream, const uint8_t* header, const SprListEntry* list) {
    V2Loader ld;
    ld.stream = stream;
    ld.list = list && list->group != -1 ? list : nullptr;
    int64_t start = MFtell(stream);
    ld.fileSize = MFsize(stream);
    ld.decodedBudget = kDecodedPerFileByte * ld.fileSize;
    uint32_t spriteOffset = LeU32(header + 36);
    uint32_t spriteCount = LeU32(header + 40);
    uint32_t paletteOffset = LeU32(header + 44);
    uint32_t paletteCount = LeU32(header + 48);
    ld.literalOffset = LeU32(header + 52);
    ld.literalLength = LeU32(header + 56);
    ld.translatedOffset = LeU32(header + 60);
    int64_t size = ld.fileSize;
    if (size < 0 || int64_t(spriteOffset) + int64_t(spriteCount) * kSpriteNodeSize > size ||
        int64_t(paletteOffset) + int64_t(paletteCount) * kPaletteNodeSize > size) {
        ErrorFail("Sprite file: its node tables (%u sprites, %u palettes) do not fit in the file.",
                  spriteCount, paletteCount);
        return nullptr;
    }
    if (int64_t(ld.literalOffset) + ld.literalLength > size || ld.literalLength > INT32_MAX) {
        ErrorFail("Sprite file: its literal data does not fit in the file.");
        return nullptr;
    }
    bool ok = true;
    try {
        ld.palettes.resize(paletteCount);
        ld.sprites.resize(spriteCount);
        ld.spriteSlot.assign(spriteCount, -1);
    } catch (const std::bad_alloc&) {
        ok = SffOutOfMemory();
    }
    ok = ok && ld.ReadTables(spriteOffset, paletteOffset) && ld.FindFirstNames() && ld.FindSharedPalettes();
    if (ok) {
        ld.decodedBudget -= int64_t(paletteCount) * kPaletteSlotBytes +
                            ld.paletteRecords * kPaletteRecordBytes +
                            int64_t(spriteCount) * kSpriteRecordBytes;
        if (ld.decodedBudget < 0) {
            ErrorFail(
                "Sprite file: its %u sprites and %u palettes take more memory than the file can describe.",
                spriteCount, paletteCount);
            MFseek(stream, start, 0);
            return nullptr;
        }
        ld.set = SprSetCreate(int32_t(spriteCount), int32_t(paletteCount), int32_t(ld.paletteRecords));
        ok = ld.set != nullptr || SffOutOfMemory();
    }
    ok = ok && ld.MarkNeededData() && ld.AllocateBlock() && ld.LoadPalettes();
    for (size_t i = 0; ok && i < ld.sprites.size(); ++i) ok = ld.LoadSprite(i);
    MFseek(stream, start, 0);
    if (ld.undrawable > kLoggedUndrawable) {
        LogPrintf("Sprite file %s: %d more sprites will not be drawn.\n", SffSourceName(),
                  ld.undrawable - kLoggedUndrawable);
    }
    if (!ok) {
        SprSetFree(ld.set);
        return nullptr;
    }
    return ld.set;
}
