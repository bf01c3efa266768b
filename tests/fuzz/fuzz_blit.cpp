// Fuzz input as one draw: the sprite, the frame and its clip, the blitter
// family, kind and flip, and the numbers of the draw. With moderate numbers
// the engine's blitter must leave exactly the reference's frame; with any
// float bits at all (infinities, NaN, huge and tiny values) it must stay inside
// the frame and the sprite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/util.h"
#include "tests/support/blit_reference.h"

namespace {

// Hands out the fuzz input byte by byte. Once the input runs out each further byte is 0, so even
// an empty input describes a complete draw.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int16_t S16() { return int16_t(U8() | (U8() << 8)); }
    uint16_t U16() { return uint16_t(S16()); }
    // The bits are copied rather than converted, so NaN, infinities and denormals can all come
    // out.
    float RawFloat() {
        uint32_t bits = uint32_t(U16()) | (uint32_t(U16()) << 16);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int ready = GfxInitSineTable();
    if (!ready) return 0;
    Reader in{data, size};
    // One byte picks the whole case: the low two bits the family, 0x20 and 0x40 the flips, 0x80
    // raw floats. The kind is taken from all the bits above the lowest two, so the flips shift it
    // as well: 0x0D gives family 1 and kind 3, while 0x2D gives family 1, kind 11 % 6 = 5 and
    // flipH.
    const uint8_t mode = in.U8();
    const bool raw = mode & 0x80;
    const int family = (mode & 3) % 3;
    const RefKind kind = RefKind((mode >> 2) % 6);
    const bool flipH = mode & 0x20, flipV = mode & 0x40;

    RefSprite s;
    s.width = 1 + in.U8() % 48;
    s.height = 1 + in.U8() % 48;
    s.axisX = int8_t(in.U8());
    s.axisY = int8_t(in.U8());
    s.colourCount = 1 + in.U8();
    RefFrame f;
    f.width = 1 + in.U8() % 64;
    f.height = 1 + in.U8() % 64;
    f.pixels.assign(size_t(f.width) * size_t(f.height), in.U16());
    f.clipLeft = int8_t(in.U8());
    f.clipTop = int8_t(in.U8());
    // The remainder keeps its sign, so the right and bottom edges land up to 15 pixels inside or
    // outside the last column or row. With width 10, a byte of -5 gives 9 + 5 = 14, past the
    // frame.
    f.clipRight = f.width - 1 - int8_t(in.U8()) % 16;
    f.clipBottom = f.height - 1 - int8_t(in.U8()) % 16;

    RefBlend b;
    b.kind = kind;
    b.sourceAlpha = in.S16() % 400;
    b.destAlpha = in.S16() % 400;
    b.colour = in.U16();

    float x, y, angle, sx, sy, s2x, s2y;
    if (raw) {
        x = in.RawFloat();
        y = in.RawFloat();
        angle = in.RawFloat();
        sx = in.RawFloat();
        sy = in.RawFloat();
        s2x = in.RawFloat();
        s2y = in.RawFloat();
    } else {
        // These divisors keep the numbers moderate enough to compare exactly: positions within
        // ±512, sx and sy from 0 to just under 16, s2x and s2y from 0.1 to about 4.1 and so never
        // zero.
        x = in.S16() / 64.0f;
        y = in.S16() / 64.0f;
        angle = in.S16() / 16.0f;
        sx = in.U16() / 4096.0f;
        sy = in.U16() / 4096.0f;
        s2x = 0.1f + in.U16() / 16384.0f;
        s2y = 0.1f + in.U16() / 16384.0f;
    }
    for (int i = 0; i < 1024; ++i) s.colours[size_t(i)] = in.U8();
    RefRefreshTable(&s);
    s.pixels.resize(size_t(s.width) * size_t(s.height));
    for (auto& p : s.pixels) p = in.U8();

    SpriteSet* set = RefMakeSpriteSet(s);
    SpriteSet* target = RefMakeTarget(f);
    // Copied before any drawing, so the reference starts from the same pixels and clip as the
    // engine's target.
    RefFrame expect = f;
    bool drawn = false;
    if (family == 0) {
        // A plain cast of NaN or an out-of-range float to an integer is undefined, and raw mode
        // produces both.
        const int32_t ix = FloatToIntSat(x), iy = FloatToIntSat(y);
        drawn = FastBlitUnscaled(set, b, flipH, flipV, ix, iy);
        if (drawn && !raw) RefBlitUnscaled(expect, s, b, flipH, flipV, ix, iy);
    } else if (family == 1) {
        const float dw = s.width * sx, dh = s.height * sy;
        drawn = FastBlitScaled(set, b, flipH, flipV, x, y, dw, dh);
        if (drawn && !raw) RefBlitScaled(expect, s, b, flipH, flipV, x, y, dw, dh);
    } else {
        drawn = FastBlitRotated(set, b, flipH, x, y, angle, sx, sy, s2x, s2y);
        if (drawn && !raw) RefBlitRotated(expect, s, b, flipH, x, y, angle, sx, sy, s2x, s2y);
    }
    // A draw the blitter declines, or one made from raw floats, has no reference result, so it is
    // not compared.
    if (drawn && !raw && RefFirstDifference(RefTargetPixels(target), expect.pixels) >= 0) {
        std::fprintf(stderr, "blitter and reference differ\n");
        std::abort();
    }
    SprSetFree(set);
    SprSetFree(target);
    Target = RenderTarget{};
    return 0;
}
