// Scripted input for the menu screens: one entry per tick, fed through the
// menus' tick hook, each press released on the following tick, so that the
// key ring and the mapped buttons stay in step.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/support/screen_world.h"

struct MenuStep {
    SDL_Keycode key = 0;     // pressed this tick, 0 none
    int32_t padButton = -1;  // of `joystick`, -1 none
    SDL_Joystick* joystick = nullptr;
};

class MenuScreenTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Appends one tap per key, each followed by a quiet tick.
    void Keys(std::initializer_list<SDL_Keycode> keys);
    void Idle(int32_t ticks);
    void PadTap(SDL_Joystick* joystick, int32_t button);
    // The motif's first loaded font as the small, debug and options fonts, so that
    // the screens print their texts.
    void UseMotifFont();
    // What the status log holds so far.
    static std::string LogText();

public:
    // Ticks the hook has run; the script ends the screen with a closed
    // window once it has run this many ticks past its end.
    static int32_t ticks_;
    static int32_t spare_;
    static std::deque<MenuStep> steps_;
    // Called with the tick number before each tick's input, when set: the
    // frame buffer then holds the previous tick's frame.
    static std::function<void(int32_t)> onTick_;
};
