/*
 * Gives a test a small render target, sprites whose colours reveal which source pixel was drawn,
 * and checks on the resulting frame. A BlitScene owns its target and the sets added to it and
 * installs the target in the global Target, so one scene should exist at a time. Frame ties it
 * together: it clears, runs the draw and returns a copy of the pixels.
 */
#include "tests/support/blit_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/sprite_builder.h"

// The low five bits go to red and the next six to green, so indexes below 2048 stay distinct.
// Index 37 gives red 5 and green 1, 0x2820, which SceneIdIndex turns back into 5 + 32.
uint16_t SceneIdColour(int32_t index) {
    return uint16_t(((index & 31) << 11) | (((index >> 5) & 63) << 5));
}

int32_t SceneIdIndex(uint16_t colour) {
    return (colour >> 11) | (((colour >> 5) & 63) << 5);
}

void SceneSetColour(RefSprite* s, int32_t index, uint8_t r, uint8_t g, uint8_t b) {
    s->colours[size_t(index) * 4] = r;
    s->colours[size_t(index) * 4 + 1] = g;
    s->colours[size_t(index) * 4 + 2] = b;
    RefRefreshTable(s);
}

RefSprite SceneSprite(int32_t width, int32_t height, int32_t axisX, int32_t axisY,
                      const std::function<uint8_t(int32_t, int32_t)>& pixel) {
    RefSprite s;
    s.width = width;
    s.height = height;
    s.axisX = axisX;
    s.axisY = axisY;
    s.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) s.pixels[size_t(y * width + x)] = pixel(x, y);
    }
    for (int32_t i = 0; i < 256; ++i) {
        uint16_t c = SceneIdColour(i);
        // Widens the channels to eight bits with the low bits zero: 0x2820 becomes red 0x28 and
        // green 0x04.
        s.colours[size_t(i) * 4] = uint8_t((c >> 8) & 0xF8);
        s.colours[size_t(i) * 4 + 1] = uint8_t((c >> 3) & 0xFC);
        s.colours[size_t(i) * 4 + 2] = uint8_t((c << 3) & 0xF8);
    }
    RefRefreshTable(&s);
    return s;
}

// Indexes count from 1 because 0 is transparent. The value is cut to a byte, so beyond 255 pixels
// it wraps to 0 and numbers repeat.
RefSprite SceneNumberedSprite(int32_t width, int32_t height, int32_t axisX, int32_t axisY) {
    return SceneSprite(width, height, axisX, axisY,
                       [width](int32_t x, int32_t y) { return uint8_t(1 + y * width + x); });
}

int32_t SceneAddSprite(SpriteSet* set, int32_t group, int32_t number, const RefSprite& s) {
    // The first sprite's colours become palette 0; sprites added later share it and their own
    // colours are ignored.
    if (!SprSetPaletteAt(set, 0)) {
        std::vector<uint8_t> colours(s.colours.begin(), s.colours.begin() + size_t(s.colourCount) * 4);
        if (AddTestPalette(set, 0, 0, colours) != 0) return -1;
    }
    return AddTestSprite(set, group, number, s.width, s.height, s.pixels, 0, s.axisX, s.axisY, 0);
}

BlitScene::BlitScene(int32_t width, int32_t height, uint16_t fill)
    : width_(width), height_(height), fill_(fill) {
    RefFrame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), fill);
    f.clipRight = width - 1;
    f.clipBottom = height - 1;
    target_ = RefMakeTarget(f);
}

BlitScene::~BlitScene() {
    for (SpriteSet* s : sets_) SprSetFree(s);
    SprSetFree(target_);
    // Target still points at the freed set, so it is reset.
    Target = RenderTarget{};
}

// The scene keeps ownership; the pointer is valid until the scene is destroyed.
SpriteSet* BlitScene::Add(const RefSprite& s) {
    sets_.push_back(RefMakeSpriteSet(s));
    return sets_.back();
}

void BlitScene::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Target.clipLeft = left;
    Target.clipTop = top;
    Target.clipRight = right;
    Target.clipBottom = bottom;
}

// Fills the whole target, whatever the clip.
void BlitScene::Clear() {
    auto* p = static_cast<uint16_t*>(SprSetSpriteAt(target_, 0)->data);
    std::fill(p, p + size_t(width_) * size_t(height_), fill_);
}

uint16_t BlitScene::At(int32_t x, int32_t y) const {
    const auto* p = static_cast<const uint16_t*>(SprSetSpriteAt(target_, 0)->data);
    return p[size_t(y) * size_t(width_) + size_t(x)];
}

std::vector<uint16_t> BlitScene::Pixels() const {
    return RefTargetPixels(target_);
}

std::vector<uint16_t> BlitScene::Frame(const std::function<void()>& draw) {
    Clear();
    draw();
    return Pixels();
}

void ExpectSameFrame(BlitScene* scene, const std::function<void()>& draw,
                     const std::function<void()>& expected, const std::string& what) {
    std::vector<uint16_t> want = scene->Frame(expected);
    EXPECT_EQ(scene->Frame(draw), want) << what;
    // Two empty frames would also be equal, so the expected one must differ from a cleared target.
    EXPECT_NE(want, scene->Frame([] {})) << what << ": nothing drawn";
}

// If no pixel differs from the fill, the box stays inverted, with right and bottom at -1. Pixels
// drawn in the fill colour are not counted.
SceneBox BlitScene::Covered() const {
    SceneBox box{width_, height_, -1, -1};
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            if (At(x, y) == fill_) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}
