// The engine's blitters against the plain reference: for tables of sprites,
// positions, clips, scales, angles, flips and every blend, both must leave
// exactly the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/render/blit_simd.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "tests/support/blit_reference.h"

namespace {

// Size and axis of a test sprite, in the order RefRandomSprite takes them.
struct SpriteShape {
    int32_t width, height, axisX, axisY;
};

// Small and odd sizes, axes inside, on the edge of and outside the sprite.
const SpriteShape kShapes[] = {
    {1, 1, 0, 0}, {7, 5, 3, 2}, {10, 10, 5, 9}, {33, 17, -4, 20}, {64, 48, 32, 47}, {3, 40, 1, 0},
};

// The blends a family of blitters is tried with: 14 shared ones, plus opaque and three shadow
// colours on request. The two numbers of AddAlpha are the source and destination weights, with 256
// as full weight. Several pairs are there because the engine is expected to take a special route
// for them, so removing one can leave a route untested.
std::vector<RefBlend> Blends(bool opaque, bool shadow) {
    std::vector<RefBlend> out = {
        {RefKind::Normal},
        {RefKind::Add},
        {RefKind::Sub},
        {RefKind::AddAlpha, 256, 0},    // routed to normal
        {RefKind::AddAlpha, 256, 256},  // routed to add
        {RefKind::AddAlpha, 0, 256},    // draws nothing
        {RefKind::AddAlpha, 128, 128},  // halving masks
        {RefKind::AddAlpha, 100, 100},  // no cap
        {RefKind::AddAlpha, 200, 200},  // capped
        {RefKind::AddAlpha, 256, 128},  // add1
        {RefKind::AddAlpha, 64, 0},     // no destination term
        {RefKind::AddAlpha, 77, 256},   // full destination
        {RefKind::AddAlpha, 300, -20},  // out of range, as content may give
        {RefKind::AddAlpha, -50, 400},
    };
    if (opaque) out.push_back({RefKind::Opaque});
    if (shadow) {
        out.push_back({RefKind::Shadow, 256, 0, 0x0821});
        out.push_back({RefKind::Shadow, 256, 0, 0xFFFF});
        out.push_back({RefKind::Shadow, 256, 0, 0});
    }
    return out;
}

std::string Describe(const RefBlend& b) {
    std::ostringstream o;
    // Indexed by the value of RefKind, so the order must follow that enum; a kind added in the
    // middle would shift the names after it.
    const char* names[] = {"normal", "opaque", "add", "sub", "addalpha", "shadow"};
    o << names[int(b.kind)];
    if (b.kind == RefKind::AddAlpha) o << "(" << b.sourceAlpha << "," << b.destAlpha << ")";
    // The colour prints in decimal: 0x0821 appears as 2081.
    if (b.kind == RefKind::Shadow) o << "(" << b.colour << ")";
    return o.str();
}

// One sprite and one frame held both as engine records and as reference images.
class Harness {
public:
    // The engine records are built from the arguments here, once. A change to the sprite or frame
    // must be made before the harness is constructed, or neither side will see it.
    Harness(const RefSprite& sprite, const RefFrame& frame)
        : sprite_(sprite), frame_(frame), set_(RefMakeSpriteSet(sprite)), target_(RefMakeTarget(frame)) {}
    // Target is global and outlives the harness, so it goes back to its default once the frame is
    // freed; otherwise it could go on describing that memory.
    ~Harness() {
        SprSetFree(set_);
        SprSetFree(target_);
        Target = RenderTarget{};
    }
    // The destructor frees set_ and target_, so a copy would free them a second time.
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Draws with both from the same starting frame; false when the engine has
    // no such blitter. A difference is reported with the description.
    bool Run(const std::function<bool(SpriteSet*)>& fast,
             const std::function<void(RefFrame&, const RefSprite&)>& ref,
             const std::function<std::string()>& what) {
        // The target is refilled from frame_ before each draw, so draws do not pile up and a
        // reported difference belongs to one draw alone. The single copy relies on the target's
        // rows lying end to end, as they do in frame_.pixels.
        auto* pixels = static_cast<uint16_t*>(SprSetSpriteAt(target_, 0)->data);
        std::memcpy(pixels, frame_.pixels.data(), frame_.pixels.size() * sizeof(uint16_t));
        // Leaves before the counters are touched, so a blitter the engine lacks counts neither as
        // a run nor as an unchanged frame.
        if (!fast(set_)) return false;
        RefFrame expect = frame_;
        ref(expect, sprite_);
        std::vector<uint16_t> got = RefTargetPixels(target_);
        ++runs;
        ++totalRuns;
        // Compared with the starting frame, not the reference: this counts draws that touched
        // something, whether or not they were right. A draw wholly outside the clip leaves both
        // sides equal and would prove little.
        if (got != frame_.pixels) {
            ++changed;
            ++totalChanged;
        }
        int64_t d = RefFirstDifference(got, expect.pixels);
        // A negative d means the frames agree. Only the first ten differences of a harness are
        // printed, though failures goes on counting. The index turns back into a position by the
        // frame width: 163 in a frame 80 wide is (3, 2). The description is built only here, so
        // callers pay nothing for it on draws that match.
        if (d >= 0 && failures++ < 10) {
            ADD_FAILURE() << what() << ": first difference at (" << d % frame_.width << ", "
                          << d / frame_.width << "): got 0x" << std::hex << got[size_t(d)] << ", reference 0x"
                          << expect.pixels[size_t(d)];
        }
        // True means that a blitter was there to compare, even when the frames differed.
        return true;
    }

