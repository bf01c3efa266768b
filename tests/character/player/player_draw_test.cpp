// Putting players on the screen: the queued frame with its facing, scales,
// angle, transparency, priority and hit shake; the frame buffer under a
// palette effect; the floor reflection and shadow compared frame for frame
// with the draws they stand for; the slide dust; and the collision-box
// display with its box colours, push widths and status lines; and the
// screen position with its cache and the screen bound.
#include "character/player/player_draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "character/player/player_screen.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/pal_list.h"
#include "graphics/effect/shadow.h"
#include "graphics/render/blend.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/render/sprite_layer.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"
#include "tests/support/script_world.h"

namespace {

// The frame stays small, but every position drawn below has to fit in it: the shadow 30 up in the
// air lands at y 72, so a height much under 80 would cut it off and leave less to compare.
constexpr int kW = 64;
constexpr int kH = 80;
// Mid grey in RGB565. Tests tell drawn pixels from background by comparing with this value, so a
// sprite colour equal to it would count as not drawn.
constexpr uint16_t kFill = 0x8410;
constexpr int32_t kGround = 40;
constexpr int32_t kBruno = 1;  // coordinate scale 1
constexpr int32_t kKaede = 0;  // coordinate scale 2

// One player of the world drawn with a sprite of this scene: element offset
// (3, -2), a body box and an attack box.
class PlayerDrawTest : public ::testing::Test {
protected:
    // The sprites and actions come before the players, because Place puts both into each player's
    // animation. The sine table is set up here for the rotated draws and freed again in TearDown.
    void SetUp() override {
        ASSERT_EQ(GfxInitSineTable(), 1);
        w_.GameState().groundLine = kGround;
        sprite_ = SceneNumberedSprite(5, 4, 2, 4);
        sprites_ = scene_.Add(sprite_);
        actions_ = LoadAirText(AirText()
                                   .Action(0)
                                   .Clsn2Default({{-2, -4, 2, 0}})
                                   .Clsn1({{0, -2, 3, -1}})
                                   .Elem(0, 0, 3, -2, -1)
                                   .str());
        ASSERT_NE(actions_, nullptr);
        p_ = Place(w_.Add(1, kBruno));
        other_ = Place(w_.Add(2, kKaede));
    }
    // The animations only borrow the scene's sprites, actions and layer. Members are destroyed in
    // reverse order, so actions_ goes before w_; the players get their own sprites and actions
    // back first so that none is left with a dangling pointer. The null check matters because
    // gtest runs TearDown even when an assertion in SetUp has failed before the players were
    // placed.
    void TearDown() override {
        for (Player* p : {p_, other_}) {
            if (!p || !p->anim) continue;
            p->anim->sprites = p->ownSprites;
            p->anim->actionSet = p->charData->anims;
            p->anim->layer = nullptr;
        }
        SprLayerFree(layer_);
        GfxFreeSineTable();
    }
    // Puts a player into the known state that the expected numbers start from, and table tests
    // call it again before each row. It resets only the fields listed here: sprPriority, palFx,
    // playerWidthFront, sizeShadowOffset and sizeGroundFront keep what a test gave them, so a test
    // that reuses the player must put those back itself.
    Player* Place(Player* p) {
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        // The sprite pointer is overwritten below without freeing anything, which is right only
        // while the instance does not own its set.
        EXPECT_EQ(p->anim->ownsSprites, 0);
        p->anim->actionSet = actions_.get();
        p->anim->sprites = sprites_;
        EXPECT_EQ(AnimInstChange(p->anim, 0), 1);
        AnimInstUpdate(p->anim);
        p->facing = 1;
        // The screen position is set by hand, so these draws do not depend on the camera or on
        // PlayerScreenPosUpdate. With the element offset (3, -2) a plain frame lands at 30 + 3 =
        // 33, 50 - 2 = 48.
        p->screenX = 30.0f;
        p->screenY = 50.0f;
        p->posY = 0.0f;
        p->drawZoom = 1.0f;
        p->drawScaleX = p->drawScaleY = 1.0f;
        p->transMode = -1;
        p->transAlphaSrc = 256;
        p->transAlphaDst = 0;
        p->scaleSourceSlot = -1;
        p->angleDrawOn = 0;
        p->drawAngle = 0.0f;
        p->constants.sizeXScale = p->constants.sizeYScale = 1.0f;
        p->getHit.hitShakeTime = 0;
        p->edgeWidthBack = p->edgeWidthFront = 0;
        p->hitImmuneTime = 0;
        p->guardFlag = 0;
        p->moveType = kMoveTypeIdle;
        // An odd state time, so a row that sets a shake time really shakes; the row for the even
        // time overrides it.
        p->stateTime = 1;
        p->hitByAttr1 = p->hitByAttr2 = kHitByAllAttributes;
        return p;
    }
    // The one draw the player queues.
    LayerDraw Queued(Player* p, float s = 1.0f) {
        // The layer is created on first use and emptied on each call, so the count of 1 checked
        // below covers this draw alone.
        if (!layer_) layer_ = SprLayerCreate(8);
        SprLayerClear(layer_);
        p->anim->layer = layer_;
        PlayerDraw(p, s);
        // Detached again so that later draws in the same test go straight to the frame buffer,
        // where Frame can see them.
        p->anim->layer = nullptr;
        EXPECT_EQ(layer_->draws->usedCount, 1);
        // At takes the index stored in the draw order. When nothing was queued an empty draw is
        // returned, so the test goes on to fail its comparisons instead of reading a missing
        // entry.
        return layer_->draws->usedCount ? *layer_->draws->At(layer_->order[0]) : LayerDraw{};
    }
    std::vector<uint16_t> Frame(const std::function<void()>& draw) { return scene_.Frame(draw); }
    void ExpectSame(const std::function<void()>& draw, const std::function<void()>& expected,
                    const std::string& what) {
        ExpectSameFrame(&scene_, draw, expected, what);
    }

