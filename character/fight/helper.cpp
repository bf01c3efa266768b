#include "character/fight/helper.h"

#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "graphics/effect/pal_list.h"
#include "services/core/gamevars.h"

namespace {

// Calls f for each active helper of x's family with the id (0 any), in slot
// order, until f returns true.
template <class F>
void ForEachHelper(Player* x, int32_t id, F&& f) {
    if (!Game || !x) return;
    Player* root = x->root ? x->root : x;
    for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
        if (s < 0 || size_t(s) >= Game->players.size()) continue;
        Player* q = Game->players[size_t(s)];
        if (!q || !q->active || !q->isHelper) continue;
        if (q->root != x && q->root != root) continue;
        if (id != 0 && q->helperId != id) continue;
        if (f(q)) return;
    }
}

}  // namespace

void HelperDestroy(Player* h) {
    if (!h || !h->isHelper) return;
    TargetDropAll(h, nullptr);
    if (Game) {
        for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
            if (s < 0 || size_t(s) >= Game->players.size()) continue;
            Player* q = Game->players[size_t(s)];
            if (q && q->active && q->bindTarget == h && q->bindTime != 0) {
                q->bindTime = 0;
                q->bindTarget = nullptr;
            }
        }
    }
    PlayerReleaseAfterImage(h);
    bool masked = false;
    for (uint32_t word : h->palMask) masked = masked || word != 0;
    if (masked) PalListRemove(h->palMask);
    h->sprites = nullptr;
    h->fxSprites = nullptr;
    PlayerSetActive(h->slot, 0);
}

int32_t HelperCount(Player* player, int32_t id) {
    int32_t n = 0;
    ForEachHelper(player, id, [&](Player*) {
        ++n;
        return false;
    });
    return n;
}

Player* HelperFind(Player* player, int32_t id) {
    Player* found = nullptr;
    ForEachHelper(player, id, [&](Player* q) {
        found = q;
        return true;
    });
    return found;
}
