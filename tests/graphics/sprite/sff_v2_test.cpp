#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_file.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"
#include "tests/support/blit_scene.h"
#include "tests/support/heap_use.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"

namespace {

Pixels Picture(int w, int h, int seed) {
    Pixels px;
    for (int i = 0; i < w * h; ++i) px.push_back(uint8_t(((i / 3) * 5 + seed) % 32));
    return px;
}

std::vector<uint8_t> Rgba(int count, int seed) {
    std::vector<uint8_t> c(size_t(count) * 4, 0);
    for (int i = 0; i < count; ++i) {
        c[size_t(i) * 4] = uint8_t(i + seed);
        c[size_t(i) * 4 + 1] = uint8_t(i * 2);
        c[size_t(i) * 4 + 2] = uint8_t(255 - i);
    }
    return c;
}

const SprListEntry kLinkedOnly[] = {{2, 0}, {-1, 0}};

SffV2Sprite Node(uint16_t group, uint16_t number, int w, int h, uint8_t compression, bool translated = false,
                 uint16_t palette = 0) {
    SffV2Sprite s;
    s.group = group;
    s.number = number;
    s.width = int16_t(w);
    s.height = int16_t(h);
    s.axisX = int16_t(number + 1);
    s.axisY = int16_t(-number);
    s.compression = compression;
    s.pixels = Picture(w, h, number);
    s.translated = translated;
    s.palette = palette;
    return s;
}

// Translated 200 x 200 sprites (0, 0) to (0, count - 1), every node naming
// the first one's data.
std::string NodesSharingOneData(int count) {
    std::vector<SffV2Sprite> many = {Node(0, 0, 200, 200, 4, true)};
    many[0].pixels.assign(200 * 200, 0);
    for (int i = 1; i < count; ++i) {
        SffV2Sprite copy = many[0];
        copy.number = uint16_t(i);
        copy.link = 0;
        many.push_back(copy);
    }
    std::string bytes = SffV2Write({}, many);
    const uint32_t length = uint32_t(EncodeLz5(many[0].pixels).size());
    for (size_t i = 1; i < many.size(); ++i) {
        PutLe16(&bytes, SffV2SpriteNodeAt(i) + 12, 0);
        PutLe32(&bytes, SffV2SpriteNodeAt(i) + 20, length);
    }
    return bytes;
}

struct SffV2Test : ::testing::Test {
    DecodePoolScope cache;
    DecodePool* pool = cache.pool;

    std::vector<SffV2Palette> palettes = {{1, 1, Rgba(256, 0)}, {1, 2, Rgba(32, 9)}, {1, 3, {}, 0}};
    // Every compression, literal and translated, a link, and a sprite on the
    // second palette.
    std::vector<SffV2Sprite> sprites = [] {
        std::vector<SffV2Sprite> s;
        s.push_back(Node(0, 0, 7, 5, 0));
        s.push_back(Node(0, 1, 9, 4, 2));
        s.push_back(Node(0, 2, 6, 6, 3));
        s.push_back(Node(0, 3, 20, 3, 4));
        s.push_back(Node(1, 0, 8, 2, 2, true));
        s.push_back(Node(1, 1, 3, 3, 3, true));
        s.push_back(Node(1, 2, 11, 4, 4, true));
        SffV2Sprite linked = Node(2, 0, 0, 0, 0);
        linked.link = 3;
        linked.palette = 2;
        s.push_back(linked);
        s.push_back(Node(3, 0, 2, 2, 2, false, 1));
        return s;
    }();
};

TEST_F(SffV2Test, RoundTripEveryCompression) {
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, sprites));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->version, 2);
    EXPECT_EQ(set->sprites->usedCount, 9);
    EXPECT_EQ(set->palettes->usedCount, 3);
    for (const SffV2Sprite& n : sprites) {
        if (n.link >= 0) continue;
        SCOPED_TRACE(testing::Message() << n.group << "," << n.number);
        Sprite* s = SprSetFindSprite(set, n.group, n.number);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, n.width);
        EXPECT_EQ(s->height, n.height);
        EXPECT_EQ(s->axisX, n.axisX);
        EXPECT_EQ(s->axisY, n.axisY);
        EXPECT_EQ(s->depth, 8);
        EXPECT_EQ(s->colourCount, 256);
        // Literal sprites stay as stored in the data block; translated ones are decoded.
        EXPECT_EQ(s->storage, n.translated ? kSprRaw : n.compression);
        EXPECT_EQ(s->ownsData, n.translated ? 1 : 0);
        EXPECT_EQ(SpritePixels(set, n.group, n.number), n.pixels);
    }
    // Palettes are used in place in the data block.
    Palette* p1 = SprSetFindPalette(set, 1, 1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->colours, set->dataBlock);
    EXPECT_EQ(p1->ownsColours, 0);
    EXPECT_EQ(p1->count, 256);
    EXPECT_EQ(p1->colours[4 * 10 + 1], 20);
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->paletteSlot, 0);
    // A palette of 32 colours does not link to an 8-bit sprite.
    EXPECT_EQ(SprSetFindSprite(set, 3, 0)->paletteSlot, -1);
    // The linked palette node repeats palette 0.
    Palette* p3 = SprSetFindPalette(set, 1, 3);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->colours, p1->colours);
    EXPECT_EQ(p3->count, 256);

    // The linked sprite shares the data and the cache block, with its own axis
    // and its own palette choice.
    Sprite* linked = SprSetFindSprite(set, 2, 0);
    Sprite* target = SprSetFindSprite(set, 0, 3);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->data, target->data);
    EXPECT_EQ(linked->cacheKey, target->cacheKey);
    EXPECT_EQ(linked->axisX, 1);
    EXPECT_EQ(linked->axisY, 0);
    EXPECT_EQ(linked->width, 20);
    EXPECT_EQ(linked->paletteSlot, 2);
    EXPECT_EQ(SpritePixels(set, 2, 0), sprites[3].pixels);
    EXPECT_EQ(SprGetPixels(set, PoolFind(set->sprites, 2, 0)),
              SprGetPixels(set, PoolFind(set->sprites, 0, 3)));
    EXPECT_EQ(SprSetFree(set), 1);
    EXPECT_EQ(pool->index.count, 0u);  // every block released with its sprites
}

