/*
 * Keeps a player's pool of targets, with TargetAdd looking for an existing entry before it makes a
 * new one. Entries hold a raw pointer and the target's id, and TargetPlayer hands the pointer out
 * only while both agree. Dropping can send a bound target to another state, whereas removal only
 * frees the entry.
 */
#include "character/fight/target_list.h"

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/sctrl/state_owner.h"

namespace {

constexpr int32_t kStateBoundDropped = 5050;

}  // namespace

Player* TargetPlayer(const TargetEntry* e) {
    if (!e || !e->target) return nullptr;
    // Looked up among the live players, so that the record an entry points
    // to is never read once that player is gone.
    Player* t = PlayerById(e->targetId);
    return t == e->target ? t : nullptr;
}

TargetEntry* TargetAdd(Player* owner, Player* target) {
    if (!owner || !owner->targets || !target) return nullptr;
    Pool<TargetEntry>* pool = owner->targets;
    // A target hit again keeps its entry as it is, so juggle points already spent stay spent.
    if (TargetEntry* found = TargetFindPlayer(pool, target)) return found;
    TargetEntry e{};
    e.target = target;
    e.targetId = target->id;
    e.juggle = owner->constants.dataAirJuggle;
    int32_t slot = PoolAdd(pool, e, 0, 0);
    return slot < 0 ? nullptr : pool->At(slot);
}

void TargetDropAll(Player* owner, Player* keep) {
    if (!owner || !owner->targets) return;
    Pool<TargetEntry>* pool = owner->targets;
    if (pool->usedCount == 0) return;
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s) {
        if (!pool->IsUsed(s)) continue;
        TargetEntry& e = *pool->At(s);
        if (e.target == keep) continue;
        // Helpers lose their entry without a change of state.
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
    // Only the pointer is compared; the target itself is neither read nor changed.
    for (int32_t s = pool->firstUsed; s <= pool->lastUsed; ++s)
        if (pool->IsUsed(s) && pool->At(s)->target == target) PoolRemove(pool, s);
}
