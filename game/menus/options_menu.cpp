// The options screen's pages, their rows and values, the dialogs, and how
// each tick's input changes them.
#include "game/menus/options_menu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/menus/key_config_menu.h"
#include "game/menus/menu_page.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "graphics/scene/bg.h"
#include "platform/sdl_compat.h"
#include "services/config/config.h"
#include "services/config/key_config.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

namespace {

constexpr int32_t kKeyF1 = LegacyKeyF1;
constexpr int32_t kKeyF2 = LegacyKeyF1 + 1;
constexpr int32_t kPsxPad = 22;
constexpr int32_t kPsxEscButton = 11;
// Bits 4 to 11 of the input: any one of these eight buttons counts as a press, while the
// directions are tested on their own.
constexpr int32_t kButtonsPress = 0xFF0;

constexpr int32_t kTeamLife = 0;
constexpr int32_t kTeamLoseOnKO = 1;
constexpr int32_t kTeamDefaults = 2;
constexpr int32_t kTeamReturn = 3;

constexpr int32_t kInputKeys = 0;
constexpr int32_t kInputJoystick = 1;
constexpr int32_t kInputJoystickConfig = 2;
constexpr int32_t kInputDefaults = 3;
constexpr int32_t kInputReturn = 4;

// Indexed by page, and the modulus for the cursor's wrap. The counts must match the page tables of
// the drawing code, or the cursor could reach a row that is not drawn.
const int32_t kRowCounts[3] = {11, 4, 5};

// Needs Game to be set. MenuOptionsTick and MenuOptionsValueText test it before anything here is
// reached.
GameOptions& Options() {
    return Game->settings.options;
}

const MotifOptionInfo* Info() {
    const Motif* m = MotifGet();
    return m ? &m->option : nullptr;
}

// Takes a pointer to member, so that callers can name a sound without first checking whether a
// motif is loaded; with none, nothing plays.
void Sound(MotifSound MotifOptionInfo::*which) {
    if (const MotifOptionInfo* o = Info()) MotifPlaySound(o->*which);
}

// A value one step on within [low, high]; a value already outside the range
// moves only towards it.
int32_t Step(int32_t value, int32_t delta, int32_t low, int32_t high) {
    // With a high of 300, 295 + 10 gives 300. A value of 320 stays put on a step up and goes to
    // 310 on a step down by 10.
    if (delta > 0 && value < high) return std::min(value + delta, high);
    if (delta < 0 && value > low) return std::max(value + delta, low);
    return value;
}

// The format must hold one int conversion; text beyond 63 characters is cut off.
std::string Printf(const char* format, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, int(value));
    return text;
}

std::string VolumeText(int32_t v) {
    if (v == 0) return "Off";
    if (v == 100) return "Max";
    return Printf("%i", v);
}

// The input of one tick as ReadTick decoded it. The later stages change it on its way: DialogInput
// clears what a dialog has used, and the pages set press when a shortcut key stands for one.
struct Tick {
    int32_t key = 0;
    int32_t bits = 0;
    int32_t player = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t press = 0;
    int32_t escape = 0;
};

// direction is -1 or 1 and is scaled by row, so life moves in tens while volumes move by one. Rows
// without a value fall through to the default and do nothing.
void ChangeMainValue(OptionsScreen* s, int32_t direction) {
    GameOptions& o = Options();
    switch (s->cursor[0]) {
        case kOptionsDifficulty:
            o.difficulty = Step(o.difficulty, direction, 1, 8);
            break;
        case kOptionsLife:
            o.life = Step(o.life, 10 * direction, 30, 300);
            break;
        case kOptionsTime:
            o.time = MenuTimeStep(o.time, direction);
            break;
        case kOptionsGameSpeed:
            o.gameSpeed = Step(o.gameSpeed, direction, -9, 9);
            break;
        case kOptionsWavVolume:
            o.wavVolume = Step(o.wavVolume, direction, 0, 100);
            break;
        case kOptionsMidiVolume:
            o.midiVolume = Step(o.midiVolume, direction, 0, 100);
            break;
        case kOptionsLoadSave:
            // A choice of two without wrapping: left selects Load, right selects Save. Nothing is
            // read or written until the row is pressed.
            s->loadSave = direction > 0 ? 1 : 0;
            break;
        default:
            break;
    }
}