TEST_F(SffV2Test, VersionsAndSignature) {
    std::string bytes = SffV2Write(palettes, sprites, 0x01000101);
    SpriteSet* set = SffLoadBytes(bytes);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->version, 2);
    SprSetFree(set);
    std::string unsigned_ = SffV2Write(palettes, sprites);
    unsigned_[11] = 'x';
    EXPECT_EQ(SffLoadBytes(unsigned_), nullptr);
    const SprListEntry list[] = {{0, 1}, {-1, 0}};
    EXPECT_EQ(SffLoadBytes(unsigned_, list), nullptr);

    // A whole load refuses any other version; a subset load reads every signed
    // file that is not version 1 as version 2, a version field of 0 included.
    for (uint32_t version : {0x02000001u, 0u}) {
        std::string file = SffV2Write(palettes, sprites, version);
        EXPECT_EQ(SffLoadBytes(file), nullptr) << version;
        set = SffLoadBytes(file, list);
        ASSERT_NE(set, nullptr) << version;
        EXPECT_EQ(SpritePixels(set, 0, 1), sprites[1].pixels) << version;
        SprSetFree(set);
    }
}

TEST_F(SffV2Test, LinkedNodesIgnoreTheirOffsets) {
    // Linked nodes read no data: an offset past the literal block (a tool that
    // kept the translated offset of the sprite it links to) loads as usual.
    std::string bytes = SffV2Write(palettes, sprites);
    PutLe32(&bytes, SffV2SpriteNodeAt(7) + 16, 0x00FFFFF0);
    PutLe32(&bytes, SffV2PaletteNodeAt(sprites.size(), 2) + 8, 0x00FFFFF0);
    for (const SprListEntry* list : {static_cast<const SprListEntry*>(nullptr), kLinkedOnly}) {
        SpriteSet* set = SffLoadBytes(bytes, list);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(SprSetFindPalette(set, 1, 3)->colours, SprSetFindPalette(set, 1, 1)->colours);
        if (!list) {
            EXPECT_EQ(SpritePixels(set, 2, 0), sprites[3].pixels);
        }
        SprSetFree(set);
    }
}

TEST_F(SffV2Test, PaletteIndexOutOfRangeLeavesNoPalette) {
    sprites[0].palette = 3;
    sprites[7].palette = 77;  // the linked sprite keeps what it copied
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, sprites));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->paletteSlot, -1);
    EXPECT_EQ(SprSetFindSprite(set, 2, 0)->paletteSlot, SprSetFindSprite(set, 0, 3)->paletteSlot);
    SprSetFree(set);
}