    ScriptWorld w_;
    BlitScene scene_{kW, kH, kFill};
    RefSprite sprite_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr actions_;
    SpriteLayer* layer_ = nullptr;
    Player* p_ = nullptr;
    Player* other_ = nullptr;
};

TEST_F(PlayerDrawTest, TheQueuedFrameFollowsFacingScalesAngleTransAndPriority) {
    struct Case {
        // The argument s is the scale handed to PlayerDraw; kind to angle are the values expected
        // in the queued draw.
        const char* what;
        std::function<void(Player*)> set;
        float s;
        int32_t kind, x, y, flip;
        float xScale, yScale, angle;
    };
    // Offsets are multiplied by the scale and mirrored by the facing, while the screen position
    // itself stays put. Facing left gives 30 - 3 = 27; at scale 2 the frame goes to 30 + 6 = 36
    // and 50 - 4 = 46.
    const Case cases[] = {
        {"plain", [](Player*) {}, 1.0f, kLayerDrawPlain, 33, 48, 0, 1.0f, 1.0f, 0.0f},
        {"facing left", [](Player* p) { p->facing = -1; }, 1.0f, kLayerDrawPlain, 27, 48, 1, 1.0f, 1.0f,
         0.0f},
        // Kaede's coordinate scale 2 times the draw scales; the offsets alike.
        {"scaled",
         [](Player* p) {
             // Across, 2 * 1.5 = 3 puts the offset at 30 + 3 * 3 = 39. Down, 2 * 0.5 = 1 leaves it
             // at 50 - 2 = 48.
             p->constants.sizeXScale = 1.5f;
             p->drawScaleY = 0.5f;
         },
         1.0f, kLayerDrawScaled, 39, 48, 0, 3.0f, 1.0f, 0.0f},
        {"at scale 2", [](Player*) {}, 2.0f, kLayerDrawScaled, 36, 46, 0, 2.0f, 2.0f, 0.0f},
        {"rotated", [](Player* p) { p->angleDrawOn = 1, p->drawAngle = 30.0f; }, 1.0f, kLayerDrawRotated, 33,
         48, 0, 1.0f, 1.0f, 30.0f},
        {"rotated facing left",
         [](Player* p) {
             // Mirroring also reverses the sense of rotation, so the queued angle is -30 along
             // with the flip.
             p->angleDrawOn = 1, p->drawAngle = 30.0f;
             p->facing = -1;
         },
         1.0f, kLayerDrawRotated, 27, 48, 1, 1.0f, 1.0f, -30.0f},
        // Kaede in slot 2 places the offsets with her scale 2.
        {"offsets scaled by another player", [](Player* p) { p->scaleSourceSlot = 2; }, 1.0f, kLayerDrawPlain,
         36, 46, 0, 1.0f, 1.0f, 0.0f},
        {"zoomed", [](Player* p) { p->drawZoom = 2.0f; }, 1.0f, kLayerDrawScaled, 36, 46, 0, 2.0f, 2.0f,
         0.0f},
        // An odd state time shakes a player being hit by one 320-unit pixel
        // (2 in this 640-wide game) toward its facing.
        {"hit shake",
         [](Player* p) {
             // A shake needs the hit movetype, a shake time left and an odd state time together;
             // the last two rows each take one of these away. Here x is 33 + 2 = 35.
             p->moveType = kMoveTypeHit;
             p->getHit.hitShakeTime = 4;
         },
         1.0f, kLayerDrawPlain, 35, 48, 0, 1.0f, 1.0f, 0.0f},
        {"hit shake facing left",
         [](Player* p) {
             p->moveType = kMoveTypeHit;
             p->getHit.hitShakeTime = 4;
             p->facing = -1;
         },
         1.0f, kLayerDrawPlain, 25, 48, 1, 1.0f, 1.0f, 0.0f},
        {"even state time: no shake",
         [](Player* p) {
             p->moveType = kMoveTypeHit;
             p->getHit.hitShakeTime = 4;
             p->stateTime = 2;
         },
         1.0f, kLayerDrawPlain, 33, 48, 0, 1.0f, 1.0f, 0.0f},
        {"shake time but not hit: no shake", [](Player* p) { p->getHit.hitShakeTime = 4; }, 1.0f,
         kLayerDrawPlain, 33, 48, 0, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both players are reset, since a row may change either one and the row with
        // scaleSourceSlot 2 reads the scale of the other player.
        Place(p_);
        Place(other_);
        // The row's label picks the player. Renaming "scaled" would run that row on Bruno, whose
        // coordinate scale 1 gives 1.5 across instead of 3.
        Player* p = std::string(c.what) == "scaled" ? other_ : p_;
        c.set(p);
        LayerDraw d = Queued(p, c.s);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.y);
        EXPECT_EQ(d.flip, c.flip);
        // For plain draws the scales in the table are not compared.
        if (c.kind != kLayerDrawPlain) {
            EXPECT_FLOAT_EQ(d.xScale, c.xScale);
            EXPECT_FLOAT_EQ(d.yScale, c.yScale);
        }
        EXPECT_FLOAT_EQ(d.angle, c.angle);
        EXPECT_EQ(d.set, sprites_);
    }
}

TEST_F(PlayerDrawTest, TransAndPriorityHoldForTheOneDraw) {
    p_->sprPriority = 3;
    p_->transMode = kBlendAddAlpha;
    p_->transAlphaSrc = 128;
    p_->transAlphaDst = 64;
    LayerDraw d = Queued(p_);
    EXPECT_EQ(d.priority, 3);
    EXPECT_EQ(d.blend, kBlendAddAlpha);
    EXPECT_EQ(d.sourceAlpha, 128);
    EXPECT_EQ(d.destAlpha, 64);
    // The instance's own blend comes back for its other users.
    EXPECT_EQ(p_->anim->blendOverride, -1);
    // These are the instance's neutral alphas, not the player's: Place gives the player a
    // destination alpha of 0, while the instance goes back to 256 for both.
    EXPECT_EQ(p_->anim->sourceAlphaMultiplier, 256);
    EXPECT_EQ(p_->anim->destinationAlphaBase, 256);
    // Without a Trans the element's own blend draws.
    p_->transMode = -1;
    EXPECT_EQ(Queued(p_).blend, p_->anim->element->blend);
}

// Facing left with a draw scale of 2 puts the offset at 30 - 2 * 3 = 24, and the mirroring shows
// as the negative x scale -2. The expected draw uses the element's own blend because Place leaves
// the player without a Trans.
TEST_F(PlayerDrawTest, TheFrameBufferShowsTheMirroredScaledFrame) {
    p_->facing = -1;
    p_->drawScaleX = 2.0f;
    const int32_t slot = p_->anim->spriteSlot;
    const AnimElem& e = *p_->anim->element;
    ExpectSame([&] { PlayerDraw(p_, 1.0f); },
               [&] {
                   BlitSpriteScaled(sprites_, slot, 24, 48, -2.0f, 1.0f, e.blend, e.sourceAlpha,
                                    e.destinationAlpha);
               },
               "mirrored");
}

TEST_F(PlayerDrawTest, APaletteEffectColoursTheDrawnFrame) {
    PalList list;
    // The palette calls below take no list argument, so the list is made current before the sprite
    // set is registered under the player's mask.
    w_.Vars().palList = &list;
    p_->palMask[1] = 1;
    PalListAddSprSet(sprites_, p_->palMask);
    const std::vector<uint16_t> plain = Frame([&] { PlayerDraw(p_, 1.0f); });
    p_->palFx.time = 10;
    p_->palFx.addR = 255;
    // All effects are reset before one is applied, so the frame drawn next shows the effect of a
    // single player.
    PalFxResetAll();
    PalFxUpdate(&p_->palFx, p_->palMask, 0, 1);
    const std::vector<uint16_t> tinted = Frame([&] { PlayerDraw(p_, 1.0f); });
    int32_t changed = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        // A pixel still at the fill colour in the untinted frame is background and must stay so.
        // The others are compared by RGB565 field: 0xF800 is the red part, 0x07FF green and blue
        // together.
        if (plain[i] == kFill) {
            EXPECT_EQ(tinted[i], kFill) << "pixel " << i << " outside the frame";
            continue;
        }
        EXPECT_EQ(tinted[i] & 0xF800, 0xF800) << "pixel " << i << ": red added to the full";
        EXPECT_EQ(tinted[i] & 0x07FF, plain[i] & 0x07FF) << "pixel " << i << ": green and blue kept";
        ++changed;
    }
    // The whole 5 by 4 frame is 20 pixels. Without this count the loop would also pass on a frame
    // in which nothing was drawn.
    EXPECT_EQ(changed, 20);
    // Another player's effect leaves this one's palettes alone.
    other_->palMask[1] = 2;
    // The same effect, but under mask 2 while this player's palettes carry mask 1. After the reset
    // only the other player's effect is applied, so the frame must match the untinted one exactly.
    other_->palFx = p_->palFx;
    PalFxResetAll();
    PalFxUpdate(&other_->palFx, other_->palMask, 0, 1);
    EXPECT_EQ(Frame([&] { PlayerDraw(p_, 1.0f); }), plain);
    // The list is a local variable and the world outlives it, so it is emptied and detached before
    // the test returns.
    PalListClear();
    w_.Vars().palList = nullptr;
}

