// The motif's pictures and sounds: the title backdrop with the Zemra logo and
// twinkling sparks, the select screen's cells and cursors, the VS, victory
// and options backdrops, the team menu pieces, and the menu sounds.
#include <cmath>

#include "tools/authoring/effects.h"
#include "tools/authoring/lettering.h"
#include "tools/authoring/synth.h"
#include "tools/authoring/system/system.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The motif palette.
constexpr uint8_t kInk = 1;
// Each ramp is a first palette index and a count, and the ranges follow on without a gap: 16 to 47
// here, 48 to 63 for gold, and so on up to 191 at the end of kDusk. Pictures store these indices,
// so a ramp that is moved or widened must not run into the next one.
constexpr Ramp kNight{16, 32};   // backdrops: deep blue to violet
constexpr Ramp kGold{48, 16};    // the logo, frames
constexpr Ramp kSteel{64, 16};   // cells, panels
constexpr Ramp kBlue{80, 16};    // player 1
constexpr Ramp kRed{96, 16};     // player 2
constexpr Ramp kSpark{112, 16};  // glows
constexpr Ramp kEmber{128, 32};  // victory rays
constexpr Ramp kDusk{160, 32};   // the VS backdrop

// kNight and kDusk are filled in two blends of 16, so their counts of 32 are fixed here as well.
// The halves of kNight nearly meet in colour and read as one gradient, while those of kDusk are a
// blue and a red that VersusBackdrop uses apart.
PaletteBuild MotifPalette() {
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x0c0810));
    PaletteBlend(&p, kNight.first, 16, Hex(0x060818), Hex(0x1c1848));
    PaletteBlend(&p, kNight.first + 16, 16, Hex(0x1e1a4c), Hex(0x5a2c74));
    PaletteRamp(&p, kGold.first, kGold.count, Hex(0xd8a030));
    PaletteRamp(&p, kSteel.first, kSteel.count, Hex(0x6a7088));
    PaletteRamp(&p, kBlue.first, kBlue.count, Hex(0x3878e8));
    PaletteRamp(&p, kRed.first, kRed.count, Hex(0xe04030));
    PaletteBlend(&p, kSpark.first, kSpark.count, Hex(0x302060), Hex(0xfff8e0));
    PaletteBlend(&p, kEmber.first, kEmber.count, Hex(0x401008), Hex(0xffe890));
    PaletteBlend(&p, kDusk.first, 16, Hex(0x0a1440), Hex(0x3050b0));
    PaletteBlend(&p, kDusk.first + 16, 16, Hex(0x6a1010), Hex(0xd04030));
    return p;
}

// Turns a brightness t, 0 to 1, into a palette index, with the dither deciding between
// neighbouring steps. On kNight a t of 0.5 gives 15.5 plus the dither: 0.2 lands on step 15, index
// 31, and 0.6 on step 16, index 32.
uint8_t Step(Ramp r, float t, int x, int y) {
    int s = int(std::floor(t * float(r.count) - 0.5f + DitherAt(x, y)));
    // Callers may pass a t outside 0 to 1; without the clamp the index would run into the
    // neighbouring ramp's colours.
    s = s < 0 ? 0 : s >= r.count ? r.count - 1 : s;
    return uint8_t(r.first + s);
}

Canvas Backdrop(float glowX, float glowY) {
    Canvas c = CanvasMake(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            float dx = (float(x) - glowX) / 420, dy = (float(y) - glowY) / 320;
            // Brightness falls with distance in an ellipse around the glow and rises by up to 0.15
            // towards the bottom. With the title's glow at 320, 170 the centre gets about 0.80 and
            // the top left corner about 0.19.
            float t = 0.75f - std::sqrt(dx * dx + dy * dy) * 0.6f + float(y) / 480 * 0.15f;
            PutPixel(&c, x, y, Step(kNight, t, x, y));
        }
    }
    return c;
}

