// A small drawing scene for blitter tests: a render target filled with one
// colour and sprites whose pixels can be told apart by their colour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/blit_reference.h"

struct SpriteSet;

// Palette index i packs to a distinct RGB565 colour, so a drawn pixel names
// the source index it came from.
uint16_t SceneIdColour(int32_t index);
int32_t SceneIdIndex(uint16_t colour);

// A sprite whose index at (x, y) is pixel(x, y), with the identifying palette
// (or the given RGBA colours).
RefSprite SceneSprite(int32_t width, int32_t height, int32_t axisX, int32_t axisY,
                      const std::function<uint8_t(int32_t, int32_t)>& pixel);
// Every pixel gets index 1 + y * width + x (sprites of at most 255 pixels).
RefSprite SceneNumberedSprite(int32_t width, int32_t height, int32_t axisX, int32_t axisY);
// Adds the sprite to a set as (group, number) in raw storage, drawn with the
// set's palette slot 0; the first sprite added brings that palette (its own
// colours). The sprite slot, or -1.
int32_t SceneAddSprite(SpriteSet* set, int32_t group, int32_t number, const RefSprite& s);
// Sets palette entry i to the RGBA colour and refreshes the table.
void SceneSetColour(RefSprite* s, int32_t index, uint8_t r, uint8_t g, uint8_t b);

struct SceneBox {
    int32_t left, top, right, bottom;  // inclusive; left > right when empty
    bool Empty() const { return left > right; }
};

class BlitScene {
public:
    BlitScene(int32_t width, int32_t height, uint16_t fill = 0);
    ~BlitScene();
    BlitScene(const BlitScene&) = delete;
    BlitScene& operator=(const BlitScene&) = delete;

    // Adds a set holding the sprite; owned by the scene.
    SpriteSet* Add(const RefSprite& s);
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Clear();  // back to the fill colour
    uint16_t At(int32_t x, int32_t y) const;
    std::vector<uint16_t> Pixels() const;
    SceneBox Covered() const;  // pixels that differ from the fill
    // The pixels after draw on a cleared scene.
    std::vector<uint16_t> Frame(const std::function<void()>& draw);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    SpriteSet* target() const { return target_; }

private:
    int32_t width_;
    int32_t height_;
    uint16_t fill_;
    SpriteSet* target_;
    std::vector<SpriteSet*> sets_;
};

// A test failure unless draw leaves the same pixels as expected, and expected
// draws something.
void ExpectSameFrame(BlitScene* scene, const std::function<void()>& draw,
                     const std::function<void()>& expected, const std::string& what);
