// Afterimage trails: the recording ring, the end of a timed trail, facing,
// the palette steps of older copies, and the frames as the layer draws them.
#include "graphics/effect/afterimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blend.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"

namespace {

constexpr uint16_t kFill = 0;

// Records and draws the trail of a single animation. A test sets the trail up with Start, feeds it
// ticks with RecordTicks, and reads back either the stored frames or, through Queued, the draws
// that reach the layer. SetUp already starts an endless trail of length 20.
class AfterImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprite_ = SceneSprite(2, 2, 0, 0, [](int32_t, int32_t) { return uint8_t(1); });
        SceneSetColour(&sprite_, 1, 100, 50, 200);
        sprites_ = scene_.Add(sprite_);
        // Both actions hold one frame forever at offset (3, -2), so only the position passed to
        // each record changes between ticks. Action 1 differs by its flipped frame.
        actions_ =
            LoadAirText(AirText().Action(0).Elem(0, 0, 3, -2, -1).Action(1).Elem(0, 0, 3, -2, -1, "H").str());
        ASSERT_NE(actions_, nullptr);
        layer_ = SprLayerCreate(64);
        ASSERT_NE(layer_, nullptr);
        AnimInstInit(&source_, actions_.get(), sprites_);
        source_.layer = layer_;
        source_.priority = 5;
        ASSERT_EQ(AnimInstChange(&source_, 0), 1);
        AnimInstUpdate(&source_);
        ASSERT_EQ(AfterImageInit(&trail_), 1);
        Start(-1, 20, 1, 4);
    }
    void TearDown() override {
        AfterImageFree(&trail_);
        SprLayerFree(layer_);
    }

    // What the controller does to start a trail.
    void Start(int32_t time, int32_t length, int32_t timegap, int32_t framegap) {
        trail_.source = &source_;
        trail_.time = time;
        trail_.length = length;
        trail_.timegap = timegap;
        trail_.framegap = framegap;
        // These palette values change nothing: a colour c becomes (c + 0) * 256 >> 8 = c. Tests
        // then set only the ones they are about.
        trail_.palcolor = 256;
        for (int c = 0; c < 3; ++c) {
            trail_.palbright[c] = 0;
            trail_.palcontrast[c] = 256;
            trail_.palpostbright[c] = 0;
            trail_.paladd[c] = 0;
            trail_.palmul[c] = 1.0f;
        }
        trail_.blend = kBlendNone;
        trail_.sourceAlpha = 256;
        trail_.destAlpha = 0;
        trail_.oldest = trail_.next = trail_.count = 0;
        trail_.active = 1;
    }
    // Records one tick per x position, the owner facing right at y 0.
    void RecordTicks(int n, int32_t flip = 0) {
        // The tick number doubles as the x position, so a draw's x tells which tick it was
        // recorded on. The last argument makes the tick count towards the trail's time.
        for (int t = 0; t < n; ++t) AfterImageRecord(&trail_, flip, float(t), 0.0f, 1.0f, 1.0f, 0.0f, 1);
    }
    // The draws of one pass, newest copy first.
    std::vector<LayerDraw> Queued(int32_t ownerPriority = 10) {
        // A fresh layer holds the draws of this pass alone. The source must be pointed at it,
        // because the layer it knew has just been freed.
        SprLayerFree(layer_);
        layer_ = SprLayerCreate(64);
        source_.layer = layer_;
        AfterImageDraw(&trail_, 0, 0, ownerPriority);
        std::vector<LayerDraw> out;
        for (int32_t i = 0; i < layer_->draws->usedCount; ++i)
            out.push_back(*layer_->draws->At(layer_->order[size_t(i)]));
        // The layer's order runs from back to front, and older copies have lower priorities, so
        // reversing puts the newest first.
        std::reverse(out.begin(), out.end());
        return out;
    }

    BlitScene scene_{32, 8, kFill};
    RefSprite sprite_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr actions_;
    SpriteLayer* layer_ = nullptr;
    AnimInst source_{};
    AfterImage trail_{};
};

TEST_F(AfterImageTest, InitGivesAFreeInactiveTrailOfSixtyFrames) {
    AfterImage t;
    // Any address that is not null will do as an owner; the point is that Init clears it.
    t.owner = &t;
    t.active = 1;
    ASSERT_EQ(AfterImageInit(&t), 1);
    EXPECT_EQ(t.owner, nullptr);
    EXPECT_EQ(t.active, 0);
    EXPECT_EQ(t.capacity, kAfterImageCapacity);
    for (int32_t i = 0; i < t.capacity; ++i) {
        EXPECT_EQ(t.frames[i].palette.count, 256);
        EXPECT_TRUE(PalFxEqual(&t.frames[i].palette.ownEffect, &kPalFxIdentity));
    }
    EXPECT_EQ(AfterImageRecord(&t, 0, 0, 0, 1, 1, 0, 1), 0) << "inactive";
    AfterImageFree(&t);
    EXPECT_EQ(t.frames, nullptr);
    AfterImageFree(nullptr);
}

