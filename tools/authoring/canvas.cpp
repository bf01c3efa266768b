/*
 * Shades simple shapes into an 8-bit indexed picture, then outlines and crops it. The ellipse,
 * limb and polygon routines each find the pixels whose centres lie inside, work out a surface
 * normal there and pass it to one shared shading step, which writes the palette index, the group
 * number and the ramp's darkest index. Draw order matters: a later shape overwrites an earlier
 * one, and a newly taken group has a higher number, which the outline pass reads as lying on top.
 * Outline after the shapes and before cutting, so that the inked rim falls inside the cut.
 */
#include "tools/authoring/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// The light comes from the upper left and a little from the viewer.
constexpr float kLightX = -0.50f;
constexpr float kLightY = -0.62f;
// The vector is close to unit length (0.25 + 0.3844 + 0.36 = 0.9944), so its dot product with a
// unit normal needs no scaling.
constexpr float kLightZ = 0.60f;

// Shapes call this once, before their pixel loops, so that all their pixels share one number.
int NextGroup(Canvas* c, const Paint& paint) {
    return paint.group > 0 ? paint.group : CanvasNewGroup(c);
}

// Paints one pixel lit by the surface normal (nx, ny, nz).
void Shade(Canvas* c, int x, int y, float nx, float ny, float nz, const Paint& paint, int group) {
    if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
    int step;
    if (paint.flatStep >= 0) {
        step = paint.flatStep;
    } else {
        float lit = nx * kLightX + ny * kLightY + nz * kLightZ;
        float intensity = 0.18f + 0.82f * std::max(lit, 0.0f) + paint.bias;
        float s = intensity * float(paint.ramp.count);
        // The dither turns the fraction into a mix of two steps. With 8 colours, lit 0.5 and no
        // bias, s is 4.72 and s - 0.5 is 4.22: thresholds from 13/16 up give step 5, the others
        // step 4.
        step = int(std::floor(s - 0.5f + DitherAt(x, y)));
    }
    // Bias, full light or a flatStep past the ramp can leave its range, and the index must not run
    // into neighbouring colours.
    step = std::clamp(step, 0, int(paint.ramp.count) - 1);
    size_t at = size_t(y) * size_t(c->width) + size_t(x);
    c->pixels[at] = uint8_t(paint.ramp.first + step);
    c->group[at] = uint16_t(group);
    c->dark[at] = paint.ramp.first;
}

}  // namespace

float DitherAt(int x, int y) {
    // Masking with 3 repeats the table over the canvas and also holds for negative coordinates.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return float(kBayer[y & 3][x & 3]) / 16.0f;
}

Canvas CanvasMake(int width, int height) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.pixels.assign(size_t(width) * size_t(height), 0);
    c.group.assign(c.pixels.size(), 0);
    c.dark.assign(c.pixels.size(), 0);
    return c;
}

int CanvasNewGroup(Canvas* c) {
    // Counting up first makes 1 the first group, which leaves 0 to mean no group.
    return ++c->lastGroup;
}

void DrawEllipse(Canvas* c, Point centre, float rx, float ry, float angle, const Paint& paint) {
    if (rx <= 0 || ry <= 0) return;
    int group = NextGroup(c, paint);
    float a = angle * kPi / 180.0f;
    float ca = std::cos(a), sa = std::sin(a);
    // The larger radius covers the ellipse at any angle.
    float reach = std::max(rx, ry) + 1;
    int x0 = int(std::floor(centre.x - reach)), x1 = int(std::ceil(centre.x + reach));
    int y0 = int(std::floor(centre.y - reach)), y1 = int(std::ceil(centre.y + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - centre.x, dy = float(y) + 0.5f - centre.y;
            // Turns the offset from the centre into the ellipse's own axes, where the inside test
            // is d <= 1.
            float lx = dx * ca + dy * sa, ly = -dx * sa + dy * ca;
            float u = lx / rx, v = ly / ry;
            float d = u * u + v * v;
            if (d > 1.0f) continue;
            // The normal is turned back to canvas axes because the light is fixed there. With
            // sqrt(1 - d) as its depth it has unit length.
            float nx = u * ca - v * sa, ny = u * sa + v * ca;
            Shade(c, x, y, nx, ny, std::sqrt(1.0f - d), paint, group);
        }
    }
}

void DrawLimb(Canvas* c, Point a, float ra, Point b, float rb, const Paint& paint) {
    int group = NextGroup(c, paint);
    float ex = b.x - a.x, ey = b.y - a.y;
    float len2 = ex * ex + ey * ey;
    float reach = std::max(ra, rb) + 1;
    int x0 = int(std::floor(std::min(a.x, b.x) - reach)), x1 = int(std::ceil(std::max(a.x, b.x) + reach));
    int y0 = int(std::floor(std::min(a.y, b.y) - reach)), y1 = int(std::ceil(std::max(a.y, b.y) + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f - a.x, py = float(y) + 0.5f - a.y;
            // Clamping t to the ends rounds off the capsule. When both ends coincide, t stays 0
            // and the limb is a disc of radius ra.
            float t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0.0f;
            float r = ra + (rb - ra) * t;
            float dx = px - ex * t, dy = py - ey * t;
            float d2 = dx * dx + dy * dy;
            if (r <= 0 || d2 > r * r) continue;
            float nx = dx / r, ny = dy / r;
            Shade(c, x, y, nx, ny, std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny)), paint, group);
        }
    }
}

