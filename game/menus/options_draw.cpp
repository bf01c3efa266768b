// One frame of the options screen: the page box, its title, the rows with
// their values and hints, the highlight and an open dialog.
#include <string>

#include "game/menus/menu_page.h"
#include "game/menus/options_menu.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "graphics/effect/motif_elem.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"

namespace {

// The index of a row in its page's table is its row number, the same one the cursor holds and
// MenuOptionsValueText takes, so the tables cannot be reordered alone.
struct Row {
    const char* label;
    const char* hint;  // null for none
};

// Width is counted in character cells and becomes pixels in MenuOptionsDraw. The row count here
// has to agree with the one the cursor wraps at in the menu's input code.
struct Page {
    const char* title;
    const Row* rows;
    int32_t count;
    int32_t widthCells;
    const int32_t* blanks;  // rows with a blank line before them
    int32_t blankCount;
};

const Row kMainRows[] = {
    {"Difficulty", nullptr},          {"Life", nullptr},
    {"Time Limit", nullptr},          {"Game Speed", nullptr},
    {"Wav Volume", nullptr},          {"Midi Volume", nullptr},
    {"Input Config", "(F1)"},         {"Team Mode Config", "(F2)"},
    {"Load/Save", nullptr},           {"Default Values", nullptr},
    {"Return to Main Menu", "(Esc)"},
};
const Row kTeamRows[] = {
    {"Single VS Simul Advantage", nullptr},
    {"If player KOed", nullptr},
    {"Default Values", nullptr},
    {"Return to Options", "(Esc)"},
};
const Row kInputRows[] = {
    {"Key Config", "(F1)"},      {"Joystick", nullptr},          {"Joystick Config", "(F2)"},
    {"Default Values", nullptr}, {"Return to Options", "(Esc)"},
};
// Row numbers, not line numbers: the main page has a gap above "Load/Save" (8) and another above
// "Return to Main Menu" (10).
const int32_t kMainBlanks[] = {8, 10};
const int32_t kTeamBlanks[] = {3};
// The blank before row 0 makes room for the player headings.
const int32_t kInputBlanks[] = {0, 1, 3};

const Page kPages[3] = {
    {"OPTIONS", kMainRows, 11, 26, kMainBlanks, 2},
    {"TEAM MODE CONFIG", kTeamRows, 4, 32, kTeamBlanks, 1},
    {"INPUT CONFIG", kInputRows, 5, 40, kInputBlanks, 3},
};

// Counts the blank lines at or above a row. On the main page row 7 has none, rows 8 and 9 have one
// and row 10 has two.
int32_t BlanksUpTo(const Page& page, int32_t row) {
    int32_t n = 0;
    for (int32_t i = 0; i < page.blankCount; ++i) n += page.blanks[i] <= row ? 1 : 0;
    return n;
}

// The y at which a row's text is printed; blank lines push it down by whole pitches. Row 10 of the
// main page sits 12 pitches below the first row.
int32_t Baseline(const MenuLayout& l, const Page& page, int32_t row) {
    return 2 * l.h + 40 + (row + BlanksUpTo(page, row)) * l.p;
}

// Blank lines count as full rows, so the main page is 11 + 2 = 13 pitches high plus one cell.
int32_t PageHeight(const MenuLayout& l, const Page& page) {
    return (page.count + page.blankCount) * l.p + l.h;
}

void DrawTitle(const MenuLayout& l, const Page& page) {
    const Motif* m = MotifGet();
    if (m && m->option.title.kind != kMotifElemNone) {
        // A copy takes the page's title, so the motif's own element keeps its text for the next
        // page or frame.
        MotifElem title = m->option.title;
        title.textOverride = page.title;
        ScreenShowElem(title, 0, 0);
        return;
    }
    MenuPrint(l, page.title, MenuScreenWidth() / 2, l.h + 10, kFontAlignCentre, 256, 256, 256);
}

struct Column {
    int32_t x0;
    int32_t width;
    int32_t player;  // the input page's column; 0 on the others
};

// Draws the bar first, then the label, value and hint over it. Needs Game to be set, which
// MenuOptionsDraw checks.
void DrawRow(const MenuLayout& l, const OptionsScreen& s, const Page& page, const Column& c, int32_t row,
             int32_t pulse) {
    const Settings& st = Game->settings;
    const int32_t y = Baseline(l, page, row);
    const bool selected = s.cursor[c.player] == row;
    if (selected) MenuBar(c.x0 - 5, y - l.h, c.x0 + c.width + 4, y + l.h / 6, pulse, pulse, pulse);
    int32_t r = kMenuGrey, g = kMenuGrey, b = kMenuGrey;
    if (selected) {
        r = 248;
        g = b = 256;
    }
    std::string value;
    // The value starts with the label's colours and is dimmed separately, so an unavailable
    // joystick type can look dim beside a bright label.
    int32_t vr = r, vg = g, vb = b;
    if (s.page == kOptionsPageInput) {
        // "Joystick Config" is dimmed in just the case in which InputPage ignores a press on it:
        // neither player uses a joystick.
        if (row == 2 && !st.usesJoystick[0] && !st.usesJoystick[1]) {
            r = 144;
            g = b = 128;
        }
        if (row == 1) {
            const int32_t type = st.joystickType[c.player];
            value = MenuJoystickTypeText(type);
            // A type can be chosen yet not in use, for instance after MenuSetJoystickType failed
            // to start the pads: it clears the use flags but keeps the type.
            if (type != 0 && !st.usesJoystick[c.player]) {
                vr = 144;
                vg = vb = 128;
            }
        }
    } else if (s.page == kOptionsPageMain && row == kOptionsLoadSave) {
        value = s.loadSave ? "Save" : "Load";
    } else {
        value = MenuOptionsValueText(s.page, row);
    }
    MenuPrint(l, page.rows[row].label, c.x0, y, kFontAlignLeft, r, g, b);
    const int32_t right = c.x0 + c.width;
    if (!value.empty()) MenuPrint(l, value.c_str(), right, y, kFontAlignRight, vr, vg, vb);
    // On the input page both columns run through the same rows, so the hint is left to the
    // right-hand one and shows once, at the page's edge.
    const bool hinted = s.page != kOptionsPageInput || c.player == 1;
    // Hint and value share the same right edge, so a row with a hint must have an empty value or
    // the two would overlap.
    if (hinted && page.rows[row].hint)
        MenuPrint(l, page.rows[row].hint, right, y, kFontAlignRight, 256, 256, 128);
}

void DrawDialog(const MenuLayout& l, const OptionsScreen& s, const Page& page, int32_t pulse) {
    const int32_t W = MenuScreenWidth();
    // The dialog starts near the middle of the page box and is three cells high; with a 640 pixel
    // screen it runs from x = 160 to 480.
    const int32_t T = l.h + 40 + PageHeight(l, page) / 2;
    const int32_t cx = W / 2;
    const int32_t yd = T + 2 * l.h - 1;
    const int32_t x1 = W / 4, x2 = 3 * W / 4, y2 = T + 3 * l.h;
    GfxFillRect(x1, T, x2, y2, GfxMapRGB(84, 84, 136));
    const uint32_t edge = GfxMapRGB(56, 56, 96);
    GfxDrawLine(float(x1 - 1), float(T - 1), float(x2 + 1), float(T - 1), edge);
    GfxDrawLine(float(x1 - 1), float(y2 + 1), float(x2 + 1), float(y2 + 1), edge);
    GfxDrawLine(float(x1 - 1), float(T - 1), float(x1 - 1), float(y2 + 1), edge);
    GfxDrawLine(float(x2 + 1), float(T - 1), float(x2 + 1), float(y2 + 1), edge);
    if (s.dialog == kOptionsDialogMessage) {
        // loadSave still tells which action was done, because DialogInput swallows left and right
        // while the message is open.
        MenuPrint(l, s.loadSave ? "Options Saved" : "Options Loaded", cx, yd, kFontAlignCentre, 256, 256,
                  256);
        return;
    }
    // Centred eight cells left of the middle: the 21 characters then end about 2.5 cells right of
    // it in a fixed-width font, clear of the answers.
    MenuPrint(l, "Reset default values?", cx - 8 * l.w, yd, kFontAlignCentre, 256, 256, 256);
    if (s.answer == 0) {
        // Each bar leaves one cell on both sides of its word: "No" fills cells 5 to 7 right of the
        // middle, its bar 4 to 8.
        MenuBar(cx + 4 * l.w, yd - l.h, cx + 8 * l.w, yd + l.h / 6, pulse, pulse, pulse);
    } else {
        MenuBar(cx + 9 * l.w, yd - l.h, cx + 14 * l.w, yd + l.h / 6, pulse, pulse, pulse);
    }
    const int32_t no = s.answer == 0 ? 256 : kMenuGrey;
    const int32_t yes = s.answer == 1 ? 256 : kMenuGrey;
    MenuPrint(l, "No", cx + 7 * l.w, yd, kFontAlignRight, no, no, no);
    MenuPrint(l, "Yes", cx + 10 * l.w, yd, kFontAlignLeft, yes, yes, yes);
}

}  // namespace