    // Counts for this harness alone; failures also limits how many differences it prints.
    int runs = 0;
    int changed = 0;
    int failures = 0;
    // Across every harness of a test: enough draws must touch the frame for
    // the comparison to mean something.
    static inline int totalRuns = 0;
    static inline int totalChanged = 0;

private:
    // Copies, since the tests pass temporaries. Both stay as they were given: the reference draws
    // into a copy of frame_.
    RefSprite sprite_;
    RefFrame frame_;
    SpriteSet* set_;
    SpriteSet* target_;
};

// With clip 1 the four margins all differ, so a blitter that mixes up two edges gives a different
// frame. A frame of 80 by 60 gets left 5, top 7, right 69 and bottom 51. The smallest frame used,
// 20 by 20, still leaves an area, from 5, 7 to 9, 11. With any other value the clip stays as
// RefRandomFrame made it.
RefFrame FrameWithClip(std::mt19937& rng, int32_t w, int32_t h, int clip) {
    RefFrame f = RefRandomFrame(rng, w, h);
    if (clip == 1) {
        f.clipLeft = 5;
        f.clipTop = 7;
        f.clipRight = w - 11;
        f.clipBottom = h - 9;
    }
    return f;
}

// Every test runs on each vector path the processor has.
class BlitDiff : public ::testing::TestWithParam<BlitPath> {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so neither the sine table nor the totals are
        // touched for a path the processor lacks.
        if (!BlitPathSet(GetParam())) GTEST_SKIP() << "this processor lacks the path";
        ASSERT_EQ(GfxInitSineTable(), 1);
        // The totals are static and would otherwise still hold the draws of the test before.
        Harness::totalRuns = 0;
        Harness::totalChanged = 0;
    }
    void TearDown() override {
        // The chosen path is global, so it is put back even after a skipped test.
        BlitPathSet(BlitPathBest());
        // A skipped test made no draws and no sine table; going on would judge the totals of an
        // earlier test and free a table that was not set up.
        if (IsSkipped()) return;
        // More than an eighth of the draws must change the frame: of 800, at least 101. A test
        // whose draws were all refused fails as well, as 0 is not greater than 0.
        EXPECT_GT(Harness::totalChanged, Harness::totalRuns / 8) << "of " << Harness::totalRuns << " draws";
        GfxFreeSineTable();
    }
};

