/*
 * Feeds made-up input to the engine and runs the engine around it. Pushed events wait in SDL's
 * queue until SysPollEvents takes them, and PollCaptured then reads the resulting codes. SDL must
 * be started before an event is pushed or a pad attached. SetUp starts SDL, the game variables,
 * the keyboard and the input engine in that order, and TearDown stops SDL last.
 */
#include "tests/support/input_events.h"

#include <gtest/gtest.h>

#include "services/config/key_config.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

void InputTestSdlStart() {
    // A failed ASSERT returns from this helper only; the caller carries on.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Drop what start-up itself queued (device-added events and the like).
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void InputTestSdlStop() {
    SDL_Quit();
}

void PushKey(SDL_Keycode sym, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    // The scancode is derived from the current keyboard layout, so both key fields describe the
    // same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    // SDL returns 1 when the event is queued, 0 when a filter drops it and a negative number on
    // error, so only 1 passes.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushKeyTap(SDL_Keycode sym) {
    PushKey(sym, true);
    PushKey(sym, false);
}

void PushWindowEvent(Uint8 windowEvent, int32_t data1, int32_t data2) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

int AttachVirtualPad(int axes, int hats, int buttons) {
    // SDL takes buttons before hats, the reverse of this helper's parameters.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    // Not a game controller: SDL would rest its trigger axes at the far end.
    // The attach queues a device-added event, which the engine drops anyway.
    return index;
}

void SetPadAxis(SDL_Joystick* joystick, int axis, int16_t value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, value), 0) << SDL_GetError();
}

void SetPadHat(SDL_Joystick* joystick, int hat, uint8_t bits) {
    ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, hat, bits), 0) << SDL_GetError();
}

void SetPadButton(SDL_Joystick* joystick, int button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
}

void InputEngineTest::SetUp() {
    InputTestSdlStart();
    game_ = new GameVars();
    Game = game_;
    ASSERT_EQ(KbdInit(), 1);
    // Lets key releases be queued as well as presses; InputTestResetDevices sets it back to 1.
    KbdIgnoreReleases = 0;
    InputSetDefaultKeys();
    ASSERT_EQ(InputInit(), 1);
}

void InputTestResetDevices() {
    // Needs SDL still running, which is why TearDown calls this before it quits SDL.
    InputDeinit();
    PadDeinit();
    KbdClear();
    KbdStarted = 0;
    KbdCallback = nullptr;
    KbdIgnoreReleases = 1;
    KbdPauseByte = 0;
    QuitRequested = 0;
    for (uint8_t& s : InputMergedStates) s = 0;
    ServicesImport = ServicesImports{};
}

void InputEngineTest::TearDown() {
    InputTestResetDevices();
    LogReset();
    // Cleared before the delete so that the global never points at freed variables.
    Game = nullptr;
    delete game_;
    InputTestSdlStop();
}

std::vector<int32_t> InputEngineTest::PollCaptured() {
    // Polls once and then empties the ring, so codes already returned do not come back in a later
    // call.
    SysPollEvents();
    std::vector<int32_t> out;
    while (InputCaptureHasEvent()) out.push_back(InputCapturePop());
    return out;
}
