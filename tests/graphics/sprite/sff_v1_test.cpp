#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/sprite/sprite_file.h"
#include "services/config/settings.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"

namespace {

Pixels Picture(int w, int h, int seed) {
    Pixels px;
    for (int i = 0; i < w * h; ++i) px.push_back(uint8_t((i * 7 + seed) % 256));
    return px;
}

// Three images: the first brings palette A, the second is linked to it, the
// third shares the palette, the fourth brings palette B.
std::vector<SffV1Subfile> Subfiles() {
    Rgb a = TestRgb256(0);
    Rgb b = TestRgb256(50);
    std::vector<SffV1Subfile> out(4);
    out[0] = {0, 0, 5, 9, PcxWrite8(4, 3, Picture(4, 3, 1), &a)};
    out[1] = {0, 1, -2, 7, "", 0};
    out[2] = {1, 0, 1, 1, PcxWrite8(2, 2, Picture(2, 2, 2)), 0, true};
    out[3] = {2, 0, 0, 0, PcxWrite8(3, 1, Picture(3, 1, 3), &b)};
    return out;
}

TEST(SffV1, RoundTripWithLinksAndSharedPalettes) {
    SpriteSet* set = SffLoadBytes(SffV1Write(Subfiles()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->version, 1);
    EXPECT_EQ(set->sprites->usedCount, 4);
    EXPECT_EQ(set->palettes->usedCount, 2);

    Sprite* first = SprSetFindSprite(set, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->height, 3);
    EXPECT_EQ(first->axisX, 5);
    EXPECT_EQ(first->axisY, 9);
    EXPECT_EQ(first->depth, 8);
    EXPECT_EQ(first->colourCount, 256);
    EXPECT_EQ(first->storage, kSprRaw);
    EXPECT_EQ(first->ownsData, 1);
    EXPECT_EQ(SpritePixels(set, 0, 0), Picture(4, 3, 1));

    Sprite* linked = SprSetFindSprite(set, 0, 1);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->data, first->data);
    EXPECT_EQ(linked->rowTable, first->rowTable);
    EXPECT_EQ(linked->ownsData, 0);
    EXPECT_EQ(linked->ownsRowTable, 0);
    EXPECT_EQ(linked->axisX, -2);
    EXPECT_EQ(linked->axisY, 7);
    EXPECT_EQ(linked->paletteSlot, first->paletteSlot);

    Palette* a = SprSetFindPalette(set, 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(first->paletteSlot, PoolFind(set->palettes, 0, 0));
    EXPECT_EQ(SprSetFindSprite(set, 1, 0)->paletteSlot, first->paletteSlot);
    EXPECT_EQ(a->colours[4 * 9 + 1], 246);
    EXPECT_EQ(SprSetFindSprite(set, 2, 0)->paletteSlot, PoolFind(set->palettes, 0, 1));
    EXPECT_EQ(SprSetFindPalette(set, 0, 1)->colours[2], 50);
    EXPECT_EQ(SprSetFree(set), 1);
}

TEST(SffV1, SamePaletteEverywhereGivesOnePalette) {
    Rgb a = TestRgb256(0);
    std::vector<SffV1Subfile> files;
    files.push_back({0, 0, 0, 0, PcxWrite8(1, 1, {1}, &a)});
    for (int16_t i = 1; i < 4; ++i) files.push_back({0, i, 0, 0, PcxWrite8(1, 1, {uint8_t(i)}), 0, true});
    SpriteSet* set = SffLoadBytes(SffV1Write(files));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->palettes->usedCount, 1);
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(SprSetFindSprite(set, 0, i)->paletteSlot, 0) << i;
    SprSetFree(set);
}

TEST(SffV1, TrueColourImageHasNoPalette) {
    std::vector<SffV1Subfile> files;
    files.push_back({0, 0, 0, 0, PcxWrite24(2, 1, {1, 2, 3, 4, 5, 6})});
    SpriteSet* set = SffLoadBytes(SffV1Write(files));
    ASSERT_NE(set, nullptr);
    Sprite* s = SprSetFindSprite(set, 0, 0);
    EXPECT_EQ(s->depth, 24);
    EXPECT_EQ(s->colourCount, 0);
    EXPECT_EQ(s->paletteSlot, -1);
    EXPECT_EQ(s->rowTable[0], 0);
    EXPECT_EQ(SpritePixels(set, 0, 0), (Pixels{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(set->palettes ? set->palettes->usedCount : 0, 0);
    SprSetFree(set);
}

TEST(SffV1, LinksThatNameNoEarlierSpriteAreSkipped) {
    std::vector<SffV1Subfile> files = Subfiles();
    files[1].link = 1;  // itself
    files.push_back({7, 7, 0, 0, "", -3});
    files.push_back({8, 8, 0, 0, "", 9});
    SpriteSet* set = SffLoadBytes(SffV1Write(files));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 0, 1), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 7, 7), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 8, 8), nullptr);
    // Later links still follow file positions.
    std::vector<SffV1Subfile> again = Subfiles();
    again[1].link = 5;
    again.push_back({9, 9, 3, 3, "", 2});
    SprSetFree(set);
    set = SffLoadBytes(SffV1Write(again));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9, 9)->data, SprSetFindSprite(set, 1, 0)->data);
    SprSetFree(set);
}

