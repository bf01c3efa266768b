/*
 * Opens, resizes and closes the game's video output and records its state in GfxVideo. GfxInit
 * prepares the tables, takes the render mode and installs the hooks for resizing and fullscreen
 * switching; GfxSetVideoMode then opens the window for that mode, and GfxPresent shows finished
 * frames. GfxSetFullscreen is a second pass through GfxSetVideoMode with one flag changed. After a
 * change of window the size, surface and depth are read back from it, not assumed from the
 * request.
 */
#include "graphics/render/video.h"

#include "graphics/render/gl_texture.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "platform/sdl_video.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"

VideoState GfxVideo;

namespace {

// The event pump's Alt+Return: the opposite of the current state.
int32_t GfxToggleFullscreen() {
    return GfxSetFullscreen((GfxVideo.videoFlags & kVideoFlagFullscreen) ? 0 : 1);
}

// SDL applies these attributes when it creates a context, so they must be set before the OpenGL
// window is opened.
void SetGlAttributes(int32_t videoFlags) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kGlChannelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kGlChannelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kGlChannelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kGlChannelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kGlDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (videoFlags & kVideoFlagPageFlip) ? 1 : 0);
}

// Takes the drawing area's size (and in software modes the surface) from the
// window as it is now.
void TakeScreen() {
    GfxVideo.screen = SdlVideoSurface();
    SdlVideoDrawableSize(&GfxVideo.screenWidth, &GfxVideo.screenHeight);
}

// Prefers the surface's format and falls back on the window's when there is no surface. With
// neither the result is 0, which GfxDepthBytes turns into 2.
int32_t WindowDepth() {
    if (GfxVideo.screen) return GfxVideo.screen->format->BitsPerPixel;
    SDL_Window* window = SdlVideoWindow();
    return window ? int32_t(SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(window))) : 0;
}

void NoteGlContext() {
    // A new context has none of the old one's textures.
    if (GfxFrameTexture.exists && GfxFrameTexture.glGeneration != SdlVideoGlGeneration()) {
        GfxFrameTexture.rebuild = 1;
    }
}

}  // namespace

int32_t GfxDepthBytes(int32_t depth) {
    switch (depth) {
        case 8:
            return 1;
        case 24:
            return 3;
        case 32:
            return 4;
        default:
            return 2;
    }
}

int32_t GfxInit() {
    if (!GfxInitSineTable()) {
        BuiltinErrorCode = 3;
        return 0;
    }
    if (!PalFxScreenCreate()) return 0;
    // The configuration has been read by now; palettes read the same value.
    if (Game) GfxVideo.renderMode = Game->settings.renderMode;
    // The hooks go in after the steps that can fail, so a failed start leaves none of them
    // installed.
    ServicesImport.gfxResizeVideo = GfxResizeVideo;
    ServicesImport.gfxToggleFullscreen = GfxToggleFullscreen;
    FontInstallServicesImports();
    return 1;
}

int32_t GfxQuit() {
    // Withdrawn only while it is still this function, so a hook that someone else installed in the
    // meantime stays.
    if (ServicesImport.gfxResizeVideo == GfxResizeVideo) ServicesImport.gfxResizeVideo = nullptr;
    if (ServicesImport.gfxToggleFullscreen == GfxToggleFullscreen)
        ServicesImport.gfxToggleFullscreen = nullptr;
    FontWithdrawServicesImports();
    PalFxScreenFree();
    GfxFreeSineTable();
    // Comes before the window is closed, because OpenGL textures can be deleted only while their
    // context exists.
    GfxTexRelease();
    SdlVideoClose();
    // The render mode comes from the settings and not from the window, so it outlives the reset of
    // the other fields.
    const int32_t renderMode = GfxVideo.renderMode;
    GfxVideo = VideoState{};
    GfxVideo.renderMode = renderMode;
    return 1;
}

