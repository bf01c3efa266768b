/*
 * Records where a sprite was drawn and queues faded copies of it behind its owner. AfterImageInit
 * allocates the frames, which form a ring: AfterImageRecord writes at next and pushes oldest
 * along, and AfterImageDraw walks back from next. The first copy drawn in a pass gets freshly
 * computed colours, and the older ones share them with a growing add and multiply. The ring is
 * empty when next equals oldest, so it holds at most length - 1 frames.
 */
#include "graphics/effect/afterimage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/util.h"

namespace {

// A multiplier of 256 x 256 already saturates every channel that is not 0,
// so the running factor (palmul to the n-th) is held within 256.
constexpr double kMulMax = 65536.0;

// The ring's bounds as the controller set them; a record written by hand
// cannot make the ring index outside its frames.
int32_t RingLength(const AfterImage& t) {
    return std::clamp(t.length, 1, t.capacity);
}

bool RingSound(AfterImage* t) {
    // The capacity test must come before RingLength, since std::clamp needs its upper bound to be
    // no lower than 1.
    if (!t->frames || t->capacity < 1) return false;
    const int32_t length = RingLength(*t);
    if (t->next < 0 || t->next >= length || t->oldest < 0 || t->oldest >= length) {
        // Setting both to 0 empties the ring, so the trail builds up again from nothing.
        t->next = 0;
        t->oldest = 0;
    }
    return true;
}

// The trail's colours, worked out once per pass from the sprite's palette.
void ComputeColours(const AfterImage& t, const Palette& from, AfterImageFrame* f) {
    const int32_t last = from.count - 1;
    uint8_t* c = f->colourStore;
    std::memcpy(c, from.colours, size_t(from.count) * 4);
    // The order matters: palbright is added before the contrast multiply and is scaled by it,
    // while palpostbright is added afterwards and is not.
    PalFxBufColor(c, c, 0, last, t.palcolor);
    if (t.palinvertall) PalFxBufInvert(c, c, 0, last);
    PalFxBufAdd(c, c, 0, last, t.palbright[0], t.palbright[1], t.palbright[2]);
    PalFxBufMul(c, c, 0, last, t.palcontrast[0], t.palcontrast[1], t.palcontrast[2]);
    PalFxBufAdd(c, c, 0, last, t.palpostbright[0], t.palpostbright[1], t.palpostbright[2]);
    f->palette.colours = c;
    f->palette.count = from.count;
    // The changes are already in the colours, so no effect is left to apply. AgeColours does the
    // opposite: it shares the colours and puts the change in ownEffect.
    f->palette.ownEffect = kPalFxIdentity;
    f->palette.flags = kPalForce | kPalIdentity;
}

int32_t MulFactor(double running) {
    // 256 stands for a factor of 1, so 0.5 gives 128. A negative factor gives 0.
    return FloatToIntSat(std::clamp(256.0 * running, 0.0, kMulMax));
}

// The n-th copy behind the newest drawn one: the newest's colours, with n
// steps of the add and the multiply.
void AgeColours(const AfterImage& t, const Palette& newest, int32_t n, const double running[3],
                AfterImageFrame* f) {
    f->palette.colours = newest.colours;
    f->palette.count = newest.count;
    PalFx& e = f->palette.ownEffect;
    e = kPalFxIdentity;
    e.addR = Int64ToIntSat(int64_t(n) * t.paladd[0]);
    e.addG = Int64ToIntSat(int64_t(n) * t.paladd[1]);
    e.addB = Int64ToIntSat(int64_t(n) * t.paladd[2]);
    e.mulR = MulFactor(running[0]);
    e.mulG = MulFactor(running[1]);
    e.mulB = MulFactor(running[2]);
    f->palette.flags = kPalForce | kPalDirty;
}

LayerDraw QueuedFrame(const AfterImage& t, AfterImageFrame* f, int32_t xOffset, int32_t yOffset,
                      int32_t priority) {
    LayerDraw d{};
    d.priority = priority;
    d.set = t.source->sprites;
    d.spriteSlot = f->spriteSlot;
    // The queued draw points into the ring, so the frames must stay allocated until the layer is
    // done with it.
    d.overridePalette = &f->palette;
    d.x = FloatToIntSat(double(f->x) + xOffset);
    d.y = FloatToIntSat(double(f->y) + yOffset);
    d.blend = t.blend;
    d.sourceAlpha = t.sourceAlpha;
    d.destAlpha = t.destAlpha;
    d.xScale = f->xScale;
    d.yScale = f->yScale;
    d.angle = f->angle;
    d.flip = f->flip;
    // Any angle selects the rotated draw, even at scale 1. The plain draw is left for frames with
    // neither angle nor scaling.
    if (f->angle != 0.0f) {
        d.kind = kLayerDrawRotated;
    } else if (f->xScale == 1.0f && f->yScale == 1.0f) {
        d.kind = kLayerDrawPlain;
    } else {
        d.kind = kLayerDrawScaled;
    }
    return d;
}

}  // namespace

// Overwrites the whole record without releasing frames it may hold, so a trail in use must go
// through AfterImageFree first.
int32_t AfterImageInit(AfterImage* trail) {
    *trail = AfterImage{};
    trail->frames = new (std::nothrow) AfterImageFrame[kAfterImageCapacity];
    if (!trail->frames) {
        OutOfMemoryFlag = 1;
        return 0;
    }
    trail->capacity = kAfterImageCapacity;
    for (int32_t i = 0; i < kAfterImageCapacity; ++i) {
        AfterImageFrame& f = trail->frames[i];
        f = AfterImageFrame{};
        PalInit(&f.palette, 256, f.colourStore, 0);
    }
    return 1;
}

