/*
 * Turns blend names into modes and prepares the scaled palette that addalpha draws read instead of
 * scaling pixel by pixel.
 */
#include "graphics/render/blend.h"

#include <cstring>
#include <string_view>

#include "services/core/util.h"

BlendMode GfxParseBlendMode(const char* name, int32_t* sourceAlpha, int32_t* destAlpha) {
    std::string_view n = name ? std::string_view(name) : std::string_view();
    if (StrEqualI(n, "none")) return kBlendNone;
    if (StrEqualI(n, "add")) return kBlendAdd;
    if (StrEqualI(n, "addalpha")) return kBlendAddAlpha;
    // A preset of addalpha rather than a mode of its own; a null alpha pointer is skipped.
    if (StrEqualI(n, "add1")) {
        if (sourceAlpha) *sourceAlpha = kAlphaOne;
        if (destAlpha) *destAlpha = kAlphaOne / 2;
        return kBlendAddAlpha;
    }
    if (StrEqualI(n, "sub")) return kBlendSub;
    if (n.empty() || StrEqualI(n, "default")) return kBlendDefault;
    return kBlendInvalid;
}

void AddAlphaSourceTable(const uint16_t* palette, int32_t sourceAlpha, uint16_t* out) {
    if (sourceAlpha == kAlphaOne) {
        std::memcpy(out, palette, 256 * sizeof(uint16_t));
    } else if (sourceAlpha == kAlphaOne / 2) {
        // The mask drops the bit each channel shifts into its neighbour, so 0xFFFF becomes 0x7BEF,
        // the same as Rgb565Scale at 128.
        for (int i = 0; i < 256; ++i) out[i] = uint16_t((palette[i] >> 1) & kHalfMask);
    } else if (sourceAlpha == 0) {
        std::memset(out, 0, 256 * sizeof(uint16_t));
    } else {
        for (int i = 0; i < 256; ++i) out[i] = Rgb565Scale(palette[i], sourceAlpha);
    }
}