void DrawPolygon(Canvas* c, const std::vector<Point>& outline, const Paint& paint) {
    if (outline.size() < 3) return;
    int group = NextGroup(c, paint);
    float top = outline[0].y, bottom = outline[0].y;
    for (const Point& p : outline) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    float height = std::max(bottom - top, 1.0f);
    std::vector<float> cuts;
    for (int y = int(std::floor(top)); y <= int(std::ceil(bottom)); ++y) {
        float cy = float(y) + 0.5f;
        cuts.clear();
        for (size_t i = 0; i < outline.size(); ++i) {
            const Point& p = outline[i];
            const Point& q = outline[(i + 1) % outline.size()];
            // The half-open test counts a vertex shared by two edges once and skips level edges,
            // so the cuts come in pairs and the division below never meets zero.
            if ((p.y <= cy && q.y > cy) || (q.y <= cy && p.y > cy)) {
                cuts.push_back(p.x + (cy - p.y) / (q.y - p.y) * (q.x - p.x));
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); k += 2) {
            float left = cuts[k], right = cuts[k + 1];
            float mid = (left + right) / 2, half = std::max((right - left) / 2, 0.5f);
            // Starts at the first centre right of the cut. A centre exactly on the left cut is
            // left out and one on the right cut is painted, so for a cut at 2.5 pixel 2 goes to
            // the shape on the left.
            for (int x = int(std::floor(left + 0.5f)); float(x) + 0.5f <= right; ++x) {
                // The 0.9 keeps some depth in the normal at the very edge: u = 0.9 with v = 0
                // still gives nz of about 0.44.
                float u = std::clamp((float(x) + 0.5f - mid) / half, -1.0f, 1.0f) * 0.9f;
                float v = ((cy - top) / height * 2 - 1) * 0.35f;
                float nz = std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
                Shade(c, x, y, u, v, nz, paint, group);
            }
        }
    }
}

void FillRect(Canvas* c, int x0, int y0, int x1, int y1, uint8_t index) {
    // Both corners are inclusive, and the loops are clipped to the canvas.
    for (int y = std::max(y0, 0); y <= std::min(y1, c->height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, c->width - 1); ++x) {
            c->pixels[size_t(y) * size_t(c->width) + size_t(x)] = index;
        }
    }
}

void PutPixel(Canvas* c, int x, int y, uint8_t index) {
    if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
    c->pixels[size_t(y) * size_t(c->width) + size_t(x)] = index;
}

void CanvasOutline(Canvas* c, uint8_t ink) {
    // Only shapes (grouped pixels) are outlined; glows and fills stay soft,
    // and an outline drawn over them keeps a shape apart from its glow.
    const std::vector<uint16_t> groups = c->group;
    auto shape = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < c->width && y < c->height &&
               groups[size_t(y) * size_t(c->width) + size_t(x)];
    };
    auto groupAt = [&](int x, int y) { return groups[size_t(y) * size_t(c->width) + size_t(x)]; };
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int y = 0; y < c->height; ++y) {
        for (int x = 0; x < c->width; ++x) {
            size_t at = size_t(y) * size_t(c->width) + size_t(x);
            if (!groups[at]) {
                for (int k = 0; k < 4; ++k) {
                    if (shape(x + dx[k], y + dy[k])) {
                        c->pixels[at] = ink;
                        break;
                    }
                }
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                // The strict comparison darkens the upper shape's side alone, so the inner line is
                // one pixel wide and shapes sharing a group get no line between them.
                if (shape(nx, ny) && groupAt(nx, ny) < groups[at]) {
                    c->pixels[at] = c->dark[at];
                    break;
                }
            }
        }
    }
}

Cut CanvasCut(const Canvas& c, int axisX, int axisY) {
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (!c.pixels[size_t(y) * size_t(c.width) + size_t(x)]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Cut cut;
    // Nothing was painted: return one transparent pixel with the axis at 0, 0 rather than an empty
    // picture.
    if (right < 0) {
        cut.width = cut.height = 1;
        cut.pixels.assign(1, 0);
        return cut;
    }
    cut.width = right - left + 1;
    cut.height = bottom - top + 1;
    // An axis at 40 with the first painted column at 30 becomes 10. It may be negative or lie
    // beyond the cut.
    cut.axisX = axisX - left;
    cut.axisY = axisY - top;
    cut.pixels.resize(size_t(cut.width) * size_t(cut.height));
    for (int y = 0; y < cut.height; ++y) {
        for (int x = 0; x < cut.width; ++x) {
            cut.pixels[size_t(y) * size_t(cut.width) + size_t(x)] =
                c.pixels[size_t(y + top) * size_t(c.width) + size_t(x + left)];
        }
    }
    return cut;
}

Cut CanvasWhole(const Canvas& c, int axisX, int axisY) {
    return Cut{c.width, c.height, axisX, axisY, c.pixels};
}