TEST(SffV1, BrokenFilesFailWithText) {
    std::string good = SffV1Write(Subfiles());
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"subfile count beyond the file", 20, 0x10000000},
        {"first subfile outside the file", 24, 0x7FFFFFF0},
        {"next subfile outside the file", 512, 0xFFFFFFF0},
        {"image that is not 8 bits", 512 + 32 + 3, 4},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        if (c.value < 256 && c.at > 512) {
            bytes[c.at] = char(c.value);
        } else {
            PutLe32(&bytes, c.at, c.value);
        }
        ErrorMessage.Clear();
        EXPECT_EQ(SffLoadBytes(bytes), nullptr) << c.name;
        EXPECT_FALSE(ErrorMessage.empty()) << c.name;
    }
    EXPECT_EQ(SffLoadBytes(good.substr(0, 300)), nullptr);
    std::string badSignature = good;
    badSignature[0] = 'v';
    EXPECT_EQ(SffLoadBytes(badSignature), nullptr);
    std::string badVersion = good;
    PutLe32(&badVersion, 12, 0x01000000);
    EXPECT_EQ(SffLoadBytes(badVersion), nullptr);
}

TEST(SffV1, SubsetLoadsOnlyListedImages) {
    Rgb a = TestRgb256(0);
    std::vector<SffV1Subfile> files;
    files.push_back({0, 0, 0, 0, PcxWrite8(2, 1, {1, 2}, &a)});
    files.push_back({9000, 0, 0, 0, PcxWrite8(1, 1, {3}, &a)});
    files.push_back({9000, 0, 0, 0, PcxWrite8(1, 1, {9}, &a)});  // a repeat is not loaded twice
    files.push_back({9000, 1, 0, 0, "", 1});                     // linked to a listed sprite
    files.push_back({9000, 2, 0, 0, PcxWrite8(1, 1, {4}), 0, true});
    const SprListEntry list[] = {{9000, 0}, {9000, 1}, {9000, 2}, {-1, 0}};
    SpriteSet* set = SffLoadBytes(SffV1Write(files), list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 3);
    EXPECT_EQ(SprSetFindSprite(set, 0, 0), nullptr);
    EXPECT_EQ(SpritePixels(set, 9000, 0), Pixels{3});
    ASSERT_NE(SprSetFindSprite(set, 9000, 1), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 1)->data, SprSetFindSprite(set, 9000, 0)->data);
    EXPECT_EQ(SpritePixels(set, 9000, 2), Pixels{4});
    // Only the loaded image brought a palette; the shared one links to it.
    EXPECT_EQ(set->palettes->usedCount, 1);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 2)->paletteSlot, 0);
    EXPECT_EQ(set->version, 0);
    SprSetFree(set);
}

