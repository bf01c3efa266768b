/*
 * Defines the shared ScreenPalFx pointer, null until something sets it.
 */
#include "graphics/palette.h"

PalFxScreen* ScreenPalFx = nullptr;
