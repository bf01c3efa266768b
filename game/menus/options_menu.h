// The options screen: the game options of the run (difficulty, life, time
// limit, speed, volumes), the team-play settings, each player's joystick and
// the way to the key and joystick configuration; loading the options from
// the configuration file and saving them there.
#pragma once

#include <cstdint>
#include <string>

// Pages.
constexpr int32_t kOptionsPageMain = 0;
constexpr int32_t kOptionsPageTeam = 1;
constexpr int32_t kOptionsPageInput = 2;

// Rows of the main page.
constexpr int32_t kOptionsDifficulty = 0;
constexpr int32_t kOptionsLife = 1;
constexpr int32_t kOptionsTime = 2;
constexpr int32_t kOptionsGameSpeed = 3;
constexpr int32_t kOptionsWavVolume = 4;
constexpr int32_t kOptionsMidiVolume = 5;
constexpr int32_t kOptionsInputConfig = 6;
constexpr int32_t kOptionsTeamConfig = 7;
constexpr int32_t kOptionsLoadSave = 8;
constexpr int32_t kOptionsDefaults = 9;
constexpr int32_t kOptionsReturn = 10;

constexpr int32_t kOptionsDialogNone = 0;
constexpr int32_t kOptionsDialogMessage = 1;   // "Options Loaded" or "Options Saved"
constexpr int32_t kOptionsDialogQuestion = 2;  // "Reset default values?"

struct OptionsScreen {
    int32_t page = kOptionsPageMain;
    int32_t cursor[2] = {0, 0};  // by column; one cursor on pages 0 and 1
    int32_t savedCursor = 0;     // the main page's, while a sub-page is open
    int32_t loadSave = 0;        // 0 Load, 1 Save
    int32_t dialog = kOptionsDialogNone;
    int32_t answer = 0;  // 0 No, 1 Yes
    int32_t confirm = 0;
    int32_t flushInput = 0;
    int32_t tick = 0;
    int32_t ending = 0;  // "Return to Main Menu" was pressed
    int32_t lastKey = 0;
};

// Runs the screen until "Return to Main Menu" is taken.
void MenuOptionsRun();
// Its parts: the start, one tick (1 while the screen goes on) and the end.
void MenuOptionsBegin(OptionsScreen* s);
int32_t MenuOptionsTick(OptionsScreen* s);
void MenuOptionsEnd(OptionsScreen* s);
// One frame of the screen.
void MenuOptionsDraw(const OptionsScreen& s);

// The value shown for a row of the main (0) or team (1) page, "" for none.
std::string MenuOptionsValueText(int32_t page, int32_t row);
// A joystick type as the input page shows it.
std::string MenuJoystickTypeText(int32_t type);
// The time limit one step right (+1) or left (-1).
int32_t MenuTimeStep(int32_t time, int32_t direction);
// A player's joystick type changed: the uses-a-joystick flags, the active
// pad maps and types, and the pads follow.
void MenuSetJoystickType(int32_t player, int32_t type);
