/*
 * Checks that an MFstream behaves alike whether its bytes come from a file, from memory or from a
 * stored or deflated zip entry. Many tests open the same bytes through each source in kAllSources
 * and expect equal results, with a check on the source where the kinds differ. Reads, MFseek and
 * MFtell share one position per stream, so the order of calls in a test decides what each one
 * sees. Failures show in the return value and often in MFerror, which tests set to 0 before a call
 * whose code they check; some zip failures also leave text in LibraryErrorMessage.
 */
#include "services/text/stream.h"

#include <SDL_rwops.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "services/core/error_state.h"
#include "tests/support/stream_source.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

using Source = StreamSource;
constexpr auto& kAllSources = kAllStreamSources;

class StreamTest : public TempDirTest {
protected:
    StreamPtr Open(Source source, const std::string& bytes) { return OpenStreamOver(source, bytes); }
};

// Reads until MFgets gives null. The size includes the terminator, so size 4 cuts "abcdef\n" into
// "abc", "def" and "\n". Each line is taken as a C string, so bytes after a zero byte are dropped
// here although the stream has passed them.
std::vector<std::string> AllLines(MFstream* s, int size) {
    std::vector<std::string> lines;
    std::vector<char> buf(size_t(size) + 1);
    while (MFgets(buf.data(), size, s)) lines.emplace_back(buf.data());
    return lines;
}

TEST_F(StreamTest, EveryKindReadsTheSameLines) {
    // CR and LF each end a line, so a CRLF pair yields the text with its CR and then a line
    // holding only the LF. Callers that want whole lines have to allow for that extra one.
    struct {
        std::string text;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nbc\n", 64, {"a\n", "bc\n"}},       {"a\r\nbc\r\n", 64, {"a\r", "\n", "bc\r", "\n"}},
        {"a\rbc\rd", 64, {"a\r", "bc\r", "d"}},  // CR-only text ends lines the same way from a file
        {"abcdef\n", 4, {"abc", "def", "\n"}},  {"", 64, {}},
        {std::string("x\0y\n", 4), 64, {"x"}},  // a zero byte ends the C string, not the line
    };
    for (Source src : kAllSources) {
        for (const auto& c : cases) {
            StreamPtr s = Open(src, c.text);
            ASSERT_TRUE(s) << StreamSourceName(src);
            MFerror = 0;
            EXPECT_EQ(AllLines(s.get(), c.size), c.lines) << StreamSourceName(src) << " " << c.text;
            EXPECT_EQ(MFerror, kMFerrEnd) << StreamSourceName(src);
        }
    }
}

TEST_F(StreamTest, GetsOfSizeOneGivesEmptyStringWithoutMoving) {
    for (Source src : kAllSources) {
        StreamPtr s = Open(src, "xy");
        // The question marks show that the terminator is really written. The result is the buffer
        // and not null, so a caller cannot mistake a size of one for the end of the data.
        char buf[4] = {'?', '?', '?', 0};
        ASSERT_EQ(MFgets(buf, 1, s.get()), buf) << StreamSourceName(src);
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(MFtell(s.get()), 0);
        EXPECT_EQ(MFgetc(s.get()), 'x');
    }
}

TEST_F(StreamTest, ShortReadCopiesWhatIsLeft) {
    const std::string ten = "0123456789";
    for (Source src : kAllSources) {
        StreamPtr s = Open(src, ten);
        char buf[16] = {};
        MFerror = 0;
        // Ten bytes hold two whole items of four, so the result is 2, yet the two bytes left over
        // are copied as well and the position ends at 10, not 8.
        EXPECT_EQ(MFread(buf, 4, 3, s.get()), 2) << StreamSourceName(src);
        EXPECT_EQ(std::string(buf, 10), ten);
        EXPECT_EQ(MFerror, kMFerrEnd);
        // The endOfData flag is checked only for sources other than a plain file.
        if (src != Source::kFile) {
            EXPECT_EQ(s->endOfData, 1);
        }
        EXPECT_EQ(MFtell(s.get()), 10);
    }
}

