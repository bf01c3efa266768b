// The window and the picture's way to it: the graphics layer's start and
// stop, the video mode (a software surface or an OpenGL context), window
// resizes, the switch between window and full screen, and the page flip.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "services/config/settings.h"  // render modes and video flags

// Render modes beside the configuration's system (0) and OpenGL (2) modes:
// mode 1 opens a plain window and presents nothing.
constexpr int32_t kRenderModeSilent = 1;
constexpr int32_t kRenderModeLast = 2;

// Depth the OpenGL context is asked for; the frame itself is converted to
// 8 bits per channel for its texture.
constexpr int32_t kGlChannelBits = 8;
constexpr int32_t kGlDepthBits = 16;

struct VideoState {
    int32_t renderMode = 0;         // 0 software surface, 1 nothing, 2 OpenGL texture
    int32_t videoFlags = 0;         // kVideoFlag* bits of the last mode set
    uint32_t sdlFlags = 0;          // classic kSdl* flags of the last successful mode set
    SDL_Surface* screen = nullptr;  // the window surface (software modes), null otherwise
    // The size a frame is compared against when it is presented. An OpenGL
    // resize leaves it alone: the quad stretches the frame over the window.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t depth = 0;          // bits per pixel of the window
    int32_t bytesPerPixel = 0;  // 8 bits give 1, 24 give 3, 32 give 4, others 2
    // Size of the window's drawing area now: the screen surface's size in
    // software modes, the OpenGL viewport otherwise.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

extern VideoState GfxVideo;

// Starts the graphics layer: the rotated blitters' sine table, the screen
// palette effect, the render mode from the configuration (when the game
// variables exist), and the hand-off of window resizes and the full-screen
// switch from the event pump, and the debug console's font printer. 1 on
// success; 0 when the sine table (with BuiltinErrorCode 3) or the screen
// effect cannot be made.
int32_t GfxInit();
// Stops it: frees the screen palette effect and the frame texture, closes
// the window and withdraws the hand-off. Always 1.
int32_t GfxQuit();

// Sets the video mode in the current render mode: 1, or 0 with
// BuiltinErrorCode 4 (and SDL's reason in LibraryErrorMessage) when the mode
// cannot be set in any render mode, or the render mode is unknown.
int32_t GfxSetVideoMode(int32_t width, int32_t height, int32_t depth, int32_t videoFlags);
// The event pump's handler of a window resize. A resize that fails keeps the
// previous window, surface and sizes.
void GfxResizeVideo(int32_t width, int32_t height);
// Switches between window (0) and full screen (1) at the current size, then
// rebinds the current render target. 1 when the new mode was set; 0 when it
// failed and the configured mode was set again.
int32_t GfxSetFullscreen(int32_t full);
// The page flip of a double-buffered mode: the buffer swap in OpenGL mode, the
// surface flip otherwise; nothing when the mode is not double-buffered.
void GfxPresent();

// Bits per pixel to bytes per pixel, as the video state records them.
int32_t GfxDepthBytes(int32_t depth);