TEST(SffV1, SubsetReadsTheImageALinkLeadsToWhenThatSpriteIsLeftOut) {
    // A portrait linked to a sprite the list leaves out, a second link over
    // the first, and a link forward.
    Rgb a = TestRgb256(0);
    Rgb b = TestRgb256(40);
    std::vector<SffV1Subfile> files;
    files.push_back({0, 0, 0, 0, PcxWrite8(2, 1, {1, 2}, &a)});
    files.push_back({9000, 0, 4, 5, PcxWrite8(3, 2, Picture(3, 2, 7), &b)});
    files.push_back({9000, 1, -1, 2, "", 1});
    files.push_back({9000, 2, 6, 6, "", 2});
    files.push_back({9000, 3, 0, 0, "", 5});
    files.push_back({9000, 4, 0, 0, PcxWrite8(1, 1, {9}), 0, true});
    const SprListEntry list[] = {{9000, 1}, {9000, 2}, {9000, 3}, {-1, 0}};
    SpriteSet* set = SffLoadBytes(SffV1Write(files), list);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sprites->usedCount, 2);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 0), nullptr);
    EXPECT_EQ(SprSetFindSprite(set, 9000, 3), nullptr);
    Sprite* portrait = SprSetFindSprite(set, 9000, 1);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(SpritePixels(set, 9000, 1), Picture(3, 2, 7));
    EXPECT_EQ(portrait->axisX, -1);
    EXPECT_EQ(portrait->axisY, 2);
    EXPECT_EQ(portrait->ownsData, 1);
    // The image read for it brought its palette.
    ASSERT_EQ(set->palettes->usedCount, 1);
    EXPECT_EQ(portrait->paletteSlot, 0);
    EXPECT_EQ(SprSetFindPalette(set, 0, 0)->colours[2], 40);
    Sprite* second = SprSetFindSprite(set, 9000, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->data, portrait->data);
    EXPECT_EQ(second->ownsData, 0);
    EXPECT_EQ(second->axisX, 6);
    SprSetFree(set);
}

TEST(SffV1, ImagesReadOnlyTheirOwnBytes) {
    // The first image has no palette of its own although it asks for one: its
    // search for the palette marker must not run into the next subfile.
    Rgb a = TestRgb256(0);
    Rgb b = TestRgb256(90);
    std::vector<SffV1Subfile> files;
    std::string bare = PcxWrite8(2, 2, {1, 2, 3, 4}, &a);
    bare.resize(bare.size() - 769);
    files.push_back({0, 0, 0, 0, bare});
    files.push_back({0, 1, 0, 0, PcxWrite8(2, 2, {5, 6, 7, 8}, &b)});
    SpriteSet* set = SffLoadBytes(SffV1Write(files));
    ASSERT_NE(set, nullptr);
    Palette* first = SprSetFindPalette(set, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->colours[4 * 15], 15);  // the header's 16 colours
    EXPECT_EQ(first->colours[4 * 40], 0);   // nothing from the next image
    EXPECT_EQ(SprSetFindPalette(set, 0, 1)->colours[4 * 40 + 2], 20 + 90);
    SprSetFree(set);

    // An image cut off by the end of the file keeps what is there.
    std::string cut = SffV1Write(files);
    cut.resize(cut.size() - 700);
    set = SffLoadBytes(cut);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SpritePixels(set, 0, 1), (Pixels{5, 6, 7, 8}));
    EXPECT_EQ(SprSetFindPalette(set, 0, 1)->colours[4 * 200], 0);
    SprSetFree(set);
}

TEST(SffV1, SubfileChainOverItselfFails) {
    // Every subfile names the first one as the next: the images would be read
    // again and again, far more bytes than the file holds.
    std::vector<SffV1Subfile> files;
    files.push_back({0, 0, 0, 0, PcxWrite8(64, 64, Pixels(64 * 64, 3))});
    std::string bytes = SffV1Write(files);
    bytes.append(4096, '\0');
    PutLe32(&bytes, 512, 512);
    PutLe32(&bytes, 20, uint32_t(bytes.size() / 32));
    ErrorMessage.Clear();
    EXPECT_EQ(SffLoadBytes(bytes), nullptr);
    EXPECT_FALSE(ErrorMessage.empty());
}

