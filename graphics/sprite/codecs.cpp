#include "graphics/sprite/codecs.h"

#include <cstring>

#include "services/core/util.h"

namespace {

// Output window of one decode: never written past end.
struct OutSpan {
    uint8_t* start;
    uint8_t* cur;
    uint8_t* end;

    size_t Clamp(size_t n) const {
        size_t room = size_t(end - cur);
        return n < room ? n : room;
    }
    void Fill(uint8_t value, size_t n) {
        n = Clamp(n);
        // Most runs are short: two overlapping stores of a repeated pattern
        // write exactly n bytes without a loop or a call.
        uint64_t pattern = 0x0101010101010101ull * value;
        if (n >= 8) {
            if (n <= 16) {
                std::memcpy(cur, &pattern, 8);
                std::memcpy(cur + n - 8, &pattern, 8);
            } else {
                std::memset(cur, value, n);
            }
        } else if (n >= 4) {
            std::memcpy(cur, &pattern, 4);
            std::memcpy(cur + n - 4, &pattern, 4);
        } else if (n >= 2) {
            std::memcpy(cur, &pattern, 2);
            std::memcpy(cur + n - 2, &pattern, 2);
        } else if (n == 1) {
            *cur = value;
        }
        cur += n;
    }
};

bool BeginDecode(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize, OutSpan* span) {
    if (!data || !out || dataSize < 4) return false;
    size_t total = SprDecodedSize(data, dataSize);
    if (total > outSize) total = outSize;
    span->start = out;
    span->cur = out;
    span->end = out + total;
    return total > 0;
}

// The bytes of x from byte n on (n = 0 .. 8), and y moved up to start at byte
// 8 - n; shifts are split in two so that a full 64-bit shift gives 0.
uint64_t Window(uint64_t x, uint64_t y, size_t n) {
    unsigned down = unsigned(4 * n);
    unsigned up = unsigned(32 - 4 * n);
    return ((x >> down) >> down) | ((y << up) << up);
}

}  // namespace

uint32_t SprDecodedSize(const uint8_t* data, size_t dataSize) {
    if (!data || dataSize < 4) return 0;
    return LeU32(data);
}

void DecodeRle8(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize) {
    OutSpan o;
    if (!BeginDecode(data, dataSize, out, outSize, &o)) return;
    const uint8_t* p = data + 4;
    const uint8_t* end = data + dataSize;
    // Far from the end of the output every packet is written with whole 8- or
    // 16-byte stores that may reach past it; later packets overwrite the
    // excess. `ahead` holds what the 8 bytes at the write position held before
    // any of that, so a stream that stops early leaves them as they were.
    constexpr ptrdiff_t kFastRoom = 80;
    bool fast = o.end - o.cur >= kFastRoom && end - p >= 2;
    uint64_t ahead = 0;
    if (fast) std::memcpy(&ahead, o.cur, 8);
    while (end - p >= 2 && o.end - o.cur >= kFastRoom) {
        uint8_t b = p[0];
        bool run = (b & 0xC0) == 0x40;
        uint8_t v = run ? p[1] : b;
        size_t n = run ? (b & 0x3F) : 1;
        p += run ? 2 : 1;
        uint64_t next;
        if (n <= 8) {
            uint64_t beyond;
            std::memcpy(&beyond, o.cur + 8, 8);
            next = Window(ahead, beyond, n);
        } else {
            std::memcpy(&next, o.cur + n, 8);
        }
        uint64_t pattern = 0x0101010101010101ull * v;
        std::memcpy(o.cur, &pattern, 8);
        if (n > 8) {
            std::memcpy(o.cur + 8, &pattern, 8);
            if (n > 16) std::memset(o.cur + 16, v, n - 16);
        }
        ahead = next;
        o.cur += n;
    }
    uint8_t* mark = o.cur;
    while (p < end && o.cur < o.end) {
        uint8_t b = *p++;
        if ((b & 0xC0) != 0x40) {
            *o.cur++ = b;
            continue;
        }
        if (p >= end) break;
        o.Fill(*p++, b & 0x3F);
    }
    if (!fast) return;
    for (int i = 0; i < 8; ++i) {
        uint8_t* q = mark + i;
        if (q >= o.cur && q < o.end) *q = uint8_t(ahead >> (8 * i));
    }
}

void DecodeRle5(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize) {
    OutSpan o;
    if (!BeginDecode(data, dataSize, out, outSize, &o)) return;
    const uint8_t* p = data + 4;
    const uint8_t* end = data + dataSize;
    while (end - p >= 2 && o.cur < o.end) {
        size_t run = p[0];
        uint8_t d = p[1];
        p += 2;
        uint8_t colour = 0;
        if (d & 0x80) {
            if (p >= end) return;
            colour = *p++;
        }
        o.Fill(colour, run + 1);
        for (unsigned n = d & 0x7F; n > 0 && p < end; --n) {
            uint8_t b = *p++;
            o.Fill(b & 0x1F, size_t(b >> 5) + 1);
        }
    }
}

void DecodeLz5(const uint8_t* data, size_t dataSize, uint8_t* out, size_t outSize) {
    OutSpan o;
    if (!BeginDecode(data, dataSize, out, outSize, &o)) return;
    const uint8_t* p = data + 4;
    const uint8_t* end = data + dataSize;
    // The spare bits of short copies persist over the whole picture.
    uint8_t recycle = 0;
    int counter = 0;
    while (p < end) {
        unsigned control = *p++;
        for (int bit = 0; bit < 8 && p < end; ++bit, control >>= 1) {
            if (o.cur >= o.end) return;
            unsigned b = *p++;
            if (!(control & 1)) {
                size_t count = b >> 5;
                if (count == 0) {
                    if (p >= end) return;
                    count = size_t(*p++) + 8;
                }
                o.Fill(uint8_t(b & 0x1F), count);
                continue;
            }
            size_t count;
            size_t offset;
            if (b & 0x3F) {
                count = (b & 0x3F) + 1;
                recycle = uint8_t((recycle << 2) | (b >> 6));
                counter += 2;
                if (counter == 8) {
                    counter = 0;
                    offset = recycle;
                } else {
                    if (p >= end) return;
                    offset = *p++;
                }
            } else {
                if (end - p < 2) return;
                offset = size_t(b >> 6) << 8 | p[0];
                count = size_t(p[1]) + 3;
                p += 2;
            }
            count = o.Clamp(count);
            size_t distance = offset + 1;
            size_t pos = size_t(o.cur - o.start);
            if (distance > pos) {
                // Only corrupt data reaches back before the first pixel: those
                // pixels become 0 and the copy goes on from the picture's start.
                size_t before = distance - pos;
                if (before > count) before = count;
                std::memset(o.cur, 0, before);
                o.cur += before;
                count -= before;
                if (count == 0) continue;
            }
            const uint8_t* src = o.cur - distance;
            if (distance >= count) {
                std::memcpy(o.cur, src, count);
            } else {
                // Overlapping copy: each pixel may be one this copy just wrote.
                for (size_t k = 0; k < count; ++k) o.cur[k] = src[k];
            }
            o.cur += count;
        }
    }
}

const SprDecoder SprDecoders[5] = {nullptr, nullptr, DecodeRle8, DecodeRle5, DecodeLz5};

SprDecoder SprDecoderFor(int32_t compression) {
    if (compression < 0 || compression > 4) return nullptr;
    return SprDecoders[compression];
}
