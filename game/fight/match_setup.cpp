// Setting up a match: the quick match of the command line and the demo
// fight fill both teams; every match then gets its rounds to win, the life
// balance between unequal teams, the turns recovery and a fresh round.
#include <cmath>
#include <string>

#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/char/team_side.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/main/cmdline.h"
#include "game/screens/select_file.h"
#include "graphics/scene/bg.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Far more wins than a run reaches, so the survival side does not end the match by winning rounds;
// it lasts until the other side meets its own target.
constexpr int32_t kSurvivalRoundsToWin = 999999;
// Thousandths of the maximum life, the unit in which CountRound applies a recovery: 125 gives back
// 12.5 percent, and the full bonus of 275 on top makes 40 percent.
constexpr int32_t kTurnsRecoveryBase = 125;
constexpr float kTurnsRecoveryBonus = 275.0f;
constexpr float kTurnsRecoveryFactor = 0.6f;

Player* Slot(int32_t slot) {
    if (!Game || slot < 1 || slot >= int32_t(Game->players.size())) return nullptr;
    return Game->players[size_t(slot)];
}

// A team's share of life against the other: its first line-up's fighters per
// round it must win, a lone fighter's option applied to a simul line-up.
double LifeShare(const Team& team) {
    const Lineup& first = team.lineups[0];
    const int32_t wins = std::max(team.roundsToWin, 1);
    double share = double(first.memberCount) / double(wins);
    if (first.teamMode == kTeamModeSimul) {
        int32_t life = Game->settings.options.team1VS2Life;
        if (life <= 0) life = kTeam1VS2LifeDefault;
        // At a life option of 100 a pair with one round to win equals a lone fighter: 100 * 2 /
        // 200 = 1. At 150 it weighs 1.5 and gives up more life in the balance.
        share = double(life) * share / 200.0;
    }
    return share;
}

// Only the first line-up is emptied; the count of 1 keeps older ones behind it out of play.
void ClearTeam(Team* team) {
    team->currentLineup = 0;
    team->lineupCount = 1;
    team->teamSize = 0;
    team->lineups[0] = Lineup{};
    team->lineups[0].teamMode = kTeamModeSingle;
}

std::string Unquoted(TextParser* parser, const char* key) {
    std::string value;
    if (!TPGetString(parser, key, &value)) return "";
    TPUnquote(&value);
    return value;
}

// Reads a command-line character into a new entry of the character table:
// its index. A character that cannot be read ends the program.
int32_t QuickVsCharacter(const std::string& name) {
    std::string folder, file;
    // A bare name stands for a folder and a file of that name: abc becomes chars/abc/abc.def. A
    // name with a slash is a path, put under chars/ unless it already begins there.
    if (name.find_first_of("/\\") != std::string::npos) {
        PathSplit(name, &file, &folder);
        if (!StrPrefixI(name, "chars") || name.size() < 5) folder = "chars/" + folder;
    } else {
        folder = "chars/" + name + "/";
        file = name + ".def";
    }
    const std::string path = folder + file;
    TextParserPtr def(TPLoadFile(path.c_str()));
    if (!def) FatalExitf("Cannot find character: %s", path.c_str());
    CharSlot* slot = SelectPrepareCharSlot();
    if (!slot) FatalExit();
    int32_t d[4] = {0, 0, 0, 0};
    std::string displayName;
    if (TPSelectGroup(def.get(), "Info") >= 0) {
        if (const char* v = TPGetValue(def.get(), "pal.defaults"))
            TPScanValues(v, "%i,%i,%i,%i", &d[0], &d[1], &d[2], &d[3]);
        displayName = Unquoted(def.get(), "displayname");
        if (displayName.empty()) displayName = Unquoted(def.get(), "name");
    }
    // An entry outside the palette range falls back to its own position: 0,1,0,0 becomes 1,1,3,4.
    for (int32_t i = 0; i < 4; ++i)
        slot->palDefaults[i] = (d[i] >= 1 && d[i] <= kCharPalettes) ? d[i] : i + 1;
    slot->defName = file;
    slot->location = folder;
    // No select cell stands for it: the match log and the screens read its own name.
    slot->cell = -1;
    slot->displayName = displayName.substr(0, kCharNameSize - 1);
    CharTable* table = Game->charTable;
    // The old count is the new index, so the slot filled above has to be the one at that position
    // and nothing may be added in between.
    return table->count++;
}

}  // namespace

