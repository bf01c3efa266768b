#include "character/fight/target_list.h"

#include "character/player/player.h"
#include "character/sctrl/state_owner.h"

namespace {

constexpr int32_t kStateBoundDropped = 5050;

}  // namespace

void TargetDropAll(Player* owner, Player* keep) {
    if (!owner || !owner->targets) return;
    Pool<TargetEntry>* pool = owner->targets;
    if (pool->usedCount == 0) return;
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s) {
        if (!pool->IsUsed(s)) continue;
        TargetEntry& e = *pool->At(s);
        if (e.target == keep) continue;
        if (e.bound && e.target && !e.target->isHelper) {
            StateLeaveCustom(e.target);
            PlayerChangeState(kStateBoundDropped, e.target);
        }
        PoolRemove(pool, s);
    }
}

void TargetRemovePlayer(Player* owner, Player* target) {
    if (!owner || !owner->targets) return;
    Pool<TargetEntry>* pool = owner->targets;
    if (pool->usedCount == 0) return;
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s)
        if (pool->IsUsed(s) && pool->At(s)->target == target) PoolRemove(pool, s);
}
