/*
 * Pins down how SDL2 key codes, events and joysticks turn into the older numbering the engine
 * works with. One table drives the key tests in two steps: an SDL code must give its legacy code,
 * and that code must give its name. The event tests fill an SDL_Event by hand and read back the
 * translated kind and fields, so they need no window or event queue. Pad numbers depend on which
 * devices are open, so the pad test starts SDL, attaches virtual devices, opens, queries and
 * closes them, and shuts SDL down again.
 */
#include "platform/sdl_compat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Several SDL codes may share one legacy code, as SDLK_RETURN and SDLK_RETURN2 share 13, so the
// name belongs to the legacy code and not to the SDL one.
struct KeyCase {
    SDL_Keycode sdl;
    int32_t legacy;
    const char* name;
};

// Every key the built-in key maps and the in-game and menu hotkeys use, and
// the classes of keys around them.
const KeyCase kKeys[] = {
    // Player 1's built-in keys.
    {SDLK_UP, 273, "up"},
    {SDLK_DOWN, 274, "down"},
    {SDLK_RIGHT, 275, "right"},
    {SDLK_LEFT, 276, "left"},
    {SDLK_COMMA, ',', ","},
    {SDLK_PERIOD, '.', "."},
    {SDLK_SLASH, '/', "/"},
    {SDLK_l, 'l', "l"},
    {SDLK_SEMICOLON, ';', ";"},
    {SDLK_QUOTE, '\'', "'"},
    {SDLK_RETURN, 13, "return"},
    // Player 2's.
    {SDLK_w, 'w', "w"},
    {SDLK_s, 's', "s"},
    {SDLK_a, 'a', "a"},
    {SDLK_d, 'd', "d"},
    {SDLK_f, 'f', "f"},
    {SDLK_g, 'g', "g"},
    {SDLK_h, 'h', "h"},
    {SDLK_r, 'r', "r"},
    {SDLK_t, 't', "t"},
    {SDLK_y, 'y', "y"},
    {SDLK_u, 'u', "u"},
    // Hotkeys: Esc, Pause, single step, debug keys, screenshots, Alt+Return.
    {SDLK_ESCAPE, 27, "escape"},
    {SDLK_PAUSE, 19, "pause"},
    {SDLK_SCROLLLOCK, 302, "scroll lock"},
    {SDLK_SPACE, 32, "space"},
    {SDLK_F1, 282, "f1"},
    {SDLK_F2, 283, "f2"},
    {SDLK_F3, 284, "f3"},
    {SDLK_F4, 285, "f4"},
    {SDLK_F5, 286, "f5"},
    {SDLK_F6, 287, "f6"},
    {SDLK_F7, 288, "f7"},
    {SDLK_F8, 289, "f8"},
    {SDLK_F9, 290, "f9"},
    {SDLK_F10, 291, "f10"},
    {SDLK_F11, 292, "f11"},
    {SDLK_F12, 293, "f12"},
    {SDLK_F13, 294, "f13"},
    {SDLK_F14, 295, "f14"},
    {SDLK_F15, 296, "f15"},
    {SDLK_1, '1', "1"},
    {SDLK_4, '4', "4"},
    {SDLK_c, 'c', "c"},
    {SDLK_i, 'i', "i"},
    {SDLK_v, 'v', "v"},
    {SDLK_RSHIFT, 303, "right shift"},
    {SDLK_LSHIFT, 304, "left shift"},
    {SDLK_RCTRL, 305, "right ctrl"},
    {SDLK_LCTRL, 306, "left ctrl"},
    {SDLK_RALT, 307, "right alt"},
    {SDLK_LALT, 308, "left alt"},
    // The rest of the classic table.
    {SDLK_BACKSPACE, 8, "backspace"},
    {SDLK_TAB, 9, "tab"},
    {SDLK_CLEAR, 12, "clear"},
    {SDLK_RETURN2, 13, "return"},
    {SDLK_DELETE, 127, "delete"},
    {SDLK_EXCLAIM, '!', "!"},
    {SDLK_AT, '@', "@"},
    {SDLK_LEFTBRACKET, '[', "["},
    {SDLK_BACKQUOTE, '`', "`"},
    {SDLK_z, 'z', "z"},
    {SDLK_KP_0, 256, "[0]"},
    {SDLK_KP_1, 257, "[1]"},
    {SDLK_KP_2, 258, "[2]"},
    {SDLK_KP_3, 259, "[3]"},
    {SDLK_KP_4, 260, "[4]"},
    {SDLK_KP_5, 261, "[5]"},
    {SDLK_KP_6, 262, "[6]"},
    {SDLK_KP_7, 263, "[7]"},
    {SDLK_KP_8, 264, "[8]"},
    {SDLK_KP_9, 265, "[9]"},
    {SDLK_KP_DECIMAL, 266, "[.]"},
    {SDLK_KP_PERIOD, 266, "[.]"},
    {SDLK_KP_DIVIDE, 267, "[/]"},
    {SDLK_KP_MULTIPLY, 268, "[*]"},
    {SDLK_KP_MINUS, 269, "[-]"},
    {SDLK_KP_PLUS, 270, "[+]"},
    {SDLK_KP_ENTER, 271, "enter"},
    {SDLK_KP_EQUALS, 272, "equals"},
    {SDLK_INSERT, 277, "insert"},
    {SDLK_HOME, 278, "home"},
    {SDLK_END, 279, "end"},
    {SDLK_PAGEUP, 280, "page up"},
    {SDLK_PAGEDOWN, 281, "page down"},
    {SDLK_NUMLOCKCLEAR, 300, "numlock"},
    {SDLK_CAPSLOCK, 301, "caps lock"},
    {SDLK_LGUI, 311, "left super"},
    {SDLK_RGUI, 312, "right super"},
    {SDLK_MODE, 313, "alt gr"},
    {SDLK_HELP, 315, "help"},
    {SDLK_PRINTSCREEN, 316, "print screen"},
    {SDLK_SYSREQ, 317, "sys req"},
    {SDLK_MENU, 319, "menu"},
    {SDLK_APPLICATION, 319, "menu"},
    {SDLK_POWER, 320, "power"},
    {SDLK_CURRENCYUNIT, 321, "euro"},
    {SDLK_UNDO, 322, "undo"},
    // Latin-1 keys keep their code and are the classic "world" keys.
    {0xE9, 0xE9, "world 73"},
    {0xA0, 0xA0, "world 0"},
};