TEST(SffV1, SubfileLeadingBackToItselfFails) {
    // Three images of one size whose first names itself as the next: the bytes
    // read stay within the file, but (0, 0) would load three times and the
    // other two not at all.
    std::vector<SffV1Subfile> files;
    for (int16_t n = 0; n < 3; ++n) files.push_back({0, n, 0, 0, PcxWrite8(4, 4, Picture(4, 4, n))});
    std::string bytes = SffV1Write(files);
    SpriteSet* whole = SffLoadBytes(bytes);
    ASSERT_NE(whole, nullptr) << "the file as written loads";
    EXPECT_EQ(whole->sprites->usedCount, 3);
    SprSetFree(whole);
    PutLe32(&bytes, 512, 512);
    for (bool subset : {false, true}) {
        const SprListEntry list[] = {{0, 0}, {0, 1}, {0, 2}, {-1, 0}};
        ErrorMessage.Clear();
        EXPECT_EQ(SffLoadBytes(bytes, subset ? list : nullptr), nullptr) << subset;
        EXPECT_STREQ(ErrorMessage.c_str(), "Sprite file: subfile 1 leads back to offset 512.") << subset;
    }
}

// Where each subfile the writer laid out begins.
std::vector<size_t> SubfileOffsets(const std::vector<SffV1Subfile>& files) {
    std::vector<size_t> at;
    size_t offset = 512;
    for (const SffV1Subfile& f : files) {
        at.push_back(offset);
        offset += 32 + f.image.size();
    }
    return at;
}

// The same file with every image length counting 768 bytes more than the
// image holds, as a common writer leaves them.
std::string WithLongLengths(const std::vector<SffV1Subfile>& files) {
    std::string bytes = SffV1Write(files);
    std::vector<size_t> at = SubfileOffsets(files);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].image.empty()) PutLe32(&bytes, at[i] + 4, uint32_t(files[i].image.size() + 768));
    }
    return bytes;
}

void ExpectSameSprites(SpriteSet* want, SpriteSet* got) {
    ASSERT_NE(want, nullptr);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->sprites->usedCount, want->sprites->usedCount);
    for (int32_t slot = 0; slot < want->sprites->capacity; ++slot) {
        Sprite* w = SprSetSpriteAt(want, slot);
        if (!w) continue;
        const PoolSlot& key = want->sprites->Slot(slot);
        SCOPED_TRACE(testing::Message() << "sprite " << key.tag << "," << key.key);
        Sprite* g = SprSetFindSprite(got, key.tag, key.key);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(SpritePixels(got, key.tag, key.key), SpritePixels(want, key.tag, key.key));
        EXPECT_EQ(g->axisX, w->axisX);
        EXPECT_EQ(g->axisY, w->axisY);
        EXPECT_EQ(g->paletteSlot, w->paletteSlot);
    }
    const int32_t palettes = want->palettes ? want->palettes->usedCount : 0;
    ASSERT_EQ(got->palettes ? got->palettes->usedCount : 0, palettes);
    for (int32_t slot = 0; slot < palettes; ++slot) {
        const Palette* w = SprSetPaletteAt(want, slot);
        const Palette* g = SprSetPaletteAt(got, slot);
        ASSERT_TRUE(w && g) << slot;
        ASSERT_EQ(g->count, w->count) << slot;
        EXPECT_EQ(std::memcmp(g->colours, w->colours, size_t(w->count) * 4), 0) << slot;
    }
}