// Remembers the main page's row before the cursors are reset, because the sub-pages use the same
// cursor fields.
void OpenSubPage(OptionsScreen* s, int32_t page) {
    Sound(&MotifOptionInfo::cursorDoneSnd);
    s->savedCursor = s->cursor[0];
    s->page = page;
    s->cursor[0] = s->cursor[1] = 0;
}

// Relies on the row stored by OpenSubPage. Both cursors get it, as the main page keeps them equal.
void BackToMain(OptionsScreen* s) {
    Sound(&MotifOptionInfo::cancelSnd);
    s->page = kOptionsPageMain;
    s->cursor[0] = s->cursor[1] = s->savedCursor;
}

// Handles values first, then an open dialog, then shortcuts and presses. While a dialog is open it
// returns early, so shortcut keys cannot open a page behind it.
void MainPage(OptionsScreen* s, Tick* t) {
    if (t->left) ChangeMainValue(s, -1);
    if (t->right) ChangeMainValue(s, 1);
    int32_t& row = s->cursor[0];
    if (s->dialog != kOptionsDialogNone) {
        // DialogInput sets confirm on a press or Escape; until then the dialog waits.
        if (!s->confirm) return;
        // Must be tested before the dialog closes and confirm is cleared. An answer of No closes
        // the question without touching the options.
        if (row == kOptionsDefaults && s->answer == 1) CfgSetOptionDefaults();
        if (row == kOptionsLoadSave || row == kOptionsDefaults) s->dialog = kOptionsDialogNone;
        s->confirm = 0;
        return;
    }
    // Escape, F1 and F2 move the cursor to their row and then count as a press on it, so keys and
    // cursor share the one switch below.
    if (t->escape) {
        row = kOptionsReturn;
        t->press = 1;
    } else if (t->key == kKeyF1) {
        row = kOptionsInputConfig;
        t->press = 1;
    } else if (t->key == kKeyF2) {
        row = kOptionsTeamConfig;
        t->press = 1;
    }
    s->cursor[1] = row;
    if (!t->press) return;
    switch (row) {
        case kOptionsInputConfig:
            OpenSubPage(s, kOptionsPageInput);
            break;
        case kOptionsTeamConfig:
            OpenSubPage(s, kOptionsPageTeam);
            break;
        case kOptionsLoadSave:
            Sound(&MotifOptionInfo::cursorDoneSnd);
            if (s->loadSave == 0) {
                CfgLoadOptions();
            } else {
                CfgSaveOptions();
            }
            s->dialog = kOptionsDialogMessage;
            // Makes the next ReadTick discard its input, so that keys gathered during the load or
            // save do not dismiss the message at once.
            s->flushInput = 1;
            break;
        case kOptionsDefaults:
            Sound(&MotifOptionInfo::cursorDoneSnd);
            s->dialog = kOptionsDialogQuestion;
            // The question opens on No, so pressing twice by accident resets nothing.
            s->answer = 0;
            break;
        case kOptionsReturn:
            // Just a mark: the tick still draws its frame, and MenuOptionsTick then reports the
            // end.
            s->ending = 1;
            break;
        default:
            break;
    }
}

void TeamPage(OptionsScreen* s, Tick* t) {
    GameOptions& o = Options();
    int32_t& row = s->cursor[0];
    // Left and right together cancel out to 0 and change nothing.
    const int32_t direction = t->right - t->left;
    if (direction && row == kTeamLife) o.team1VS2Life = Step(o.team1VS2Life, 10 * direction, 100, 300);
    // A stored value of 2 or more, shown as "Control AI", cannot be reached from here: right
    // leaves it alone, and left lowers it by one, so 2 becomes 1.
    if (direction && row == kTeamLoseOnKO) o.teamLoseOnKO = Step(o.teamLoseOnKO, direction, 0, 1);
    if (t->escape) {
        row = kTeamReturn;
        t->press = 1;
    }
    s->cursor[1] = row;
    if (!t->press) return;
    if (row == kTeamDefaults) {
        Sound(&MotifOptionInfo::cursorDoneSnd);
        // Resets this page's two values only, at once and without the question the main page asks.
        o.team1VS2Life = kDefaultTeam1VS2Life;
        o.teamLoseOnKO = kDefaultTeamLoseOnKO;
    } else if (row == kTeamReturn) {
        BackToMain(s);
    }
}

