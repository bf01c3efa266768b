/*
 * Turns palettes of four-byte colour entries into RGB565 tables, applying colour effects on the
 * way. Each palette has an effect of its own, and one shared screen effect can be folded over it.
 * Changing an effect only marks it; PalUpdate later rebuilds a table when the palette's flags or
 * the screen stamp call for it. A frame sets the screen effect, calls PalFxScreenStampStep, draws,
 * and after presenting calls PalFxScreenPostPresentStep. The buffer functions apply the same kinds
 * of steps directly to colour bytes and leave the fourth byte of an entry alone.
 */
#include "graphics/sprite/palette.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/render/blend.h"
#include "graphics/render/video.h"
#include "services/text/stream.h"

// Null until PalFxScreenCreate and again after PalFxScreenFree; the functions here take null as no
// screen effect.
PalFxScreen* ScreenPalFx = nullptr;

namespace {

int64_t Clamp255(int64_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The weights add up to 16, so the shift by 4 keeps the range: white gives 255 again.
int64_t Grey(int64_t r, int64_t g, int64_t b) {
    return (5 * r + 7 * g + 4 * b) >> 4;
}

// Content sets effect values freely: the sums and products are taken in 64 bits
// so that only the final value is limited, as the formula intends.
uint16_t ApplyOne(const PalFx& e, int64_t r, int64_t g, int64_t b) {
    // For a byte, XOR with 255 is the same as 255 minus the value; XOR with 0 leaves it alone.
    const int64_t inv = e.invertall ? 255 : 0;
    const int64_t add[3] = {e.addR, e.addG, e.addB};
    const int64_t mul[3] = {e.mulR, e.mulG, e.mulB};
    const int64_t c[3] = {r, g, b};
    int64_t out[3];
    if (e.mulR == 256 && e.mulG == 256 && e.mulB == 256 && e.color == 256) {
        for (int k = 0; k < 3; ++k) out[k] = Clamp255(add[k] + (c[k] ^ inv));
    } else if (e.color == 0) {
        int64_t g2 = Grey(r, g, b) ^ inv;
        for (int k = 0; k < 3; ++k) out[k] = Clamp255(((add[k] + g2) * mul[k]) >> 8);
    } else if (e.color < 256) {
        // Mixes each channel with the grey, then inverts, adds and multiplies. With color 128,
        // channel 200 and grey 100 the mix is 150; an add of 10 and a mul of 128 then give 80.
        int64_t t = Grey(r, g, b) * (256 - int64_t(e.color));
        for (int k = 0; k < 3; ++k) {
            out[k] = Clamp255((((((int64_t(e.color) * c[k] + t) >> 8) ^ inv) + add[k]) * mul[k]) >> 8);
        }
    } else {
        // A color of 256 or more means full colour, so no grey is mixed in.
        for (int k = 0; k < 3; ++k) out[k] = Clamp255((((c[k] ^ inv) + add[k]) * mul[k]) >> 8);
    }
    return Rgb565Pack(uint32_t(out[0]), uint32_t(out[1]), uint32_t(out[2]));
}

// In these two modes the tables themselves carry the screen effect, so a change to it means
// rebuilding them.
bool FoldsScreenEffect() {
    return GfxVideo.renderMode == kRenderModeSystem || GfxVideo.renderMode == kRenderModeOpenGl;
}

void Rebuild(Palette* p, int32_t screenStamp) {
    // Every rebuild in the modes that fold the screen effect carries it, so a
    // palette whose own effect changes keeps showing a running screen fade.
    PalFx effect = p->ownEffect;
    if (FoldsScreenEffect()) PalFxCombine(&effect, &p->ownEffect);
    if (PalFxEqual(&effect, &kPalFxIdentity)) {
        PalToRGB565(p->colours, p->table, p->count - 1);
    } else {
        PalFxApply565(&effect, p->colours, p->count - 1, p->table);
    }
    // Only the palette's own effect is remembered, as PalUpdate compares it with ownEffect; the
    // screen's part is tracked by the stamp.
    p->lastApplied = p->ownEffect;
    p->flags &= ~(kPalDirty | kPalForce);
    p->stamp = screenStamp;
}

int32_t LastIndex(int32_t lastIndex) {
    return lastIndex > 255 ? 255 : lastIndex;
}

// Loop bounds of a buffer operation; the caller's colour arrays hold 256 entries.
bool BufRange(int32_t* first, int32_t* last) {
    if (*first < 0) *first = 0;
    if (*last > 255) *last = 255;
    return *first <= *last;
}

void CopyChannels(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last) {
    if (dst == src) return;
    for (int32_t i = first; i <= last; ++i) {
        for (int k = 0; k < 3; ++k) dst[4 * i + k] = src[4 * i + k];
    }
}

// The screen effect's adds or muls: stored, and the change noted, only when they differ.
void SetScreenTriple(int32_t* x, int32_t* y, int32_t* z, int32_t r, int32_t g, int32_t b) {
    // The identity mark is dropped on any difference and comes back only through PalFxScreenReset
    // or PalFxScreenCreate, not by setting neutral values.
    if (*x == r && *y == g && *z == b) return;
    *x = r;
    *y = g;
    *z = b;
    ScreenPalFx->changed = 1;
    ScreenPalFx->identity = 0;
}

}  // namespace

void PalToRGB565(const uint8_t* colours, uint16_t* table, int32_t lastIndex) {
    lastIndex = LastIndex(lastIndex);
    for (int32_t i = 0; i <= lastIndex; ++i) {
        const uint8_t* c = colours + 4 * i;
        table[i] = Rgb565Pack(c[0], c[1], c[2]);
    }
}

void PalFxApply565(const PalFx* effect, const uint8_t* colours, int32_t lastIndex, uint16_t* table) {
    lastIndex = LastIndex(lastIndex);
    for (int32_t i = 0; i <= lastIndex; ++i) {
        const uint8_t* c = colours + 4 * i;
        table[i] = ApplyOne(*effect, c[0], c[1], c[2]);
    }
}

// Returns 0 for a count outside 1 to 256, null colours or a failed allocation. The palette is then
// left with null colours, which PalUpdate skips. The struct is zeroed first, so it must not still
// own colours when passed in.
int PalInit(Palette* palette, int32_t count, const uint8_t* colours, int copy) {
    std::memset(palette, 0, sizeof(*palette));
    palette->ownEffect = kPalFxIdentity;
    palette->lastApplied = kPalFxIdentity;
    palette->flags = kPalIdentity;
    if (count < 1 || count > 256 || !colours) return 0;
    palette->count = count;
    if (copy) {
        // The copy comes from calloc, so it must be released with free; ownsColours marks that it
        // belongs to the palette.
        auto* own = static_cast<uint8_t*>(std::calloc(size_t(count), 4));
        if (!own) return 0;
        std::memcpy(own, colours, size_t(count) * 4);
        palette->colours = own;
        palette->ownsColours = 1;
    } else {
        // The caller's array is borrowed, not copied, and must outlive the palette's use of it.
        palette->colours = const_cast<uint8_t*>(colours);
    }
    PalToRGB565(palette->colours, palette->table, count - 1);
    return 1;
}

void PalResetFx(Palette* palette) {
    // With the identity flag set there is nothing to undo, and the table is not marked for a
    // rebuild.
    if (palette->flags & kPalIdentity) return;
    palette->ownEffect = kPalFxIdentity;
    palette->flags |= kPalDirty | kPalIdentity;
}

void PalScaleMul(Palette* palette, int32_t r, int32_t g, int32_t b) {
    if (r == 256 && g == 256 && b == 256) return;
    PalFx& e = palette->ownEffect;
    // Factors are in 256ths and build up over calls until PalResetFx: 128 scaled by 128 gives 64.
    e.mulR = int32_t((int64_t(e.mulR) * r) >> 8);
    e.mulG = int32_t((int64_t(e.mulG) * g) >> 8);
    e.mulB = int32_t((int64_t(e.mulB) * b) >> 8);
    palette->flags = (palette->flags & ~kPalIdentity) | kPalDirty;
}

// A stale screen stamp forces a rebuild in the folding modes, whatever the flags say. Otherwise a
// dirty palette is rebuilt only if its effect really differs, and kPalForce skips that comparison.
void PalUpdate(Palette* palette) {
    if (!palette || !palette->colours) return;
    int32_t screenStamp = ScreenPalFx ? ScreenPalFx->stamp : 0;
    int32_t flags = palette->flags;
    if (FoldsScreenEffect() && palette->stamp != screenStamp) {
        Rebuild(palette, screenStamp);
    } else if ((flags & kPalDirty) && !(flags & kPalForce)) {
        // An effect that is reset and set to the same values again ends up here and costs no
        // rebuild.
        if (PalFxEqual(&palette->lastApplied, &palette->ownEffect)) {
            palette->flags &= ~(kPalDirty | kPalForce);
            palette->stamp = screenStamp;
        } else {
            Rebuild(palette, screenStamp);
        }
    } else if (flags & kPalForce) {
        Rebuild(palette, screenStamp);
    }
}

void PalFxCombine(PalFx* out, const PalFx* own) {
    // Working from a copy lets out and own be the same struct.
    PalFx o = *own;
    if (!ScreenPalFx) {
        *out = o;
        return;
    }
    const PalFx& s = ScreenPalFx->current;
    // Color and the muls multiply in 256ths, so 128 over 128 gives 64, while the adds are summed.
    // Two inversions do not cancel: either one inverts.
    out->color = int32_t((int64_t(s.color) * o.color) >> 8);
    out->addR = int32_t(int64_t(o.addR) + s.addR);
    out->addG = int32_t(int64_t(o.addG) + s.addG);
    out->addB = int32_t(int64_t(o.addB) + s.addB);
    out->mulR = int32_t((int64_t(s.mulR) * o.mulR) >> 8);
    out->mulG = int32_t((int64_t(s.mulG) * o.mulG) >> 8);
    out->mulB = int32_t((int64_t(s.mulB) * o.mulB) >> 8);
    out->invertall = (s.invertall || o.invertall) ? 1 : 0;
}

int PalFxEqual(const PalFx* a, const PalFx* b) {
    return a->color == b->color && a->addR == b->addR && a->addG == b->addG && a->addB == b->addB &&
           a->mulR == b->mulR && a->mulG == b->mulG && a->mulB == b->mulB && a->invertall == b->invertall;
}

// May be called again: an existing object is kept and its effect made neutral, while its stamp is
// left as it is. Returns 0 only when the allocation fails.
int PalFxScreenCreate() {
    if (!ScreenPalFx) {
        ScreenPalFx = new (std::nothrow) PalFxScreen{};
        if (!ScreenPalFx) return 0;
    }
    ScreenPalFx->current = kPalFxIdentity;
    ScreenPalFx->previous = kPalFxIdentity;
    ScreenPalFx->identity = 1;
    return 1;
}

void PalFxScreenFree() {
    delete ScreenPalFx;
    ScreenPalFx = nullptr;
}

void PalFxScreenReset() {
    if (!ScreenPalFx) return;
    ScreenPalFx->current = kPalFxIdentity;
    // Marked even if nothing differs; PalFxScreenStampStep compares with the previous effect and
    // drops the mark if they are equal.
    ScreenPalFx->changed = 1;
    ScreenPalFx->identity = 1;
}

void PalFxScreenSetAdd(int32_t r, int32_t g, int32_t b) {
    if (ScreenPalFx)
        SetScreenTriple(&ScreenPalFx->current.addR, &ScreenPalFx->current.addG, &ScreenPalFx->current.addB, r,
                        g, b);
}

void PalFxScreenSetMul(int32_t r, int32_t g, int32_t b) {
    if (ScreenPalFx)
        SetScreenTriple(&ScreenPalFx->current.mulR, &ScreenPalFx->current.mulG, &ScreenPalFx->current.mulB, r,
                        g, b);
}

uint16_t PalFxScreenApply565(uint16_t colour) {
    if (!ScreenPalFx || ScreenPalFx->identity) return colour;
    // The low bits are filled with zeros, not repeated, so a full red of 31 becomes 248.
    int64_t r = (colour >> 8) & 0xF8;
    int64_t g = (colour >> 3) & 0xFC;
    int64_t b = (colour << 3) & 0xF8;
    return ApplyOne(ScreenPalFx->current, r, g, b);
}

void PalFxScreenApplyBuf(uint8_t* colours, int32_t lastIndex) {
    if (!ScreenPalFx) return;
    const PalFx& e = ScreenPalFx->current;
    // The same order as ApplyOne, but each step is limited to a byte. A channel of 200 with add
    // 100 and mul 128 gives 127 here and 150 there.
    PalFxBufColor(colours, colours, 0, lastIndex, e.color);
    if (e.invertall) PalFxBufInvert(colours, colours, 0, lastIndex);
    PalFxBufAdd(colours, colours, 0, lastIndex, e.addR, e.addG, e.addB);
    PalFxBufMul(colours, colours, 0, lastIndex, e.mulR, e.mulG, e.mulB);
}

// A new stamp is what makes PalUpdate rebuild in the folding modes. A fade reset and set to the
// same level each frame equals the previous one, so the stamp stays.
void PalFxScreenStampStep() {
    if (!ScreenPalFx || !ScreenPalFx->changed) return;
    if (PalFxEqual(&ScreenPalFx->current, &ScreenPalFx->previous)) {
        ScreenPalFx->changed = 0;
    } else {
        ScreenPalFx->stamp++;
    }
}

void PalFxScreenPostPresentStep() {
    if (!ScreenPalFx || !ScreenPalFx->changed) return;
    // Must follow PalFxScreenStampStep: stored earlier, the new effect would compare equal and the
    // stamp would not move.
    ScreenPalFx->previous = ScreenPalFx->current;
    ScreenPalFx->changed = 0;
}

void PalFxBufMul(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t r, int32_t g,
                 int32_t b) {
    if (!BufRange(&first, &last)) return;
    if (r == 256 && g == 256 && b == 256) {
        CopyChannels(dst, src, first, last);
        return;
    }
    const int64_t f[3] = {r, g, b};
    for (int32_t i = first; i <= last; ++i) {
        for (int k = 0; k < 3; ++k) {
            // From 65536 on the shifted result would pass 255. A factor of 384 turns 100 into 150
            // and 200 into 255.
            int64_t v = src[4 * i + k] * f[k];
            // A negative factor darkens to black rather than wrapping around.
            dst[4 * i + k] = uint8_t(v >= 65536 ? 255 : (v < 0 ? 0 : v >> 8));
        }
    }
}

void PalFxBufAdd(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t r, int32_t g,
                 int32_t b) {
    if (!BufRange(&first, &last)) return;
    if (r == 0 && g == 0 && b == 0) {
        CopyChannels(dst, src, first, last);
        return;
    }
    const int64_t a[3] = {r, g, b};
    for (int32_t i = first; i <= last; ++i) {
        for (int k = 0; k < 3; ++k) dst[4 * i + k] = uint8_t(Clamp255(src[4 * i + k] + a[k]));
    }
}

void PalFxBufColor(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t color) {
    if (!BufRange(&first, &last)) return;
    // Values outside 0 to 255, negative ones included, leave the colours as they are; 256 is full
    // colour.
    if (color < 0 || color > 255) {
        CopyChannels(dst, src, first, last);
        return;
    }
    for (int32_t i = first; i <= last; ++i) {
        const uint8_t* c = src + 4 * i;
        int64_t grey = Grey(c[0], c[1], c[2]);
        if (color == 0) {
            for (int k = 0; k < 3; ++k) dst[4 * i + k] = uint8_t(grey);
        } else {
            int64_t ch[3] = {c[0], c[1], c[2]};
            // With color 64, grey 100 and channel 200 the result is 125.
            for (int k = 0; k < 3; ++k) dst[4 * i + k] = uint8_t(((256 - color) * grey + color * ch[k]) >> 8);
        }
    }
}

void PalFxBufInvert(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last) {
    if (!BufRange(&first, &last)) return;
    for (int32_t i = first; i <= last; ++i) {
        for (int k = 0; k < 3; ++k) dst[4 * i + k] = uint8_t(src[4 * i + k] ^ 255);
    }
}

// The stream holds its entries in reverse: the first three bytes go to entry 255, the last three
// to entry 0.
int PalReadAct(uint8_t* colours, MFstream* stream) {
    bool ended = false;
    for (int k = 0; k < 256; ++k) {
        uint8_t* c = colours + 4 * (255 - k);
        for (int i = 0; i < 3; ++i) {
            int b = MFgetc(stream);
            if (b < 0) ended = true;
            c[i] = uint8_t(b < 0 ? 255 : b);
        }
        // A stream that ends early gives 0 and leaves the lower entries untouched. If it ends
        // within the very last entry, the missing bytes become 255 and the read still counts as
        // complete.
        if (ended && k < 255) return 0;
    }
    return 1;
}