TEST(SffV1, LengthsThatRunIntoTheNextSubfileLoadTheSameImages) {
    // Two images with palettes, one linked, one sharing the palette without
    // bringing one, and a last image whose length runs past the end.
    std::vector<SffV1Subfile> files = Subfiles();
    files.push_back({3, 0, 1, 2, PcxWrite8(2, 3, Picture(2, 3, 4)), 0, true});
    const std::string exact = SffV1Write(files);
    const std::string counted = WithLongLengths(files);
    ASSERT_EQ(counted.size(), exact.size());
    const SprListEntry list[] = {{1, 0}, {0, 1}, {3, 0}, {-1, 0}};
    for (const SprListEntry* subset : {static_cast<const SprListEntry*>(nullptr), list}) {
        SCOPED_TRACE(subset ? "subset" : "whole file");
        SpriteSet* want = SffLoadBytes(exact, subset);
        ErrorMessage.Clear();
        SpriteSet* got = SffLoadBytes(counted, subset);
        EXPECT_STREQ(ErrorMessage.c_str(), "");
        ExpectSameSprites(want, got);
        SprSetFree(want);
        SprSetFree(got);
    }

    // Cut inside the header of the fourth subfile, or led back to the first,
    // the file still fails.
    const std::vector<size_t> at = SubfileOffsets(files);
    ErrorMessage.Clear();
    EXPECT_EQ(SffLoadBytes(counted.substr(0, at[3] + 20)), nullptr);
    EXPECT_EQ(std::string(ErrorMessage.c_str()),
              "Sprite file: cannot read subfile 3 at offset " + std::to_string(at[3]) + ".");
    std::string looped = counted;
    PutLe32(&looped, at[2], 512);
    ErrorMessage.Clear();
    EXPECT_EQ(SffLoadBytes(looped), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Sprite file: subfile 3 leads back to offset 512.");
}

TEST(SffV1, ImagesOverTheSameBytesDecodeNoMoreThanTheFileCouldHold) {
    // Sixty-four subfiles that hold only a PCX header each, every length
    // reaching to the end of the file, where runs of one byte follow: each
    // image may claim as many pixels as those runs can give, but not all of
    // them together.
    const int kImages = 64;
    const std::string runs = [] {
        std::string r;
        for (int i = 0; i < 16384; ++i) r += "\xFF\x01";
        return r;
    }();
    const int height = int(31 * runs.size() / 1024);
    const std::string header =
        PcxWrite8(1024, height, Pixels(size_t(1024) * size_t(height), 1)).substr(0, 128);
    std::vector<SffV1Subfile> files;
    for (int16_t n = 0; n < kImages; ++n) files.push_back({0, n, 0, 0, header});
    std::string bytes = SffV1Write(files) + runs;
    const std::vector<size_t> at = SubfileOffsets(files);
    for (size_t offset : at) PutLe32(&bytes, offset + 4, uint32_t(bytes.size() - offset - 32));
    // One such image alone loads.
    std::string one = bytes;
    PutLe32(&one, 20, 1);
    SpriteSet* set = SffLoadBytes(one);
    ASSERT_NE(set, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(SprSetFindSprite(set, 0, 0)->height, height);
    SprSetFree(set);
    ErrorMessage.Clear();
    EXPECT_EQ(SffLoadBytes(bytes), nullptr);
    EXPECT_THAT(ErrorMessage.c_str(), testing::StartsWith("Sprite file: its images decode to more pixels"));
}

struct SffOpenTest : TempDirTest {
    void TearDown() override { CfgBufferedRead = 0; }
};

TEST_F(SffOpenTest, OpensByExtensionBufferedOrNot) {
    Rgb a = TestRgb256(0);
    WriteFile("chars/vex/vex.sff", SffV1Write(Subfiles()));
    WriteFile("data/Portrait.PCX", PcxWrite8(2, 1, {7, 8}, &a));
    for (int buffered : {0, 1}) {
        CfgBufferedRead = buffered;
        SpriteSet* set = SffOpen("chars\\VEX\\vex.sff");
        ASSERT_NE(set, nullptr) << buffered;
        EXPECT_EQ(set->sprites->usedCount, 4);
        EXPECT_EQ(SpritePixels(set, 0, 0), Picture(4, 3, 1));
        SprSetFree(set);
        set = SffOpen("data/portrait.pcx");
        ASSERT_NE(set, nullptr) << buffered;
        EXPECT_EQ(SpritePixels(set, 0, 0), (Pixels{7, 8}));
        SprSetFree(set);
    }
    ErrorMessage.Clear();
    EXPECT_EQ(SffOpen("data/missing.sff"), nullptr);
    EXPECT_FALSE(ErrorMessage.empty());
}

}  // namespace
