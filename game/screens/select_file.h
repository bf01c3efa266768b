// The select file: the characters of the select grid with their arcade
// settings, read into the character table; the stage list; the arcade order
// drawn from the table for each arcade run; and the palette bookkeeping that
// keeps two players of one character on different palettes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/select_cell.h"
#include "services/text/parser.h"

struct CharSlot;
struct Team;

constexpr int32_t kStageDisplayNameMax = 79;
constexpr int32_t kArcadeOrderGroups = 10;
constexpr int32_t kArcadeOrderSpare = 30;  // the order's room beyond the table's capacity
constexpr int32_t kArcadePeekMax = 16;     // opponents of one match at most: 4 line-ups of 4

struct StageListEntry {
    std::string path;
    std::string displayName;
};

// Character indexes ended by -1; consecutive entries, as many as the opponent
// team has members, make one match.
struct ArcadeOrder {
    std::vector<int32_t> entries;  // room for the table's capacity + 30
    int32_t length = 0;
    int32_t progress = 0;  // the first entry of the current match
    int32_t matches = 0;   // matches played in the run
};

struct SelectVars {
    // The select grid, sized by the motif (SelectCellsAlloc), filled by SelectLoad.
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<SelectCell> cells;
    // The motif's localcoord width, which portraits are scaled to.
    int32_t motifWidth = 320;
    std::vector<StageListEntry> stages;
    ArcadeOrder arcade;
    // Per order group: matches against a lone fighter, and against a team.
    int32_t arcadeMaxMatches[kArcadeOrderGroups] = {};
    int32_t teamMaxMatches[kArcadeOrderGroups] = {};
    // The select file between SelectOpen and SelectLoad.
    TextParserPtr parser;
};

// Game->select: made by the start-up with the game variables; 1, or 0 out of
// memory. Freeing it frees the cells' portraits and the stage list too.
int SelectVarsCreate();
void SelectVarsFree();
SelectVars* Select();  // null before SelectVarsCreate (or without Game)

// Makes rows x columns empty cells (the old ones and their portraits freed);
// 1, or 0 out of memory. Rows and columns below 1 give no cells.
int SelectCellsAlloc(int32_t rows, int32_t columns);
void SelectCellsFree();

// Makes the character table (32 entries) and the arcade order (62); 1, or 0
// with "Out of memory".
int SelectAllocCharTable();
// Frees the table, its loaded characters' entries and the arcade order.
void SelectFreeCharTable();
// Room for one more entry at the table's end, growing the table by 8 and the
// arcade order with it; the entry is cleared (boss -1). The caller counts it
// in. Null with "Out of memory".
CharSlot* SelectPrepareCharSlot();
// Frees the stage list.
void SelectFreeStages();

// Finds the select file (beside the motif first) and parses it; 1, or 0 with
// the reason in ErrorMessage.
int SelectOpen(const char* name);
// Reads the opened select file into the cells, the character table and the
// stage list, then releases it; 1, or 0 with the reason in ErrorMessage.
int SelectLoad();

// Takes a palette of the character for a player who wants palette index
// wanted (0 to 11): that one when it is free, else (from the first half's
// place of it) the next free one of the first six, then of the last six,
// else 0. The index taken; a player who gives one up sets its bit again.
int32_t SelectPickPalette(int32_t character, int32_t wanted);
// Every character's palettes become free again.
void SelectResetChars();

// The arcade order of a run, drawn for the opponents of the human's side (the
// arcade side); nothing without an arcade side.
void ArcadeBuildOrder();
// Shuffles the table into the order: by group 0 to 9, at most opponents x
// maxMatches[group] characters of each, a group's share made a whole number
// of matches by repeating some of its own.
void ArcadeShuffleOrder(ArcadeOrder* order, int32_t opponents, const int32_t* maxMatches);
// Places the order's entries from the progress index on into the opponent
// team's member slots: the last character placed, or -1.
int32_t ArcadeNextOpponents();
// The entries from the progress index the opponents' member slots take.
int32_t ArcadeMatchOpponentCount();
// The characters of this match's opponents (of the next match's with
// following set) into out (room for kArcadePeekMax): their count, 0 once the
// order is used up.
int32_t ArcadePeekOpponents(int32_t* out, int32_t following);
// Fills a team with two line-ups of random computer-controlled characters of
// the first line-up's size for side (0 or 1). With keepCurrent both are
// drawn; without it the second moves up and only a new second is drawn.
void TeamFillRandom(Team* team, int32_t side, int32_t keepCurrent);
