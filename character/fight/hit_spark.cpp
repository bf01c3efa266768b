// Hit sparks: explods of the character's own or the fight screen's common
// effects, placed where a hit or a guard met.
#include "character/char/chardata.h"
#include "character/fight/hit.h"
#include "character/fight/hit_private.h"
#include "character/imports.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"

int32_t HitSparkSpawn(int32_t n, Player* a, int32_t x, int32_t y, int32_t own, int32_t flip, int32_t guard) {
    if (n == -2) n = guard ? a->constants.dataGuardSparkNo : a->constants.dataSparkNo;
    if (n == -1) return -1;
    ExplodPool* pool = CharExplodPool();
    if (!pool) return -1;
    int32_t index;
    float scale;
    if (own) {
        SpriteSet* sprites = a->fxSprites ? a->fxSprites : a->sprites;
        index = ExplodNewAnim(sprites, n, pool, a->charData ? a->charData->anims : nullptr, 1);
        scale = PlayerCharScale(a);
    } else {
        index = ExplodNewAnim(CharFightFxSprites(), n, pool, CharFightFxAnims(), 0);
        scale = CharFightFxScale();
    }
    if (index < 0) return -1;
    Explod& e = pool->explods[size_t(index)];
    e.x = float(x);
    e.y = float(y);
    e.bindOffsetX = x;
    e.bindOffsetY = y;
    e.velX = e.velY = 0.0f;
    e.ownerId = 0;
    e.id = 0;
    e.postype = kPosTypeLeft;
    e.layer = 2;
    if (flip) e.flip |= 1;
    e.stageSpace = 1;  // a point of the stage: screen position plus camera origin
    const Action* action = AnimInstAction(&e.animation);
    int32_t total = action ? action->totalTime : -1;
    e.removeTime = total;
    e.pauseMoveTime = total;
    e.superMoveTime = total;
    e.animation.tick = 0;
    e.scaleX = e.scaleY = scale;
    return index;
}
