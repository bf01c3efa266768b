// Synthetic input for tests: SDL2 events pushed into SDL's own queue, so that
// they take the engine's real path through the event pump, and SDL2 virtual
// joysticks whose axes, hats and buttons the test sets.
#pragma once

#include <SDL.h>

#include <cstdint>

// Starts SDL's video (dummy driver in tests) and joystick parts; stops them.
void InputTestSdlStart();
void InputTestSdlStop();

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