TEST_F(StreamTest, LittleEndianReaders) {
    // Eleven bytes: 2 for the first read, 4 and 4 for the next two, and one left over, which is
    // too short for any of the later multi-byte reads.
    const std::string bytes("\x34\x12\x78\x56\x34\x12\xFF\xFF\xFF\xFF\x01", 11);
    for (Source src : kAllSources) {
        StreamPtr s = Open(src, bytes);
        EXPECT_EQ(MFreadU16(s.get()), 0x1234) << StreamSourceName(src);
        EXPECT_EQ(MFreadU32(s.get()), 0x12345678u);
        uint32_t v = 7;
        // MFreadU32 returns 0xFFFFFFFF on failure, which is also a value the data can hold.
        // MFreadU32To keeps the two apart: 0 with the value stored, or -1 with the target left as
        // it was, here 7.
        EXPECT_EQ(MFreadU32To(s.get(), &v), 0);
        EXPECT_EQ(v, 0xFFFFFFFFu);
        EXPECT_EQ(MFreadU16(s.get()), -1);  // one byte left
        v = 7;
        EXPECT_EQ(MFreadU32To(s.get(), &v), -1);
        EXPECT_EQ(v, 7u);
        EXPECT_EQ(MFreadU32(s.get()), 0xFFFFFFFFu);
        EXPECT_EQ(MFgetc(s.get()), -1);
    }
}

TEST_F(StreamTest, SeekTellSize) {
    for (Source src : kAllSources) {
        StreamPtr s = Open(src, "0123456789");
        MFstream* p = s.get();
        ASSERT_EQ(MFseek(p, 4, 0), 0) << StreamSourceName(src);
        EXPECT_EQ(MFsize(p), 10);
        EXPECT_EQ(MFtell(p), 4);  // size leaves the position alone
        // Origin 0 counts from the start, 1 from the current position and 2 from the end. From 4,
        // a step of 2 reaches '6'; -1 from the end of ten bytes reaches '9'.
        EXPECT_EQ(MFseek(p, 2, 1), 0);
        EXPECT_EQ(MFgetc(p), '6');
        EXPECT_EQ(MFseek(p, -1, 2), 0);
        EXPECT_EQ(MFgetc(p), '9');
        EXPECT_EQ(MFseek(p, 0, 2), 0);  // exactly the end is fine
        EXPECT_EQ(MFgetc(p), -1);
        MFerror = 0;
        // Origin 7 does not exist, and that is reported as a wrong kind, not as a failed seek.
        EXPECT_NE(MFseek(p, 3, 7), 0);
        EXPECT_EQ(MFerror, kMFerrWrongKind);
    }
}

TEST_F(StreamTest, MemorySeekOutsideFailsAndKeepsCursor) {
    for (Source src : {Source::kMemory, Source::kZipDeflated}) {
        StreamPtr s = Open(src, "0123456789");
        MFstream* p = s.get();
        MFseek(p, 3, 0);
        MFgetc(p);
        // With ten bytes and the cursor at 4, the targets lie just outside 0 to 10: 7 from the
        // cursor gives 11 and -5 gives -1. INT64_MAX from the cursor would overflow a plain signed
        // sum, so the range has to be checked without forming it.
        struct {
            int64_t offset;
            int origin;
        } bad[] = {{11, 0}, {-1, 0}, {1, 2}, {-11, 2}, {7, 1}, {-5, 1}, {INT64_MAX, 1}, {INT64_MIN, 2}};
        for (const auto& b : bad) {
            MFerror = 0;
            // Set by hand before each seek, so that the check below sees it being cleared.
            s->endOfData = 1;
            EXPECT_EQ(MFseek(p, b.offset, b.origin), 1) << b.offset << " from " << b.origin;
            EXPECT_EQ(MFerror, kMFerrSeek);
            EXPECT_EQ(MFtell(p), 4);
            EXPECT_EQ(s->endOfData, 0);  // cleared even by a failed seek
        }
    }
}

TEST_F(StreamTest, OpenFailures) {
    MFerror = 0;
    EXPECT_EQ(MFopen("missing.txt", "rb"), nullptr);
    EXPECT_EQ(MFerror, kMFerrOpen);
    MFerror = 0;
    EXPECT_EQ(MFopenZip("missing.zip", "a"), nullptr);
    EXPECT_EQ(MFerror, kMFerrOpen);
    WriteFile("notazip.zip", "this is not an archive");
    MFerror = 0;
    EXPECT_EQ(MFopenZip("notazip.zip", "a"), nullptr);
    EXPECT_EQ(MFerror, kMFerrOpen);
    // Now the archive is sound and only the entry is missing, which has its own error code; a
    // missing file, a missing archive and a file that is no archive share kMFerrOpen.
    WriteZip("a.zip", {{"a.txt", "abc"}});
    MFerror = 0;
    EXPECT_EQ(MFopenZip("a.zip", "b.txt"), nullptr);
    EXPECT_EQ(MFerror, kMFerrZipEntry);
    EXPECT_EQ(MFclose(nullptr), -1);
}

