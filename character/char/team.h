// The two teams of a match and their line-ups, as the match flow fills them,
// the rounds read them and the character cache makes their players from them.
#pragma once

#include <cstdint>

constexpr int32_t kTeamLineups = 4;
constexpr int32_t kLineupMembers = 4;

// Team modes of a line-up.
constexpr int32_t kTeamModeSingle = 0;
constexpr int32_t kTeamModeSimul = 1;
constexpr int32_t kTeamModeTurns = 3;

struct LineupMember {
    int32_t playerNo;   // 1 to 4: side 1 uses 1 and 3, side 2 uses 2 and 4
    int32_t charIndex;  // -1 none
    int32_t palette;    // 0-based
    int32_t keyMap;     // 0 for players 1 and 3, 1 for players 2 and 4
    int32_t aiControlled;
};

struct Lineup {
    int32_t teamMode;
    // How members beyond the first are chosen: 0 a computer partner, 1 picked
    // by the other player, 2 all computer-controlled. The fight does not read it.
    int32_t partnerRule;
    int32_t memberCount;  // 0 to 4
    LineupMember members[kLineupMembers];
};

// What a member keeps from round to round and match to match: its variables
// from the persist indexes on (copied when its player is freed, back when it is
// made) and its victory-quote choice.
constexpr int32_t kMemberStoreVars = 60;
constexpr int32_t kMemberStoreFvars = 40;
struct MemberStore {
    int32_t vars[kMemberStoreVars];
    float fvars[kMemberStoreFvars];
    int32_t quoteChoice;  // -1 none
};

struct Team {
    int32_t currentLineup;
    int32_t lineupCount;  // 1 to 4
    int32_t teamSize;
    Lineup lineups[kTeamLineups];
    MemberStore stores[kTeamLineups][kLineupMembers];  // by line-up and member
    int32_t recoveryBase;
    float recoveryBonus;
    float recoveryFactor;
    int32_t lifeReset;
    float lifeRatio;
    int32_t roundsToWin;
    int32_t maxDrawGames;
    float startLifeFraction;  // average life fraction at round start
};