// Runs the other screen's whole loop inside this tick. The tick count goes in and comes back, so
// the highlight's pulse continues without a jump.
void RunKeyConfig(OptionsScreen* s, int32_t mode) {
    Sound(&MotifOptionInfo::cursorDoneSnd);
    LogPrintf(mode == 0 ? "Config keys menu\n" : "Config pads menu\n");
    s->tick = MenuKeyConfigRun(mode, s->tick);
    LogPrintf(mode == 0 ? "Return from config keys menu\n" : "Return from config pads menu\n");
    Sound(&MotifOptionInfo::cancelSnd);
}

void InputPage(OptionsScreen* s, Tick* t) {
    Settings& st = Game->settings;
    // Each player moves a cursor of their own on this page; any player number other than 1 is
    // treated as the first.
    const int32_t player = t->player == 1 ? 1 : 0;
    const int32_t row = s->cursor[player];
    if (row == kInputJoystick) {
        if (t->left) MenuSetJoystickType(player, 0);
        // Right acts only on a disabled joystick: a special type such as 22 would otherwise be
        // overwritten with plain 1.
        if (t->right && st.joystickType[player] == 0) MenuSetJoystickType(player, 1);
    }
    // A shortcut moves both players' cursors to its row, so the switch below finds it whichever
    // player's input this tick carries.
    int32_t both = -1;
    if (t->escape) {
        both = kInputReturn;
    } else if (t->key == kKeyF1) {
        both = kInputKeys;
    } else if (t->key == kKeyF2) {
        both = kInputJoystickConfig;
    }
    if (both >= 0) {
        s->cursor[0] = s->cursor[1] = both;
        t->press = 1;
    }
    if (!t->press) return;
    switch (s->cursor[player]) {
        case kInputKeys:
            RunKeyConfig(s, 0);
            break;
        case kInputJoystickConfig:
            // With no joystick in use there is nothing to assign, and the press is ignored without
            // a sound.
            if (st.usesJoystick[0] || st.usesJoystick[1]) RunKeyConfig(s, 1);
            break;
        case kInputDefaults:
            Sound(&MotifOptionInfo::cursorDoneSnd);
            st.joystickType[player] = 0;
            break;
        case kInputReturn:
            BackToMain(s);
            break;
        default:
            break;
    }
}

// Collects one tick's input and turns it into flags. The input is read even when it will be thrown
// away, so that it does not turn up a tick later.
Tick ReadTick(OptionsScreen* s) {
    const ScreenInput in = ScreenReadInput();
    ScreenClearSpriteLayer();
    Tick t;
    if (s->flushInput) {
        s->flushInput = 0;
        // An empty tick: no key, no direction, and a quit request waits until the next one.
        return t;
    }
    t.key = in.key;
    const Settings& st = Game->settings;
    // On a pad of type 22, for either player, button 11 stands in for the Escape key.
    if (in.pad == kPsxEscButton &&
        (st.activeJoystickType[0] == kPsxPad || st.activeJoystickType[1] == kPsxPad))
        t.key = LegacyKeyEscape;
    t.bits = in.bits;
    t.player = in.player;
    t.left = (in.bits & kButtonLeft) ? 1 : 0;
    t.right = (in.bits & kButtonRight) ? 1 : 0;
    t.press = (in.bits & kButtonsPress) ? 1 : 0;
    // The conditional covers both tests. As long as a quit request stands it acts as Escape on
    // each tick, so it first closes a dialog, then leaves a sub-page, then ends the screen.
    t.escape = t.key == LegacyKeyEscape || QuitRequested ? 1 : 0;
    return t;
}

