/*
 * Turns SDL2 input into the engine's own small event record. SdlCompatPollEvent drains SDL's queue
 * through SdlCompatTranslate, which converts keys with SdlCompatKeyCode and joysticks with
 * SdlCompatPadNumber, and hands back the first event that ends up with a kind. Two tables serve
 * the keys: one leads from SDL2 keycodes to classic codes, the other from classic codes to names.
 * The shared state is gPadIds, filled by SdlCompatPadOpen and cleared by SdlCompatPadClose, so a
 * joystick's events come through only between those two calls.
 */
#include "platform/sdl_compat.h"

#include <array>

namespace {

// SDL2's keycodes of keys without a character, with their classic codes.
struct KeyPair {
    SDL_Keycode sdl;
    int32_t legacy;
};

// SDL2 builds these keycodes from the scancode with a high bit set, far above 255, so they are
// searched for rather than used as an index. Several SDL keys may share one classic code:
// SDLK_KP_PERIOD and SDLK_KP_DECIMAL both give 266.
constexpr KeyPair kSpecialKeys[] = {
    {SDLK_KP_0, LegacyKeyKp0},
    {SDLK_KP_1, LegacyKeyKp0 + 1},
    {SDLK_KP_2, LegacyKeyKp0 + 2},
    {SDLK_KP_3, LegacyKeyKp0 + 3},
    {SDLK_KP_4, LegacyKeyKp0 + 4},
    {SDLK_KP_5, LegacyKeyKp0 + 5},
    {SDLK_KP_6, LegacyKeyKp0 + 6},
    {SDLK_KP_7, LegacyKeyKp0 + 7},
    {SDLK_KP_8, LegacyKeyKp0 + 8},
    {SDLK_KP_9, LegacyKeyKp0 + 9},
    {SDLK_KP_PERIOD, LegacyKeyKpPeriod},
    {SDLK_KP_DECIMAL, LegacyKeyKpPeriod},
    {SDLK_KP_DIVIDE, LegacyKeyKpDivide},
    {SDLK_KP_MULTIPLY, LegacyKeyKpMultiply},
    {SDLK_KP_MINUS, LegacyKeyKpMinus},
    {SDLK_KP_PLUS, LegacyKeyKpPlus},
    {SDLK_KP_ENTER, LegacyKeyKpEnter},
    {SDLK_KP_EQUALS, LegacyKeyKpEquals},
    {SDLK_UP, LegacyKeyUp},
    {SDLK_DOWN, LegacyKeyDown},
    {SDLK_RIGHT, LegacyKeyRight},
    {SDLK_LEFT, LegacyKeyLeft},
    {SDLK_INSERT, LegacyKeyInsert},
    {SDLK_HOME, LegacyKeyHome},
    {SDLK_END, LegacyKeyEnd},
    {SDLK_PAGEUP, LegacyKeyPageUp},
    {SDLK_PAGEDOWN, LegacyKeyPageDown},
    {SDLK_F1, LegacyKeyF1},
    {SDLK_F2, LegacyKeyF1 + 1},
    {SDLK_F3, LegacyKeyF1 + 2},
    {SDLK_F4, LegacyKeyF1 + 3},
    {SDLK_F5, LegacyKeyF1 + 4},
    {SDLK_F6, LegacyKeyF1 + 5},
    {SDLK_F7, LegacyKeyF1 + 6},
    {SDLK_F8, LegacyKeyF1 + 7},
    {SDLK_F9, LegacyKeyF1 + 8},
    {SDLK_F10, LegacyKeyF1 + 9},
    {SDLK_F11, LegacyKeyF1 + 10},
    {SDLK_F12, LegacyKeyF1 + 11},
    {SDLK_F13, LegacyKeyF1 + 12},
    {SDLK_F14, LegacyKeyF1 + 13},
    {SDLK_F15, LegacyKeyF1 + 14},
    {SDLK_NUMLOCKCLEAR, LegacyKeyNumLock},
    {SDLK_CAPSLOCK, LegacyKeyCapsLock},
    {SDLK_SCROLLLOCK, LegacyKeyScrollLock},
    {SDLK_RSHIFT, LegacyKeyRShift},
    {SDLK_LSHIFT, LegacyKeyLShift},
    {SDLK_RCTRL, LegacyKeyRCtrl},
    {SDLK_LCTRL, LegacyKeyLCtrl},
    {SDLK_RALT, LegacyKeyRAlt},
    {SDLK_LALT, LegacyKeyLAlt},
    {SDLK_LGUI, LegacyKeyLSuper},
    {SDLK_RGUI, LegacyKeyRSuper},
    {SDLK_MODE, LegacyKeyMode},
    {SDLK_APPLICATION, LegacyKeyMenu},
    {SDLK_MENU, LegacyKeyMenu},
    {SDLK_HELP, LegacyKeyHelp},
    {SDLK_PRINTSCREEN, LegacyKeyPrint},
    {SDLK_SYSREQ, LegacyKeySysReq},
    {SDLK_PAUSE, LegacyKeyPause},
    {SDLK_POWER, LegacyKeyPower},
    {SDLK_UNDO, LegacyKeyUndo},
    {SDLK_CLEAR, LegacyKeyClear},
    {SDLK_RETURN2, LegacyKeyReturn},
    {SDLK_CURRENCYUNIT, LegacyKeyEuro},
};

using NameTable = std::array<const char*, LegacyKeyLast>;

// Fills the table run by run. Each list below must keep the order of the LegacyKey codes it
// covers, since a name's place in the list is its offset from the run's first code.
NameTable MakeNameTable() {
    // Starts with null in each slot; codes that get no name stay null, which SdlCompatKeyName
    // reports as "unknown key".
    NameTable t{};
    t[LegacyKeyBackspace] = "backspace";
    t[LegacyKeyTab] = "tab";
    t[LegacyKeyClear] = "clear";
    t[LegacyKeyReturn] = "return";
    t[LegacyKeyPause] = "pause";
    t[LegacyKeyEscape] = "escape";
    t[LegacyKeySpace] = "space";
    // Printable ASCII keys are named by their own character.
    static const char* const kPrintable[] = {
        "!", "\"", "#", "$", nullptr, "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0",
        "1", "2",  "3", "4", "5",     "6", "7", "8", "9", ":", ";", "<", "=", ">", "?", "@",
    };
    // Covers codes 33 to 64. The nullptr in fifth place lands on 37, the percent sign, and holds
    // that slot so that "&" still falls on 38.
    for (int i = 0; i < int(sizeof kPrintable / sizeof kPrintable[0]); ++i) t[33 + i] = kPrintable[i];
    // Codes 65 to 90, the capital letters, are left unnamed: letter keys carry their lowercase
    // code.
    t['['] = "[";
    t['\\'] = "\\";
    t[']'] = "]";
    t['^'] = "^";
    t['_'] = "_";
    t['`'] = "`";
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    for (int i = 0; i < 26; ++i) t['a' + i] = kLetters[i];
    t[LegacyKeyDelete] = "delete";
    static const char* const kWorld[] = {
        "world 0",  "world 1",  "world 2",  "world 3",  "world 4",  "world 5",  "world 6",  "world 7",
        "world 8",  "world 9",  "world 10", "world 11", "world 12", "world 13", "world 14", "world 15",
        "world 16", "world 17", "world 18", "world 19", "world 20", "world 21", "world 22", "world 23",
        "world 24", "world 25", "world 26", "world 27", "world 28", "world 29", "world 30", "world 31",
        "world 32", "world 33", "world 34", "world 35", "world 36", "world 37", "world 38", "world 39",
        "world 40", "world 41", "world 42", "world 43", "world 44", "world 45", "world 46", "world 47",
        "world 48", "world 49", "world 50", "world 51", "world 52", "world 53", "world 54", "world 55",
        "world 56", "world 57", "world 58", "world 59", "world 60", "world 61", "world 62", "world 63",
        "world 64", "world 65", "world 66", "world 67", "world 68", "world 69", "world 70", "world 71",
        "world 72", "world 73", "world 74", "world 75", "world 76", "world 77", "world 78", "world 79",
        "world 80", "world 81", "world 82", "world 83", "world 84", "world 85", "world 86", "world 87",
        "world 88", "world 89", "world 90", "world 91", "world 92", "world 93", "world 94", "world 95",
    };
    // Covers 160 to 255, the upper part of Latin-1, so code 228 is "world 68".
    for (int i = 0; i < 96; ++i) t[160 + i] = kWorld[i];
    static const char* const kKeypad[] = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]",   "[7]",   "[8]",
                                          "[9]", "[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"};
    // Runs from 256 to 272: offset 10 is 266, "[.]", and offset 16 is 272, "equals".
    for (int i = 0; i < 17; ++i) t[LegacyKeyKp0 + i] = kKeypad[i];
    static const char* const kNavigation[] = {"up",   "down", "right",   "left",     "insert",
                                              "home", "end",  "page up", "page down"};
    for (int i = 0; i < 9; ++i) t[LegacyKeyUp + i] = kNavigation[i];
    static const char* const kFunction[] = {"f1", "f2",  "f3",  "f4",  "f5",  "f6",  "f7", "f8",
                                            "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
    // Ends at 296 for "f15"; 297 to 299 stay unnamed before the next run starts at 300.
    for (int i = 0; i < 15; ++i) t[LegacyKeyF1 + i] = kFunction[i];
    static const char* const kModifiers[] = {
        "numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
        "left ctrl",   "right alt", "left alt",    "right meta",  "left meta",    "left super",
        "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
        "break",       "menu",      "power",       "euro",        "undo",
    };
    // The 23 names end at 322, the last slot of the table. A longer list needs a higher
    // LegacyKeyLast, or the loop writes past the array.
    for (int i = 0; i < 23; ++i) t[LegacyKeyNumLock + i] = kModifiers[i];
    return t;
}

