// Blend names and the routing of the three entry points to the blitters.
#include "graphics/render/blit_dispatch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "graphics/render/blend.h"
#include "graphics/render/blit_rotated.h"
#include "graphics/render/blit_scaled.h"
#include "graphics/render/blit_unscaled.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/blit_scene.h"

namespace {

// Both alphas start at -7, a value the parser does not use, so an unchanged -7 proves it wrote
// nothing. Of these names "ADD1" alone sets them, to 256 and 128. Null and empty names mean the
// default, while near misses such as "add " with a trailing space are invalid rather than trimmed.
TEST(BlendMode, ParsesNamesIgnoringCase) {
    struct Case {
        const char* name;
        BlendMode mode;
        bool writesAlphas;
    };
    const Case cases[] = {
        {"none", kBlendNone, false},     {"NONE", kBlendNone, false},
        {"Add", kBlendAdd, false},       {"addalpha", kBlendAddAlpha, false},
        {"ADD1", kBlendAddAlpha, true},  {"sub", kBlendSub, false},
        {"", kBlendDefault, false},      {"DEFAULT", kBlendDefault, false},
        {nullptr, kBlendDefault, false}, {"alpha", kBlendInvalid, false},
        {"add ", kBlendInvalid, false},  {"ad", kBlendInvalid, false},
    };
    for (const Case& c : cases) {
        int32_t sa = -7, da = -7;
        EXPECT_EQ(GfxParseBlendMode(c.name, &sa, &da), c.mode) << (c.name ? c.name : "null");
        EXPECT_EQ(sa, c.writesAlphas ? 256 : -7);
        EXPECT_EQ(da, c.writesAlphas ? 128 : -7);
    }
}

// Builds the sine table anew for each test and frees it afterwards, so the tests can run alone or
// in any order.
class BlitDispatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GfxInitSineTable(), 1); }
    void TearDown() override { GfxFreeSineTable(); }

    // The frame each of two draws leaves on a cleared scene.
    static void ExpectSame(BlitScene& scene, const std::function<void()>& a, const std::function<void()>& b,
                           const std::string& what) {
        // Both draws start from the same cleared background, because blends read what is already
        // there and a leftover first frame would change the second.
        scene.Clear();
        a();
        // The first frame is taken before the second Clear, since both draws share one scene.
        const auto first = scene.Pixels();
        scene.Clear();
        b();
        EXPECT_EQ(scene.Pixels(), first) << what;
        // Two draws that do nothing would also compare equal, so the frame must show some covered
        // pixels as well.
        EXPECT_FALSE(scene.Covered().Empty()) << what;
    }
};