void TeamSetLife(int32_t team, int32_t reset) {
    FightVars* f = Fight();
    if (!f || team < 0 || team > 1) return;
    const Lineup& lineup = f->currentLineups[team];
    const double ratio = double(f->teams[team].lifeRatio);
    const double option = double(Game->settings.options.life);
    for (int32_t m = 0; m < lineup.memberCount && m < kLineupMembers; ++m) {
        Player* p = Slot(lineup.members[m].playerNo);
        if (!p) continue;
        // Never a maximum of 0: the bars and the round logic divide by it.
        const int32_t max =
            std::max(1, FloatToIntSat(double(p->constants.dataLife) * ratio * option / 100.0 + 0.5));
        p->lifeMax = max;
        if (p->life > max || reset) p->life = p->lifeShown = p->lifeRed = max;
    }
}

// Expects both teams and the arcade and survival sides to be filled in. The balance reads both
// targets, so it comes after the turns rules and before the survival ones; RoundReset follows them
// all, as it turns the ratios into life.
void GameSetupMatch() {
    FightVars* f = Fight();
    if (!f) return;
    RandSeedMatch(f->matchSeed);
    // An arcade run's human team keeps its persistent variables from match to match.
    if (f->arcadeSide == 1 || f->arcadeSide == 2) {
        // Side 1 gives index 1 and side 2 gives index 0: the opponents' store.
        TeamStoreClear(2 - f->arcadeSide);
    } else {
        TeamStoreClear(0);
        TeamStoreClear(1);
    }
    TeamRotateOrder(0);
    TeamRotateOrder(1);
    TeamSideReload(0);
    TeamSideReload(1);
    Team* teams = f->teams;
    for (int32_t t = 0; t < 2; ++t) {
        Team& team = teams[t];
        team.lifeRatio = 1.0f;
        team.recoveryBase = 0;
        team.recoveryBonus = 0.0f;
        team.recoveryFactor = 0.0f;
        team.lifeReset = 1;
        team.roundsToWin = f->roundConfig.matchWins;
        team.maxDrawGames = f->roundConfig.matchMaxDrawGames;
    }
    // One team with several line-ups is enough to put both under the turns rules: life carries
    // over, and the first draw already counts as a win for each.
    if (teams[0].lineupCount >= 2 || teams[1].lineupCount >= 2) {
        for (int32_t t = 0; t < 2; ++t) {
            teams[t].recoveryBase = kTurnsRecoveryBase;
            teams[t].recoveryBonus = kTurnsRecoveryBonus;
            teams[t].recoveryFactor = kTurnsRecoveryFactor;
            teams[t].lifeReset = 0;
            teams[t].maxDrawGames = 0;
        }
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t other = teams[1 - t].lineupCount;
            // A team has to beat each line-up facing it: one against three means three wins for
            // the lone side, while the other keeps the configured target.
            if (other >= 2) teams[t].roundsToWin = other;
        }
    }
    float* lastRatio = nullptr;
    const double b = LifeShare(teams[0]);
    const double c = LifeShare(teams[1]);
    if (b > 0.0 && c > 0.0) {
        // The team with the larger share loses life: 1.0 against 0.5 gives d = 2 and a ratio of
        // 0.5 for the first team.
        const double d = b / c;
        lastRatio = d >= 1.0 ? &teams[0].lifeRatio : &teams[1].lifeRatio;
        *lastRatio = float(d >= 1.0 ? 1.0 / d : d);
    }
    const int32_t s = f->survivalSide;
    if (s == 1 || s == 2) {
        Team& human = teams[s - 1];
        human.roundsToWin = kSurvivalRoundsToWin;
        const int32_t n = human.lineupCount;
        if (n < 2) {
            // One lost round ends a lone survivor's run.
            teams[2 - s].roundsToWin = 1;
        } else {
            // Three line-ups start at 0.8 of their life, with a recovery base of 125 / 3 = 41 and
            // a bonus of 275 / 2.5 = 110.
            human.lifeRatio = float(1.0 - (n - 1) * 0.1);
            lastRatio = &human.lifeRatio;
            human.recoveryBase = human.recoveryBase / n;
            human.recoveryBonus = float(double(human.recoveryBonus) / (n - 0.5));
        }
    }
    if (f->match.quickMatch && lastRatio) *lastRatio = 1.0f;

    for (int32_t slot = 1; slot <= Game->slotCount; ++slot) {
        Player* p = Slot(slot);
        if (!p) continue;
        // ResetRootPlayer carries power from round to round, so a new match has to zero it before
        // RoundReset.
        p->power = p->powerShown = 0;
        p->roundsExisted = 0;
    }
    RoundReset();
    RoundState& r = f->round;
    r.matchDecided = 0;
    r.introSkip = 0;
    r.roundNo = 1;
    r.wins[0] = r.wins[1] = 0;
    r.draws = 0;
    for (int32_t t = 0; t < 2; ++t) {
        for (int32_t k = 0; k < kWinIconSlots; ++k) r.winIcons[t][k] = r.perfect[t][k] = -1;
    }
    f->camera.shake = ShakeRecord{};
    Game->hitDefSerial = 0;
    if (f->stageBg) BgReset(f->stageBg);
    f->match.victoryQuote.clear();
    for (Team& team : f->teams) {
        for (auto& lineup : team.stores) {
            for (MemberStore& store : lineup) store.quoteChoice = -1;
        }
    }
}

