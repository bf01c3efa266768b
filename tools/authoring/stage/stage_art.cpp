// The Lantern Bridge: a wooden bridge over a gorge at dusk. Far mountains and
// drifting clouds under a setting sun, towers with lit windows, a railing
// with paper lanterns that flicker, sky lanterns rising, and a plank deck
// drawn as a parallax floor.
#include <cmath>

#include "tools/authoring/effects.h"
#include "tools/authoring/file_out.h"
#include "tools/authoring/palette_build.h"
#include "tools/authoring/preview.h"
#include "tools/authoring/sprite_write.h"
#include "tools/authoring/stage/stage.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Palette layout of the stage's one palette.
constexpr uint8_t kInk = 1;
// Each ramp is a first index and a count. Together they fill 16 to 199 without gaps or overlap, so
// widening one means moving those after it.
constexpr Ramp kSky{16, 48};
constexpr Ramp kMountain{64, 16};
constexpr Ramp kCloud{80, 16};
constexpr Ramp kTower{96, 16};
constexpr Ramp kWindow{112, 16};
constexpr Ramp kWood{128, 24};
constexpr Ramp kRail{152, 16};
constexpr Ramp kPaper{168, 16};
constexpr Ramp kGlowRamp{184, 16};

// The three sky blends of 16 entries add up to the 48 of kSky and must be changed along with it.
PaletteBuild StagePalette() {
    PaletteBuild p;
    PaletteSet(&p, kInk, Hex(0x140a14));
    // The sky runs from night blue at the top through violet to the sunset.
    PaletteBlend(&p, kSky.first, 16, Hex(0x101432), Hex(0x3a2458));
    PaletteBlend(&p, kSky.first + 16, 16, Hex(0x3e2659), Hex(0xa83c5a));
    PaletteBlend(&p, kSky.first + 32, 16, Hex(0xb0405a), Hex(0xffb860));
    PaletteBlend(&p, kMountain.first, kMountain.count, Hex(0x1c1430), Hex(0x6a4a78));
    PaletteBlend(&p, kCloud.first, kCloud.count, Hex(0x50284c), Hex(0xffc8a0));
    PaletteBlend(&p, kTower.first, kTower.count, Hex(0x140c1c), Hex(0x4a3046));
    PaletteBlend(&p, kWindow.first, kWindow.count, Hex(0x804010), Hex(0xfff0b0));
    PaletteRamp(&p, kWood.first, kWood.count, Hex(0x8a5a34));
    PaletteRamp(&p, kRail.first, kRail.count, Hex(0x5a3420));
    PaletteRamp(&p, kPaper.first, kPaper.count, Hex(0xc8302a));
    PaletteBlend(&p, kGlowRamp.first, kGlowRamp.count, Hex(0x6a2008), Hex(0xfff8d0));
    return p;
}

// Turns a brightness t, about 0 to 1, into a palette index, with the dither value deciding between
// neighbouring steps. For 16 steps and t = 0.5 the sum is 7.5 plus the dither, so the pixel gets
// step 7 or, from a dither of 0.5 on, step 8. The clamp matters because callers may pass t beyond
// the range, and an unclamped step would land in another ramp's colours.
uint8_t Step(Ramp r, float t, int x, int y) {
    int s = int(std::floor(t * float(r.count) - 0.5f + DitherAt(x, y)));
    if (s < 0) s = 0;
    if (s >= r.count) s = r.count - 1;
    return uint8_t(r.first + s);
}

// Gives the same value from 0 to 1 for the same pair, so the pictures come out alike on every run.
// Callers use the second argument to draw independent values for one item. The value 1 itself is
// possible, so int(Hash * 5) can be 5.
float Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    h ^= h >> 13;
    return float(h & 0xFFFF) / 65535.0f;
}

// A wave that repeats every `period` pixels, for pictures that tile.
float Ridge(float x, float period, const float (&amp)[4]) {
    float v = 0;
    // Each sine completes a whole number of cycles in the period, which makes the ends meet: for
    // 512 the waves repeat every 512, 256, about 171 and 128 pixels. The picture tiles only when
    // the period equals its width.
    for (int k = 0; k < 4; ++k) v += amp[k] * std::sin(2 * kPi * x * float(k + 1) / period + float(k) * 1.7f);
    return v;
}

