// The fight screen's pictures and sounds (lifebars, powerbars, the timer,
// face frames, win icons, the big words of a round) and the common effects
// every fight shares: hit and guard sparks, the super-pause flash, dust, and
// the sounds of blows.
#include <cmath>

#include "tools/authoring/effects.h"
#include "tools/authoring/lettering.h"
#include "tools/authoring/synth.h"
#include "tools/authoring/system/system.h"

namespace {

// Draws pictures as palette indices and synthesises sounds, gathering both in an ArtSet:
// FightArtMake for the fight screen, SparksArtMake for the shared effects. Each set has its own
// palette, and a ramp names the index range that the palette function fills and the drawing
// helpers paint with, so the two must agree. The helpers return a Canvas or a finished Cut, which
// the add lambdas file under a group and number. FightDefText and SparksAnimText refer to the art
// by those numbers, so a change here needs the same change there.
constexpr uint8_t kInk = 1;
constexpr Ramp kFrame{16, 16};  // bar frames: steel
constexpr Ramp kLife{32, 16};   // life: red through amber to green
constexpr Ramp kHurt{48, 8};    // the red part
constexpr Ramp kEmpty{56, 8};   // empty bars
constexpr Ramp kPower{64, 16};  // power: deep to bright blue
constexpr Ramp kGold{80, 16};   // words, the timer
constexpr Ramp kIcon{96, 16};   // win icons
// The ramps of the fight palette adjoin without overlapping, from 16 up to 127. Widening one means
// moving those after it, or two materials would share colours.
constexpr Ramp kRedWord{112, 16};

PaletteBuild FightPalette() {
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x0a0810));
    PaletteRamp(&p, kFrame.first, kFrame.count, Hex(0x7a7e96));
    // The life ramp is filled in two halves, entries 32 to 39 from red to amber and 40 to 47 from
    // amber to green. The halves are written as 8, so they have to change along with kLife.count.
    PaletteBlend(&p, kLife.first, 8, Hex(0xb03018), Hex(0xf0c020));
    PaletteBlend(&p, kLife.first + 8, 8, Hex(0xf0c828), Hex(0x60e040));
    PaletteBlend(&p, kHurt.first, kHurt.count, Hex(0x801010), Hex(0xff4030));
    PaletteBlend(&p, kEmpty.first, kEmpty.count, Hex(0x100c18), Hex(0x2a2436));
    PaletteBlend(&p, kPower.first, kPower.count, Hex(0x10207a), Hex(0x90e8ff));
    PaletteRamp(&p, kGold.first, kGold.count, Hex(0xe0a830));
    PaletteRamp(&p, kIcon.first, kIcon.count, Hex(0x40a0d0));
    PaletteRamp(&p, kRedWord.first, kRedWord.count, Hex(0xe03828));
    return p;
}

// The hole lies 4 pixels in from each side, so a frame is made 8 larger than the bar it holds:
// Frame(232, 22) leaves 224 by 14. The outer shape is a little wider at the bottom than at the
// top.
Canvas Frame(int width, int height) {
    Canvas c = CanvasMake(width, height);
    Paint edge;
    edge.ramp = kFrame;
    DrawPolygon(
        &c, {{2, 1}, {float(width - 2), 1}, {float(width - 1), float(height - 1)}, {1, float(height - 1)}},
        edge);
    Paint hole;
    hole.ramp = kEmpty;
    hole.flatStep = 0;
    DrawPolygon(
        &c, {{4, 4}, {float(width - 4), 4}, {float(width - 4), float(height - 4)}, {4, float(height - 4)}},
        hole);
    CanvasOutline(&c, kInk);
    return c;
}

