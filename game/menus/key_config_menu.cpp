// The key and joystick configuration screen's input, assignment and end.
#include "game/menus/key_config_menu.h"

#include <cstdio>
#include <cstring>

#include "game/menus/menu_page.h"
#include "game/screens/screen_frame.h"
#include "platform/sdl_compat.h"
#include "services/config/key_config.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

namespace {

// Runs the configuration screen on a working copy of the bindings. MenuKeyConfigBegin copies both
// players' maps into the KeyConfigScreen, each MenuKeyConfigTick reads one key and one pad code
// and changes only that copy, and MenuKeyConfigEnd writes it back and remaps the input. The
// assigning field steers a tick: -1 means moving through the menu, 0 or 1 means that player's
// controls are being set one after another. Begin and End must be paired, because End restores the
// release flag and the tick rate that Begin saved.
constexpr int32_t kPadNumberBits = 0x60;
// Buttons 1 to 4 act as the directions, so confirming starts at 5; 31 is the most the five low
// bits can hold.
constexpr int32_t kPadConfirmFirst = 5;
constexpr int32_t kPadConfirmLast = 31;
constexpr int32_t kKeyF1 = LegacyKeyF1;

// Returns a reference into the live settings, so writing through it takes effect there. Game must
// exist.
KeyMap& EditedMap(int32_t mode, int32_t player) {
    Settings& s = Game->settings;
    return mode == kKeyConfigKeys ? s.keyMap[player] : s.padMap[player];
}

// Touches only the working copy; the settings change in MenuKeyConfigEnd.
void SetDefaults(KeyConfigScreen* s, int32_t player) {
    const int32_t* defaults = s->mode == kKeyConfigKeys ? kDefaultKeys[player] : kDefaultPadButtons[player];
    std::memcpy(s->values[player], defaults, sizeof s->values[player]);
}

void EndAssignment(KeyConfigScreen* s) {
    s->assigning = -1;
    s->control = 0;
    KbdIgnoreReleases = 1;
}

// Stores at most one code per call, and 0 in taken means nothing usable came. Space stands for
// "not used", so it cannot be bound itself. Releases and codes from the device not being
// configured are passed over.
void Assign(KeyConfigScreen* s, int32_t key, int32_t pad) {
    int32_t taken = 0;
    if (key == LegacyKeySpace) {
        taken = s->mode == kKeyConfigKeys ? kKeyCodeNone : kPadCodeNone;
    } else if (s->mode == kKeyConfigKeys) {
        if (key != 0 && !(key & kKbdReleaseBit)) taken = key;
    } else if (pad != 0 && !(pad & kPadReleaseBit)) {
        taken = pad;
    }
    if (taken == 0) return;
    s->values[s->assigning][s->control] = taken;
    // Moves on to the next control, and after the last one returns to the menu.
    if (++s->control >= kKeyMapControlCount) EndAssignment(s);
}

}  // namespace

std::string MenuKeyConfigValueText(int32_t mode, int32_t code) {
    const int32_t none = mode == kKeyConfigKeys ? kKeyCodeNone : kPadCodeNone;
    // The name table is never asked for a code below 1.
    if (code == none || code < 1) return "Not used";
    if (mode == kKeyConfigKeys) return code < LegacyKeyLast ? SdlCompatKeyName(code) : "";
    char text[32];
    // Bits 5 and 6 pick the pad letter and the rest is the button: 37 is 32 + 5, shown as "B-05".
    std::snprintf(text, sizeof text, "%c-%02i", 'A' + ((code >> 5) & 3), code & ~kPadNumberBits);
    return text;
}

void MenuKeyConfigBegin(KeyConfigScreen* s, int32_t mode, int32_t tick) {
    *s = KeyConfigScreen{};
    // Any mode other than pads is treated as keys.
    s->mode = mode == kKeyConfigPads ? kKeyConfigPads : kKeyConfigKeys;
    s->tick = tick;
    // Saved before the flag is changed below, or End would restore the wrong value.
    s->savedIgnoreReleases = KbdIgnoreReleases;
    s->savedTickRate = TimerGetTickRate();
    for (int32_t p = 0; p < 2; ++p) {
        const KeyMap& map = EditedMap(s->mode, p);
        // The slot table translates the screen's order into the map's; End uses the same table to
        // go back.
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) s->values[p][i] = map[kKeyMapControlSlots[i]];
    }
    MenuScreenBegin();
    KbdIgnoreReleases = 1;
    MenuClearPacing();
}

