/*
 * Turns a player's state into drawing calls. The sprite and the floor images share one scale
 * product, but the sprite goes to the player's screen position, while the reflection and shadow
 * are placed from the stage's ground line, the player's height and the camera origin. Dust takes
 * another path: a test on the round tick and the player's state leads to a new entry in the explod
 * pool, not to a direct draw. The debug display asks PlayerDebugTexts for its words, then paints
 * them with the collision boxes and push widths. Missing animations, pools or fonts make these
 * routines return quietly.
 */
#include "character/player/player_draw.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/shadow.h"
#include "graphics/imports.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

constexpr uint32_t kWhite565 = 0xFFFF;
constexpr int32_t kDustAction = 120;   // the common effects' dust puff
constexpr int32_t kDustPriority = 10;  // over the players of priority 0..9
constexpr int32_t kLandingState = 52;
constexpr int32_t kStateAttrBits = 0x7;
constexpr int32_t kClassAttrBits = 0xFF8;

// The product of four independent factors: the character's own size constant, its coordinate
// scale, the zoom and the scale set for drawing. The caller multiplies in its own display scale.
float FullScaleX(const Player* p) {
    return p->constants.sizeXScale * PlayerCharScale(p) * p->drawZoom * p->drawScaleX;
}

float FullScaleY(const Player* p) {
    return p->constants.sizeYScale * PlayerCharScale(p) * p->drawZoom * p->drawScaleY;
}

// -1, 0 or 1 screen pixels, following the state time.
float HitShakeOffset(const Player* p) {
    return CharGameScaleWidth(float(p->stateTime % 2));
}

bool DrawShadowsOn() {
    return Game ? Game->settings.drawShadows != 0 : kDefaultDrawShadows != 0;
}

// The player whose scales place the floor images' element offsets: the
// custom-state owner while the player plays its animations.
const Player* FloorOffsetOwner(const Player* p) {
    // A slot of -1 or an empty slot falls through to the player itself, so the result is null only
    // if p is.
    if (p->animFromOwner && p->customStates && p->customOwnerSlot != -1) {
        if (const Player* owner = PlayerAtSlot(p->customOwnerSlot)) return owner;
    }
    return p;
}

void Print(const std::string& text, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) {
    Font* font = Game ? Game->debugFont : nullptr;
    if (font) FontPrint(text.c_str(), font, float(x), float(y), 1.0f, 1.0f, 1, 0, r, g, b);
}

// "S C A|N S H|..." with a blank for every attribute the player can be hit by.
std::string HitByText(int32_t mask) {
    // One letter for each bit from bit 0 up, in groups of three. A set bit prints a blank, so a
    // mask of 0xFFE gives "S", two blanks, and then three blank groups behind their bars.
    static const char kLetters[] = "SCANSHNSHNSH";
    std::string text;
    for (int32_t bit = 0; bit < 12; ++bit) {
        if (bit > 0 && bit % 3 == 0) text += '|';
        text += (mask & (1 << bit)) ? ' ' : kLetters[bit];
    }
    return text;
}

void DrawPushWidths(const Player* p, int32_t w, int32_t v, float s) {
    const CharConstants& k = p->constants;
    const bool air = p->stateType == kStateTypeAir;
    // Widths from content may reach the int32 limits, so their sums and the
    // screen places are worked out in 64 bits and only then saturated.
    const int64_t b = air ? k.sizeAirBack : k.sizeGroundBack;
    const int64_t f = air ? k.sizeAirFront : k.sizeGroundFront;
    int64_t playerL = b + p->playerWidthBack, playerR = f + p->playerWidthFront;
    int64_t edgeL = b + p->edgeWidthBack, edgeR = f + p->edgeWidthFront;
    // Back and front are measured from the player, left and right on the screen, so any facing but
    // 1 swaps the pairs.
    if (p->facing != 1) {
        playerL = f + p->playerWidthFront;
        playerR = b + p->playerWidthBack;
        edgeL = f + p->edgeWidthFront;
        edgeR = b + p->edgeWidthBack;
    }
    const float scale = PlayerCharScale(p) * s;
    auto px = [&](int64_t extent) -> int64_t { return FloatToIntSat(float(extent) * scale); };
    // Adds in 64 bits and saturates last, so an extent near the int32 limit ends at the limit
    // instead of wrapping to the other side of the screen.
    auto at = [&](int64_t x) { return Int64ToIntSat(w + x); };
    const int64_t pl = px(playerL), pr = px(playerR), el = px(edgeL), er = px(edgeR);
    const uint32_t green = GfxMapRGB(64, 127, 0), orange = GfxMapRGB(127, 64, 0);
    GfxHLineAdd(at(-pl), at(pr), v, green);
    GfxVLineAdd(v - 1, v + 1, at(-pl), green);
    GfxVLineAdd(v - 1, v + 1, at(pr), green);
    // Orange marks where the edge width differs from the player width. With w 100, pl 15 and el
    // 20, green ends at 85 and orange runs from 80 to 84; a smaller edge width gets only its tick,
    // as a line would cover the green one.
    if (el != pl) {
        GfxVLineAdd(v - 1, v + 1, at(-el), orange);
        if (el > pl) GfxHLineAdd(at(-el), at(-pl - 1), v, orange);
    }
    if (er != pr) {
        GfxVLineAdd(v - 1, v + 1, at(er), orange);
        if (er > pr) GfxHLineAdd(at(pr + 1), at(er), v, orange);
    }
}

