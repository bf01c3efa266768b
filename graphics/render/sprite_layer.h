// The sprite priority layer: draws queued during a frame and drawn together,
// lowest priority first, so that sprite priorities decide who overlaps whom.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/render/blend.h"
#include "services/core/containers.h"

struct Palette;
struct SpriteSet;

// Kinds of queued draw.
constexpr int32_t kLayerDrawPlain = 1;
constexpr int32_t kLayerDrawScaled = 2;
constexpr int32_t kLayerDrawRotated = 3;

struct LayerDraw {
    int32_t priority;  // lower is drawn first, that is underneath
    SpriteSet* set;
    int32_t spriteSlot;
    Palette* overridePalette;  // installed as the set's override palette for this draw only; may be null
    int32_t x;                 // where the sprite's axis lands
    int32_t y;
    int32_t kind;
    BlendMode blend;
    int32_t sourceAlpha;  // 256 = 1.0
    int32_t destAlpha;
    float xScale;  // scaled and rotated kinds
    float yScale;
    float angle;   // degrees, rotated kind
    int32_t flip;  // bit 0 horizontal, bit 1 vertical
};

struct SpriteLayer {
    Pool<LayerDraw>* draws;  // tag 0, key = priority
    // The first draws->usedCount entries list the queued slots in drawing
    // order; their priorities never decrease along it.
    std::vector<int32_t> order;
};

// A layer for n draws per frame, or null: OutOfMemoryFlag when the record or
// the order cannot be allocated, "Out of memory." in LibraryErrorMessage when
// the pool cannot.
SpriteLayer* SprLayerCreate(int32_t n);
// Null is accepted.
void SprLayerFree(SpriteLayer* layer);
// Queues a copy of the draw before every queued draw of the same or a higher
// priority: 1, or 0 when the layer is full.
int SprLayerAdd(SpriteLayer* layer, const LayerDraw& draw);
// Draws one entry through the blit entry points.
void SprLayerDrawEntry(const LayerDraw& draw);
// Every queued draw in priority order; the queue is kept. Null is accepted.
void SprLayerDraw(SpriteLayer* layer);
// Empties the queue. Null is accepted.
void SprLayerClear(SpriteLayer* layer);
