/*
 * Packs 8-bit palette indices into three packet formats, each behind a four-byte decoded size. All
 * three encoders work greedily: an index walks the pixels once, the longest allowed run at that
 * point is measured with RunLength, one packet is written and the index moves past what the packet
 * covers. The LZ5 encoder also searches earlier pixels for a copy that beats the run. EncodeSprite
 * picks the encoder from the compression code.
 */
#include "tools/authoring/sprite_encode.h"

#include <cstddef>

#include "tools/authoring/le_bytes.h"

namespace {

// Counts equal pixels from i on, stopping at limit or at the end of the picture. The result is at
// least 1, so callers must pass an i inside the picture, and adding the result to i moves them
// forward.
size_t RunLength(const Pixels& px, size_t i, size_t limit) {
    size_t n = 1;
    while (i + n < px.size() && n < limit && px[i + n] == px[i]) ++n;
    return n;
}

void PutByte(std::string* out, unsigned v) {
    out->push_back(char(uint8_t(v)));
}

}  // namespace

std::string DecodedSizePrefix(uint32_t size) {
    std::string out;
    PutLe32(&out, size);
    return out;
}

std::string EncodeRle8(const Pixels& px) {
    std::string out = DecodedSizePrefix(uint32_t(px.size()));
    for (size_t i = 0; i < px.size();) {
        // The cap of 63 keeps the count inside the six bits below the 0x40 marker. A hundred
        // pixels of value 5 become 7F 05 (63 pixels) and 65 05 (37 pixels).
        size_t n = RunLength(px, i, 63);
        uint8_t v = px[i];
        // A lone pixel that looks like a run header must be written as a run of one.
        if (n >= 2 || (v & 0xC0) == 0x40) {
            PutByte(&out, 0x40 | unsigned(n));
            PutByte(&out, v);
        } else {
            PutByte(&out, v);
        }
        i += n;
    }
    return out;
}

std::string EncodeRle5(const Pixels& px) {
    std::string out = DecodedSizePrefix(uint32_t(px.size()));
    for (size_t i = 0; i < px.size();) {
        // One packet: a run of up to 256, then up to 127 short runs of up to 8.
        size_t run = RunLength(px, i, 256);
        uint8_t colour = px[i];
        i += run;
        // The short runs are gathered apart because their count has to be written before them.
        std::string tail;
        unsigned count = 0;
        while (i < px.size() && count < 127) {
            size_t n = RunLength(px, i, 8);
            if (n == 8 && RunLength(px, i, 9) == 9) break;  // a long run starts the next packet
            // Length minus one takes the top three bits and the colour the low five, which is why
            // indices above 31 do not fit.
            PutByte(&tail, unsigned((n - 1) << 5) | (px[i] & 0x1F));
            i += n;
            ++count;
        }
        PutByte(&out, unsigned(run - 1));
        // Bit 7 says that a colour byte follows, so a run of colour 0 saves that byte; the count,
        // at most 127, fills the other bits. Ten pixels of 0 followed by two of 3 give 09 01 23.
        PutByte(&out, (colour != 0 ? 0x80 : 0) | count);
        if (colour != 0) PutByte(&out, colour);
        out += tail;
    }
    return out;
}