// A bar of colour; `gradient` runs the ramp along its length.
Canvas Bar(int width, int height, Ramp ramp, bool gradient) {
    Canvas c = CanvasMake(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are brightest about a third of the way down, which makes the bar look rounded. With
        // height 14 the peak is at 4.9, so row 5 gets 0.99, row 0 gets 0.65 and row 13 gets 0.42.
        float shade = 1.0f - std::abs(float(y) - float(height) * 0.35f) / float(height);
        for (int x = 0; x < width; ++x) {
            // Position along the bar gives three quarters of the value and the row's shade the
            // rest. On row 5 of a bar 14 high, t runs from about 0.25 at the left to almost 1 at
            // the right. A gradient needs a width of at least 2, since it divides by width - 1.
            float t = gradient ? (float(x) / float(width - 1)) * 0.75f + shade * 0.25f : shade;
            int s = int(std::floor(t * float(ramp.count) - 0.5f + DitherAt(x, y)));
            // Keeps the dithered step inside the ramp. Without the clamp, step 16 of kLife would
            // be index 48, the first colour of kHurt.
            s = s < 0 ? 0 : s >= ramp.count ? ramp.count - 1 : s;
            PutPixel(&c, x, y, uint8_t(ramp.first + s));
        }
    }
    return c;
}

// Low enough to sit above the training menu's box, which starts 30 pixels
// from the top of the screen.
Canvas TimerDisc() {
    // The rim covers rows 1 to 27 of the 29, which leaves room for the outline. FightArtMake puts
    // the axis at the top middle, 38, 0, so the disc hangs from the position that the [Time]
    // section gives it.
    Canvas c = CanvasMake(76, 29);
    Paint rim;
    rim.ramp = kFrame;
    DrawEllipse(&c, Point{38, 14}, 36, 13, 0, rim);
    Paint inside;
    inside.ramp = kEmpty;
    inside.flatStep = 1;
    DrawEllipse(&c, Point{38, 14}, 31, 9, 0, inside);
    CanvasOutline(&c, kInk);
    return c;
}

// The canvas is made roomier than the lettering, to hold the slant and the strokes. For a cap
// height of 72 it is 115 high, with the text placed at 93.6. The spare room doesn't shift the word
// on screen, because the axis is set from the cut picture afterwards.
Canvas Word(const std::string& text, float capHeight, float weight, Ramp ramp) {
    LetterStyle s;
    s.capHeight = capHeight;
    s.weight = weight;
    s.slant = 0.12f;
    s.spacing = capHeight * 0.12f;
    s.ramp = ramp;
    s.ink = kInk;
    Canvas c = CanvasMake(int(LetteringWidth(text, s)) + int(capHeight) + 20, int(capHeight * 1.6f));
    DrawLettering(&c, text, 8, capHeight * 1.3f, s);
    return c;
}

// The kind must be 0 to 8, as it indexes the nine letters of marks. The order is that of the icon
// keys in [WinIcon], from n at 0 to perfect at 8. Kinds 3 and 6 get a dark disc, and 8 a gold one
// with a burst, drawn before the letter so that the letter stays on top.
Canvas IconOf(int kind) {
    Canvas c = CanvasMake(16, 16);
    Paint p;
    p.ramp = kind == 8 ? kGold : kind == 3 || kind == 6 ? kEmpty : kIcon;
    p.bias = float(kind % 3) * 0.1f;
    DrawEllipse(&c, Point{8, 8}, 6.5f, 6.5f, 0, p);
    if (kind == 8) DrawBurst(&c, Point{8, 8}, 1.5f, 6, 5, 0, kGold);
    const char* marks = "NSHCTXDMP";
    LetterStyle s;
    s.capHeight = 6;
    s.weight = 0.8f;
    s.spacing = 0;
    s.ramp = kFrame;
    s.ink = 0;
    std::string mark(1, marks[kind]);
    // Half the letter's measured width is taken off the centre, so that narrow and wide letters
    // both sit in the middle of the disc.
    DrawLettering(&c, mark, 8 - LetteringWidth(mark, s) / 2, 11, s);
    CanvasOutline(&c, kInk);
    return c;
}

// The two strokes cross at 16, 16, the same point FightArtMake gives as the axis. The teammate
// ko.offset of 16, 16 then centres the cross on the small face frame.
Canvas KoMark() {
    Canvas c = CanvasMake(32, 32);
    Paint p;
    p.ramp = kRedWord;
    DrawLimb(&c, Point{6, 6}, 3, Point{26, 26}, 3, p);
    DrawLimb(&c, Point{26, 6}, 3, Point{6, 26}, 3, p);
    CanvasOutline(&c, kInk);
    return c;
}