TEST_F(StreamTest, OpenResolvesContentPaths) {
    WriteFile("Chars/Vex/VEX.def", "x");
    // Paths on disk match in any case and with backslashes as separators. For the archive below,
    // the same holds for the case of its path and of the entry name.
    StreamPtr s(MFopen("chars\\vex\\vex.DEF", "rt"));
    ASSERT_TRUE(s);
    EXPECT_EQ(MFgetc(s.get()), 'x');
    WriteZip("Chars/Pack.ZIP", {{"a.txt", "y"}});
    StreamPtr z(MFopenZip("chars/pack.zip", "A.TXT"));
    ASSERT_TRUE(z);
    EXPECT_EQ(MFgetc(z.get()), 'y');
}

TEST_F(StreamTest, ZipEntryNamesIgnoreOnlyAsciiCase) {
    std::string longName(255, 'n');
    std::string tooLong(256, 'n');
    // Each entry holds its own digit, so the byte read tells which one was opened. The name of 256
    // characters is in the archive and still must not be found, while 255 characters are accepted.
    WriteZip(
        "c.zip",
        {{"vex.def", "1"}, {"sub/vex.def", "2"}, {"\xC3\x84rger.txt", "3"}, {longName, "4"}, {tooLong, "5"}});
    // Entry names are stricter than disk paths: a backslash does not stand for a slash. The UTF-8
    // forms of the two umlauts end in 0x84 and 0xA4, which differ by 0x20 just as ASCII cases do,
    // but bytes outside ASCII must match exactly.
    struct {
        std::string name;
        int found;  // the byte read, or 0 when not found
    } cases[] = {
        {"Vex.DEF", '1'},
        {"VEX.DEF", '1'},
        {"SUB/VEX.def", '2'},
        {"sub\\vex.def", 0},
        {"\xC3\xA4rger.txt", 0},
        {"\xC3\x84RGER.TXT", '3'},
        {"vex", 0},
        {"", 0},
        {longName, '4'},
        {tooLong, 0},
    };
    for (const auto& c : cases) {
        MFerror = 0;
        StreamPtr s(MFopenZip("c.zip", c.name.c_str()));
        if (c.found) {
            ASSERT_TRUE(s) << c.name;
            EXPECT_EQ(MFgetc(s.get()), c.found) << c.name;
        } else {
            EXPECT_FALSE(s) << c.name;
            EXPECT_EQ(MFerror, kMFerrZipEntry) << c.name;
        }
    }
}

TEST_F(StreamTest, ZipMovesFromEntryToEntry) {
    WriteZip("c.zip", {{"a.def", "first", true}, {"b.cns", "second"}, {"empty", ""}});
    StreamPtr s(MFopenZip("c.zip", "a.def"));
    ASSERT_TRUE(s);
    char buf[32];
    ASSERT_TRUE(MFgets(buf, sizeof buf, s.get()));
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(MFzipCloseEntry(s.get()), 1);
    // Closing the entry drops both the buffer and its ownership, so the stream holds no stale
    // pointer while no entry is open.
    EXPECT_EQ(s->bufferStart, nullptr);
    EXPECT_EQ(s->ownsBuffer, 0);
    ASSERT_EQ(MFzipOpenEntry(s.get(), "B.CNS"), 1);
    EXPECT_EQ(MFsize(s.get()), 6);
    ASSERT_TRUE(MFgets(buf, sizeof buf, s.get()));
    EXPECT_STREQ(buf, "second");
    // Opening over an open entry closes it instead of leaking it.
    ASSERT_EQ(MFzipOpenEntry(s.get(), "empty"), 1);
    EXPECT_EQ(MFsize(s.get()), 0);
    EXPECT_EQ(MFgetc(s.get()), -1);
    // A failed open leaves the archive usable: the next call opens the first entry again, and
    // reading starts at its first byte.
    EXPECT_EQ(MFzipOpenEntry(s.get(), "nothing"), 0);
    EXPECT_EQ(MFzipOpenEntry(s.get(), "a.def"), 1);
    EXPECT_EQ(MFgetc(s.get()), 'f');
}

