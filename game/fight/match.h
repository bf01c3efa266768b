// The match flow: everything between the title menu and a fight. One match
// (GameRunMatch) logs itself, loads the stage, sets up both teams and their
// life, runs the game loop and shows what its outcome asks for; the main loop
// runs the menus, the select and VS screens and the matches over and over.
// Also the quick match of the command line, the demo fight, the posing
// scenes, the victory quote and the match log.
#pragma once

#include <cstdint>
#include <string>

struct StartupArgs;

// Characters kept of a victory quote.
constexpr size_t kVictoryQuoteMax = 1023;
constexpr size_t kMatchLogNameMax = 511;
// The life of a lone fighter against a team, in per cent, when the option gives none.
constexpr int32_t kTeam1VS2LifeDefault = 200;

// The match flow's own part of the fight's record (Fight()->match).
struct MatchState {
    std::string victoryQuote;  // at most kVictoryQuoteMax characters
    // The match log of the command line: written when the flag is set.
    int32_t matchLog = 0;
    std::string matchLogFile;  // at most kMatchLogNameMax characters
    int32_t backToSelect = 0;  // the continue screen asks for the select screen
    int32_t quickMatch = 0;    // one match from the command line, no menus
    // Which controller each of players 1 to 4 reads.
    int32_t inputSide[4] = {1, 2, 1, 2};
};

// Menu mode 1: the menus and screens; 0: the quick match only. The result of
// the last match run.
int32_t GameMainLoop(int32_t menuMode);
// What follows the title menu's choice of item (the menu mode of the run) by
// player: the select screen, the matches with their screens, again and again
// in the modes that return to the select screen, until the run goes back to
// the title. Without menu mode (the quick match) one match and no screens.
// The result of the last match run.
int32_t GameMenuItemRun(int32_t menuMode, int32_t item, int32_t player);
// Both teams from the command line's names; a character that cannot be read
// ends the program.
void GameQuickVsSetup(const StartupArgs* args);
void GameDemoSetup();
// 1, or 0 when the stage, the teammate faces or the game loop failed.
int32_t GameRunMatch();
void GameSetupMatch();
void GameUnloadMatch();
// 1, or 0 when the stage or the teammate faces failed.
int32_t GameReloadMatch();
void GameWinScreen();
void GameSurvivalResults();
void GameChooseVictoryQuote();
// Team index 0 or 1: each member's maximum life from its character, the
// team's life ratio and the life option; reset gives them full life.
void TeamSetLife(int32_t team, int32_t reset);
void MatchLogStart();
void MatchLogRound();
// The name the match log and the screens show for a character of the table:
// its select cell's, or for one without a cell its own display name.
std::string MatchCharDisplayName(int32_t charIndex);
