// The select screen: the players choose their team modes, fighters, palettes
// and the stage. Each player runs a short program of steps (team menu, pick
// fighters, set up the other side, pick the stage) written for the menu mode;
// both programs run side by side, a step at a time, until both have ended.
#pragma once

#include <cstdint>

#include "game/fight/team.h"

constexpr int32_t kSelectSteps = 10;
constexpr int32_t kSelectStepParams = 9;

// Step kinds.
constexpr int32_t kSelectStepEmpty = 0;
constexpr int32_t kSelectStepTeamMenu = 1;
constexpr int32_t kSelectStepPick = 2;
constexpr int32_t kSelectStepSetup = 3;
constexpr int32_t kSelectStepStage = 4;
constexpr int32_t kSelectStepEnd = 5;
constexpr int32_t kSelectStepEndAlt = 6;

// Team-menu parameters: allowed modes, default item, layout side, target step, reserved.
constexpr int32_t kTeamMenuSingle = 1;
constexpr int32_t kTeamMenuSimul = 2;
constexpr int32_t kTeamMenuTag = 4;
constexpr int32_t kTeamMenuTurns = 8;
// Team-menu item codes (the Tag mode's is the one line-ups never hold).
constexpr int32_t kTeamItemTag = 2;

// Pick and set-up parameters: side, team mode, number of fighters, partner rule.
constexpr int32_t kPartnerComputer = 0;
constexpr int32_t kPartnerOtherPlayer = 1;
constexpr int32_t kPartnerAllComputer = 2;

struct SelectStep {
    int32_t kind;
    int32_t params[kSelectStepParams];
};

struct SelectProgram {
    SelectStep steps[kSelectSteps];
    int32_t count;
    int32_t current;
    int32_t entered;  // the current step has started
    int32_t ticks;    // spent in the current step
};

struct SelectMember {
    int32_t side;
    int32_t aiControlled;
    int32_t inputPlayer;  // whose input picks it
    int32_t startColumn;  // -1 none
    int32_t startRow;
};

struct SelectPick {
    int32_t side;
    int32_t column;  // the cursor
    int32_t row;
    int32_t shownColumn;  // the cell whose character is shown
    int32_t shownRow;
    int32_t picked;
    int32_t toPick;
    int32_t autoTimer;  // -1 off
    int32_t step;
    SelectMember members[kLineupMembers];
};

struct SelectTeamItem {
    int32_t code;  // 0 Single, 1 Simul, 2 Tag, 3 Turns
    const char* name;
    int32_t value;
    int32_t min;
    int32_t max;
};

struct SelectTeamMenu {
    SelectTeamItem items[4];
    int32_t count;
    int32_t current;
    int32_t shown;
    int32_t layoutSide;  // 0 or 1: whose [Select Info] team-menu settings
};

// A cursor of one member of a side: cells as column and row and as
// row * columns + column (-1 unset).
constexpr int32_t kSelectCursorNone = 0;
constexpr int32_t kSelectCursorActive = 1;
constexpr int32_t kSelectCursorDone = 2;
struct SelectCursor {
    int32_t column;
    int32_t row;
    int32_t shownColumn;
    int32_t shownRow;
    int32_t cell;
    int32_t shownCell;
    int32_t state;
    int32_t player;  // whose cursor: its elements are that player's
};

struct SelectFlash {
    int32_t column;
    int32_t row;
    int32_t countdown;
    int32_t duration;
};

struct SelectStageChoice {
    int32_t index;  // into the stage list, -1 random
    int32_t done;
    int32_t shown;
};

struct SelectScreen {
    int32_t menuMode;
    int32_t player;  // who chose the mode
    SelectProgram programs[2];
    SelectPick picks[2];
    SelectTeamMenu menus[2];
    SelectCursor cursors[2][kLineupMembers];  // by side and member
    SelectFlash flashes[2];
    SelectStageChoice stage;
    int32_t stageStepRan;
    Team teams[2];  // the working teams
    int32_t sideComplete[2];
    int32_t tick;           // ticks since the screen began
    int32_t fadeOutTick;    // the tick the fade-out began, -1 not yet
    int32_t autoSelect;     // demo or stress test: every choice at random
    int32_t returning;      // back from a match: the team menus confirm at once
    int32_t randomSwitch;   // ticks between random-cell changes
    int32_t lastRandom[2];  // character shown last by each player's random cell
    int32_t backedOut;
    int32_t lastKey;  // this tick's key, for F12 after the frame
};

// The screen of the running SelectRun.
extern SelectScreen SelectState;

// 1 with both teams and the stage chosen, 0 when the players backed out.
int32_t SelectRun(int32_t menuMode, int32_t player);
// SelectRun's parts: the start, one tick (1 while the screen goes on), one
// frame and the end (the result).
void SelectBegin(int32_t menuMode, int32_t player);
int32_t SelectTick();
void SelectDraw();
int32_t SelectEnd();

void SelectSetupSteps(int32_t player, int32_t menuMode, SelectProgram* programs);
void SelectStepInit(int32_t player, SelectProgram* programs, int32_t step);
void SelectLineupInit(int32_t lineupCount, Team* team, int32_t side, int32_t teamMode, int32_t members);
void SelectTeamMenuItems(int32_t player, SelectProgram* programs, int32_t step);
// Moves the cursor of cursorPlayer by the bits of inputPlayer: the palette
// index the buttons pick (6 more with Start held), or -1.
int32_t SelectMoveCursor(int32_t bits, int32_t inputPlayer, int32_t* column, int32_t* row,
                         int32_t cursorPlayer);
// direction 1 for side 1's layout, -1 mirrored: the current item when a
// button confirms it, else -1.
int32_t SelectTeamMenuInput(SelectTeamMenu* menu, int32_t bits, int32_t direction);
