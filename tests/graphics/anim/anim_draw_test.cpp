// Drawing animation frames: positions, flips and blends of each draw form,
// compared pixel for pixel with the reference blitter or with the dispatch
// call the frame stands for, straight and through a sprite layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/sine_table.h"
#include "graphics/render/sprite_layer.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"

namespace {

// The scene and every reference frame start at this size and fill, so a pixel that differs from
// kFill was drawn. Both helpers that compare pictures rely on this to notice an empty one.
constexpr int kW = 48;
constexpr int kH = 40;
constexpr uint16_t kFill = 0x4208;

// Keeps the same sprite twice: sprite_ is the description the reference blitter reads, sprites_
// the set in the scene that the code under test draws from. Both must describe the same sprite, or
// every comparison fails.
class AnimDraw : public ::testing::Test {
protected:
    // The table is set up anew for each test and released in TearDown. The ASSERT ends the set-up
    // at once on failure, so no sprite is added without a table.
    void SetUp() override {
        ASSERT_EQ(GfxInitSineTable(), 1);
        sprite_ = SceneNumberedSprite(5, 4, 2, 1);
        sprites_ = scene_.Add(sprite_);
    }
    void TearDown() override { GfxFreeSineTable(); }

    // An instance on action 0 of the text, updated `updates` times.
    AnimInst* Play(const AirText& air, int updates = 1) {
        // A later call replaces the set and initialises the same inst_ again. A pointer from an
        // earlier Play therefore shows the new text, and the tests can assign the result to the
        // same variable.
        set_ = LoadAirText(air.str());
        // ASSERT macros need a function that returns void, so a failed load is only recorded here
        // and the helper runs on.
        EXPECT_NE(set_, nullptr);
        AnimInstInit(&inst_, set_.get(), sprites_);
        EXPECT_EQ(AnimInstChange(&inst_, 0), 1);
        // With no update the instance draws nothing, which is why one is the default. After one
        // update the tick is 1 and tick 0 is the one shown.
        for (int i = 0; i < updates; ++i) AnimInstUpdate(&inst_);
        return &inst_;
    }
    // One element showing sprite (0, 0).
    AnimInst* PlayElem(int x, int y, const char* flip = "", const char* blend = "") {
        return Play(AirText().Action(0).Elem(0, 0, x, y, 5, flip, blend));
    }
    // The clip edges are inclusive: the last column is 47 and the last row 39, so the whole frame
    // can be drawn on.
    RefFrame Frame() const {
        RefFrame f;
        f.width = kW;
        f.height = kH;
        f.pixels.assign(size_t(kW) * kH, kFill);
        f.clipRight = kW - 1;
        f.clipBottom = kH - 1;
        return f;
    }
    // Clearing first makes each picture independent of the one before. The result is held as a
    // copy, so it outlives the next draw on the shared scene.
    std::vector<uint16_t> Drawn(const std::function<void()>& draw) {
        scene_.Clear();
        draw();
        return scene_.Pixels();
    }
    // RefFirstDifference gives -1 for equal pictures. The second check compares with an untouched
    // frame, because two blank pictures would otherwise pass as a match.
    void ExpectReference(const std::function<void()>& draw, const std::function<void(RefFrame&)>& ref,
                         const std::string& what) {
        RefFrame f = Frame();
        ref(f);
        std::vector<uint16_t> got = Drawn(draw);
        EXPECT_EQ(RefFirstDifference(got, f.pixels), -1) << what;
        EXPECT_NE(RefFirstDifference(got, Frame().pixels), -1) << what << ": nothing drawn";
    }
    // The expected picture is taken first and kept, since both draws use the one scene. Checking
    // only that picture for content is enough: the other has to equal it.
    void ExpectSame(const std::function<void()>& draw, const std::function<void()>& expected,
                    const std::string& what) {
        std::vector<uint16_t> want = Drawn(expected);
        EXPECT_EQ(RefFirstDifference(Drawn(draw), want), -1) << what;
        EXPECT_NE(RefFirstDifference(want, Frame().pixels), -1) << what << ": nothing drawn";
    }

    BlitScene scene_{kW, kH, kFill};
    RefSprite sprite_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr set_;
    AnimInst inst_{};
};

TEST_F(AnimDraw, NothingBeforeTheFirstUpdate) {
    // Zero updates leave the tick at 0, so there is no played tick to show, although the action
    // and its element are already set.
    AnimInst* inst = Play(AirText().Action(0).Elem(0, 0, 0, 0, 5), 0);
    EXPECT_EQ(Drawn([&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); }), Frame().pixels);
    EXPECT_EQ(Drawn([&] { AnimInstDrawScaled(inst, 20, 20, 2, 2, 1, 1, 0); }), Frame().pixels);
    EXPECT_EQ(Drawn([&] { AnimInstDrawRotated(inst, 20, 20, 30, 1, 1, 1, 1, 0); }), Frame().pixels);
}