// Moves the cursor of the player who gave the input on the input page, and the shared cursor
// elsewhere.
void MoveCursor(OptionsScreen* s, const Tick& t) {
    const int32_t up = (t.bits & kButtonUp) ? 1 : 0;
    const int32_t down = (t.bits & kButtonDown) ? 1 : 0;
    if (!up && !down) return;
    // An open dialog holds the cursor, except the message on the Load/Save row, which moving away
    // dismisses.
    if (s->dialog != kOptionsDialogNone && !(s->page == kOptionsPageMain && s->cursor[0] == kOptionsLoadSave))
        return;
    const int32_t rows = kRowCounts[s->page];
    const int32_t player = s->page == kOptionsPageInput && t.player == 1 ? 1 : 0;
    int32_t& row = s->cursor[player];
    // Adding rows before subtracting keeps the remainder positive: with 11 rows, going up from row
    // 0 gives 10 % 11 = 10.
    if (up) row = (row + rows - 1) % rows;
    if (down) row = (row + 1) % rows;
    if (s->page != kOptionsPageInput) s->cursor[1 - player] = row;
    Sound(&MotifOptionInfo::cursorMoveSnd);
    // Reached with a dialog open only for the Load/Save message; it must close, since the cursor
    // has left its row.
    s->dialog = kOptionsDialogNone;
}

// Turns the tick's input into an answer or a confirmation and then clears it, so the page that
// runs next neither changes a value nor sees a second press.
void DialogInput(OptionsScreen* s, Tick* t) {
    if (s->dialog == kOptionsDialogNone) return;
    if (t->left || t->escape) s->answer = 0;
    if (t->right) s->answer = 1;
    if (t->press || t->escape) s->confirm = 1;
    t->left = t->right = t->press = 0;
    // MenuOptionsTick has already copied the key to lastKey, so the end of the frame still
    // receives it.
    if (t->key == LegacyKeyEscape) t->key = 0;
    t->escape = 0;
}

}  // namespace

// Steps through 20, 40, 60, 80, 99 and -1, where -1 means no limit and ranks above 99. Neither end
// wraps.
int32_t MenuTimeStep(int32_t time, int32_t direction) {
    if (direction > 0) {
        if (time == -1) return -1;
        if (time < 80) return time + 20;
        if (time < 99) return 99;
        return -1;
    }
    if (time == -1) return 99;
    // 99 is an uneven step from 80, so going down needs its own case; subtracting 20 would give
    // 79.
    if (time == 99) return 80;
    // Values of 20 or less stay as they are, so a step down never arrives at 0 or at the -1 that
    // means no limit.
    return time > 20 ? time - 20 : time;
}

std::string MenuJoystickTypeText(int32_t type) {
    switch (type) {
        case 0:
            return "Disabled";
        case 1:
            return "Enabled";
        case 20:
            return "Sidewinder";
        case 21:
            return "SNESKey";
        case 22:
            return "PSX Pad";
        case 23:
            return "N64 Pad";
        default:
            break;
    }
    // Types 4 to 8 name their number of buttons, so 6 reads "6 button"; an unlisted type such as 9
    // shows its bare number.
    if (type >= 4 && type <= 8) return Printf("%i button", type);
    return Printf("%i", type);
}

// Returns an empty text for rows without a value. Any page but the team page is read as the main
// page, so the input page's rows must not be passed; DrawRow builds those itself.
std::string MenuOptionsValueText(int32_t page, int32_t row) {
    if (!Game) return "";
    const GameOptions& o = Options();
    if (page == kOptionsPageTeam) {
        if (row == kTeamLife) return Printf("%i%%", o.team1VS2Life);
        if (row != kTeamLoseOnKO) return "";
        if (o.teamLoseOnKO == 0) return "Team loses";
        if (o.teamLoseOnKO == 1) return "AI keeps fighting";
        return "Control AI";
    }
    switch (row) {
        case kOptionsDifficulty: {
            // 1 and 2 are Easy, 3 to 5 Medium and the rest Hard, so a difficulty of 5 reads
            // "Medium 5".
            const char* word = o.difficulty <= 2 ? "Easy" : (o.difficulty <= 5 ? "Medium" : "Hard");
            return std::string(word) + Printf(" %i", o.difficulty);
        }
        case kOptionsLife:
            return Printf("%i%%", o.life);
        case kOptionsTime:
            return o.time == -1 ? "None" : Printf("%i", o.time);
        case kOptionsGameSpeed:
            if (o.gameSpeed == 0) return "Normal";
            if (o.gameSpeed > 0) return Printf("Fast %i", o.gameSpeed);
            // Shown without its sign: -3 reads "Slow 3". The smallest int32_t has no positive
            // counterpart, so negating it would overflow.
            return Printf("Slow %i", o.gameSpeed == INT32_MIN ? INT32_MAX : -o.gameSpeed);
        case kOptionsWavVolume:
            return VolumeText(o.wavVolume);
        case kOptionsMidiVolume:
            return VolumeText(o.midiVolume);
        default:
            return "";
    }
}

