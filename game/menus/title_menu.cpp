// The title menu's loop: its start, each tick's input, cursor, idle timer,
// information box, scrolling and fades, its drawing and its end.
#include "game/menus/title_menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/menus/menu_page.h"
#include "game/menus/options_menu.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "platform/sdl_compat.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"

// Runs the title screen as a tick loop over one TitleLoop, which holds the cursor, fades, idle
// count, scroll and box position. MenuTitleRun reloads the motif, lets Prepare pick the starting
// item and enters Run only if some item can be shown. Each tick reads input, acts on a choice,
// moves the list and the box, sets the fade and then draws, so the picture matches that tick's
// state. A choice leads to a fade-out that ends the loop, except Options, which runs inside it.
// The result goes back through menuItem and menuPlayer.
int32_t MenuInfoRequest = -1;

namespace {

constexpr int32_t kMenuTickRate = 60;
constexpr int32_t kKeyF1 = LegacyKeyF1;
constexpr int32_t kPsxPad = 22;
constexpr int32_t kPsxEscButton = 11;
constexpr int32_t kButtonsChoose = 0xFF0;
constexpr int32_t kBoxWidth = 280;
constexpr int32_t kBoxHeight = 200;
// With this top edge the 200-pixel box has its last row at -6, so it is wholly above the screen.
constexpr int32_t kBoxHiddenY = -205;
constexpr int32_t kStateFadeIn = 0;
constexpr int32_t kStateActive = 1;
constexpr int32_t kStateFadeOut = 2;
constexpr const char* kVersionFormat = "Zemra %i.%i%i%s";
constexpr const char* kRelease = " RC7";

// The state of one visit to the title. Choice and fade-out are separate: choice can be set while
// the screen still fades in, and fadeOutStart stays -1 until the fade-out really begins.
struct TitleLoop {
    int32_t selected = 0;
    int32_t state = kStateFadeIn;
    int32_t tick = 0;
    int32_t fadeOutStart = -1;
    int32_t fadeOutEnd = -1;
    int32_t choice = 0;
    int32_t doneSoundPlayed = 0;
    int32_t chooser = 1;  // the choosing player plus one
    int32_t idle = 0;
    int32_t scrollTarget = 0;
    int32_t scroll = 0;
    int32_t boxVisible = 0;
    // Stays 1 for as long as the box is on screen, at rest or not; SlideBox clears it once the box
    // is back at its hidden place.
    int32_t boxMoving = 0;
    int32_t boxX = 0;
    int32_t boxY = kBoxHiddenY;
    int32_t boxTargetY = kBoxHiddenY;
    int32_t boxShownY = 0;
    // How far the box has come in: 0 hidden, 1 fully shown. The items and the F1 hints in the bar
    // take their positions from it.
    float ratio = 0.0f;
    int32_t done = 0;
    bool visible[kMotifTitleItems] = {};
    std::string info;
};

int32_t ScreenW() {
    return Game->settings.width;
}

int32_t ScreenH() {
    return Game->settings.height;
}

int32_t Round(double v) {
    return FloatToIntSat(std::floor(v + 0.5));
}

// Walks the items in a ring and gives the next one with a name. Adding kMotifTitleItems before the
// modulo keeps the index from going negative: from 0 with step -1 it reaches the last item. If no
// other item is visible, the result is from itself.
int32_t NextVisible(const TitleLoop& t, int32_t from, int32_t step) {
    int32_t i = from;
    for (int32_t n = 0; n < kMotifTitleItems; ++n) {
        i = (i + step + kMotifTitleItems) % kMotifTitleItems;
        if (t.visible[i]) return i;
    }
    return from;
}

int32_t CharacterCount() {
    const CharTable* table = Game->charTable;
    return table ? table->count : 0;
}

// Poses as a player choosing Versus, so the demo leaves the title by the same route as a real
// choice; demo.running tells the two apart.
void StartDemo(TitleLoop* t) {
    FightVars& f = *Fight();
    f.demo.running = 1;
    f.demo.cycles = 0;
    t->selected = kTitleVersus;
    t->choice = 1;
    t->chooser = 1;
}

// Brings the loop back to its first tick without leaving Run. The cursor, the box and the idle
// count are kept; tick 0 also makes MenuTitleScroll jump straight to its target.
void RestartFadeIn(TitleLoop* t) {
    t->state = kStateFadeIn;
    t->tick = 0;
    t->choice = 0;
    t->doneSoundPlayed = 0;
    t->fadeOutStart = t->fadeOutEnd = -1;
    t->done = 0;
}

void Scroll(TitleLoop* t, const MotifTitleInfo& ti) {
    int32_t before = 0;
    // Hidden items take up no row, so only the visible ones above the cursor count towards the
    // scroll distance.
    for (int32_t i = 0; i < t->selected; ++i) before += t->visible[i] ? 1 : 0;
    MenuTitleScroll(before, ti.menuItemSpacing.y, ti.visibleItems, t->tick, &t->scrollTarget, &t->scroll);
}

void SlideBox(TitleLoop* t) {
    if (t->boxMoving && t->boxY != t->boxTargetY) {
        const int32_t d = t->boxTargetY > t->boxY ? 1 : -1;
        // Five pixels plus a twelfth of the remaining way, so the box starts fast and slows down.
        // With the target at 140, the first step from -205 is 5 + 345 / 12 = 33, to -172.
        t->boxY += 5 * d + (t->boxTargetY - t->boxY) / 12;
        // The remaining way times the direction is zero or negative once the target is reached or
        // passed; the box is then put exactly on it.
        if ((t->boxTargetY - t->boxY) * d <= 0) {
            t->boxY = t->boxTargetY;
            if (!t->boxVisible) t->boxMoving = 0;
        }
    }
    const int32_t span = t->boxShownY - kBoxHiddenY;
    // The menu follows the box's real position and not a timer, so pressing F1 again halfway
    // simply turns the movement round.
    t->ratio = span != 0 ? float(t->boxY - kBoxHiddenY) / float(span) : 0.0f;
}

void Fade(TitleLoop* t, const MotifTitleInfo& ti) {
    if (t->state == kStateFadeIn) {
        ScreenSetFade(ScreenFadeIn(t->tick, ti.fadeInTime));
        // The switch to active happens in the tick that shows the last fade-in step; before it,
        // cursor and buttons are ignored.
        if (t->tick >= ti.fadeInTime) t->state = kStateActive;
    } else if (t->state == kStateFadeOut) {
        ScreenSetFade(ScreenFadeOut(t->tick - t->fadeOutStart, ti.fadeOutTime));
    }
}

// The triangle wave of the box cursor's colour.
int32_t CursorPulse(int32_t tick) {
    // Doubling makes the wave repeat every 32 ticks, and the mask keeps the value from going
    // negative. Tick 0 gives 16, tick 15 gives 46, tick 16 gives 47 and tick 31 gives 17.
    const int32_t t = int32_t((int64_t(tick) * 2) & 0x7FFFFFFF);
    return t % 64 < 32 ? (t % 32) + 16 : 47 - (t % 32);
}

void DrawItems(const TitleLoop& t, const Motif& m, bool demo) {
    const MotifTitleInfo& ti = m.title;
    const float scale = MotifScale();
    const int32_t s = ti.menuItemSpacing.y;
    const int32_t top = Round((double(ti.menuPos.y) - ti.marginTop) * scale);
    const int32_t bottom =
        Round((double(ti.menuPos.y) + double(ti.visibleItems - 1) * s + ti.marginBottom) * scale);
    // Rows partly scrolled out of the window are cut off here, which lets the loop below draw each
    // visible item without testing its position.
    GfxSetClipRect(0, top, ScreenW() - 1, bottom);
    const int32_t gameWidth = FloatToIntSat(double(Game->settings.gameCoord.width));
    int32_t k = 0;
    for (int32_t i = 0; i < kMotifTitleItems; ++i) {
        if (!t.visible[i]) continue;
        const int32_t y = Int64ToIntSat(int64_t(s) * k - t.scroll + ti.menuPos.y);
        ++k;
        // Where an item ends up when the box is fully in: odd indices go off to the right, even
        // ones to the left. For a game width of 320 these are x 409 and -91. The parity is that of
        // the item's index, not of its row on screen.
        const double far = (i % 2) ? double(gameWidth) * 409 / 320 : double(gameWidth) * -91 / 320;
        const int32_t x = Round(ti.menuPos.x + (far - ti.menuPos.x) * double(t.ratio));
        const bool active = i == t.selected && !demo;
        if (active && ti.boxCursorVisible && t.state == kStateActive) {
            const int32_t c = CursorPulse(t.tick);
            const int32_t* box = ti.boxCursorCoords;
            // The box cursor is filled in screen pixels, so its motif coordinates are scaled here,
            // while the text below is passed its unscaled x and y.
            GfxFillRectAdd(Round((double(x) + box[0]) * scale), Round((double(y) + box[1]) * scale),
                           Round((double(x) + box[2]) * scale), Round((double(y) + box[3]) * scale),
                           GfxMapRGB(uint8_t(c / 2), uint8_t(c), uint8_t(c)));
        }
        FontSpecDraw(active ? &ti.menuItemActiveFont : &ti.menuItemFont, ti.itemNames[i].c_str(), x, y);
    }
    GfxSetClipRect(0, 0, ScreenW() - 1, ScreenH() - 1);
}

void DrawInfoBox(const TitleLoop& t) {
    const int32_t x = t.boxX, y = t.boxY;
    const int32_t x2 = x + kBoxWidth - 1, y2 = y + kBoxHeight - 1;
    // The half-tone fill stays two pixels inside the edges, leaving room for the outer and inner
    // frame lines.
    GfxFillRectHalf(x + 2, y + 2, x2 - 2, y2 - 2, GfxMapRGB(0, 0, 64));
    const uint32_t outer = GfxMapRGB(86, 118, 168);
    const uint32_t inner = GfxMapRGB(64, 96, 148);
    // The outer frame leaves its corner pixels out, so the corners look round.
    GfxHLine(x + 1, x2 - 1, y, outer);
    GfxHLine(x + 1, x2 - 1, y2, outer);
    GfxVLine(y + 1, y2 - 1, x, outer);
    GfxVLine(y + 1, y2 - 1, x2, outer);
    GfxDrawRect(x + 1, y + 1, x2 - 1, y2 - 1, inner);
    GfxSetClipRect(x + 2, y + 2, x2 - 2, y2 - 2);
    MenuDrawMarkup(t.info.c_str(), x + 10, y + 8);
    GfxSetClipRect(0, 0, ScreenW() - 1, ScreenH() - 1);
}

void PrintBar(const char* text, int32_t x, int32_t y, int32_t alignment) {
    if (Game->debugFont)
        FontPrint(text, Game->debugFont, float(x), float(y), 1.0f, 1.0f, alignment, 0, 192, 192, 192);
}

void DrawBar(const TitleLoop& t, const MotifTitleInfo& ti, bool demo) {
    int32_t yb = ScreenH() - 2;
    if (t.state == kStateFadeIn && ti.fadeInTime > 0 && t.tick < ti.fadeInTime) {
        // The bar rises from ten pixels lower as the screen fades in: with a fadeInTime of 20,
        // tick 5 puts it 15 * 10 / 20 = 7 pixels down. The fade-out lowers it again in the same
        // way.
        yb += (ti.fadeInTime - t.tick) * 10 / ti.fadeInTime;
    } else if (t.state == kStateFadeOut && t.fadeOutEnd > t.fadeOutStart) {
        yb += Int64ToIntSat(int64_t(t.tick - t.fadeOutStart) * 10 / (t.fadeOutEnd - t.fadeOutStart));
    }
    GfxFillRectHalf(0, yb - 5, ScreenW() - 1, yb + 1, GfxMapRGB(0, 0, 64));
    if (t.choice && demo) {
        PrintBar("Loading demo", ScreenW() - 4, yb, kFontAlignRight);
        return;
    }
    if (Game->debugFont)
        FontPrintf(Game->debugFont, 2, yb, 0, 192, 192, 192, kVersionFormat, 1, 0, 0, kRelease);
    PrintBar("Made with Zemra", ScreenW() - 3, yb, kFontAlignRight);
    const int32_t centre = ScreenW() / 2 - 1;
    // The two hints swap places as the box slides: at ratio 0 the second is 18 pixels lower, below
    // the screen's edge, and at ratio 1 the first is.
    PrintBar("Press F1 for info", centre, Round(yb + double(t.ratio) * 18), kFontAlignCentre);
    PrintBar("Press F1 to continue", centre, Round(yb + 18 - double(t.ratio) * 18), kFontAlignCentre);
}

void Draw(const TitleLoop& t, const Motif& m) {
    BgSet* bg = m.backgrounds[kMotifTitleBg];
    const float scale = MotifScale();
    const bool demo = ScreenDemoRunning() != 0;
    if (bg) {
        BgSetScale(bg, scale, scale);
        BgDrawLayer(bg, 0);
    }
    DrawItems(t, m, demo);
    if (bg) BgDrawLayer(bg, 1);
    if (t.boxMoving) DrawInfoBox(t);
    DrawBar(t, m.title, demo);
}

// This tick's input: the cursor, the buttons, the idle timer and F1.
void Input(TitleLoop* t, const Motif& m, const ScreenInput& in, int32_t key) {
    const MotifTitleInfo& ti = m.title;
    // An open box blocks the cursor and the buttons, and so does either fade, so a choice can't be
    // changed by the buttons during the fade-out.
    if (!t->boxVisible && t->state == kStateActive) {
        if (in.bits & kButtonUp) {
            t->selected = NextVisible(*t, t->selected, -1);
            MotifPlaySound(ti.cursorMoveSnd);
        }
        if (in.bits & kButtonDown) {
            t->selected = NextVisible(*t, t->selected, 1);
            MotifPlaySound(ti.cursorMoveSnd);
        }
        if (in.bits & kButtonsChoose) {
            t->choice = 1;
            // Stored one higher than in.player; MenuTitleRun takes the one off again.
            t->chooser = in.player + 1;
        }
    }
    // An open or moving box counts as activity, so the demo can't start while somebody reads it.
    // The count goes up after the reset: with a wait time of 600 the demo starts on the 601st tick
    // without input. A wait time of -1 turns it off, and so does an empty character table.
    if (in.bits || t->boxMoving || t->boxVisible) t->idle = 0;
    ++t->idle;
    if (m.demo.titleWaitTime != -1 && t->idle > m.demo.titleWaitTime && CharacterCount() > 0) StartDemo(t);
    // A pending request acts like one press of F1, and must be cleared here or the box would turn
    // round on each tick. F1 and a request in the same tick toggle only once.
    if (key == kKeyF1 || MenuInfoRequest != 0) {
        t->boxMoving = 1;
        t->boxVisible = !t->boxVisible;
        t->boxTargetY = t->boxVisible ? t->boxShownY : kBoxHiddenY;
        MenuInfoRequest = 0;
    }
}

// The choice: Options runs here and the title starts again.
void Choose(TitleLoop* t, const Motif& m) {
    // Once the fade-out has begun nothing more is done here. Until then a choice can be seen on
    // several ticks, and doneSoundPlayed keeps its sound from repeating.
    if (!t->choice || t->fadeOutStart >= 0) return;
    if (!ScreenDemoRunning() && !t->doneSoundPlayed) MotifPlaySound(m.title.cursorDoneSnd);
    t->doneSoundPlayed = 1;
    // The other items need no work here: Run starts their fade-out at the end of the tick.
    if (t->selected != kTitleOptions) return;
    LogPrintf("Options Screen\n");
    MenuOptionsRun();
    LogPrintf("Return from Options Screen\n");
    GfxClear(0);
    if (BgSet* bg = m.backgrounds[kMotifTitleBg]) BgReset(bg);
    // Clears choice as well; otherwise the Options item would open again on the next tick.
    RestartFadeIn(t);
}

// Entry steps 3 to 6: 0 when the menu has no item to show.
int32_t Prepare(TitleLoop* t, Motif* m) {
    FightVars& f = *Fight();
    if (MenuInfoRequest == -1) MenuInfoRequest = Game->settings.firstRun;
    // menuItem still holds the item taken last time, so the cursor returns to it; a value out of
    // range falls back to the first item.
    t->selected = f.menuItem >= 0 && f.menuItem < kMotifTitleItems ? f.menuItem : 0;
    // The demo left Versus in menuItem, which nobody chose, so the cursor goes to the first item.
    // The flag has to be read before it is cleared below.
    if (f.demo.running) t->selected = 0;
    f.demo.running = 0;
    SelectInfo& si = m->select;
    for (int32_t side = 0; side < kSelectSides; ++side) {
        si.teamChoice[side] = SelectTeamChoice{};
        for (SelectCellPos& cell : si.lastPicked[side]) cell = SelectCellPos{};
    }
    bool any = false;
    for (int32_t i = 0; i < kMotifTitleItems; ++i) {
        // An item with an empty name is hidden and can't be reached with the cursor.
        t->visible[i] = !m->title.itemNames[i].empty();
        any = any || t->visible[i];
    }
    if (!any) {
        // With nothing to show, the title goes directly into a demo fight. Escape, a quit request
        // or an empty character table gives Exit instead, so there is a way out of a menu without
        // items.
        if (CharacterCount() > 0 && !KbdKeyTable[LegacyKeyEscape] && !QuitRequested) {
            StartDemo(t);
        } else {
            t->selected = kTitleExit;
        }
        return 0;
    }
    // The remembered item may have no name in this motif.
    if (!t->visible[t->selected]) t->selected = NextVisible(*t, t->selected, 1);
    return 1;
}

void Run(TitleLoop* t, Motif* m) {
    BgSet* bg = m->backgrounds[kMotifTitleBg];
    if (bg) BgReset(bg);
    t->boxX = (ScreenW() - kBoxWidth) / 2;
    t->boxShownY = (ScreenH() - kBoxHeight) / 2;
    if (!BgmChange(&Game->bgm, m->titleBgm.name.c_str(), m->titleBgm.loop)) FatalExit();
    MenuClearPacing();
    for (;;) {
        MenuRunTickHook();
        ScreenMusicStep();
        ScreenInput in = ScreenReadInput();
        ScreenClearSpriteLayer();
        if ((Game->settings.activeJoystickType[0] == kPsxPad ||
             Game->settings.activeJoystickType[1] == kPsxPad) &&
            in.pad == kPsxEscButton) {
            // Button 11 of this pad type stands in for Escape. It is turned into the key before
            // anything below looks at in.key.
            in.key = LegacyKeyEscape;
        }
        Input(t, *m, in, in.key);
        Choose(t, *m);
        // Comes after Choose so that leaving wins over an item taken in the same tick. It also
        // works during a running fade-out, which keeps its timing and ends in Exit.
        if (in.key == LegacyKeyEscape || QuitRequested) {
            t->selected = kTitleExit;
            t->choice = 1;
        }
        ScreenScreenshotKey(in.key);
        Scroll(t, m->title);
        SlideBox(t);
        if (bg) {
            BgUpdatePos(bg, 0.0f, 0.0f, 0.0f, 0.0f);
            BgTick(bg);
        }
        Fade(t, m->title);
        // Only the drawing is skipped; input, movement and fades have already been worked out, so
        // the menu keeps its pace.
        if (!Game->skipDraw) {
            PalFxScreenStampStep();
            Draw(*t, *m);
        }
        ScreenEndFrame();
        // A choice made during the fade-in waits here until the state is active. With tick 100 and
        // a fadeOutTime of 20 the end is 120; tick 121 is drawn too, and then the loop stops.
        if (t->choice && t->fadeOutStart < 0 && t->state == kStateActive) {
            t->state = kStateFadeOut;
            t->fadeOutStart = t->tick;
            t->fadeOutEnd = Int64ToIntSat(int64_t(t->tick) + m->title.fadeOutTime);
        }
        ++t->tick;
        if (t->done) break;
        // The fade-out's end is drawn once more before the loop ends.
        if (t->fadeOutEnd >= 0 && t->tick > t->fadeOutEnd) t->done = 1;
    }
}

}  // namespace

