/*
 * Starts and stops the video system around a test, and fills and reads 16-bit frames whose colours
 * a test can work out from the position alone. The fixture sets the global Game, then starts SDL
 * and the graphics, and undoes this in reverse. The fill functions and their per-pixel
 * counterparts share one formula, so a test can compare a drawn pixel with the expected value for
 * the same x, y and block.
 */
#include "tests/support/video_frames.h"

#include <gtest/gtest.h>

#include "graphics/render/render_target.h"
#include "graphics/render/video.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

void VideoTestStart() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Clears errors and video state left by an earlier test before the graphics start.
    BuiltinErrorCode = 0;
    LibraryErrorMessage.Clear();
    GfxVideo = VideoState{};
    ASSERT_EQ(GfxInit(), 1);
}

void VideoTestStop() {
    // Runs while GfxVideo still holds what GfxInit set up; resetting the state first would lose
    // it. SDL closes last.
    GfxQuit();
    GfxSetRenderTarget(nullptr);
    GfxVideo = VideoState{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void VideoTest::SetUp() {
    game_ = new GameVars();
    // Set before the video starts and cleared only after it stops, so Game is valid throughout.
    Game = game_;
    VideoTestStart();
}

void VideoTest::TearDown() {
    VideoTestStop();
    Game = nullptr;
    delete game_;
}

uint16_t BlockPatternPixel(int32_t x, int32_t y, int32_t block) {
    const uint32_t bx = uint32_t(x / block), by = uint32_t(y / block);
    // Channel levels far apart from block to block.
    const uint32_t r = (bx * 7 + by * 3) % 4 * 8 + 3;    // 5 bits
    // With block 8, pixel (8, 0) has bx = 1 and by = 0, giving r = 27, g = 23, b = 25 and the
    // value 0xDAF9. The largest levels, 27, 55 and 25, fit their fields. The pattern repeats every
    // four blocks each way.
    const uint32_t g = (bx * 5 + by * 11) % 4 * 16 + 7;  // 6 bits
    const uint32_t b = (bx * 3 + by * 5) % 4 * 8 + 1;    // 5 bits
    return uint16_t((r << 11) | (g << 5) | b);
}

namespace {

// The frame keeps ownership of the surface, and callers treat its pixels as 16-bit.
SDL_Surface* FrameSurface(SpriteSet* frame) {
    Sprite* sprite = frame->sprites->At(0);
    return static_cast<SDL_Surface*>(sprite->data);
}

}  // namespace

void FillBlockPattern(SpriteSet* frame, int32_t block) {
    SDL_Surface* s = FrameSurface(frame);
    for (int32_t y = 0; y < s->h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast.
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int32_t x = 0; x < s->w; ++x) row[x] = BlockPatternPixel(x, y, block);
    }
}

uint16_t FramePixel(SpriteSet* frame, int32_t x, int32_t y) {
    SDL_Surface* s = FrameSurface(frame);
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

void SurfaceRgb(SDL_Surface* surface, int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) {
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                       x * surface->format->BytesPerPixel;
    uint32_t value = 0;
    // A one-byte pixel is a palette index, which SDL_GetRGB looks up in the format's palette.
    switch (surface->format->BytesPerPixel) {
        case 1:
            value = p[0];
            break;
        case 2:
            value = *reinterpret_cast<const uint16_t*>(p);
            break;
        case 3:
            value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            break;
        default:
            value = *reinterpret_cast<const uint32_t*>(p);
            break;
    }
    SDL_GetRGB(value, surface->format, r, g, b);
}

// Shifts each field up without filling the low bits, so white is 248, 252, 248 rather than 255.
// 0x1234 has fields 2, 17 and 20 and gives 16, 68, 160.
void Rgb565Shown(uint16_t p, uint8_t* r, uint8_t* g, uint8_t* b) {
    *r = uint8_t((p >> 11) << 3);
    *g = uint8_t(((p >> 5) & 63) << 2);
    *b = uint8_t((p & 31) << 3);
}

// Each row pairs a pixel with the levels Rgb565Shown gives for it; a new row must keep to that.
const std::vector<ShownColour> kShownColours = {
    {0xFFFF, 248, 252, 248},  // white
    {0x0000, 0, 0, 0},       {0xF800, 248, 0, 0},     {0x07E0, 0, 252, 0},
    {0x001F, 0, 0, 248},     {0x0821, 8, 4, 8},       {0x8410, 128, 128, 128},
    {0x1234, 16, 68, 160},   {0xA554, 160, 168, 160}, {0x7BEF, 120, 124, 120},
};

const ShownColour& ShownColourAt(int32_t x, int32_t y, int32_t block) {
    // Blocks side by side take successive colours and the list starts again after ten. With block
    // 8, (16, 8) is entry 2 + 1 = 3, pure green.
    return kShownColours[size_t(x / block + y / block) % kShownColours.size()];
}

void FillShownColours(SpriteSet* frame, int32_t block) {
    SDL_Surface* s = FrameSurface(frame);
    for (int32_t y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int32_t x = 0; x < s->w; ++x) row[x] = ShownColourAt(x, y, block).pixel;
    }
}