// Stores one player's type, derives both players' use flags from it, then starts, stops or remaps
// the pads to match. Does nothing for a player other than 0 or 1.
void MenuSetJoystickType(int32_t player, int32_t type) {
    if (!Game || player < 0 || player > 1) return;
    Settings& s = Game->settings;
    s.joystickType[player] = type;
    for (int32_t p = 0; p < 2; ++p) {
        s.usesJoystick[p] = s.joystickType[p] != 0 ? 1 : 0;
        s.activeJoystickType[p] = s.usesJoystick[p] ? s.joystickType[p] : 0;
    }
    // Has to follow the loop, as it is given the settings the loop has just brought up to date.
    InputSetActivePadMaps(&s);
    // The pads are shut down only when neither player uses one; one player's choice must not cut
    // off the other.
    if (!s.usesJoystick[0] && !s.usesJoystick[1]) {
        if (PadEnabled) PadDeinit();
        return;
    }
    // A result of 0 from PadInit is taken as failure. Both players' use flags are cleared while
    // the chosen types stay, which the input page shows as dimmed text.
    if (!Game->noJoy && !PadEnabled && PadInit() == 0) {
        s.usesJoystick[0] = s.usesJoystick[1] = 0;
        return;
    }
    // The active pad maps changed: the remap table follows them, also when
    // the pads were already on.
    if (PadEnabled) {
        LogPrintf("Setting up input\n");
        InputRemapKeys();
    }
}

void MenuOptionsBegin(OptionsScreen* s) {
    *s = OptionsScreen{};
    MenuScreenBegin();
    // Holds for as long as the screen runs; MenuOptionsEnd sets it back to 0, so each begin needs
    // its end.
    KbdIgnoreReleases = 1;
    const Motif* m = MotifGet();
    if (m && m->backgrounds[kMotifOptionBg]) BgReset(m->backgrounds[kMotifOptionBg]);
    // Comes last, so that time spent on the setup is not counted as ticks to catch up on.
    MenuClearPacing();
}

// One pass of input, page logic and drawing; returns 0 when the screen is over. The hook runs
// before ReadTick so that input it feeds in counts for this same tick.
int32_t MenuOptionsTick(OptionsScreen* s) {
    if (!Game) return 0;
    MenuRunTickHook();
    ScreenMusicStep();
    Tick t = ReadTick(s);
    s->lastKey = t.key;
    // Goes before DialogInput: moving off an open Load/Save message closes it, and the rest of the
    // tick's input then reaches the page.
    MoveCursor(s, t);
    DialogInput(s, &t);
    switch (s->page) {
        case kOptionsPageMain:
            MainPage(s, &t);
            break;
        case kOptionsPageTeam:
            TeamPage(s, &t);
            break;
        default:
            InputPage(s, &t);
            break;
    }
    const int32_t drawn = MenuFrameBegin();
    if (drawn) MenuOptionsDraw(*s);
    MenuFrameEnd(drawn, s->lastKey);
    ++s->tick;
    // Tested after the frame, so the closing tick is still drawn and counted.
    return s->ending && s->page == kOptionsPageMain ? 0 : 1;
}

void MenuOptionsEnd(OptionsScreen*) {
    MenuClearPacing();
    Sound(&MotifOptionInfo::cancelSnd);
    KbdIgnoreReleases = 0;
}

// Blocks until the screen is left. The state lives on this stack frame, so cursor positions are
// not kept between visits, while changed options stay in Game's settings.
void MenuOptionsRun() {
    OptionsScreen s;
    MenuOptionsBegin(&s);
    while (MenuOptionsTick(&s)) {
    }
    MenuOptionsEnd(&s);
}