int32_t MenuKeyConfigTick(KeyConfigScreen* s) {
    if (!Game) return 0;
    MenuRunTickHook();
    ScreenMusicStep();
    SysPollEvents();
    int32_t key = KbdQueuePop();
    int32_t pad = PadEnabled ? PadQueuePop() : 0;
    SysAltEnterToggle(&key);
    // This screen reads raw keys and pad codes, whatever the bindings are.
    if (InputCaptureHasEvent()) InputCapturePop();
    // Kept apart because key may be zeroed below, while MenuFrameEnd still needs it.
    s->lastKey = key;

    const bool assigning = s->assigning >= 0;
    const int32_t button = pad & ~kPadNumberBits;
    bool confirm = false, up = false, down = false, left = false, right = false;
    // The menu keys are off during an assignment, so that Return or an arrow can be bound like any
    // other key.
    if (!assigning) {
        confirm = key == LegacyKeyReturn || (button >= kPadConfirmFirst && button <= kPadConfirmLast);
        up = key == LegacyKeyUp || button == 1;
        down = key == LegacyKeyDown || button == 2;
        left = key == LegacyKeyLeft || button == 3;
        right = key == LegacyKeyRight || button == 4;
    }
    // F1 to F4 must have consecutive codes: the first two start player 1 or 2, the next two
    // restore their defaults.
    if (key == kKeyF1 || key == kKeyF1 + 1) {
        s->row = kKeyConfigAll;
        s->column = key == kKeyF1 ? 0 : 1;
        confirm = true;
    } else if (key == kKeyF1 + 2 || key == kKeyF1 + 3) {
        s->row = kKeyConfigDefault;
        s->column = key == kKeyF1 + 2 ? 0 : 1;
        confirm = true;
    } else if ((key == LegacyKeyEscape && !assigning) || QuitRequested) {
        s->row = kKeyConfigExit;
        confirm = true;
    }
    // Cancelling puts back all of the player's values, including those already set in this round.
    if (key == LegacyKeyEscape && assigning) {
        std::memcpy(s->values[s->assigning], s->saved[s->assigning], sizeof s->saved[0]);
        EndAssignment(s);
        s->row = kKeyConfigAll;
        confirm = false;
    }
    // Up and down visit just three rows, Config all, Default and Exit; the controls between are
    // never selected.
    if (up)
        s->row = s->row == kKeyConfigAll ? kKeyConfigExit
                                         : (s->row == kKeyConfigExit ? kKeyConfigDefault : kKeyConfigAll);
    if (down)
        s->row = s->row == kKeyConfigAll ? kKeyConfigDefault
                                         : (s->row == kKeyConfigDefault ? kKeyConfigExit : kKeyConfigAll);
    if (left) s->column = 0;
    if (right) s->column = 1;
    if (confirm && s->row == kKeyConfigAll) {
        // This copy is what Escape restores.
        std::memcpy(s->saved[s->column], s->values[s->column], sizeof s->saved[0]);
        s->assigning = s->column;
        s->control = 0;
        KbdIgnoreReleases = 0;
        // Without this the key or button that started the assignment would be bound to the first
        // control.
        key = pad = 0;
    } else if (confirm && s->row == kKeyConfigDefault) {
        SetDefaults(s, s->column);
    }
    if (s->assigning >= 0 && key != LegacyKeyEscape) Assign(s, key, pad);

    // A frame may go undrawn, but its input has been handled and its tick still counts.
    const int32_t drawn = MenuFrameBegin();
    if (drawn) MenuKeyConfigDraw(*s);
    MenuFrameEnd(drawn, s->lastKey);
    ++s->tick;
    return confirm && s->row == kKeyConfigExit ? 0 : 1;
}

int32_t MenuKeyConfigEnd(KeyConfigScreen* s) {
    MenuClearPacing();
    Settings& st = Game->settings;
    for (int32_t p = 0; p < 2; ++p) {
        KeyMap& map = EditedMap(s->mode, p);
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) map[kKeyMapControlSlots[i]] = s->values[p][i];
        // A player who uses a joystick has a separate active map, which must follow the edited
        // one.
        if (s->mode == kKeyConfigPads && st.usesJoystick[p]) st.activePadMap[p] = st.padMap[p];
    }
    LogPrintf("Setting up input\n");
    // Comes after both maps are written, so that the remapping sees the new bindings.
    InputRemapKeys();
    KbdIgnoreReleases = s->savedIgnoreReleases;
    TimerSetTickRate(s->savedTickRate);
    TimerResetTicks();
    return s->tick;
}

// Returns the advanced tick count, so the caller's count goes on from there; without Game it comes
// back unchanged.
int32_t MenuKeyConfigRun(int32_t mode, int32_t tick) {
    if (!Game) return tick;
    KeyConfigScreen s;
    MenuKeyConfigBegin(&s, mode, tick);
    while (MenuKeyConfigTick(&s)) {
    }
    return MenuKeyConfigEnd(&s);
}