void AfterImageFree(AfterImage* trail) {
    if (!trail) return;
    if (trail->frames) {
        // The palettes live inside the frames, so colours they own must be freed before the array
        // goes.
        for (int32_t i = 0; i < trail->capacity; ++i) {
            Palette& p = trail->frames[i].palette;
            if (p.ownsColours) std::free(p.colours);
        }
    }
    delete[] trail->frames;
    *trail = AfterImage{};
}

// Detaches the trail from its owner and source but keeps the frames allocated for another use.
void AfterImageRelease(AfterImage* trail) {
    if (!trail) return;
    trail->owner = nullptr;
    trail->active = 0;
    trail->source = nullptr;
}

int32_t AfterImageRecord(AfterImage* trail, int32_t flip, float x, float y, float xScale, float yScale,
                         float angle, int32_t countFlag) {
    if (!trail || !trail->active || !trail->source || !RingSound(trail)) return 0;
    const int32_t length = RingLength(*trail);
    const int32_t timegap = std::max(trail->timegap, 1);
    const int64_t count = trail->count;
    const bool timed = trail->time != -1;
    // Past its time the trail lives on until its recorded frames have drained.
    if (timed && count + 1 >= int64_t(trail->time) + int64_t(timegap) * length) {
        trail->active = 0;
        return 0;
    }
    if (count % timegap == 0) {
        const AnimInst* s = trail->source;
        const AnimElem* e = s->element;
        AfterImageFrame& f = trail->frames[trail->next];
        const float sx = (flip & 1) ? -1.0f : 1.0f;
        const float sy = (flip & 2) ? -1.0f : 1.0f;
        f.spriteSlot = s->spriteSlot;
        f.xScale = xScale;
        f.yScale = yScale;
        // Flips combine by XOR, so an element flipped the same way as its owner comes out
        // unflipped.
        f.flip = flip ^ (e ? (e->flip & 3) : 0);
        // The element offset is scaled and follows the flip: x 100, xScale 2, xOffset 5 and flip 1
        // give 90.
        f.x = x + xScale * float(e ? e->xOffset : 0) * sx;
        f.y = y + yScale * float(e ? e->yOffset : 0) * sy;
        f.priority = s->priority;
        f.angle = angle * sx;
        // A slot of -1 marks a blank frame. It takes up room in the ring but AfterImageDraw skips
        // it.
        if (timed && count + 1 >= trail->time) f.spriteSlot = -1;
        trail->next = (trail->next + 1) % length;
        // Catching up with oldest would make a full ring look empty, so the oldest frame is
        // dropped. With length 4, the fourth record moves next to 0 and oldest to 1, leaving three
        // frames.
        if (trail->next == trail->oldest) trail->oldest = (trail->oldest + 1) % length;
    }
    // With countFlag 0 the count stands still, so the trail's time does not run down.
    if (countFlag) trail->count = Int64ToIntSat(count + 1);
    return 1;
}

void AfterImageDraw(AfterImage* trail, int32_t xOffset, int32_t yOffset, int32_t ownerPriority) {
    if (!trail || !trail->active || !trail->source || !RingSound(trail)) return;
    if (trail->next == trail->oldest) return;
    SpriteLayer* layer = trail->source->layer;
    SpriteSet* set = trail->source->sprites;
    if (!layer || !set) return;
    const int32_t length = RingLength(*trail);
    const int32_t framegap = std::max(trail->framegap, 1);
    // Adding length keeps the difference from going negative when next has wrapped: next 1, oldest
    // 2 and length 4 give 3.
    const int32_t stored = (trail->next - trail->oldest + length) % length;
    const Palette* newest = nullptr;
    int32_t drawn = 0;
    double running[3] = {1.0, 1.0, 1.0};
    // The framegap - 1 newest frames are never drawn.
    for (int32_t k = framegap; k <= stored; k += framegap) {
        // k = 1 is the frame recorded last. As k is at most length - 1, adding length once is
        // enough to keep the index from going negative.
        AfterImageFrame* f = &trail->frames[(trail->next - k + length) % length];
        // Skipped frames change neither drawn nor running, so the fading follows the copies drawn
        // and not the frames passed over.
        if (f->spriteSlot < 0) continue;
        const Sprite* sprite = SprSetSpriteAt(set, f->spriteSlot);
        const Palette* own = sprite ? SprSetPaletteAt(set, sprite->paletteSlot) : nullptr;
        if (!sprite || sprite->colourCount < 2 || !own || !own->colours || own->count < 2) continue;
        if (!newest) {
            ComputeColours(*trail, *own, f);
            newest = &f->palette;
        } else {
            // The factor is multiplied before use, so with palmul 0.5 the second copy has 0.5 and
            // the third 0.25. The clamp keeps a palmul above 1 from growing without limit.
            for (int c = 0; c < 3; ++c) running[c] = std::clamp(running[c] * trail->palmul[c], -256.0, 256.0);
            AgeColours(*trail, *newest, drawn, running, f);
        }
        // With owner priority 5 and frame priority 3, the first copy gets 2 and the next, from a
        // like frame, gets 1. The minimum keeps copies below the owner even if its priority has
        // dropped since the frame was recorded.
        const int64_t priority = std::min(ownerPriority, f->priority) - int64_t(drawn) - 1;
        SprLayerAdd(layer, QueuedFrame(*trail, f, xOffset, yOffset, Int64ToIntSat(priority)));
        ++drawn;
    }
}
