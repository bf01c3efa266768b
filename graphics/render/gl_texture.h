// The one OpenGL texture that shows the frame in OpenGL mode, with the
// viewport and projection it is drawn through. OpenGL 1.1 calls only.
#pragma once

#include <cstdint>
#include <vector>

struct FrameTexture {
    uint32_t name = 0;       // the texture name, 0 when there is none
    int32_t allocWidth = 0;  // powers of two
    int32_t allocHeight = 0;
    int32_t useCount = 0;
};

// The frame texture of the run and what lives beside it.
struct FrameTextureState {
    FrameTexture texture;
    FrameTexture* current = nullptr;
    int32_t usedWidth = 0;  // the frame size last uploaded
    int32_t usedHeight = 0;
    int32_t exists = 0;
    int32_t rebuild = 0;        // set by an OpenGL resize and the full-screen switch
    uint32_t glGeneration = 0;  // the context the texture was made in
    // The RGBA copy of the frame, kept from frame to frame.
    std::vector<uint8_t> upload;
};

extern FrameTextureState GfxFrameTexture;

// Generates and binds a texture with linear filtering and, where OpenGL has
// it, edge clamping. 1 when OpenGL reports no error but a refused clamp.
int32_t GfxTexCreate(FrameTexture* texture);
// 0 while the texture is in use; else deletes it (its name becomes 0) and 1.
int32_t GfxTexDelete(FrameTexture* texture);
// Gives the texture zeroed RGBA storage of width x height and records the size.
void GfxTexAlloc(FrameTexture* texture, int32_t width, int32_t height);
// Uploads width x height RGBA pixels at the corner of the current texture and
// records the used size. Where the texture is larger, the frame's last column
// and row are repeated once beyond it, so that a stretched picture's edges
// are filtered against the frame's own pixels.
void GfxTexUpload(int32_t width, int32_t height, const uint8_t* pixels);
// Draws the used part of the current texture as one quad over W x H, the
// frame's first row at the top.
void GfxTexDraw(int32_t windowWidth, int32_t windowHeight);

// Viewport and projection over width x height, cleared to black.
void GfxGlSetView(int32_t width, int32_t height);
// Forgets the frame texture; deletes it when a context is current.
void GfxTexRelease();

// The smallest power of two not below n (n at least 1).
int32_t GfxTexSizeFor(int32_t n);
// The 8-bit channels of an RGB565 pixel as both render modes show them: the
// channel's bits at the top, the low bits zero.
inline uint8_t Gfx565Red(uint32_t p) {
    return uint8_t((p >> 8) & 0xF8);
}
inline uint8_t Gfx565Green(uint32_t p) {
    return uint8_t((p >> 3) & 0xFC);
}
inline uint8_t Gfx565Blue(uint32_t p) {
    return uint8_t((p << 3) & 0xF8);
}
// RGB565 pixels to R, G, B, A bytes: the channels widened as above, alpha 255.
void GfxConvert565ToRgba(const uint16_t* pixels, int32_t count, uint8_t* out);
// A width x height RGB565 picture whose rows lie pitch bytes apart to R, G, B,
// A rows outPitch bytes apart: the frame as the player sees it.
void GfxConvert565RowsToRgba(const uint8_t* pixels, int64_t pitch, int32_t width, int32_t height,
                             uint8_t* out, int64_t outPitch);