std::string EncodeLz5(const Pixels& px) {
    std::string out = DecodedSizePrefix(uint32_t(px.size()));
    size_t controlPos = 0;
    int packets = 8;
    // Must run before a packet's own bytes are written, since it may first reserve a control byte.
    // Each control byte serves eight packets, bit 0 for the first, and a set bit marks a copy.
    // Starting at 8 makes the first packet open one.
    auto beginPacket = [&](bool copy) {
        if (packets == 8) {
            controlPos = out.size();
            PutByte(&out, 0);
            packets = 0;
        }
        if (copy) out[controlPos] = char(uint8_t(out[controlPos]) | (1u << packets));
        ++packets;
    };
    // Every fourth short copy takes its offset from the spare bits of the group,
    // so the first three copy bytes of a group are patched when the fourth comes.
    size_t groupBytes[3];
    int groupCount = 0;
    // Match candidates by the pair of pixels they start with, newest first.
    std::vector<long> head(1 << 16, -1);
    std::vector<long> prev(px.size(), -1);
    auto pairKey = [&](size_t i) { return size_t(px[i]) << 8 | px[i + 1]; };
    size_t indexed = 0;
    for (size_t i = 0; i < px.size();) {
        // Positions are indexed only up to i, so a candidate is at least one pixel back. The last
        // pixel starts no pair and is left out.
        for (; indexed < i && indexed + 1 < px.size(); ++indexed) {
            size_t k = pairKey(indexed);
            prev[indexed] = head[k];
            head[k] = long(indexed);
        }
        size_t run = RunLength(px, i, 263);
        size_t bestLen = 0;
        size_t bestDist = 0;
        if (i + 1 < px.size()) {
            int depth = 0;
            for (long c = head[pairKey(i)]; c >= 0 && depth < 64; c = prev[size_t(c)], ++depth) {
                size_t d = i - size_t(c);
                // The chain runs from newest to oldest, so the distances after this one are larger
                // still.
                if (d > 1024) break;
                size_t n = 0;
                while (i + n < px.size() && n < 258 && px[i + n - d] == px[i + n]) ++n;
                // On equal length the nearer candidate stays, which favours the short form.
                if (n > bestLen) {
                    bestLen = n;
                    bestDist = d;
                }
            }
        }
        bool shortCopy = bestDist <= 256 && bestLen >= 2 && bestLen <= 64;
        bool longCopy = !shortCopy && bestLen >= 3;
        if ((shortCopy || longCopy) && bestLen > run) {
            beginPacket(true);
            size_t offset = bestDist - 1;
            if (shortCopy) {
                size_t at = out.size();
                PutByte(&out, unsigned(bestLen - 1));
                // The fourth offset is split two bits at a time, highest first: 0xB4 puts 2, 3 and
                // 1 into the three earlier copies and 0 into this one. The group carries on across
                // control bytes, runs and long copies.
                if (groupCount == 3) {
                    for (int k = 0; k < 3; ++k) {
                        unsigned spare = (offset >> (6 - 2 * k)) & 3;
                        out[groupBytes[k]] = char(uint8_t(out[groupBytes[k]]) | (spare << 6));
                    }
                    out[at] = char(uint8_t(out[at]) | ((offset & 3) << 6));
                    groupCount = 0;
                } else {
                    groupBytes[groupCount++] = at;
                    PutByte(&out, unsigned(offset));
                }
            } else {
                // The low six bits stay zero here, a value the first byte of a short copy never
                // has, because its length minus one is at least 1. The top bits hold bits 8 and 9
                // of the offset.
                PutByte(&out, unsigned((offset >> 8) << 6));
                PutByte(&out, unsigned(offset & 0xFF));
                PutByte(&out, unsigned(bestLen - 3));
            }
            i += bestLen;
            continue;
        }
        beginPacket(false);
        uint8_t colour = px[i] & 0x1F;
        // Runs of 1 to 7 fit in the top three bits. Longer ones leave those bits zero and add a
        // byte for run minus 8, hence the limit of 263.
        if (run < 8) {
            PutByte(&out, unsigned(run << 5) | colour);
        } else {
            PutByte(&out, colour);
            PutByte(&out, unsigned(run - 8));
        }
        i += run;
    }
    return out;
}

std::string EncodeSprite(int compression, const Pixels& pixels) {
    switch (compression) {
        case 2:
            return EncodeRle8(pixels);
        case 3:
            return EncodeRle5(pixels);
        case 4:
            return EncodeLz5(pixels);
        default:
            // Raw pixels go out without the size prefix.
            return std::string(pixels.begin(), pixels.end());
    }
}