// The common effects' palette.
constexpr Ramp kFlash{16, 24};  // white-hot to orange
constexpr Ramp kGuard{40, 16};  // guard: cold blue
constexpr Ramp kSuper{56, 16};  // super: violet to white
// These ramps reuse index numbers of the fight palette for other colours: 64 is power blue there
// and part of kSuper here. A helper must therefore take ramps of the set it draws for.
constexpr Ramp kDust{72, 12};

PaletteBuild SparksPalette() {
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x100c10));
    PaletteBlend(&p, kFlash.first, 12, Hex(0x501004), Hex(0xff9830));
    PaletteBlend(&p, kFlash.first + 12, 12, Hex(0xffa030), Hex(0xfffff0));
    PaletteBlend(&p, kGuard.first, kGuard.count, Hex(0x081848), Hex(0xe0f8ff));
    PaletteBlend(&p, kSuper.first, kSuper.count, Hex(0x200840), Hex(0xfff0ff));
    PaletteBlend(&p, kDust.first, kDust.count, Hex(0x403428), Hex(0xc8b8a0));
    return p;
}

// The canvas leaves 12 pixels beyond the rays on each side, and the axis is its centre, so frames
// of different sizes stay centred on the same point. A ring of 0 draws none; otherwise it goes
// down first, under the rays.
Cut Spark(float inner, float outer, int rays, float turn, Ramp ramp, float ring) {
    Canvas c = CanvasMake(int(outer * 2 + 24), int(outer * 2 + 24));
    Point o{float(c.width) / 2, float(c.height) / 2};
    if (ring > 0) DrawRing(&c, o, ring, 3, ramp);
    DrawBurst(&c, o, inner, outer, rays, turn, ramp);
    return CanvasCut(c, c.width / 2, c.height / 2);
}

// The axis lies 0.3 r below the centre, so the puff sits mostly above the point it is placed at.
// For r = 10 the canvas is 30 square and the axis is at 15, 18.
Cut Puff(float r, uint32_t seed) {
    Canvas c = CanvasMake(int(r * 3), int(r * 3));
    DrawDust(&c, Point{float(c.width) / 2, float(c.height) / 2}, r, kDust, seed);
    return CanvasCut(c, c.width / 2, c.height / 2 + int(r * 0.3f));
}

}  // namespace

