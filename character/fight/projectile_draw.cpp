// Drawing projectiles: their animations, their floor shadows and reflections
// (as a player's are drawn, with the projectile's scale and facing), and the
// collision boxes of the debug display.
#include <cmath>

#include "character/fight/projectile.h"
#include "character/imports.h"
#include "graphics/anim/anim.h"
#include "graphics/effect/shadow.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

constexpr uint32_t kWhite565 = 0xFFFF;

bool DrawShadowsOn() {
    return Game ? Game->settings.drawShadows != 0 : kDefaultDrawShadows != 0;
}

}  // namespace

void ProjDrawAll(ProjList* list) {
    ProjForEach(list, [](int32_t, Projectile& p) {
        if (!ProjIsLive(p.state)) return;
        float xs = p.scaleX * p.drawZoom, ys = p.scaleY * p.drawZoom;
        AnimInstDrawScaled(&p.anim, FloatToIntSat(p.screenX), FloatToIntSat(p.screenY), xs, ys, xs, ys,
                           p.facing != 1 ? 1 : 0);
    });
}

void ProjDrawShadowsAll(ProjList* list, const ShadowSettings& settings, int32_t reflectionIntensity) {
    ProjForEach(list, [&](int32_t, Projectile& p) {
        if (!ProjIsLive(p.state) || p.shadowColour == 0) return;
        uint32_t colour = p.shadowColour == -1 ? settings.colour : uint32_t(p.shadowColour);
        ProjDrawShadow(&p, colour, settings, reflectionIntensity);
    });
}

void ProjDrawShadow(Projectile* p, uint32_t colour, const ShadowSettings& settings,
                    int32_t reflectionIntensity) {
    if (!p || !DrawShadowsOn()) return;
    AnimInst& a = p->anim;
    const AnimElem* elem = a.element;
    if (!AnimInstAction(&a) || !a.sprites || a.spriteSlot < 0 || !elem) return;
    SpriteSet* set = a.sprites;
    const int32_t slot = a.spriteSlot;
    const float fullX = p->scaleX * p->drawZoom;
    const float fullY = p->scaleY * p->drawZoom;
    const float facing = float(p->facing);
    const float originY = CharCameraOriginY();
    const float ground = float(CharStageGroundLine());

    const float yo = float(elem->yOffset) * fullY;
    // A facing of -1 swings the frame's x offset to the other side of the projectile.
    const float x = float(FloatToIntSat(double(p->screenX) + double(facing) * elem->xOffset * fullX));
    // Two flips cancel: a projectile facing left with a frame that is itself flipped sideways is
    // drawn unmirrored.
    const bool mirrored = (p->facing != 1) != ((elem->flip & 1) != 0);
    const float drawnX = mirrored ? -fullX : fullX;
    // Floor images are upside down unless the frame is flipped already.
    const float v = (elem->flip & 2) ? 1.0f : -1.0f;

    if (reflectionIntensity >= 1) {
        // Heights are negative upwards, so subtracting puts the image as far below the ground line
        // as the projectile is above it: with ground 200, origin 0, zoom 1 and no offset, posY -50
        // gives 250.
        float y = float(FloatToIntSat(double(ground) - (double(p->posY) + yo) * p->drawZoom - originY));
        BlitAddAlphaRotatedUnit(set, slot, x, y, 0.0f, drawnX, v * fullY, reflectionIntensity,
                                256 - reflectionIntensity);
    }

    const float f = std::fabs(fullY);
    const float squash = settings.yScale;
    // The same mirroring, with the height squashed like the shadow itself: at a yScale of 0.4 the
    // posY of -50 gives 220.
    const float y =
        float(FloatToIntSat(double(ground) - (double(p->posY) + yo) * p->drawZoom * squash - originY));
    // m is the strength left after fading by height, 256 for full. From fadeNear -100 to fadeFar
    // 0, posY -25 gives 75 * 256 / 100 = 192, while -100 and higher up gives 0.
    int64_t m = 256;
    // Limits that are equal or reversed mean no fade, which also keeps the division below from
    // dividing by 0.
    if (settings.fadeNear < settings.fadeFar) {
        if (p->posY <= float(settings.fadeNear)) {
            m = 0;
        } else if (p->posY < float(settings.fadeFar)) {
            m = int64_t((double(p->posY) - settings.fadeNear) * 256.0 /
                        (double(settings.fadeFar) - settings.fadeNear));
        }
    }
    // Held in 64 bits so that the product with m cannot overflow; 128 at an m of 192 becomes 96.
    int64_t intensity = settings.intensity;
    uint32_t c = colour & 0xFFFF;
    if (m < 256) {
        intensity = (intensity * m) >> 8;
        c = Rgb565Scale(c, int32_t(m));
    }
    // Tested on the faded values, not on the settings. The weights of 0 and 0 are what the last
    // call of this function would pass at an intensity of 256.
    if (c == kWhite565 || intensity == 256) {
        BlitAddAlphaRotated(set, slot, x, y, 0.0f, drawnX, v * f, 1.0f, squash, 0, 0);
        return;
    }
    // Colour and intensity are separate passes, and one whose value is 0 is left out. An intensity
    // of 96 passes a weight of 160.
    if (c != 0) BlitShadowRotated(set, slot, x, y, 0.0f, drawnX, v * f, 1.0f, squash, uint16_t(c));
    if (intensity >= 1)
        BlitAddAlphaRotated(set, slot, x, y, 0.0f, drawnX, v * f, 1.0f, squash, 0,
                            Int64ToIntSat(256 - intensity));
}

void ProjDrawClsnAll(ProjList* list, float scale) {
    // Unlike the other two drawing passes, this one does not ask for a live state; a current frame
    // is enough.
    ProjForEach(list, [&](int32_t, const Projectile& p) { ProjDrawClsn(&p, scale); });
}

void ProjDrawClsn(const Projectile* p, float scale) {
    const AnimElem* elem = p ? p->anim.element : nullptr;
    if (!elem) return;
    int32_t x = FloatToIntSat(p->screenX), y = FloatToIntSat(p->screenY);
    float s = p->drawZoom * scale;
    int32_t flip = p->facing != 1 ? 1 : 0;
    int32_t filled = CharClsnDisplayMode() == 2 ? 1 : 0;
    CharDebugDrawClsn(elem->clsn2, x, y, s, s, GfxMapRGB(0, 0, 255), flip, filled);
    CharDebugDrawClsn(elem->clsn1, x, y, s, s, GfxMapRGB(255, 0, 0), flip, filled);
}