std::string TargetLine(const Player* p) {
    Pool<TargetEntry>* targets = p->targets;
    if (!targets || targets->usedCount == 0) return {};
    std::string line = "Target ";
    bool first = true;
    char buf[32];
    // The used range can have gaps, so each slot is tested before it is read.
    for (int32_t s = targets->firstUsed; s <= targets->lastUsed; ++s) {
        if (!targets->IsUsed(s)) continue;
        const TargetEntry* e = targets->At(s);
        if (!first) line += ", ";
        first = false;
        const Player* t = TargetPlayer(e);
        // A target that is gone or inactive keeps its place in the list but prints only its juggle
        // value, without an id.
        if (t && t->active) {
            std::snprintf(buf, sizeof buf, "%i", int(t->id));
            line += buf;
        }
        std::snprintf(buf, sizeof buf, " %i", int(e->juggle));
        line += buf;
    }
    return line;
}

}  // namespace

void PlayerDraw(Player* p, float s) {
    AnimInst* a = p ? p->anim : nullptr;
    if (!a) return;
    const float xs = s * FullScaleX(p), ys = s * FullScaleY(p);
    // The element offsets have scales of their own, taken from the player in scaleSourceSlot when
    // there is one; the image itself keeps this player's scale.
    float oxs = xs, oys = ys;
    if (p->scaleSourceSlot != -1) {
        if (const Player* src = PlayerAtSlot(p->scaleSourceSlot)) {
            oxs = s * FullScaleX(src);
            oys = s * FullScaleY(src);
        }
    }
    float x = p->screenX;
    if (p->moveType == kMoveTypeHit && p->getHit.hitShakeTime > 0) x += float(p->facing) * HitShakeOffset(p);
    a->priority = p->sprPriority;
    // The animation instance is lent this player's transparency for one draw. The three old values
    // are put back below, so every path from here must reach that restore; the priority stays as
    // set.
    const int32_t blend = a->blendOverride, src = a->sourceAlphaMultiplier, dst = a->destinationAlphaBase;
    a->blendOverride = p->transMode;
    a->sourceAlphaMultiplier = p->transAlphaSrc;
    a->destinationAlphaBase = p->transAlphaDst;
    const int32_t ix = FloatToIntSat(x), iy = FloatToIntSat(p->screenY);
    const int32_t flip = p->facing != 1 ? 1 : 0;
    if (p->angleDrawOn)
        AnimInstDrawRotated(a, ix, iy, p->drawAngle, xs, ys, oxs, oys, flip);
    else
        AnimInstDrawScaled(a, ix, iy, xs, ys, oxs, oys, flip);
    a->blendOverride = blend;
    a->sourceAlphaMultiplier = src;
    a->destinationAlphaBase = dst;
}