void MenuTitleScroll(int32_t before, int32_t spacing, int32_t visibleItems, int32_t tick, int32_t* target,
                     int32_t* position) {
    const int64_t s = spacing;
    // Works in 64 bits because the spacing and row counts come from the motif, and their products
    // could overflow 32 bits.
    const int64_t p = int64_t(before) * s;
    const int64_t w = (int64_t(visibleItems) - 1) * s;
    int64_t t = *target;
    // Spacing 13 with 5 visible rows gives a window of 52. With six items above the cursor, p is
    // 78, and two passes move a target of 0 to 26, where 78 - 26 just fits. Longer jumps take
    // further ticks.
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (p - t > w) t += s;
        if (p - t < 0) t -= s;
    }
    *target = Int64ToIntSat(t);
    int64_t pos = *position;
    if (pos < t) {
        // The extra 1 keeps the list moving when a fifth of the way rounds to nothing. From 0 to
        // 26 the positions are 6, 11, 15 and so on, and the last two pixels are taken at once.
        pos += (t - pos) / 5 + 1;
    } else if (pos > t) {
        pos += (t - pos) / 5 - 1;
    }
    if (std::llabs(t - pos) <= 2 || tick == 0) pos = t;
    *position = Int64ToIntSat(pos);
}

std::string MenuInfoText() {
    std::string text = "[big]Zemra version ";
    char version[64];
    std::snprintf(version, sizeof version, "%i.%i%i%s (%i.%02i.%02i) ", 1, 0, 0, kRelease, 2010, 3, 20);
    text += version;
    text +=
        "\n\n"
        "[big][col=192,192,192]This is a preview release,\n"
        "not the final one: expect rough edges.\n"
        "\n"
        "Report faults you find to the project's\n"
        "issue tracker, with the log file.\n"
        "Help is in the README beside the program.\n"
        "\n"
        "Press F1 to continue.";
    if (text.size() > 4095) text.resize(4095);
    return text;
}

void MenuTitleRun() {
    FightVars* f = Fight();
    Motif* m = MotifGet();
    if (!Game || !f) return;
    // Without a motif there is no menu to draw, so the caller gets Exit.
    if (!m) {
        f->menuItem = kTitleExit;
        f->menuPlayer = 0;
        return;
    }
    TitleLoop t;
    t.info = MenuInfoText();
    LogPrintf("Entering character select.\n");
    if (Game->frameBuffer) {
        GfxSetRenderTarget(Game->frameBuffer);
        GfxClear(0);
    }
    TimerSetTickRate(kMenuTickRate);
    MenuFlushInput();
    // The reload has to come before Prepare, which reads the item names to decide what is visible.
    MotifReload();
    if (Prepare(&t, m)) Run(&t, m);
    MenuClearPacing();
    PalListClear();
    PalFxScreenReset();
    // Also reached when Prepare returns 0, in which case selected is already Versus for a demo or
    // Exit.
    f->menuItem = t.selected;
    f->menuPlayer = t.chooser - 1;
}
