// Presenting a finished frame: the first sprite of a set, stored as an SDL
// surface, shown in the window by the current render mode.
#pragma once

#include <cstdint>

struct SpriteSet;

// Shows the frame unscaled with its top-left corner at (x, y) of the window
// (software mode), or through the frame texture (OpenGL mode; the quad
// covers the window). Page flips when the mode is double-buffered.
void GfxPresentAt(SpriteSet* set, int32_t x, int32_t y);
// The per-frame presentation of every screen loop: unscaled when the frame
// matches the window, else stretched to it without smoothing.
void GfxPresentStretched(SpriteSet* set);