void PlayerDrawShadow(Player* p, const ShadowSettings& settings, int32_t reflection) {
    AnimInst* a = p ? p->anim : nullptr;
    if (!a || !DrawShadowsOn() || a->spriteSlot == -1 || !a->sprites || !a->element) return;
    SpriteSet* set = a->sprites;
    const int32_t slot = a->spriteSlot;
    const AnimElem* elem = a->element;
    const Player* owner = FloorOffsetOwner(p);
    const float fullX = FullScaleX(p), fullY = FullScaleY(p);
    const float facing = float(p->facing);
    // The floor image is turned top to bottom, which reverses the sense of a rotation, hence the
    // negated angle; it is also cut to whole units.
    const float angle = p->angleDrawOn ? float(FloatToIntSat(-facing * p->drawAngle)) : 0.0f;
    const float originY = CharCameraOriginY();
    const float ground = float(CharStageGroundLine());
    const CharConstants& k = p->constants;

    const float yo = float(elem->yOffset) * FullScaleY(owner) + p->drawOffsetY;
    // Worked out in double and converted once, so the position, the element offset and the shake
    // don't each lose a fraction.
    double xd = double(p->screenX) + double(facing) * elem->xOffset * FullScaleX(owner);
    // The floor images shake with a hit whatever the movetype.
    if (p->getHit.hitShakeTime > 0) xd += double(facing) * HitShakeOffset(p);
    const float x = float(FloatToIntSat(xd));
    // Two mirrorings cancel: a player facing left on a frame that is already flipped is drawn
    // unmirrored.
    const bool mirrored = (p->facing != 1) != ((elem->flip & 1) != 0);
    const float drawnX = mirrored ? -fullX : fullX;
    // Upside down unless the frame is flipped already.
    const float vSign = (elem->flip & 2) ? 1.0f : -1.0f;
    const double height = double(p->posY) + yo;

    if (reflection >= 1) {
        // Heights above the floor are negative, so subtracting them moves the image down. With the
        // ground at 220, a height of -40, scales of 1 and no camera or shadow offset, the
        // reflection's axis lands at 260.
        const float y = float(FloatToIntSat(double(ground) - height * k.sizeYScale * p->drawZoom - originY +
                                            double(k.sizeShadowOffset) * PlayerCharScale(p)));
        int32_t srcW = reflection, dstW = 256 - reflection;
        // A translucent player's reflection is weakened by its own alphas. A reflection of 128
        // with both alphas 128 gives a source weight of 64 and a destination weight of 128 + 64 =
        // 192.
        if (p->transMode == kBlendAddAlpha) {
            srcW = (reflection * p->transAlphaSrc) >> 8;
            dstW = 256 - reflection + ((reflection * p->transAlphaDst) >> 8);
        }
        BlitAddAlphaRotatedUnit(set, slot, x, y, angle, drawnX, vSign * fullY, srcW, dstW);
    }

    const float f = std::fabs(fullY);
    const float squash = settings.yScale;
    const float y =
        float(FloatToIntSat(double(ground) + (1.0 + f) * k.sizeShadowOffset -
                            height * k.sizeYScale * p->drawZoom * p->drawScaleY * squash - originY));
    // m is the shadow's strength out of 256; a player that lets more of the background through
    // casts a weaker shadow.
    int64_t m = p->transMode == kBlendAddAlpha ? 256 - p->transAlphaDst : 256;
    // The fade runs only when fadeNear is below fadeFar, which also keeps the divisor above zero.
    // With -100 and -20, a player at -60 gets (40 * 256) / 80 = 128, half strength; at -100 or
    // higher up the strength is 0.
    if (settings.fadeNear < settings.fadeFar) {
        if (p->posY <= float(settings.fadeNear)) {
            m = 0;
        } else if (p->posY < float(settings.fadeFar)) {
            m = int64_t((double(p->posY) - settings.fadeNear) * double(m) /
                        (double(settings.fadeFar) - settings.fadeNear));
        }
    }
    int64_t intensity = settings.intensity;
    uint32_t c = settings.colour & 0xFFFF;
    if (m < 256) {
        intensity = (intensity * m) >> 8;
        c = Rgb565Scale(c, int32_t(m));
    }
    // Tested after the fade, so a full-strength shadow that has begun to fade takes the two-step
    // path below. Here both blend weights are 0, which leaves the silhouette black.
    if (c == kWhite565 || intensity == 256) {
        BlitAddAlphaRotated(set, slot, x, y, angle, drawnX, vSign * f, 1.0f, squash, 0, 0);
        return;
    }
    if (c != 0) BlitShadowRotated(set, slot, x, y, angle, drawnX, vSign * f, 1.0f, squash, uint16_t(c));
    // The source weight is 0, so this pass only darkens what is behind: an intensity of 64 keeps
    // 192/256 of it. An intensity faded to 0 skips the pass.
    if (intensity >= 1)
        BlitAddAlphaRotated(set, slot, x, y, angle, drawnX, vSign * f, 1.0f, squash, 0,
                            Int64ToIntSat(256 - intensity));
}

