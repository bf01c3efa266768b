/*
 * Runs the life of explods in a fixed pool: a maker takes the first free record, updates move,
 * bind and age it, and removal opens the slot for reuse. The makers go through TakeFree, which
 * marks the record used, and raise the pool's count themselves; removal by time, id or hit lowers
 * it through RemoveCounted. An index is a slot, so one kept after its explod has gone may come to
 * mean another. Players, camera and pauses are reached through GraphicsImport and Game, either of
 * which may have nothing to offer. Screen elements go through ExplodStepDraw, which can update,
 * draw and remove in one call.
 */
#include "graphics/effect/explod.h"

#include <cmath>
#include <new>

#include "graphics/imports.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

constexpr int32_t kPauseKindPause = 0;
constexpr int32_t kPauseKindSuperPause = 1;

Explod* At(ExplodPool* pool, int32_t index) {
    if (!pool || index < 0 || index >= pool->capacity) return nullptr;
    return &pool->explods[size_t(index)];
}

Explod* UsedAt(ExplodPool* pool, int32_t index) {
    Explod* e = At(pool, index);
    return e && e->used ? e : nullptr;
}

// A free record, reset for a new explod, or -1.
int32_t TakeFree(ExplodPool* pool) {
    if (!pool) return -1;
    for (int32_t i = 0; i < pool->capacity; ++i) {
        Explod* e = &pool->explods[size_t(i)];
        if (e->used) continue;
        // Marks the record used but leaves the count alone, so the caller does its own checks
        // beforehand and raises the count afterwards.
        ExplodReset(e);
        return i;
    }
    return -1;
}

// ExplodRemove leaves the count to its caller. Only used records may be passed here, or one explod
// would be subtracted twice.
void RemoveCounted(ExplodPool* pool, Explod* e) {
    ExplodRemove(e);
    if (pool->count > 0) pool->count--;
}

bool Matches(const Explod& e, int32_t id, int32_t owner) {
    return e.used && e.ownerId == owner && (id == -1 || e.id == id);
}

// A pause holds the explod once it is older than its move time for that pause.
bool HeldByPause(const Explod& e) {
    // Without a Game there is no pause. A move time of 10 lets the updates at ages 0 to 10
    // through; at age 11 the explod stands still, and its age with it, until the pause ends.
    int32_t kind = Game ? Game->activePause : -1;
    int32_t moveTime;
    if (kind == kPauseKindPause) {
        moveTime = e.pauseMoveTime;
    } else if (kind == kPauseKindSuperPause) {
        moveTime = e.superMoveTime;
    } else {
        return false;
    }
    return moveTime != -1 && e.age > moveTime;
}

// An owner that can no longer be found holds nothing back, so its explods go on.
bool OwnerInHitPause(const Explod& e) {
    if (e.ignoreHitPause || !GraphicsImport.findPlayerById || !GraphicsImport.playerInHitPause) return false;
    const Player* owner = GraphicsImport.findPlayerById(e.ownerId);
    return owner && GraphicsImport.playerInHitPause(owner);
}

// The value a bound axis follows this tick; false when it is gone.
bool BoundCell(const Explod& e, int32_t cell, bool yAxis, float* value) {
    float x = 0.0f, y = 0.0f;
    if (cell == kExplodBindPlayer) {
        if (!GraphicsImport.findPlayerById || !GraphicsImport.playerScreenPos) return false;
        const Player* p = GraphicsImport.findPlayerById(e.bindPlayerId);
        if (!p) return false;
        GraphicsImport.playerScreenPos(p, &x, &y);
    } else if (cell == kExplodBindCamera) {
        if (!GraphicsImport.cameraPos) return false;
        GraphicsImport.cameraPos(&x, &y);
    } else {
        return false;
    }
    *value = yAxis ? y : x;
    return true;
}

