#include "graphics/sprite/codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/sprite_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes packets behind a stated size into an output prefilled with 0xEE, so
// pixels the stream does not describe stay visible. The input lives in a
// vector of its exact size, so a read past its end is caught by the sanitizers.
Bytes Decode(SprDecoder codec, uint32_t size, const Bytes& packets, size_t outSize = SIZE_MAX) {
    std::string prefix = DecodedSizePrefix(size);
    Bytes data(prefix.begin(), prefix.end());
    data.insert(data.end(), packets.begin(), packets.end());
    if (outSize == SIZE_MAX) outSize = size;
    Bytes out(outSize, 0xEE);
    codec(data.data(), data.size(), out.data(), out.size());
    return out;
}

Bytes FromString(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(Codecs, TableByCompressionCode) {
    EXPECT_EQ(SprDecoderFor(0), nullptr);
    EXPECT_EQ(SprDecoderFor(1), nullptr);
    EXPECT_EQ(SprDecoderFor(2), &DecodeRle8);
    EXPECT_EQ(SprDecoderFor(3), &DecodeRle5);
    EXPECT_EQ(SprDecoderFor(4), &DecodeLz5);
    EXPECT_EQ(SprDecoderFor(5), nullptr);
    EXPECT_EQ(SprDecoderFor(-1), nullptr);
}

TEST(Codecs, Rle8Packets) {
    EXPECT_EQ(Decode(DecodeRle8, 4, {0x43, 0x07, 0x05}), (Bytes{7, 7, 7, 5}));
    // A run of 0 writes nothing; a byte outside 0x40..0x7F is one literal pixel.
    EXPECT_EQ(Decode(DecodeRle8, 2, {0x40, 0x99, 0x85, 0xC1}), (Bytes{0x85, 0xC1}));
}

TEST(Codecs, Rle5Packets) {
    EXPECT_EQ(Decode(DecodeRle5, 6, {0x02, 0x81, 0x09, 0x45}), (Bytes{9, 9, 9, 5, 5, 5}));
    // Without bit 7 the run colour is 0 and no colour byte follows.
    EXPECT_EQ(Decode(DecodeRle5, 3, {0x01, 0x01, 0x03}), (Bytes{0, 0, 3}));
}

TEST(Codecs, Lz5RunAndShortCopy) {
    EXPECT_EQ(Decode(DecodeLz5, 3, {0x02, 0x23, 0x01, 0x00}), (Bytes{3, 3, 3}));
    // A run count of 0 takes the next byte + 8.
    EXPECT_EQ(Decode(DecodeLz5, 9, {0x00, 0x04, 0x01}), Bytes(9, 4));
}

TEST(Codecs, Lz5FourthShortCopyTakesRecycledOffset) {
    // Pixels 1..4 by runs, then four short copies of 2 pixels. The copy bytes'
    // top bits are 00, 00, 01, 01: the fourth copy's offset is 0b00000101 = 5,
    // read from no further byte.
    Bytes packets = {0x00, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,  // 8 runs: 1..8
                     0x0F,                                                  // copy, copy, copy, copy, run
                     0x01, 0x07,                                            // copy 2 from 8 back: 1, 2
                     0x01, 0x01,                                            // copy 2 from 2 back: 1, 2
                     0x41, 0x05,                                            // copy 2 from 6 back: 7, 8
                     0x41,                                                  // copy 2 from 6 back (recycled)
                     0x29};                                                 // run: 9
    Bytes expected = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 1, 2, 7, 8, 1, 2, 9};
    EXPECT_EQ(Decode(DecodeLz5, uint32_t(expected.size()), packets), expected);
}

TEST(Codecs, Lz5LongCopyReachesFarBack) {
    // 273 pixels 0..272 (mod 32) by runs, then a long copy 0x40 0x10 0x05: 8 pixels
    // from 273 back.
    Bytes packets;
    Bytes expected;
    for (int i = 0; i < 273; ++i) {
        if (i % 8 == 0) packets.push_back(0x00);
        packets.push_back(uint8_t(0x20 | (i & 0x1F)));
        expected.push_back(uint8_t(i & 0x1F));
    }
    // 273 = 34 x 8 + 1: one packet already used in the last control group.
    packets.insert(packets.end(), {0x40, 0x10, 0x05});
    packets[8 * 34 + 34] |= 0x02;  // that group's control byte: second packet is a copy
    for (int k = 0; k < 8; ++k) expected.push_back(expected[size_t(k)]);
    EXPECT_EQ(Decode(DecodeLz5, uint32_t(expected.size()), packets), expected);
}

