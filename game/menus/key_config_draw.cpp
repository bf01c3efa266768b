// One frame of the key and joystick configuration screen.
#include <string>

#include "game/menus/key_config_menu.h"
#include "game/menus/menu_page.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"

namespace {

// Draws the screen from a KeyConfigScreen that it only reads; MenuKeyConfigTick makes the changes
// and calls it for frames that are shown. Two player columns share one list of labels, and the row
// number ties it together: it indexes the labels, gives the height through Baseline and, less one,
// finds the control's value. The order here must therefore match the order of the controls.
const char* const kLabels[kKeyConfigExit + 1] = {
    "Config all", "Up", "Down", "Left", "Right", "A", "B", "C", "X", "Y", "Z", "Start", "Default", "Exit",
};

// Default and Exit sit one line lower than their row number says, which leaves a blank line after
// the controls.
int32_t Baseline(const MenuLayout& l, int32_t row) {
    const int32_t lines = row < kKeyConfigDefault ? row + 1 : row + 2;
    return lines * l.p + 2 * l.h + 40;
}

void Hint(const MenuLayout& l, const char* text, int32_t x, int32_t y) {
    MenuPrint(l, text, x, y, kFontAlignRight, 256, 256, 128);
}

}  // namespace

void MenuKeyConfigDraw(const KeyConfigScreen& s) {
    if (!Game) return;
    const MenuLayout l = MenuLayoutGet();
    const int32_t w = l.w, h = l.h;
    // The page is 32 characters wide and centred: a 640 pixel screen with 8 pixel characters gives
    // (640 - 256) / 2 = 192.
    const int32_t left = (MenuScreenWidth() - 32 * w) / 2;
    const bool assigning = s.assigning >= 0;
    MenuDrawPageBox(l, left, 32 * w, 16 * l.p + h);
    MenuPrint(l, s.mode == kKeyConfigKeys ? "KEY CONFIG" : "JOYSTICK CONFIG", MenuScreenWidth() / 2, h + 10,
              kFontAlignCentre, 256, 256, 256);
    const int32_t headY = 2 * h + 40 - h / 6;
    MenuPrint(l, "PLAYER 1", left + 8 * w, headY, kFontAlignCentre, 128, 256, 256);
    MenuPrint(l, "PLAYER 2", left + 24 * w, headY, kFontAlignCentre, 256, 128, 128);

    const int32_t pulse = MenuPulse(s.tick);
    // The second column lies 16 * w + 15 to the right for labels and values alike; with w 8 that
    // is 143 pixels.
    const int32_t labelX[2] = {left, left + 16 * w + 15};
    const int32_t valueX[2] = {left + 14 * w, left + 30 * w + 15};
    // While keys are being assigned, Default and Exit are not drawn, which frees the bottom line
    // for the help text.
    const int32_t lastRow = assigning ? kKeyConfigDefault - 1 : kKeyConfigExit;
    for (int32_t row = 0; row <= lastRow; ++row) {
        const int32_t y = Baseline(l, row);
        for (int32_t c = 0; c < 2; ++c) {
            // Exit belongs to both players and is drawn once, on the left. The next line makes it
            // light up there whichever column is current.
            if (row == kKeyConfigExit && c == 1) continue;
            const int32_t column = row == kKeyConfigExit ? 0 : s.column;
            const bool selected = row == s.row && c == column;
            if (selected) {
                const int32_t k = c * (16 * w + 15);
                // The bar holds still during an assignment, so that only the bar on the awaited
                // control pulses.
                const int32_t level = assigning ? 96 : pulse;
                MenuBar(left + k - 5, y - h, left + k + 16 * w - 15, y + h / 6, level, level, level);
            }
            // Row 0 is "Config all", so control 0 is on row 1.
            if (assigning && s.assigning == c && row == s.control + 1) {
                const int32_t x1 = c == 0 ? left - 5 : left + 16 * w + 10;
                const int32_t x2 = c == 0 ? left + 16 * w - 15 : left + 32 * w;
                // Red rises with the pulse while green and blue fall: a pulse of 32 gives 32, 64,
                // 80.
                MenuBar(x1, y - h, x2, y + h / 6, pulse, 96 - pulse, 96 - pulse / 2);
            }
            const int32_t r = selected ? 248 : kMenuGrey;
            const int32_t g = selected ? 256 : kMenuGrey;
            MenuPrint(l, kLabels[row], labelX[c], y, kFontAlignLeft, r, g, g);
            if (row >= 1 && row <= kKeyMapControlCount) {
                const std::string value = MenuKeyConfigValueText(s.mode, s.values[c][row - 1]);
                // The text is empty for a key code beyond the name table; nothing is printed then.
                if (!value.empty())
                    MenuPrint(l, value.c_str(), valueX[c], y, kFontAlignRight, kMenuGrey, kMenuGrey,
                              kMenuGrey);
            }
        }
        if (row == kKeyConfigAll) {
            Hint(l, "(F1)", valueX[0], y);
            Hint(l, "(F2)", valueX[1], y);
        } else if (row == kKeyConfigDefault) {
            Hint(l, "(F3)", valueX[0], y);
            Hint(l, "(F4)", valueX[1], y);
        } else if (row == kKeyConfigExit) {
            Hint(l, "(Esc)", valueX[0], y);
        }
    }
    if (!assigning) return;
    // Three messages take turns for 150 ticks each: tick 320 shows the third, and tick 460 is back
    // at the first.
    const int32_t phase = s.tick % 450;
    const char* help = phase < 150
                           ? "Press a key to assign to entry"
                           : (phase < 300 ? "Press spacebar to disable entry" : "Press esc to cancel");
    const int32_t y = 15 * l.p + 2 * h + 40;
    // The help starts at the left edge for player 1 and ends at the right edge for player 2, on
    // the side being set.
    if (s.assigning == 0) {
        MenuPrint(l, help, left, y, kFontAlignLeft, kMenuGrey, kMenuGrey, kMenuGrey);
    } else {
        MenuPrint(l, help, left + 32 * w, y, kFontAlignRight, kMenuGrey, kMenuGrey, kMenuGrey);
    }
}
