// An 8-bit picture that content programs draw into with shaded shapes: every
// shape paints a ramp of palette colours lit from the upper left, ordered
// dithering between the ramp's steps, and a group number so that the
// outline pass can ink the silhouette and the edges where one group lies
// over another.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/authoring/sprite_encode.h"

// Palette indexes first .. first + count - 1, darkest first.
struct Ramp {
    uint8_t first = 0;
    uint8_t count = 1;
};

struct Point {
    float x = 0;
    float y = 0;
};

struct Canvas {
    int width = 0;
    int height = 0;
    Pixels pixels;                // palette indexes, 0 transparent
    std::vector<uint16_t> group;  // drawing group of the pixel, 0 none
    std::vector<uint8_t> dark;    // darkest index of the ramp that painted it
    int lastGroup = 0;
};

Canvas CanvasMake(int width, int height);

// How a shape is painted: its ramp, its group (0 takes a new group), a light
// bias added to the lighting (negative darkens, as for the far limbs), and
// flat painting (one step of the ramp, no lighting).
struct Paint {
    Ramp ramp;
    int group = 0;
    float bias = 0;
    int flatStep = -1;  // >= 0: that step of the ramp everywhere
};

// A new group number, for shapes that belong together.
int CanvasNewGroup(Canvas* canvas);

// An ellipse of radii rx, ry turned by angle degrees (clockwise on screen).
void DrawEllipse(Canvas* c, Point centre, float rx, float ry, float angle, const Paint& paint);
// A limb: a capsule from a (radius ra) to b (radius rb), lit as a cylinder.
void DrawLimb(Canvas* c, Point a, float ra, Point b, float rb, const Paint& paint);
// A polygon (any simple outline), lit as a cylinder standing upright.
void DrawPolygon(Canvas* c, const std::vector<Point>& outline, const Paint& paint);
// A filled axis-aligned rectangle in one step of a ramp, no group (for
// backgrounds and bars).
void FillRect(Canvas* c, int x0, int y0, int x1, int y1, uint8_t index);
// One pixel, in bounds only.
void PutPixel(Canvas* c, int x, int y, uint8_t index);

// Inks the silhouette one pixel outward with `ink` and, inside, the edge of a
// group where it lies over an earlier group with the upper group's darkest
// colour.
void CanvasOutline(Canvas* c, uint8_t ink);

// The picture cut to its painted pixels, with the axis given in canvas
// coordinates carried into the cut picture.
struct Cut {
    int width = 0;
    int height = 0;
    int axisX = 0;
    int axisY = 0;
    Pixels pixels;
};
Cut CanvasCut(const Canvas& c, int axisX, int axisY);
// The whole canvas, uncut.
Cut CanvasWhole(const Canvas& c, int axisX, int axisY);

// The 4x4 ordered-dither threshold at a pixel, 0 to 15/16.
float DitherAt(int x, int y);