Canvas TitleBackdrop() {
    Canvas c = Backdrop(320, 170);
    // Faint rings behind the logo.
    for (float r : {150.0f, 200.0f, 260.0f}) {
        // Steps of half a degree round an ellipse squashed to 0.45 of its width; the largest
        // reaches x 60 to 580, inside the canvas.
        for (int k = 0; k < 720; ++k) {
            float a = float(k) * kPi / 360;
            int x = int(320 + std::cos(a) * r), y = int(170 + std::sin(a) * r * 0.45f);
            // Six samples are skipped and six drawn in turn, which makes 60 dashes of about three
            // degrees each.
            if ((k / 6) % 2) PutPixel(&c, x, y, uint8_t(kNight.first + 26));
        }
    }
    return c;
}

// The extra 40 pixels of width cover the left inset of 14 and leave 26 on the right. The
// lettering's y of 120 is repeated as the axis in MotifArtMake, so the two must change together.
Canvas Logo() {
    LetterStyle big;
    big.capHeight = 96;
    big.weight = 11;
    big.slant = 0.18f;
    big.spacing = 6;
    big.ramp = kGold;
    big.ink = kInk;
    const std::string word = "ZEMRA";
    int width = int(LetteringWidth(word, big)) + 40;
    Canvas c = CanvasMake(width, 150);
    DrawLettering(&c, word, 14, 120, big);
    return c;
}

Canvas Subtitle() {
    LetterStyle small;
    small.capHeight = 16;
    small.weight = 2.2f;
    small.spacing = 5;
    small.ramp = kSteel;
    small.ink = kInk;
    const std::string words = "A FIGHTING GAME ENGINE";
    Canvas c = CanvasMake(int(LetteringWidth(words, small)) + 12, 28);
    DrawLettering(&c, words, 4, 22, small);
    return c;
}

// The frame indexes a table of four, so it must be 0 to 3. The burst grows from 3 to 10 and
// shrinks to 5, turning as it goes, around a centre that is also the sprite's axis, which keeps it
// in place.
Canvas Twinkle(int frame) {
    Canvas c = CanvasMake(24, 24);
    const float size[4] = {3, 7, 10, 5};
    DrawBurst(&c, Point{12, 12}, 1.5f, size[frame], 4, float(frame) * 10, kSpark);
    return c;
}

Canvas Stripes() {
    Canvas c = CanvasMake(128, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The diagonal bands repeat every 64 pixels across, so the width of 128 holds two
            // whole periods and the picture tiles sideways without a seam, as the select screen's
            // scrolling layer needs. The other bands stay unpainted.
            int band = ((x + y) / 32) % 2;
            if (band) PutPixel(&c, x, y, uint8_t(kNight.first + 6));
        }
    }
    return c;
}

Canvas Cell(bool random) {
    Canvas c = CanvasMake(60, 60);
    Paint panel;
    panel.ramp = kSteel;
    panel.bias = -0.35f;
    DrawPolygon(&c, {{1, 1}, {59, 1}, {59, 59}, {1, 59}}, panel);
    if (random) {
        LetterStyle q;
        q.capHeight = 34;
        q.weight = 4;
        q.ramp = kGold;
        q.ink = 0;
        // Half the measured width is taken off the middle, 30, to centre the mark in the 60 pixel
        // cell.
        DrawLettering(&c, "?", 30 - LetteringWidth("?", q) / 2, 47, q);
    }
    CanvasOutline(&c, kInk);
    return c;
}

// The corners run from 4 to 63 and MotifArtMake puts the axis at 4, 4, so relative to the axis the
// frame's centre line goes from 0 to 59, along the border of a 60 pixel cell. A new cell size
// needs new corners here.
Canvas CursorFrame(Ramp ramp, float thickness, float bias) {
    Canvas c = CanvasMake(68, 68);
    Paint edge;
    edge.ramp = ramp;
    edge.bias = bias;
    const Point corners[4] = {{4, 4}, {63, 4}, {63, 63}, {4, 63}};
    for (int k = 0; k < 4; ++k) DrawLimb(&c, corners[k], thickness, corners[(k + 1) % 4], thickness, edge);
    CanvasOutline(&c, kInk);
    return c;
}