// Twenty ticks fill slots 0 to 19, so next wraps to 0 and pushes oldest to 1, losing tick 0. With
// framegap 4 the 4th, 8th, 12th and 16th newest frames are drawn, which are ticks 16, 12, 8 and 4,
// at x 19, 15, 11 and 7.
TEST_F(AfterImageTest, RingKeepsLengthLessOneAndDrawsEveryFramegapth) {
    RecordTicks(20);
    EXPECT_EQ(trail_.next, 0);
    EXPECT_EQ(trail_.oldest, 1) << "19 frames stored";
    std::vector<LayerDraw> d = Queued(10);
    ASSERT_EQ(d.size(), 4u);
    // The frame recorded at tick t stands at x = t plus the element's offset 3.
    const int32_t newest = 19 + 3;
    for (size_t n = 0; n < d.size(); ++n) {
        EXPECT_EQ(d[n].x, newest - 4 * int32_t(n + 1) + 1) << n;
        EXPECT_EQ(d[n].y, -2);
        EXPECT_EQ(d[n].priority, 5 - int32_t(n) - 1) << "behind the lower of owner and frame";
        EXPECT_EQ(d[n].kind, kLayerDrawPlain);
        EXPECT_EQ(d[n].set, sprites_);
    }
    // The owner's 2 is now below the frame's 5, so the first copy gets 2 - 1.
    EXPECT_EQ(Queued(2)[0].priority, 1);

    // Every timegap-th tick records; framegap 1 draws every stored frame.
    Start(-1, 20, 2, 1);
    RecordTicks(10);
    // Ticks 0, 2, 4, 6 and 8 were recorded, and all five are still in the ring.
    std::vector<LayerDraw> every = Queued();
    ASSERT_EQ(every.size(), 5u);
    EXPECT_EQ(every[0].x, 8 + 3);
    EXPECT_EQ(every[4].x, 0 + 3);
}