TEST_F(SffV2Test, SubsetLoadsEveryPaletteAndListedSprites) {
    std::vector<SffV2Sprite> s = sprites;
    s.push_back(Node(9000, 0, 4, 4, 4));
    s.push_back(Node(9000, 1, 5, 2, 0));
    s.push_back(Node(9000, 2, 2, 2, 2, true));
    const SprListEntry list[] = {{9000, 0}, {9000, 1}, {-1, 0}};
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, s), list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 2);
    EXPECT_EQ(set->palettes->usedCount, 3);
    EXPECT_EQ(SpritePixels(set, 9000, 0), s[9].pixels);
    EXPECT_EQ(SpritePixels(set, 9000, 1), s[10].pixels);
    // The block holds the two palettes' colours, then the two sprites' data.
    auto* block = static_cast<uint8_t*>(set->dataBlock);
    EXPECT_EQ(SprSetFindPalette(set, 1, 1)->colours, block);
    EXPECT_EQ(SprSetFindPalette(set, 1, 2)->colours, block + 1024);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 0)->data, block + 1024 + 128);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 1)->data, block + 1024 + 128 + EncodeLz5(s[9].pixels).size());
    EXPECT_EQ(set->version, 0);
    SprSetFree(set);

    // A list whose first group is -1 loads everything.
    const SprListEntry none[] = {{-1, 0}};
    set = SffLoadBytes(SffV2Write(palettes, s), none);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 12);
    SprSetFree(set);
}

// Two 256-colour palettes (1, 1) and (1, 2) and a link (1, 3) to the first,
// then (4, 0) and (4, 1) naming the first's bytes as its 256 colours and (4, 2)
// naming them as 16.
const std::vector<SffV2Palette> kSharingPalettes = {
    {1, 1, Rgba(256, 0)}, {1, 2, Rgba(256, 50)}, {1, 3, {}, 0}};

std::string SharingPaletteFile(const std::vector<SffV2Sprite>& sprites) {
    std::string bytes = SffV2RepeatPaletteNode(SffV2Write(kSharingPalettes, sprites), 0, 3, 4);
    PutLe16(&bytes, SffV2PaletteNodeAt(sprites.size(), 5) + 4, 16);
    return bytes;
}

void ExpectColours(const Palette* p, const std::vector<uint8_t>& colours, int count) {
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->count, count);
    for (int i = 0; i < count; ++i) {
        const uint8_t* c = colours.data() + 4 * i;
        ASSERT_EQ(p->table[i], Rgb565Pack(c[0], c[1], c[2])) << "colour " << i;
        ASSERT_EQ(p->colours[4 * i], c[0]) << "colour " << i;
    }
}

TEST_F(SffV2Test, PaletteNodesNamingTheSameColoursShareOneRecord) {
    sprites[1].palette = 3;  // (0, 1) on (4, 0)
    SpriteSet* set = SffLoadBytes(SharingPaletteFile(sprites));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->palettes->usedCount, 6);
    Palette* first = SprSetFindPalette(set, 1, 1);
    for (auto [group, number] : {std::pair{1, 3}, {4, 0}, {4, 1}}) {
        EXPECT_EQ(SprSetFindPalette(set, group, number), first) << group << "," << number;
    }
    // The same bytes as another number of colours, and other bytes, are
    // palettes of their own.
    Palette* sixteen = SprSetFindPalette(set, 4, 2);
    EXPECT_NE(sixteen, first);
    EXPECT_NE(SprSetFindPalette(set, 1, 2), first);
    EXPECT_EQ(set->paletteRecords.size(), 3u);
    ExpectColours(first, kSharingPalettes[0].colours, 256);
    ExpectColours(sixteen, kSharingPalettes[0].colours, 16);
    ExpectColours(SprSetFindPalette(set, 1, 2), kSharingPalettes[1].colours, 256);
    EXPECT_EQ(first->colours, set->dataBlock);
    EXPECT_EQ(sixteen->colours, set->dataBlock);
    // A sprite keeps the slot of the node it names.
    EXPECT_EQ(SprSetFindSprite(set, 0, 1)->paletteSlot, 3);
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->paletteSlot, 0);

    // Remapping one name in a player's copy leaves the names that shared its
    // record as they were, in the copy and in the file's set.
    SpriteSet* copy = SprSetCopy(set);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(SprSetRemapPalette(copy, 4, 0, 1, 2), 1);
    ExpectColours(SprSetFindPalette(copy, 4, 0), kSharingPalettes[1].colours, 256);
    for (auto [group, number] : {std::pair{1, 1}, {1, 3}, {4, 1}}) {
        SCOPED_TRACE(testing::Message() << group << "," << number);
        ExpectColours(SprSetFindPalette(copy, group, number), kSharingPalettes[0].colours, 256);
        ExpectColours(SprSetFindPalette(set, group, number), kSharingPalettes[0].colours, 256);
    }
    ExpectColours(SprSetFindPalette(set, 4, 0), kSharingPalettes[0].colours, 256);
    ASSERT_EQ(SprSetRemapPalette(copy, 4, 0, 4, 1), 1);
    ExpectColours(SprSetFindPalette(copy, 4, 0), kSharingPalettes[0].colours, 256);
    SprSetFree(copy);
    SprSetFree(set);

    // A subset reads shared colours once: its block holds the two palettes,
    // then the listed sprite's data.
    const SprListEntry list[] = {{0, 1}, {-1, 0}};
    set = SffLoadBytes(SffV2RepeatPaletteNode(SffV2Write(kSharingPalettes, sprites), 0, 3, 4), list);
    ASSERT_NE(set, nullptr);
    auto* block = static_cast<uint8_t*>(set->dataBlock);
    EXPECT_EQ(SprSetFindPalette(set, 4, 2)->colours, block);
    EXPECT_EQ(SprSetFindPalette(set, 1, 2)->colours, block + 1024);
    EXPECT_EQ(SprSetFindSprite(set, 0, 1)->data, block + 2048);
    ExpectColours(SprSetFindPalette(set, 4, 1), kSharingPalettes[0].colours, 256);
    EXPECT_EQ(SpritePixels(set, 0, 1), sprites[1].pixels);
    SprSetFree(set);
}