// Each entry point call is compared with a direct call of the blitter it should reach, over all
// four flips. The default and the none blend share the normal family.
TEST_F(BlitDispatch, UnscaledRoutesByBlendAndFlip) {
    // The background has some red, green and blue. On black, an additive draw would look like a
    // plain copy and a subtractive one would leave nothing to compare.
    BlitScene scene(60, 40, 0x5A5A);
    SpriteSet* set = scene.Add(SceneNumberedSprite(9, 7, 2, 3));
    using U = void (*)(SpriteSet*, int32_t, int32_t, int32_t);
    // The flip value is the index into these tables: 0 is plain, 1 is H, 2 is V and 3 is both, so
    // the order of the entries matters.
    const U normal[4] = {BlitterNormal, BlitterNormalH, BlitterNormalV, BlitterNormalHV};
    const U add[4] = {BlitterAdd, BlitterAddH, BlitterAddV, BlitterAddHV};
    const U sub[4] = {BlitterSub, BlitterSubH, BlitterSubV, BlitterSubHV};
    for (int flip = 0; flip < 4; ++flip) {
        const std::string f = " flip " + std::to_string(flip);
        ExpectSame(
            scene, [&] { BlitSprite(set, 0, 20, 15, flip, kBlendDefault, 0, 0); },
            [&] { normal[flip](set, 0, 20, 15); }, "default" + f);
        ExpectSame(
            scene, [&] { BlitSprite(set, 0, 20, 15, flip, kBlendNone, 0, 0); },
            [&] { normal[flip](set, 0, 20, 15); }, "none" + f);
        ExpectSame(
            scene, [&] { BlitSprite(set, 0, 20, 15, flip, kBlendAdd, 0, 0); },
            [&] { add[flip](set, 0, 20, 15); }, "add" + f);
        ExpectSame(
            scene, [&] { BlitSprite(set, 0, 20, 15, flip, kBlendSub, 0, 0); },
            [&] { sub[flip](set, 0, 20, 15); }, "sub" + f);
    }
    ExpectSame(
        scene, [&] { BlitSprite(set, 0, 20, 15, kFlipV, kBlendAddAlpha, 90, 140); },
        [&] { BlitterAddAlphaV(set, 0, 20, 15, 90, 140); }, "addalpha V");
    // Each pair puts either the flip or the blend out of range and leaves the other at 0. The
    // alphas 256 and 0 amount to a plain copy, so a value wrongly taken for add-alpha would show
    // up.
    for (auto [flip, blend] : {std::pair{4, 0}, {-1, 0}, {0, 4}, {0, -2}, {0, -3}}) {
        scene.Clear();
        BlitSprite(set, 0, 20, 15, flip, blend, 256, 0);
        EXPECT_TRUE(scene.Covered().Empty()) << flip << " " << blend;
    }
}

// The sign of each scale chooses the flip, and its size multiplies the sprite's 9 by 7 pixels.
TEST_F(BlitDispatch, ScaledSignsPickTheFlip) {
    BlitScene scene(80, 60, 0x5A5A);
    SpriteSet* set = scene.Add(SceneNumberedSprite(9, 7, 2, 3));
    // At the sprite's own size a negative x scale is the H flip drawn unscaled.
    ExpectSame(
        scene, [&] { BlitSpriteScaled(set, 0, 30, 20, -1, 1, kBlendNone, 0, 0); },
        [&] { BlitterNormalH(set, 0, 30, 20); }, "(-1, 1)");
    // The scaled blitters take the drawn size and not a scale: 9 x 1.5 = 13.5 wide and 7 x 2 = 14
    // high. The minus on y survives only as the choice of the V form.
    ExpectSame(
        scene, [&] { BlitSpriteScaled(set, 0, 30, 20, 1.5f, -2, kBlendSub, 0, 0); },
        [&] { BlitterSubScaledV(set, 0, 30, 20, 9 * 1.5f, 7 * 2.0f); }, "sub V");
    ExpectSame(
        scene, [&] { BlitSpriteScaled(set, 0, 30, 20, -1.5f, -2, kBlendAdd, 0, 0); },
        [&] { BlitterAddScaledHV(set, 0, 30, 20, 9 * 1.5f, 7 * 2.0f); }, "add HV");
    ExpectSame(
        scene, [&] { BlitSpriteScaled(set, 0, 30, 20, 1.5f, 2, kBlendAddAlpha, 70, 90); },
        [&] { BlitterAddAlphaScaled(set, 0, 30, 20, 9 * 1.5f, 7 * 2.0f, 70, 90); }, "addalpha");
    ExpectSame(
        scene, [&] { BlitShadowScaled(set, 0, 30, 20, -1.5f, 2, 0x0821); },
        [&] { BlitterShadowScaledH(set, 0, 30, 20, 9 * 1.5f, 7 * 2.0f, 0x0821); }, "shadow H");
    ExpectSame(
        scene, [&] { BlitOpaqueScaled(set, 0, 30, 20, 1.5f, 2); },
        [&] { BlitterOpaqueScaled(set, 0, 30, 20, 9 * 1.5f, 7 * 2.0f); }, "opaque");
    const float nan = std::nanf("");
    // A zero or NaN scale on either axis draws nothing. -0.0f compares equal to zero, so its sign
    // bit must not count as a vertical flip.
    for (auto [xs, ys] : {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {nan, 1.0f}, {1.0f, -0.0f}}) {
        scene.Clear();
        BlitSpriteScaled(set, 0, 30, 20, xs, ys, kBlendNone, 0, 0);
        BlitShadowScaled(set, 0, 30, 20, xs, ys, 0xFFFF);
        EXPECT_TRUE(scene.Covered().Empty()) << xs << " " << ys;
    }
    scene.Clear();
    // The opaque entry point does not mirror: a negative x scale draws nothing here. The invalid
    // blend is tried at scale 1, where a sprite would otherwise be drawn unscaled.
    BlitOpaqueScaled(set, 0, 30, 20, -1, 1);
    BlitSpriteScaled(set, 0, 30, 20, 1, 1, kBlendInvalid, 0, 0);
    EXPECT_TRUE(scene.Covered().Empty());
}

