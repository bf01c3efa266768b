// Screenshots: the frame buffer saved as the next free "zemra%03i.png" in the
// working directory, written through libpng.
#pragma once

#include <SDL.h>
#include <png.h>

#include <cstdint>
#include <cstdio>

// The number the next screenshot name is tried with: 0 at program start,
// one more for every name tried, never reset.
extern int32_t GfxScreenshotCounter;

// Saves the game's frame buffer at its own size as an 8-bit RGBA PNG under
// the first free name. A file that exists is never written over; a file
// that cannot be written is logged and removed, and the game goes on.
void GfxScreenshot();
// Writes the surface to the open file, which it closes on every path: 0 when
// written, -1 when not. The colour type follows the surface: palette for a
// palette surface, else RGBA with an alpha mask, else RGB; its rows must
// already lie as that type's samples (1, 4 or 3 bytes a pixel) and a surface
// of another layout is refused.
int PngWriteSurface(SDL_Surface* surface, FILE* file);
// libpng's messages on standard error: "libpng: error: %s\n" and
// "libpng: warning: %s\n".
void PngErrorCallback(png_structp png, png_const_charp message);
void PngWarningCallback(png_structp png, png_const_charp message);