Canvas Sky() {
    Canvas c = CanvasMake(700, 420);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            float t = float(y) / float(c.height - 1);
            // Bends the blend so that the upper colours take more room: halfway down it has
            // reached 0.41, not 0.5.
            PutPixel(&c, x, y, Step(kSky, t * t * 0.35f + t * 0.65f, x, y));
        }
    }
    // Stars in the upper sky.
    for (uint32_t k = 0; k < 90; ++k) {
        int x = int(Hash(k, 1) * 699), y = int(Hash(k, 2) * 150);
        // The offset runs from 10 to 15, and 15 is the last entry of the cloud ramp.
        PutPixel(&c, x, y, uint8_t(kCloud.first + 10 + int(Hash(k, 3) * 5)));
    }
    // The sun on the horizon.
    DrawAura(&c, Point{450, 400}, 120, 70, kGlowRamp);
    DrawAura(&c, Point{450, 405}, 44, 40, kGlowRamp);
    return c;
}

Canvas Mountains() {
    Canvas c = CanvasMake(512, 170);
    const float far[4] = {26, 14, 8, 4};
    for (int x = 0; x < c.width; ++x) {
        // The amplitudes sum to 52, so the ridge stays between rows 18 and 122 of the 170.
        float top = 70 + Ridge(float(x), 512, far);
        for (int y = int(top); y < c.height; ++y) {
            // Lit edges face the sun on the right.
            float rim = std::fmax(0.0f, 1.0f - (float(y) - top) / 14.0f);
            float slope = Ridge(float(x) + 2, 512, far) - Ridge(float(x) - 2, 512, far);
            float t =
                0.25f + 0.5f * rim * (slope < 0 ? 1.0f : 0.3f) + 0.2f * (1 - float(y) / float(c.height));
            PutPixel(&c, x, y, Step(kMountain, t, x, y));
        }
    }
    return c;
}

Canvas Clouds() {
    Canvas c = CanvasMake(512, 110);
    for (uint32_t k = 0; k < 7; ++k) {
        // Seven clouds 73 pixels apart span 511, nearly the whole tile, and the hash shifts each
        // by up to 40.
        float cx = float(k) * 73 + Hash(k, 7) * 40, cy = 40 + Hash(k, 8) * 40;
        float w = 50 + Hash(k, 9) * 50;
        for (float shift : {-512.0f, 0.0f, 512.0f}) {  // wrap so the picture tiles
            for (int b = 0; b < 4; ++b) {
                // Four overlapping puffs make one cloud. For w = 50 they sit at -30, -10, 10 and
                // 30 from the centre, and every second one is higher and taller.
                DrawAura(&c, Point{cx + shift + float(b - 1.5f) * w * 0.4f, cy - float(b % 2) * 8}, w * 0.45f,
                         14 + float(b % 2) * 6, kCloud);
            }
        }
    }
    return c;
}

