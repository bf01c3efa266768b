/*
 * Loads WAV files and sound archives from memory, from disk and through the path-based loader, and
 * checks both the result and what the mixer was given. A WAV is screened for its RIFF and WAVE
 * marks, cleaned where needed, and only then handed to the mixer; an archive repeats this for each
 * sound and builds a table keyed by group and number. Loading starts at the stream's current
 * position and puts it back afterwards. The fixture opens the sound system before each test,
 * because chunks are converted to the open mixer's format.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "services/config/settings.h"
#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "services/text/stream.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/snd_file.h"
#include "tests/support/stream_source.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

// A memory stream over a copy of a test's bytes.
struct MemStream {
    // The stream reads straight from the bytes member, so that member has to be declared, and thus
    // constructed, before the stream. Swapping the two would open the stream on a string that does
    // not exist yet.
    explicit MemStream(std::string b) : bytes(std::move(b)), s(MFopenMem(bytes.data(), bytes.size())) {}
    // The stream is closed while its bytes are still alive, since members are destroyed after this
    // body has run. Copying a MemStream would close the same stream twice.
    ~MemStream() { MFclose(s); }
    std::string bytes;
    MFstream* s;
};

// Cuts the 12 bytes of "RIFF", size and "WAVE" off the front, which leaves the bare fmt chunk.
std::string FmtOnly(int channels, int bits, int rate) {
    return WavWriter().Fmt(channels, bits, rate).str().substr(12);
}

class SoundFiles : public TempDirTest {
protected:
    void SetUp() override { ASSERT_EQ(SndInit(8), 1); }
    // The buffered-read setting is a global that one of these tests changes, so it is put back
    // even when that test stops early.
    void TearDown() override {
        SndDeinit();
        CfgBufferedRead = 0;
    }
};

TEST_F(SoundFiles, LoadsPcmInEveryLayout) {
    struct {
        int channels, bits, rate;
    } cases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 22050}, {2, 16, 44100}, {1, 16, 44100}};
    for (const auto& c : cases) {
        std::string wav = WavWriter().Fmt(c.channels, c.bits, c.rate).Tone(441).str();
        MemStream m(wav);
        Mix_Chunk* chunk = SndLoadWavChunk(m.s);
        ASSERT_NE(chunk, nullptr) << c.channels << "x" << c.bits << "@" << c.rate;
        // The mixer holds 16-bit stereo at 44100 Hz.
        if (c.rate == 44100) {
            // At the mixer's own rate nothing is resampled, so the length is exact: 441 frames of
            // 4 bytes are 1764. At other rates the length depends on the converter, and the test
            // asks only that it is not zero.
            EXPECT_EQ(chunk->alen, 441u * 4u);
        }
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
}

TEST_F(SoundFiles, WavLoadKeepsTheStreamPosition) {
    // Four bytes in front put the WAV at offset 4, which shows that loading begins at the current
    // position and comes back to it, not to 0. The same is then checked on a file.
    std::string bytes = "lead" + WavOfMs(10);
    MemStream m(bytes);
    ASSERT_EQ(MFseek(m.s, 4, 0), 0);
    Mix_Chunk* chunk = SndLoadWavChunk(m.s);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(MFtell(m.s), 4);
    Mix_FreeChunk(chunk);

    WriteFile("sound.wav", bytes);
    MFstream* f = MFopen("sound.wav", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(MFseek(f, 4, 0), 0);
    chunk = SndLoadWavChunk(f);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(MFtell(f), 4);
    Mix_FreeChunk(chunk);
    MFclose(f);
}

TEST_F(SoundFiles, RejectedWavIsCleanedAndTriedAgain) {
    MixerSpy spy;
    // A stricter mixer that refuses any "LIST" chunk.
    spy.rejectLoad = [](std::string_view bytes) { return bytes.find("LIST") != std::string_view::npos; };
    std::string wav = WavWriter().Fmt(1, 16, 22050).Chunk("LIST", std::string(21, 'x')).Tone(200).str();
    MemStream m(wav);
    Mix_Chunk* chunk = SndLoadWavChunk(m.s);
    ASSERT_NE(chunk, nullptr);
    // The first attempt is refused and the second gets a cleaned copy. The spy counts both as
    // loads but keeps the bytes only of the accepted one.
    EXPECT_EQ(spy.Of("load").size(), 2u);
    ASSERT_EQ(spy.loadedBytes.size(), 1u);
    EXPECT_EQ(spy.loadedBytes[0].find("LIST"), std::string::npos);
    EXPECT_EQ(MFtell(m.s), 0);
    Mix_FreeChunk(chunk);

    // A WAV that stays unreadable after cleaning fails.
    spy.rejectLoad = [](std::string_view) { return true; };
    // The cleaned copy is refused as well, so the load gives up and returns null.
    EXPECT_EQ(SndLoadWavChunk(m.s), nullptr);
}

TEST_F(SoundFiles, OverlongDataLengthNeverReachesTheMixer) {
    MixerSpy spy;
    // The data chunk claims 4 GB; the mixer would allocate that much.
    std::string wav = WavWriter().Fmt(1, 16, 44100).Chunk("data", std::string(400, '\x10'), 0xFFFFFF00).str();
    MemStream m(wav);
    Mix_Chunk* chunk = SndLoadWavChunk(m.s);
    ASSERT_NE(chunk, nullptr);
    // 400 bytes of mono 16-bit sound are 200 frames, which take 800 bytes in stereo. The length
    // comes from the bytes really there, not from the claimed 0xFFFFFF00.
    EXPECT_EQ(chunk->alen, 400u * 2u);  // mono to stereo
    ASSERT_EQ(spy.loadedBytes.size(), 1u);
    EXPECT_EQ(spy.loadedBytes[0],
              WavWriter().Fmt(1, 16, 44100).Chunk("data", std::string(400, '\x10')).str());
    Mix_FreeChunk(chunk);
}

TEST_F(SoundFiles, WavTooLargeForAnSdlStreamIsRefused) {
    // A mapping that is never written past its first bytes costs no memory.
    const size_t size = size_t(INT_MAX) + 64;
    // SDL takes the size of a memory stream as an int, so a stream 64 bytes longer than INT_MAX
    // cannot be passed on. Untouched pages read as zero and get no memory of their own.
    void* map =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    // The claimed data length is larger than the mapping, so the sound does not end early enough
    // to fit into an SDL stream.
    std::string head = WavWriter().Fmt(1, 16, 22050).Chunk("data", "", 0xFFFFFFF0).str();
    memcpy(map, head.data(), head.size());
    MixerSpy spy;
    MFstream* s = MFopenMem(map, size);
    EXPECT_EQ(SndLoadWavChunk(s), nullptr);
    EXPECT_TRUE(spy.Of("load").empty());
    MFclose(s);
    munmap(map, size);
}

TEST_F(SoundFiles, OnlyRiffWaveReachesTheMixer) {
    MixerSpy spy;
    // An AIFF header whose sample count would make the mixer allocate gigabytes.
    static const char kAiff[] =
        "FORM\0\0\0\x40"
        "AIFFCOMM\0\0\0\x12\0\x01\x7f\xff\xff\xf0\0\x10";
    // The length is given explicitly because the header contains zero bytes; only the terminator
    // of the literal is left out.
    std::string aiff(kAiff, sizeof kAiff - 1);
    aiff.resize(80, '\0');
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"aiff", aiff},
                 {"riff without wave", "RIFF\x10\0\0\0AVI " + std::string(20, '\0')},
                 {"wave without riff", "WAVE" + FmtOnly(1, 16, 22050)},
                 {"empty", ""},
                 {"text", "hello"}};
    for (const auto& c : cases) {
        MemStream m(c.bytes);
        EXPECT_EQ(SndLoadWavChunk(m.s), nullptr) << c.what;
    }
    EXPECT_TRUE(spy.Of("load").empty());
    EXPECT_EQ(SndLoadWavChunk(nullptr), nullptr);
}

TEST_F(SoundFiles, SanitizedCopyIsAnOwnedMemoryStream) {
    std::string wav = WavWriter().Fmt(1, 8, 11025).Chunk("junk", "12345").Tone(10).str();
    // The junk chunk takes 8 bytes of header, 5 of data and 1 of padding, 14 in all. It disappears
    // from the copy, but the RIFF size field keeps its old value and is therefore 14 larger than
    // what remains.
    std::string expected = WavWriter().Fmt(1, 8, 11025).Tone(10).RiffSizeDelta(14).str();
    WriteFile("a.wav", "xx" + wav);
    MFstream* f = MFopen("a.wav", "rb");
    ASSERT_NE(f, nullptr);
    // Skips the "xx", so the file stream starts from a position other than 0 while the memory
    // stream starts from 0.
    ASSERT_EQ(MFseek(f, 2, 0), 0);
    MemStream m(wav);
    for (MFstream* s : {m.s, f}) {
        int64_t pos = MFtell(s);
        MFstream* clean = SndSanitizeWav(s);
        ASSERT_NE(clean, nullptr);
        EXPECT_EQ(clean->kind, kMFmemory);
        // The copy owns its buffer, so closing it is all the caller does; the source stream stays
        // open and stays the caller's.
        EXPECT_EQ(clean->ownsBuffer, 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(clean->bufferStart), size_t(MFsize(clean))), expected);
        EXPECT_EQ(MFtell(s), pos);
        MFclose(clean);
    }
    MFclose(f);
    MemStream bad("RIFF");
    EXPECT_EQ(SndSanitizeWav(bad.s), nullptr);
    EXPECT_EQ(SndSanitizeWav(nullptr), nullptr);
}

TEST_F(SoundFiles, ArchiveGivesEverySoundByGroupAndNumber) {
    // The keys include a negative group and a number above 65535, so a lookup that cut them to 16
    // bits or treated them as unsigned would miss.
    std::vector<SndEntry> entries = {{0, 0, WavPcm(1, 16, 22050, 100)},
                                     {5, 2, WavPcm(2, 8, 11025, 50)},
                                     {-1, 70000, WavPcm(1, 8, 44100, 30)}};
    std::string archive = "0123456789" + SndArchive(entries);
    MemStream m(archive);
    ASSERT_EQ(MFseek(m.s, 10, 0), 0);  // offsets count from the archive's start
    SndTable* table = SndLoadSnd(m.s);
    ASSERT_NE(table, nullptr);
    // The table is sized by the archive's declared count, and each sound fills one slot.
    EXPECT_EQ(table->pool->capacity, 3);
    EXPECT_EQ(table->pool->usedCount, 3);
    for (const SndEntry& e : entries) {
        SndSample* s = PoolFindPtr(table->pool, e.group, e.number);
        ASSERT_NE(s, nullptr) << e.group << "," << e.number;
        EXPECT_NE(s->chunk, nullptr);
    }
    EXPECT_EQ(MFtell(m.s), 10);
    SndTableFree(table);

    MemStream none(SndArchive({}));
    table = SndLoadSnd(none.s);
    // An archive without sounds is valid and gives an empty table, not null.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->pool->usedCount, 0);
    SndTableFree(table);
}

TEST_F(SoundFiles, ArchiveLoadsFromEveryKindOfStream) {
    std::string archive =
        SndArchive({{1, 0, WavOfMs(5)}, {1, 1, WavOfMs(8)}, {2, 0, WavPcm(2, 8, 11025, 40)}});
    for (StreamSource source : kAllStreamSources) {
        StreamPtr s = OpenStreamOver(source, archive);
        ASSERT_TRUE(s) << StreamSourceName(source);
        SndTable* table = SndLoadSnd(s.get());
        ASSERT_NE(table, nullptr) << StreamSourceName(source);
        EXPECT_EQ(table->pool->usedCount, 3) << StreamSourceName(source);
        EXPECT_EQ(MFtell(s.get()), 0);
        SndTableFree(table);
    }
}

TEST_F(SoundFiles, BrokenArchivesFailWhole) {
    std::vector<SndEntry> three = {{1, 1, WavOfMs(5)}, {1, 2, WavOfMs(5)}, {1, 3, WavOfMs(5)}};
    std::string good = SndArchive(three);
    SndArchiveOptions badSig;
    badSig.signature = "VorclastSnx";
    SndArchiveOptions longSig;
    longSig.signature = "VorclastSndX";  // no zero byte after the text
    SndArchiveOptions moreThanPresent;
    moreThanPresent.declaredCount = 4;
    SndArchiveOptions impossibleCount;
    impossibleCount.declaredCount = 0xFFFFFFFF;
    SndArchiveOptions justTooMany;
    // The sounds start after 512 bytes, and each needs a header of at least 16. In this 1352-byte
    // file that leaves 840 / 16 = 52 headers, so 53 is the smallest count that can be refused
    // without reading a sound.
    justTooMany.declaredCount = int64_t(good.size() - 512) / 16 + 1;
    std::vector<SndEntry> longLast = three;
    // One byte more than the last sound has is enough to run past the end of the file.
    longLast[2].declaredLength = int64_t(longLast[2].wav.size()) + 1;
    std::vector<SndEntry> hugeLength = three;
    hugeLength[0].declaredLength = 0xFFFFFFFF;
    std::vector<SndEntry> badThird = three;
    badThird[2].wav = "RIFF\x04\0\0\0WAVE";
    std::string farOffset = good;
    // The offset 512 is stored as 00 02, and the new low byte makes it 767, which lies among the
    // first sound's samples. Those bytes are then read as a header, which is where the 1075789855
    // (0x401F401F) in the expected message comes from.
    farOffset[20] = '\xff';  // first subfile far past the end
    std::string zeroLength = SndArchive({{1, 1, ""}});
    // One sound whose "next" leads back to itself, with as many sounds declared
    // as the file has room for headers: the same WAV would load again and again.
    std::string looped = SndArchive({{1, 1, WavOfMs(20)}});
    SndArchiveOptions roomFor;
    // The count is the largest that passes the size check, so the loop has to be caught by
    // following the offsets.
    roomFor.declaredCount = int64_t(looped.size() - 512) / 16;
    looped = SndArchive({{1, 1, WavOfMs(20)}}, roomFor);
    // A sound's header starts with the offset of the next one, low byte first, so these bytes mean
    // 512, the header's own place. The explicit length keeps the zero bytes.
    looped.replace(512, 4, std::string("\0\2\0\0", 4));
    // Three sounds whose first leads back to itself: the bytes it reads three
    // times are no more than the three sounds hold.
    std::string selfFirst = good;
    selfFirst.replace(512, 4, std::string("\0\2\0\0", 4));

    // Each says why, as the sprite files do.
    struct {
        // The number after "sound" counts from 0, and the pair in brackets is group and number.
        // With 4 declared and 3 present, sound 3 is looked for at offset 1352, exactly the end of
        // the file.
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"bad signature", SndArchive(three, badSig), "Not a sound file."},
        {"signature without its zero", SndArchive(three, longSig), "Not a sound file."},
        {"short header", good.substr(0, 300), "Sound file is too short."},
        {"header only", good.substr(0, 511), "Sound file is too short."},
        {"count larger than the sounds present", SndArchive(three, moreThanPresent),
         "Sound file: cannot read sound 3 at offset 1352."},
        {"count that cannot fit", SndArchive(three, impossibleCount),
         "Sound file claims 4294967295 sounds, more than its 1352 bytes can hold."},
        {"count one more than can fit", SndArchive(three, justTooMany),
         "Sound file claims 53 sounds, more than its 1352 bytes can hold."},
        {"length past the end", SndArchive(longLast),
         "Sound file: sound 2 (1,3) runs past the end of the file."},
        {"length of 4 GB", SndArchive(hugeLength),
         "Sound file: sound 0 (1,1) runs past the end of the file."},
        {"third sound unreadable", SndArchive(badThird),
         "Sound file: sound 1,3 is not a WAV file the mixer can play."},
        {"first offset past the end", farOffset,
         "Sound file: sound 0 (1075789855,1075789855) runs past the end of the file."},
        {"empty WAV", zeroLength, "Sound file: sound 1,1 is not a WAV file the mixer can play."},
        {"truncated archive", good.substr(0, good.size() - 7),
         "Sound file: sound 2 (1,3) runs past the end of the file."},
        {"subfile chain that loops", looped, "Sound file: sound 1 leads back to offset 512."},
        {"first sound leads back to itself", selfFirst, "Sound file: sound 1 leads back to offset 512."},
    };
    for (const auto& c : cases) {
        // A new spy for each case keeps the loads and frees of one archive from being counted with
        // another's.
        MixerSpy spy;
        MemStream m(c.bytes);
        // Without this, a case that set no message could pass on the text left by the one before.
        ErrorMessage.Clear();
        EXPECT_EQ(SndLoadSnd(m.s), nullptr) << c.what;
        EXPECT_STREQ(ErrorMessage.c_str(), c.message) << c.what;
        // Whatever loaded before the failure is freed again.
        EXPECT_EQ(spy.Of("free").size(), spy.loadedBytes.size()) << c.what;
    }
    EXPECT_EQ(SndLoadSnd(nullptr), nullptr);
}

TEST_F(SoundFiles, LoadFileByKindAndPath) {
    WriteFile("chars/vex/VEX.SND", SndArchive({{0, 0, WavOfMs(5)}, {1, 0, WavOfMs(5)}}));
    WriteFile("data/Hit.Wav", WavOfMs(5));
    WriteFile("data/hit.ogg", WavOfMs(5));
    for (int buffered : {0, 1}) {
        CfgBufferedRead = buffered;
        // The path differs from the written file in its separators and its letter case, and still
        // has to find it.
        SndTable* snd = SndLoadFile("chars\\vex\\vex.snd");
        ASSERT_NE(snd, nullptr) << buffered;
        EXPECT_EQ(snd->pool->usedCount, 2);
        SndTableFree(snd);
        SndTable* wav = SndLoadFile("data/Hit.Wav");
        ASSERT_NE(wav, nullptr) << buffered;
        // A single WAV becomes a table with one slot, stored as group 0, number 0.
        EXPECT_EQ(wav->pool->capacity, 1);
        EXPECT_NE(PoolFindPtr(wav->pool, 0, 0), nullptr);
        SndTableFree(wav);
        // This file holds valid WAV bytes, so it is the extension that decides the refusal, not
        // the content.
        EXPECT_EQ(SndLoadFile("data/hit.ogg"), nullptr);
        EXPECT_EQ(SndLoadFile("data/missing.wav"), nullptr);
    }
    WriteFile("bad.wav", "RIFF");
    EXPECT_EQ(SndLoadFile("bad.wav"), nullptr);
    EXPECT_EQ(SndLoadFile(nullptr), nullptr);
}

}  // namespace
