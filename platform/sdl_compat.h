// The SDL2 input adapter. The engine, its configuration files and its key
// tables speak the classic SDL key codes (1 to 511: ASCII and Latin-1 as they
// are, keypad 256-272, arrows 273-276, F1-F15 282-296, modifiers 300-314, ...);
// this module turns SDL2's events into those codes, drops key repeats, maps
// joystick instance ids to pad numbers 0 to 3 and reduces the window events to
// what the engine needs (quit, focus, resize).
#pragma once

#include <SDL.h>

#include <cstdint>

// Classic key codes the engine names directly.
enum LegacyKey : int32_t {
    LegacyKeyBackspace = 8,
    LegacyKeyTab = 9,
    LegacyKeyClear = 12,
    LegacyKeyReturn = 13,
    LegacyKeyPause = 19,
    LegacyKeyEscape = 27,
    LegacyKeySpace = 32,
    LegacyKeyDelete = 127,
    LegacyKeyKp0 = 256,  // through 265 for keypad 9
    LegacyKeyKpPeriod = 266,
    LegacyKeyKpDivide = 267,
    LegacyKeyKpMultiply = 268,
    LegacyKeyKpMinus = 269,
    LegacyKeyKpPlus = 270,
    LegacyKeyKpEnter = 271,
    LegacyKeyKpEquals = 272,
    LegacyKeyUp = 273,
    LegacyKeyDown = 274,
    LegacyKeyRight = 275,
    LegacyKeyLeft = 276,
    LegacyKeyInsert = 277,
    LegacyKeyHome = 278,
    LegacyKeyEnd = 279,
    LegacyKeyPageUp = 280,
    LegacyKeyPageDown = 281,
    LegacyKeyF1 = 282,  // through 296 for F15
    LegacyKeyNumLock = 300,
    LegacyKeyCapsLock = 301,
    LegacyKeyScrollLock = 302,
    LegacyKeyRShift = 303,
    LegacyKeyLShift = 304,
    LegacyKeyRCtrl = 305,
    LegacyKeyLCtrl = 306,
    LegacyKeyRAlt = 307,
    LegacyKeyLAlt = 308,
    LegacyKeyRMeta = 309,
    LegacyKeyLMeta = 310,
    LegacyKeyLSuper = 311,
    LegacyKeyRSuper = 312,
    LegacyKeyMode = 313,
    LegacyKeyCompose = 314,
    LegacyKeyHelp = 315,
    LegacyKeyPrint = 316,
    LegacyKeySysReq = 317,
    LegacyKeyBreak = 318,
    LegacyKeyMenu = 319,
    LegacyKeyPower = 320,
    LegacyKeyEuro = 321,
    LegacyKeyUndo = 322,
    LegacyKeyLast = 323,  // the named codes end below this
};

// The classic code of an SDL2 keycode, 0 for a key the classic table lacks.
int32_t SdlCompatKeyCode(SDL_Keycode key);
// The classic name of a key code ("up", "left alt", "[0]", "a", ...);
// "unknown key" for an unnamed code below LegacyKeyLast, "" from there on.
const char* SdlCompatKeyName(int32_t code);

// Called when the keyboard starts: key presses come as key events only, never
// as text input.
void SdlCompatKeyboardSetup();

// Joysticks. A pad number is the device index the joystick had when it was
// opened (0 to kSdlCompatMaxPads - 1); events of other joysticks are dropped.
constexpr int32_t kSdlCompatMaxPads = 4;

struct SdlCompatPadCaps {
    int32_t axes = 0;
    int32_t hats = 0;
    int32_t buttons = 0;
};

// SDL's joystick count cut to kSdlCompatMaxPads (0 when joysticks are not up).
int32_t SdlCompatPadDeviceCount();
// Opens device `pad` as that pad number; null when it fails.
SDL_Joystick* SdlCompatPadOpen(int32_t pad, SdlCompatPadCaps* caps);
void SdlCompatPadClose(int32_t pad, SDL_Joystick* joystick);
// The pad number bound to a joystick instance id, -1 when none.
int32_t SdlCompatPadNumber(SDL_JoystickID id);
// Turns SDL's joystick event delivery on or off.
void SdlCompatPadEvents(int32_t on);

enum SdlCompatEventKind : int32_t {
    SdlCompatNone = 0,
    SdlCompatKeyDown,
    SdlCompatKeyUp,
    SdlCompatPadAxis,
    SdlCompatPadHat,
    SdlCompatPadButtonDown,
    SdlCompatPadButtonUp,
    SdlCompatQuit,
    SdlCompatResize,
    SdlCompatFocusGained,
    SdlCompatFocusLost,
};

struct SdlCompatEvent {
    SdlCompatEventKind kind = SdlCompatNone;
    int32_t key = 0;    // key events: the classic key code (0 when unknown)
    int32_t pad = 0;    // pad events: pad number
    int32_t index = 0;  // pad events: axis, hat or button number
    int32_t value = 0;  // axis value (-32768..32767) or hat bits (up 1, right 2, down 4, left 8)
    int32_t width = 0;  // resize
    int32_t height = 0;
};

// One SDL2 event in the engine's terms; kind SdlCompatNone for events the
// engine drops (repeats, text input, joysticks without a pad number, ...).
SdlCompatEvent SdlCompatTranslate(const SDL_Event& event);
// Takes pending SDL events until one the engine uses; 0 when the queue is empty.
int SdlCompatPollEvent(SdlCompatEvent* out);
