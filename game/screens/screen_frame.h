// What every menu-like screen's frame loop does besides its own work: the
// music's focus step, one key, one pad code and one mapped button per tick,
// Alt+Return, leaving on Esc or a closed window (or any press in a demo), the
// screen explods and the sprite layer, the motif's elements shown at a
// position, the fades, the debug console, F12, and the wait, presentation
// and pacing that end a frame.
#pragma once

#include <cstdint>

struct MotifElem;
struct SpriteSet;

// Menu button bits of the key maps' slots (1 << (slot - 1)).
constexpr int32_t kButtonUp = 0x1;
constexpr int32_t kButtonRight = 0x2;
constexpr int32_t kButtonDown = 0x4;
constexpr int32_t kButtonLeft = 0x8;
constexpr int32_t kButtonA = 0x10;
constexpr int32_t kButtonB = 0x20;
constexpr int32_t kButtonC = 0x40;
constexpr int32_t kButtonX = 0x80;
constexpr int32_t kButtonY = 0x100;
constexpr int32_t kButtonZ = 0x200;
constexpr int32_t kButtonStart = 0x400;
// a to z and Start: the buttons that confirm.
constexpr int32_t kButtonsConfirm = 0x7F0;

struct ScreenInput {
    int32_t key = 0;     // from the key ring, release bit kept; 0 none
    int32_t pad = 0;     // from the pad ring; 0 none
    int32_t bits = 0;    // the menu buttons newly pressed
    int32_t player = 0;  // 0 or 1: whose key map holds them
    int32_t leave = 0;   // Esc, a closed window, or in a demo any press
};

// 1 while the demo runs.
int32_t ScreenDemoRunning();
// Pauses the menu music while the window has no focus (when configured),
// resumes it with the focus, then one fade step.
void ScreenMusicStep();
// The event pump and this tick's input.
ScreenInput ScreenReadInput();
// 1 while the player's Start button is held.
int32_t ScreenStartHeld(int32_t player);

// The multiplier of a fade in over `time` ticks at `tick`, 256 after it.
int32_t ScreenFadeIn(int32_t tick, int32_t time);
// The multiplier `elapsed` ticks into a fade out over `time` ticks, never
// below 0; a time of 0 or less fades at once.
int32_t ScreenFadeOut(int32_t elapsed, int32_t time);
// The screen-wide effect's multipliers for this frame.
void ScreenSetFade(int32_t multiplier);

void ScreenClearSpriteLayer();
void ScreenDrawSpriteLayer();
// Every screen explod one tick on.
void ScreenUpdateExplods();
// A motif element at (x, y) in motif units (its layer number must be 0),
// drawn at once with the given sprites (the motif's when null), its size
// scaled by MotifScale times sizeScale. Its explod's index, or -1.
int32_t ScreenShowElem(const MotifElem& element, int32_t x, int32_t y, SpriteSet* sprites = nullptr,
                       float sizeScale = 1.0f);
// The debug console at y 50, while the debug display is on (in a demo only
// with the demo's debuginfo).
void ScreenDrawDebug();
// A screenshot when the key is F12.
void ScreenScreenshotKey(int32_t key);
// Unless unthrottled, the wait for the next tick; the frame presented unless
// skipped; the frame pacing.
void ScreenEndFrame();
