// Drawing explods: where each kind lands, its window and blend, the layer
// passes, and the reflection and shadow on the stage's floor, compared frame
// for frame with the draws they stand for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/effect/explod.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"
#include "tests/support/font_files.h"
#include "tests/support/graphics_world.h"

namespace {

constexpr int kW = 64;
constexpr int kH = 64;
constexpr uint16_t kFill = 0x8410;

class ExplodDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GfxInitSineTable(), 1);
        sprite_ = SceneNumberedSprite(5, 4, 2, 4);  // the axis at the bottom middle
        sprites_ = scene_.Add(sprite_);
        other_ = scene_.Add(SceneSprite(5, 4, 2, 4, [](int32_t, int32_t) { return uint8_t(200); }));
        actions_ = LoadAirText(AirText().Action(0).Elem(0, 0, 0, 0, -1).str());
        ASSERT_NE(actions_, nullptr);
        pool_ = ExplodPoolCreate(4, nullptr);
        ASSERT_NE(pool_, nullptr);
        world_.game->groundLine = 40;
    }
    void TearDown() override {
        ExplodPoolFree(pool_);
        GfxFreeSineTable();
    }

    // A kind-1 explod at (x, y), updated once so that it shows its frame.
    Explod& Anim(float x, float y, SpriteSet* sprites = nullptr) {
        int32_t i = ExplodNewAnim(sprites ? sprites : sprites_, 0, pool_, actions_.get(), 0);
        EXPECT_GE(i, 0);
        Explod& e = pool_->explods[size_t(i)];
        e.removeTime = -1;
        ExplodUpdate(i, pool_);
        e.x = x;
        e.y = y;
        return e;
    }
    std::vector<uint16_t> Drawn(const std::function<void()>& draw) { return scene_.Frame(draw); }
    void ExpectSame(const std::function<void()>& draw, const std::function<void()>& expected,
                    const std::string& what) {
        ExpectSameFrame(&scene_, draw, expected, what);
    }

    GraphicsWorld world_;
    BlitScene scene_{kW, kH, kFill};
    RefSprite sprite_;
    SpriteSet* sprites_ = nullptr;
    SpriteSet* other_ = nullptr;
    ActionSetPtr actions_;
    ExplodPool* pool_ = nullptr;
};

TEST_F(ExplodDrawTest, AnimationLandsAtItsScreenPosition) {
    world_.originX = 10;
    world_.originY = 5;
    struct Case {
        int32_t stageSpace;
        int32_t flip;
        float scale;
        int32_t x, y;  // where the axis lands
    };
    const Case cases[] = {
        {0, 0, 1.0f, 30, 20},  // screen space: as it stands, truncated
        {1, 0, 1.0f, 20, 15},  // stage space: minus the camera origin
        {0, 1, 1.0f, 30, 20},
        {0, 3, 2.0f, 30, 20},
    };
    for (const Case& c : cases) {
        ExplodPoolClear(pool_);
        Explod& e = Anim(30.7f, 20.9f);
        e.stageSpace = c.stageSpace;
        e.flip = c.flip;
        e.scaleX = e.scaleY = c.scale;
        AnimInst reference = e.animation;
        ExpectSame(
            [&] { ExplodDraw(&e); },
            [&] { AnimInstDrawScaled(&reference, c.x, c.y, c.scale, c.scale, c.scale, c.scale, c.flip); },
            "stage " + std::to_string(c.stageSpace) + " flip " + std::to_string(c.flip));
    }
}

TEST_F(ExplodDrawTest, SpriteKindMirrorsByItsFlipWithoutBlend) {
    int32_t i = ExplodNewSprite(0, 0, pool_, sprites_);
    Explod& e = pool_->explods[size_t(i)];
    e.x = 20;
    e.y = 30;
    e.flip = 1;
    e.scaleX = 2.0f;
    e.blend = kBlendAdd;
    ExpectSame([&] { ExplodDraw(&e); }, [&] { BlitNormalScaled(sprites_, 0, 20, 30, -2.0f, 1.0f); },
               "sprite explod");
}

TEST_F(ExplodDrawTest, WindowClipsTheDrawOnly) {
    Explod& e = Anim(20, 20);
    e.scaleX = e.scaleY = 4.0f;
    e.windowX1 = 15;
    e.windowY1 = 8;
    e.windowX2 = 22;
    e.windowY2 = 12;
    Drawn([&] { ExplodDraw(&e); });
    SceneBox box = scene_.Covered();
    EXPECT_EQ(box.left, 15);
    EXPECT_EQ(box.top, 8);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.bottom, 12);
    EXPECT_EQ(Target.clipLeft, 0);
    EXPECT_EQ(Target.clipTop, 0);
    EXPECT_EQ(Target.clipRight, kW - 1);
    EXPECT_EQ(Target.clipBottom, kH - 1);
}

