// Synthetic input for tests: SDL2 events pushed into SDL's own queue, so that
// they take the engine's real path through the event pump, and SDL2 virtual
// joysticks whose axes, hats and buttons the test sets.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "tests/support/temp_dir.h"

// Starts SDL's video (dummy driver in tests) and joystick parts; stops them.
void InputTestSdlStart();
void InputTestSdlStop();
// Stops the input engine and the pads and puts every device global back to
// its state at program start (the keyboard not started).
void InputTestResetDevices();

void PushKey(SDL_Keycode sym, bool down, bool repeat = false);
void PushKeyTap(SDL_Keycode sym);  // press and release
void PushWindowEvent(Uint8 windowEvent, int32_t data1 = 0, int32_t data2 = 0);
void PushQuit();

// Attaches a virtual joystick; the device index, or -1.
int AttachVirtualPad(int axes, int hats, int buttons);
// Set a virtual control of an opened joystick; the events follow on the next poll.
void SetPadAxis(SDL_Joystick* joystick, int axis, int16_t value);
void SetPadHat(SDL_Joystick* joystick, int hat, uint8_t bits);
void SetPadButton(SDL_Joystick* joystick, int button, bool down);

// A started keyboard and input engine over a fresh GameVars with the built-in
// keys, releases queued, in a fresh working folder (the status log goes there).
// Pads are left to the test. Everything is stopped and reset afterwards.
struct GameVars;

class InputEngineTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Polls SDL's queue and returns the capture ring's codes.
    std::vector<int32_t> PollCaptured();
    GameVars* game_ = nullptr;
};
