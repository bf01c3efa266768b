// Calls from engine services up into higher subsystems. The higher subsystem
// fills this record at start-up and tests fill it with fakes; an entry left
// null means "not available" and its caller does without.
#pragma once

#include <cstdint>

struct ServicesImports {
    // Event pump: the window was resized from outside to width x height.
    void (*gfxResizeVideo)(int32_t width, int32_t height) = nullptr;
    // Alt+Return: switch to the opposite of the current full-screen state
    // (an OpenGL render mode also marks its frame texture for rebuilding);
    // 1 when the switch succeeded, 0 when the old mode was restored.
    int32_t (*gfxToggleFullscreen)() = nullptr;
};

extern ServicesImports ServicesImport;
