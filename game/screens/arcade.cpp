// The arcade order: a shuffled run of opponents drawn from the character
// table by order group for each arcade run, the opponents of each match taken
// from it, and the random teams of survival runs.
#include <algorithm>
#include <vector>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/fight/team.h"
#include "game/screens/select_file.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

// Builds and serves the list of computer opponents for an arcade run, and fills random teams for
// survival. ArcadeBuildOrder stores a shuffled list of character indices in the select variables;
// the other arcade functions read it from its progress mark, which they leave where it is. The
// number of opponents in a match comes from the opposing team's line-ups, so that team must be set
// up before the order is built. Whenever a fighter is replaced, its palette is given back before a
// new one is picked.
CharTable* Table() {
    return Game ? Game->charTable : nullptr;
}

// The team the arcade player fights: the side opposite the human's.
Team* OpponentTeam() {
    FightVars* f = Fight();
    if (!f || f->arcadeSide == 0) return nullptr;
    // arcadeSide counts from 1, so side 1 faces teams[1] and side 2 faces teams[0]; 0 means there
    // is no arcade side and gives null above.
    return &f->teams[f->arcadeSide == 1 ? 1 : 0];
}

int32_t MemberSlots(const Team& team) {
    int32_t n = 0;
    for (int32_t l = 0; l < team.lineupCount && l < kTeamLineups; ++l) n += team.lineups[l].memberCount;
    return n;
}

int32_t RandomIndex(int32_t count) {
    // The test avoids a division by zero when there is nothing to choose from.
    return count > 0 ? RandNextGlobal() % count : 0;
}

// A computer opponent's palette: random with [Arcade] ai.randomcolor, else
// the character's first default; the palette bookkeeping decides.
int32_t OpponentPalette(int32_t character) {
    CharTable* table = Table();
    int32_t wanted = 0;
    if (Game->settings.aiRandomColor) {
        wanted = RandomIndex(kCharPalettes);
    } else if (table && character >= 0 && character < table->count) {
        // palDefaults counts palettes from 1, while wanted counts from 0.
        wanted = table->slots[size_t(character)].palDefaults[0] - 1;
    }
    return SelectPickPalette(character, wanted);
}

// Sets the palette's bit in the character's mask of free palettes; palette 3 sets bit value 8.
// Members without a valid character or palette are skipped, so empty slots may be passed in.
void GiveBackPalette(const LineupMember& member) {
    CharTable* table = Table();
    if (!table || member.charIndex < 0 || member.charIndex >= table->count) return;
    if (member.palette >= 0 && member.palette < kCharPalettes)
        table->slots[size_t(member.charIndex)].availablePals |= 1 << member.palette;
}

// Fills one line-up with computer fighters drawn independently, so the same character can appear
// twice. Fields not set here keep their old values, partnerRule among them unless there are two
// members.
void FillRandomLineup(Lineup* lineup, int32_t side, int32_t members) {
    CharTable* table = Table();
    lineup->teamMode = members == 1 ? kTeamModeSingle : kTeamModeSimul;
    if (members == 2) lineup->partnerRule = 2;
    lineup->memberCount = members;
    for (int32_t i = 0; i < members && i < kLineupMembers; ++i) {
        LineupMember& m = lineup->members[i];
        m.keyMap = side;
        // The sides take alternate numbers: side 0 gets 1, 3, 5 and side 1 gets 2, 4, 6.
        m.playerNo = side + 2 * i + 1;
        m.charIndex = table && table->count > 0 ? RandomIndex(table->count) : -1;
        m.palette = OpponentPalette(m.charIndex);
        m.aiControlled = 1;
    }
}

}  // namespace

// Shuffles all character indices, sorts them by order group and takes a limited number from each
// group in turn. A null table or null maxMatches leaves an empty order that holds only the end
// mark.
void ArcadeShuffleOrder(ArcadeOrder* order, int32_t opponents, const int32_t* maxMatches) {
    CharTable* table = Table();
    if (!order) return;
    const int32_t count = table ? table->count : 0;
    std::vector<int32_t> list(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) list[size_t(i)] = i;
    for (int32_t pass = 0; pass < 5; ++pass) {
        for (int32_t i = 0; i < count; ++i) std::swap(list[size_t(i)], list[size_t(RandomIndex(count))]);
    }
    // Called only for positions below count, which is 0 without a table, so the table pointer is
    // never used when null.
    auto group = [&](int32_t i) { return table->slots[size_t(list[size_t(i)])].order; };
    // Bubble passes keep the shuffled order within each group.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (group(i) > group(i + 1)) {
                std::swap(list[size_t(i)], list[size_t(i + 1)]);
                swapped = true;
            }
        }
    }

    std::vector<int32_t> out;
    int32_t at = 0;
    for (int32_t g = 0; g < kArcadeOrderGroups && at < count; ++g) {
        while (at < count && group(at) < g) ++at;
        // Products of content values: formed in 64 bits.
        const int64_t limit = int64_t(opponents) * int64_t(maxMatches ? maxMatches[g] : 0);
        // A group without matches is left out; the next group's search steps over its characters.
        if (limit < 1) continue;
        const size_t first = out.size();
        // Two opponents and three matches give a limit of 6. A group of five supplies all five,
        // and one of them is repeated to fill the third match; a group of eight supplies six, and
        // the other two sit out this run.
        while (at < count && group(at) == g && int64_t(out.size() - first) < limit)
            out.push_back(list[size_t(at++)]);
        // Fixed before the repeats are added, so they are drawn only from the group's distinct
        // picks.
        const int32_t taken = int32_t(out.size() - first);
        // A match is never short of opponents: repeat ones of this group.
        while (taken > 0 && opponents > 0 && (out.size() - first) % size_t(opponents) != 0)
            out.push_back(out[first + size_t(RandomIndex(taken))]);
    }
    // Taken before the -1 end mark is added, so length counts real opponents only.
    order->length = int32_t(out.size());
    out.push_back(-1);
    order->entries = std::move(out);
    order->progress = 0;
}

