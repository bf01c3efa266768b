// Drawing backgrounds: every element kind, blends and masks, tiling, windows,
// layers and the clear colour, parallax rows, and what each controller type
// does to the frame. Frames are compared with the blitter calls they stand
// for, or pixel by pixel where the rows are small enough to name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "tests/support/air_text.h"
#include "tests/support/bg_text.h"
#include "tests/support/blit_scene.h"

namespace {

// An element with start 0, 0 lands at x = kW / 2 = 32 and y = 0. The expected coordinates in the
// tests are counted from there.
constexpr int kW = 64;
constexpr int kH = 32;
// Stands for "nothing drawn" in IndexAt, so it must differ from the colours the scene gives to the
// sprite indexes the tests look for.
constexpr uint16_t kFill = 0x4208;

// Draws into a small 16-bit scene and compares whole frames or single pixels. Sprites are added so
// that slot and group number agree, and numbered sprites count their pixels from 1, row by row, so
// a pixel value tells which sprite pixel landed there.
class BgDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprites_ = SprSetCreate(8, 1);
        // The slot returned must equal the group. The tests load elements by group but pass the
        // same number as a slot to the blitters.
        ASSERT_EQ(SceneAddSprite(sprites_, 0, 0, SceneNumberedSprite(4, 2, 0, 0)), 0);
        // The same size as the next sprite but with its axis at 5, 4, so that tiling has an axis
        // offset to allow for.
        ASSERT_EQ(SceneAddSprite(sprites_, 1, 0, SceneNumberedSprite(10, 4, 5, 4)), 1);
        ASSERT_EQ(SceneAddSprite(sprites_, 2, 0, SceneNumberedSprite(10, 4, 0, 0)), 2);
        // Colour 0 in the middle, to tell masked from opaque drawing.
        ASSERT_EQ(SceneAddSprite(sprites_, 3, 0,
                                 SceneSprite(3, 2, 0, 0, [](int x, int) { return x == 1 ? 0 : 9; })),
                  3);
        ASSERT_EQ(SceneAddSprite(sprites_, 4, 0, SceneNumberedSprite(4, 4, 0, 0)), 4);
    }
    // The background sets only borrow these sprites. They are locals of the test body, so they are
    // gone before this runs.
    void TearDown() override { SprSetFree(sprites_); }

    BgSetPtr Load(const BgText& text) { return LoadBgStarted(text.str(), sprites_); }
    // Clears, draws and returns a copy of the pixels, so the two frames of a comparison may be
    // made in either order. The scene itself keeps the last frame drawn, and that is what At, Row
    // and Covered read afterwards.
    std::vector<uint16_t> Frame(const std::function<void()>& draw) {
        scene_.Clear();
        draw();
        return scene_.Pixels();
    }
    // Both layers at camera 0, 0.
    std::vector<uint16_t> Drawn(BgSet* set, int layer = 0) {
        return Frame([&] {
            // Positions and windows are worked out from the camera here, so this has to come
            // before the layer is drawn. No tick is run: tests that need controllers or animation
            // call BgTick themselves.
            BgUpdatePos(set, 0, 0, 0, 0);
            BgDrawLayer(set, layer);
        });
    }
    // The sprite index drawn at a pixel, -1 where the fill shows.
    int IndexAt(int x, int y) const {
        uint16_t c = scene_.At(x, y);
        return c == kFill ? -1 : SceneIdIndex(c);
    }
    // The indexes of one target row from x0 to x1.
    std::vector<int> Row(int y, int x0, int x1) const {
        std::vector<int> out;
        for (int x = x0; x <= x1; ++x) out.push_back(IndexAt(x, y));
        return out;
    }

    BlitScene scene_{kW, kH, kFill};
    SpriteSet* sprites_ = nullptr;
};

TEST_F(BgDrawTest, NormalElementsAreAnchoredAtTheTargetCentre) {
    // The second element lands at 32 - 3.4 = 28.6 and 5.6, which round to 29 and 6.
    BgSetPtr set = Load(BgText().Def().Normal("1", 0, 0).Normal("2", 0, 0, {{"start", "-3.4, 5.6"}}));
    EXPECT_EQ(Drawn(set.get()), Frame([&] {
                  BlitOpaqueScaled(sprites_, 0, 32, 0, 1, 1);
                  BlitOpaqueScaled(sprites_, 0, 29, 6, 1, 1);
              }));
    // The scale stretches the offset from the centre, not the centre itself, so the first element
    // stays at x = 32.
    BgSetScale(set.get(), 2, 2);
    EXPECT_EQ(Drawn(set.get()), Frame([&] {
                  BlitOpaqueScaled(sprites_, 0, 32, 0, 2, 2);
                  BlitOpaqueScaled(sprites_, 0, 25, 11, 2, 2);  // -6.8 and 11.2 rounded
              }));
}