int32_t GfxSetVideoMode(int32_t width, int32_t height, int32_t depth, int32_t videoFlags) {
    (void)depth;  // the window's format is the platform's; frames are converted when shown
    // Dropped first, since a window's surface does not outlive a change of window; after a failure
    // the pointer is null and not stale.
    GfxVideo.screen = nullptr;
    const int32_t mode = GfxVideo.renderMode;
    if (mode < 0 || mode > kRenderModeLast) {
        LibraryErrorMessage.Printf("Unknown render mode %i", int(mode));
        BuiltinErrorCode = 4;
        return 0;
    }
    const bool gl = mode == kRenderModeOpenGl;
    uint32_t flags = 0;
    if (gl) {
        SetGlAttributes(videoFlags);
        flags = kSdlHwSurface | kSdlOpenGl | kSdlResizable | kSdlHwAccel;
    } else if (mode == kRenderModeSystem) {
        flags = kSdlHwSurface;
    }
    if (videoFlags & kVideoFlagFullscreen) flags |= kSdlFullscreen;
    if (videoFlags & kVideoFlagPageFlip) flags |= kSdlDoubleBuf;

    int32_t ok = SdlVideoSetMode(width, height, flags);
    // Only the system mode gets a second attempt, without the hardware flags; fullscreen and
    // double buffering are still asked for.
    if (!ok && mode == kRenderModeSystem) {
        flags &= ~(kSdlHwSurface | kSdlHwAccel);
        ok = SdlVideoSetMode(width, height, flags);
    }
    // OpenGL mode too: drawing on without a context would be worse than stopping.
    if (!ok) {
        LibraryErrorMessage.Set(SDL_GetError());
        BuiltinErrorCode = 4;
        return 0;
    }
    SDL_ShowCursor((flags & kSdlFullscreen) ? SDL_DISABLE : SDL_ENABLE);
    // Must come before the view and the depth are set below, as both are derived from what it
    // reads.
    TakeScreen();
    if (gl) {
        GfxGlSetView(GfxVideo.screenWidth, GfxVideo.screenHeight);
        NoteGlContext();
    }
    // This is the size asked for, which GfxSetFullscreen passes back in later; screenWidth and
    // screenHeight hold the real drawing area. The mode's fields are written only once it has
    // opened.
    GfxVideo.windowWidth = width;
    GfxVideo.windowHeight = height;
    GfxVideo.videoFlags = videoFlags;
    GfxVideo.sdlFlags = flags;
    GfxVideo.depth = WindowDepth();
    GfxVideo.bytesPerPixel = GfxDepthBytes(GfxVideo.depth);
    Target.depth = GfxVideo.depth;
    Target.bytesPerPixel = GfxVideo.bytesPerPixel;
    return 1;
}

void GfxResizeVideo(int32_t width, int32_t height) {
    if (!SdlVideoWindow()) return;
    const int32_t ok = SdlVideoResize(width, height);
    // Done even when the resize failed, so the recorded size is that of the window as it really
    // is.
    TakeScreen();
    if (GfxVideo.renderMode == kRenderModeOpenGl) {
        // Without a context the view cannot be set, so nothing more is done.
        if (!SdlVideoHasGl()) return;
        GfxGlSetView(GfxVideo.screenWidth, GfxVideo.screenHeight);
        GfxFrameTexture.rebuild = 1;
        return;
    }
    if (ok && GfxVideo.screen) {
        GfxVideo.windowWidth = GfxVideo.screen->w;
        GfxVideo.windowHeight = GfxVideo.screen->h;
    }
}

int32_t GfxSetFullscreen(int32_t full) {
    const int32_t width = GfxVideo.windowWidth;
    const int32_t height = GfxVideo.windowHeight;
    const int32_t depth = GfxVideo.depth;
    // Read before the switch, because a successful GfxSetVideoMode overwrites it and the way back
    // needs the old flags.
    const int32_t oldFlags = GfxVideo.videoFlags;
    const int32_t flags = full ? (oldFlags | kVideoFlagFullscreen) : (oldFlags & ~kVideoFlagFullscreen);
    LogPrintf("Attempting to set graphics to %ix%ix%i mode 0x%X%s...", int(width), int(height), int(depth),
              0u, full ? " (fullscreen)" : "");
    const int32_t ok = GfxSetVideoMode(width, height, depth, flags);
    // Falls back to the configured size with the old flags, or to default settings when there is
    // no game. The result stays 0 even if this succeeds, since the switch itself failed.
    if (!ok) {
        Settings defaults;
        const Settings& settings = Game ? Game->settings : defaults;
        GfxSetVideoMode(settings.width, settings.height, settings.depth, oldFlags);
    }
    // The frame texture is made anew after a switch, as after a resize.
    if (GfxVideo.renderMode != kRenderModeSystem) GfxFrameTexture.rebuild = 1;
    // GfxSetVideoMode has put the window's depth into Target. Setting the same set again brings
    // back the sprite's own depth, and also opens the clip to the whole sprite.
    GfxSetRenderTarget(Target.target);
    LogPrintf("%s\n", ok ? "success" : "failed");
    return ok;
}

void GfxPresent() {
    // Without double buffering there is no back buffer to bring forward, so nothing is swapped or
    // flipped.
    if (!(GfxVideo.sdlFlags & kSdlDoubleBuf)) return;
    if (GfxVideo.renderMode == kRenderModeOpenGl) {
        SdlVideoSwap();
    } else {
        SdlVideoFlip();
    }
}