class PlayerShadowTest : public PlayerDrawTest {
protected:
    void Draw() { PlayerDrawShadow(p_, shadow_, reflection_); }
    int32_t Slot() const { return p_->anim->spriteSlot; }
    // With intensity 0 and colour 0x2104 the shadow is a single BlitShadowRotated, the base from
    // which the tests change one setting at a time. Draw reads these members when it is called, so
    // a change takes effect in the next frame.
    ShadowSettings shadow_{0, 0x2104, 1.0f, 0, 0};
    int32_t reflection_ = 0;
};

// The floor image mirrors the offset about the ground line: 40 - (-2) = 42. The negative vertical
// scale in the expected calls is what turns the image upside down.
TEST_F(PlayerShadowTest, TheShadowIsTheFrameUpsideDownOnTheFloor) {
    // Standing: element offset (3, -2) from the axis at x 30; the floor image
    // goes 2 below the ground line, upside down.
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "standing");
    // 10 up in the air with a squash of 0.5 and a shadow offset of 3.
    p_->posY = -10.0f;
    // The squash reaches the blit as the separate last scale, so the -1 before it keeps its
    // meaning as the flip alone.
    shadow_.yScale = 0.5f;
    p_->constants.sizeShadowOffset = 3;
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 33, 52, 0, 1.0f, -1.0f, 1.0f, 0.5f, 0x2104); },
               "airborne");
    p_->posY = 0.0f;
    shadow_.yScale = 1.0f;
    p_->constants.sizeShadowOffset = 0;
    // Facing left mirrors the offset and the image; a frame flipped
    // vertically stands upright.
    p_->facing = -1;
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 27, 42, 0, -1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "facing left");
    p_->facing = 1;
    // A drawn angle turns the floor image the other way.
    p_->angleDrawOn = 1;
    // The blit takes a whole angle: 30.5 arrives as -30, the sign reversed because the image is
    // upside down.
    p_->drawAngle = 30.5f;
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 33, 42, -30, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "angle");
    p_->angleDrawOn = 0;
    // The floor images shake with a hit whatever the movetype.
    p_->getHit.hitShakeTime = 3;
    // Place left the movetype idle, for which PlayerDraw would not shake. The shadow still moves
    // by 2, from x 33 to 35.
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 35, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "hit shake");
}