Canvas Towers() {
    Canvas c = CanvasMake(512, 230);
    const float hills[4] = {10, 6, 3, 2};
    for (int x = 0; x < c.width; ++x) {
        float top = 170 + Ridge(float(x), 512, hills);
        for (int y = int(top); y < c.height; ++y) PutPixel(&c, x, y, Step(kTower, 0.2f, x, y));
    }
    // Towers: stacked roofs with lit windows.
    for (uint32_t k = 0; k < 3; ++k) {
        // The centres lie between 60 and 440 and the widest roof reaches 25 pixels to each side,
        // so no tower is cut by the tile's edge.
        float x = 60 + float(k) * 170 + Hash(k, 11) * 40;
        // Gives three floors and up, with six only when the hash is exactly 1. Even then the sixth
        // roof ends at row 0: its floor stands on 30 and has its top at 6.
        int floors = 3 + int(Hash(k, 12) * 3);
        float base = 185;
        for (int f = 0; f < floors; ++f) {
            float w = 34 - float(f) * 4, h = 24;
            float top = base - h;
            for (int y = int(top); y < int(base); ++y) {
                for (int px = int(x - w / 2); px <= int(x + w / 2); ++px)
                    PutPixel(&c, px, y, Step(kTower, 0.35f, px, y));
            }
            // The roof sweeps out past the walls.
            for (int y = 0; y < 7; ++y) {
                // The roof is widest at its lowest row and loses a pixel on each side per row
                // upwards, from 25 to 19 for the ground floor. That lowest row covers the top row
                // of the wall, so the wall is drawn first.
                float half = w / 2 + 8 - float(y);
                for (int px = int(x - half); px <= int(x + half); ++px) {
                    PutPixel(&c, px, int(top) - y, Step(kTower, 0.55f, px, int(top) - y));
                }
            }
            for (int win = 0; win < 2; ++win) {
                // The two windows sit a quarter of the wall's width to either side of the centre.
                // Their brightness is hashed per window, not per pixel, so one window is evenly
                // lit.
                int wx = int(x - w / 4 + float(win) * w / 2) - 2, wy = int(top) + 8;
                for (int y = 0; y < 8; ++y) {
                    for (int px = 0; px < 5; ++px)
                        PutPixel(
                            &c, wx + px, wy + y,
                            Step(kWindow, 0.7f + 0.3f * Hash(k, uint32_t(f * 2 + win)), wx + px, wy + y));
                }
            }
            // The next floor stands on this roof, which makes 31 rows per floor.
            base = top - 7;
        }
    }
    return c;
}

Canvas Railing() {
    Canvas c = CanvasMake(512, 100);
    Paint rail;
    rail.ramp = kRail;
    Paint post;
    post.ramp = kRail;
    // The rails run 10 pixels past both edges, so their ends fall outside the picture and the
    // tiles join without a break.
    for (float y : {18.0f, 58.0f}) DrawLimb(&c, Point{-10, y}, 4, Point{522, y}, 4, rail);
    // The posts at 0 and 512 are each half outside; side by side, two tiles make one whole post of
    // them.
    for (float x : {0.0f, 256.0f, 512.0f}) {
        DrawPolygon(&c, {{x - 9, 4}, {x + 9, 4}, {x + 10, 99}, {x - 10, 99}}, post);
        DrawEllipse(&c, Point{x, 4}, 11, 5, 0, post);
    }
    // Rope between the rails.
    Paint rope;
    rope.ramp = kWood;
    for (int k = 0; k < 8; ++k) {
        float x = float(k) * 64 + 32;
        DrawLimb(&c, Point{x, 18}, 1.6f, Point{x, 58}, 1.6f, rope);
    }
    // Outlined last, so that the line follows the finished shape of rails, posts and ropes
    // together.
    CanvasOutline(&c, kInk);
    return c;
}

Canvas Floor() {
    // Boards that run into the picture; the engine widens the rows towards
    // the viewer, so the seams fan out.
    Canvas c = CanvasMake(1024, 100);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            int board = x / 64, within = x % 64;
            // The board number shifts the wave, so the grain does not run on across a seam. The
            // hashed part changes every six rows.
            float grain = 0.5f + 0.12f * std::sin(float(x) * 0.7f + float(board) * 3.1f + float(y) * 0.05f) +
                          0.1f * Hash(uint32_t(board), uint32_t(y / 6));
            // Boards brighten towards the viewer, and each gets its own offset of up to 0.1 either
            // way.
            float light =
                0.25f + 0.6f * float(y) / float(c.height) + (Hash(uint32_t(board), 99) - 0.5f) * 0.2f;
            float t = grain * 0.45f + light * 0.55f;
            // Seam, edge and nails are applied after the wood shade, because the seam and the
            // nails replace it and the edge adds to it.
            if (within < 2) t = 0.05f;  // the seam
            if (within == 2) t += 0.15f;
            if ((y == 30 || y == 70) && (within == 10 || within == 54)) t = 0.02f;  // nails
            PutPixel(&c, x, y, Step(kWood, t, x, y));
        }
    }
    return c;
}

