// Drawing projectiles: the queued draw of each live projectile, its floor
// shadow and reflection compared frame for frame with the draws they stand
// for, and the collision boxes of the debug display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/fight/projectile.h"
#include "character/imports.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/shadow.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/render/sprite_layer.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"

namespace {

// Draws one small sprite through the projectile drawing calls and checks the outcome in two ways:
// by comparing whole 64x80 frames with frames made by direct blits, or by inspecting what was
// queued or passed to a callback. The fixture builds the sprite, its single action and a four-slot
// list, and swaps the global import table for the length of a test. Launch puts a flying
// projectile into the list, a test then changes its fields in place, and the draw call under test
// reads them.
constexpr int kW = 64;
constexpr int kH = 80;
constexpr uint16_t kFill = 0x8410;
// Screen y of the floor. Heights are negative upwards, so a projectile at screen y 40 has posY 0
// and one at -20 has posY -60.
constexpr int32_t kGround = 40;

struct Drawn {
    int32_t x, y, colour, flip, filled, boxes;
};
// The import callbacks are lambdas without captures, so the debug one reaches the test's local
// vector through this pointer. TearDown nulls it, as the vector dies with its test.
std::vector<Drawn>* ClsnDraws = nullptr;

class ProjDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GfxInitSineTable(), 1);
        saved_ = CharacterImport;
        // The import table is global: it starts empty here, so a test sees just the hooks it sets,
        // and TearDown puts the saved table back.
        CharacterImport = CharacterImports{};
        CharacterImport.stageGroundLine = [] { return kGround; };
        sprite_ = SceneNumberedSprite(5, 4, 2, 4);  // the axis at the bottom middle
        sprites_ = scene_.Add(sprite_);
        // One body box but two attack boxes, so that the box count alone tells the two lists apart
        // in the debug display test.
        actions_ = LoadAirText(AirText()
                                   .Action(0)
                                   .Clsn2Default({{-2, -4, 2, 0}})
                                   .Clsn1({{0, -2, 3, -1}, {4, -2, 5, -1}})
                                   .Elem(0, 0, 0, 0, -1)
                                   .str());
        ASSERT_NE(actions_, nullptr);
        list_ = ProjListCreate(4, actions_.get(), sprites_);
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override {
        ProjListFree(list_);
        CharacterImport = saved_;
        GfxFreeSineTable();
        ClsnDraws = nullptr;
    }

    // A flying projectile on screen at (x, y), standing at height y - the
    // ground line, with its frame shown.
    Projectile& Launch(float x, float y, int32_t shadow = 0) {
        Projectile r{};
        r.state = kProjFlying;
        r.facing = 1;
        r.scaleX = r.scaleY = 1.0f;
        r.drawZoom = 1.0f;
        r.shadowColour = shadow;
        AnimInstInit(&r.anim, actions_.get(), sprites_);
        int32_t slot = ProjAdd(list_, &r, 0);
        EXPECT_GE(slot, 0);
        // The entry in the pool, not the local r, is updated and returned, so a test's later edits
        // reach the projectile that gets drawn.
        Projectile& p = *list_->pool->At(slot);
        AnimInstUpdate(&p.anim);
        p.screenX = x;
        p.screenY = y;
        p.posY = y - float(kGround);
        return p;
    }
    std::vector<uint16_t> Frame(const std::function<void()>& draw) { return scene_.Frame(draw); }
    void ExpectSame(const std::function<void()>& draw, const std::function<void()>& expected,
                    const std::string& what) {
        ExpectSameFrame(&scene_, draw, expected, what);
    }

    CharacterImports saved_{};
    BlitScene scene_{kW, kH, kFill};
    RefSprite sprite_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr actions_;
    ProjList* list_ = nullptr;
};

TEST_F(ProjDrawTest, LiveProjectilesQueueTheirFrameScaledAndFacing) {
    SpriteLayer* layer = SprLayerCreate(8);
    ASSERT_NE(layer, nullptr);
    Projectile& a = Launch(20.0f, 40.0f);
    a.anim.layer = layer;
    a.scaleX = 2.0f;
    a.scaleY = 0.5f;
    a.facing = -1;
    a.sprPriority = 4;
    a.anim.priority = 4;
    Projectile& b = Launch(30.0f, 40.0f);
    b.anim.layer = layer;
    b.state = kProjHitOut;  // an ending is drawn too
    ProjDrawAll(list_);
    ASSERT_EQ(layer->draws->usedCount, 2);
    // The order runs by rising priority: a was launched first, but its priority 4 puts it after b,
    // at index 1.
    const LayerDraw& d = *layer->draws->At(layer->order[1]);
    EXPECT_EQ(d.priority, 4);
    EXPECT_EQ(d.x, 20);
    EXPECT_EQ(d.y, 40);
    EXPECT_FLOAT_EQ(d.xScale, 2.0f);
    EXPECT_FLOAT_EQ(d.yScale, 0.5f);
    EXPECT_EQ(d.flip & 1, 1);
    SprLayerFree(layer);
}

