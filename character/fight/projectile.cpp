#include "character/fight/projectile.h"

#include <new>

#include "graphics/effect/afterimage.h"

ProjList* ProjListCreate(int32_t capacity, ActionSet* anims, SpriteSet* sprites) {
    auto* list = new (std::nothrow) ProjList{};
    if (!list) return nullptr;
    list->pool = PoolCreate<Projectile>(capacity);
    if (!list->pool) {
        delete list;
        return nullptr;
    }
    list->anims = anims;
    list->sprites = sprites;
    return list;
}

void ProjListFree(ProjList* list) {
    if (!list) return;
    PoolFree(list->pool);
    delete list;
}

void ProjRemove(int32_t slot, ProjList* list) {
    if (!list || !list->pool->IsUsed(slot)) return;
    Projectile* proj = list->pool->At(slot);
    if (proj->afterImage) AfterImageRelease(proj->afterImage);
    proj->afterImage = nullptr;
    PoolRemove(list->pool, slot);
}

int32_t ProjCountActiveId(const ProjList* list, int32_t id) {
    if (!list) return 0;
    const Pool<Projectile>& pool = *list->pool;
    int32_t n = 0;
    if (pool.usedCount == 0) return 0;
    for (int32_t s = pool.firstUsed; s <= pool.lastUsed; ++s) {
        if (!pool.IsUsed(s)) continue;
        const Projectile& p = *pool.At(s);
        if (p.state == kProjFlying && (id < 0 || p.id == id)) ++n;
    }
    return n;
}

int32_t ProjCountActive(const ProjList* list) {
    return ProjCountActiveId(list, -1);
}
