/*
 * Checks the two repairs made to WAV bytes before the mixer reads them. WavSanitize walks the
 * chunks of a well-formed RIFF file, copies those worth keeping and shortens a data chunk that
 * claims more than is there. WavClampData does only the shortening, and accepts a RIFF size that
 * WavSanitize would refuse. The inputs come from WavWriter, which can also write false lengths,
 * and the expected outputs are put together from single chunks.
 */
#include "services/sound/sound_wav.h"

#include <gtest/gtest.h>

#include "tests/support/wav_file.h"

namespace {

std::string FmtBody() {
    WavWriter w;
    w.Fmt(1, 16, 22050);
    // The body starts after the 12-byte RIFF header and the 8-byte chunk header, hence offset 20.
    return w.str().substr(20, 16);
}

std::string Chunk(std::string_view id, std::string_view body, int64_t declared = -1, bool pad = true) {
    WavWriter w;
    w.Chunk(id, body, declared, pad);
    // Cutting off the 12-byte RIFF header leaves the id, the length, the body and, after an odd
    // body, the pad byte. A declared length of -1 means the real one.
    return w.str().substr(12);
}

TEST(WavSanitize, KeepsOnlyTheChunksTheMixerNeeds) {
    std::string fmt = Chunk("fmt ", FmtBody());
    std::string data = Chunk("data", std::string(100, '\x11'));
    std::string wav = WavWriter()
                          .Chunk("LIST", std::string(33, 'i'))  // odd: its pad byte follows
                          .Raw(fmt)
                          .Chunk("fact", std::string(4, '\0'))
                          .Chunk("list", "abc")
                          .Chunk("junk", std::string(7, 'j'))
                          .Raw(data)
                          .Chunk("LIST", "tail")
                          .str();
    std::string out;
    ASSERT_TRUE(WavSanitize(wav, &out));
    // Chunk ids are compared with their case: "LIST" goes and "list" stays. Skipping the odd LIST
    // and junk chunks must include their pad bytes, or the walk would read the next header one
    // byte early.
    std::string expected =
        wav.substr(0, 12) + fmt + Chunk("fact", std::string(4, '\0')) + Chunk("list", "abc") + data;
    EXPECT_EQ(out, expected);  // the RIFF size is left as it was
}

TEST(WavSanitize, RefusesWhatItCannotMend) {
    std::string fmt = Chunk("fmt ", FmtBody());
    std::string data = Chunk("data", "abcd");
    // The RIFF size must fit exactly, as both 2 too many and 1 too few are refused. A fmt chunk
    // cut short is refused too, unlike a data chunk, which can be shortened.
    struct {
        const char* what;
        std::string wav;
    } cases[] = {
        {"wrong RIFF size", WavWriter().Raw(fmt).Raw(data).RiffSizeDelta(2).str()},
        {"RIFF size too small", WavWriter().Raw(fmt).Raw(data).RiffSizeDelta(-1).str()},
        {"not RIFF", "RIFX" + WavWriter().Raw(fmt).Raw(data).str().substr(4)},
        {"not WAVE", WavWriter().Raw(fmt).Raw(data).str().replace(8, 4, "AVI ")},
        {"no data", WavWriter().Raw(fmt).Chunk("LIST", "xx").str()},
        {"no fmt", WavWriter().Raw(data).str()},
        {"fmt cut short", WavWriter().Raw(data).Chunk("fmt ", FmtBody().substr(0, 10), 16).str()},
        {"only a header", WavWriter().str()},
        {"short", "RIFF"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string out = "untouched";
        EXPECT_FALSE(WavSanitize(c.wav, &out)) << c.what;
        // A refusal must not touch the output.
        EXPECT_EQ(out, "untouched") << c.what;
    }
}

TEST(WavSanitize, TruncatedDataKeepsTheBytesPresent) {
    std::string fmt = Chunk("fmt ", FmtBody());
    // The data chunk claims 1000 bytes, 10 are there; the RIFF size matches the file.
    std::string wav = WavWriter().Raw(fmt).Chunk("data", "0123456789", 1000).str();
    std::string out;
    ASSERT_TRUE(WavSanitize(wav, &out));
    EXPECT_EQ(out, wav.substr(0, 12) + fmt + Chunk("data", "0123456789"));

    // An odd data chunk whose pad byte is missing at the end of the file is whole.
    wav = WavWriter().Raw(fmt).Chunk("data", "abc", -1, false).str();
    ASSERT_TRUE(WavSanitize(wav, &out));
    // No pad byte is added, so the output equals the input.
    EXPECT_EQ(out, wav);

    // A chunk that claims 4 GB ends the walk without wrapping around.
    wav = WavWriter().Raw(fmt).Chunk("data", "ab").Chunk("LIST", "xyz", 0xFFFFFFFF).str();
    ASSERT_TRUE(WavSanitize(wav, &out));
    EXPECT_EQ(out, wav.substr(0, 12) + fmt + Chunk("data", "ab"));
    // The same length on the data chunk itself is cut to 2. Being odd, 0xFFFFFFFF plus its pad
    // byte would be 0 in 32 bits.
    wav = WavWriter().Raw(fmt).Chunk("data", "ab", 0xFFFFFFFF).str();
    ASSERT_TRUE(WavSanitize(wav, &out));
    EXPECT_EQ(out, wav.substr(0, 12) + fmt + Chunk("data", "ab"));
}

TEST(WavClampData, CutsAnOverlongDataLengthToTheBytesPresent) {
    std::string fmt = Chunk("fmt ", FmtBody());
    std::string out;
    std::string wav = WavWriter().Raw(fmt).Chunk("data", "0123456789", 0xFFFFFFF0).RiffSizeDelta(99).str();
    ASSERT_TRUE(WavClampData(wav, &out));
    // The data length drops from 0xFFFFFFF0 to 10, while the wrong RIFF size stays as it was.
    EXPECT_EQ(out, WavWriter().Raw(fmt).Chunk("data", "0123456789").RiffSizeDelta(99).str());

    // False also means that there was nothing to shorten, here with an exact length and then with
    // a missing pad byte.
    EXPECT_FALSE(WavClampData(WavWriter().Raw(fmt).Chunk("data", "0123").str(), &out));
    EXPECT_FALSE(WavClampData(WavWriter().Raw(fmt).Chunk("data", "abc", -1, false).str(), &out));
    // Only the first data chunk counts: that is the one the mixer reads.
    EXPECT_FALSE(WavClampData(WavWriter().Raw(fmt).Chunk("data", "ab").Chunk("data", "x", 500).str(), &out));
    EXPECT_FALSE(WavClampData("not a wav at all", &out));
}

}  // namespace