const NameTable kNames = MakeNameTable();

// Joystick instance ids by pad number; -1 marks a free pad number.
SDL_JoystickID gPadIds[kSdlCompatMaxPads] = {-1, -1, -1, -1};

}  // namespace

int32_t SdlCompatKeyCode(SDL_Keycode key) {
    if (key > 0 && key < 256) {
        // Characters: ASCII and Latin-1 keep their code; C1 controls are no keys.
        return (key >= 128 && key < 160) ? 0 : int32_t(key);
    }
    // Reached by 0, negative values and keycodes from 256 up. SDLK_UP comes out as 273, while
    // SDLK_F16 is not listed and gives 0.
    for (const KeyPair& p : kSpecialKeys) {
        if (p.sdl == key) return p.legacy;
    }
    return 0;
}

const char* SdlCompatKeyName(int32_t code) {
    // Must come before the lookup, as the array has exactly LegacyKeyLast entries. The names are
    // string literals, so a returned pointer stays valid for the whole run and is not to be freed.
    if (code < 0 || code >= LegacyKeyLast) return "";
    const char* name = kNames[size_t(code)];
    return name ? name : "unknown key";
}

// SDL2 can switch text input on by itself when video starts, so this has to run after that to
// last.
void SdlCompatKeyboardSetup() {
    SDL_StopTextInput();
}

