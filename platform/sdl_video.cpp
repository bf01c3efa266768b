/*
 * Keeps a single SDL window, its context and their state in the file-wide Win, and turns mode sets
 * into work on it. A mode set checks the size, drops a window whose OpenGL or buffering choice no
 * longer fits, then makes or reshapes one, and ends by making the context current or fetching the
 * window surface. The presenting calls look at Win to decide whether they have anything to do, so
 * they can be made in either kind of mode. SdlVideoSetMode and SdlVideoResize are pointers that
 * start out at the SDL versions.
 */
#include "platform/sdl_video.h"

namespace {

struct VideoWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int32_t gl = 0;                // the window was made for OpenGL
    int32_t doubleBuffer = 0;      // its context was asked double-buffered
    int32_t glDoubleBuffered = 0;  // and came out so (some platforms have no other kind)
    uint32_t glGeneration = 0;
    uint32_t flags = 0;  // of the last successful mode set
};

VideoWindow Win;

// The context goes before the window it belongs to. glGeneration is left alone: it must keep
// rising from one window to the next, or textures of an old context would look current.
void DestroyWindow() {
    if (Win.context) SDL_GL_DeleteContext(Win.context);
    if (Win.window) SDL_DestroyWindow(Win.window);
    Win.context = nullptr;
    Win.window = nullptr;
    Win.gl = 0;
    Win.doubleBuffer = 0;
    Win.glDoubleBuffered = 0;
}