class ProjShadowTest : public ProjDrawTest {
protected:
    void DrawShadows() { ProjDrawShadowsAll(list_, shadow_, reflection_); }
    // Unscaled, with no colour, intensity or fade range; each test sets only what it examines.
    ShadowSettings shadow_{0, 0, 1.0f, 0, 0};
    int32_t reflection_ = 0;
};

TEST_F(ProjShadowTest, AColouredShadowIsSquashedBelowTheFloor) {
    shadow_.yScale = 0.5f;
    Projectile& p = Launch(20.0f, 40.0f, 0x2104);
    // The negative y scale turns the sprite upside down, so it extends below the floor line:
    // yScale 0.5 becomes -0.5.
    ExpectSame([&] { DrawShadows(); }, [&] { BlitShadowScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0x2104); },
               "on the floor");
    p.facing = -1;
    ExpectSame([&] { DrawShadows(); }, [&] { BlitShadowScaled(sprites_, 0, 20, 40, -1.0f, -0.5f, 0x2104); },
               "facing left");
    // -1 takes the stage's colour; the intensity darkens under the shape.
    p.facing = 1;
    p.shadowColour = -1;
    shadow_.colour = 0x0821;
    shadow_.intensity = 64;
    ExpectSame([&] { DrawShadows(); },
               [&] {
                   BlitShadowScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0x0821);
                   // The darkening pass adds nothing of the sprite and keeps 256 - 64 = 192 parts
                   // in 256 of the background.
                   BlitAddAlphaScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0, 192);
               },
               "stage colour and intensity");
    // No shadow colour: nothing.
    p.shadowColour = 0;
    // The intensity is still 64 here, so a zero shadow colour must suppress the darkening pass as
    // well as the coloured one.
    EXPECT_EQ(Frame([&] { DrawShadows(); }), Frame([] {}));
}

TEST_F(ProjShadowTest, TheFadeRangeThinsAShadowWithHeight) {
    // Heights, not screen positions: nothing shows at -50 or higher up, and full strength is
    // reached at -10. At -30 the shadow is (-30 + 50) / 40 = one half, or 128 of 256.
    shadow_.fadeNear = -50;
    shadow_.fadeFar = -10;
    Projectile& p = Launch(20.0f, 40.0f - 60.0f, 0x4208);
    EXPECT_EQ(Frame([&] { DrawShadows(); }), Frame([] {})) << "above the fade range";
    // Halfway through the range: the colour at half strength, 30 below the floor.
    p.posY = -30.0f;
    ExpectSame([&] { DrawShadows(); },
               [&] { BlitShadowScaled(sprites_, 0, 20, 70, 1.0f, -1.0f, Rgb565Scale(0x4208, 128)); },
               "halfway");
}

TEST_F(ProjShadowTest, AReflectionMirrorsTheFrameAboutTheFloor) {
    reflection_ = 256;
    Launch(20.0f, 40.0f, -1);  // the stage's colour 0: the shadow itself draws nothing
    // The projectile stands on the floor, so its mirror image shares the axis at y 40; strength
    // 256 gives full source weight and keeps no background.
    ExpectSame([&] { DrawShadows(); },
               [&] { BlitAddAlphaRotatedUnit(sprites_, 0, 20, 40, 0.0f, 1.0f, -1.0f, 256, 0); },
               "reflection");
}

TEST_F(ProjDrawTest, TheDebugDisplayDrawsBodyThenAttackBoxes) {
    std::vector<Drawn> draws;
    ClsnDraws = &draws;
    int32_t mode = 2;
    // A static can be used without a capture, and reading through it lets the later change of mode
    // take effect without installing the hook again.
    static int32_t* Mode;
    Mode = &mode;
    CharacterImport.clsnDisplayMode = [] { return *Mode; };
    CharacterImport.debugDrawClsn = [](const ClsnList* list, int32_t x, int32_t y, float, float,
                                       uint32_t colour, int32_t flip, int32_t filled) {
        ClsnDraws->push_back({x, y, int32_t(colour), flip, filled, list ? list->boxCount : 0});
    };
    Projectile& p = Launch(20.0f, 40.0f);
    p.facing = -1;
    // One projectile makes two calls, the blue body list first and the red attack list second.
    // Facing -1 arrives as flip 1, and display mode 2 asks for filled boxes.
    ProjDrawClsnAll(list_, 1.0f);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].colour, int32_t(GfxMapRGB(0, 0, 255)));
    EXPECT_EQ(draws[0].boxes, 1);
    EXPECT_EQ(draws[1].colour, int32_t(GfxMapRGB(255, 0, 0)));
    EXPECT_EQ(draws[1].boxes, 2);
    for (const Drawn& d : draws) {
        EXPECT_EQ(d.x, 20);
        EXPECT_EQ(d.y, 40);
        EXPECT_EQ(d.flip, 1);
        EXPECT_EQ(d.filled, 1);
    }
    // Mode 1 draws the same two lists unfilled; the record is cleared so that the count covers
    // this call alone.
    mode = 1;
    draws.clear();
    ProjDrawClsnAll(list_, 1.0f);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].filled, 0);
}

}  // namespace