int32_t SdlCompatPadDeviceCount() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return 0;
    int n = SDL_NumJoysticks();
    // SDL gives a negative number on error, which counts as no joysticks.
    if (n < 0) return 0;
    return n < kSdlCompatMaxPads ? n : kSdlCompatMaxPads;
}

SDL_Joystick* SdlCompatPadOpen(int32_t pad, SdlCompatPadCaps* caps) {
    *caps = SdlCompatPadCaps{};
    // Guards the index into gPadIds below. caps is already zeroed by now, so a caller sees no
    // controls after any failure.
    if (pad < 0 || pad >= kSdlCompatMaxPads) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(pad);
    if (!joystick) return nullptr;
    // SDL reports -1 on error; a failed count is a pad without such controls.
    int axes = SDL_JoystickNumAxes(joystick);
    int hats = SDL_JoystickNumHats(joystick);
    int buttons = SDL_JoystickNumButtons(joystick);
    caps->axes = axes > 0 ? axes : 0;
    caps->hats = hats > 0 ? hats : 0;
    caps->buttons = buttons > 0 ? buttons : 0;
    // SDL's events carry the instance id, not the device index used to open the joystick. If
    // device 1 gets id 5, slot 1 holds 5 and events from 5 are reported as pad 1.
    gPadIds[pad] = SDL_JoystickInstanceID(joystick);
    return joystick;
}

