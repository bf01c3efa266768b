// The key and joystick configuration screen, reached from the options
// screen: both players assign a keyboard key (mode 0) or a pad button (mode
// 1) to each of their eleven controls, in order, through "Config all".
#pragma once

#include <cstdint>
#include <string>

#include "services/input/keymap.h"

constexpr int32_t kKeyConfigKeys = 0;
constexpr int32_t kKeyConfigPads = 1;

// Rows: "Config all", the eleven controls, "Default", "Exit".
constexpr int32_t kKeyConfigAll = 0;
constexpr int32_t kKeyConfigDefault = 12;
constexpr int32_t kKeyConfigExit = 13;

struct KeyConfigScreen {
    int32_t mode = kKeyConfigKeys;
    int32_t values[2][kKeyMapControlCount] = {};  // display order
    int32_t saved[2][kKeyMapControlCount] = {};   // taken when an assignment began
    int32_t row = kKeyConfigAll;
    int32_t column = 0;
    int32_t assigning = -1;  // the player whose controls are being assigned
    int32_t control = 0;     // the control being assigned
    int32_t tick = 0;
    int32_t ending = 0;
    int32_t lastKey = 0;
    int32_t savedIgnoreReleases = 0;
    int32_t savedTickRate = 0;
};

// Returns the tick count, continued from the options screen's.
int32_t MenuKeyConfigRun(int32_t mode, int32_t tick);
// Its parts: the start, one tick (1 while the screen goes on), one frame and
// the end (the tick count).
void MenuKeyConfigBegin(KeyConfigScreen* s, int32_t mode, int32_t tick);
int32_t MenuKeyConfigTick(KeyConfigScreen* s);
void MenuKeyConfigDraw(const KeyConfigScreen& s);
int32_t MenuKeyConfigEnd(KeyConfigScreen* s);

// A configured code as the screen shows it: "Not used" for none (and for
// codes below 1), the key's name in mode 0, the pad letter and button in
// mode 1.
std::string MenuKeyConfigValueText(int32_t mode, int32_t code);
