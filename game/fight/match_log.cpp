// The match log of the command line: a header for every match and an entry
// for every round, appended to the file one entry at a time.
#include <cstdio>
#include <string>

#include "character/char/char_slot.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/screens/select_cell.h"
#include "game/screens/select_file.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

// Appends one entry; a log that cannot be opened is reported and the match
// goes on.
void Append(const std::string& text) {
    // Without a fight record or with the flag off nothing is written and no file is touched.
    FightVars* f = Fight();
    if (!f || !f->match.matchLog) return;
    std::FILE* file = std::fopen(f->match.matchLogFile.c_str(), "a");
    if (!file) {
        LogPrintf("Warning: cannot write to the match log %s\n", f->match.matchLogFile.c_str());
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    // Closing after each entry hands it over at once, so a later crash does not lose it.
    std::fclose(file);
}

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format and the values start at 3.
void AppendLine(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string* out, const char* format, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    // Output beyond 1023 characters is cut. MatchLogStart adds the names and the stage path to the
    // string directly, so this limit does not apply to them.
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    out->append(line);
}

}  // namespace

std::string MatchCharDisplayName(int32_t charIndex) {
    const CharTable* table = Game ? Game->charTable : nullptr;
    if (!table || charIndex < 0 || charIndex >= table->count || charIndex >= int32_t(table->slots.size())) {
        return "";
    }
    const CharSlot& slot = table->slots[size_t(charIndex)];
    const SelectVars* select = Select();
    if (select && slot.cell >= 0 && slot.cell < int32_t(select->cells.size())) {
        const SelectCell& cell = select->cells[size_t(slot.cell)];
        // The cell counts only if it points back at this character; otherwise the slot's own name
        // is used.
        if (cell.character == charIndex) return cell.displayName;
    }
    return slot.displayName;
}

// GameRunMatch calls this before the stage loads, so the header is written even if loading fails.
// A second lineup of team 1 with two members reads "team1.2 = A, B".
void MatchLogStart() {
    FightVars* f = Fight();
    if (!f || !f->match.matchLog) return;
    std::string text;
    AppendLine(&text, "[Match %i]\n", int(f->round.matchNo));
    AppendLine(&text, "totalmatches = %i\n", int(f->round.totalMatches));
    for (int32_t t = 0; t < 2; ++t) {
        const Team& team = f->teams[t];
        for (int32_t l = 0; l < team.lineupCount && l < kTeamLineups; ++l) {
            const Lineup& lineup = team.lineups[l];
            AppendLine(&text, "team%i.%i = ", int(t + 1), int(l + 1));
            for (int32_t m = 0; m < lineup.memberCount && m < kLineupMembers; ++m) {
                if (m > 0) text += ", ";
                text += MatchCharDisplayName(lineup.members[m].charIndex);
            }
            text += "\n";
        }
    }
    text += "stage = " + f->stagePath + "\n\n";
    Append(text);
}

// Reads the live players, so it has to run before GameUnloadMatch frees them and clears their
// slots.
void MatchLogRound() {
    FightVars* f = Fight();
    if (!f || !f->match.matchLog) return;
    const RoundState& r = f->round;
    std::string text;
    AppendLine(&text, "[Match %i Round %i]\n", int(r.matchNo), int(r.roundNo));
    AppendLine(&text, "winningteam = %i\n", int(r.winner));
    // A timer of -1 is logged as -1.00. Otherwise frames become counts: 5940 frames at 60 per
    // count give 99.00. The lower bound of 1 prevents a division by zero.
    const double left =
        r.timer == -1 ? -1.0 : double(r.timer) / double(std::max(f->roundConfig.framesPerCount, 1));
    AppendLine(&text, "timeleft = %.2f\n", left);
    for (int32_t n = 1; n <= kPlayerRootSlots && n < int32_t(Game->players.size()); ++n) {
        const Player* p = Game->players[size_t(n)];
        // An empty slot is left out and the others keep their numbers, so the entries can have
        // gaps.
        if (!p) continue;
        AppendLine(&text, "p%i.name = %s\n", int(n), p->name);
        AppendLine(&text, "p%i.life = %i\n", int(n), int(p->life));
        // Where powerRef is set, the power is read through it and the player's own field is
        // ignored.
        AppendLine(&text, "p%i.power = %i\n", int(n), int(p->powerRef ? *p->powerRef : p->power));
    }
    text += "\n";
    Append(text);
}
