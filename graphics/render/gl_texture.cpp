/*
 * Widens RGB565 frames to RGBA bytes, keeps them in a texture with power-of-two sides, and draws
 * the used part of it as a quad over the window. Upload and draw both work on the current texture
 * in the shared GfxFrameTexture: the upload records the frame size, and the draw divides it by the
 * allocated size to find how much to show. A texture must therefore be created, given storage and
 * made current before an upload, and uploaded to before it is drawn.
 */
#include "graphics/render/gl_texture.h"

#include <GL/gl.h>

#include "platform/sdl_video.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

FrameTextureState GfxFrameTexture;

namespace {

// A pending error from earlier calls is not this call's failure.
void DrainGlErrors() {
    // The limit ends the loop even if glGetError keeps reporting an error, as it can with no
    // context current.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

int32_t GfxTexSizeFor(int32_t n) {
    // 640 gives 1024, 512 stays 512, and 1 or less gives 1. The cap keeps the shift within
    // int32_t, so an n above 2^30 gets 2^30.
    int32_t size = 1;
    while (size < n && size < (1 << 30)) size <<= 1;
    return size;
}

void GfxConvert565ToRgba(const uint16_t* pixels, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        out[0] = Gfx565Red(p);
        out[1] = Gfx565Green(p);
        out[2] = Gfx565Blue(p);
        out[3] = 0xFF;
        out += 4;
    }
}

void GfxConvert565RowsToRgba(const uint8_t* pixels, int64_t pitch, int32_t width, int32_t height,
                             uint8_t* out, int64_t outPitch) {
    for (int32_t y = 0; y < height; ++y) {
        // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
        GfxConvert565ToRgba(reinterpret_cast<const uint16_t*>(pixels + y * pitch), width, out + y * outPitch);
    }
}

int32_t GfxTexCreate(FrameTexture* texture) {
    DrainGlErrors();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    // Stored even if a later step fails, so that the caller can delete the name after a 0.
    texture->name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Read before the clamp is tried, so a refusal there cannot change the result.
    const int32_t ok = glGetError() == GL_NO_ERROR ? 1 : 0;
    // Repeating would filter the left edge against the right one. Edge
    // clamping came after OpenGL 1.1: an implementation without it refuses
    // the value and keeps repeating, which is no reason to show nothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    DrainGlErrors();
    return ok;
}

int32_t GfxTexDelete(FrameTexture* texture) {
    // EnsureTexture lowers the count before it deletes, and GfxTexRelease sets it to 0.
    if (texture->useCount > 0) return 0;
    GLuint name = texture->name;
    if (name != 0) glDeleteTextures(1, &name);
    texture->name = 0;
    return 1;
}

void GfxTexAlloc(FrameTexture* texture, int32_t width, int32_t height) {
    glBindTexture(GL_TEXTURE_2D, texture->name);
    // OpenGL copies the pixels during the call, so a local buffer is enough.
    std::vector<uint8_t> zeros(size_t(width) * size_t(height) * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    texture->allocWidth = width;
    texture->allocHeight = height;
}

void GfxTexUpload(int32_t width, int32_t height, const uint8_t* pixels) {
    FrameTexture* texture = GfxFrameTexture.current;
    if (!texture || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // A 640 x 480 frame in a 1024 x 512 texture gets column 640, row 480 and the corner pixel
    // (640, 480). A side that fills the texture has no room for a copy and needs none.
    const bool padColumn = width < texture->allocWidth;
    const bool padRow = height < texture->allocHeight;
    if (padColumn) {
        // The last column again, one pixel to the right: read rows of the
        // whole frame width, starting at its last pixel.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, width - 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, width, 0, 1, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Unpack settings persist in the context: left set, they would shift the source of the row
        // upload below and of the next frame.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }
    if (padRow) {
        const uint8_t* lastRow = pixels + size_t(height - 1) * size_t(width) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, lastRow);
        if (padColumn) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, width, height, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            lastRow + size_t(width - 1) * 4);
        }
    }
    GfxFrameTexture.usedWidth = width;
    GfxFrameTexture.usedHeight = height;
}

void GfxTexDraw(int32_t windowWidth, int32_t windowHeight) {
    FrameTexture* texture = GfxFrameTexture.current;
    if (!texture || texture->allocWidth <= 0 || texture->allocHeight <= 0) return;
    // 640 of 1024 columns gives 0.625; 480 of 512 rows gives 0.9375.
    const float s = float(GfxFrameTexture.usedWidth) / float(texture->allocWidth);
    const float t = float(GfxFrameTexture.usedHeight) / float(texture->allocHeight);
    const float w = float(windowWidth);
    const float h = float(windowHeight);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glBegin(GL_QUADS);
    // The projection has y = 0 at the bottom, while texture row 0 holds the frame's first row, so
    // t runs against y to keep the picture upright.
    glTexCoord2f(0, t);
    glVertex3f(0, 0, 0);
    glTexCoord2f(s, t);
    glVertex3f(w, 0, 0);
    glTexCoord2f(s, 0);
    glVertex3f(w, h, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, h, 0);
    glEnd();
    glFlush();
    glDisable(GL_TEXTURE_2D);
}

void GfxGlSetView(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, which lets GfxTexDraw give its corners in window sizes.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Left pending, a clear at the old size can swallow the first frame
    // drawn after the window changes size.
    glFlush();
}

void GfxTexRelease() {
    FrameTextureState& state = GfxFrameTexture;
    // With a count above 0, GfxTexDelete would refuse.
    state.texture.useCount = 0;
    // A name from an earlier context could belong to a different texture in this one, so it is
    // only forgotten.
    if (SdlVideoHasGl() && state.glGeneration == SdlVideoGlGeneration()) GfxTexDelete(&state.texture);
    state.texture = FrameTexture{};
    state.current = nullptr;
    state.exists = 0;
    state.rebuild = 0;
    state.usedWidth = 0;
    state.usedHeight = 0;
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(state.upload);
}