// The first scale pair acts before the turn and the second after it, on the screen. Negative signs
// are removed by changing the angle and choosing the mirrored form, so the rotated blitters
// receive positive scales.
TEST_F(BlitDispatch, RotatedSignsFoldIntoAngleAndMirror) {
    BlitScene scene(80, 60, 0x5A5A);
    SpriteSet* set = scene.Add(SceneNumberedSprite(12, 9, 3, 8));
    // A mirror before the turn equals the opposite turn followed by a mirror: 360 - 30 = 330.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 30, -1, 1, 1, 1, kBlendNone, 0, 0); },
        [&] { BlitterNormalRotatedMirror(set, 0, 40, 30, 330, 1, 1, 1, 1); }, "(-1, 1) at 30");
    // A vertical mirror is a horizontal one plus a half turn, which gives 180 - 30 = 150.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 30, 1, -1, 1, 1, kBlendNone, 0, 0); },
        [&] { BlitterNormalRotatedMirror(set, 0, 40, 30, 150, 1, 1, 1, 1); }, "(1, -1) at 30");
    // A mirror after the turn is already what the mirrored form does, so the angle stays at 30.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 30, 1, 1, -1, 1, kBlendAdd, 0, 0); },
        [&] { BlitterAddRotatedMirror(set, 0, 40, 30, 30, 1, 1, 1, 1); }, "second x mirrored");
    // After the turn, the half turn in a vertical mirror simply adds: 30 + 180 = 210, still
    // mirrored.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 30, 1, 1, 1, -1, kBlendSub, 0, 0); },
        [&] { BlitterSubRotatedMirror(set, 0, 40, 30, 210, 1, 1, 1, 1); }, "second y mirrored");
    // Mirroring both axes is a half turn, so the unmirrored form is used at 30 + 180 = 210.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 30, -1, -1, 1, 1, kBlendAddAlpha, 100, 50); },
        [&] { BlitterAddAlphaRotated(set, 0, 40, 30, 210, 1, 1, 1, 1, 100, 50); }, "both mirrored");
    ExpectSame(
        scene, [&] { BlitAddAlphaRotatedUnit(set, 0, 40, 30, 30, 1.2f, 0.8f, 100, 50); },
        [&] { BlitAddAlphaRotated(set, 0, 40, 30, 30, 1.2f, 0.8f, 1, 1, 100, 50); }, "unit second pair");
    // Shadows fold the same way, and the second y scale of 2 passes through unchanged.
    ExpectSame(
        scene, [&] { BlitShadowRotated(set, 0, 40, 30, 30, -1, 1, 1, 2, 0x0821); },
        [&] { BlitterShadowRotatedMirror(set, 0, 40, 30, 330, 1, 1, 1, 2, 0x0821); }, "shadow");
    // A vertical mirror stays a vertical mirror: at angle 0 it is the V flip, not
    // a half turn.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 0, 1, -1, 1, 1, kBlendNone, 0, 0); },
        [&] { BlitterNormalScaledV(set, 0, 40, 30, 12, 9); }, "(1, -1) at 0");
    // With no turn left, the size is 12 x 2 = 24 by 9 and the sign picks the H form.
    ExpectSame(
        scene, [&] { BlitSpriteRotated(set, 0, 40, 30, 0, -2, 1, 1, 1, kBlendNone, 0, 0); },
        [&] { BlitterNormalScaledH(set, 0, 40, 30, 24, 9); }, "(-2, 1) at 0");
    scene.Clear();
    BlitSpriteRotated(set, 0, 40, 30, 30, 1, 1, 1, 1, kBlendInvalid, 0, 0);
    EXPECT_TRUE(scene.Covered().Empty());
}