TEST_F(PlayerShadowTest, ColourIntensityAndFade) {
    struct Case {
        const char* what;
        int32_t intensity;
        uint32_t colour;
        std::function<void()> expected;
    };
    const int32_t s = Slot();
    SpriteSet* set = sprites_;
    // A source alpha of 0 adds nothing of the sprite, so the second blit only darkens what is
    // behind it. The destination alpha is 256 minus the intensity: 64 leaves 192, 128 leaves 128,
    // and 256 leaves 0, which is black.
    const Case cases[] = {
        {"white: a black silhouette", 100, 0xFFFF,
         [=] { BlitAddAlphaRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 0); }},
        {"intensity 256: the same", 256, 0x2104,
         [=] { BlitAddAlphaRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 0); }},
        {"colour and intensity", 64, 0x2104,
         [=] {
             // The order counts: the colour goes on first and the darkening then works on the
             // result.
             BlitShadowRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104);
             BlitAddAlphaRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 192);
         }},
        {"intensity alone", 128, 0,
         [=] { BlitAddAlphaRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 128); }},
    };
    for (const Case& c : cases) {
        shadow_.intensity = c.intensity;
        shadow_.colour = c.colour;
        ExpectSame([&] { Draw(); }, c.expected, c.what);
    }
    // A fade range from -40 up to -20: half way up the shadow is half as
    // strong; at or above the near end there is none.
    shadow_.intensity = 128;
    shadow_.colour = 0x2104;
    shadow_.fadeNear = -40;
    shadow_.fadeFar = -20;
    p_->posY = -30.0f;
    ExpectSame([&] { Draw(); },
               [&] {
                   // The strength is (-30 + 40) / (-20 + 40) = 0.5. It scales the colour by 128 of
                   // 256 and the intensity from 128 to 64, so 256 - 64 = 192 of the background
                   // stays. The height moves the image down to 40 + 2 + 30 = 72.
                   BlitShadowRotated(set, s, 33, 72, 0, 1.0f, -1.0f, 1.0f, 1.0f, Rgb565Scale(0x2104, 128));
                   BlitAddAlphaRotated(set, s, 33, 72, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 192);
               },
               "half faded");
    p_->posY = -40.0f;
    EXPECT_EQ(Frame([&] { Draw(); }), Frame([] {})) << "at the near end";
    // A range whose near end is not below its far end never fades.
    shadow_.fadeNear = -20;
    shadow_.fadeFar = -40;
    p_->posY = -30.0f;
    ExpectSame([&] { Draw(); },
               [&] {
                   // The height is the same as in the half faded case, but now the colour is
                   // unscaled and the full intensity 128 leaves 256 - 128 = 128.
                   BlitShadowRotated(set, s, 33, 72, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104);
                   BlitAddAlphaRotated(set, s, 33, 72, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 128);
               },
               "no fade");
    p_->posY = 0.0f;
    // An addalpha player casts a shadow as strong as it is opaque.
    shadow_.fadeNear = shadow_.fadeFar = 0;
    p_->transMode = kBlendAddAlpha;
    // A destination alpha of 192 makes the player 256 - 192 = 64 opaque. The colour is scaled by
    // 64 of 256, and the intensity 128 falls to 32, which leaves 256 - 32 = 224.
    p_->transAlphaDst = 192;
    ExpectSame([&] { Draw(); },
               [&] {
                   BlitShadowRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, Rgb565Scale(0x2104, 64));
                   BlitAddAlphaRotated(set, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0, 224);
               },
               "addalpha");
}

