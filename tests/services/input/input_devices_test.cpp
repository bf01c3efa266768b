/*
 * Feeds synthetic SDL events to the keyboard, window and joystick handling and checks the rings,
 * state tables, callbacks and flags they leave behind. The usual path is to push an event, let
 * SysPollEvents pump it, then drain a ring and compare the codes in order. A pad code is 32 * pad
 * + virtual index + 1, with 0x100 set on a release, while key releases carry 0x200. Virtual
 * indices run over the axis sides first, then four per hat, then the buttons. The pad tests attach
 * their joysticks before PadInit, which numbers them in that order.
 */
#include "services/input/input_devices.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/core/gamevars.h"
#include "services/imports.h"
#include "tests/support/input_events.h"

namespace {

// Pops until the ring answers 0, its sign for empty, so each check also leaves the ring empty for
// the next one.
std::vector<int32_t> DrainKeys() {
    std::vector<int32_t> out;
    while (int32_t c = KbdQueuePop()) out.push_back(c);
    return out;
}

std::vector<int32_t> DrainPads() {
    std::vector<int32_t> out;
    while (int32_t c = PadQueuePop()) out.push_back(c);
    return out;
}

using Codes = std::vector<int32_t>;

// Each test gets a fresh GameVars behind the global Game and a started keyboard that queues
// releases. Game is cleared before the object is deleted, so the global never points at freed
// memory.
class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputTestSdlStart();
        game_ = new GameVars();
        Game = game_;
        ASSERT_EQ(KbdInit(), 1);
        KbdIgnoreReleases = 0;
    }
    void TearDown() override {
        InputTestResetDevices();
        Game = nullptr;
        delete game_;
        InputTestSdlStop();
    }
    GameVars* game_ = nullptr;
};

TEST_F(InputDevicesTest, KeysGoThroughThePumpIntoTableAndRing) {
    EXPECT_EQ(KbdInit(), 0);  // already started
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_LEFT, true, /*repeat=*/true);
    PushKey(SDLK_a, true);
    SysPollEvents();
    // The table holds the current state, so it has to be read between the two polls; after the
    // release is pumped the entry is 0 again. The ring keeps the history of both.
    EXPECT_EQ(KbdKeyTable[276], 1);
    EXPECT_EQ(KbdKeyTable[int('a')], 1);
    PushKey(SDLK_LEFT, false);
    SysPollEvents();
    EXPECT_EQ(KbdKeyTable[276], 0);
    // The repeat is dropped; the release is marked with 0x200.
    EXPECT_EQ(DrainKeys(), (Codes{276, 'a', 276 | 0x200}));

    // With releases switched off only presses are queued.
    KbdIgnoreReleases = 1;
    // The release is missing from the ring but must still clear the table entry, or the key would
    // look held.
    PushKeyTap(SDLK_b);
    SysPollEvents();
    EXPECT_EQ(DrainKeys(), (Codes{'b'}));
    EXPECT_EQ(KbdKeyTable[int('b')], 0);
}

TEST_F(InputDevicesTest, CallbackSeesEveryChangeUnknownKeysNothing) {
    // Static because a lambda that converts to a plain function pointer cannot capture a local.
    static std::vector<std::pair<int32_t, int32_t>> seen;
    seen.clear();
    KbdCallback = [](int32_t code, int32_t pressed) { seen.push_back({code, pressed}); };
    KbdIgnoreReleases = 1;
    PushKeyTap(SDLK_RETURN);
    PushKeyTap(SDLK_AUDIONEXT);  // no classic code
    SysPollEvents();
    // KbdIgnoreReleases filters the ring only: the callback still gets Return's release as {13,
    // 0}.
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{13, 1}, {13, 0}}));
    EXPECT_EQ(DrainKeys(), (Codes{13}));
}

// The press flips the byte and the release leaves it alone. If both flipped it, one tap would end
// at 0 instead of 1.
TEST_F(InputDevicesTest, PauseTogglesOnPressOnly) {
    PushKeyTap(SDLK_PAUSE);
    SysPollEvents();
    EXPECT_EQ(KbdPauseByte, 1);
    EXPECT_EQ(DrainKeys(), (Codes{19, 19 | 0x200}));
    PushKeyTap(SDLK_PAUSE);
    SysPollEvents();
    EXPECT_EQ(KbdPauseByte, 0);
}