TEST_F(BlitDispatch, DepthsDecideWhatIsDrawn) {
    RefSprite picture = SceneNumberedSprite(9, 7, 2, 3);
    {
        // A target that is not 15 or 16 bits deep receives nothing.
        RefFrame frame;
        frame.width = 40;
        frame.height = 30;
        frame.pixels.assign(40 * 30, 0);
        // The clip edges are inclusive, so a 40 by 30 frame ends at 39 and 29.
        frame.clipRight = 39;
        frame.clipBottom = 29;
        SpriteSet* target = RefMakeTarget(frame, 8);
        SpriteSet* set = RefMakeSpriteSet(picture);
        BlitSprite(set, 0, 10, 10, 0, kBlendNone, 0, 0);
        BlitSpriteScaled(set, 0, 10, 10, 2, 2, kBlendAdd, 0, 0);
        BlitSpriteRotated(set, 0, 10, 10, 30, 1, 1, 1, 1, kBlendNone, 0, 0);
        BlitterNormal(set, 0, 10, 10);  // the blitter itself refuses too
        EXPECT_EQ(RefTargetPixels(target), frame.pixels);
        SprSetFree(set);
        SprSetFree(target);
        // Target is shared state, so it is reset once the set behind it has been freed and before
        // the next scene is built.
        Target = RenderTarget{};
    }
    BlitScene scene(40, 30);
    SpriteSet* set = scene.Add(picture);
    Target.depth = 15;  // 15 bits is drawn into as 16
    BlitSprite(set, 0, 10, 10, 0, kBlendNone, 0, 0);
    EXPECT_FALSE(scene.Covered().Empty());
    scene.Clear();
    Target.depth = 16;
    SprSetSpriteAt(set, 0)->depth = 16;  // raw, not a surface: nothing to draw it with
    // The same sprite goes through the unscaled entry, then the scaled one at its own size and at
    // double size, because own-size draws take a different path.
    BlitSprite(set, 0, 10, 10, 0, kBlendNone, 0, 0);
    BlitSpriteScaled(set, 0, 10, 10, 1, 1, kBlendNone, 0, 0);
    BlitSpriteScaled(set, 0, 10, 10, 2, 2, kBlendNone, 0, 0);
    EXPECT_TRUE(scene.Covered().Empty());
}

TEST_F(BlitDispatch, PaletteSlotReplacedForOneDraw) {
    BlitScene scene(40, 30);
    RefSprite picture = SceneNumberedSprite(9, 7, 2, 3);
    SpriteSet* set = scene.Add(picture);
    // A second palette whose colours are those of the first shifted by one index.
    Palette other;
    std::array<uint8_t, 1024> colours{};
    // A colour takes 4 bytes, so the copy starts one entry in and has room for 255 colours, 1020
    // bytes. Colour i of the first palette becomes colour i + 1 here, and entry 0 stays zero.
    std::memcpy(colours.data() + 4, picture.colours.data(), 1020);
    PalInit(&other, 256, colours.data(), 1);
    const int32_t slot = SprSetAddPaletteSlot(set, other, 1, 2);
    ASSERT_GE(slot, 0);
    BlitNormalScaledPal(set, 0, 10, 10, 1, 1, slot);
    // The axis (2, 3) puts the sprite's corner at 10 - 2 = 8 and 10 - 3 = 7. The corner pixel has
    // index 1 and its right neighbour index 2.
    EXPECT_EQ(SceneIdIndex(scene.At(8, 7)), 0);  // index 1 shows colour 0
    EXPECT_EQ(SceneIdIndex(scene.At(9, 7)), 1);
    // The slot is swapped only for the draw; the sprite itself must be back on its own palette 0
    // afterwards.
    EXPECT_EQ(SprSetSpriteAt(set, 0)->paletteSlot, 0);
    scene.Clear();
    BlitNormalScaledPal(set, 0, 10, 10, 1, 1, 99);  // no such palette: nothing
    EXPECT_TRUE(scene.Covered().Empty());
    EXPECT_EQ(SprSetSpriteAt(set, 0)->paletteSlot, 0);
}