TEST_F(AnimDraw, NothingWithoutSpriteOrAction) {
    AnimInst* inst = Play(AirText().Action(0).Elem(7, 7, 0, 0, 5));  // no such sprite
    EXPECT_EQ(inst->spriteSlot, -1);
    EXPECT_EQ(Drawn([&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); }), Frame().pixels);
    inst = PlayElem(0, 0);
    // The update has already found the sprite, so here the missing action alone has to stop all
    // three draw forms.
    inst->actionSlot = 5;  // an empty slot, as left by another set
    EXPECT_EQ(Drawn([&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); }), Frame().pixels);
    EXPECT_EQ(Drawn([&] { AnimInstDrawScaled(inst, 20, 20, 2, 2, 1, 1, 0); }), Frame().pixels);
    EXPECT_EQ(Drawn([&] { AnimInstDrawRotated(inst, 20, 20, 9, 1, 1, 1, 1, 0); }), Frame().pixels);
}

TEST_F(AnimDraw, PlainPositionsAndFlips) {
    // Flip bit 1 is horizontal and bit 2 vertical. The owner's flip negates the offset, and the
    // sprite is mirrored by the owner's flip XOR the element's. In the last case x is 20 - 1.5 =
    // 18.5, drawn at 18; truncating the offset before the sum would give 19.
    struct Case {
        int ex, ey;
        const char* elemFlip;
        float xos, yos;
        int flip;
        int x, y;  // where the axis lands
        bool h, v;
    } cases[] = {
        {3, -2, "", 1, 1, 0, 23, 18, false, false},
        {3, -2, "", 1, 1, 1, 17, 18, true, false},    // a left-facing owner mirrors the offset
        {3, -2, "H", 1, 1, 1, 17, 18, false, false},  // and the element's own flip undoes its flip
        {3, -2, "V", 1, 1, 2, 23, 22, false, false},
        {3, -2, "HV", 1, 1, 0, 23, 18, true, true},
        {3, 5, "", 0.5f, 0.5f, 0, 21, 22, false, false},  // 1.5 and 2.5 truncated after the sum
        {3, 5, "", 0.5f, 0.5f, 3, 18, 17, true, true},    // -1.5 and -2.5 likewise
    };
    for (const Case& c : cases) {
        AnimInst* inst = PlayElem(c.ex, c.ey, c.elemFlip);
        ExpectReference([&] { AnimInstDraw(inst, 20, 20, c.xos, c.yos, c.flip); },
                        [&](RefFrame& f) { RefBlitUnscaled(f, sprite_, RefBlend{}, c.h, c.v, c.x, c.y); },
                        "offset " + std::to_string(c.ex) + "," + std::to_string(c.ey) + " flip " +
                            std::to_string(c.flip) + " elem " + c.elemFlip);
    }
}

TEST_F(AnimDraw, ElementBlendAndOverride) {
    AnimInst* inst = PlayElem(0, 0, "", "AS64D192");
    // The flip and blend fields of the element line reach the blitter unchanged while no override
    // is set: source 64 and destination 192.
    ExpectReference(
        [&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); },
        [&](RefFrame& f) {
            RefBlitUnscaled(f, sprite_, RefBlend{RefKind::AddAlpha, 64, 192}, false, false, 20, 20);
        },
        "element addalpha");
    inst = PlayElem(0, 0, "", "S");
    ExpectReference(
        [&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); },
        [&](RefFrame& f) { RefBlitUnscaled(f, sprite_, RefBlend{RefKind::Sub}, false, false, 20, 20); },
        "element sub");
    // An override of addalpha with multiplier 128 and base 64 over an element without alpha.
    inst = PlayElem(0, 0);
    inst->blendOverride = 3;
    // An element without alpha counts as source 256 and destination 0. That gives 256 x 128 >> 8 =
    // 128 for the source and leaves the destination at the base, 64.
    inst->sourceAlphaMultiplier = 128;
    inst->destinationAlphaBase = 64;
    ExpectReference(
        [&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); },
        [&](RefFrame& f) {
            RefBlitUnscaled(f, sprite_, RefBlend{RefKind::AddAlpha, 128, 64}, false, false, 20, 20);
        },
        "override");
    // The override folds the element's own alphas in: 64 x 128 >> 8, 64 + (192 x 192 >> 8).
    inst = PlayElem(0, 0, "", "AS64D192");
    inst->blendOverride = 3;
    inst->sourceAlphaMultiplier = 128;
    inst->destinationAlphaBase = 64;
    ExpectReference(
        [&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); },
        [&](RefFrame& f) {
            // One 192 is what the base of 64 leaves of 256, the other is the element's destination
            // alpha: 64 + 144 = 208. The source becomes 32.
            RefBlitUnscaled(f, sprite_, RefBlend{RefKind::AddAlpha, 32, 208}, false, false, 20, 20);
        },
        "override over alpha");
    // The multiplier and base are still set from the case above, but an add override must ignore
    // them, and the element's alphas too, and give a plain add.
    inst->blendOverride = 1;
    ExpectReference(
        [&] { AnimInstDraw(inst, 20, 20, 1, 1, 0); },
        [&](RefFrame& f) { RefBlitUnscaled(f, sprite_, RefBlend{RefKind::Add}, false, false, 20, 20); },
        "override add");
}