// The frame must be 0 to 3. One glow value scales both the halo and the paper's brightness, so
// they flicker together. The halo is drawn first to lie behind, and the caps come after the paper
// because they cover its ends at rows 32 and 72.
Canvas Lantern(int frame) {
    Canvas c = CanvasMake(60, 90);
    const float glow[4] = {1.0f, 0.85f, 0.95f, 0.8f};
    DrawAura(&c, Point{30, 52}, 28 * glow[frame], 30 * glow[frame], kGlowRamp);
    Paint cord;
    cord.ramp = kRail;
    DrawLimb(&c, Point{30, 0}, 1.2f, Point{30, 28}, 1.2f, cord);
    Paint paper;
    paper.ramp = kPaper;
    paper.bias = 0.15f * glow[frame];
    DrawEllipse(&c, Point{30, 52}, 15, 20, 0, paper);
    Paint cap;
    cap.ramp = kRail;
    DrawEllipse(&c, Point{30, 32}, 9, 3, 0, cap);
    DrawEllipse(&c, Point{30, 72}, 9, 3, 0, cap);
    CanvasOutline(&c, kInk);
    return c;
}

Canvas SkyLantern(int frame) {
    Canvas c = CanvasMake(24, 30);
    // The second frame's halo is one pixel smaller each way, which makes a slow pulse.
    DrawAura(&c, Point{12, 15}, 11 - float(frame), 13 - float(frame), kGlowRamp);
    Paint paper;
    paper.ramp = kWindow;
    DrawPolygon(&c, {{7, 6}, {17, 6}, {15, 22}, {9, 22}}, paper);
    return c;
}

// The palette index and link keep their defaults, so each sprite uses palette 0 and carries its
// own pixels.
SffV2Sprite SpriteOf(int group, int number, const Canvas& c, int axisX, int axisY, int compression) {
    SffV2Sprite s;
    s.group = uint16_t(group);
    s.number = uint16_t(number);
    s.width = int16_t(c.width);
    s.height = int16_t(c.height);
    s.axisX = int16_t(axisX);
    s.axisY = int16_t(axisY);
    s.compression = uint8_t(compression);
    s.pixels = c.pixels;
    return s;
}

}  // namespace

// Draws everything, then writes the sprite file, the definition and the optional preview in that
// order, stopping at the first failure. A false result can therefore leave earlier files on disk.
bool StageWrite(const std::string& folder, const std::string& preview) {
    const PaletteBuild palette = StagePalette();
    std::vector<SffV2Sprite> sprites;
    PreviewSheet sheet(2);
    // Adds each picture to both the sprite file and the preview. The group and number pairs are
    // what the definition text refers to, so the two must be changed together.
    auto add = [&](int group, int number, const Canvas& c, int axisX, int axisY, int compression = 2) {
        sprites.push_back(SpriteOf(group, number, c, axisX, axisY, compression));
        sheet.Add(CanvasWhole(c, axisX, axisY), palette);
    };
    // The sky does not tile, so its axis is at half its width to centre it.
    add(0, 0, Sky(), 350, 0);
    add(1, 0, Mountains(), 0, 0);
    add(2, 0, Clouds(), 0, 0);
    add(3, 0, Towers(), 0, 0);
    add(5, 0, Railing(), 0, 0);
    // The floor is drawn row by row from its raw pixels.
    add(10, 0, Floor(), 512, 0, 0);
    for (int k = 0; k < 4; ++k) add(20, k, Lantern(k), 30, 0);
    for (int k = 0; k < 2; ++k) add(30, k, SkyLantern(k), 12, 15);
    SffV2Palette p;
    p.colours = PaletteRgba(palette);
    bool ok = WriteOut(folder + "/bridge.sff", SffV2Write({p}, sprites));
    ok = ok && WriteOut(folder + "/bridge.def", StageDefText());
    if (ok && !preview.empty()) ok = WriteOut(preview, sheet.Png());
    return ok;
}