TEST_F(SffV2Test, ASpriteLinksToTheFirstPaletteOfTheNameItsNodeHas) {
    const std::vector<SffV2Palette> named = {
        {1, 1, Rgba(256, 0)}, {1, 2, Rgba(256, 50)}, {1, 1, Rgba(256, 90)}, {1, 3, Rgba(16, 0)}};
    std::vector<SffV2Sprite> on;
    for (uint16_t p = 0; p < 5; ++p) on.push_back(Node(0, p, 2, 2, 0, false, p));
    SpriteSet* set = SffLoadBytes(SffV2Write(named, on));
    ASSERT_NE(set, nullptr);
    // Node 2 is named (1, 1) too; node 3 has 16 colours; there is no node 4.
    const int32_t want[] = {0, 1, 0, -1, -1};
    for (uint16_t p = 0; p < 5; ++p) EXPECT_EQ(SprSetFindSprite(set, 0, p)->paletteSlot, want[p]) << p;
    SprSetFree(set);
}

TEST_F(SffV2Test, AMillionPaletteNodesNamingTheSameBytesTakeOneRecord) {
    // 16-byte nodes that all name one palette's 16 bytes: the set's memory
    // follows that one palette, not the node count.
    constexpr int64_t kNodes = int64_t(1) << 20;
    const std::vector<uint8_t> colours = Rgba(4, 5);
    const std::string bytes = SffV2RepeatPaletteNode(SffV2Write({{1, 1, colours}}, {}), 0, kNodes - 1, 2);
    const int64_t before = HeapBytesInUse();
    SpriteSet* set = SffLoadBytes(bytes);
    const int64_t kept = HeapBytesInUse() - before;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->palettes->usedCount, kNodes);
    EXPECT_EQ(set->paletteRecords.size(), 1u);
    EXPECT_LT(kept, int64_t(bytes.size()) * 2) << "a load of " << bytes.size() << " bytes keeps " << kept;
    const Palette* first = SprSetFindPalette(set, 1, 1);
    ExpectColours(first, colours, 4);
    // The last node: number kNodes - 2 of the repeats.
    EXPECT_EQ(SprSetPaletteAt(set, int32_t(kNodes - 1)), first);
    EXPECT_EQ(set->palettes->Slot(int32_t(kNodes - 1)).tag, 2 + (kNodes - 2) / 65536);
    SprSetFree(set);
}

TEST_F(SffV2Test, CompressedSizeMustMatchPicture) {
    // Literal: the stated size disagrees with 6 x 6, so the sprite is kept but
    // draws nothing. Translated: likewise, without a buffer at all.
    sprites[2].data = EncodeRle5(Picture(6, 5, 0));
    sprites[5].data = EncodeRle5(Picture(3, 4, 0));
    sprites[0].data = std::string(30, '\x01');  // raw 7 x 5 needs 35 bytes
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, sprites));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SpritePixels(set, 0, 2), Pixels{});
    EXPECT_EQ(SprSetFindSprite(set, 1, 1)->data, nullptr);
    EXPECT_EQ(SpritePixels(set, 1, 1), Pixels{});
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->data, nullptr);
    EXPECT_EQ(SpritePixels(set, 0, 1), sprites[1].pixels);
    SprSetFree(set);
}