void ArcadeBuildOrder() {
    SelectVars* sv = Select();
    Team* team = OpponentTeam();
    if (!sv || !team) return;
    // Only one line-up in single mode uses the arcade limits; every other team shape uses the team
    // limits.
    const bool single = team->lineupCount == 1 && team->lineups[0].teamMode == kTeamModeSingle;
    ArcadeShuffleOrder(&sv->arcade, team->teamSize, single ? sv->arcadeMaxMatches : sv->teamMaxMatches);
    if (sv->arcade.length == 0) {
        LogPrintf("The arcade order is empty: the select file's %s gives no matches to its characters\n",
                  single ? "arcade.maxmatches" : "team.maxmatches");
    }
}

int32_t ArcadeMatchOpponentCount() {
    SelectVars* sv = Select();
    Team* team = OpponentTeam();
    if (!sv || !team) return 0;
    const int32_t left = sv->arcade.length - sv->arcade.progress;
    const int32_t slots = MemberSlots(*team);
    return left < 0 ? 0 : std::min(slots, left);
}

// Puts the coming match's fighters into the opposing team and returns the last index placed, or -1
// if none was. Progress is only read, so calling again before it moves on gives the same
// characters.
int32_t ArcadeNextOpponents() {
    SelectVars* sv = Select();
    Team* team = OpponentTeam();
    if (!sv || !team) return -1;
    const ArcadeOrder& order = sv->arcade;
    int32_t next = order.progress;
    int32_t last = -1;
    for (int32_t l = 0; l < team->lineupCount && l < kTeamLineups; ++l) {
        Lineup& lineup = team->lineups[l];
        // When the order runs out in the middle of a team, the remaining members keep their former
        // characters.
        for (int32_t i = 0; i < lineup.memberCount && i < kLineupMembers && next < order.length; ++i) {
            LineupMember& m = lineup.members[i];
            // Must come before charIndex is overwritten, as the old character and palette are
            // needed to find the bit.
            GiveBackPalette(m);
            m.charIndex = order.entries[size_t(next++)];
            m.palette = OpponentPalette(m.charIndex);
            last = m.charIndex;
        }
    }
    return last;
}

// Reads the opponents of this match, or of the one after it, without touching the team or any
// palette. With progress 2 and two slots, following gives entries 4 and 5. The out array needs
// room for kArcadePeekMax entries.
int32_t ArcadePeekOpponents(int32_t* out, int32_t following) {
    SelectVars* sv = Select();
    Team* team = OpponentTeam();
    if (!sv || !team || !out) return 0;
    const ArcadeOrder& order = sv->arcade;
    if (order.progress >= order.length) return 0;
    int32_t start = order.progress;
    if (following) start += ArcadeMatchOpponentCount();
    int32_t n = 0;
    const int32_t slots = MemberSlots(*team);
    for (int32_t i = start; i < order.length && n < slots && n < kArcadePeekMax; ++i)
        out[n++] = order.entries[size_t(i)];
    return n;
}

void TeamFillRandom(Team* team, int32_t side, int32_t keepCurrent) {
    if (!team) return;
    // Read first because the first line-up is overwritten below; the new line-ups keep its size.
    const int32_t members = std::clamp(team->lineups[0].memberCount, 1, kLineupMembers);
    team->lineupCount = 2;
    team->teamSize = 2 * members;
    team->currentLineup = 0;
    // At zero the beaten line-up drops out, the waiting one moves up and a new one is drawn behind
    // it. Otherwise both line-ups are drawn afresh.
    if (!keepCurrent) {
        for (int32_t i = 0; i < team->lineups[0].memberCount && i < kLineupMembers; ++i)
            GiveBackPalette(team->lineups[0].members[i]);
        // The members' carried-over stores move up with their line-up.
        team->lineups[0] = team->lineups[1];
        for (int32_t i = 0; i < kLineupMembers; ++i) team->stores[0][i] = team->stores[1][i];
        for (int32_t l = 1; l < kTeamLineups; ++l) {
            // Wipes the line-up that was just copied forward, so nothing of it shows through in
            // the fields FillRandomLineup leaves alone.
            team->lineups[l] = Lineup{};
            for (int32_t i = 0; i < kLineupMembers; ++i) team->stores[l][i] = MemberStore{};
        }
    } else {
        FillRandomLineup(&team->lineups[0], side, members);
    }
    FillRandomLineup(&team->lineups[1], side, members);
}
