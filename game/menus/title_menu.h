// The title menu: the first screen of menu mode, where every run starts and
// returns. A scrolling list of the motif's items over TitleBG, a bar of small
// text along the bottom, an information box that slides in with F1, and the
// demo fight that starts when nobody touches the controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Font;

// The items, in menu-mode order.
constexpr int32_t kTitleArcade = 0;
constexpr int32_t kTitleVersus = 1;
constexpr int32_t kTitleTeamArcade = 2;
constexpr int32_t kTitleTeamVersus = 3;
constexpr int32_t kTitleTeamCoop = 4;
constexpr int32_t kTitleSurvival = 5;
constexpr int32_t kTitleSurvivalCoop = 6;
constexpr int32_t kTitleTraining = 7;
constexpr int32_t kTitleWatch = 8;
constexpr int32_t kTitleOptions = 9;
constexpr int32_t kTitleExit = 10;

// The info-box request: -1 until the first visit takes [Config] firstrun;
// while it is not 0 the next tick opens the information box.
extern int32_t MenuInfoRequest;

// Runs the title until an item is taken; the item becomes Fight()->menuItem
// and its chooser Fight()->menuPlayer. Options is run from here and comes
// back to the title.
void MenuTitleRun();

// One tick of the list's scrolling, in motif pixels: the target moves by
// whole rows (at most two) until the selected item, with `before` shown
// items above it, is inside the window; the position glides after it by
// fifths, and jumps there on tick 0 or when it is close.
void MenuTitleScroll(int32_t before, int32_t spacing, int32_t visibleItems, int32_t tick, int32_t* target,
                     int32_t* position);

// The text of the information box.
std::string MenuInfoText();

// One printed piece of a markup text.
struct MarkupPiece {
    std::string text;
    Font* font = nullptr;
    int32_t y = 0;
    int32_t r = 256;
    int32_t g = 256;
    int32_t b = 256;
};
// The pieces MenuDrawMarkup prints, in order: tags at the start of a line
// ("[big]", "[small]", "[col=r,g,b]") choose the font and colour, which carry
// over to later lines.
std::vector<MarkupPiece> MenuMarkupLayout(const char* text, int32_t y);
void MenuDrawMarkup(const char* text, int32_t x, int32_t y);