void MenuOptionsDraw(const OptionsScreen& s) {
    // The page number indexes kPages, so a value outside 0 to 2 must stop here.
    if (!Game || s.page < 0 || s.page > 2) return;
    const MenuLayout l = MenuLayoutGet();
    const Page& page = kPages[s.page];
    const int32_t width = page.widthCells * l.w;
    const int32_t left = (MenuScreenWidth() - width) / 2;
    const int32_t pulse = MenuPulse(s.tick);
    MenuDrawPageBox(l, left, width, PageHeight(l, page));
    DrawTitle(l, page);
    if (s.page == kOptionsPageInput) {
        const int32_t half = width / 2;
        // The columns are moved 7 pixels outwards, which leaves 14 between them; the bars reach 5
        // and 4 pixels beyond their columns and so do not touch.
        const Column columns[2] = {{left - 7, half, 0}, {left + half + 7, half, 1}};
        // One pitch above row 0, on the blank line that kInputBlanks reserves.
        const int32_t headY = Baseline(l, page, 0) - l.p;
        MenuPrint(l, "PLAYER 1", columns[0].x0 + half / 2, headY, kFontAlignCentre, 128, 256, 256);
        MenuPrint(l, "PLAYER 2", columns[1].x0 + half / 2, headY, kFontAlignCentre, 256, 128, 128);
        for (const Column& c : columns) {
            for (int32_t row = 0; row < page.count; ++row) DrawRow(l, s, page, c, row, pulse);
        }
    } else {
        const Column c{left, width, 0};
        for (int32_t row = 0; row < page.count; ++row) DrawRow(l, s, page, c, row, pulse);
    }
    // Drawn last, since the box has to cover the rows behind it.
    if (s.dialog != kOptionsDialogNone) DrawDialog(l, s, page, pulse);
}