TEST_F(InputDevicesTest, FullKeyRingKeepsTheNewest255) {
    const SDL_Keycode keys[] = {SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_e, SDLK_f, SDLK_g};
    Codes expected;
    for (int i = 0; i < 300; ++i) {
        SDL_Keycode k = keys[i % 7];
        PushKey(k, true);
        // Of 300 presses the oldest 45 are lost. The first survivor is i = 45, and 45 % 7 = 3
        // gives 'd'. With a cycle of seven keys, a ring that is off by one shifts every expected
        // code.
        if (i >= 45) expected.push_back(int32_t(k));
    }
    SysPollEvents();
    EXPECT_EQ(DrainKeys(), expected);
}

TEST_F(InputDevicesTest, RingIsSilentBeforeTheKeyboardStarts) {
    KbdStarted = 0;
    KbdQueuePush('x');
    EXPECT_EQ(KbdQueuePop(), 0);
}

TEST_F(InputDevicesTest, QuitFocusAndResize) {
    static int32_t w = 0, h = 0;
    ServicesImport.gfxResizeVideo = [](int32_t width, int32_t height) {
        w = width;
        h = height;
    };
    // Starts at 1 so that the 0 seen after the poll can only come from the focus event.
    game_->windowHasFocus = 1;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED, 1024, 768);
    SysPollEvents();
    EXPECT_EQ(game_->windowHasFocus, 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(QuitRequested, 0);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushQuit();
    SysPollEvents();
    EXPECT_EQ(game_->windowHasFocus, 1);
    EXPECT_EQ(QuitRequested, 1);
}

// A successful switch zeroes the key through the pointer and clears skipDraw and skipCounter. The
// Alt press is pumped first because the toggle is decided by the held state of Alt, not by an
// argument.
TEST_F(InputDevicesTest, AltReturnSwitchesFullScreenAndConsumesTheKey) {
    static int calls = 0;
    static int32_t result = 1;
    calls = 0;
    ServicesImport.gfxToggleFullscreen = [] {
        ++calls;
        return result;
    };
    // Return alone passes.
    int32_t key = 13;
    SysAltEnterToggle(&key);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(calls, 0);

    for (SDL_Keycode alt : {SDLK_LALT, SDLK_RALT}) {
        PushKey(alt, true);
        SysPollEvents();
        result = 1;
        game_->skipDraw = 1;
        game_->skipCounter = 3;
        key = 13;
        SysAltEnterToggle(&key);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(game_->skipDraw, 0);
        EXPECT_EQ(game_->skipCounter, 0);
        // A failed switch leaves the key for the caller.
        result = 0;
        key = 13;
        SysAltEnterToggle(&key);
        EXPECT_EQ(key, 13);
        // Other keys with Alt are not the switch.
        key = 'a';
        SysAltEnterToggle(&key);
        EXPECT_EQ(key, 'a');
        PushKey(alt, false);
        SysPollEvents();
    }
    // Two calls per Alt, one that succeeds and one that fails; 'a' and Return without Alt never
    // reach the import.
    EXPECT_EQ(calls, 4);
}

// Pads: virtual joysticks through the real pump.
class PadTest : public InputDevicesTest {
protected:
    // Valid only after PadInit has opened the pad; the handle is null again after PadDeinit.
    SDL_Joystick* Pad(int pad) { return PadRecords[pad].joystick; }
    void Poll() { SysPollEvents(); }
};

TEST_F(PadTest, NoJoystickLeavesPadsOff) {
    EXPECT_EQ(PadInit(), 0);
    EXPECT_EQ(PadEnabled, 0);
    PadQueuePush(5);
    EXPECT_EQ(PadQueueHasEvent(), 0);
    EXPECT_EQ(PadQueuePop(), 0);
    PadDeinit();  // a no-op
}

TEST_F(PadTest, APadWithoutControlsDoesNotHideTheNext) {
    AttachVirtualPad(0, 0, 0);
    AttachVirtualPad(2, 0, 3);
    // The empty pad adds nothing to the count: 2 axes * 2 sides + 3 buttons = 7. It still keeps
    // number 0, so the second pad's first button is 32 + 4 + 1 = 37.
    EXPECT_EQ(PadInit(), 7);
    EXPECT_EQ(PadEnabled, 1);
    SetPadButton(Pad(1), 0, true);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{32 + 5}));
}

