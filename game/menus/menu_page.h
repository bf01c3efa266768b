// What the options and key configuration screens share: the layout taken
// from the options font, the pulsing highlight, the page box over OptionBG,
// the text printer in that font and the frame around each tick.
#pragma once

#include <cstdint>

struct Font;

// Called at the start of every tick of the title, options and key
// configuration screens when set: tests feed their scripted input here.
extern void (*MenuTickHook)();
void MenuRunTickHook();

struct MenuLayout {
    Font* font = nullptr;
    int32_t w = 0;  // cell width: size w + spacing x
    int32_t h = 0;  // cell height: size h + spacing y
    int32_t p = 0;  // row pitch: h + h / 6
};
MenuLayout MenuLayoutGet();

int32_t MenuScreenWidth();

// Colours of the texts.
constexpr int32_t kMenuGrey = 192;

// The highlight bars' brightness at a tick, 32 to 95 and back.
int32_t MenuPulse(int32_t tick);

// The subtractive box of a page from x = left to left + width (15 and 14
// pixels more) and its open-cornered outline.
void MenuDrawPageBox(const MenuLayout& l, int32_t left, int32_t width, int32_t height);
// alignment as FontPrint's.
void MenuPrint(const MenuLayout& l, const char* text, int32_t x, int32_t y, int32_t alignment, int32_t r,
               int32_t g, int32_t b);
void MenuBar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b);

// The start of a screen over OptionBG: the frame buffer as target, 60 ticks
// per second, the input rings emptied and the held keys read again.
void MenuScreenBegin();
// The key, pad and captured rings emptied after an event poll, and the held
// keys read again.
void MenuFlushInput();
// OptionBG one tick on; 1 when this frame is drawn, with layer 0 drawn.
int32_t MenuFrameBegin();
// Layer 1 when drawn; the screenshot key, the wait, presentation and pacing.
void MenuFrameEnd(int32_t drawn, int32_t key);
// The frame-skip counters cleared and the ticks reset.
void MenuClearPacing();