// With time 10 and length 20 the trail lives on past its time, so that the visible frames can
// leave the ring behind blank ones. The 30th call, index 29, finds count 29 and ends it.
TEST_F(AfterImageTest, TimedTrailTurnsBlankThenEndsWhenDrained) {
    Start(10, 20, 1, 1);
    std::vector<int32_t> results;
    for (int t = 0; t < 32; ++t) results.push_back(AfterImageRecord(&trail_, 0, float(t), 0, 1, 1, 0, 1));
    // Ends on the call that finds count + 1 reaching time + timegap x length = 30.
    for (int t = 0; t < 29; ++t) EXPECT_EQ(results[size_t(t)], 1) << t;
    EXPECT_EQ(results[29], 0);
    EXPECT_EQ(trail_.active, 0);
    EXPECT_EQ(results[30], 0);

    // While time lasts (count + 1 below 10) frames are visible, then blank.
    Start(10, 20, 1, 1);
    for (int t = 0; t < 12; ++t) {
        AfterImageRecord(&trail_, 0, 0, 0, 1, 1, 0, 1);
        // At index 8 the count plus one is 9, still below 10; at index 9 it is 10 and the frame is
        // stored blank. Slot and tick agree because the ring has not wrapped.
        EXPECT_EQ(trail_.frames[t].spriteSlot >= 0, t < 9) << t;
    }
    // Hit pause records without counting.
    int32_t count = trail_.count;
    AfterImageRecord(&trail_, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(trail_.count, count);
}

TEST_F(AfterImageTest, FacingLeftMirrorsOffsetAngleAndFlip) {
    // Flip bit 1 mirrors the x offset and turns the angle round, while bit 2 mirrors only the y
    // offset. With x 10, scale 2 and offset 3 that is 16 or 4; with y 20, scale 3 and offset -2 it
    // is 14 or 26.
    struct Case {
        int32_t action;  // 1: the frame is flipped itself
        int32_t flip;
        float x, angle;
        int32_t frameFlip;
    };
    const Case cases[] = {
        {0, 0, 10 + 2 * 3, 30, 0},
        {0, 1, 10 - 2 * 3, -30, 1},
        {1, 1, 10 - 2 * 3, -30, 0},
        {1, 2, 10 + 2 * 3, 30, 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(AnimInstChange(&source_, c.action), 1);
        AnimInstUpdate(&source_);
        Start(-1, 20, 1, 1);
        AfterImageRecord(&trail_, c.flip, 10, 20, 2, 3, 30, 1);
        const AfterImageFrame& f = trail_.frames[0];
        EXPECT_EQ(f.x, c.x) << c.action << "/" << c.flip;
        EXPECT_EQ(f.y, (c.flip & 2) ? 20 + 3 * 2 : 20 - 3 * 2) << c.action << "/" << c.flip;
        EXPECT_EQ(f.angle, c.angle) << c.action << "/" << c.flip;
        // The frame's own flip and the owner's combine by exclusive or: 1 with 1 gives 0, and 1
        // with 2 gives 3.
        EXPECT_EQ(f.flip, c.frameFlip) << c.action << "/" << c.flip;
        EXPECT_EQ(f.xScale, 2.0f);
        EXPECT_EQ(f.priority, 5);
    }
}

TEST_F(AfterImageTest, OlderCopiesStepTheirAddAndMultiply) {
    Start(-1, 20, 1, 1);
    trail_.palbright[0] = trail_.palbright[1] = trail_.palbright[2] = 30;
    trail_.palcontrast[0] = trail_.palcontrast[1] = 120;
    trail_.palcontrast[2] = 220;
    trail_.paladd[0] = trail_.paladd[1] = 10;
    trail_.paladd[2] = 25;
    trail_.palmul[0] = trail_.palmul[1] = trail_.palmul[2] = 0.65f;
    RecordTicks(4);
    std::vector<LayerDraw> d = Queued();
    ASSERT_EQ(d.size(), 4u);

    // The newest copy: the sprite's colours brightened and contrasted, no effect of its own.
    const Palette* first = d[0].overridePalette;
    ASSERT_NE(first, nullptr);
    const uint8_t* c = first->colours + 4;
    // Worked out, the three channels are 130 * 120 >> 8 = 60, 80 * 120 >> 8 = 37 and 230 * 220 >>
    // 8 = 197. The offset of 4 bytes skips to colour 1, the one the sprite uses.
    EXPECT_EQ(c[0], (100 + 30) * 120 >> 8);
    EXPECT_EQ(c[1], (50 + 30) * 120 >> 8);
    EXPECT_EQ(c[2], (200 + 30) * 220 >> 8);
    EXPECT_TRUE(PalFxEqual(&first->ownEffect, &kPalFxIdentity));
    const Palette* own = SprSetPaletteAt(sprites_, SprSetSpriteAt(sprites_, 0)->paletteSlot);
    EXPECT_EQ(own->colours[4], 100) << "the owner's palette is left alone";
    EXPECT_TRUE(PalFxEqual(&own->ownEffect, &kPalFxIdentity));

    // The n-th older one: n x paladd, 256 x palmul^n, over the newest's colours.
    for (size_t n = 1; n < d.size(); ++n) {
        const Palette* p = d[n].overridePalette;
        EXPECT_EQ(p->colours, first->colours);
        EXPECT_EQ(p->ownEffect.addR, 10 * int32_t(n));
        EXPECT_EQ(p->ownEffect.addB, 25 * int32_t(n));
        EXPECT_NEAR(p->ownEffect.mulG, 256.0 * std::pow(0.65, double(n)), 1.0) << n;
    }
    EXPECT_EQ(d[2].overridePalette->ownEffect.addG, 20);
    EXPECT_EQ(d[2].overridePalette->ownEffect.addB, 50);
    // Two steps of 0.65 make 256 * 0.4225 = 108.16, cut to 108.
    EXPECT_EQ(d[2].overridePalette->ownEffect.mulR, 108);
}

// Sums and powers over a full ring would overflow long before the last copy. The add stops at the
// int limits, the multiplier stays within 0 to 65536, and a factor that is not a number counts as
// 0.
TEST_F(AfterImageTest, RunawayFactorsAreHeldWithinRange) {
    Start(-1, kAfterImageCapacity, 1, 1);
    trail_.paladd[0] = INT_MAX;
    trail_.paladd[1] = INT_MIN;
    trail_.palmul[0] = 1000.0f;
    trail_.palmul[1] = -3.0f;
    trail_.palmul[2] = std::nanf("");
    RecordTicks(kAfterImageCapacity);
    std::vector<LayerDraw> d = Queued();
    ASSERT_EQ(d.size(), size_t(kAfterImageCapacity - 1));
    const PalFx& last = d.back().overridePalette->ownEffect;
    EXPECT_EQ(last.addR, INT_MAX);
    EXPECT_EQ(last.addG, INT_MIN);
    EXPECT_EQ(last.mulR, 65536);
    EXPECT_EQ(d[1].overridePalette->ownEffect.mulG, 0) << "a negative factor darkens";
    // The limit applies to each copy's result and is not carried into the next power: -3 gives 0
    // for the first older copy, yet its square gives 9 for the second.
    EXPECT_EQ(d[2].overridePalette->ownEffect.mulG, 256 * 9);
    EXPECT_EQ(last.mulB, 0) << "not a number";
}

TEST_F(AfterImageTest, TrailDrawsTheRecordedFramesTinted) {
    Start(-1, 20, 1, 1);
    trail_.paladd[0] = 40;
    trail_.palmul[0] = trail_.palmul[1] = trail_.palmul[2] = 0.5f;
    // Frames 4 pixels apart; the element offset puts them at x = 3 + 4t, y = 2 - 2.
    for (int t = 0; t < 4; ++t) AfterImageRecord(&trail_, 0, float(4 * t), 2.0f, 1, 1, 0, 1);
    // Called for its effect on layer_; the returned list is not needed. The copies are 2 pixels
    // wide and 4 apart, so none covers another.
    Queued();
    scene_.Clear();
    for (int32_t i = 0; i < layer_->draws->usedCount; ++i)
        SprLayerDrawEntry(*layer_->draws->At(layer_->order[size_t(i)]));
    const uint16_t newest = Rgb565Pack(100, 50, 200);
    EXPECT_EQ(scene_.At(15, 0), newest);
    EXPECT_EQ(scene_.At(11, 1), Rgb565Pack((100 + 40) / 2, 50 / 2, 200 / 2));
    EXPECT_EQ(scene_.At(7, 0), Rgb565Pack((100 + 80) / 4, 50 / 4, 200 / 4));
    EXPECT_EQ(scene_.At(3, 0), Rgb565Pack((100 + 120) / 8, 50 / 8, 200 / 8));
    EXPECT_EQ(scene_.At(2, 0), kFill);
    EXPECT_EQ(SprSetPaletteAt(sprites_, 0)->table[1], newest) << "the sprites' own table is unchanged";
}

TEST_F(AfterImageTest, NothingToDrawLeavesTheLayerEmpty) {
    EXPECT_TRUE(Queued().empty()) << "next == oldest";
    RecordTicks(6);
    trail_.active = 0;
    EXPECT_TRUE(Queued().empty()) << "inactive";
    trail_.active = 1;
    source_.layer = nullptr;
    // Called directly, since Queued would give the source a layer again.
    AfterImageDraw(&trail_, 0, 0, 10);
    EXPECT_EQ(layer_->draws->usedCount, 0) << "no layer to queue into";

    // Blank frames and frames of a sprite without palette are skipped without counting.
    Start(-1, 20, 1, 1);
    RecordTicks(5);
    // Slot 2 is made blank and slot 1 names a sprite the set does not have. Ticks 4, 3 and 0
    // remain, and the last gets priority 5 - 3 because skipped frames take no step.
    trail_.frames[2].spriteSlot = -1;
    trail_.frames[1].spriteSlot = 7;
    std::vector<LayerDraw> d = Queued(10);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].x, 4 + 3);
    EXPECT_EQ(d[1].x, 3 + 3);
    EXPECT_EQ(d[2].x, 0 + 3);
    EXPECT_EQ(d[2].priority, 5 - 3);
}