TEST_F(AnimDraw, ScaledRoundsEachOffset) {
    // Scale 2 with offset 3 at offset scale 0.5: 1.5 rounds to 2.
    AnimInst* inst = PlayElem(3, 0);
    ExpectReference([&] { AnimInstDrawScaled(inst, 20, 10, 2, 2, 0.5f, 0.5f, 0); },
                    [&](RefFrame& f) { RefBlitScaledSigned(f, sprite_, RefBlend{}, 22, 10, 2, 2); },
                    "scale 2");
    // At scale 1 the plain draw truncates: 1.5 becomes 1.
    ExpectReference([&] { AnimInstDrawScaled(inst, 20, 10, 1, 1, 0.5f, 0.5f, 0); },
                    [&](RefFrame& f) { RefBlitUnscaled(f, sprite_, RefBlend{}, false, false, 21, 10); },
                    "scale 1");
    // Flips turn into negative scales: the caller's flip and the element's are combined.
    inst = PlayElem(3, 2, "V", "A");
    // The owner's flip turns the offset 3 into x 17 and makes the x scale negative; the element's
    // V makes only the y scale negative. The draw scale does not stretch the offset, so y is 10 +
    // 2 = 12.
    ExpectReference(
        [&] { AnimInstDrawScaled(inst, 20, 10, 1.5f, 2, 1, 1, 1); },
        [&](RefFrame& f) { RefBlitScaledSigned(f, sprite_, RefBlend{RefKind::Add}, 17, 12, -1.5f, -2); },
        "flipped");
    // AnimInstDrawAt takes no owner flip and scales the offset along with the sprite: 3 x 1.5 =
    // 4.5 rounds up to 5, giving x 25, and 2 x 2 gives y 14.
    ExpectReference(
        [&] { AnimInstDrawAt(inst, 20, 10, 1.5f, 2); },
        [&](RefFrame& f) { RefBlitScaledSigned(f, sprite_, RefBlend{RefKind::Add}, 25, 14, 1.5f, -2); },
        "at");
}

TEST_F(AnimDraw, RotatedTurnsWithTheOwner) {
    AnimInst* inst = PlayElem(3, 2, "", "A");
    // The expected side calls the dispatch directly with the axis already worked out, so the test
    // checks position, angle and scale signs and leaves the rotation itself to the blitter.
    ExpectSame([&] { AnimInstDrawRotated(inst, 20, 20, 30, 1.5f, 1, 1, 1, 0); },
               [&] { BlitSpriteRotated(sprites_, 0, 23, 22, 30, 1.5f, 1, 1, 1, kBlendAdd, 256, 0); },
               "right");
    // A left-facing owner rotates by -30 and mirrors the sprite.
    ExpectSame([&] { AnimInstDrawRotated(inst, 20, 20, 30, 1.5f, 1, 1, 1, 1); },
               [&] { BlitSpriteRotated(sprites_, 0, 17, 22, -30, -1.5f, 1, 1, 1, kBlendAdd, 256, 0); },
               "left");
    // Turning the angle alone must not give the same picture, which shows that the mirroring in
    // the left-facing case really happens.
    EXPECT_NE(Drawn([&] { AnimInstDrawRotated(inst, 20, 20, 30, 1.5f, 1, 1, 1, 1); }),
              Drawn([&] { AnimInstDrawRotated(inst, 20, 20, -30, 1.5f, 1, 1, 1, 0); }));
    inst = PlayElem(3, 2, "H");
    // The angle stays 45, since neither the element's H nor a vertical owner flip reverses it. The
    // offset is truncated here, not rounded: 20 + 1.5 is drawn at 21, and 20 - 1 at 19.
    ExpectSame([&] { AnimInstDrawRotated(inst, 20, 20, 45, 1, 1, 0.5f, 0.5f, 2); },
               [&] { BlitSpriteRotated(sprites_, 0, 21, 19, 45, -1, -1, 1, 1, kBlendNone, 256, 0); },
               "element flip, vertical owner");
}