ArtSet FightArtMake() {
    ArtSet art;
    art.palette = FightPalette();
    auto add = [&art](int group, int number, Cut cut) {
        art.pictures.push_back({group, number, std::move(cut)});
    };
    // A frame's axis is the corner of its hole and a bar's is its own corner, so both can be given
    // one position and the bar fills the hole. The frames of groups 12 and 16 are sized the same
    // way, 188 by 14 for 180 by 6 and 148 by 16 for 140 by 8.
    add(10, 0, CanvasWhole(Frame(232, 22), 4, 4));
    add(11, 0, CanvasWhole(Bar(224, 14, kEmpty, false), 0, 0));
    add(11, 1, CanvasWhole(Bar(224, 14, kHurt, false), 0, 0));
    add(11, 2, CanvasWhole(Bar(224, 14, kLife, true), 0, 0));
    add(12, 0, CanvasWhole(Frame(188, 14), 4, 4));
    add(12, 1, CanvasWhole(Bar(180, 6, kPower, true), 0, 0));
    add(12, 2, CanvasWhole(Bar(180, 6, kEmpty, false), 0, 0));
    add(13, 0, CanvasWhole(TimerDisc(), 38, 0));
    add(14, 0, CanvasWhole(Frame(68, 68), 2, 2));
    for (int k = 0; k < 9; ++k) add(15, k, CanvasWhole(IconOf(k), 0, 0));
    add(16, 0, CanvasWhole(Frame(148, 16), 4, 4));
    add(16, 1, CanvasWhole(Bar(140, 8, kEmpty, false), 0, 0));
    add(16, 2, CanvasWhole(Bar(140, 8, kHurt, false), 0, 0));
    add(16, 3, CanvasWhole(Bar(140, 8, kLife, true), 0, 0));
    add(17, 0, CanvasWhole(Frame(36, 36), 2, 2));
    add(17, 1, CanvasCut(KoMark(), 16, 16));
    // The axis is the middle of the lettering as drawn, so that a word shown
    // at the centre of the screen stands in its middle.
    auto word = [&add](int group, int number, const std::string& text, float cap, float weight, Ramp ramp) {
        // The 0, 0 only fills the arguments: the size is known once the cut is made, and the axis
        // is then set from it.
        Cut cut = CanvasCut(Word(text, cap, weight, ramp), 0, 0);
        cut.axisX = cut.width / 2;
        cut.axisY = cut.height / 2;
        add(group, number, std::move(cut));
    };
    word(20, 0, "FIGHT!", 72, 9, kGold);
    word(21, 0, "K.O.", 96, 12, kRedWord);
    word(21, 1, "DOUBLE K.O.", 64, 8, kRedWord);
    word(21, 2, "TIME OVER", 64, 8, kGold);

    auto sound = [&art](int group, int number, Wave w) {
        art.sounds.push_back({group, number, std::move(w)});
    };
    Wave gong = SynthThud(1.2f, 70);
    WaveMix(&gong, SynthShimmer(1.0f, 220, 220));
    // Mixing adds samples and can pass the range of -1 to 1, so the level is set after the last
    // mix to keep the 16-bit samples from clipping.
    WaveNormalise(&gong, 0.8f);
    sound(1, 0, gong);  // a round begins
    Wave fight = SynthShimmer(0.6f, 330, 660);
    WaveMix(&fight, SynthBlow(2, 81));
    WaveNormalise(&fight, 0.85f);
    sound(2, 0, fight);  // fight!
    Wave ko = SynthThud(1.0f, 40);
    WaveEcho(&ko, 0.12f, 0.45f, 4);
    WaveNormalise(&ko, 0.88f);
    sound(3, 0, ko);
    // Starts from the finished K.O. sound, echo included, and lays the same sound over it 0.2
    // seconds later. It has to come after the steps that build ko.
    Wave dko = ko;
    WaveMix(&dko, ko, 0.2f);
    WaveNormalise(&dko, 0.9f);
    sound(3, 1, dko);
    sound(3, 2, SynthShimmer(0.9f, 600, 200));  // time over
    sound(4, 0, SynthShimmer(1.2f, 392, 784));  // a win
    sound(4, 1, SynthShimmer(1.0f, 392, 392));  // a draw
    for (int level = 1; level <= 3; ++level) {
        // Each power level sounds higher: 440 to 660 Hz, then 880 to 1320, then 1320 to 1980. The
        // number is the level, as level1.snd to level3.snd expect.
        sound(10, level, SynthShimmer(0.4f, 440 * float(level), 660 * float(level)));
    }
    return art;
}

