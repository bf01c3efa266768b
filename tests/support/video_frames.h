// Helpers for the video and primitive tests: a started graphics layer, known
// frames to present and the window's pixels read back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "tests/support/temp_dir.h"

struct GameVars;
struct SpriteSet;

// A test with SDL's video started, the graphics layer up (GfxInit) and a
// fresh GameVars, in a fresh working folder; all of it stopped afterwards.
class VideoTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    GameVars* game_ = nullptr;
};

// Starts and stops SDL's video and the graphics layer without a fixture.
void VideoTestStart();
void VideoTestStop();

// A picture of coloured blocks, block x block pixels each, every block's
// colour different from its neighbours' in every channel.
uint16_t BlockPatternPixel(int32_t x, int32_t y, int32_t block);
// Fills the first sprite of a frame-buffer set with the block pattern.
void FillBlockPattern(SpriteSet* frame, int32_t block);
// The RGB565 pixel at (x, y) of a 16-bit sprite-set frame.
uint16_t FramePixel(SpriteSet* frame, int32_t x, int32_t y);

// The pixel at (x, y) of any surface as 8-bit R, G, B.
void SurfaceRgb(SDL_Surface* surface, int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b);
// An RGB565 pixel as every render mode shows it, as 8-bit R, G, B: each
// channel's bits at the top, its low bits zero.
void Rgb565Shown(uint16_t p, uint8_t* r, uint8_t* g, uint8_t* b);

// Frame pixels and the colours every render mode must show for them, worked
// out by hand.
struct ShownColour {
    uint16_t pixel;
    uint8_t r, g, b;
};
extern const std::vector<ShownColour> kShownColours;
// Fills the first sprite of a frame-buffer set with the table's colours in
// blocks of block x block pixels, and the entry a frame pixel shows.
void FillShownColours(SpriteSet* frame, int32_t block);
const ShownColour& ShownColourAt(int32_t x, int32_t y, int32_t block);
