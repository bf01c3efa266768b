// Persistent game animations: animations started at a fixed screen position,
// independent of the player that made them, played until their action loops
// and drawn over (tag 1) or under (tag 2) the players.
#pragma once

#include <cstdint>

#include "graphics/anim/anim_inst.h"
#include "services/core/containers.h"

constexpr int32_t kGameAnimMax = 32;
constexpr int32_t kGameAnimOver = 1;   // drawn after the players
constexpr int32_t kGameAnimUnder = 2;  // drawn before the players

struct GameAnim {
    int32_t x;  // screen position
    int32_t y;
    int32_t flip;  // bit 0 horizontal, bit 1 vertical
    float xScale;
    float yScale;
    AnimInst animation;
};

// The slot tag says where a record is drawn.
using GameAnimArray = Pool<GameAnim>;

GameAnimArray* GameAnimArrayCreate();          // null sets OutOfMemoryFlag
void GameAnimArrayFree(GameAnimArray* array);  // null accepted

// Slot of the new record, tagged over; -1 when the action does not exist or
// the array is full. The caller retags it under when it wants.
int32_t GameAnimAdd(int32_t x, int32_t y, int32_t flip, GameAnimArray* array, ActionSet* actionSet,
                    SpriteSet* sprites, int32_t actionNumber);
// One tick for every record; a record whose action loops goes.
void GameAnimUpdateAll(GameAnimArray* array);
// Draws the records whose tag has a bit in the mask.
void GameAnimDrawAll(GameAnimArray* array, int32_t xOffset, int32_t yOffset, int32_t tagMask);
void GameAnimDrawZoom(GameAnim* anim, int32_t xOffset, int32_t yOffset, float zoom);
void GameAnimDrawAllZoom(GameAnimArray* array, int32_t xOffset, int32_t yOffset, int32_t tagMask, float zoom);
