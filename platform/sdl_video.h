// The SDL2 video adapter. The graphics layer thinks in classic video modes: a
// mode set at a size with a set of flags, a screen surface to blit into, a
// resize that sets the mode again. SDL2 has one window instead; this module
// makes that window once (centred), turns later mode sets into a resize plus
// a switch between window and full screen, and gives the graphics layer
// either the window's surface (software) or a current OpenGL context.
#pragma once

#include <SDL.h>

#include <cstdint>

// Classic video flags. The graphics layer keeps them as its record of what a
// mode set asked for; only the OpenGL, resizable, full-screen and double-buffer
// bits change what the window does here.
constexpr uint32_t kSdlHwSurface = 0x00000001u;
constexpr uint32_t kSdlOpenGl = 0x00000002u;
constexpr uint32_t kSdlResizable = 0x00000010u;
constexpr uint32_t kSdlHwAccel = 0x00000100u;
constexpr uint32_t kSdlDoubleBuf = 0x40000000u;
constexpr uint32_t kSdlFullscreen = 0x80000000u;

// Largest window side accepted; sizes come from the configuration file.
constexpr int32_t kSdlVideoMaxSide = 16384;

// Sets the video mode: width x height with the classic flags. The first call
// makes the window, centred and titled "Zemra"; later calls resize it and
// switch full screen in place. With kSdlOpenGl the window carries an OpenGL
// context made current (double-buffered exactly when kSdlDoubleBuf is asked;
// the other attributes are whatever SDL_GL_SetAttribute was given before);
// the window and context are made anew only when that choice changes.
// 1 on success; 0 with SDL's error text when the window, its surface or the
// context cannot be had. A pointer so that tests can make mode sets fail.
extern int32_t (*SdlVideoSetMode)(int32_t width, int32_t height, uint32_t flags);
int32_t SdlVideoSetModeSdl(int32_t width, int32_t height, uint32_t flags);

// Follows a resize of the window to width x height (the window manager's or
// our own). 1 on success; on failure the window goes back to its previous
// size, the previous surface is fetched again and the result is 0.
extern int32_t (*SdlVideoResize)(int32_t width, int32_t height);
int32_t SdlVideoResizeSdl(int32_t width, int32_t height);

// The window, null before the first successful mode set and after close.
SDL_Window* SdlVideoWindow();
// Software modes: the window's surface (fetched again when SDL replaced it).
// Null in OpenGL modes and when there is no window.
SDL_Surface* SdlVideoSurface();
// 1 while an OpenGL context is current for the window.
int32_t SdlVideoHasGl();
// Raised every time a new OpenGL context is made: textures of an older one
// are gone.
uint32_t SdlVideoGlGeneration();
// The size of the window's drawing area in pixels; 0, 0 without a window.
void SdlVideoDrawableSize(int32_t* width, int32_t* height);

// Shows the window surface's pixels on the screen (software modes): the
// classic rectangle update and flip. In a double-buffered mode only the flip
// pushes, so a frame that asks for both is pushed once.
void SdlVideoUpdateRect();
void SdlVideoFlip();
// Shows the OpenGL back buffer (double-buffered modes).
void SdlVideoSwap();
// Called once a frame is drawn in a single-buffered OpenGL mode, where the
// picture shows as soon as it is flushed. Some platforms only give
// double-buffered contexts; there this swaps, else the frame never shows.
void SdlVideoGlDrawn();

// Destroys the context and the window; the next mode set makes new ones.
void SdlVideoClose();