TEST_F(BgDrawTest, BlendsAndMasks) {
    struct Case {
        BgKeys keys;
        // Draws the same picture with the blitter call that the keys should lead to.
        std::function<void(SpriteSet*)> expected;
    } cases[] = {
        {{}, [](SpriteSet* s) { BlitOpaqueScaled(s, 3, 32, 0, 1, 1); }},
        {{{"mask", "1"}}, [](SpriteSet* s) { BlitNormalScaled(s, 3, 32, 0, 1, 1); }},
        {{{"trans", "add"}}, [](SpriteSet* s) { BlitAddScaled(s, 3, 32, 0, 1, 1); }},
        {{{"trans", "sub"}}, [](SpriteSet* s) { BlitSubScaled(s, 3, 32, 0, 1, 1); }},
        {{{"trans", "addalpha"}, {"alpha", "100, 200"}},
         [](SpriteSet* s) { BlitAddAlphaScaled(s, 3, 32, 0, 1, 1, 100, 200); }},
        {{{"trans", "none"}, {"mask", "1"}}, [](SpriteSet* s) { BlitNormalScaled(s, 3, 32, 0, 1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "plain" : c.keys[0].value);
        BgSetPtr set = Load(BgText().Def().Normal("1", 3, 0, c.keys));
        EXPECT_EQ(Drawn(set.get()), Frame([&] { c.expected(sprites_); }));
    }
    // Unmasked, colour 0 covers the target; masked, the target shows through.
    BgSetPtr opaque = Load(BgText().Def().Normal("1", 3, 0));
    Drawn(opaque.get());
    // x = 33 is the middle column of sprite 3, the one with colour 0.
    EXPECT_NE(scene_.At(33, 0), kFill);
    BgSetPtr masked = Load(BgText().Def().Normal("1", 3, 0, {{"mask", "1"}}));
    Drawn(masked.get());
    EXPECT_EQ(scene_.At(33, 0), kFill);
}

TEST_F(BgDrawTest, TiledCopies) {
    using Points = std::vector<std::pair<float, float>>;
    struct Case {
        const char* what;
        // Also the slot of the sprite in sprites_.
        int group;
        BgKeys keys;
        // Where the axis of each copy lands. For the first case the start is 32 - 14 = 18 and the
        // step is the sprite width of 10. Going left, the copy at -2 still shows columns 0 to 7,
        // while one at -12 would end at -3. With the axis at 5 the copy at 2 begins at -3. Spacing
        // is added to the size: 10 + 2 = 12 across and 4 + 1 = 5 down. A fixed count is not
        // refilled when copies fall off the edge: of 50, 60 and 70 two remain.
        Points copies;
    } cases[] = {
        {"cover x from left of the screen",
         2,
         {{"tile", "1, 0"}, {"start", "-14, 0"}},
         {{-2, 0}, {8, 0}, {18, 0}, {28, 0}, {38, 0}, {48, 0}, {58, 0}}},
        {"cover x past the axis offset",
         1,
         {{"tile", "1, 0"}, {"start", "0, 9"}},
         {{2, 9}, {12, 9}, {22, 9}, {32, 9}, {42, 9}, {52, 9}, {62, 9}}},
        {"three copies", 2, {{"tile", "3, 0"}, {"start", "-14, 0"}}, {{18, 0}, {28, 0}, {38, 0}}},
        {"three copies cut by the edge", 2, {{"tile", "3, 0"}, {"start", "18, 0"}}, {{50, 0}, {60, 0}}},
        {"two by two with spacing",
         2,
         {{"tile", "2, 2"}, {"tilespacing", "2, 1"}, {"start", "-14, 3"}},
         {{18, 3}, {30, 3}, {18, 8}, {30, 8}}},
        {"cover y",
         2,
         {{"tile", "0, 1"}, {"start", "-14, 3"}},
         {{18, -1}, {18, 3}, {18, 7}, {18, 11}, {18, 15}, {18, 19}, {18, 23}, {18, 27}, {18, 31}}},
        // A step of 0 or less could never cover the screen: one copy.
        {"no step", 2, {{"tile", "1, 1"}, {"tilespacing", "-10, -4"}, {"start", "-14, 3"}}, {{18, 3}}},
        {"backward step", 2, {{"tile", "5, 0"}, {"tilespacing", "-25, 0"}, {"start", "-14, 3"}}, {{18, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each layout runs unmasked and masked, because the two are compared with different
        // blitters. The plain opaque one takes the size in pixels, the masked one a scale factor.
        for (const char* mask : {"0", "1"}) {
            BgKeys keys = c.keys;
            keys.push_back({"mask", mask});
            BgSetPtr set = Load(BgText().Def().Normal("1", c.group, 0, keys));
            const Sprite* s = SprSetSpriteAt(sprites_, c.group);
            EXPECT_EQ(Drawn(set.get()), Frame([&] {
                          for (auto [x, y] : c.copies) {
                              if (mask[0] == '1') {
                                  BlitNormalScaled(sprites_, c.group, x, y, 1, 1);
                              } else {
                                  BlitOpaqueScaledPlain(sprites_, c.group, x, y, float(s->width),
                                                        float(s->height));
                              }
                          }
                      }));
        }
    }
}

TEST_F(BgDrawTest, AnimElementsSingleAndTiled) {
    // One frame of sprite 0, 0 with the offset 2, 1, which lasts 5 ticks.
    const std::string air = AirText().Action(1).Elem(0, 0, 2, 1, 5).str();
    BgSetPtr single = Load(BgText().Def().Append(air).Anim("1", 1, {{"start", "-10, 3"}}));
    BgTick(single.get());
    AnimInst* inst = BgGetElem(single.get(), 0)->animation;
    // 22 is 32 - 10. The frame's own offset is not part of the expected position, as drawing the
    // animation adds it.
    EXPECT_EQ(Drawn(single.get()), Frame([&] { AnimInstDrawAt(inst, 22, 3, 1, 1); }));

    BgSetPtr tiled = Load(BgText().Def().Append(air).Anim(
        "1", 1, {{"start", "-10, 3"}, {"tile", "1, 2"}, {"tilespacing", "12, 5"}}));
    BgTick(tiled.get());
    inst = BgGetElem(tiled.get(), 0)->animation;
    EXPECT_EQ(Drawn(tiled.get()), Frame([&] {
                  for (int y : {3, 8}) {
                      // Copies at -2, 10, 22, 34, 46 and 58. With the offset of 2 the first shows
                      // at columns 0 to 3, and one more to the left, at -14, would be off the
                      // screen.
                      for (int x = -2; x < kW; x += 12) AnimInstDrawScaled(inst, x, y, 1, 1, 1, 1, 0);
                  }
              }));
}

TEST_F(BgDrawTest, WindowsClipTheirElementAndLeaveTheClipAsItWas) {
    // Tiling both ways covers the whole target, so the covered area is the window itself and not
    // the edge of a sprite.
    BgSetPtr set = Load(BgText().Def().Normal(
        "1", 2, 0, {{"tile", "1, 1"}, {"window", "10, 2, 20, 5"}, {"windowdelta", "1, 0"}}));
    Drawn(set.get());
    EXPECT_EQ(scene_.Covered().left, 10);
    // Window corners are inclusive: 10 to 20 is eleven columns.
    EXPECT_EQ(scene_.Covered().right, 20);
    EXPECT_EQ(scene_.Covered().top, 2);
    EXPECT_EQ(scene_.Covered().bottom, 5);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipRight, kW - 1);

    // The window moves against the camera by its delta.
    Frame([&] {
        BgUpdatePos(set.get(), 4, 0, 0, 0);
        BgDrawLayer(set.get(), 0);
    });
    // The camera went 4 to the right and the delta is 1, so 10 to 20 becomes 6 to 16.
    EXPECT_EQ(scene_.Covered().left, 6);
    EXPECT_EQ(scene_.Covered().right, 16);

    // A window replaces whatever clip there was, and an empty clip comes back empty.
    scene_.SetClip(40, 0, 39, kH - 1);
    Drawn(set.get());
    EXPECT_EQ(scene_.Covered().left, 10);
    // Right stays one less than left. Put back as a valid rectangle, the clip would let later
    // drawing through.
    EXPECT_EQ(Target.clipLeft, 40);
    EXPECT_EQ(Target.clipRight, 39);
}

TEST_F(BgDrawTest, LayersAndTheClearColour) {
    BgSetPtr set = Load(BgText()
                            .Def({{"bgclearcolor", "0, 0, 0"}})
                            .Normal("back", 0, 0)
                            .Normal("front", 2, 0, {{"layerno", "1"}, {"start", "-30, 10"}})
                            .Normal("neither", 2, 0, {{"layerno", "2"}}));
    // Layer 0 paints the clear colour over the whole target before its elements. The expected
    // frame does it by hand: fill kW * kH pixels, then the one sprite.
    EXPECT_EQ(Drawn(set.get(), 0), Frame([&] {
                  auto* p = static_cast<uint16_t*>(SprSetSpriteAt(scene_.target(), 0)->data);
                  std::fill(p, p + kW * kH, uint16_t(0));
                  BlitOpaqueScaled(sprites_, 0, 32, 0, 1, 1);
              }));
    // The fill colour still shows around the sprite here, so drawing layer 1 does not clear what
    // layer 0 left. The third element is in neither frame.
    EXPECT_EQ(Drawn(set.get(), 1), Frame([&] { BlitOpaqueScaled(sprites_, 2, 2, 10, 1, 1); }));

    // Channels from the file are held to 0 .. 255.
    BgSetPtr bright =
        Load(BgText().Def({{"bgclearcolor", "300, -5, 0"}}).Normal("1", 0, 0, {{"start", "100, 0"}}));
    Drawn(bright.get());
    // 300 is held to 255 and -5 to 0, which gives full red. The element starts at 32 + 100 = 132,
    // off the 64 columns, and cannot hide the result.
    EXPECT_EQ(scene_.At(0, 0), 0xF800);
}

TEST_F(BgDrawTest, HiddenDisabledAndPicturelessElementsDrawNothing) {
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Normal("invisible", 0, 0, {{"id", "1"}})
                            .Normal("disabled", 0, 0, {{"id", "2"}})
                            .Elem("h", {{"type", "h"}, {"spriteno", "0, 0"}})
                            .Dummy("d")
                            .Ctrl("a", "visible", {{"ctrlid", "1"}, {"value", "0"}})
                            .Ctrl("b", "enable", {{"ctrlid", "2"}, {"value", "0"}}));
    // The controllers act on a tick. Without one, the elements with ids 1 and 2 would still be
    // drawn.
    BgTick(set.get());
    Drawn(set.get());
    EXPECT_TRUE(scene_.Covered().Empty());
}

// What each controller type does to the frame: the same as an element defined
// with the controller's result.
TEST_F(BgDrawTest, ControllerTypesOnTheFrame) {
    // Action 1 shows sprite 0 and action 2 shows sprite 2, so a change of action changes the
    // picture.
    const std::string air = AirText().Action(1).Elem(0, 0, 0, 0, 5).Action(2).Elem(2, 0, 0, 0, 5).str();
    struct Case {
        std::string type;
        BgKeys ctrl;
        BgKeys same;  // the element without controller that draws the same
        bool hidden;
    } cases[] = {
        {"visible", {{"value", "0"}}, {}, true},
        {"enable", {{"value", "0"}}, {}, true},
        {"posset", {{"x", "5"}, {"y", "3"}}, {{"start", "5, 3"}}, false},
        {"posadd", {{"x", "-4"}}, {{"start", "-12, 0"}}, false},
        {"velset", {{"y", "2"}}, {{"start", "0, 6"}}, false},
        {"veladd", {{"x", "1"}}, {{"start", "6, 0"}}, false},
        // The phase is set on every tick the controller acts, then steps once.
        {"sinx", {{"value", "4, 4, 0"}}, {{"start", "4, 0"}}, false},
        {"siny", {{"value", "4, 4, 0"}}, {{"start", "0, 4"}}, false},
        {"null", {{"value", "0"}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BgKeys keys = c.ctrl;
        // Active on ticks 0, 1 and 2, which are the three ticks run below.
        keys.push_back({"time", "0, 2"});
        BgSetPtr with = Load(BgText().Def().Append(air).Anim("1", 1).Ctrl("c", c.type, keys));
        BgSetPtr without = Load(BgText().Def().Append(air).Anim("1", 1, c.same));
        // Three ticks make the expected starts: posadd moves 3 * -4 = -12, velset moves 3 * 2 = 6,
        // and veladd moves 1 + 2 + 3 = 6 as the speed grows by one each tick.
        for (int i = 0; i < 3; ++i) {
            BgTick(with.get());
            // The element without controller ticks along, so both animations are at the same time
            // when compared.
            BgTick(without.get());
        }
        const std::vector<uint16_t> frame = Drawn(with.get());
        const std::vector<uint16_t> empty = Frame([] {});
        if (c.hidden) {
            EXPECT_EQ(frame, empty);
        } else {
            // Guards the next check: two empty frames would be equal as well.
            EXPECT_NE(frame, empty);
            EXPECT_EQ(frame, Drawn(without.get()));
        }
    }
    BgSetPtr changed = Load(BgText().Def().Append(air).Anim("1", 1).Ctrl("c", "anim", {{"value", "2"}}));
    BgTick(changed.get());
    EXPECT_EQ(Drawn(changed.get()), Frame([&] { BlitNormalScaled(sprites_, 2, 32, 0, 1, 1); }));
}

// Rows are centred on x = 32: 4 pixels cover 30 to 33 and 8 pixels cover 28 to 35. The ranges read
// one pixel more on each side, to see that the row stops there.
TEST_F(BgDrawTest, ParallaxRowsOfTheWidthForm) {
    // A 4 x 2 sprite widened from 4 to 8 pixels: row 1 shows every pixel twice.
    BgSetPtr set = Load(BgText().Def().Parallax("1", 0, 0, {{"width", "4, 8"}}));
    Drawn(set.get());
    EXPECT_EQ(Row(0, 29, 34), (std::vector<int>{-1, 1, 2, 3, 4, -1}));
    EXPECT_EQ(Row(1, 27, 36), (std::vector<int>{-1, 5, 5, 6, 6, 7, 7, 8, 8, -1}));
    EXPECT_TRUE(Row(2, 0, kW - 1) == std::vector<int>(kW, -1));

    // At draw scale 2 every row is twice as wide and stands on two lines.
    BgSetScale(set.get(), 2, 2);
    Drawn(set.get());
    EXPECT_EQ(Row(0, 27, 36), (std::vector<int>{-1, 1, 1, 2, 2, 3, 3, 4, 4, -1}));
    EXPECT_EQ(Row(1, 27, 36), Row(0, 27, 36));
    // Row 1 is now 8 * 2 = 16 pixels wide, from 24 to 39, so each of its four sprite pixels stands
    // four times.
    EXPECT_EQ(Row(2, 23, 40), (std::vector<int>{-1, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, -1}));
    EXPECT_EQ(Row(4, 0, kW - 1), std::vector<int>(kW, -1));
}

TEST_F(BgDrawTest, ParallaxFactorStretchesOrSkipsRows) {
    // yscalestart 50: factor 2, each sprite row on two lines.
    BgSetPtr tall = Load(BgText().Def().Parallax("1", 4, 0, {{"width", "4, 4"}, {"yscalestart", "50"}}));
    Drawn(tall.get());
    for (int y = 0; y < 8; ++y) EXPECT_EQ(IndexAt(30, y), 1 + (y / 2) * 4) << y;
    EXPECT_EQ(IndexAt(30, 8), -1);
    // yscalestart 200: factor 0.5, every other row.
    BgSetPtr flat = Load(BgText().Def().Parallax("1", 4, 0, {{"width", "4, 4"}, {"yscalestart", "200"}}));
    Drawn(flat.get());
    EXPECT_EQ(IndexAt(30, 0), 1);
    // Index 9 opens sprite row 2, so row 1 was skipped. Four rows at half height fill two lines.
    EXPECT_EQ(IndexAt(30, 1), 9);
    EXPECT_EQ(IndexAt(30, 2), -1);
}

TEST_F(BgDrawTest, ParallaxTilesByTheLowestBitOfTile) {
    BgSetPtr once = Load(BgText().Def().Parallax("1", 0, 0, {{"width", "4, 8"}, {"tile", "2, 0"}}));
    Drawn(once.get());
    // 28 to 35 is the reach of the wider row 1 alone. A tile value of 2 has its lowest bit clear,
    // so nothing repeats.
    EXPECT_EQ(scene_.Covered().left, 28);
    EXPECT_EQ(scene_.Covered().right, 35);
    BgSetPtr tiled = Load(BgText().Def().Parallax("1", 0, 0, {{"width", "4, 8"}, {"tile", "3, 0"}}));
    Drawn(tiled.get());
    // Row 0 repeats every 4 pixels from 30 back to the left edge, row 1 every 8 from 28.
    std::vector<int> row0, row1;
    for (int x = 0; x < kW; ++x) {
        // At x = 30 the first term is 32 % 4 = 0 and gives index 1, the start of the sprite. At x
        // = 28 the second is 32 % 8 = 0 and gives 5, and the halving shows each pixel twice.
        row0.push_back(1 + ((x + 2) % 4));
        row1.push_back(5 + ((x + 4) % 8) / 2);
    }
    EXPECT_EQ(Row(0, 0, kW - 1), row0);
    EXPECT_EQ(Row(1, 0, kW - 1), row1);
}

TEST_F(BgDrawTest, ParallaxRowsOfTheScaleFormSlideWithTheCamera) {
    // Rows keep the sprite's width; row r starts at PX * (1 + (ratio - 1) * (r + 1) / R).
    BgSetPtr set =
        Load(BgText().Def().Parallax("1", 0, 0, {{"xscale", "1, 2"}, {"delta", "0, 0"}, {"start", "10, 0"}}));
    // The ratio is 2 / 1 = 2 and there are R = 2 rows, so the sideways offset grows from 15 to 20
    // while the rows stay 4 pixels wide.
    Drawn(set.get());
    EXPECT_EQ(Row(0, 46, 51), (std::vector<int>{-1, 1, 2, 3, 4, -1}));  // at 10 * 1.5 + 32
    EXPECT_EQ(Row(1, 51, 56), (std::vector<int>{-1, 5, 6, 7, 8, -1}));  // at 10 * 2 + 32
}

TEST_F(BgDrawTest, ParallaxMaskAndDegenerateScales) {
    // Indexes 3, 0, 3, 0 in a single row, to tell holes from drawn pixels of colour 0.
    ASSERT_EQ(
        SceneAddSprite(sprites_, 5, 0, SceneSprite(4, 1, 0, 0, [](int x, int) { return x % 2 ? 0 : 3; })), 5);
    BgSetPtr masked = Load(BgText().Def().Parallax("1", 5, 0, {{"width", "4, 4"}, {"mask", "1"}}));
    Drawn(masked.get());
    EXPECT_EQ(Row(0, 30, 33), (std::vector<int>{3, -1, 3, -1}));
    BgSetPtr opaque = Load(BgText().Def().Parallax("1", 5, 0, {{"width", "4, 4"}}));
    Drawn(opaque.get());
    // Colour 0 reads as index 0 when it is drawn and as -1 when it is left out.
    EXPECT_EQ(Row(0, 30, 33), (std::vector<int>{3, 0, 3, 0}));

    // A scale of 0 or less would divide by zero: nothing is drawn.
    for (float scale : {0.0f, -1.0f}) {
        // One axis at a time, with the other at 1, so that each scale has to stop the drawing by
        // itself.
        BgSetScale(opaque.get(), scale, 1);
        Drawn(opaque.get());
        EXPECT_TRUE(scene_.Covered().Empty()) << scale;
        BgSetScale(opaque.get(), 1, scale);
        Drawn(opaque.get());
        EXPECT_TRUE(scene_.Covered().Empty()) << scale;
    }
    BgSetPtr negative =
        Load(BgText().Def().Parallax("1", 0, 0, {{"width", "4, 4"}, {"yscalestart", "-100"}}));
    Drawn(negative.get());
    EXPECT_TRUE(scene_.Covered().Empty());

    // Rows narrower than one pixel are left out: row 0 (1 pixel at scale 0.5).
    BgSetPtr narrow = Load(BgText().Def().Parallax("1", 0, 0, {{"width", "1, 4"}, {"yscalestart", "50"}}));
    BgSetScale(narrow.get(), 0.5f, 1);
    Drawn(narrow.get());
    EXPECT_EQ(Row(0, 0, kW - 1), std::vector<int>(kW, -1));
    EXPECT_NE(Row(2, 0, kW - 1), std::vector<int>(kW, -1));
}

TEST_F(BgDrawTest, ParallaxFarAboveTheScreenCostsNothing) {
    // A factor of a million from a zero divisor, far above the screen: every
    // row is used up long before the first visible line.
    BgSetPtr set = Load(BgText().Def().Parallax(
        "1", 0, 0, {{"width", "4, 8"}, {"yscalestart", "0"}, {"start", "0, -2000000000"}}));
    // The start still fits 32 bits. Stepping through two billion lines one at a time would show
    // here as a very long run.
    Drawn(set.get());
    EXPECT_TRUE(scene_.Covered().Empty());
}

}  // namespace