// A set whose sprite 0 is the surface, owned by the set.
SpriteSet* SurfaceSet(SDL_Surface* surface, int32_t depth, int32_t axisX) {
    SpriteSet* set = SprSetCreate(1, 1);
    Sprite s{};
    s.width = surface->w;
    s.height = surface->h;
    s.axisX = axisX;
    s.depth = depth;
    s.storage = kSprSurface;
    // The set takes the surface over, so callers free the set and must not free the surface
    // themselves.
    s.ownsData = 1;
    s.data = surface;
    s.paletteSlot = -1;
    SprSetAddSprite(set, s, 0, 0);
    return set;
}

TEST_F(BlitDispatch, TrueColourSurfaceSprite) {
    // The frame buffer as a surface target and a 32-bit surface sprite.
    SDL_Surface* frame = SDL_CreateRGBSurface(0, 16, 8, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* picture = SDL_CreateRGBSurface(0, 2, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_TRUE(frame && picture);
    SDL_FillRect(frame, nullptr, 0);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 0, 0));
    SpriteSet* target = SurfaceSet(frame, 16, 0);
    // The axis x of 1 is there to be ignored: a draw that honoured it would start one column
    // further left.
    SpriteSet* set = SurfaceSet(picture, 32, 1);
    Target = RenderTarget{target, 0, 16, 2, 16, 8, 0, 0, 15, 7};
    BlitSprite(set, 0, 3, 2, 0, kBlendNone, 0, 0);  // the corner, not the axis, lands at (3, 2)
    const auto* px = static_cast<const uint16_t*>(frame->pixels);
    // SDL gives the pitch in bytes, so it is halved to step through 16-bit pixels.
    const int pitch = frame->pitch / 2;
    EXPECT_EQ(px[2 * pitch + 3], 0xF800);
    EXPECT_EQ(px[3 * pitch + 4], 0xF800);
    // The 2 by 2 picture covers columns 3 and 4, so columns 2 and 5 on either side must stay
    // black.
    EXPECT_EQ(px[2 * pitch + 2], 0);
    EXPECT_EQ(px[2 * pitch + 5], 0);
    SDL_FillRect(frame, nullptr, 0);
    // The position is truncated, from (6.9, 4.2) to (6, 4). The 2, 2 here is a size in pixels,
    // whereas the next call takes 2, 2 as scales and asks for double size.
    BlitNormalScaledPlain(set, 0, 6.9f, 4.2f, 2, 2);  // at its own size it goes the same way
    EXPECT_EQ(px[4 * pitch + 6], 0xF800);
    BlitSpriteScaled(set, 0, 0, 0, 2, 2, kBlendNone, 0, 0);  // scaled true colour is not drawn
    // Flip 1 is refused for a true colour surface too, so after both calls the pixel at (0, 0) is
    // still black.
    BlitSprite(set, 0, 0, 0, 1, kBlendNone, 0, 0);
    EXPECT_EQ(px[0], 0);
    SprSetFree(set);
    SprSetFree(target);
    Target = RenderTarget{};
}

}  // namespace