int32_t CreateWindow(int32_t width, int32_t height, uint32_t flags) {
    const bool gl = (flags & kSdlOpenGl) != 0;
    uint32_t windowFlags = 0;
    if (gl) windowFlags |= SDL_WINDOW_OPENGL;
    if (flags & kSdlResizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    if (flags & kSdlFullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN;
    // SDL reads this attribute when the window and context are created, so it has to be set before
    // both.
    if (gl) SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (flags & kSdlDoubleBuf) ? 1 : 0);
    Win.window =
        SDL_CreateWindow("Zemra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, windowFlags);
    if (!Win.window) return 0;
    Win.gl = gl ? 1 : 0;
    Win.doubleBuffer = (flags & kSdlDoubleBuf) ? 1 : 0;
    if (!gl) return 1;
    Win.context = SDL_GL_CreateContext(Win.window);
    if (!Win.context) {
        // A window without its context must not stay behind, or the next mode set would reshape it
        // instead of making a new one.
        DestroyWindow();
        return 0;
    }
    int value = 0;
    // The attribute was only a request, so the finished context is asked what it got. A failed
    // query counts as single-buffered.
    Win.glDoubleBuffered = (SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &value) == 0 && value) ? 1 : 0;
    ++Win.glGeneration;
    return 1;
}

// Brings the existing window to the asked size, resizability and full-screen
// state. Leaving full screen comes first, so the size is set on a window.
int32_t ReshapeWindow(int32_t width, int32_t height, uint32_t flags) {
    const bool full = (flags & kSdlFullscreen) != 0;
    const bool isFull = (SDL_GetWindowFlags(Win.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full && isFull && SDL_SetWindowFullscreen(Win.window, 0) != 0) return 0;
    SDL_SetWindowResizable(Win.window, (flags & kSdlResizable) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(Win.window, width, height);
    if (full && !isFull && SDL_SetWindowFullscreen(Win.window, SDL_WINDOW_FULLSCREEN) != 0) return 0;
    if (!full) SDL_SetWindowPosition(Win.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return 1;
}

// Both ends are inclusive: 1 and kSdlVideoMaxSide pass, 0 and one more than the maximum fail. The
// reason goes into SDL's error text, where callers also find SDL's own failures.
bool SizeAccepted(int32_t width, int32_t height) {
    if (width > 0 && height > 0 && width <= kSdlVideoMaxSide && height <= kSdlVideoMaxSide) return true;
    SDL_SetError("Window size %ix%i out of range", int(width), int(height));
    return false;
}

}  // namespace

int32_t (*SdlVideoSetMode)(int32_t width, int32_t height, uint32_t flags) = SdlVideoSetModeSdl;
int32_t (*SdlVideoResize)(int32_t width, int32_t height) = SdlVideoResizeSdl;

int32_t SdlVideoSetModeSdl(int32_t width, int32_t height, uint32_t flags) {
    if (!SizeAccepted(width, height)) return 0;
    const int32_t gl = (flags & kSdlOpenGl) ? 1 : 0;
    // Buffering forces a new window only in OpenGL modes. In software modes the bit just travels
    // in Win.flags to SdlVideoUpdateRect.
    const int32_t doubleBuffer = (flags & kSdlDoubleBuf) ? 1 : 0;
    // A window's OpenGL-ness and its context's buffering are fixed when it is made.
    if (Win.window && (Win.gl != gl || (gl && Win.doubleBuffer != doubleBuffer))) DestroyWindow();
    if (!Win.window) {
        if (!CreateWindow(width, height, flags)) return 0;
    } else if (!ReshapeWindow(width, height, flags)) {
        return 0;
    }
    if (gl) {
        if (SDL_GL_MakeCurrent(Win.window, Win.context) != 0) return 0;
    } else if (!SDL_GetWindowSurface(Win.window)) {
        return 0;
    }
    // Stored only after every step worked, so a failed mode set leaves the earlier flags in place.
    Win.flags = flags;
    return 1;
}

int32_t SdlVideoResizeSdl(int32_t width, int32_t height) {
    // The comma drops SDL_SetError's own result, which is -1, and returns 0.
    if (!Win.window) return SDL_SetError("No window"), 0;
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowSize(Win.window, &oldWidth, &oldHeight);
    if (SizeAccepted(width, height)) {
        SDL_SetWindowSize(Win.window, width, height);
        // OpenGL has no surface to fetch, so the resize is done. A refused size and a lost surface
        // both fall through to the restore below.
        if (Win.gl || SDL_GetWindowSurface(Win.window)) return 1;
    }
    SDL_SetWindowSize(Win.window, oldWidth, oldHeight);
    if (!Win.gl) SDL_GetWindowSurface(Win.window);
    return 0;
}

SDL_Window* SdlVideoWindow() {
    return Win.window;
}

SDL_Surface* SdlVideoSurface() {
    if (!Win.window || Win.gl) return nullptr;
    return SDL_GetWindowSurface(Win.window);
}

int32_t SdlVideoHasGl() {
    return (Win.window && Win.context) ? 1 : 0;
}

uint32_t SdlVideoGlGeneration() {
    return Win.glGeneration;
}

void SdlVideoDrawableSize(int32_t* width, int32_t* height) {
    int w = 0, h = 0;
    if (Win.window && Win.gl) {
        SDL_GL_GetDrawableSize(Win.window, &w, &h);
    } else if (SDL_Surface* surface = SdlVideoSurface()) {
        w = surface->w;
        h = surface->h;
    }
    *width = w;
    *height = h;
}

void SdlVideoUpdateRect() {
    if (!Win.window || Win.gl || (Win.flags & kSdlDoubleBuf)) return;
    SDL_UpdateWindowSurface(Win.window);
}

void SdlVideoFlip() {
    if (Win.window && !Win.gl) SDL_UpdateWindowSurface(Win.window);
}

void SdlVideoSwap() {
    if (Win.window && Win.context) SDL_GL_SwapWindow(Win.window);
}

void SdlVideoGlDrawn() {
    // Swaps only when single buffering was asked and double buffering came out. If double
    // buffering was asked, the frame is left to SdlVideoSwap, and a swap here would present twice.
    if (Win.glDoubleBuffered && !Win.doubleBuffer) SdlVideoSwap();
}

void SdlVideoClose() {
    DestroyWindow();
    Win.flags = 0;
}