TEST_F(AnimDraw, EveryElementCoveringTheShownTick) {
    // Element 1 has time -1, so element 2 starts a tick before it: both cover tick 5.
    AnimInst* inst =
        Play(AirText().Action(0).Elem(0, 0, 0, 0, 5).Elem(0, 0, 10, 0, -1).Elem(0, 0, 0, 10, 5), 6);
    ASSERT_EQ(inst->tick, 6);
    ExpectReference([&] { AnimInstDraw(inst, 10, 10, 1, 1, 0); },
                    [&](RefFrame& f) {
                        RefBlitUnscaled(f, sprite_, RefBlend{}, false, false, 20, 10);
                        RefBlitUnscaled(f, sprite_, RefBlend{}, false, false, 10, 20);
                    },
                    "two elements");
}

TEST_F(AnimDraw, ThroughALayer) {
    AnimInst* inst = PlayElem(3, 2, "H", "AS64D192");
    inst->priority = 7;
    // Expected contents of the queue entry for each form. All three use a left-facing owner, so x
    // is 20 - 3 = 17. In the rotated form the angle is still reversed to -30, although the owner's
    // flip and the element's H cancel and the scales stay positive.
    struct Form {
        const char* name;
        std::function<void()> draw;
        int32_t kind, x, y, flip;
        float xScale, yScale, angle;
    } forms[] = {
        {"plain", [&] { AnimInstDraw(inst, 20, 20, 1, 1, 1); }, kLayerDrawPlain, 17, 22, 0, 1, 1, 0},
        {"scaled", [&] { AnimInstDrawScaled(inst, 20, 20, 1.5f, 2, 1, 1, 1); }, kLayerDrawScaled, 17, 22, 0,
         1.5f, 2, 0},
        {"rotated", [&] { AnimInstDrawRotated(inst, 20, 20, 30, 1.5f, 2, 1, 1, 1); }, kLayerDrawRotated, 17,
         22, 0, 1.5f, 2, -30},
    };
    for (const Form& form : forms) {
        scene_.Clear();
        SpriteLayer* fresh = SprLayerCreate(8);
        ASSERT_NE(fresh, nullptr);
        // With a layer set the draw is queued there and the scene must stay untouched. A fresh
        // layer per form keeps the entry at order[0] the only one.
        inst->layer = fresh;
        form.draw();
        EXPECT_EQ(scene_.Pixels(), Frame().pixels) << form.name << ": drawn at once";
        ASSERT_EQ(fresh->draws->usedCount, 1) << form.name;
        // This refers into the layer's own storage, so the layer may be freed only after the entry
        // has been drawn below.
        const LayerDraw& d = *fresh->draws->At(fresh->order[0]);
        EXPECT_EQ(d.kind, form.kind) << form.name;
        EXPECT_EQ(d.priority, 7) << form.name;
        EXPECT_EQ(d.set, sprites_) << form.name;
        EXPECT_EQ(d.spriteSlot, 0) << form.name;
        EXPECT_EQ(d.overridePalette, nullptr) << form.name;
        EXPECT_EQ(d.x, form.x) << form.name;
        EXPECT_EQ(d.y, form.y) << form.name;
        EXPECT_EQ(d.flip, form.flip) << form.name;  // the owner's flip and the element's cancel
        EXPECT_EQ(d.blend, 3) << form.name;
        EXPECT_EQ(d.sourceAlpha, 64) << form.name;
        EXPECT_EQ(d.destAlpha, 192) << form.name;
        EXPECT_EQ(d.xScale, form.xScale) << form.name;
        EXPECT_EQ(d.yScale, form.yScale) << form.name;
        EXPECT_EQ(d.angle, form.angle) << form.name;
        // The queued draw shows what the direct draw shows.
        inst->layer = nullptr;
        ExpectSame([&] { SprLayerDrawEntry(d); }, form.draw, form.name);
        SprLayerFree(fresh);
    }
}

TEST_F(AnimDraw, FullLayerDropsTheDraw) {
    // Room for one entry: the first draw takes it, and the scaled and rotated draws after it are
    // dropped without replacing it.
    SpriteLayer* layer = SprLayerCreate(1);
    ASSERT_NE(layer, nullptr);
    AnimInst* inst = PlayElem(0, 0);
    inst->layer = layer;
    AnimInstDraw(inst, 20, 20, 1, 1, 0);
    AnimInstDrawScaled(inst, 20, 20, 2, 2, 1, 1, 0);
    AnimInstDrawRotated(inst, 20, 20, 10, 1, 1, 1, 1, 0);
    EXPECT_EQ(layer->draws->usedCount, 1);
    EXPECT_EQ(layer->draws->At(layer->order[0])->kind, kLayerDrawPlain);
    // inst still points to the freed layer, so no draw may follow.
    SprLayerFree(layer);
}

}  // namespace