TEST_F(StreamTest, ZipEntryOperationsNeedAZipStream) {
    char data[] = "abc";
    StreamPtr m(MFopenMem(data, 3));
    MFerror = 0;
    EXPECT_EQ(MFzipOpenEntry(m.get(), "a"), 0);
    EXPECT_EQ(MFerror, kMFerrWrongKind);
    // Reset between the two calls, or the error of the first would satisfy the check of the
    // second.
    MFerror = 0;
    EXPECT_EQ(MFzipCloseEntry(m.get()), 0);
    EXPECT_EQ(MFerror, kMFerrWrongKind);
}

TEST_F(StreamTest, BrokenZipEntries) {
    const std::string data(5000, 'z');
    // Bytes that deflate hardly shrinks, so their compressed size is near their own.
    std::string noise(300000, '\0');
    // The fixed seed gives the same bytes on every run, so the compressed size does not vary
    // between runs.
    std::mt19937 random(14);
    for (char& c : noise) c = char(random());
    const std::string padding(5 << 20, 'p');
    // An entry lists its name, data, whether it is deflated, and then a claimed size and CRC that
    // replace the true ones when given. The noise entry claims 268435457 bytes, about 895 times
    // its 300000; deflate can reach roughly 1032 to 1, so the ratio alone would not rule that
    // claim out and the cap has to.
    struct {
        const char* what;
        std::vector<ZipEntry> entries;
        int32_t error;       // 0: opens
        const char* detail;  // expected in LibraryErrorMessage
    } cases[] = {
        // Claiming more than the data holds used to loop for ever; now a short read fails.
        {"longer stored", {{"e", data, false, 6000, {}}}, kMFerrZipEntry, ""},
        {"longer deflated", {{"e", data, true, 6000, {}}}, kMFerrZipEntry, ""},
        // Read whole, the entry's CRC is checked before it opens.
        {"shorter deflated", {{"e", data, true, 100, {}}}, kMFerrZipCorrupt, "corrupt archive entry: e"},
        {"bad crc", {{"e", data, true, {}, 1234}}, kMFerrZipCorrupt, "corrupt archive entry: e"},
        {"bad crc stored", {{"e", data, false, {}, 1234}}, kMFerrZipCorrupt, "corrupt archive entry: e"},
        // Sizes are refused by the entry's own compressed size, whatever else
        // the archive holds, and past an absolute cap.
        {"absurd size", {{"e", data, true, 0xFFFFFFF0u, {}}}, kMFerrZipEntry, "claims 4294967280 bytes"},
        {"small entry beside padding",
         {{"pad", padding}, {"e", data.substr(0, 1000), true, 50000000, {}}},
         kMFerrZipEntry,
         "claims 50000000 bytes"},
        {"past the cap",
         {{"e", noise, true, (256u << 20) + 1, {}}},
         kMFerrZipEntry,
         "claims 268435457 bytes"},
        {"good beside padding", {{"pad", padding}, {"e", data, true}}, 0, ""},
    };
    for (auto& c : cases) {
        WriteZip("b.zip", c.entries);
        MFerror = 0;
        // Cleared for each case, so that text from an earlier one cannot satisfy the search below.
        LibraryErrorMessage.Clear();
        StreamPtr s(MFopenZip("b.zip", "e"));
        EXPECT_EQ(bool(s), c.error == 0) << c.what;
        EXPECT_EQ(MFerror, c.error) << c.what;
        // An empty detail is found in any string, so those cases leave the message unchecked.
        EXPECT_NE(std::string(LibraryErrorMessage.c_str()).find(c.detail), std::string::npos)
            << c.what << ": " << LibraryErrorMessage.c_str();
        if (s) {
            EXPECT_EQ(MFsize(s.get()), int64_t(data.size())) << c.what;
        }
    }
}