TEST_F(ExplodDrawTest, BlendOverridesTheFramesForTheDrawOnly) {
    Explod& e = Anim(20, 20);
    e.blend = kBlendAddAlpha;
    e.sourceAlpha = 128;
    e.destAlpha = 128;
    AnimInst reference = e.animation;
    reference.blendOverride = kBlendAddAlpha;
    reference.sourceAlphaMultiplier = 128;
    reference.destinationAlphaBase = 128;
    ExpectSame([&] { ExplodDraw(&e); }, [&] { AnimInstDrawScaled(&reference, 20, 20, 1, 1, 1, 1, 0); },
               "addalpha explod");
    EXPECT_EQ(e.animation.blendOverride, -1);
    EXPECT_EQ(e.animation.sourceAlphaMultiplier, 256);
    EXPECT_EQ(e.animation.destinationAlphaBase, 256);
}

TEST_F(ExplodDrawTest, LayerPassDrawsItsLayerInSlotOrder) {
    // Three overlapping explods; the middle one draws over the first where both are drawn.
    Explod& back = Anim(20, 20, sprites_);
    Explod& front = Anim(21, 20, other_);
    Explod& onTop = Anim(40, 20, sprites_);
    back.layer = 2;
    front.layer = 2;
    onTop.layer = 0;
    const uint16_t frontColour = SceneIdColour(200);

    Drawn([&] { ExplodDrawLayer(pool_, 2); });
    EXPECT_EQ(scene_.At(21, 18), frontColour) << "a later slot draws over an earlier one";
    EXPECT_NE(scene_.At(18, 18), kFill);
    EXPECT_EQ(scene_.At(40, 18), kFill) << "layer 0 is not drawn in the layer 2 pass";

    Drawn([&] { ExplodDrawLayer(pool_, -1); });
    EXPECT_NE(scene_.At(40, 18), kFill) << "-1 draws every layer";

    front.drawnByOwner = 1;
    Drawn([&] { ExplodDrawLayer(pool_, 2); });
    EXPECT_NE(scene_.At(21, 18), frontColour) << "its owner draws it";
    EXPECT_NE(scene_.At(21, 18), kFill);
}

TEST_F(ExplodDrawTest, BoundExplodIsDrawnWithItsPlayerThenStaysOnTheStage) {
    GraphicsWorld::FakePlayer* p = world_.AddPlayer(1, 20, 30);
    Explod& e = Anim(0, 0);
    const int32_t index = int32_t(&e - pool_->explods.data());
    e.bindCellX = e.bindCellY = kExplodBindPlayer;
    e.bindPlayerId = 1;
    e.bindOffsetX = 4;
    e.bindTime = 2;
    e.layer = 2;
    AnimInst reference = e.animation;
    const auto drawnAt = [&](int32_t x, int32_t y, const char* what) {
        ExpectSame([&] { ExplodDrawLayer(pool_, 2); },
                   [&] { AnimInstDrawScaled(&reference, x, y, 1, 1, 1, 1, 0); }, what);
    };
    ExplodUpdate(index, pool_);
    drawnAt(24, 30, "with its player");
    p->screenX = 30;
    world_.originX = 5;
    ExplodUpdate(index, pool_);
    drawnAt(34, 30, "the player moved");
    // Unbound now: the camera moves, the explod keeps its place on the stage.
    p->screenX = 50;
    world_.originX = 12;
    ExplodUpdate(index, pool_);
    drawnAt(34 + 5 - 12, 30, "left on the stage");

    e.removeTime = e.age;
    ExplodUpdate(index, pool_);
    EXPECT_EQ(Drawn([&] { ExplodDrawLayer(pool_, -1); }), Drawn([] {})) << "removed";
}

TEST_F(ExplodDrawTest, InstanceWithASpriteLayerQueuesInstead) {
    SpriteLayer* layer = SprLayerCreate(4);
    ASSERT_NE(layer, nullptr);
    Explod& e = Anim(20, 20);
    e.animation.layer = layer;
    e.animation.priority = 3;
    std::vector<uint16_t> drawn = Drawn([&] { ExplodDraw(&e); });
    EXPECT_EQ(drawn, Drawn([] {}));
    ASSERT_EQ(layer->draws->usedCount, 1);
    const LayerDraw& d = *layer->draws->At(layer->order[0]);
    EXPECT_EQ(d.priority, 3);
    EXPECT_EQ(d.x, 20);
    EXPECT_EQ(d.set, sprites_);
    SprLayerFree(layer);
}

