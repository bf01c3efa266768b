// Calls from engine services up into higher subsystems. The higher subsystem
// fills this record at start-up and tests fill it with fakes; an entry left
// null means "not available" and its caller does without.
#pragma once

#include <cstdint>

struct Font;
struct Player;

struct ServicesImports {
    // Character engine: who a player warning is about.
    const char* (*playerName)(const Player* player) = nullptr;
    int32_t (*playerId)(const Player* player) = nullptr;
    int32_t (*playerStateNo)(const Player* player) = nullptr;

    // Graphics: the font printer and a font's line pitch (its height plus its
    // line spacing), with which the debug console is drawn. alignment 1 left,
    // 0 centred, -1 right; colour 256 leaves the font's colours unchanged.
    void (*fontPrint)(const char* text, Font* font, float x, float y, float xScale, float yScale,
                      int32_t alignment, int32_t bank, int32_t r, int32_t g, int32_t b) = nullptr;
    int32_t (*fontLinePitch)(const Font* font) = nullptr;

    // Sound and music: forget the streamed music without freeing it and close
    // the mixer, so that nothing plays under the fatal report. Filled from the
    // start with the sound module's own; the entry is a seam for tests.
    void (*soundShutdown)() = nullptr;

    // Input engine: apply the key configuration just read, and rebuild the
    // key remap table (1 done, 0 failed). Both live in services too and are
    // filled from the start; the entries are a seam for tests.
    void (*inputApplyConfig)() = nullptr;
    int32_t (*inputRemapKeys)() = nullptr;

    // Event pump: the window was resized from outside to width x height.
    void (*gfxResizeVideo)(int32_t width, int32_t height) = nullptr;
    // Alt+Return: switch to the opposite of the current full-screen state
    // (an OpenGL render mode also marks its frame texture for rebuilding);
    // 1 when the switch succeeded, 0 when the old mode was restored.
    int32_t (*gfxToggleFullscreen)() = nullptr;
};

extern ServicesImports ServicesImport;