// Odd player numbers fill the first team and even ones the second, so players 1 and 3 become
// members 0 and 1 of team 0.
void GameQuickVsSetup(const StartupArgs* args) {
    FightVars* f = Fight();
    if (!f || !args) return;
    for (Team& team : f->teams) ClearTeam(&team);
    for (int32_t n = 1; n <= kStartupPlayers; ++n) {
        const std::string& name = args->playerNames[n - 1];
        if (name.empty()) continue;
        Team& team = f->teams[(n - 1) % 2];
        Lineup& lineup = team.lineups[0];
        LineupMember& member = lineup.members[(n - 1) / 2];
        member = LineupMember{};
        member.playerNo = n;
        member.keyMap = (n - 1) % 2;
        member.charIndex = -1;
        // A name given earlier shares that player's table entry instead of being read again.
        for (int32_t e = 1; e < n; ++e) {
            if (args->playerNames[e - 1] == name) {
                member.charIndex = f->teams[(e - 1) % 2].lineups[0].members[(e - 1) / 2].charIndex;
                break;
            }
        }
        if (member.charIndex < 0) member.charIndex = QuickVsCharacter(name);
        const CharSlot& slot = Game->charTable->slots[size_t(member.charIndex)];
        // The defaults count from 1, a member's palette from 0.
        member.palette = slot.palDefaults[n - 1] - 1;
        if (args->palette[n - 1] != -1) member.palette = args->palette[n - 1];
        ++lineup.memberCount;
        if (lineup.memberCount >= 2) {
            lineup.teamMode = kTeamModeSimul;
            lineup.partnerRule = 1;
            f->gameType = kGameNormal;
        }
        ++team.teamSize;
        f->match.inputSide[n - 1] = (n - 1) % 2;
    }
    // TeamSetLife and the round code work on this copy, so it is taken once the members are
    // complete.
    for (int32_t t = 0; t < 2; ++t) f->currentLineups[t] = f->teams[t].lineups[0];
    f->roundConfig.matchWins = args->rounds;
    if (!args->stage.empty()) f->stagePath = "stages/" + args->stage + ".def";
}

void GameDemoSetup() {
    FightVars* f = Fight();
    if (!f) return;
    for (Team& team : f->teams) ClearTeam(&team);
    f->gameType = kGameNormal;
    f->arcadeSide = 0;
    // Neither a survival run before it nor the fights since count for the demo.
    f->survivalSide = 0;
    f->demo.fightTick = 0;
    const CharTable* table = Game->charTable;
    for (int32_t n = 1; n <= 2; ++n) {
        Team& team = f->teams[(n - 1) % 2];
        LineupMember& member = team.lineups[0].members[0];
        member = LineupMember{};
        member.playerNo = n;
        member.keyMap = (n - 1) % 2;
        member.charIndex = -1;
        // Drawn from the global generator, since GameSetupMatch reseeds the match one; an empty
        // table leaves -1 and palette 0.
        if (table && table->count > 0) member.charIndex = RandNextGlobal() % table->count;
        member.palette =
            member.charIndex >= 0 ? SelectPickPalette(member.charIndex, RandNextGlobal() % 12) : 0;
        ++team.lineups[0].memberCount;
        ++team.teamSize;
        f->match.inputSide[n - 1] = (n - 1) % 2;
    }
    for (int32_t t = 0; t < 2; ++t) f->currentLineups[t] = f->teams[t].lineups[0];
    f->stagePath.clear();
}
