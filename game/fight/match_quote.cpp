// The victory quote of a decided match: the winner's own choice, or one of
// its character's quotes picked by the per-match generator.
#include <cstring>

#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "graphics/effect/explod.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"

namespace {

// The quote the member's character gives, or null.
const char* PickQuote(const LineupMember& member, int32_t choice) {
    const CharTable* table = Game->charTable;
    const int32_t c = member.charIndex;
    if (!table || c < 0 || c >= table->count || c >= int32_t(table->slots.size())) return nullptr;
    const CharData* data = table->slots[size_t(c)].charData;
    if (!data) return nullptr;
    int32_t existing = 0;
    for (const CharText& q : data->quotes) existing += q ? 1 : 0;
    if (existing == 0) return nullptr;
    if (choice >= 0 && choice < kCharQuoteMax && data->quotes[choice]) return data->quotes[choice].get();
    // The (r + 1)-th existing quote counting from 1 upwards, 0 last.
    int32_t r = RandNextMatch() % existing;
    for (int32_t k = 1; k <= kCharQuoteMax; ++k) {
        const CharText& q = data->quotes[k % kCharQuoteMax];
        if (q && r-- == 0) return q.get();
    }
    return nullptr;
}

}  // namespace

void GameChooseVictoryQuote() {
    FightVars* f = Fight();
    if (!f) return;
    ExplodPoolClear(f->charExplods);
    ExplodPoolClear(f->screenExplods);
    Game->paused = 0;
    KbdPauseByte = 0;
    const RoundState& r = f->round;
    if (!r.matchDecided || !f->match.victoryQuote.empty()) return;
    if (r.matchWinner < 1 || r.matchWinner > 2) return;
    const Team& team = f->teams[r.matchWinner - 1];
    const int32_t l = r.winningLineup;
    if (l < 0 || l >= kTeamLineups || team.lineups[l].memberCount < 1) return;
    const char* quote = PickQuote(team.lineups[l].members[0], team.stores[l][0].quoteChoice);
    if (quote) f->match.victoryQuote.assign(quote, strnlen(quote, kVictoryQuoteMax));
}
