/*
 * Runs a fixed-size pool of free-standing animations through their life. GameAnimAdd starts one
 * and puts it in a slot, GameAnimUpdateAll advances them and removes those that finish, and the
 * draw calls pick records by matching the slot tag against a mask. Both passes walk from firstUsed
 * to lastUsed and skip the unused slots between them.
 */
#include "graphics/anim/game_anim.h"

#include "services/core/error_state.h"
#include "services/core/util.h"

GameAnimArray* GameAnimArrayCreate() {
    GameAnimArray* array = PoolCreate<GameAnim>(kGameAnimMax);
    if (!array) OutOfMemoryFlag = 1;
    return array;
}

void GameAnimArrayFree(GameAnimArray* array) {
    PoolFree(array);
}

int32_t GameAnimAdd(int32_t x, int32_t y, int32_t flip, GameAnimArray* array, ActionSet* actionSet,
                    SpriteSet* sprites, int32_t actionNumber) {
    // A full array is refused before any animation work is done.
    if (!array || PoolFreeSlot(array) < 0) return -1;
    GameAnim anim{};
    anim.x = x;
    anim.y = y;
    anim.flip = flip;
    anim.xScale = 1.0f;
    anim.yScale = 1.0f;
    AnimInstInit(&anim.animation, actionSet, sprites);
    // The record joins the pool only after the action has been found, so a failed call leaves the
    // array as it was.
    if (!AnimInstChange(&anim.animation, actionNumber)) return -1;
    AnimInstRestart(&anim.animation);
    return PoolAdd(array, anim, kGameAnimOver, 0);
}

void GameAnimUpdateAll(GameAnimArray* array) {
    if (!array || array->usedCount == 0) return;
    // The end of the walk is read once up front, because the loop itself removes records from the
    // array.
    for (int32_t i = array->firstUsed, last = array->lastUsed; i <= last; ++i) {
        if (!array->IsUsed(i)) continue;
        if (AnimInstUpdate(&array->At(i)->animation)) PoolRemove(array, i);
    }
}

void GameAnimDrawAll(GameAnimArray* array, int32_t xOffset, int32_t yOffset, int32_t tagMask) {
    if (!array || array->usedCount == 0) return;
    for (int32_t i = array->firstUsed; i <= array->lastUsed; ++i) {
        if (!array->IsUsed(i) || !(array->Slot(i).tag & tagMask)) continue;
        GameAnim* a = array->At(i);
        AnimInstDrawScaled(&a->animation, int32_t(int64_t(xOffset) + a->x), int32_t(int64_t(yOffset) + a->y),
                           a->xScale, a->yScale, a->xScale, a->yScale, a->flip);
    }
}

void GameAnimDrawZoom(GameAnim* anim, int32_t xOffset, int32_t yOffset, float zoom) {
    if (!anim) return;
    // Zoom applies to the offset and position together: offset 10, x 100 and zoom 0.5 draw at 55.
    // The scales below take the same factor, so size and spacing shrink alike.
    int32_t x = FloatToIntSat(zoom * float(int64_t(xOffset) + anim->x));
    int32_t y = FloatToIntSat(zoom * float(int64_t(yOffset) + anim->y));
    AnimInstDrawScaled(&anim->animation, x, y, anim->xScale * zoom, anim->yScale * zoom, anim->xScale * zoom,
                       anim->yScale * zoom, anim->flip);
}

void GameAnimDrawAllZoom(GameAnimArray* array, int32_t xOffset, int32_t yOffset, int32_t tagMask,
                         float zoom) {
    if (!array || array->usedCount == 0) return;
    for (int32_t i = array->firstUsed; i <= array->lastUsed; ++i) {
        // GameAnimDrawZoom does not look at the tag, so the mask has to be tested here.
        if (array->IsUsed(i) && (array->Slot(i).tag & tagMask))
            GameAnimDrawZoom(array->At(i), xOffset, yOffset, zoom);
    }
}