TEST_F(ExplodDrawTest, TextPrintsItsTextOrTheOverrideAtItsScreenPosition) {
    std::unique_ptr<Font, void (*)(Font*)> font(FontLoadBlocks(), FontFree);
    ASSERT_NE(font, nullptr);
    world_.originX = 4;
    world_.originY = 2;
    int32_t i = ExplodNewText(pool_, "AB", font.get(), 0, kFontAlignLeft, 256, 128, 256);
    ASSERT_GE(i, 0);
    Explod& e = pool_->explods[size_t(i)];
    e.x = 14;
    e.y = 32;
    e.stageSpace = 1;
    e.scaleX = 2.0f;
    ExpectSame([&] { ExplodDraw(&e); },
               [&] { FontPrint("AB", font.get(), 10, 30, 2.0f, 1.0f, kFontAlignLeft, 0, 256, 128, 256); },
               "own text");
    const char* shown = "BA";
    e.textOverride = shown;
    ExpectSame([&] { ExplodDraw(&e); },
               [&] { FontPrint("BA", font.get(), 10, 30, 2.0f, 1.0f, kFontAlignLeft, 0, 256, 128, 256); },
               "override");

    // The explod's own text holds its first 64 characters.
    const std::string seventy(70, 'A');
    int32_t k = ExplodNewText(pool_, seventy.c_str(), font.get(), 0, 0, 256, 256, 256);
    EXPECT_EQ(pool_->explods[size_t(k)].text, std::string(64, 'A'));
}

TEST_F(ExplodDrawTest, TextWrapsInItsWindowForItsOwnPrintOnly) {
    std::unique_ptr<Font, void (*)(Font*)> font(FontLoadBlocks(), FontFree);
    ASSERT_NE(font, nullptr);
    const char* text = "AB AB AB";
    int32_t i = ExplodNewText(pool_, text, font.get(), 0, kFontAlignLeft, 256, 256, 256);
    Explod& e = pool_->explods[size_t(i)];
    e.x = 2;
    e.y = 10;
    e.windowX1 = 0;
    e.windowY1 = 0;
    e.windowX2 = 15;
    e.windowY2 = kH - 1;
    e.textWrap = kFontWrapWord;
    const auto inWindow = [&](int32_t mode) {
        return [&, mode] {
            GfxSetClipRect(0, 0, 15, kH - 1);
            FontWrapMode = mode;
            FontPrint(text, font.get(), 2, 10, 1, 1, kFontAlignLeft, 0, 256, 256, 256);
            FontWrapMode = kFontWrapNone;
            GfxSetClipRect(0, 0, kW - 1, kH - 1);
        };
    };
    ExpectSame([&] { ExplodDraw(&e); }, inWindow(kFontWrapWord), "by word");
    EXPECT_EQ(FontWrapMode, kFontWrapNone) << "the printer's mode is put back";
    EXPECT_NE(Drawn(inWindow(kFontWrapWord)), Drawn(inWindow(kFontWrapNone))) << "the text does wrap";
}

class ExplodShadowTest : public ExplodDrawTest {
protected:
    void SetUp() override {
        ExplodDrawTest::SetUp();
        world_.shadow = ShadowSettings{0, 0, 1.0f, 0, 0};
    }
    // An explod standing on the floor, its shadow colour given.
    Explod& OnFloor(int32_t colour) {
        Explod& e = Anim(20, 40);
        e.stageSpace = 1;
        e.shadowColour = colour;
        return e;
    }
};

TEST_F(ExplodShadowTest, ReflectionIsTheFrameMirroredAboutTheFloor) {
    world_.reflection = 256;
    struct Case {
        int32_t blend, source, dest;
        int32_t wantSource, wantDest;
    };
    // R 256: the frame alone; an addalpha explod weights the sprite by its own alphas.
    const Case cases[] = {{-1, 256, 0, 256, 0}, {kBlendAddAlpha, 128, 64, 128, 64}};
    for (const Case& c : cases) {
        ExplodPoolClear(pool_);
        Explod& e = OnFloor(-1);  // the stage's colour 0: the shadow itself draws nothing
        e.blend = c.blend;
        e.sourceAlpha = c.source;
        e.destAlpha = c.dest;
        ExpectSame([&] { ExplodDrawShadows(pool_); },
                   [&] {
                       BlitAddAlphaRotatedUnit(sprites_, 0, 20, 40, 0.0f, 1.0f, -1.0f, c.wantSource,
                                               c.wantDest);
                   },
                   "blend " + std::to_string(c.blend));
    }
    Drawn([&] { ExplodDrawShadows(pool_); });
    SceneBox box = scene_.Covered();
    EXPECT_GE(box.top, 40) << "nothing above the floor";
    EXPECT_LE(box.bottom, 40 + sprite_.height);
}

