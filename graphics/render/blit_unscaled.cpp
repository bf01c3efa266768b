/*
 * Draws sprites at their own size, with one entry point for each pairing of pixel operation and
 * flip. An entry point only names a BlitKind and two flip flags. BlitUnscaled then fetches the
 * sprite and the target, BlitWithOp supplies the pixel operation for that kind, and RunUnscaled,
 * which the scaled blitters also call, draws the picture.
 */
#include "graphics/render/blit_unscaled.h"

#include "graphics/render/blit_wide.h"

namespace {

// The kind and both flips are template arguments, so each combination is its own instance with the
// choice fixed at compile time. The kinds that need no alphas leave params at its default.
template <BlitKind K, bool H, bool V>
void BlitUnscaled(SpriteSet* set, int32_t slot, int32_t x, int32_t y, const BlitParams& params = {}) {
    BlitSource src;
    BlitDest dst;
    // Both src and dst are filled here, so this must come first; on failure the call ends with
    // nothing drawn.
    if (!BlitFetch(set, slot, &src, &dst)) return;
    // The lambda takes op as auto because its type is settled inside BlitWithOp, which lets
    // RunUnscaled be instantiated for each operation.
    BlitWithOp<K>(src, params, [&](const auto& op) { RunUnscaled<H, V>(src, dst, x, y, op); });
}

constexpr BlitKind kNormal = BlitKind::Normal;
constexpr BlitKind kAdd = BlitKind::Add;
constexpr BlitKind kSub = BlitKind::Sub;
constexpr BlitKind kAlpha = BlitKind::AddAlpha;

}  // namespace

void BlitterNormal(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kNormal, false, false>(set, slot, x, y);
}
void BlitterNormalH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kNormal, true, false>(set, slot, x, y);
}
void BlitterNormalV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kNormal, false, true>(set, slot, x, y);
}
void BlitterNormalHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kNormal, true, true>(set, slot, x, y);
}

// Opaque has only this unflipped form, as in the scaled set.
void BlitterOpaque(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<BlitKind::Opaque, false, false>(set, slot, x, y);
}

void BlitterAdd(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kAdd, false, false>(set, slot, x, y);
}
void BlitterAddH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kAdd, true, false>(set, slot, x, y);
}
void BlitterAddV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kAdd, false, true>(set, slot, x, y);
}
void BlitterAddHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kAdd, true, true>(set, slot, x, y);
}

// The AddAlpha forms are the ones here that pass params: BlitAlphas turns the two alphas into a
// BlitParams.
void BlitterAddAlpha(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                     int32_t destAlpha) {
    BlitUnscaled<kAlpha, false, false>(set, slot, x, y, BlitAlphas(sourceAlpha, destAlpha));
}
void BlitterAddAlphaH(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                      int32_t destAlpha) {
    BlitUnscaled<kAlpha, true, false>(set, slot, x, y, BlitAlphas(sourceAlpha, destAlpha));
}
void BlitterAddAlphaV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                      int32_t destAlpha) {
    BlitUnscaled<kAlpha, false, true>(set, slot, x, y, BlitAlphas(sourceAlpha, destAlpha));
}
void BlitterAddAlphaHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y, int32_t sourceAlpha,
                       int32_t destAlpha) {
    BlitUnscaled<kAlpha, true, true>(set, slot, x, y, BlitAlphas(sourceAlpha, destAlpha));
}

void BlitterSub(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kSub, false, false>(set, slot, x, y);
}
void BlitterSubH(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kSub, true, false>(set, slot, x, y);
}
void BlitterSubV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kSub, false, true>(set, slot, x, y);
}
void BlitterSubHV(SpriteSet* set, int32_t slot, int32_t x, int32_t y) {
    BlitUnscaled<kSub, true, true>(set, slot, x, y);
}