// An axis whose cell is unset or gone keeps its coordinate, so the two axes can follow different
// things. A bindTime of 1 follows once more and then ends; -1 is not counted down.
void FollowBinding(Explod* e) {
    float v;
    if (BoundCell(*e, e->bindCellX, false, &v)) e->x = float(e->bindOffsetX) + v;
    if (BoundCell(*e, e->bindCellY, true, &v)) e->y = float(e->bindOffsetY) + v;
    if (e->bindTime <= 0) return;
    if (--e->bindTime == 0 && !e->stageSpace) {
        // Stays where it is on the screen, from now on as a point of the stage.
        e->stageSpace = 1;
        // ExplodDraw subtracts this same origin from stage-space explods, so adding it here leaves
        // the drawn place unchanged when the binding ends.
        if (GraphicsImport.cameraOriginX) e->x += GraphicsImport.cameraOriginX();
        if (GraphicsImport.cameraOriginY) e->y += GraphicsImport.cameraOriginY();
    }
}

int32_t PlayerPalMax() {
    return Game ? Game->settings.playerPalMax : kMinPlayerPalMax;
}

// ExplodRemove only empties a copy that is the holder itself, so the holder is freed once, here.
void FreeRecord(Explod* e) {
    ExplodRemove(e);
    if (e->animation.ownsSprites) SprSetFree(e->animation.sprites);
    SprSetFree(e->paletteHolder);
}

// Halves go up, below zero too: 5 * 1.5 = 7.5 gives 8, and -3 * 0.5 = -1.5 gives -1.
int32_t ScaleRounded(int32_t v, float e) {
    return FloatToIntSat(std::floor(double(v) * e + 0.5));
}

// A far window corner keeps the last enlarged pixel inside.
int32_t ScaleFarCorner(int32_t v, float e) {
    if (e <= 1.0f) return ScaleRounded(v, e);
    // Corner 319 at e = 2 covers the pixels 638 and 639: 2 * 320 - 1 gives 639, where plain
    // scaling would stop at 638.
    return FloatToIntSat(std::floor(double(e) * (double(v) + 1.0) - 1.0 + 0.5));
}

}  // namespace