void SdlCompatPadClose(int32_t pad, SDL_Joystick* joystick) {
    // Frees the pad number even when joystick is null; a pad number out of range skips this but
    // still closes the joystick.
    if (pad >= 0 && pad < kSdlCompatMaxPads) gPadIds[pad] = -1;
    if (joystick) SDL_JoystickClose(joystick);
}

int32_t SdlCompatPadNumber(SDL_JoystickID id) {
    // Without this check an id of -1 would match the first free slot and pass for a real pad.
    if (id < 0) return -1;
    for (int32_t pad = 0; pad < kSdlCompatMaxPads; ++pad) {
        if (gPadIds[pad] == id) return pad;
    }
    return -1;
}

void SdlCompatPadEvents(int32_t on) {
    SDL_JoystickEventState(on ? SDL_ENABLE : SDL_IGNORE);
}

// out starts as SdlCompatNone, and kind is set only once an event is accepted, so each early break
// drops the event. A dropped pad event leaves -1 in pad, so kind has to be checked before the
// other fields.
SdlCompatEvent SdlCompatTranslate(const SDL_Event& event) {
    SdlCompatEvent out;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeat is off in this engine: a held key gives one press.
            if (event.key.repeat) break;
            out.kind = event.type == SDL_KEYDOWN ? SdlCompatKeyDown : SdlCompatKeyUp;
            // A key without a classic code still yields a press or release, with key 0.
            out.key = SdlCompatKeyCode(event.key.keysym.sym);
            break;
        case SDL_JOYAXISMOTION:
            out.pad = SdlCompatPadNumber(event.jaxis.which);
            if (out.pad < 0) break;
            out.kind = SdlCompatPadAxis;
            out.index = event.jaxis.axis;
            out.value = event.jaxis.value;
            break;
        case SDL_JOYHATMOTION:
            out.pad = SdlCompatPadNumber(event.jhat.which);
            if (out.pad < 0) break;
            out.kind = SdlCompatPadHat;
            out.index = event.jhat.hat;
            // SDL's hat bits are passed on unchanged; up and right held together arrive as 3.
            out.value = event.jhat.value;
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            out.pad = SdlCompatPadNumber(event.jbutton.which);
            if (out.pad < 0) break;
            // Press and release differ by kind alone; value stays 0 for buttons.
            out.kind = event.type == SDL_JOYBUTTONDOWN ? SdlCompatPadButtonDown : SdlCompatPadButtonUp;
            out.index = event.jbutton.button;
            break;
        case SDL_QUIT:
            out.kind = SdlCompatQuit;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.kind = SdlCompatFocusGained;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.kind = SdlCompatFocusLost;
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                    // Only resizes from outside: the program's own size changes come
                    // as SIZE_CHANGED and must not loop back into the video layer.
                    out.kind = SdlCompatResize;
                    out.width = event.window.data1;
                    out.height = event.window.data2;
                    break;
                default:
                    break;
            }
            // The breaks above leave only the inner switch, so the outer case needs its own.
            break;
        default:
            break;
    }
    return out;
}

// Meant to be called until it returns 0. Dropped events are used up along the way, so one call may
// take many from the queue.
int SdlCompatPollEvent(SdlCompatEvent* out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        *out = SdlCompatTranslate(event);
        // out is overwritten for each event taken, so its content means something only when 1 is
        // returned. After 0 it holds the last dropped event, or is untouched if the queue was
        // already empty.
        if (out->kind != SdlCompatNone) return 1;
    }
    return 0;
}
