/*
 * Runs the training menu shown while the game is paused, which sets how the dummy opponent
 * behaves. MenuTrainingInput reads the dummy's AI settings into the current page's values, applies
 * one key and writes them back, so the dummy itself holds the settings. Page, item and edited
 * value live in the fight's training state, which MenuTrainingReset prepares and MenuTrainingDraw
 * reads.
 */
#include "game/screens/training_menu.h"

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "game/fight/fight_vars.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"

namespace {

// valueCount must equal the length of texts, since drawing indexes texts with a value wrapped to
// that count.
struct TrainingItem {
    const char* label;
    int32_t valueCount;
    const char* const* texts;
};

constexpr const char* kControlTexts[] = {"Cooperative", "AI", "Manual"};
constexpr const char* kGuardTexts[] = {"None", "Auto"};
constexpr const char* kModeTexts[] = {"Stand", "Crouch", "Jump", "W Jump"};
constexpr const char* kDistanceTexts[] = {"Any", "Close", "Medium", "Far"};
constexpr const char* kJamTexts[] = {"None", "A", "B", "C", "X", "Y", "Z", "Start"};
constexpr const char* kLevelTexts[] = {"1", "2", "3", "4", "5", "6", "7", "8"};

// Comes first on every page, and its value is the page number, so its texts must keep the order of
// kPages and of the page constants.
constexpr TrainingItem kControl = {"Dummy control", 3, kControlTexts};
constexpr TrainingItem kPage0[] = {
    kControl,
    {"Guard mode", 2, kGuardTexts},
    {"Dummy mode", 4, kModeTexts},
    {"Distance", 4, kDistanceTexts},
    {"Button jam", 8, kJamTexts},
};
constexpr TrainingItem kPage1[] = {kControl, {"AI Level", 8, kLevelTexts}};
constexpr TrainingItem kPage2[] = {kControl};

struct TrainingPage {
    const TrainingItem* items;
    int32_t count;
};
constexpr TrainingPage kPages[kTrainingPages] = {{kPage0, 5}, {kPage1, 2}, {kPage2, 1}};

// The dummy's near and far distances of each "Distance" value.
constexpr int32_t kDistanceNear[] = {0, 50, 150, 0};
constexpr int32_t kDistanceFar[] = {0, 0, 100, 280};

constexpr int32_t kPageCooperative = 0;
constexpr int32_t kPageAi = 1;
constexpr int32_t kPageManual = 2;
constexpr int32_t kDummyButtonsLast = KeySlotStart;

// The remainder of a negative number is negative or zero in C++, so -1 with a count of 8 becomes
// -1 + 8 = 7.
int32_t Wrap(int32_t v, int32_t count) {
    if (count <= 0) return 0;
    v %= count;
    return v < 0 ? v + count : v;
}

// The near distance alone tells Close and Medium apart; what matches neither, such as near 0 with
// far 280, counts as Far.
int32_t DistanceValue(const AiBlock& ai) {
    if (ai.aiDummyNear == 0 && ai.aiDummyFar == 0) return 0;
    if (ai.aiDummyNear == kDistanceNear[1]) return 1;
    if (ai.aiDummyNear == kDistanceNear[2]) return 2;
    return 3;
}

// The dummy's settings as the page shows them.
void ReadDummy(int32_t page, int32_t* values, const AiBlock& ai) {
    if (page == kPageCooperative) {
        values[1] = Wrap(ai.aiDummyGuard, kPage0[1].valueCount);
        values[2] = Wrap(ai.aiDummyMode, kPage0[2].valueCount);
        values[3] = DistanceValue(ai);
        values[4] = Wrap(ai.aiDummyJam, kPage0[4].valueCount);
    } else if (page == kPageAi) {
        // Levels are stored from 1 but listed from 0: level 8 is value 7, and WriteDummy adds the
        // one back.
        values[1] = Wrap(ai.aiLevel - 1, kPage1[1].valueCount);
    }
}

void WriteDummy(int32_t page, const int32_t* values, Player* dummy) {
    AiBlock& ai = dummy->ai;
    // Manual just takes the computer's control away; the other settings stay in the AI block and
    // are read again when another page is chosen.
    if (page == kPageManual) {
        ai.aiControlled = 0;
        return;
    }
    ai.aiControlled = 1;
    ai.aiDummyControl = page;
    if (page == kPageCooperative) {
        ai.aiDummyGuard = values[1];
        ai.aiDummyMode = values[2];
        ai.aiDummyNear = kDistanceNear[values[3]];
        ai.aiDummyFar = kDistanceFar[values[3]];
        ai.aiDummyJam = values[4];
    } else {
        ai.aiLevel = values[1] + 1;
    }
}

// Every button the dummy holds is let go, so that its new behaviour starts
// from released buttons.
void ReleaseDummyButtons(Player* dummy) {
    InputBuf& buf = dummy->inputBuf;
    for (int32_t slot = 1; slot <= kDummyButtonsLast; ++slot) {
        int32_t button = slot;
        if (buf.facing && slot == KeySlotRight) button = KeySlotLeft;
        if (buf.facing && slot == KeySlotLeft) button = KeySlotRight;
        if (buf.buttons[button]) InputBufPush(&buf, button | kInputBufReleaseBit);
    }
}

// A label or value with its black copy one pixel right and down.
void PrintShadowed(const char* text, Font* font, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) {
    FontPrint(text, font, float(x + 1), float(y + 1), 1.0f, 1.0f, 1, 0, 0, 0, 0);
    FontPrint(text, font, float(x), float(y), 1.0f, 1.0f, 1, 0, r, g, b);
}

}  // namespace