ExplodPool* ExplodPoolCreate(int32_t capacity, SpriteLayer* layer) {
    if (capacity < 0) capacity = 0;
    auto* pool = new (std::nothrow) ExplodPool{};
    if (!pool) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    try {
        pool->explods.resize(size_t(capacity));
    } catch (const std::bad_alloc&) {
        delete pool;
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    // At checks indices against this, so it must stay equal to the vector's size.
    pool->capacity = capacity;
    for (Explod& e : pool->explods) {
        AnimInstInit(&e.animation, nullptr, nullptr);
        e.animation.layer = layer;
        e.paletteHolder = SprSetCreate(0, PlayerPalMax());
        if (!e.paletteHolder) {
            // Records not reached yet are still zeroed from the resize, with null holders, when
            // ExplodPoolFree walks the whole vector.
            ExplodPoolFree(pool);
            OutOfMemoryFlag = 1;
            return nullptr;
        }
    }
    return pool;
}

void ExplodPoolFree(ExplodPool* pool) {
    if (!pool) return;
    for (Explod& e : pool->explods) FreeRecord(&e);
    delete pool;
}

void ExplodReset(Explod* explod) {
    // A record still in use lets go of its palette copy first, so that the
    // sprites it copied can be freed again.
    if (explod->paletteCopy) ExplodRemove(explod);
    if (explod->animation.ownsSprites) SprSetFree(explod->animation.sprites);
    // The assignment below blanks the whole record, so the holder is carried across it; otherwise
    // it would leak and later explods of the slot could get no palettes of their own.
    SpriteSet* holder = explod->paletteHolder;
    *explod = Explod{};
    explod->paletteHolder = holder;
    AnimInstInit(&explod->animation, nullptr, nullptr);
    explod->animation.spriteSlot = -1;
    explod->used = 1;
    explod->scaleX = 1.0f;
    explod->scaleY = 1.0f;
    explod->unitScale = 1.0f;
    explod->spriteSlot = -1;
    explod->blend = -1;
    // 256 stands for the whole; ExplodDrawShadow divides both alphas by it.
    explod->sourceAlpha = 256;
    explod->destAlpha = 0;
    explod->colourR = 256;
    explod->colourG = 256;
    explod->colourB = 256;
    explod->windowX1 = -1;
    explod->windowX2 = -1;
    explod->windowY1 = -1;
    explod->windowY2 = -1;
}

int32_t ExplodNewAnim(SpriteSet* sprites, int32_t actionNumber, ExplodPool* pool, ActionSet* actionSet,
                      int32_t ownPal) {
    // Looked up before a record is taken, since TakeFree marks the record used and a failure after
    // it would leave the slot occupied.
    if (!actionSet || !actionSet->actions || PoolFind(actionSet->actions, 0, actionNumber) < 0) return -1;
    int32_t index = TakeFree(pool);
    if (index < 0) return -1;
    Explod* e = At(pool, index);
    e->kind = kExplodAnim;
    e->sprites = sprites;
    AnimInstInit(&e->animation, actionSet, sprites);
    e->animation.spriteSlot = -1;
    if (ownPal && sprites) {
        // When no copy can be made the explod is still shown, with the shared sprites. A copy
        // replaces the shared set in both the explod and its instance before the action is set.
        SpriteSet* copy = e->paletteHolder ? SprSetRecopy(e->paletteHolder, sprites) : nullptr;
        if (copy) {
            e->paletteCopy = copy;
            e->sprites = copy;
            e->animation.sprites = copy;
        }
    }
    AnimInstChange(&e->animation, actionNumber);
    AnimInstRestart(&e->animation);
    pool->count++;
    return index;
}

int32_t ExplodNewSprite(int32_t group, int32_t number, ExplodPool* pool, SpriteSet* sprites) {
    if (!sprites || !sprites->sprites) return -1;
    int32_t slot = PoolFind(sprites->sprites, group, number);
    if (slot < 0) return -1;
    int32_t index = TakeFree(pool);
    if (index < 0) return -1;
    Explod* e = At(pool, index);
    e->kind = kExplodSprite;
    e->sprites = sprites;
    e->spriteSlot = slot;
    pool->count++;
    return index;
}

int32_t ExplodNewText(ExplodPool* pool, const char* text, Font* font, int32_t bank, int32_t align, int32_t r,
                      int32_t g, int32_t b) {
    int32_t index = TakeFree(pool);
    if (index < 0) return -1;
    Explod* e = At(pool, index);
    e->kind = kExplodText;
    // The text is copied and cut to kExplodTextMax, while the font is only pointed to and must
    // outlive the explod.
    e->text.assign(text ? text : "");
    if (e->text.size() > kExplodTextMax) e->text.resize(kExplodTextMax);
    e->font = font;
    e->bank = bank;
    e->align = align;
    e->colourR = r;
    e->colourG = g;
    e->colourB = b;
    pool->count++;
    return index;
}

void ExplodUpdate(int32_t index, ExplodPool* pool) {
    Explod* e = UsedAt(pool, index);
    if (!e) return;
    if (HeldByPause(*e) || OwnerInHitPause(*e)) return;
    // Tested before the age rises: a removeTime of 3 lets the updates at ages 0, 1 and 2 run and
    // removes the explod on the fourth.
    if (e->removeTime != -1 && e->age >= e->removeTime) {
        RemoveCounted(pool, e);
        return;
    }
    if (e->kind == kExplodAnim) AnimInstUpdate(&e->animation);
    // The first update leaves the explod at its starting point. Later ones move it before
    // accelerating: velX 2 with accelX 1 moves it by 2, then by 3.
    if (e->age > 0) {
        e->x += e->velX;
        e->y += e->velY;
        e->velX += e->accelX;
        e->velY += e->accelY;
    }
    // Comes after the motion, so a followed axis overwrites what the velocity did to it.
    if (e->bindTime != 0) FollowBinding(e);
    // Saturates, because an explod without a remove time could otherwise wrap to a negative age
    // and pass for a young one.
    e->age = Int64ToIntSat(int64_t(e->age) + 1);
}

void ExplodRemove(Explod* explod) {
    if (!explod) return;
    if (explod->paletteCopy) {
        // The holder is emptied, not freed: the next explod of the slot reuses it.
        if (explod->paletteCopy == explod->paletteHolder) {
            SprSetClear(explod->paletteCopy);
        } else {
            SprSetFree(explod->paletteCopy);
        }
        explod->paletteCopy = nullptr;
    }
    explod->sprites = nullptr;
    explod->animation.sprites = nullptr;
    explod->animation.actionSet = nullptr;
    explod->used = 0;
}

void ExplodPoolClear(ExplodPool* pool) {
    if (!pool) return;
    for (Explod& e : pool->explods) {
        if (e.used) ExplodRemove(&e);
    }
    pool->count = 0;
}

void ExplodRemoveById(ExplodPool* pool, int32_t owner, int32_t id) {
    if (!pool) return;
    for (Explod& e : pool->explods) {
        // Records are marked free, not erased from the vector, so removing inside the loop does
        // not disturb it.
        if (Matches(e, id, owner)) RemoveCounted(pool, &e);
    }
}

void ExplodRemoveOnGetHit(ExplodPool* pool, int32_t owner) {
    if (!pool) return;
    for (Explod& e : pool->explods) {
        if (Matches(e, -1, owner) && e.removeOnGetHit) RemoveCounted(pool, &e);
    }
}

// The lowest matching slot wins, which need not be the oldest explod, since freed slots are
// refilled from the front.
int32_t ExplodFind(ExplodPool* pool, int32_t id, int32_t owner) {
    if (!pool) return -1;
    for (int32_t i = 0; i < pool->capacity; ++i) {
        if (Matches(pool->explods[size_t(i)], id, owner)) return i;
    }
    return -1;
}

void ExplodSetBindTime(ExplodPool* pool, int32_t value, int32_t id, int32_t owner) {
    if (!pool) return;
    for (Explod& e : pool->explods) {
        if (Matches(e, id, owner)) e.bindTime = value;
    }
}

int32_t ExplodCount(ExplodPool* pool, int32_t id, int32_t owner) {
    if (!pool) return 0;
    int32_t n = 0;
    for (const Explod& e : pool->explods) {
        if (Matches(e, id, owner)) ++n;
    }
    return n;
}

int32_t ExplodStepDraw(int32_t index, ExplodPool* pool) {
    Explod* e = UsedAt(pool, index);
    if (!e) return -1;
    // Gives a new animation its first update before it is drawn. The age is then 1, so later shows
    // do not repeat this; with a removeTime of 0 the update already removes the explod, undrawn.
    if (e->kind == kExplodAnim && e->age == 0) {
        ExplodUpdate(index, pool);
        if (!e->used) return -1;
    }
    if (!Game || !Game->skipDraw) ExplodDraw(e);
    // Makes ExplodDrawLayer pass over it, so that it is not drawn a second time.
    e->drawnByOwner = 1;
    // A remove time of -1 keeps the element for as long as it is shown.
    if (e->removeTime != -1 && e->removeTime <= 1) {
        RemoveCounted(pool, e);
        return -1;
    }
    return index;
}

void ExplodScale(int32_t index, float e, float k) {
    ExplodPool* pool = GraphicsImport.screenExplodPool ? GraphicsImport.screenExplodPool() : nullptr;
    Explod* x = UsedAt(pool, index);
    if (!x) return;
    x->x *= e;
    x->y *= e;
    x->velX *= e;
    x->velY *= e;
    // k goes into the drawn size alone: with e = 2 and k = 0.5 the position doubles while the size
    // stays.
    x->scaleX *= e * k;
    x->scaleY *= e * k;
    x->bindOffsetX = ScaleRounded(x->bindOffsetX, e);
    x->bindOffsetY = ScaleRounded(x->bindOffsetY, e);
    // -1 marks an unset corner, not a coordinate. Doubled to -2 in windowY2, it would make
    // ExplodDraw set a clip window.
    if (x->windowX1 != -1) x->windowX1 = ScaleRounded(x->windowX1, e);
    if (x->windowY1 != -1) x->windowY1 = ScaleRounded(x->windowY1, e);
    if (x->windowX2 != -1) x->windowX2 = ScaleFarCorner(x->windowX2, e);
    if (x->windowY2 != -1) x->windowY2 = ScaleFarCorner(x->windowY2, e);
}
