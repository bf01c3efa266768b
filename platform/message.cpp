/*
 * Prints and flushes before trying the box, so the text is on standard error even when no dialog
 * can appear.
 */
#include "platform/message.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int PlatformCanShowDialog() {
    const char* no = getenv("ZEMRA_NO_DIALOG");
    // Unset, empty and "0" all leave dialogs allowed.
    if (no && *no && strcmp(no, "0") != 0) return 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* driver = SDL_GetCurrentVideoDriver();
        // These drivers draw to no real screen, so a box would go unseen.
        if (!driver || strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0) return 0;
        return 1;
    }
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

void PlatformShowMessage(const char* title, const char* text) {
    fprintf(stderr, "%s\n%s", title, text);
    size_t n = strlen(text);
    if (n == 0 || text[n - 1] != '\n') fputc('\n', stderr);
    fflush(stderr);
    if (!PlatformCanShowDialog()) return;
    SDL_Window* parent = SDL_GL_GetCurrentWindow();
    // A null parent is accepted too and gives a box without an owner.
    if (!parent) parent = SDL_GetKeyboardFocus();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, parent);
}