Canvas Panel(int width, int height, Ramp ramp, float bias) {
    Canvas c = CanvasMake(width, height);
    Paint p;
    p.ramp = ramp;
    p.bias = bias;
    DrawPolygon(
        &c, {{1, 1}, {float(width - 1), 1}, {float(width - 1), float(height - 1)}, {1, float(height - 1)}},
        p);
    CanvasOutline(&c, kInk);
    return c;
}

Canvas Icon(Ramp ramp, bool empty) {
    Canvas c = CanvasMake(16, 16);
    Paint p;
    p.ramp = ramp;
    if (empty) p.bias = -0.5f;
    DrawEllipse(&c, Point{8, 8}, 6, 6, 0, p);
    CanvasOutline(&c, kInk);
    return c;
}

Canvas VersusBackdrop() {
    Canvas c = CanvasMake(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The border between the halves leans: x 404 at the top row, 320 at mid height and
            // about 236 at the bottom.
            bool left = float(x) < 320 + (240 - float(y)) * 0.35f;
            float t = 0.3f + 0.6f * (1 - std::abs(float(x) - 320) / 400) + 0.1f * std::sin(float(y) * 0.05f);
            // Each side gets its own 16 step ramp, so the clamp in Step keeps blue shades from
            // spilling into the red ones.
            Ramp half{uint8_t(kDusk.first + (left ? 0 : 16)), 16};
            PutPixel(&c, x, y, Step(half, t, x, y));
        }
    }
    return c;
}

Canvas VersusMark() {
    LetterStyle vs;
    vs.capHeight = 90;
    vs.weight = 12;
    vs.slant = 0.2f;
    vs.spacing = 4;
    vs.ramp = kGold;
    vs.ink = kInk;
    Canvas c = CanvasMake(int(LetteringWidth("VS", vs)) + 40, 130);
    DrawLettering(&c, "VS", 14, 112, vs);
    return c;
}

Canvas VictoryBackdrop() {
    Canvas c = CanvasMake(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            float dx = float(x) - 160, dy = float(y) - 300;
            float a = std::atan2(dy, dx);
            // The factor must be a whole number: 14 full waves fit the circle, so the rays join
            // where atan2 jumps from pi to minus pi.
            float ray = 0.5f + 0.5f * std::cos(a * 14);
            // The farthest corner is about 565 pixels away, so d stays near 0.81 at most and 1 - d
            // remains positive; the rays fade but do not invert.
            float d = std::sqrt(dx * dx + dy * dy) / 700;
            PutPixel(&c, x, y, Step(kEmber, 0.15f + ray * 0.45f * (1 - d) + (1 - d) * 0.2f, x, y));
        }
    }
    return c;
}

Canvas OptionBackdrop() {
    Canvas c = Backdrop(320, 240);
    for (int y = 0; y < 480; y += 24) {
        for (int x = 0; x < 640; ++x) PutPixel(&c, x, y, uint8_t(kNight.first + 12));
    }
    for (int x = 0; x < 640; x += 24) {
        for (int y = 0; y < 480; ++y) PutPixel(&c, x, y, uint8_t(kNight.first + 12));
    }
    return c;
}

Wave Blip(float f0, float f1, float seconds) {
    ToneSpec t;
    t.osc = Osc::kSquare;
    t.seconds = seconds;
    t.f0 = f0;
    t.f1 = f1;
    t.level = 0.35f;
    t.attack = 0.002f;
    t.decay = seconds * 0.5f;
    Wave w = SynthTone(t);
    WaveLowPass(&w, 4000);
    return w;
}

