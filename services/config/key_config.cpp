/*
 * Turns the configured key and pad maps into InputRemapTable, which leads from a physical code to
 * a control's fixed internal code. The internal codes are the rows of kDefaultKeys, one per
 * player, and configuration only changes which physical keys and buttons lead to them.
 * InputApplyConfig renews the active pad maps and restarts the pads, and InputRemapKeys then
 * builds the table from those maps. Both end by restarting the input engine.
 */
#include "services/config/key_config.h"

#include <new>

#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

// Columns follow kKeyMapControlSlots. No code appears twice across the two rows, which keeps the
// players' controls apart.
const int32_t kDefaultKeys[2][kKeyMapControlCount] = {
    {LegacyKeyUp, LegacyKeyDown, LegacyKeyLeft, LegacyKeyRight, ',', '.', '/', 'l', ';', '\'',
     LegacyKeyReturn},
    {'w', 's', 'a', 'd', 'f', 'g', 'h', 'r', 't', 'y', 'u'},
};

const int32_t kDefaultPadButtons[2][kKeyMapControlCount] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43},
};

namespace {

// Removes both device callbacks and starts the input engine again.
int RestartInputEngine() {
    LogPrintf("Reinitializing input engine...");
    KbdCallback = nullptr;
    PadCallback = nullptr;
    if (!InputInit()) return 0;
    LogPrintf("OK\n");
    return 1;
}

using Normalizer = int32_t (*)(int32_t);

// Points each control's configured code at the player's internal code. A
// code that names no physical key or pad button (none, a release, a code
// past the table) binds nothing.
void BindMap(std::vector<int32_t>& table, const KeyMap& map, int32_t player, Normalizer normalize) {
    for (int32_t i = 0; i < kKeyMapControlCount; ++i) {
        int32_t physical = normalize(map[kKeyMapControlSlots[i]]);
        if (physical <= 0 || physical >= kMergedUnbound) continue;
        // If player 1 sets Jump to x, the entry for x becomes LegacyKeyUp, player 1's internal
        // code for Jump.
        table[size_t(physical)] = kDefaultKeys[player][i];
    }
}

}  // namespace

void InputSetDefaultKeys() {
    if (!Game) return;
    for (int32_t p = 0; p < 2; ++p) {
        KeyMap& map = Game->settings.internalMap[p];
        map = KeyMap{};
        for (int32_t i = 0; i < kKeyMapControlCount; ++i) map[kKeyMapControlSlots[i]] = kDefaultKeys[p][i];
    }
}

void InputSetActivePadMaps(Settings* s) {
    for (int32_t p = 0; p < 2; ++p) {
        if (s->usesJoystick[p]) {
            s->activePadMap[p] = s->padMap[p];
        } else {
            KeyMap none;
            // With each of these slots at the none code, BindMap binds nothing for this player,
            // while padMap keeps the configured buttons.
            for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) none[slot] = kPadCodeNone;
            s->activePadMap[p] = none;
        }
    }
}

void InputApplyConfig() {
    if (!Game) return;
    Settings& s = Game->settings;
    InputSetActivePadMaps(&s);
    if (PadEnabled) {
        LogPrintf("Deinitializing pads\n");
        PadDeinit();
    }
    if ((s.usesJoystick[0] || s.usesJoystick[1]) && !Game->noJoy) {
        LogPrintf("Initializing pads...");
        // A pad failure only turns joysticks off for both players, while an engine failure below
        // ends the program.
        if (PadInit() == 0) {
            s.usesJoystick[0] = 0;
            s.usesJoystick[1] = 0;
            LogPrintf("failed\n");
        } else {
            LogPrintf("OK\n");
        }
    }
    if (!RestartInputEngine()) FatalExitf("Can't init input");
}

int32_t InputRemapKeys() {
    if (!Game) return 0;
    const Settings& s = Game->settings;
    std::vector<int32_t> table;
    try {
        // Zero marks a code that drives no control. The table is built aside, so running out of
        // memory leaves the one in use untouched.
        table.assign(size_t(kMergedCodeCount), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Later writes win: a key both players configured drives player 2's control.
    for (int32_t p = 0; p < 2; ++p) BindMap(table, s.keyMap[p], p, InputNormalizeKeyCode);
    for (int32_t p = 0; p < 2; ++p) BindMap(table, s.activePadMap[p], p, InputNormalizePadCode);

    LogPrintf("Remapping keys...");
    // Swapped in only when complete; the old table is freed when the function returns.
    InputRemapTable.swap(table);
    LogPrintf("OK\n");
    return RestartInputEngine();
}
