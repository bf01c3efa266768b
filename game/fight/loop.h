// The game loop: one fight or posing scene, tick by tick, with frame pacing,
// skipping, speed, pause and single step, the hotkey pass, the fight tick and
// the drawing of every layer in its fixed order.
#pragma once

#include <cstdint>

// screenMode: 4 a fight, 6 the win screen, 7 the survival results. 1 when
// the loop ended normally, 0 when a requested match reload failed.
int32_t GameLoop(int32_t screenMode);
// The hotkey pass, once per tick before the fight advances: pause toggle,
// events (each also handed to the training menu), Esc and a closed window,
// the demo fight's end on a key, the debug keys, single step and
// screenshots; fills the game's event ring.
int32_t GameHandleKeys();