TEST_F(StreamTest, LargeEntriesReadWhole) {
    std::string big;
    // Since 7919 leaves 15 when divided by 26, the letters run a, p, e, t and so on, repeating
    // after 26. A block that is lost or shifted by anything but a multiple of 26 changes the text.
    for (uint32_t i = 0; i < 300000; ++i) big += char('a' + (i * 7919u) % 26);
    for (Source src : {Source::kZipStored, Source::kZipDeflated}) {
        StreamPtr s = Open(src, big);
        ASSERT_TRUE(s);
        std::string back(big.size(), '\0');
        // With an item size of 1 the result counts bytes.
        EXPECT_EQ(MFread(back.data(), 1, back.size(), s.get()), int64_t(big.size()));
        EXPECT_EQ(back, big);
        EXPECT_EQ(MFzipCloseEntry(s.get()), 1);  // read to the end: the CRC is checked
    }
}

TEST_F(StreamTest, MemoryStreamOwnership) {
    // A plain MFopenMem does not take the block over; setting ownsBuffer by hand does, and from
    // then on the block belongs to the stream and the test must not free it.
    auto* block = static_cast<char*>(malloc(4));
    memcpy(block, "abcd", 4);
    MFstream* s = MFopenMem(block, 4);
    s->ownsBuffer = 1;
    EXPECT_EQ(MFgetc(s), 'a');
    EXPECT_EQ(MFclose(s), 0);  // frees the block: the leak checker would say otherwise
    block = static_cast<char*>(malloc(4));
    memcpy(block, "efgh", 4);
    // Does the same in one call, with the flag already set on return.
    s = MFopenMemOwned(block, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ownsBuffer, 1);
    EXPECT_EQ(MFgetc(s), 'e');
    EXPECT_EQ(MFclose(s), 0);

    char local[] = "xy";
    s = MFopenMem(local, 2);
    MFfreeBuffer(s);  // not owned: nothing happens
    EXPECT_EQ(s->bufferStart, reinterpret_cast<unsigned char*>(local));
    EXPECT_EQ(MFclose(s), 0);
}

TEST_F(StreamTest, WrongKindOperations) {
    char data[] = "ab";
    StreamPtr s(MFopenMem(data, 2));
    // A number that is none of the stream kinds, so each operation has to reach its own fallback
    // and not touch the data.
    s->kind = 9;
    char buf[4];
    MFerror = 0;
    EXPECT_EQ(MFgets(buf, 4, s.get()), nullptr);
    EXPECT_EQ(MFerror, kMFerrWrongKind);
    MFerror = 0;
    EXPECT_EQ(MFread(buf, 1, 1, s.get()), -1);
    EXPECT_EQ(MFerror, kMFerrWrongKind);
    EXPECT_EQ(MFgetc(s.get()), -1);
    EXPECT_EQ(MFtell(s.get()), -1);
    EXPECT_EQ(MFseek(s.get(), 0, 0), 1);
    EXPECT_EQ(MFtoRWops(s.get()), nullptr);
    // The kind is put back before StreamPtr closes the stream, which must be closed as the memory
    // stream it is.
    s->kind = kMFmemory;
}

TEST_F(StreamTest, RWopsSeesTheRestWithoutMovingTheStream) {
    for (Source src : kAllSources) {
        StreamPtr s = Open(src, "RIFFdata");
        MFseek(s.get(), 4, 0);
        SDL_RWops* rw = MFtoRWops(s.get());
        // Zip streams offer no RWops, and null is the expected answer for them.
        if (src == Source::kZipStored || src == Source::kZipDeflated) {
            EXPECT_EQ(rw, nullptr);
            continue;
        }
        ASSERT_NE(rw, nullptr) << StreamSourceName(src);
        EXPECT_EQ(MFtell(s.get()), 4);
        char buf[8] = {};
        EXPECT_EQ(SDL_RWread(rw, buf, 1, 4), 4u);
        EXPECT_STREQ(buf, "data");
        SDL_RWclose(rw);
        // Only the memory stream is held to its old position after SDL has read. Code using a file
        // stream should seek before it reads on, as the lines below do.
        if (src == Source::kMemory) {
            EXPECT_EQ(MFtell(s.get()), 4);
        }
        // The file stays open: seeking and reading through the stream still work.
        EXPECT_EQ(MFseek(s.get(), 0, 0), 0);
        EXPECT_EQ(MFgetc(s.get()), 'R');
    }
}

}  // namespace
