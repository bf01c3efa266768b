/*
 * Turns the current line-up of a side into players in the global slot table and back again.
 * Creation takes all characters from the cache first, then allocates the players, copies each
 * member's stored variables in and activates the slots; destruction copies the variables out,
 * empties the slots and releases the characters. The two meet in the team's stores, so the line-up
 * and member indexes written into a player at creation decide where its variables go later. A
 * reload must destroy before it creates, since creation refuses an occupied slot. Rotation moves
 * line-ups and their stores together to keep the two matched.
 */
#include "character/char/team_side.h"

#include <algorithm>

#include "character/char/cache_private.h"
#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "character/char/team.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "graphics/effect/pal_list.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"

namespace {

// Side 0 has the slots 1 and 3, side 1 the slots 2 and 4.
constexpr int32_t kSideSlots = 2;

// Returns a reference so callers can fill or empty the table entry itself. Nothing is checked
// here: Game must be set and the slot within the table.
Player*& SlotRef(int32_t slot) {
    return Game->players[size_t(slot)];
}

bool SlotInTable(int32_t slot) {
    return Game && slot >= 1 && slot < int32_t(Game->players.size());
}

Team* SideTeam(int32_t side) {
    return side == 0 || side == 1 ? CharTeam(side) : nullptr;
}

// An index outside the array picks the nearest line-up, so 5 gives line-up 3 and -1 gives line-up
// 0.
const Lineup& CurrentLineup(const Team& team) {
    return team.lineups[std::clamp(team.currentLineup, 0, kTeamLineups - 1)];
}

int32_t MemberCount(const Lineup& lineup) {
    return std::clamp(lineup.memberCount, 0, kLineupMembers);
}

// The indexes come from the player, not from the team's currentLineup, so the variables go to the
// line-up index the player was made with even if the team has since moved on.
MemberStore* StoreOf(const Player& p) {
    Team* team = SideTeam(p.teamIndex);
    if (!team || p.lineupIndex < 0 || p.lineupIndex >= kTeamLineups || p.memberIndex < 0 ||
        p.memberIndex >= kLineupMembers)
        return nullptr;
    return &team->stores[p.lineupIndex][p.memberIndex];
}

// A negative persist index counts as 0 and keeps every variable; one at or past the store's size
// makes the copy loops do nothing.
int32_t PersistFrom(int32_t index) {
    return std::max(index, 0);
}

// One bit per slot, with word 0 left empty: slot 3 sets word 1 to 4, slot 33 sets the lowest bit
// of word 2. Slots above 64 get an all-zero mask. The slot must be at least 1, or the shift count
// would be negative.
void SetPalMask(Player* p, int32_t slot) {
    for (uint32_t& word : p->palMask) word = 0;
    if (slot <= 32)
        p->palMask[1] = 1u << (slot - 1);
    else if (slot <= 64)
        p->palMask[2] = 1u << (slot - 33);
}

// The player in the slot, active or not, leaves it: its persistent
// variables go to its store, its character loses the reference.
void DestroySlot(int32_t slot) {
    Player* p = SlotRef(slot);
    if (!p) return;
    if (p->active) PlayerSetActive(slot, 0);
    if (p->teamIndex != -1) {
        if (MemberStore* store = StoreOf(*p)) {
            *store = MemberStore{};
            // The store was zeroed just before, so only variables from the persist index on
            // survive: with index 50, variables 50 to 59 are kept and the rest read 0.
            for (int32_t i = PersistFrom(p->constants.dataIntPersistIndex); i < kMemberStoreVars; ++i)
                store->vars[i] = p->var[i];
            for (int32_t i = PersistFrom(p->constants.dataFloatPersistIndex); i < kMemberStoreFvars; ++i)
                store->fvars[i] = p->fvar[i];
        }
    }
    // Read while the player still exists, because the release comes after PlayerFree. A helper
    // yields -1: it borrows its parent's character data and holds no cache reference of its own.
    const int32_t charIndex = p->charData && !p->isHelper ? p->charData->charIndex : -1;
    PlayerDetach(p);
    PlayerFree(p);
    // Creation takes a null entry as the sign of a free slot.
    SlotRef(slot) = nullptr;
    if (charIndex >= 0) CharCacheRelease(charIndex);
}

}  // namespace

