// The round announcements at their ticks, and the win icons a round earns.
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/effect/explod.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"

namespace {

// Attack-class bits of a hit attribute.
constexpr int32_t kAttrThrows = 64 | 128 | 256;     // NT, ST, HT
// The three masks overlap: 128 is in both throws and specials, 256 in both throws and hypers. The
// order of the tests in FightWinIconRecord settles which icon such an attack gets.
constexpr int32_t kAttrSpecials = 16 | 128 | 1024;  // SA, ST, SP
constexpr int32_t kAttrHypers = 32 | 256 | 2048;    // HA, HT, HP

// Gives null for slot 0, for a slot past the end of the list and while there is no game, so
// callers must test the result.
Player* RootPlayer(int32_t slot) {
    if (!Game || slot < 1 || slot >= int32_t(Game->players.size())) return nullptr;
    return Game->players[size_t(slot)];
}

const char* DisplayName(int32_t slot) {
    const Player* p = RootPlayer(slot);
    return p && p->charData ? p->charData->displayName : "";
}

// Spawns the element with its text formatted from its template, which it
// gets back afterwards.
void SpawnFormatted(const RoundConfig& r, MotifElem* element, std::initializer_list<TextFormatArg> args) {
    // The element belongs to the round configuration and is reused. Without this copy its
    // placeholders would be lost after one announcement, and later rounds would repeat the old
    // names or number.
    const std::string saved = element->text;
    element->text = TextFormat(saved, args, kMotifElemTextMax);
    MotifElemSpawnFight(r.posX, r.posY, element);
    element->text = saved;
}

void AnnounceWinner(RoundConfig& r, const RoundState& round) {
    if (round.winner == 1 || round.winner == 2) {
        const int32_t first = round.winner;
        const int32_t partner = first + 2;
        // A side's second root player sits two slots after its first: slot 3 for side 1, slot 4
        // for side 2. If it exists, the text with two names is used.
        if (RootPlayer(partner)) {
            SpawnFormatted(
                r, &r.win2,
                {TextFormatStringArg(DisplayName(first)), TextFormatStringArg(DisplayName(partner))});
        } else {
            SpawnFormatted(r, &r.win, {TextFormatStringArg(DisplayName(first))});
        }
    } else if (round.koType == kKoTimeOver) {
        SpawnFormatted(r, &r.draw, {TextFormatStringArg(DisplayName(2))});
    }
}

void AnnounceKo(const RoundConfig& r, const RoundState& round) {
    const MotifElem* element = round.koType == kKoTimeOver ? &r.to
                               : round.koType == kKoDouble ? &r.dko
                               : round.koType == kKoSingle ? &r.ko
                                                           : nullptr;
    if (element) MotifElemSpawnFight(r.posX, r.posY, element);
}

// Records the icon at the side's win count, with the side's perfect mark.
void Record(int32_t side, int32_t icon) {
    FightVars* f = Fight();
    if (!f || side < 1 || side > 2) return;
    RoundState& r = f->round;
    const int32_t n = r.wins[side - 1];
    // The icon goes to the index of the current win count, so it must be recorded before this win
    // is counted: with one earlier win it lands at index 1. A second call before the count changes
    // overwrites the first.
    if (n < 0 || n >= kWinIconSlots || r.state == kRoundOver) return;
    r.winIcons[side - 1][n] = icon;
    r.perfect[side - 1][n] = FightTeamIsPerfect(side) ? kWinIconPerfectMark : -1;
}

}  // namespace

// The announcements fire when a counter equals one exact value, so this has to run once per tick.
// A skipped tick loses the announcement, and a repeated one spawns it twice.
void FightAnnouncerUpdate() {
    FightData* fd = FightDataGet();
    FightVars* f = Fight();
    if (!fd || !f) return;
    RoundConfig& r = f->roundConfig;
    const RoundState& round = f->round;
    const bool demo = f->demo.running != 0;
    if (round.state == kRoundIntro && !demo && int64_t(round.introCounter) == int64_t(r.roundTime) + 2) {
        if (round.roundNo >= 1 && round.roundNo <= kRoundElems) {
            MotifElemSpawnFight(r.posX, r.posY, &r.rounds[round.roundNo - 1]);
        }
        SpawnFormatted(r, &r.roundDefault, {TextFormatIntArg(round.roundNo)});
    }
    if (round.state == kRoundFight && !demo && int64_t(round.stateTick) == int64_t(r.fightTime) + 1) {
        MotifElemSpawnFight(r.posX, r.posY, &r.fight);
    }
    if (round.state == kRoundWinPoses && int64_t(round.stateTick) == int64_t(r.winTime) + 1) {
        AnnounceWinner(r, round);
    }
    if (round.state == kRoundOver || round.state == kRoundWinPoses) {
        // In the win poses stateTick counts from the start of that state, so the length of the
        // state before it is added. With koTime 50 and overTick 30, the KO text comes at win pose
        // tick 21, as 30 + 21 = 51.
        int64_t overTime = round.stateTick;
        if (round.state == kRoundWinPoses) overTime += round.overTick;
        if (overTime == int64_t(r.koTime) + 1) AnnounceKo(r, round);
    }
    if (!Game->skipDraw) ExplodDrawLayer(f->screenExplods, -1);
}

void FightWinIconRecord(int32_t code, int32_t side, int32_t attr) {
    int32_t icon = code;
    if (code == -1) {
        icon = kWinIconNormal;
        if (attr & kAttrThrows) icon = kWinIconThrow;
        // These tests come after the one for throws and replace its result: 64 stays a throw, 128
        // becomes a special and 256 a hyper.
        if (attr & kAttrSpecials) {
            icon = kWinIconSpecial;
        } else if (attr & kAttrHypers) {
            icon = kWinIconHyper;
        }
    }
    Record(side, icon);
}

void FightWinIconRecordKO(int32_t victimSide, int32_t attackerSide, int32_t attr) {
    // A side that beats itself gives the icon to its opponent: 3 - 1 = 2. If both sides are 0 the
    // result is 3, which Record ignores.
    if (victimSide == attackerSide) {
        Record(3 - attackerSide, kWinIconTeammate);
    } else if (victimSide != 0) {
        FightWinIconRecord(-1, attackerSide, attr);
    } else {
        Record(1, kWinIconNormal);
    }
}
