/*
 * Gives the option screens their common frame, measurements and drawing helpers. A screen calls
 * MenuScreenBegin once, then on each tick MenuFrameBegin, its own drawing if that returned 1, and
 * MenuFrameEnd with the same value, so its drawing lands between background layers 0 and 1. The
 * background moves on even in ticks that are not drawn, which keeps its animation in step with the
 * tick count. Sizes come from MenuLayoutGet, and without a font they stay 0 and MenuPrint prints
 * nothing.
 */
#include "game/menus/menu_page.h"

#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "services/config/timer.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

void (*MenuTickHook)() = nullptr;

void MenuRunTickHook() {
    if (MenuTickHook) MenuTickHook();
}

namespace {

constexpr int32_t kMenuTickRate = 60;

BgSet* OptionBg() {
    Motif* m = MotifGet();
    return m ? m->backgrounds[kMotifOptionBg] : nullptr;
}

}  // namespace

MenuLayout MenuLayoutGet() {
    MenuLayout l;
    l.font = Game ? (Game->optionsFont ? Game->optionsFont : Game->smallFont) : nullptr;
    if (l.font) {
        l.w = l.font->sizeW + l.font->spacingX;
        l.h = l.font->sizeH + l.font->spacingY;
    }
    l.p = l.h + l.h / 6;
    return l;
}

int32_t MenuScreenWidth() {
    return Game ? Game->settings.width : 0;
}

int32_t MenuPulse(int32_t tick) {
    // The 64-bit product and the mask keep t from going negative, which would make the remainders
    // below negative too.
    const int32_t t = int32_t((int64_t(tick) * 4) & 0x7FFFFFFF);
    // One cycle takes 32 ticks: tick 0 gives 32, tick 15 gives 92, tick 16 gives 95 and tick 31
    // gives 35.
    return t % 128 < 64 ? (t % 64) + 32 : 95 - (t % 64);
}

void MenuDrawPageBox(const MenuLayout& l, int32_t left, int32_t width, int32_t height) {
    const int32_t x1 = left - 15, x2 = left + width + 14;
    const int32_t y1 = l.h + 26, y2 = l.h + 39 + height;
    GfxFillRectSub(x1, y1, x2, y2, GfxMapRGB(128, 96, 64));
    const uint32_t edge = GfxMapRGB(64, 48, 32);
    GfxHLineSub(x1, x2, y1 - 1, edge);
    GfxHLineSub(x1, x2, y2 + 1, edge);
    GfxVLineSub(y1, y2, x1 - 1, edge);
    GfxVLineSub(y1, y2, x2 + 1, edge);
}

void MenuPrint(const MenuLayout& l, const char* text, int32_t x, int32_t y, int32_t alignment, int32_t r,
               int32_t g, int32_t b) {
    if (l.font) FontPrint(text, l.font, float(x), float(y), 1.0f, 1.0f, alignment, 0, r, g, b);
}

void MenuBar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b) {
    // Without the clamp a colour of 256 would wrap to 0 in the byte and turn black.
    auto clamp = [](int32_t v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    GfxFillRectAdd(x1, y1, x2, y2, GfxMapRGB(clamp(r), clamp(g), clamp(b)));
}

void MenuScreenBegin() {
    if (Game && Game->frameBuffer) GfxSetRenderTarget(Game->frameBuffer);
    TimerSetTickRate(kMenuTickRate);
    MenuFlushInput();
}

void MenuFlushInput() {
    // Events are polled before the queues are cleared, so that those still waiting are dropped
    // with the rest.
    SysPollEvents();
    KbdQueueClear();
    PadQueueClear();
    InputCaptureClear();
    InputResyncKeyStates();
}

int32_t MenuFrameBegin() {
    BgSet* bg = OptionBg();
    if (bg) {
        BgUpdatePos(bg, 0.0f, 0.0f, 0.0f, 0.0f);
        BgTick(bg);
    }
    // Stays below the background's tick: a skipped frame must still advance it.
    if (!Game || Game->skipDraw) return 0;
    PalFxScreenStampStep();
    if (bg) {
        const float s = MotifScale();
        BgSetScale(bg, s, s);
        BgDrawLayer(bg, 0);
    }
    return 1;
}

void MenuFrameEnd(int32_t drawn, int32_t key) {
    if (drawn) {
        if (BgSet* bg = OptionBg()) BgDrawLayer(bg, 1);
    }
    ScreenScreenshotKey(key);
    ScreenEndFrame();
}

void MenuClearPacing() {
    if (!Game) return;
    Game->skipCounter = 0;
    Game->skipDraw = 0;
    TimerResetTicks();
}