TEST_F(PadTest, FullPadRingKeepsTheNewest255) {
    AttachVirtualPad(0, 0, 4);
    ASSERT_GT(PadInit(), 0);
    Codes expected;
    for (int32_t i = 0; i < 300; ++i) {
        // Codes 1 to 4 alternate between a group of presses and a group of releases, so the
        // pattern repeats only every 8 pushes. PadInit must have succeeded first, since a ring
        // with pads off takes nothing.
        int32_t code = (i % 4) + 1 + ((i & 4) ? 0x100 : 0);
        PadQueuePush(code);
        if (i >= 300 - 255) expected.push_back(code);
    }
    EXPECT_EQ(DrainPads(), expected);
}

// A jump from one side to the other within one poll must let go of the old side first, so that
// both directions are never held at once. PadState is indexed by the code, not by the virtual
// index.
TEST_F(PadTest, StickSweepReleasesBeforeItPresses) {
    AttachVirtualPad(2, 1, 12);
    ASSERT_EQ(PadInit(), 2 * 2 + 4 + 12);
    ASSERT_EQ(PadEnabled, 1);
    SDL_Joystick* j = Pad(0);
    SetPadAxis(j, 0, 32767);  // stick right
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{4}));
    EXPECT_NE(PadState[4], 0);
    SetPadAxis(j, 0, -32768);  // straight to the left
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{4 | 0x100, 3}));
    EXPECT_EQ(PadState[4], 0);
    EXPECT_NE(PadState[3], 0);
    // The second axis is the vertical one: virtual 0 up, 1 down.
    SetPadAxis(j, 1, -20000);
    Poll();
    SetPadAxis(j, 1, 20000);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{1, 1 | 0x100, 2}));
}

TEST_F(PadTest, StickDeadZoneIsInclusive) {
    AttachVirtualPad(2, 0, 4);
    ASSERT_GT(PadInit(), 0);
    SDL_Joystick* j = Pad(0);
    struct Step {
        int16_t value;
        Codes codes;
    };
    // The steps build on each other: a value inside the zone gives a release only if the step
    // before had left it. 16000 is still at rest, 16001 presses code 4, and going back to 16000
    // releases it.
    const Step steps[] = {
        {16000, {}},   {16001, {4}},          {16000, {4 | 0x100}}, {-16000, {}},
        {-16001, {3}}, {-16000, {3 | 0x100}}, {32767, {4}},         {0, {4 | 0x100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        SetPadAxis(j, 0, s.value);
        Poll();
        EXPECT_EQ(DrainPads(), s.codes);
    }
}

TEST_F(PadTest, HatsAndButtonsFollowTheAxes) {
    // 2 axes, 1 hat, 12 buttons: hat gives 5 to 8, buttons 9 to 20.
    AttachVirtualPad(2, 1, 12);
    // A second pad with two hats: its hats 37 to 44, buttons from 45.
    AttachVirtualPad(2, 2, 4);
    ASSERT_GT(PadInit(), 0);
    ASSERT_EQ(PadCount, 2);
    SDL_Joystick* a = Pad(0);
    SDL_Joystick* b = Pad(1);

    SetPadHat(a, 0, SDL_HAT_UP);
    Poll();
    SetPadHat(a, 0, SDL_HAT_RIGHTDOWN);
    Poll();
    SetPadHat(a, 0, SDL_HAT_LEFT);
    Poll();
    // Hat directions are handled in the order up, down, left, right, with presses and releases
    // mixed, unlike the axis. Going from right-down to left therefore gives down released, left
    // pressed, right released.
    EXPECT_EQ(DrainPads(), (Codes{5, 5 | 0x100, 6, 8, 6 | 0x100, 7, 8 | 0x100}));

    SetPadButton(a, 0, true);
    SetPadButton(a, 11, true);
    Poll();
    SetPadButton(a, 0, false);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{9, 20, 9 | 0x100}));

    SetPadHat(b, 1, SDL_HAT_UP);
    Poll();
    SetPadButton(b, 0, true);
    Poll();
    // Pad 1 has 4 axis sides, so its second hat's up is virtual 8 and code 32 + 9. Its 8 hat
    // directions put button 0 at virtual 12, code 32 + 13.
    EXPECT_EQ(DrainPads(), (Codes{32 + 9, 32 + 13}));
}