// Gives each path a readable test suffix. The array is indexed by the path's value, so its order
// must match the enum.
std::string PathName(const ::testing::TestParamInfo<BlitPath>& info) {
    const char* const names[] = {"Sse2", "Avx2", "Avx512"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Paths, BlitDiff, ::testing::Values(kBlitPathSse2, kBlitPathAvx2, kBlitPathAvx512),
                         PathName);

// Each shape and clip gets one random sprite and frame, then 4 flips, 15 blends and 36 positions:
// 2160 draws, and 25920 for the whole test.
TEST_P(BlitDiff, UnscaledEveryKindFlipAndEdge) {
    // A fixed seed repeats the same pictures on each run, so a reported draw can be found again.
    std::mt19937 rng(11);
    // The positions run from left of and above the 80 by 60 frame, across its edges, to beyond its
    // right and bottom.
    const int32_t xs[] = {-100, -3, 1, 40, 78, 90};
    const int32_t ys[] = {-100, -4, 2, 30, 57, 70};
    const auto blends = Blends(true, false);
    for (const SpriteShape& shape : kShapes) {
        for (int clip = 0; clip < 2; ++clip) {
            Harness h(RefRandomSprite(rng, shape.width, shape.height, shape.axisX, shape.axisY),
                      FrameWithClip(rng, 80, 60, clip));
            for (int flip = 0; flip < 4; ++flip) {
                // Bit 0 of flip mirrors horizontally and bit 1 vertically, so 3 does both.
                const bool fh = flip & 1, fv = flip & 2;
                for (const RefBlend& b : blends) {
                    for (int32_t x : xs) {
                        for (int32_t y : ys) {
                            h.Run([&](SpriteSet* set) { return FastBlitUnscaled(set, b, fh, fv, x, y); },
                                  [&](RefFrame& f, const RefSprite& s) {
                                      RefBlitUnscaled(f, s, b, fh, fv, x, y);
                                  },
                                  [&] {
                                      std::ostringstream o;
                                      o << "unscaled " << shape.width << "x" << shape.height << " flip "
                                        << flip << " " << Describe(b) << " at " << x << "," << y << " clip "
                                        << clip;
                                      return o.str();
                                  });
                        }
                    }
                }
            }
        }
    }
}

TEST_P(BlitDiff, ScaledEveryKindFlipAndEdge) {
    std::mt19937 rng(12);
    // Mostly fractions, because both sides must round part pixels to the same column and row.
    const float xs[] = {-100.5f, -3.3f, 0.5f, 40.7f, 78.2f};
    const float ys[] = {-90.25f, -4.6f, 2.5f, 30.3f, 57.75f};
    struct Scale {
        float x, y;
    };
    // The last pair is almost 1: a 33 by 17 sprite becomes about 33.01 by 16.99, where a shortcut
    // for unscaled drawing or a small rounding error would show.
    const Scale scales[] = {{0.5f, 0.5f}, {1.37f, 2.0f}, {2.0f, 2.0f}, {1.0004f, 0.9997f}};
    const auto blends = Blends(true, true);
    const SpriteShape shapes[] = {{10, 10, 5, 9}, {33, 17, -4, 20}, {7, 5, 3, 2}};
    for (const SpriteShape& shape : shapes) {
        Harness h(RefRandomSprite(rng, shape.width, shape.height, shape.axisX, shape.axisY),
                  FrameWithClip(rng, 80, 60, 1));
        for (int flip = 0; flip < 4; ++flip) {
            const bool fh = flip & 1, fv = flip & 2;
            for (const RefBlend& b : blends) {
                for (const Scale& sc : scales) {
                    // The scaled blitters take the size on the frame, not a factor: 10 by 10 at
                    // 1.37 and 2 becomes 13.7 by 20.
                    const float dw = shape.width * sc.x, dh = shape.height * sc.y;
                    for (float x : xs) {
                        for (float y : ys) {
                            h.Run(
                                [&](SpriteSet* set) { return FastBlitScaled(set, b, fh, fv, x, y, dw, dh); },
                                [&](RefFrame& f, const RefSprite& s) {
                                    RefBlitScaled(f, s, b, fh, fv, x, y, dw, dh);
                                },
                                [&] {
                                    std::ostringstream o;
                                    o << "scaled " << shape.width << "x" << shape.height << " flip " << flip
                                      << " " << Describe(b) << " at " << x << "," << y << " size " << dw
                                      << "x" << dh;
                                    return o.str();
                                });
                        }
                    }
                }
            }
        }
    }
}

TEST_P(BlitDiff, ScaledSizes) {
    std::mt19937 rng(13);
    // The ends matter most: at 0.05 the 1 by 1 sprite covers a twentieth of a pixel and may draw
    // nothing, and at 7.5 the 64 by 48 one becomes 480 by 360, far larger than the frame.
    const float scales[] = {0.05f, 0.3f, 0.5f, 0.9f, 1.0f, 1.37f, 2.0f, 3.1f, 7.5f};
    const float positions[][2] = {{0, 0},         {10.5f, 10.5f},  {20.49f, 5.51f}, {3.7f, 40.2f},
                                  {60.0f, 59.0f}, {-20.3f, 12.0f}, {79.9f, -10.1f}};
    for (const SpriteShape& shape : kShapes) {
        Harness h(RefRandomSprite(rng, shape.width, shape.height, shape.axisX, shape.axisY, 40),
                  FrameWithClip(rng, 80, 60, 0));
        for (int flip = 0; flip < 4; ++flip) {
            const bool fh = flip & 1, fv = flip & 2;
            for (float sx : scales) {
                for (float sy : scales) {
                    for (const auto& p : positions) {
                        const float dw = shape.width * sx, dh = shape.height * sy;
                        // Two blends are enough to vary here, as sizes multiply quickly: 81 scale
                        // pairs, 4 flips, 7 positions and 2 blends make 4536 draws a shape. A
                        // tenth scale would raise the pairs to 100.
                        for (const RefBlend& b :
                             {RefBlend{RefKind::Normal}, RefBlend{RefKind::AddAlpha, 90, 160}}) {
                            h.Run(
                                [&](SpriteSet* set) {
                                    return FastBlitScaled(set, b, fh, fv, p[0], p[1], dw, dh);
                                },
                                [&](RefFrame& f, const RefSprite& s) {
                                    RefBlitScaled(f, s, b, fh, fv, p[0], p[1], dw, dh);
                                },
                                [&] {
                                    std::ostringstream o;
                                    o << "scaled " << shape.width << "x" << shape.height << " flip " << flip
                                      << " " << Describe(b) << " at " << p[0] << "," << p[1] << " size " << dw
                                      << "x" << dh;
                                    return o.str();
                                });
                        }
                    }
                }
            }
        }
    }
}

TEST_P(BlitDiff, RotatedEveryKindFormAngleAndEdge) {
    std::mt19937 rng(14);
    // Quarter turns, angles just short of them, a negative one and one past two full turns, so
    // that both the exact cases and the wrapping of the angle are compared.
    const float angles[] = {0,   0.1f,   30,  45,     89.9f,  90,  137.3f,
                            180, 225.7f, 270, 300.5f, 359.9f, -30, 720.5f};
    struct Pair {
        float a, b;
    };
    const Pair scales[] = {{1, 1}, {1.5f, 0.7f}, {0.4f, 0.4f}};
    // The second pair of scales goes to the blitters apart from the first and is not multiplied in
    // here, so both sides must combine the two in the same way.
    const Pair seconds[] = {{1, 1}, {2, 1}, {0.7f, 1.3f}};
    const Pair positions[] = {{40, 30}, {40.5f, 29.5f}, {2.2f, 30}, {78, 58.6f}, {40, -3}};
    std::vector<RefBlend> blends = {{RefKind::Normal},
                                    {RefKind::Add},
                                    {RefKind::Sub},
                                    {RefKind::AddAlpha, 128, 128},
                                    {RefKind::AddAlpha, 200, 200},
                                    {RefKind::AddAlpha, 256, 0},
                                    {RefKind::AddAlpha, 0, 256},
                                    {RefKind::Shadow, 256, 0, 0x0821}};
    // The axis lies in the middle, outside the sprite and on its corner.
    const SpriteShape shapes[] = {{10, 10, 5, 5}, {33, 17, -4, 20}, {20, 10, 0, 0}};
    for (const SpriteShape& shape : shapes) {
        Harness h(RefRandomSprite(rng, shape.width, shape.height, shape.axisX, shape.axisY),
                  FrameWithClip(rng, 80, 60, 1));
        // The turned blitters take one mirror flag instead of two flips, so there are two cases
        // and not four.
        for (int mirror = 0; mirror < 2; ++mirror) {
            for (float angle : angles) {
                for (const Pair& sc : scales) {
                    for (const Pair& s2 : seconds) {
                        for (const Pair& p : positions) {
                            for (const RefBlend& b : blends) {
                                h.Run(
                                    [&](SpriteSet* set) {
                                        return FastBlitRotated(set, b, mirror, p.a, p.b, angle, sc.a, sc.b,
                                                               s2.a, s2.b);
                                    },
                                    [&](RefFrame& f, const RefSprite& s) {
                                        RefBlitRotated(f, s, b, mirror, p.a, p.b, angle, sc.a, sc.b, s2.a,
                                                       s2.b);
                                    },
                                    [&] {
                                        std::ostringstream o;
                                        o << "rotated " << shape.width << "x" << shape.height << " mirror "
                                          << mirror << " " << Describe(b) << " angle " << angle << " scales "
                                          << sc.a << "," << sc.b << " second " << s2.a << "," << s2.b
                                          << " at " << p.a << "," << p.b;
                                        return o.str();
                                    });
                            }
                        }
                    }
                }
            }
        }
    }
}

// Sprite rows wider than the vector paths' blocks, unscaled: rows of solid
// colour, rows with holes, rows with transparent stretches longer than a
// block, each cut at every edge of the clip.
TEST_P(BlitDiff, UnscaledWideRows) {
    std::mt19937 rng(18);
    RefSprite sprite = RefRandomSprite(rng, 333, 90, 100, 40, 0);
    for (int32_t y = 0; y < sprite.height; ++y) {
        uint8_t* row = sprite.pixels.data() + size_t(y) * size_t(sprite.width);
        // Clears columns 70 to 199, a gap of 130 pixels.
        if (y % 4 == 1) std::fill(row + 70, row + 200, 0);
        if (y % 4 == 2) {
            // Single holes, the first in columns 0 to 8 and the next ones 1 to 40 columns apart.
            // The 1 added to the step keeps the loop moving when the random part is 0. Rows 0 and
            // 3 of each four stay as generated.
            for (int32_t x = int32_t(rng() % 9); x < sprite.width; x += 1 + int32_t(rng() % 40)) row[x] = 0;
        }
    }
    // Built only after the holes are cut, since the harness copies the sprite. The clip runs from
    // 5, 7 to 689, 191.
    Harness h(sprite, FrameWithClip(rng, 700, 200, 1));
    const auto blends = Blends(true, false);
    const int32_t xs[] = {-150, 3, 101, 350, 604, 690};
    for (int flip = 0; flip < 4; ++flip) {
        const bool fh = flip & 1, fv = flip & 2;
        for (const RefBlend& b : blends) {
            for (int32_t x : xs) {
                for (int32_t y : {-20, 60, 170}) {
                    h.Run([&](SpriteSet* set) { return FastBlitUnscaled(set, b, fh, fv, x, y); },
                          [&](RefFrame& f, const RefSprite& s) { RefBlitUnscaled(f, s, b, fh, fv, x, y); },
                          [&] {
                              std::ostringstream o;
                              o << "wide unscaled flip " << flip << " " << Describe(b) << " at " << x << ","
                                << y;
                              return o.str();
                          });
                }
            }
        }
    }
}

// Pictures larger than the tiles the turned blitters draw in, and wide
// spans for the scaled strips.
TEST_P(BlitDiff, LargePictures) {
    std::mt19937 rng(16);
    Harness h(RefRandomSprite(rng, 300, 170, 140, 90, 30), FrameWithClip(rng, 1300, 500, 1));
    const std::vector<RefBlend> blends = {{RefKind::Normal}, {RefKind::AddAlpha, 100, 150}};
    for (const RefBlend& b : blends) {
        for (int mirror = 0; mirror < 2; ++mirror) {
            // One angle from each quarter of the circle.
            for (float angle : {17.0f, 101.5f, 222.0f, 333.3f}) {
                h.Run(
                    [&](SpriteSet* set) {
                        return FastBlitRotated(set, b, mirror, 640, 250, angle, 1.3f, 1.7f, 2.1f, 1);
                    },
                    [&](RefFrame& f, const RefSprite& s) {
                        RefBlitRotated(f, s, b, mirror, 640, 250, angle, 1.3f, 1.7f, 2.1f, 1);
                    },
                    [&] { return "large rotated " + Describe(b) + " angle " + std::to_string(angle); });
            }
        }
        for (int flip = 0; flip < 4; ++flip) {
            const bool fh = flip & 1, fv = flip & 2;
            // From 210 by 119 at 0.7 to 1290 by 731 at 4.3, which is taller than the frame, so the
            // clip cuts the picture.
            for (float scale : {2.0f, 4.3f, 0.7f}) {
                const float dw = 300 * scale, dh = 170 * scale;
                h.Run([&](SpriteSet* set) { return FastBlitScaled(set, b, fh, fv, 600.5f, 260.2f, dw, dh); },
                      [&](RefFrame& f, const RefSprite& s) {
                          RefBlitScaled(f, s, b, fh, fv, 600.5f, 260.2f, dw, dh);
                      },
                      [&] { return "large scaled " + Describe(b) + " scale " + std::to_string(scale); });
            }
        }
    }
}

// A target too large for the caches is written with streaming stores on long
// solid spans; the frame must not change for it.
TEST_P(BlitDiff, StreamingTarget) {
    std::mt19937 rng(17);
    RefSprite wide = RefRandomSprite(rng, 1500, 40, 3, 5, 0);
    // 4096 by 2048 pixels of two bytes make 16 MiB. The frame is copied for each draw, which is
    // why this test makes only 27 of them.
    Harness h(wide, FrameWithClip(rng, 4096, 2048, 1));
    const std::vector<RefBlend> blends = {{RefKind::Normal}, {RefKind::Opaque}, {RefKind::AddAlpha, 90, 120}};
    for (const RefBlend& b : blends) {
        for (int flip = 0; flip < 4; ++flip) {
            const bool fh = flip & 1, fv = flip & 2;
            h.Run([&](SpriteSet* set) { return FastBlitUnscaled(set, b, fh, fv, 1001, 999); },
                  [&](RefFrame& f, const RefSprite& s) { RefBlitUnscaled(f, s, b, fh, fv, 1001, 999); },
                  [&] { return "streamed unscaled " + Describe(b) + " flip " + std::to_string(flip); });
            // 3000 by 80 is exactly twice the sprite, but at a fractional position.
            h.Run([&](SpriteSet* set) { return FastBlitScaled(set, b, fh, fv, 7.3f, 1000.6f, 3000, 80); },
                  [&](RefFrame& f, const RefSprite& s) {
                      RefBlitScaled(f, s, b, fh, fv, 7.3f, 1000.6f, 3000, 80);
                  },
                  [&] { return "streamed scaled " + Describe(b) + " flip " + std::to_string(flip); });
        }
        // Outside the flip loop, because turned drawing has no flips to go through. For a blend
        // the engine cannot turn, Run returns false and the draw is left out of the totals.
        h.Run([&](SpriteSet* set) { return FastBlitRotated(set, b, true, 2000, 1000, 3, 1.5f, 1, 1, 1); },
              [&](RefFrame& f, const RefSprite& s) {
                  RefBlitRotated(f, s, b, true, 2000, 1000, 3, 1.5f, 1, 1, 1);
              },
              [&] { return "streamed rotated " + Describe(b); });
    }
}

// Random draws over the whole family with a fixed seed.
TEST_P(BlitDiff, RandomDraws) {
    std::mt19937 rng(15);
    // Each call advances the shared generator, so adding or moving one changes all the cases after
    // it.
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto blends = Blends(true, true);
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 1 + int32_t(rng() % 40), hgt = 1 + int32_t(rng() % 40);
        // The axis falls between -10 and 49, often outside the sprite. The cast comes before the
        // subtraction because the generator's values are unsigned and would wrap below zero.
        const int32_t ax = int32_t(rng() % 60) - 10, ay = int32_t(rng() % 60) - 10;
        // Kept in a variable, as the draws below take their range of positions from its size.
        RefFrame frame =
            FrameWithClip(rng, 20 + int32_t(rng() % 60), 20 + int32_t(rng() % 60), int(rng() % 2));
        Harness h(RefRandomSprite(rng, w, hgt, ax, ay, int32_t(rng() % 256)), frame);
        for (int k = 0; k < 100; ++k) {
            const RefBlend b = blends[rng() % blends.size()];
            const bool fh = rng() & 1, fv = rng() & 1;
            const float x = uniform(-30, float(frame.width + 30)), y = uniform(-30, float(frame.height + 30));
            // 0 draws unscaled, 1 scaled and 2 turned.
            const int family = int(rng() % 3);
            // Angle and scales are drawn for every family, even those that do not use them, so
            // each case makes the same calls on the generator and the family does not shift the
            // later ones.
            float a = uniform(-400, 800), sx = uniform(0.05f, 4), sy = uniform(0.05f, 4);
            float s2x = uniform(0.2f, 3), s2y = uniform(0.2f, 3);
            // About one draw in four gets an exact quarter turn, which a random float would hardly
            // ever hit. Division cuts toward zero: 200.7 becomes 180 and -100.5 becomes -90.
            if (rng() % 4 == 0) a = float(int(a) / 90 * 90);
            // Holds references to this draw's values, which is enough because Run calls it before
            // returning.
            auto what = [&] {
                std::ostringstream o;
                o << "random round " << round << " draw " << k << " family " << family << " " << Describe(b)
                  << " at " << x << "," << y << " flips " << fh << fv << " scales " << sx << "," << sy
                  << " angle " << a << " second " << s2x << "," << s2y;
                return o.str();
            };
            if (family == 0) {
                // The cast drops the fraction toward zero, so -3.7 draws at -3, while the
                // description prints the uncut position.
                const int32_t ix = int32_t(x), iy = int32_t(y);
                h.Run([&](SpriteSet* set) { return FastBlitUnscaled(set, b, fh, fv, ix, iy); },
                      [&](RefFrame& f, const RefSprite& s) { RefBlitUnscaled(f, s, b, fh, fv, ix, iy); },
                      what);
            } else if (family == 1) {
                const float dw = w * sx, dh = hgt * sy;
                h.Run([&](SpriteSet* set) { return FastBlitScaled(set, b, fh, fv, x, y, dw, dh); },
                      [&](RefFrame& f, const RefSprite& s) { RefBlitScaled(f, s, b, fh, fv, x, y, dw, dh); },
                      what);
            } else {
                // Only fh is used, as the mirror flag; the second flip in the description has no
                // effect on turned draws.
                h.Run([&](SpriteSet* set) { return FastBlitRotated(set, b, fh, x, y, a, sx, sy, s2x, s2y); },
                      [&](RefFrame& f, const RefSprite& s) {
                          RefBlitRotated(f, s, b, fh, x, y, a, sx, sy, s2x, s2y);
                      },
                      what);
            }
        }
    }
}

}  // namespace