// Notes start `gap` seconds apart but last 0.35, so they overlap: three notes at 0.06 start at 0,
// 0.06 and 0.12, and the last ends at 0.47 before the echo.
Wave Chime(std::initializer_list<float> notes, float gap) {
    Wave w;
    float at = 0;
    for (float f : notes) {
        ToneSpec t;
        t.osc = Osc::kTriangle;
        t.seconds = 0.35f;
        t.f0 = t.f1 = f;
        t.level = 0.4f;
        t.attack = 0.003f;
        t.decay = 0.12f;
        WaveMix(&w, SynthTone(t), at);
        at += gap;
    }
    WaveEcho(&w, 0.07f, 0.3f, 2);
    // Overlapping notes and the echo add up, so the level is set after both.
    WaveNormalise(&w, 0.7f);
    return w;
}

}  // namespace

// The group and number pairs are the contract with MotifDefText and LogoStoryboardText, which name
// pictures and sounds by them. A changed number must be changed there too.
ArtSet MotifArtMake() {
    ArtSet art;
    art.palette = MotifPalette();
    auto add = [&art](int group, int number, Cut cut) {
        art.pictures.push_back({group, number, std::move(cut)});
    };
    add(0, 0, CanvasWhole(TitleBackdrop(), 0, 0));
    Canvas logo = Logo();
    add(0, 1, CanvasCut(logo, logo.width / 2, 120));
    Canvas sub = Subtitle();
    add(0, 2, CanvasCut(sub, sub.width / 2, 22));
    for (int k = 0; k < 4; ++k) add(1, k, CanvasCut(Twinkle(k), 12, 12));
    add(5, 0, CanvasWhole(Backdrop(320, 120), 0, 0));
    add(5, 1, CanvasWhole(Stripes(), 0, 0));
    add(10, 0, CanvasWhole(VersusBackdrop(), 0, 0));
    Canvas vs = VersusMark();
    add(10, 1, CanvasCut(vs, vs.width / 2, 112));
    add(15, 0, CanvasWhole(VictoryBackdrop(), 0, 0));
    add(20, 0, CanvasWhole(OptionBackdrop(), 0, 0));
    add(100, 0, CanvasWhole(Cell(false), 0, 0));
    add(100, 1, CanvasWhole(Cell(true), 0, 0));
    // Number 0 is the bright, thick frame and number 1 the thinner, darker one; the actions 101
    // and 102 alternate them to make the cursors pulse.
    add(101, 0, CanvasWhole(CursorFrame(kBlue, 3, 0.1f), 4, 4));
    add(101, 1, CanvasWhole(CursorFrame(kBlue, 2, -0.2f), 4, 4));
    add(102, 0, CanvasWhole(CursorFrame(kRed, 3, 0.1f), 4, 4));
    add(102, 1, CanvasWhole(CursorFrame(kRed, 2, -0.2f), 4, 4));
    add(103, 0, CanvasWhole(CursorFrame(kGold, 3.5f, 0.2f), 4, 4));
    add(103, 1, CanvasWhole(CursorFrame(kGold, 3.5f, -0.1f), 4, 4));
    add(104, 0, CanvasWhole(Panel(180, 110, kSteel, -0.3f), 0, 0));
    add(104, 1, CanvasWhole(Panel(160, 18, kBlue, -0.1f), 4, 14));
    add(104, 2, CanvasWhole(Icon(kGold, false), 0, 12));
    add(104, 3, CanvasWhole(Icon(kSteel, true), 0, 12));
    add(110, 0, CanvasWhole(Panel(520, 90, kSteel, -0.45f), 0, 0));

    auto sound = [&art](int group, int number, Wave w) {
        art.sounds.push_back({group, number, std::move(w)});
    };
    sound(100, 0, Blip(880, 990, 0.06f));                // the cursor moves
    sound(100, 1, Chime({660, 990, 1320}, 0.06f));       // a choice is made
    sound(100, 2, Blip(520, 300, 0.12f));                // back
    sound(100, 3, Blip(1500, 1500, 0.03f));              // the random cursor
    sound(100, 4, Blip(700, 760, 0.05f));                // a stage
    sound(100, 5, Chime({523, 659, 784, 1046}, 0.08f));  // the stage is chosen
    sound(100, 6, Blip(1200, 1300, 0.04f));              // a team value
    sound(100, 7, SynthWhoosh(0.9f, 3000, 200, 71));     // the logo
    return art;
}