TEST_F(PlayerShadowTest, TheReflectionGoesUnderTheShadow) {
    reflection_ = 100;
    // Colour 0 with intensity 0 leaves no shadow to draw, so the reflection can be compared alone.
    // Its two alphas add up to 256: 100 of the sprite and 156 of the floor.
    shadow_.colour = 0;
    const int32_t s = Slot();
    ExpectSame([&] { Draw(); },
               [&] { BlitAddAlphaRotatedUnit(sprites_, s, 33, 42, 0, 1.0f, -1.0f, 100, 156); },
               "reflection alone");
    shadow_.colour = 0x2104;
    ExpectSame([&] { Draw(); },
               [&] {
                   BlitAddAlphaRotatedUnit(sprites_, s, 33, 42, 0, 1.0f, -1.0f, 100, 156);
                   BlitShadowRotated(sprites_, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104);
               },
               "reflection and shadow");
    // An addalpha player reflects as weakly as it is drawn.
    shadow_.colour = 0;
    p_->transMode = kBlendAddAlpha;
    // Half strength turns the reflection of 100 into 50, and the floor keeps 256 - 50 = 206.
    p_->transAlphaSrc = 128;
    p_->transAlphaDst = 128;
    ExpectSame([&] { Draw(); },
               [&] { BlitAddAlphaRotatedUnit(sprites_, s, 33, 42, 0, 1.0f, -1.0f, 50, 206); },
               "addalpha reflection");
    p_->transMode = -1;
    // No reflection at 0, the shadow still; nothing at all with the
    // drawshadows setting off or without a sprite.
    reflection_ = 0;
    shadow_.colour = 0x2104;
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, s, 33, 42, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "no reflection");
    w_.Vars().settings.drawShadows = 0;
    EXPECT_EQ(Frame([&] { Draw(); }), Frame([] {})) << "drawshadows off";
    // Switched on again so that the empty frame below can only come from the missing sprite.
    w_.Vars().settings.drawShadows = 1;
    p_->anim->spriteSlot = -1;
    EXPECT_EQ(Frame([&] { Draw(); }), Frame([] {})) << "no sprite";
}

// Only the offsets take the owner's scale: 30 + 3 * 2 = 36 and 40 + 2 * 2 = 44. The image itself
// keeps scale 1.
TEST_F(PlayerShadowTest, APlayerInAnotherPlayersAnimationsUsesItsScalesForTheOffsets) {
    StateDefTable owned{};
    p_->customStates = &owned;
    p_->animFromOwner = 1;
    p_->customOwnerSlot = 2;  // Kaede, scale 2
    ExpectSame([&] { Draw(); },
               [&] { BlitShadowRotated(sprites_, Slot(), 36, 44, 0, 1.0f, -1.0f, 1.0f, 1.0f, 0x2104); },
               "owner");
    // The state table is a local of this test, so the player must let go of it before the test
    // ends.
    p_->customStates = nullptr;
    p_->animFromOwner = 0;
}

