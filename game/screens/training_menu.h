// The training menu over a paused training fight: three pages chosen by the
// dummy's control ("Cooperative", "AI", "Manual"), each with its settings of
// the dummy, moved through with the human's direction buttons.
#pragma once

#include <cstdint>

// One input code of this tick (0 every tick besides the real ones): 1 when the
// game should be unpaused (an attack or Start button with the menu open).
int32_t MenuTrainingInput(int32_t code);
// The menu's box over the paused game.
void MenuTrainingDraw();
// The menu's state at the start of a match (and on the switch into or out of
// training): the first item, shown when the game type is training.
void MenuTrainingReset();