TEST(Codecs, Lz5OverlappingCopyRepeatsPattern) {
    // Runs 1, 2 then a long copy of 7 from 2 back.
    EXPECT_EQ(Decode(DecodeLz5, 9, {0x04, 0x21, 0x22, 0x00, 0x01, 0x04}), (Bytes{1, 2, 1, 2, 1, 2, 1, 2, 1}));
}

TEST(Codecs, Lz5CopyBeforeFirstPixelStaysInside) {
    // A copy from 10 back at position 1: nothing outside the output is read or written.
    Bytes out = Decode(DecodeLz5, 5, {0x02, 0x21, 0x03, 0x09});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], 1);
}

TEST(Codecs, EveryDecoderStopsAtStatedSizeAndOutputEnd) {
    struct Case {
        const char* name;
        SprDecoder codec;
        Bytes packets;  // describes 10 pixels of 1
    } cases[] = {
        {"rle8", DecodeRle8, {0x4A, 0x01}},
        {"rle5", DecodeRle5, {0x09, 0x80, 0x01}},
        {"lz5", DecodeLz5, {0x00, 0x01, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stated size 4 in an output of 8: only 4 pixels written.
        EXPECT_EQ(Decode(c.codec, 4, c.packets, 8), (Bytes{1, 1, 1, 1, 0xEE, 0xEE, 0xEE, 0xEE}));
        // Stated size 10 but room for 3 only.
        EXPECT_EQ(Decode(c.codec, 10, c.packets, 3), (Bytes{1, 1, 1}));
    }
}

TEST(Codecs, TruncatedStreamsStopAtEndOfInput) {
    struct Case {
        const char* name;
        SprDecoder codec;
        Bytes packets;
        Bytes expected;
    } cases[] = {
        {"rle8 run without value", DecodeRle8, {0x05, 0x43}, {5, 0xEE, 0xEE, 0xEE}},
        {"rle5 lone run length", DecodeRle5, {0x02}, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"rle5 colour missing", DecodeRle5, {0x02, 0x81}, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"rle5 short runs cut", DecodeRle5, {0x00, 0x85, 0x01, 0x22}, {1, 2, 2, 0xEE}},
        {"lz5 control only", DecodeLz5, {0x01}, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"lz5 long run count missing", DecodeLz5, {0x00, 0x01}, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"lz5 short copy offset missing", DecodeLz5, {0x02, 0x21, 0x01}, {1, 0xEE, 0xEE, 0xEE}},
        {"lz5 long copy cut", DecodeLz5, {0x02, 0x21, 0x00, 0x00}, {1, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.codec, 4, c.packets), c.expected);
    }
    // Data shorter than its size prefix decodes nothing.
    Bytes three = {4, 0, 0};
    Bytes out(4, 0xEE);
    DecodeRle8(three.data(), three.size(), out.data(), out.size());
    EXPECT_EQ(out, Bytes(4, 0xEE));
    EXPECT_EQ(SprDecodedSize(three.data(), three.size()), 0u);
}

TEST(Codecs, EncodersRoundTrip) {
    std::mt19937 rng(7);
    // Pictures of typical sprite texture: runs of transparency, flat areas, noise and repeats.
    std::vector<Pixels> pictures;
    pictures.push_back({});
    pictures.push_back({0x05});
    pictures.push_back(Pixels(5000, 0));
    for (int n = 0; n < 20; ++n) {
        Pixels px;
        size_t size = 1 + rng() % 3000;
        while (px.size() < size) {
            int kind = int(rng() % 4);
            size_t len = 1 + rng() % 300;
            if (kind == 0) {
                px.insert(px.end(), len, uint8_t(rng() % 32));
            } else if (kind == 1) {
                for (size_t k = 0; k < len; ++k) px.push_back(uint8_t(rng() % 32));
            } else if (kind == 2 && px.size() > 10) {
                size_t from = rng() % px.size();
                for (size_t k = 0; k < len; ++k) px.push_back(px[from + k]);
            } else {
                for (size_t k = 0; k < len; ++k) px.push_back(uint8_t(k % 3));
            }
        }
        px.resize(size);
        pictures.push_back(px);
    }
    for (size_t n = 0; n < pictures.size(); ++n) {
        const Pixels& px = pictures[n];
        for (int code : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "picture " << n << " code " << code);
            Bytes data = FromString(EncodeSprite(code, px));
            ASSERT_EQ(SprDecodedSize(data.data(), data.size()), px.size());
            Bytes out(px.size(), 0xEE);
            SprDecoderFor(code)(data.data(), data.size(), out.data(), out.size());
            EXPECT_EQ(out, px);
        }
    }
    // RLE8 keeps any index, including those that look like run headers.
    Pixels all;
    for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
    Bytes data = FromString(EncodeRle8(all));
    Bytes out(all.size());
    DecodeRle8(data.data(), data.size(), out.data(), out.size());
    EXPECT_EQ(out, all);
}

// Reference decoders straight from the format description, one pixel at a
// time, to compare the fast ones with on arbitrary streams.
struct RefOut {
    Bytes* out;
    size_t pos = 0;
    size_t limit;
    void Put(uint8_t v) {
        if (pos < limit) (*out)[pos] = v;
        ++pos;
    }
    bool Full() const { return pos >= limit; }
};

void RefRle8(const Bytes& d, RefOut* o) {
    for (size_t i = 4; i < d.size() && !o->Full();) {
        uint8_t b = d[i++];
        if ((b & 0xC0) != 0x40) {
            o->Put(b);
            continue;
        }
        if (i >= d.size()) return;
        uint8_t v = d[i++];
        for (int k = 0; k < (b & 0x3F); ++k) o->Put(v);
    }
}

void RefRle5(const Bytes& d, RefOut* o) {
    for (size_t i = 4; i + 1 < d.size() && !o->Full();) {
        int run = d[i];
        uint8_t dd = d[i + 1];
        i += 2;
        uint8_t c = 0;
        if (dd & 0x80) {
            if (i >= d.size()) return;
            c = d[i++];
        }
        for (int k = 0; k <= run; ++k) o->Put(c);
        for (int n = dd & 0x7F; n > 0 && i < d.size(); --n) {
            uint8_t b = d[i++];
            for (int k = 0; k <= (b >> 5); ++k) o->Put(b & 0x1F);
        }
    }
}

void RefLz5(const Bytes& d, RefOut* o) {
    uint8_t recycle = 0;
    int counter = 0;
    for (size_t i = 4; i < d.size();) {
        uint8_t control = d[i++];
        for (int bit = 0; bit < 8 && i < d.size(); ++bit) {
            if (o->Full()) return;
            uint8_t b = d[i++];
            if (!((control >> bit) & 1)) {
                int count = b >> 5;
                if (count == 0) {
                    if (i >= d.size()) return;
                    count = d[i++] + 8;
                }
                for (int k = 0; k < count; ++k) o->Put(b & 0x1F);
                continue;
            }
            size_t count, offset;
            if (b & 0x3F) {
                count = (b & 0x3F) + 1;
                recycle = uint8_t((recycle << 2) | (b >> 6));
                counter += 2;
                if (counter == 8) {
                    counter = 0;
                    offset = recycle;
                } else {
                    if (i >= d.size()) return;
                    offset = d[i++];
                }
            } else {
                if (i + 1 >= d.size()) return;
                offset = size_t(b >> 6) << 8 | d[i];
                count = size_t(d[i + 1]) + 3;
                i += 2;
            }
            for (size_t k = 0; k < count; ++k) {
                size_t at = o->pos;
                // Before the first pixel the decoder writes 0.
                uint8_t v = at >= offset + 1 && at - offset - 1 < o->limit ? (*o->out)[at - offset - 1] : 0;
                o->Put(v);
            }
        }
    }
}

TEST(Codecs, MatchReferenceOnArbitraryStreams) {
    std::mt19937 rng(2024);
    struct Codec {
        const char* name;
        SprDecoder fast;
        void (*ref)(const Bytes&, RefOut*);
    } codecs[] = {{"rle8", DecodeRle8, RefRle8}, {"rle5", DecodeRle5, RefRle5}, {"lz5", DecodeLz5, RefLz5}};
    for (const Codec& c : codecs) {
        for (int n = 0; n < 3000; ++n) {
            uint32_t stated = rng() % 2500;
            size_t outSize = rng() % 4 == 0 ? rng() % 2600 : stated;
            std::string prefix = DecodedSizePrefix(stated);
            Bytes data(prefix.begin(), prefix.end());
            size_t len = rng() % 400;
            for (size_t k = 0; k < len; ++k) {
                // Bias towards run headers so streams reach far into the output.
                uint8_t b = uint8_t(rng());
                if (rng() % 3 == 0) b = uint8_t(0x40 | (b & 0x3F));
                data.push_back(b);
            }
            Bytes fastOut(outSize);
            for (auto& v : fastOut) v = uint8_t(rng());
            Bytes refOut = fastOut;
            c.fast(data.data(), data.size(), fastOut.data(), fastOut.size());
            RefOut ro{&refOut, 0, std::min<size_t>(stated, outSize)};
            c.ref(data, &ro);
            ASSERT_EQ(fastOut, refOut) << c.name << " case " << n;
        }
    }
}

}  // namespace