// Starts on the page item with its value equal to the page, because the next input call writes the
// value back into the current item and a stale one would switch pages.
void MenuTrainingReset() {
    FightVars* f = Fight();
    if (!f) return;
    TrainingMenuState& t = f->training;
    t.page = Wrap(t.page, kTrainingPages);
    t.item = 0;
    // Item 0 is the page: its value keeps the chosen page through the run.
    t.value = t.page;
    f->trainingMenuVisible = f->gameType == kGameTraining ? 1 : 0;
}

// Returns 1 only for an attack or start key while the menu is shown; in training, Z is taken first
// to show or hide it. A code of 0 presses nothing but still reads and rewrites the dummy's
// settings.
int32_t MenuTrainingInput(int32_t code) {
    FightVars* f = Fight();
    if (!f || !Game->paused) return 0;
    const int32_t human = f->menuChooser == 1 ? 1 : 0;
    const KeyMap& map = Game->settings.internalMap[human];
    const int32_t slot = code ? InputKeyToButton(code, map) : 0;
    if (slot == KeySlotZ && f->gameType == kGameTraining) {
        f->trainingMenuVisible = f->trainingMenuVisible ? 0 : 1;
        return 0;
    }
    if (!f->trainingMenuVisible) return 0;

    TrainingMenuState& t = f->training;
    const int32_t page = Wrap(t.page, kTrainingPages);
    const TrainingPage& items = kPages[page];
    int32_t* values = t.values[page];
    // The dummy stands opposite: slot 2 when human is 0, slot 1 when it is 1. Without character
    // data it counts as absent, and the values stay in the menu state.
    Player* dummy = PlayerAtSlot(human == 1 ? 1 : 2);
    if (dummy && !dummy->charData) dummy = nullptr;
    values[0] = page;
    if (dummy) ReadDummy(page, values, dummy->ai);
    t.item = Wrap(t.item, items.count);
    const int32_t valueCount = items.items[t.item].valueCount;
    t.value = Wrap(t.value, valueCount);

    bool changed = false;
    int32_t result = 0;
    if (slot == KeySlotLeft || slot == KeySlotRight) {
        t.value = Wrap(t.value + (slot == KeySlotRight ? 1 : -1), valueCount);
        changed = true;
    } else if (slot == KeySlotJump || slot == KeySlotCrouch) {
        t.item = Wrap(t.item + (slot == KeySlotCrouch ? 1 : -1), items.count);
        // The edited value must follow the item, or the write below would put the old item's value
        // into the new one.
        t.value = values[t.item];
    } else if (code && InputKeyIsAttackOrStart(map, code)) {
        result = 1;
    }

    values[t.item] = t.value;
    // Still uses the page from before the key, so a page chosen now reaches the dummy's control
    // setting at the next call.
    if (dummy) WriteDummy(page, values, dummy);
    t.page = Wrap(values[0], kTrainingPages);
    if (changed && dummy) ReleaseDummyButtons(dummy);
    return result;
}

void MenuTrainingDraw() {
    FightVars* f = Fight();
    if (!f) return;
    const int32_t cx = Target.width / 2;
    GfxFillRectHalf(cx - 90, 30, cx + 90, 150, GfxMapRGB(0, 0, 24));
    GfxDrawRect(cx - 91, 29, cx + 91, 151, GfxMapRGB(80, 80, 128));
    GfxDrawRect(cx - 90, 30, cx + 90, 150, GfxMapRGB(192, 192, 240));
    Font* font = f->smallFont;
    if (!font) return;
    FontPrint("Training Menu", font, float(cx), 41.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0);
    FontPrint("Training Menu", font, float(cx - 1), 40.0f, 1.0f, 1.0f, 0, 0, 256, 256, 256);
    const TrainingMenuState& t = f->training;
    const int32_t page = Wrap(t.page, kTrainingPages);
    const TrainingPage& items = kPages[page];
    for (int32_t i = 0; i < items.count; ++i) {
        const TrainingItem& item = items.items[i];
        const bool current = i == t.item;
        // The current row shows the value being edited, the others the stored ones; row 0 stands
        // for the page itself.
        const int32_t stored = i == 0 ? page : t.values[page][i];
        const int32_t value = Wrap(current ? t.value : stored, item.valueCount);
        // The longest page has five rows, the last at 61 + 80 = 141, within the box that ends at
        // 150.
        const int32_t y = 61 + 20 * i;
        if (current) {
            PrintShadowed(item.label, font, cx - 70, y, 256, 256, 256);
            PrintShadowed(item.texts[value], font, cx + 20, y, 256, 256, 200);
        } else {
            PrintShadowed(item.label, font, cx - 70, y, 128, 128, 128);
            PrintShadowed(item.texts[value], font, cx + 20, y, 256, 256, 0);
        }
    }
}