// Sprites that load without pixels to draw each leave a line in the status log.
struct SffV2LogTest : SffV2Test {
    TempDir dir;
    SffV2LogTest() { LogReset(); }
    ~SffV2LogTest() override { LogReset(); }
    // The lines that name a sprite, in order.
    std::vector<std::string> SpriteLines() {
        std::vector<std::string> lines;
        const std::string log = ReadFile("zemra.log");
        for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
            if (log.compare(at, 12, "Sprite file ") == 0) lines.push_back(log.substr(at, end - at));
        }
        return lines;
    }
};

TEST_F(SffV2LogTest, SpritesKeptWithoutPixelsAreLogged) {
    const std::string size40000("\x40\x9c\x00\x00", 4);
    sprites[0].data = std::string(30, '\x01');        // raw 7 x 5 needs 35 bytes
    sprites[2].data = EncodeRle5(Picture(6, 5, 0));   // 6 x 6 literal
    sprites[5].data = EncodeRle5(Picture(3, 4, 0));   // 3 x 3 translated
    SffV2Sprite big = Node(5, 1, 200, 200, 2, true);  // 40000 pixels from 8 bytes
    big.data = size40000 + std::string(4, '\0');
    sprites.push_back(big);
    SffV2Sprite deep = Node(5, 2, 2, 2, 4);
    deep.depth = 16;
    sprites.push_back(deep);
    WriteFile("chars/kim/kim.sff", SffV2Write(palettes, sprites));
    SpriteSet* set = SffOpen("chars/kim/kim.sff");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 11);
    SprSetFree(set);
    const std::string head = "Sprite file chars/kim/kim.sff: sprite ";
    const std::vector<std::string> want = {
        head + "0,0 will not be drawn: its 30 bytes of raw data do not cover its 7 x 5 pixels.",
        head + "0,2 will not be drawn: its data decodes to 30 pixels, not its 6 x 6.",
        head + "1,1 will not be drawn: its data decodes to 12 pixels, not its 3 x 3.",
        head + "5,1 will not be drawn: 40000 pixels are more than its 8 bytes of data can describe.",
        head + "5,2 will not be drawn: compressed at a colour depth of 16 bits.",
    };
    EXPECT_EQ(SpriteLines(), want);

    // Past the decode budget; a stream load names no file. The lines stop
    // at a hundred, and a last one counts the rest.
    LogReset();
    set = SffLoadBytes(NodesSharingOneData(300));
    ASSERT_NE(set, nullptr);
    SprSetFree(set);
    const std::vector<std::string> lines = SpriteLines();
    ASSERT_EQ(lines.size(), 101u);
    const std::string stream = "Sprite file (unnamed stream): ";
    EXPECT_EQ(lines[0].substr(0, stream.size() + 7), stream + "sprite ");
    EXPECT_NE(lines[0].find("will not be drawn: the file's sprites decode to more pixels"),
              std::string::npos);
    EXPECT_EQ(lines[100].substr(0, stream.size()), stream);
    EXPECT_NE(lines[100].find("more sprites will not be drawn."), std::string::npos);
}

TEST_F(SffV2Test, IndexedDepthsTakeOneBytePerPixel) {
    // The blitters read one byte per pixel whatever indexed depth a node
    // states: raw data shorter than that keeps the sprite without pixels.
    struct Case {
        uint8_t depth;
        size_t bytes;
        bool drawable;
    } cases[] = {{0, 1, false}, {0, 16, true}, {4, 8, false}, {4, 16, true}, {1, 2, false}};
    std::vector<SffV2Palette> pals = {{1, 1, Rgba(1, 0)}};
    std::vector<SffV2Sprite> nodes;
    for (const Case& c : cases) {
        SffV2Sprite n = Node(0, uint16_t(nodes.size()), 4, 4, 0);
        n.depth = c.depth;
        n.data = std::string(c.bytes, '\x03');
        nodes.push_back(n);
    }
    SpriteSet* set = SffLoadBytes(SffV2Write(pals, nodes));
    ASSERT_NE(set, nullptr);
    Palette override;
    std::vector<uint8_t> colours = Rgba(256, 1);
    ASSERT_EQ(PalInit(&override, 256, colours.data(), 0), 1);
    BlitScene scene(16, 16, 0x1234);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        int32_t slot = PoolFind(set->sprites, 0, int32_t(i));
        ASSERT_GE(slot, 0);
        EXPECT_EQ(SprGetPixels(set, slot) != nullptr, cases[i].drawable);
        // Neither the sprite's own palette nor an override draws short data.
        for (Palette* pal : {static_cast<Palette*>(nullptr), &override}) {
            scene.Clear();
            set->overridePalette = pal;
            BlitSprite(set, slot, 8, 8, kFlipNone, kBlendNone, 256, 0);
            EXPECT_EQ(!scene.Covered().Empty(), cases[i].drawable && (pal || cases[i].depth == 0));
        }
        set->overridePalette = nullptr;
    }
    EXPECT_EQ(SpritePixels(set, 0, 1), Pixels(16, 3));
    SprSetFree(set);
}