TEST(PlayerSlideDust, RisesEveryThirdTickUnderASlidingOrLandingPlayer) {
    ScriptWorld w;
    int32_t ch = w.Load(ScriptChar());
    ASSERT_GE(ch, 0);
    Player* p = w.Add(1, ch);
    ASSERT_NE(p, nullptr);
    FakeGameState& g = w.GameState();
    // The test character's own animations and sprites stand in for the fight effects, so the dust
    // has an action to play.
    g.fightFxAnims = w.Char(ch).anims;
    g.fightFxSprites = w.Char(ch).sprites;
    g.fightFxScale = 0.5f;
    g.cameraOriginX = 10.0f;
    g.cameraOriginY = -5.0f;
    ExplodPool* pool = g.explods;
    struct Case {
        const char* what;
        int32_t stateNo, stateType, moveType;
        float posY;
        int32_t tick;
        bool dust;
    };
    // Ticks 0, 3 and 6 can give dust and 4 cannot. State 52 gives it even at height -20, while a
    // player being hit must be exactly on the floor and standing or crouching.
    const Case cases[] = {
        {"landing, in the air", 52, kStateTypeStand, kMoveTypeIdle, -20.0f, 3, true},
        {"landing, off tick", 52, kStateTypeStand, kMoveTypeIdle, 0.0f, 4, false},
        {"sliding when hit", 5000, kStateTypeStand, kMoveTypeHit, 0.0f, 6, true},
        {"crouching when hit", 5000, kStateTypeCrouch, kMoveTypeHit, 0.0f, 0, true},
        {"hit, off the floor", 5000, kStateTypeStand, kMoveTypeHit, -0.5f, 6, false},
        {"hit in the air", 5000, kStateTypeAir, kMoveTypeHit, 0.0f, 6, false},
        {"lying", 5000, kStateTypeLying, kMoveTypeHit, 0.0f, 6, false},
        {"walking", 20, kStateTypeStand, kMoveTypeIdle, 0.0f, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExplodPoolClear(pool);
        p->stateNo = c.stateNo;
        p->stateType = c.stateType;
        p->moveType = c.moveType;
        p->posY = c.posY;
        p->screenX = 40.0f;
        p->screenY = 100.0f;
        g.roundTick = c.tick;
        g.random = 4;  // jitters 4 % 3 - 1 = 0 and 5 % 3 - 1 = 1
        PlayerSlideDust(p);
        ASSERT_EQ(pool->count, c.dust ? 1 : 0);
        if (!c.dust) continue;
        const Explod& e = pool->explods[0];
        // The dust is placed in stage space, so the camera origin is added to the screen position:
        // 40 + 10 + 0 = 50 across and 100 - 5 + 1 = 96 down, the last term being the jitter.
        EXPECT_FLOAT_EQ(e.x, 50.0f);
        EXPECT_FLOAT_EQ(e.y, 96.0f);
        EXPECT_EQ(e.stageSpace, 1);
        EXPECT_EQ(e.animation.priority, 10);
        EXPECT_FLOAT_EQ(e.scaleX, 0.5f);
        EXPECT_FLOAT_EQ(e.scaleY, 0.5f);
        const Action* action = AnimInstAction(&e.animation);
        ASSERT_NE(action, nullptr);
        // The dust lives exactly as long as its action takes to play once.
        EXPECT_EQ(e.removeTime, action->totalTime);
    }
    // A full pool gives no dust and no error.
    ExplodPoolClear(pool);
    p->stateNo = 52;
    g.roundTick = 3;
    // The tick stays at 3, so each call asks for dust and the last two find the pool full.
    for (int32_t i = 0; i < pool->capacity + 2; ++i) PlayerSlideDust(p);
    EXPECT_EQ(pool->count, pool->capacity);
    EXPECT_EQ(w.Console(), "");
    ExplodPoolClear(pool);
}

class PlayerDebugTest : public PlayerDrawTest {};

TEST_F(PlayerDebugTest, BoxColoursFollowWhatCanHitThePlayer) {
    std::vector<std::string>& drawn = w_.GameState().clsnDraws;
    const auto hex = [](uint32_t c) {
        char t[16];
        std::snprintf(t, sizeof t, "%x", c);
        return std::string(t);
    };
    struct Case {
        const char* what;
        std::function<void(Player*)> set;
        uint32_t body;
    };
    // The body colour depends on the player's state. One missing attribute bit is enough for the
    // same colour as full immunity.
    const Case cases[] = {
        {"full masks", [](Player*) {}, GfxMapRGB(0, 0, 255)},
        {"guarding", [](Player* p) { p->guardFlag = 1; }, GfxMapRGB(0, 64, 192)},
        {"a class missing", [](Player* p) { p->hitByAttr2 = kHitByAllAttributes & ~(1 << 4); },
         GfxMapRGB(0, 127, 127)},
        {"immune", [](Player* p) { p->hitImmuneTime = 3; }, GfxMapRGB(0, 127, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(p_);
        c.set(p_);
        drawn.clear();
        PlayerDrawDebug(p_, 1.0f);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0], "30 50 1 1 " + hex(c.body) + " 0 0 1") << "the body boxes first";
        EXPECT_EQ(drawn[1], "30 50 1 1 " + hex(GfxMapRGB(255, 0, 0)) + " 0 0 1") << "then the attack boxes";
    }
    // Scaled by the zoom and s, mirrored facing left, filled in mode 2.
    Place(p_);
    p_->facing = -1;
    p_->drawZoom = 2.0f;
    w_.GameState().clsnDisplayMode = 2;
    drawn.clear();
    PlayerDrawDebug(p_, 0.5f);
    ASSERT_EQ(drawn.size(), 2u);
    // Here s scales the screen position too, 30 * 0.5 = 15 and 50 * 0.5 = 25, unlike in
    // PlayerDraw. The zoom 2 and s 0.5 cancel to a box scale of 1.
    EXPECT_EQ(drawn[0], "15 25 1 1 " + hex(GfxMapRGB(0, 0, 255)) + " 1 1 1");
    // Nothing without a current element.
    p_->anim->element = nullptr;
    drawn.clear();
    PlayerDrawDebug(p_, 1.0f);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(PlayerDebugTest, TheStatusLines) {
    CharNameCopy(p_->name, "Bruno");
    p_->id = 7;
    other_->id = 9;
    PlayerDebugText t = PlayerDebugTexts(p_);
    EXPECT_EQ(t.hitBy, "") << "full masks show nothing";
    EXPECT_EQ(t.name, "Bruno, 7");
    EXPECT_EQ(t.targets, "");
    // A letter for every attribute that cannot hit: standing, crouching and
    // air (S C A), then normal, special and hyper of attacks, throws and
    // projectiles.
    p_->hitByAttr1 = kHitByAllAttributes & ~(1 << 1) & ~(1 << 5);
    // An attribute shows as soon as either mask lacks it. Bits 0 to 2 are S C A, followed by N S H
    // for attacks, throws and projectiles: bit 1 gives the C, bit 5 the H of attacks, and bit 9
    // the N of projectiles.
    p_->hitByAttr2 = kHitByAllAttributes & ~(1 << 9);
    EXPECT_EQ(PlayerDebugTexts(p_).hitBy, " C |  H|   |N  ");
    struct Case {
        const char* what;
        int32_t attr1, attr2, immune;
    };
    // Three ways in which nothing can hit: one mask without the state bits 0 to 2, one mask with
    // only those bits, or a running immunity that overrules full masks.
    const Case muteki[] = {
        {"no state", kHitByAllAttributes & ~7, kHitByAllAttributes, 0},
        {"no class", kHitByAllAttributes, 7, 0},
        {"immune with full masks", kHitByAllAttributes, kHitByAllAttributes, 5},
    };
    for (const Case& c : muteki) {
        p_->hitByAttr1 = c.attr1;
        p_->hitByAttr2 = c.attr2;
        p_->hitImmuneTime = c.immune;
        EXPECT_EQ(PlayerDebugTexts(p_).hitBy, "MUTEKI") << c.what;
    }
    // An active hit definition; targets in slot order, a gone one with its
    // juggle points only.
    p_->hitDef.active = 1;
    TargetEntry* a = TargetAdd(p_, other_);
    ASSERT_NE(a, nullptr);
    a->juggle = 11;
    Player* helper = w_.AddHelper(other_, 5);
    ASSERT_NE(helper, nullptr);
    TargetEntry* b = TargetAdd(p_, helper);
    ASSERT_NE(b, nullptr);
    b->juggle = 4;
    // Made inactive only after it was added, so the entry stays in the list. Its id is then left
    // blank and the 4 juggle points remain.
    helper->active = 0;
    t = PlayerDebugTexts(p_);
    EXPECT_EQ(t.name, "Bruno, 7 H");
    EXPECT_EQ(t.targets, "Target 9 11,  4");
}

TEST_F(PlayerDebugTest, PushWidthsAndThePositionCross) {
    // Bruno stands 15 back and 16 front; 5 more to the back edge.
    p_->edgeWidthBack = 5;
    // PlayerDrawDebug draws straight into the scene here instead of through Frame, so the scene
    // has to be cleared by hand before each drawing.
    scene_.Clear();
    PlayerDrawDebug(p_, 1.0f);
    // The player's screen position: w is the x of the axis, not a width.
    const int32_t w = 30, v = 50;
    auto changed = [&](int32_t x, int32_t y) { return scene_.At(x, y) != kFill; };
    for (int32_t x = 0; x < kW; ++x) {
        // Behind the axis the line covers 15 + 5 = 20 pixels, in front of it 16, both ends
        // included.
        bool onLine = x >= w - 20 && x <= w + 16;
        EXPECT_EQ(changed(x, v), onLine) << "row of the line, x " << x;
    }
    const uint16_t green = scene_.At(w - 10, v), orange = scene_.At(w - 18, v);
    EXPECT_NE(green, orange) << "the edge extent past the player extent has its own colour";
    for (int32_t x : {w - 20, w - 15, w + 16}) {
        EXPECT_TRUE(changed(x, v - 1)) << "tick at " << x;
        EXPECT_TRUE(changed(x, v + 1)) << "tick at " << x;
    }
    // These columns lie beside the ticks or between them, so a tick that is one pixel off or too
    // wide is caught.
    for (int32_t x : {w - 19, w - 10, w + 10, w + 17}) EXPECT_FALSE(changed(x, v - 1)) << "no tick at " << x;
    EXPECT_TRUE(changed(w, v - 1)) << "the cross";
    EXPECT_TRUE(changed(w, v + 1)) << "the cross";
    // Facing left the back lies to the right.
    Place(p_);
    p_->facing = -1;
    p_->edgeWidthBack = 5;
    scene_.Clear();
    PlayerDrawDebug(p_, 1.0f);
    for (int32_t x = 0; x < kW; ++x) {
        bool onLine = x >= w - 16 && x <= w + 20;
        EXPECT_EQ(changed(x, v), onLine) << "facing left, x " << x;
    }
    // Widths at the int32 limit reach past the screen's edge, facing either way.
    for (int32_t facing : {1, -1}) {
        Place(p_);
        p_->facing = facing;
        // Adding up such widths would overflow int32, and a wrapped sum would draw the line short
        // or on the wrong side. The back keeps its 15, since Place has reset the extra edge width.
        p_->constants.sizeGroundFront = p_->playerWidthFront = p_->edgeWidthFront = INT32_MAX;
        scene_.Clear();
        PlayerDrawDebug(p_, 1.0f);
        for (int32_t x = 0; x < kW; ++x) {
            bool onLine = facing == 1 ? x >= w - 15 : x <= w + 15;
            EXPECT_EQ(changed(x, v), onLine) << "facing " << facing << ", x " << x;
        }
    }
}

}  // namespace

namespace {

// Where a player lands on the screen, and when that is worked out again.
TEST(PlayerScreenPos, FromTheStagePositionTheCameraAndTheGroundLine) {
    ScriptWorld w;
    Player* p = w.Add(1, kBruno);
    ASSERT_NE(p, nullptr);
    FakeGameState& g = w.GameState();
    g.cameraOriginX = 4.0f;
    g.cameraOriginY = 3.0f;
    g.groundLine = 200;
    // With the bound off, posX is used as given and the sums below can be worked out exactly.
    p->screenBound = 0;
    p->posX = 10.0f;
    p->posY = -5.0f;
    p->drawOffsetX = 2.0f;
    p->drawOffsetY = 1.0f;
    p->drawZoom = 2.0f;
    PlayerScreenPosUpdate(p);
    EXPECT_FLOAT_EQ(p->drawZoom, 1.0f);
    // 10 + 2 - 4 = 8 from position, draw offset and camera, then the middle of the screen. The
    // draw zoom of 2 set above has no part in it, as the update puts it back to 1.
    EXPECT_FLOAT_EQ(p->screenX, 8.0f + 320.0f);  // half the 640-wide game
    EXPECT_FLOAT_EQ(p->screenY, -4.0f - 3.0f + 200.0f);

    // Nothing changed: the position is not worked out again.
    p->screenX = p->screenY = 0.0f;
    // The zeros written before this call are markers: a coordinate that is still 0 afterwards was
    // not worked out again.
    PlayerScreenPosUpdate(p);
    EXPECT_FLOAT_EQ(p->screenX, 0.0f);
    // Each of the seven inputs counts.
    const std::function<void()> changes[] = {
        [&] { p->posX += 1.0f; },         [&] { p->posY += 1.0f; },   [&] { g.cameraOriginX += 1.0f; },
        [&] { g.cameraOriginY += 1.0f; }, [&] { g.groundLine += 1; }, [&] { p->drawOffsetX += 1.0f; },
        [&] { p->drawOffsetY += 1.0f; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        p->screenX = p->screenY = 0.0f;
        PlayerScreenPosUpdate(p);
        // Checking y is enough even for the changes in x, because both coordinates are worked out
        // together. With these inputs y stays near 200, so it cannot come out as 0 by itself.
        EXPECT_NE(p->screenY, 0.0f) << "change " << i;
    }
    // A fractional draw offset counts as a change on every call.
    p->drawOffsetX = 2.5f;
    // This first call takes in the new offset. No input changes before the second one, so the
    // marker in screenX can only be overwritten because the offset has a fraction.
    PlayerScreenPosUpdate(p);
    p->screenX = 0.0f;
    PlayerScreenPosUpdate(p);
    EXPECT_FLOAT_EQ(p->screenX, p->posX + 2.5f - g.cameraOriginX + 320.0f);
}

TEST(PlayerScreenPos, AScreenBoundPlayerIsKeptOnTheScreenFirst) {
    ScriptWorld w;
    Player* p = w.Add(1, kBruno);
    ASSERT_NE(p, nullptr);
    p->screenBound = 1;
    p->posX = 5000.0f;
    PlayerScreenPosUpdate(p);
    EXPECT_LT(p->posX, 5000.0f);
    EXPECT_FLOAT_EQ(p->screenX, p->posX - w.GameState().cameraOriginX + 320.0f) << "the corrected position";
    // Unchanged inputs still keep it bound.
    const float bound = p->posX;
    p->posX = 5000.0f;
    // The cache is made to agree with the pushed position, so the inputs look unchanged. The
    // player must be pulled back all the same, which shows that the bound does not wait for a
    // cache miss.
    p->screenCache.posX = 5000.0f;
    PlayerScreenPosUpdate(p);
    EXPECT_FLOAT_EQ(p->posX, bound);
}

}  // namespace
