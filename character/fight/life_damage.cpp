/*
 * Applies a life change, reducing damage by defence before the floor of one is enforced and the
 * result stored.
 */
#include "character/fight/life_damage.h"

#include <cmath>

#include "character/player/player.h"
#include "services/core/util.h"

void PlayerLifeDamage(Player* p, int32_t value, int32_t kill, int32_t absolute) {
    int64_t v = value;
    if (!absolute && v < 0) {
        v = FloatToIntSat(double(p->defenceMul) * double(v) - 0.5);
        if (v > -1) v = -1;
    }
    // Summed in 64 bits so extremes can't overflow.
    int64_t life = int64_t(p->life) + v;
    if (life < 1 && !kill) life = 1;
    PlayerSetLife(p, Int64ToIntSat(life));
}