TEST_F(SffV2Test, BrokenFilesFailWithText) {
    size_t n = sprites.size();
    using Patch = std::function<void(std::string*)>;
    auto spriteField = [](size_t i, size_t at, uint32_t v, int bytes) -> Patch {
        return [=](std::string* b) {
            if (bytes == 1) (*b)[SffV2SpriteNodeAt(i) + at] = char(v);
            if (bytes == 2) PutLe16(b, SffV2SpriteNodeAt(i) + at, uint16_t(v));
            if (bytes == 4) PutLe32(b, SffV2SpriteNodeAt(i) + at, v);
        };
    };
    auto paletteField = [n](size_t i, size_t at, uint32_t v, int bytes) -> Patch {
        return [=](std::string* b) {
            if (bytes == 2) PutLe16(b, SffV2PaletteNodeAt(n, i) + at, uint16_t(v));
            if (bytes == 4) PutLe32(b, SffV2PaletteNodeAt(n, i) + at, v);
        };
    };
    struct Case {
        const char* name;
        Patch patch;
    } cases[] = {
        {"sprite count beyond the file", [](std::string* b) { PutLe32(b, 40, 0x01000000); }},
        {"palette count beyond the file", [](std::string* b) { PutLe32(b, 48, 0x00100000); }},
        {"literal block beyond the file", [](std::string* b) { PutLe32(b, 56, 0x00100000); }},
        {"sprite data beyond its block", spriteField(1, 16, 0x00FFFFF0, 4)},
        {"sprite length beyond its block", spriteField(1, 20, 0x00FFFFF0, 4)},
        {"translated data beyond the file", spriteField(4, 16, 0x00FFFFF0, 4)},
        {"translated raw sprite", spriteField(4, 14, 0, 1)},
        {"compression 1", spriteField(1, 14, 1, 1)},
        {"compression 5", spriteField(1, 14, 5, 1)},
        {"negative width", spriteField(2, 4, 0xFFFF, 2)},
        {"rows too long for their offsets",
         [=](std::string* b) {
             spriteField(2, 4, 32767, 2)(b);
             spriteField(2, 6, 32767, 2)(b);
             spriteField(2, 15, 32, 1)(b);
         }},
        {"palette outside its block", paletteField(0, 8, 0x00FFFFF0, 4)},
        {"palette of no colours", paletteField(0, 4, 0, 2)},
        {"palette of 257 colours", paletteField(0, 4, 257, 2)},
        {"palette count beyond its data", paletteField(1, 4, 33, 2)},
        {"palette linked forward", paletteField(2, 6, 2, 2)},
        {"header cut short", [](std::string* b) { b->resize(400); }},
        {"node table cut short", [](std::string* b) { b->resize(SffV2SpriteNodeAt(3)); }},
    };
    std::string good = SffV2Write(palettes, sprites);
    for (const Case& c : cases) {
        std::string bytes = good;
        c.patch(&bytes);
        ErrorMessage.Clear();
        OutOfMemoryFlag = 0;
        EXPECT_EQ(SffLoadBytes(bytes), nullptr) << c.name;
        EXPECT_FALSE(ErrorMessage.empty()) << c.name;
        EXPECT_EQ(OutOfMemoryFlag, 0) << c.name;  // a broken file is no lack of memory
    }
    EXPECT_EQ(pool->index.count, 0u);
}

TEST_F(SffV2Test, LinksToLaterOrMissingSpritesAreSkipped) {
    sprites[7].link = 7;  // itself
    SffV2Sprite forward = Node(4, 0, 0, 0, 0);
    forward.link = 10;
    sprites.push_back(forward);
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, sprites));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 2, 0), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 4, 0), nullptr);
    EXPECT_EQ(set->sprites->usedCount, 8);
    SprSetFree(set);

    // In a subset, a link that names no earlier sprite is skipped too.
    const SprListEntry list[] = {{2, 0}, {4, 0}, {-1, 0}};
    set = SffLoadBytes(SffV2Write(palettes, sprites), list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites ? set->sprites->usedCount : 0, 0);
    SprSetFree(set);
}