// The picture groups match the action numbers in SparksAnimText, and each array holds one size per
// frame. Adding a frame means a longer array, a higher loop limit and a new line in that action.
ArtSet SparksArtMake() {
    ArtSet art;
    art.palette = SparksPalette();
    auto add = [&art](int group, int number, Cut cut) {
        art.pictures.push_back({group, number, std::move(cut)});
    };
    const float light[4] = {10, 18, 22, 14};
    for (int k = 0; k < 4; ++k) add(0, k, Spark(light[k] * 0.3f, light[k], 6, float(k) * 12, kFlash, 0));
    const float medium[5] = {12, 24, 30, 26, 16};
    // The burst swells to 30 and shrinks again, turning by 10 a frame. The ring joins from the
    // third frame, at 0.8 of the burst: 24 for the 30.
    for (int k = 0; k < 5; ++k)
        add(1, k, Spark(medium[k] * 0.3f, medium[k], 8, float(k) * 10, kFlash, k > 1 ? medium[k] * 0.8f : 0));
    const float heavy[6] = {16, 32, 42, 46, 36, 20};
    for (int k = 0; k < 6; ++k)
        add(2, k, Spark(heavy[k] * 0.3f, heavy[k], 10, float(k) * 8, kFlash, k > 0 ? heavy[k] * 0.9f : 0));
    const float super[6] = {20, 40, 54, 60, 48, 28};
    for (int k = 0; k < 6; ++k)
        add(3, k, Spark(super[k] * 0.3f, super[k], 12, float(k) * 9, kSuper, super[k]));
    const float guard[4] = {12, 20, 24, 16};
    for (int k = 0; k < 4; ++k)
        add(40, k, Spark(guard[k] * 0.5f, guard[k], 5, 90 + float(k) * 15, kGuard, 0));
    const float flash[6] = {20, 50, 80, 100, 110, 112};
    for (int k = 0; k < 6; ++k) add(100, k, Spark(4, flash[k] * 0.4f, 16, float(k) * 6, kSuper, flash[k]));
    const float dust[5] = {6, 10, 13, 14, 12};
    // Each frame has its own seed, 3 to 7, so the cloud can change shape as well as size.
    for (int k = 0; k < 5; ++k) add(120, k, Puff(dust[k], uint32_t(k + 3)));

    auto sound = [&art](int group, int number, Wave w) {
        art.sounds.push_back({group, number, std::move(w)});
    };
    sound(5, 0, SynthBlow(0, 91));
    sound(5, 1, SynthBlow(1, 92));
    sound(5, 2, SynthBlow(2, 93));
    sound(6, 0, SynthBlock(94));
    // Group 7 is what CommonStatesText plays as F7, 0 when a fighter hits the floor and as F7, 1
    // on the bounce.
    sound(7, 0, SynthThud(0.25f, 60));  // a body on the floor
    sound(7, 1, SynthThud(0.15f, 80));  // a bounce
    return art;
}

// Each line gives group, number, x and y offset, ticks, flip and blending. Action 0 lasts 4 times
// 2, or 8 ticks, and action 100 lasts 22. The dust fades out through its blending: the picture's
// share falls from 160 to 60 while that of the background rises from 160 to 230.
std::string SparksAnimText() {
    return R"(; The common effects of every fight, made by make_system.
; 0, 1, 2: hit sparks light, medium, heavy; 3: the super spark;
; 40: the guard spark; 100: the super-pause flash; 120: dust.
[Begin Action 0]
0, 0, 0, 0, 2, , A
0, 1, 0, 0, 2, , A
0, 2, 0, 0, 2, , A
0, 3, 0, 0, 2, , A

[Begin Action 1]
1, 0, 0, 0, 2, , A
1, 1, 0, 0, 2, , A
1, 2, 0, 0, 2, , A
1, 3, 0, 0, 2, , A
1, 4, 0, 0, 2, , A

[Begin Action 2]
2, 0, 0, 0, 2, , A
2, 1, 0, 0, 2, , A
2, 2, 0, 0, 2, , A
2, 3, 0, 0, 2, , A
2, 4, 0, 0, 2, , A
2, 5, 0, 0, 2, , A

[Begin Action 3]
3, 0, 0, 0, 2, , A
3, 1, 0, 0, 2, , A
3, 2, 0, 0, 2, , A
3, 3, 0, 0, 3, , A
3, 4, 0, 0, 3, , A
3, 5, 0, 0, 3, , A

[Begin Action 40]
40, 0, 0, 0, 2, , A
40, 1, 0, 0, 2, , A
40, 2, 0, 0, 2, , A
40, 3, 0, 0, 2, , A

[Begin Action 100]
100, 0, 0, 0, 3, , A
100, 1, 0, 0, 3, , A
100, 2, 0, 0, 3, , A
100, 3, 0, 0, 4, , A
100, 4, 0, 0, 4, , A
100, 5, 0, 0, 5, , A

[Begin Action 120]
120, 0, 0, 0, 3, , AS160D160
120, 1, 0, 0, 3, , AS140D180
120, 2, 0, 0, 3, , AS120D200
120, 3, 0, 0, 4, , AS90D220
120, 4, 0, 0, 4, , AS60D230
)";
}
