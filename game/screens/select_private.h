// What the select screen's files share: the grid's cells and the steps that
// the program runner calls.
#pragma once

#include <cstdint>

#include "game/screens/screen_frame.h"
#include "game/screens/select_file.h"
#include "game/screens/select_screen.h"

// The cell at (column, row), null outside the grid; its index, -1 outside.
const SelectCell* SelectCellAt(int32_t column, int32_t row);
int32_t SelectCellIndex(int32_t column, int32_t row);
// The cursor record of the member the player is picking takes its cells.
void SelectSyncCursor(int32_t player);

// One tick of a step of the player's program: 1 when the step is done. A
// step that ends on the tick's input takes it (its bits are cleared), so the
// next step, starting in the same tick, does not act on it again.
int32_t SelectRunTeamMenu(int32_t player, SelectProgram* programs, int32_t step, ScreenInput* in);
int32_t SelectRunPick(int32_t player, SelectProgram* programs, int32_t step, ScreenInput* in);
int32_t SelectRunSetup(int32_t player, const SelectProgram* programs, int32_t step);
int32_t SelectRunStage(int32_t player, const SelectProgram* programs, ScreenInput* in);