// SDLK_KP_ENTER must become 271 and 271 must be named "enter", while 13 is "return", so the two
// keys stay apart.
TEST(SdlCompatKeys, TranslatesEveryEngineKeyAndNamesIt) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SdlCompatKeyCode(c.sdl), c.legacy);
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(SdlCompatKeyName(c.legacy), c.name);
    }
}

TEST(SdlCompatKeys, KeysOutsideTheClassicTableGiveZero) {
    // Beside keys the old table lacks, these are a character above Latin-1 (0x3B1), a control code
    // below the first "world" key at 0xA0 (0x85), zero and a negative value. No row of kKeys has
    // the legacy code 0, so 0 is free to mean no key.
    const SDL_Keycode keys[] = {SDLK_AUDIONEXT, SDLK_BRIGHTNESSUP, SDLK_KP_HEXADECIMAL, 0x3B1, 0x85, 0, -5};
    for (SDL_Keycode k : keys) {
        EXPECT_EQ(SdlCompatKeyCode(k), 0) << k;
    }
}

// A code gets its name, "unknown key" for a hole in the table, or an empty string outside 0 to
// 322. STREQ tells null from "", so the result past either end must be a real empty string.
TEST(SdlCompatKeys, NamesBelowTheEndOfTheTableOnly) {
    // Codes that have no key in the classic table still have a name.
    EXPECT_STREQ(SdlCompatKeyName(0), "unknown key");
    // Letters are named under their lower-case code, so 65 is a hole although 97 is "a".
    EXPECT_STREQ(SdlCompatKeyName('A'), "unknown key");
    EXPECT_STREQ(SdlCompatKeyName('%'), "unknown key");
    EXPECT_STREQ(SdlCompatKeyName('{'), "unknown key");
    EXPECT_STREQ(SdlCompatKeyName(128), "unknown key");
    // World names count from 160: 255 - 160 = 95, just as 0xE9 is 233 and gives 73.
    EXPECT_STREQ(SdlCompatKeyName(255), "world 95");
    EXPECT_STREQ(SdlCompatKeyName(309), "right meta");
    EXPECT_STREQ(SdlCompatKeyName(310), "left meta");
    EXPECT_STREQ(SdlCompatKeyName(314), "compose");
    EXPECT_STREQ(SdlCompatKeyName(318), "break");
    // Falls in the gap between F15 at 296 and Num Lock at 300.
    EXPECT_STREQ(SdlCompatKeyName(298), "unknown key");
    EXPECT_STREQ(SdlCompatKeyName(322), "undo");
    EXPECT_STREQ(SdlCompatKeyName(323), "");
    EXPECT_STREQ(SdlCompatKeyName(400), "");
    EXPECT_STREQ(SdlCompatKeyName(-1), "");
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    // Keeps the state in step with the type, as in events from SDL itself.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}

// A held key counts as one press: the same key-down with repeat set to 1 gives no event. Press and
// release carry the same code, 276, so a release can be matched to its press.
TEST(SdlCompatEvents, RepeatsAndTextAreDropped) {
    SdlCompatEvent down = SdlCompatTranslate(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 0));
    EXPECT_EQ(down.kind, SdlCompatKeyDown);
    EXPECT_EQ(down.key, 276);
    EXPECT_EQ(SdlCompatTranslate(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 1)).kind, SdlCompatNone);
    SdlCompatEvent up = SdlCompatTranslate(KeyEvent(SDL_KEYUP, SDLK_LEFT, 0));
    EXPECT_EQ(up.kind, SdlCompatKeyUp);
    EXPECT_EQ(up.key, 276);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    EXPECT_EQ(SdlCompatTranslate(text).kind, SdlCompatNone);
}