int TeamSideCreatePlayers(int32_t side) {
    Team* team = SideTeam(side);
    if (!team || !Game) {
        ErrorMessage.AppendPrintf("\nNo team %i", side + 1);
        return 0;
    }
    const Lineup& lineup = CurrentLineup(*team);
    const int32_t count = MemberCount(lineup);
    CharData* data[kLineupMembers] = {};
    int32_t made[kLineupMembers] = {};
    int32_t madeCount = 0;
    // Whatever fails, the side is left as it was found: no player made, no
    // character reference held.
    auto undo = [&](int32_t taken) {
        // The players go without saving their variables: creation only reads the stores, so these
        // still hold the right values.
        for (int32_t k = 0; k < madeCount; ++k) {
            Player*& q = SlotRef(made[k]);
            if (q->active) PlayerSetActive(made[k], 0);
            PlayerDetach(q);
            PlayerFree(q);
            q = nullptr;
        }
        // The count covers the members visited before the failure. If member 2 fails to load, 2 is
        // passed and only members 0 and 1 are released; a failure while making players passes the
        // full count.
        for (int32_t k = 0; k < taken; ++k)
            if (data[k]) CharCacheRelease(lineup.members[k].charIndex);
        return 0;
    };
    CharTable* table = CharCacheTable();
    // All characters are fetched before the first player is made, so a failed load has only
    // references to give back.
    for (int32_t i = 0; i < count; ++i) {
        const LineupMember& m = lineup.members[i];
        if (m.charIndex == -1) continue;
        const int64_t start = TimerGetTime();
        data[i] = CharCacheGet(m.charIndex);
        if (table && m.playerNo >= 1 && m.playerNo <= kPlayerRootSlots)
            table->loadTime[m.playerNo] = TimerGetTime() - start;
        if (!data[i]) {
            ErrorMessage.AppendPrintf("\nError loading p%i", m.playerNo);
            return undo(i);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const LineupMember& m = lineup.members[i];
        if (!data[i]) continue;  // a member without a character has no player
        const int32_t slot = m.playerNo;
        // A slot outside the table or already occupied ends up as null, the same as a failed
        // allocation, so one branch handles all three.
        Player* p = SlotInTable(slot) && !SlotRef(slot) ? PlayerAlloc(data[i]) : nullptr;
        if (!p) {
            // A more specific message already in place is kept.
            if (ErrorMessage.view().empty()) ErrorMessage.Printf("Can't create player %i", slot);
            return undo(count);
        }
        // Nothing between here and the filling of the table entry returns early, so undo finds a
        // player in each slot listed.
        made[madeCount++] = slot;
        p->teamIndex = side;
        p->teamSide = side + 1;
        p->lineupIndex = std::clamp(team->currentLineup, 0, kTeamLineups - 1);
        p->memberIndex = i;
        const MemberStore& store = team->stores[p->lineupIndex][i];
        for (int32_t v = PersistFrom(data[i]->constants.dataIntPersistIndex); v < kMemberStoreVars; ++v)
            p->var[v] = store.vars[v];
        for (int32_t v = PersistFrom(data[i]->constants.dataFloatPersistIndex); v < kMemberStoreFvars; ++v)
            p->fvar[v] = store.fvars[v];
        p->keyMap = &Game->settings.internalMap[m.keyMap == 1 ? 1 : 0];
        p->ai.aiControlled = m.aiControlled ? 1 : 0;
        p->palNo = m.palette;
        p->slot = slot;
        // PlayerSetActive is given only the slot number, so the table entry has to be filled
        // first.
        SlotRef(slot) = p;
        PlayerSetActive(slot, 1);
        CharCheckRequired(p);
        SetPalMask(p, slot);
    }
    return 1;
}

int TeamSideDestroyPlayers(int32_t side) {
    if (!Game || (side != 0 && side != 1)) return 1;
    // Every root slot of the side, so a player left from a larger line-up
    // goes too.
    for (int32_t k = 0; k < kSideSlots; ++k) {
        // Side 0 gives slots 1 and 3, side 1 gives 2 and 4.
        const int32_t slot = side + 1 + 2 * k;
        if (SlotInTable(slot)) DestroySlot(slot);
    }
    return 1;
}

void TeamSideReload(int32_t side) {
    Team* team = SideTeam(side);
    if (!team || !Game) return;
    const int32_t leaderSlot = side + 1;
    Player* leader = SlotInTable(leaderSlot) ? SlotRef(leaderSlot) : nullptr;
    // Read before the leader is freed; -1 stands for no leader and skips the restore below.
    const int32_t power = leader ? leader->power : -1;
    PalListClear();
    // Destroying reports 1 in every case, so it is a failed creation that ends the program.
    if (!TeamSideDestroyPlayers(side) || !TeamSideCreatePlayers(side)) FatalExit();
    leader = SlotInTable(leaderSlot) ? SlotRef(leaderSlot) : nullptr;
    if (leader && power != -1) leader->power = leader->powerShown = leader->powerLevelShown = power;
    PalListRebuild();
    if (Lineup* current = CharCurrentLineup(side)) *current = CurrentLineup(*team);
    // Comes after the line-up copy above, which may have brought back human flags. Both the
    // line-up and the live player are marked, and for both sides, as only one of them was remade.
    if (CharAllComputerControlled()) {
        for (int32_t s = 0; s < 2; ++s) {
            Lineup* current = CharCurrentLineup(s);
            if (!current) continue;
            for (int32_t i = 0; i < MemberCount(*current); ++i) {
                current->members[i].aiControlled = 1;
                const int32_t slot = current->members[i].playerNo;
                if (SlotInTable(slot) && SlotRef(slot)) SlotRef(slot)->ai.aiControlled = 1;
            }
        }
    }
}

void TeamStoreClear(int32_t side) {
    Team* team = SideTeam(side);
    if (!team) return;
    for (auto& lineup : team->stores)
        for (MemberStore& store : lineup) store = MemberStore{};
}

void TeamRotateOrder(int32_t side) {
    Team* team = SideTeam(side);
    if (!team || !Game) return;
    const int32_t first = std::clamp(team->currentLineup, 0, kTeamLineups - 1);
    const int32_t end = std::clamp(team->lineupCount, 0, kTeamLineups);
    // Only the line-ups from the current one up to the end take part; those before it keep their
    // places.
    const int32_t r = end - first;
    if (r <= 1) return;
    const LineupMember& leader = team->lineups[first].members[0];
    if (team->lineups[first].memberCount < 1 || leader.aiControlled) return;
    const KeyMap& keys = Game->settings.internalMap[leader.keyMap == 1 ? 1 : 0];
    auto held = [&](int32_t slot) {
        const int32_t code = InputNormalizeKeyCode(keys[slot]);
        return code > 0 && code < kMergedCodeCount && InputMergedStates[code] != 0;
    };
    // Right wins over left when both are held. Side 1 is mirrored below, and jump overrides both,
    // but only with four line-ups remaining, where it turns by two.
    int32_t w = held(KeySlotRight) ? 1 : held(KeySlotLeft) ? -1 : 0;
    if (side == 1) w = -w;
    if (held(KeySlotJump) && r == 4) w = 2;
    // The remainder of a negative number is negative in C++, so r is added before the second
    // remainder: one step left with three line-ups is -1, then 2, and two forward steps give the
    // same order as one back.
    const int32_t n = ((w % r) + r) % r;
    if (n == 0) return;
    // Each step moves the first line-up to the end: A B C becomes B C A. The stores move in the
    // same way, so each member's variables stay with it.
    for (int32_t step = 0; step < n; ++step) {
        const Lineup lineup = team->lineups[first];
        MemberStore stores[kLineupMembers];
        std::copy(std::begin(team->stores[first]), std::end(team->stores[first]), stores);
        for (int32_t l = first; l + 1 < end; ++l) {
            team->lineups[l] = team->lineups[l + 1];
            std::copy(std::begin(team->stores[l + 1]), std::end(team->stores[l + 1]), team->stores[l]);
        }
        team->lineups[end - 1] = lineup;
        std::copy(std::begin(stores), std::end(stores), team->stores[end - 1]);
    }
}