TEST_F(PadTest, VirtualIndex31AndUpGivesNothing) {
    // Buttons: 2 axes + 1 hat put button b at virtual 8 + b; 23 would be 31.
    AttachVirtualPad(2, 1, 30);
    // Axes: axis 15 has its positive side at virtual 31.
    AttachVirtualPad(16, 0, 2);
    // Hats: 15 axes put the hat's up at 30 and its down at 31.
    AttachVirtualPad(15, 1, 1);
    ASSERT_GT(PadInit(), 0);
    ASSERT_EQ(PadCount, 3);
    EXPECT_EQ(PadRecords[0].buttonCount, 32);

    SetPadButton(Pad(0), 22, true);
    SetPadButton(Pad(0), 23, true);
    // Button 29 would be virtual 37 and code 38, which lies in pad 1's range, so it must be
    // dropped.
    SetPadButton(Pad(0), 29, true);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{31}));

    SetPadAxis(Pad(1), 15, -30000);
    Poll();
    SetPadAxis(Pad(1), 15, 30000);
    Poll();
    // Leaving the negative side still releases code 31 although the positive side has no code of
    // its own.
    EXPECT_EQ(DrainPads(), (Codes{32 + 31, 32 + (31 | 0x100)}));

    SetPadHat(Pad(2), 0, SDL_HAT_UP);
    Poll();
    SetPadHat(Pad(2), 0, SDL_HAT_DOWN);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{64 + 31, 64 + (31 | 0x100)}));
    // Nothing reached into the next pad's codes or past the state.
    EXPECT_EQ(PadState[64 + 32], 0);
    EXPECT_EQ(PadState[128], 0);
}

TEST_F(PadTest, EventsOfPadsBeyondTheCountAreDropped) {
    AttachVirtualPad(2, 1, 4);
    ASSERT_GT(PadInit(), 0);
    ASSERT_EQ(PadCount, 1);
    // Only pad 0 exists here. The events go straight to PadOnEvent, with values that would
    // register on a real pad: 30000 is outside the dead zone, and SDL_HAT_UP also serves as a
    // nonzero button value.
    for (int32_t pad : {1, 3, 4, 7, -1}) {
        for (SdlCompatEventKind kind : {SdlCompatPadAxis, SdlCompatPadHat, SdlCompatPadButtonDown}) {
            SdlCompatEvent e;
            e.kind = kind;
            e.pad = pad;
            e.index = 0;
            e.value = kind == SdlCompatPadAxis ? 30000 : SDL_HAT_UP;
            PadOnEvent(e);
        }
    }
    EXPECT_EQ(DrainPads(), Codes{});
    for (uint8_t s : PadState) EXPECT_EQ(s, 0);
}

// With two axes the first one sits on codes 3 and 4; alone it moves down to 1 and 2. Placing it as
// in the two-axis case would make it share codes with the hat.
TEST_F(PadTest, SingleAxisStaysOffTheHat) {
    AttachVirtualPad(1, 1, 2);
    ASSERT_GT(PadInit(), 0);
    SetPadAxis(Pad(0), 0, 30000);
    Poll();
    SetPadHat(Pad(0), 0, SDL_HAT_UP);
    Poll();
    // The axis takes virtual 0 and 1, the hat starts at 2.
    EXPECT_EQ(DrainPads(), (Codes{2, 3}));
}

TEST_F(PadTest, DeinitClosesAndForgets) {
    AttachVirtualPad(2, 0, 4);
    ASSERT_GT(PadInit(), 0);
    static int calls = 0;
    PadCallback = [](int32_t, int32_t) { ++calls; };
    SetPadButton(Pad(0), 1, true);
    Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PadQueueHasEvent(), 1);
    // Button 1 is still held and its code 6 still queued, so the shutdown has to drop the state,
    // the ring and the callback itself.
    PadDeinit();
    EXPECT_EQ(PadEnabled, 0);
    EXPECT_EQ(PadCount, 0);
    EXPECT_EQ(PadCallback, nullptr);
    EXPECT_EQ(PadQueueHasEvent(), 0);
    EXPECT_EQ(PadState[6], 0);
    EXPECT_EQ(PadRecords[0].joystick, nullptr);
    // Started again, the pad comes back under its number.
    ASSERT_GT(PadInit(), 0);
    SetPadButton(Pad(0), 2, true);
    Poll();
    EXPECT_EQ(DrainPads(), (Codes{7}));
}

}  // namespace