TEST(SdlCompatEvents, WindowEventsBecomeQuitFocusAndResize) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(SdlCompatTranslate(quit).kind, SdlCompatQuit);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(SdlCompatTranslate(w).kind, SdlCompatFocusLost);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(SdlCompatTranslate(w).kind, SdlCompatFocusGained);
    w.window.event = SDL_WINDOWEVENT_RESIZED;
    // SDL puts the new width in data1 and the new height in data2.
    w.window.data1 = 800;
    w.window.data2 = 600;
    SdlCompatEvent r = SdlCompatTranslate(w);
    EXPECT_EQ(r.kind, SdlCompatResize);
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 600);
    // The program's own size changes do not come back as resizes.
    w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The 800 and 600 are still in place here, so the event kind alone decides that nothing is
    // reported.
    EXPECT_EQ(SdlCompatTranslate(w).kind, SdlCompatNone);
}

// An instance id that belongs to no open pad has the number -1, and its events vanish instead of
// arriving with a pad of -1.
TEST(SdlCompatEvents, JoysticksWithoutAPadNumberAreDropped) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 12345;
    e.jbutton.button = 0;
    EXPECT_EQ(SdlCompatTranslate(e).kind, SdlCompatNone);
    EXPECT_EQ(SdlCompatPadNumber(12345), -1);
}

TEST(SdlCompatPads, InstanceIdsMapToDeviceIndexes) {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // The numbers are axes, buttons and hats in that order, so the first pad has 2 axes, 4 buttons
    // and 1 hat.
    int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 10, 0);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    // A real joystick connected to the machine would raise this count and fail the test.
    ASSERT_EQ(SdlCompatPadDeviceCount(), 2);

    SdlCompatPadCaps caps;
    // Device 1 is opened before device 0, so numbering pads by the order of opening would fail the
    // checks below.
    SDL_Joystick* pad1 = SdlCompatPadOpen(1, &caps);
    ASSERT_NE(pad1, nullptr);
    EXPECT_EQ(caps.axes, 6);
    EXPECT_EQ(caps.hats, 0);
    EXPECT_EQ(caps.buttons, 10);
    SDL_Joystick* pad0 = SdlCompatPadOpen(0, &caps);
    ASSERT_NE(pad0, nullptr);
    EXPECT_EQ(caps.axes, 2);
    EXPECT_EQ(caps.hats, 1);
    EXPECT_EQ(caps.buttons, 4);

    EXPECT_EQ(SdlCompatPadNumber(SDL_JoystickInstanceID(pad0)), 0);
    EXPECT_EQ(SdlCompatPadNumber(SDL_JoystickInstanceID(pad1)), 1);
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = SDL_JoystickInstanceID(pad1);
    e.jbutton.button = 3;
    SdlCompatEvent t = SdlCompatTranslate(e);
    EXPECT_EQ(t.kind, SdlCompatPadButtonDown);
    EXPECT_EQ(t.pad, 1);
    EXPECT_EQ(t.index, 3);

    // The id is read before the close, because the joystick pointer must not be used afterwards.
    // Closing must also end the id's mapping to a pad number.
    SDL_JoystickID id1 = SDL_JoystickInstanceID(pad1);
    SdlCompatPadClose(1, pad1);
    EXPECT_EQ(SdlCompatPadNumber(id1), -1);
    SdlCompatPadClose(0, pad0);
    SDL_Quit();
}

// Counting devices needs no joystick subsystem: the result is 0 and not a negative error, so a
// loop over the pads simply does not run.
TEST(SdlCompatPads, NoJoystickLayerMeansNoPads) {
    EXPECT_EQ(SdlCompatPadDeviceCount(), 0);
}

}  // namespace
