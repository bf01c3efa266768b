/*
 * Collects sprite draws in a pool and replays them in order of priority. SprLayerAdd copies a draw
 * into a pool slot and inserts the slot number into a sorted index, so the drawing pass needs no
 * sort and the records never move. Drawing leaves the queue as it is, so SprLayerClear must be
 * called before the next set of draws is queued.
 */
#include "graphics/render/sprite_layer.h"

#include <algorithm>
#include <new>

#include "graphics/render/blit_dispatch.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"

SpriteLayer* SprLayerCreate(int32_t n) {
    n = std::max(n, 0);
    auto* layer = new (std::nothrow) SpriteLayer{};
    if (!layer) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    layer->draws = PoolCreate<LayerDraw>(n);
    if (!layer->draws) {
        LibraryErrorMessage.Set("Out of memory.");
        delete layer;
        return nullptr;
    }
    try {
        // Sized once for all n draws, so adding one never allocates; the size also serves as the
        // layer's capacity.
        layer->order.assign(size_t(n), 0);
    } catch (const std::bad_alloc&) {
        SprLayerFree(layer);
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    return layer;
}

void SprLayerFree(SpriteLayer* layer) {
    if (!layer) return;
    PoolFree(layer->draws);
    delete layer;
}

int SprLayerAdd(SpriteLayer* layer, const LayerDraw& draw) {
    if (!layer || !layer->draws) return 0;
    // Read before PoolAdd, which raises the count; the search below must cover only the older
    // entries.
    const int32_t queued = layer->draws->usedCount;
    if (size_t(queued) >= layer->order.size()) return 0;
    const int32_t slot = PoolAdd(layer->draws, draw, 0, draw.priority);
    if (slot < 0) return 0;
    auto begin = layer->order.begin();
    auto end = begin + queued;
    // Stops at the first entry of equal or higher priority. Adding 3 to priorities 1, 3, 3, 5 puts
    // it at index 1, so among equals the newest is drawn first and ends up underneath.
    auto at =
        std::find_if(begin, end, [&](int32_t s) { return layer->draws->At(s)->priority >= draw.priority; });
    std::move_backward(at, end, end + 1);
    *at = slot;
    return 1;
}

void SprLayerDrawEntry(const LayerDraw& draw) {
    SpriteSet* set = draw.set;
    if (!set) return;
    // The override belongs to the set, which other draws may share, so the set's own value is kept
    // and put back after the blit.
    Palette* own = set->overridePalette;
    if (draw.overridePalette) set->overridePalette = draw.overridePalette;
    // The scaled and rotated calls take no flip bits; mirroring reaches them as a negative scale,
    // while the plain call gets the bits themselves.
    const float xs = (draw.flip & 1) ? -draw.xScale : draw.xScale;
    const float ys = (draw.flip & 2) ? -draw.yScale : draw.yScale;
    switch (draw.kind) {
        case kLayerDrawPlain:
            BlitSprite(set, draw.spriteSlot, draw.x, draw.y, draw.flip, draw.blend, draw.sourceAlpha,
                       draw.destAlpha);
            break;
        case kLayerDrawScaled:
            BlitSpriteScaled(set, draw.spriteSlot, draw.x, draw.y, xs, ys, draw.blend, draw.sourceAlpha,
                             draw.destAlpha);
            break;
        case kLayerDrawRotated:
            BlitSpriteRotated(set, draw.spriteSlot, float(draw.x), float(draw.y), draw.angle, xs, ys, 1.0f,
                              1.0f, draw.blend, draw.sourceAlpha, draw.destAlpha);
            break;
        default:
            break;
    }
    set->overridePalette = own;
}

void SprLayerDraw(SpriteLayer* layer) {
    if (!layer || !layer->draws) return;
    Pool<LayerDraw>* pool = layer->draws;
    for (int32_t i = 0; i < pool->usedCount && size_t(i) < layer->order.size(); ++i)
        SprLayerDrawEntry(*pool->At(layer->order[size_t(i)]));
}

void SprLayerClear(SpriteLayer* layer) {
    if (!layer || !layer->draws) return;
    Pool<LayerDraw>* pool = layer->draws;
    // The order keeps its room: only its first usedCount entries are read.
    for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i)
        if (pool->IsUsed(i)) PoolRemove(pool, i);
}