TEST_F(SffV2Test, SubsetLoadsTheDataALinkLeadsToWhenThatSpriteIsLeftOut) {
    // Portraits linked to sprites the list leaves out: literal and translated
    // data, a link over a link, and two links sharing one sprite's data.
    std::vector<SffV2Sprite> s = sprites;
    s.push_back(Node(9000, 0, 5, 4, 4));           // 9
    s.push_back(Node(9000, 5, 6, 3, 3, true, 2));  // 10
    s.push_back(Node(9000, 6, 4, 4, 0));           // 11
    auto link = [&](uint16_t number, int to, uint16_t palette) {
        SffV2Sprite l = Node(9000, number, 0, 0, 0);
        l.link = to;
        l.palette = palette;
        s.push_back(l);
    };
    link(1, 9, 0);    // 12
    link(2, 12, 0);   // 13
    link(3, 10, 99);  // 14: no palette of its own
    link(4, 9, 2);    // 15
    const SprListEntry list[] = {{9000, 1}, {9000, 2}, {9000, 3}, {9000, 4}, {9000, 6}, {-1, 0}};
    SpriteSet* set = SffLoadBytes(SffV2Write(palettes, s), list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 5);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 0), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 5), nullptr);
    Sprite* one = SprSetFindSprite(set, 9000, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(SpritePixels(set, 9000, 1), s[9].pixels);
    EXPECT_EQ(one->axisX, 2);
    EXPECT_EQ(one->axisY, -1);
    EXPECT_EQ(one->paletteSlot, 0);
    for (uint16_t n : {2, 4}) {
        Sprite* other = SprSetFindSprite(set, 9000, n);
        ASSERT_NE(other, nullptr) << n;
        EXPECT_EQ(other->data, one->data) << n;
        EXPECT_EQ(other->ownsData, 0) << n;
        EXPECT_EQ(other->axisX, n + 1) << n;
    }
    EXPECT_EQ(SprSetFindSprite(set, 9000, 4)->paletteSlot, 2);
    // Decoded at load for the link, which owns the pixels and keeps the
    // palette of the sprite they came from.
    Sprite* three = SprSetFindSprite(set, 9000, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->ownsData, 1);
    EXPECT_EQ(SpritePixels(set, 9000, 3), s[10].pixels);
    EXPECT_EQ(three->paletteSlot, 2);
    EXPECT_EQ(SpritePixels(set, 9000, 6), s[11].pixels);
    // The block holds the palettes' colours, then the data of the sprites in
    // node order, each once: 11 (raw, 16 bytes), then 9 for the first link.
    EXPECT_EQ(SprSetFindPalette(set, 1, 1)->colours, set->dataBlock);
    EXPECT_EQ(one->data, static_cast<uint8_t*>(set->dataBlock) + 1024 + 128 + 16);
    SprSetFree(set);
}

TEST_F(SffV2Test, NodesSharingDataStayBounded) {
    // A subset whose listed nodes share their data reads the literal block
    // once rather than a piece per node.
    std::vector<SffV2Sprite> two = {Node(9000, 0, 6, 6, 4), Node(9000, 1, 6, 6, 4)};
    two[1].link = 0;
    std::string bytes = SffV2Write({}, two);
    size_t node1 = SffV2SpriteNodeAt(1);
    PutLe16(&bytes, node1 + 12, 0);                                          // no link
    PutLe32(&bytes, node1 + 20, uint32_t(EncodeLz5(two[0].pixels).size()));  // same offset 0, same length
    const SprListEntry list[] = {{9000, 0}, {9000, 1}, {-1, 0}};
    SpriteSet* set = SffLoadBytes(bytes, list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 0)->data, set->dataBlock);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 1)->data, set->dataBlock);
    EXPECT_EQ(SpritePixels(set, 9000, 1), two[0].pixels);
    SprSetFree(set);

    // Translated nodes that all name the same small data would decode to far
    // more pixels than any file of this size holds: past that budget they
    // load without pixels.
    set = SffLoadBytes(NodesSharingOneData(2000));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 2000);
    EXPECT_NE(SprSetFindSprite(set, 0, 0)->data, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 0, 1999)->data, nullptr);
    SprSetFree(set);
}

// Translated sprites of 200 x 200 that all name the data of the first.
std::vector<SffV2Sprite> SharedTranslated(int count) {
    std::vector<SffV2Sprite> many = {Node(0, 0, 200, 200, 4, true)};
    many[0].pixels.assign(200 * 200, 0);
    for (int i = 1; i < count; ++i) {
        SffV2Sprite copy = many[0];
        copy.number = uint16_t(i);
        copy.link = 0;
        copy.pixels.clear();  // linked as written: no data of its own
        many.push_back(copy);
    }
    return many;
}