void PlayerDustSpawn(int32_t x, int32_t y) {
    ExplodPool* pool = CharExplodPool();
    if (!pool) return;
    int32_t index = ExplodNewAnim(CharFightFxSprites(), kDustAction, pool, CharFightFxAnims(), 0);
    // A negative index means no explod was made, and it must not reach the pool's array.
    if (index < 0) return;
    Explod& e = pool->explods[size_t(index)];
    e.x = float(x);
    e.y = float(y);
    e.stageSpace = 1;
    const Action* action = AnimInstAction(&e.animation);
    // The puff lasts for one run of its action; without an action the time is -1.
    e.removeTime = action ? action->totalTime : -1;
    e.animation.layer = CharSpriteLayer();
    e.animation.priority = kDustPriority;
    const float motif = GraphicsImport.motifScale ? GraphicsImport.motifScale() : 1.0f;
    e.scaleX = e.scaleY = motif * CharFightFxScale();
}

void PlayerSlideDust(Player* p) {
    if (!p || CharRoundTick() % 3 != 0) return;
    // The landing state passes at once. In any other state the player must be in a hit movetype,
    // exactly on the floor, and neither in the air nor lying.
    if (p->stateNo != kLandingState) {
        if (p->posY != 0.0f || p->stateType == kStateTypeAir || p->stateType == kStateTypeLying ||
            p->moveType != kMoveTypeHit)
            return;
    }
    auto jitter = [] {
        int32_t r = CharRandNextMatch() % 3;
        // The remainder of a negative number is negative in C++, so it is lifted into 0..2: -5
        // gives -2, then 1. Less 1 at the call, the puff shifts by -1, 0 or 1.
        return r < 0 ? r + 3 : r;
    };
    // Two statements fix which random value goes to x and which to y; as arguments of one call
    // their order would be open.
    const int32_t r1 = jitter();
    const int32_t r2 = jitter();
    PlayerDustSpawn(FloatToIntSat(double(p->screenX) + CharCameraOriginX() + r1 - 1),
                    FloatToIntSat(double(p->screenY) + CharCameraOriginY() + r2 - 1));
}

PlayerDebugText PlayerDebugTexts(const Player* p) {
    PlayerDebugText t;
    // An attribute must be set in both masks to count. If one allows all and the other no state
    // bits, the result has no state bits and the player reads as "MUTEKI", even with every class
    // bit set.
    const int32_t mask = p->hitByAttr1 & p->hitByAttr2;
    const bool muteki = (mask & kStateAttrBits) == 0 || (mask & kClassAttrBits) == 0 || p->hitImmuneTime > 0;
    if (muteki)
        t.hitBy = "MUTEKI";
    else if (mask != kHitByAllAttributes)
        t.hitBy = HitByText(mask);
    t.name = std::string(p->name) + ", " + std::to_string(p->id);
    if (p->hitDef.active) t.name += " H";
    t.targets = TargetLine(p);
    return t;
}

void PlayerDrawDebug(Player* p, float s) {
    const AnimElem* elem = p && p->anim ? p->anim->element : nullptr;
    if (!elem) return;
    const int32_t w = FloatToIntSat(p->screenX * s), v = FloatToIntSat(s * p->screenY);
    const PlayerDebugText text = PlayerDebugTexts(p);
    uint32_t boxColour;
    // Any hitBy text, partial or "MUTEKI", also switches the box colour, which takes precedence
    // over the guard colour.
    if (!text.hitBy.empty()) {
        Print(text.hitBy, w - 28, v - 2, 256, 256, 212);
        boxColour = GfxMapRGB(0, 127, 127);
    } else {
        boxColour = p->guardFlag ? GfxMapRGB(0, 64, 192) : GfxMapRGB(0, 0, 255);
    }
    const float zoom = p->drawZoom * s;
    const int32_t flip = p->facing != 1 ? 1 : 0;
    const int32_t filled = CharClsnDisplayMode() == 2 ? 1 : 0;
    CharDebugDrawClsn(elem->clsn2, w, v, zoom, zoom, boxColour, flip, filled);
    CharDebugDrawClsn(elem->clsn1, w, v, zoom, zoom, GfxMapRGB(255, 0, 0), flip, filled);
    // The axis is a cross of five inverted pixels, drawn after the boxes so that it stands out
    // against filled ones.
    GfxInvertPixel(w, v);
    GfxInvertPixel(w - 1, v);
    GfxInvertPixel(w + 1, v);
    GfxInvertPixel(w, v - 1);
    GfxInvertPixel(w, v + 1);
    DrawPushWidths(p, w, v, s);
    Print(text.name, w - 20, v + 6, 256, 256, 256);
    if (!text.targets.empty()) Print(text.targets, w - 20, v + 12, 256, 192, 256);
}