TEST_F(AfterImageTest, ReleaseFreesTheTrailForAnotherOwner) {
    int owner = 0;
    trail_.owner = &owner;
    RecordTicks(3);
    AfterImageRelease(&trail_);
    EXPECT_EQ(trail_.owner, nullptr);
    EXPECT_EQ(trail_.active, 0);
    EXPECT_EQ(trail_.source, nullptr);
    EXPECT_EQ(AfterImageRecord(&trail_, 0, 0, 0, 1, 1, 0, 1), 0);
    // Release has cleared the trail's source, so the draw must stop before it follows that
    // pointer.
    EXPECT_TRUE(Queued().empty());
    AfterImageRelease(nullptr);
}

// Fields set from outside may hold values the ring cannot use. A length beyond the capacity is cut
// to it, next comes back into range, and the gaps 0 and -3 act as 1, so a full ring of capacity -
// 1 copies is drawn.
TEST_F(AfterImageTest, HandSetRingBoundsNeverIndexOutside) {
    trail_.length = 500;
    trail_.next = 70;
    trail_.timegap = 0;
    trail_.framegap = -3;
    RecordTicks(200);
    EXPECT_LT(trail_.next, kAfterImageCapacity);
    EXPECT_EQ(Queued().size(), size_t(kAfterImageCapacity - 1));
}

}  // namespace