// Makes every node after the first name the first node's data instead of linking to it.
void ShareFirstNodesData(std::string* bytes, size_t count, uint32_t length) {
    for (size_t i = 1; i < count; ++i) {
        PutLe16(bytes, SffV2SpriteNodeAt(i) + 12, 0);
        PutLe32(bytes, SffV2SpriteNodeAt(i) + 20, length);
    }
}

int DecodedCount(SpriteSet* set) {
    int n = 0;
    for (int32_t i = 0; i < set->sprites->capacity; ++i) {
        const Sprite* s = SprSetSpriteAt(set, i);
        if (s && s->data) ++n;
    }
    return n;
}

TEST_F(SffV2Test, RecordsArePaidFromTheDecodeBudget) {
    // Palette records take the budget that sprites sharing data decode from:
    // the same bytes with their palettes counted decode fewer sprites.
    std::vector<SffV2Palette> pals;
    for (int i = 0; i < 5000; ++i) pals.push_back({1, uint16_t(i), Rgba(1, i)});
    std::vector<SffV2Sprite> many = SharedTranslated(600);
    std::string bytes = SffV2Write(pals, many);
    ShareFirstNodesData(&bytes, many.size(), uint32_t(EncodeLz5(many[0].pixels).size()));
    SpriteSet* counted = SffLoadBytes(bytes);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->palettes->usedCount, 5000);
    PutLe32(&bytes, 48, 0);  // no palettes, the file as long as before
    SpriteSet* uncounted = SffLoadBytes(bytes);
    ASSERT_NE(uncounted, nullptr);
    EXPECT_LT(DecodedCount(uncounted), 600) << "the budget is what limits the decoding";
    EXPECT_LT(DecodedCount(counted), DecodedCount(uncounted));
    SprSetFree(counted);
    SprSetFree(uncounted);

    // Nodes that all name one palette's bytes are paid as one record and a
    // slot each: 5,000 of them cost about 100 KB, two or three of these sprites.
    bytes = SffV2RepeatPaletteNode(SffV2Write({{1, 0, Rgba(1, 0)}}, many), 0, 4999, 2);
    ShareFirstNodesData(&bytes, many.size(), uint32_t(EncodeLz5(many[0].pixels).size()));
    counted = SffLoadBytes(bytes);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->palettes->usedCount, 5000);
    PutLe32(&bytes, 48, 0);
    uncounted = SffLoadBytes(bytes);
    ASSERT_NE(uncounted, nullptr);
    EXPECT_LT(DecodedCount(uncounted), 600);
    EXPECT_LE(DecodedCount(uncounted) - DecodedCount(counted), 3);
    SprSetFree(counted);
    SprSetFree(uncounted);

    // Tall sprites sharing a few bytes of literal data would each make a row
    // table of 4 bytes per row: past the budget they are kept without pixels
    // and without a table.
    std::vector<SffV2Sprite> tall;
    for (int i = 0; i < 2000; ++i) {
        SffV2Sprite n = Node(0, uint16_t(i), 1, 32767, 4);
        n.pixels.assign(i == 0 ? 32767 : 0, 0);
        if (i > 0) n.link = 0;
        tall.push_back(n);
    }
    bytes = SffV2Write({}, tall);
    ShareFirstNodesData(&bytes, tall.size(), uint32_t(EncodeLz5(tall[0].pixels).size()));
    SpriteSet* set = SffLoadBytes(bytes);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 2000);
    EXPECT_NE(SprSetFindSprite(set, 0, 0)->rowTable, nullptr);
    EXPECT_EQ(SpritePixels(set, 0, 1), tall[0].pixels);
    const Sprite* last = SprSetFindSprite(set, 0, 1999);
    EXPECT_EQ(last->rowTable, nullptr);
    EXPECT_EQ(last->data, nullptr);
    EXPECT_EQ(last->height, 32767);
    EXPECT_LT(DecodedCount(set), 2000);
    SprSetFree(set);
}

TEST_F(SffV2Test, EmptySpritesAndFiles) {
    std::vector<SffV2Sprite> s = {Node(0, 0, 0, 0, 4), Node(0, 1, 4, 0, 2)};
    SpriteSet* set = SffLoadBytes(SffV2Write({}, s));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 2);
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->rowTable, nullptr);
    SprSetFree(set);
    set = SffLoadBytes(SffV2Write({}, {}));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites, nullptr);
    SprSetFree(set);
}

}  // namespace