TEST_F(ExplodShadowTest, ShadowSubtractsItsColourSquashedBelowTheFloor) {
    world_.shadow.yScale = 0.5f;
    Explod& e = OnFloor(0x2104);
    ExpectSame([&] { ExplodDrawShadows(pool_); },
               [&] { BlitShadowScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0x2104); }, "coloured shadow");
    // -1 takes the stage's colour, and an intensity darkens under the shape as well.
    e.shadowColour = -1;
    world_.shadow.colour = 0x0821;
    world_.shadow.intensity = 64;
    ExpectSame([&] { ExplodDrawShadows(pool_); },
               [&] {
                   BlitShadowScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0x0821);
                   BlitAddAlphaScaled(sprites_, 0, 20, 40, 1.0f, -0.5f, 0, 192);
               },
               "stage colour and intensity");
}

TEST_F(ExplodShadowTest, WhiteOrFullIntensityGivesABlackSilhouette) {
    struct Case {
        uint32_t colour;
        int32_t intensity;
    };
    for (const Case& c : {Case{0xFFFF, 0}, Case{0x0821, 256}}) {
        ExplodPoolClear(pool_);
        OnFloor(-1);
        world_.shadow.colour = c.colour;
        world_.shadow.intensity = c.intensity;
        Drawn([&] { ExplodDrawShadows(pool_); });
        SceneBox box = scene_.Covered();
        ASSERT_FALSE(box.Empty());
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            for (int32_t x = box.left; x <= box.right; ++x) {
                uint16_t p = scene_.At(x, y);
                EXPECT_TRUE(p == kFill || p == 0) << x << "," << y;
            }
        }
        EXPECT_EQ(scene_.At(20, 41), 0);
    }
}

TEST_F(ExplodShadowTest, FadeRangeWeakensTheShadowWithHeight) {
    world_.shadow.fadeNear = -30;
    world_.shadow.fadeFar = -10;
    world_.shadow.colour = 0x4208;
    struct Case {
        float height;
        uint32_t colour;  // what the shadow subtracts
    };
    // At or above near: none; halfway: half the colour; at or below far: all of it.
    const Case cases[] = {{-40, 0}, {-30, 0}, {-20, 0x2104}, {-10, 0x4208}, {0, 0x4208}};
    for (const Case& c : cases) {
        ExplodPoolClear(pool_);
        Explod& e = OnFloor(-1);
        e.y = 40.0f + c.height;
        const float y = 40.0f - c.height;  // squashed by 1, mirrored below the floor
        std::vector<uint16_t> want = Drawn([&] {
            if (c.colour) BlitShadowScaled(sprites_, 0, 20, y, 1.0f, -1.0f, uint16_t(c.colour));
        });
        EXPECT_EQ(Drawn([&] { ExplodDrawShadows(pool_); }), want) << "height " << c.height;
    }
}

TEST_F(ExplodShadowTest, NoShadowWithoutColourStageOrSetting) {
    world_.shadow.colour = 0x4208;
    world_.reflection = 128;
    Explod& e = OnFloor(0);
    const std::vector<uint16_t> empty = Drawn([] {});
    EXPECT_EQ(Drawn([&] { ExplodDrawShadows(pool_); }), empty) << "colour 0";
    e.shadowColour = -1;
    EXPECT_NE(Drawn([&] { ExplodDrawShadows(pool_); }), empty);
    world_.game->settings.drawShadows = 0;
    EXPECT_EQ(Drawn([&] { ExplodDrawShadows(pool_); }), empty) << "drawshadows off";
    world_.game->settings.drawShadows = 1;
    world_.hasStage = false;
    EXPECT_EQ(Drawn([&] { ExplodDrawShadows(pool_); }), empty) << "no stage";
    // A sprite explod has no animation frame to cast.
    world_.hasStage = true;
    ExplodPoolClear(pool_);
    int32_t i = ExplodNewSprite(0, 0, pool_, sprites_);
    pool_->explods[size_t(i)].shadowColour = -1;
    EXPECT_EQ(Drawn([&] { ExplodDrawShadows(pool_); }), empty) << "sprite kind";
}

}  // namespace
