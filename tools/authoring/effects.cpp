/*
 * Paints glows into a paletted canvas: for pixels near a shape it works out how deep they lie
 * inside the edge and turns that into a brightness. The shapes hand it to Glow, which picks the
 * ramp step, drops pixels off the canvas and keeps the brighter of two steps from one ramp. No
 * state is kept between calls; scatter comes from Hash, so the same seed gives the same scatter.
 */
#include "tools/authoring/effects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Callers take a different i for each number they need, since equal seed and i give an equal
// result, from 0 to 1 inclusive.
float Hash(uint32_t seed, uint32_t i) {
    uint32_t h = seed * 2654435761u ^ (i + 0x9e3779b9u) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    h ^= h >> 13;
    return float(h & 0xFFFF) / 65535.0f;
}

// Paints pixel (x, y) with ramp step by brightness 0..1 when it is brighter
// than what is there (glows add up towards the middle).
void Glow(Canvas* c, int x, int y, float brightness, Ramp ramp) {
    if (x < 0 || y < 0 || x >= c->width || y >= c->height || brightness <= 0) return;
    int step = int(std::floor(std::min(brightness, 1.0f) * float(ramp.count) - 0.5f + DitherAt(x, y)));
    step = std::clamp(step, 0, ramp.count - 1);
    uint8_t index = uint8_t(ramp.first + step);
    size_t at = size_t(y) * size_t(c->width) + size_t(x);
    uint8_t here = c->pixels[at];
    // The comparison holds within one ramp; a pixel of another ramp is painted over even by a
    // faint glow, so call order matters when ramps are mixed.
    if (here >= ramp.first && here < ramp.first + ramp.count && here >= index) return;
    c->pixels[at] = index;
}

}  // namespace

void DrawOrb(Canvas* c, Point o, float r, Ramp ramp, uint32_t seed, float tongues) {
    int reach = int(r * 1.8f) + 2;
    for (int y = int(o.y) - reach; y <= int(o.y) + reach; ++y) {
        for (int x = int(o.x) - reach; x <= int(o.x) + reach; ++x) {
            float dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            // Flames stream backwards (towards -x) and flicker with the seed.
            float wobble = 0;
            // Whole multiples of the angle make the outline meet itself where atan2 jumps from pi
            // to -pi. Five waves of 0.08 move the edge by at most 0.4 of r.
            for (int k = 0; k < 5; ++k) {
                wobble += std::sin(a * float(k + 2) + Hash(seed, uint32_t(k)) * 6.28f) * 0.08f;
            }
            float back = std::max(0.0f, -std::cos(a)) * 0.7f * tongues;
            float edge = r * (1.0f + wobble + back);
            if (d > edge) continue;
            Glow(c, x, y, 1.05f - d / edge * 0.9f, ramp);
        }
    }
}

void DrawCrescent(Canvas* c, Point o, float r, float thickness, float turn, Ramp ramp) {
    float t = turn * kPi / 180.0f;
    int reach = int(r + thickness) + 2;
    for (int y = int(o.y) - reach; y <= int(o.y) + reach; ++y) {
        for (int x = int(o.x) - reach; x <= int(o.x) + reach; ++x) {
            float dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
            float lx = dx * std::cos(t) + dy * std::sin(t), ly = -dx * std::sin(t) + dy * std::cos(t);
            // The outer circle minus an inner one moved back: a crescent.
            float outer = std::sqrt(lx * lx + ly * ly);
            float ix = lx + thickness, inner = std::sqrt(ix * ix + ly * ly);
            if (outer > r || inner < r) continue;
            // With r 20 and thickness 6 the widest cut spans lx 14 to 20; at 17 both distances are
            // 3, and 3 / 3 gives full brightness.
            float body = std::min(r - outer, inner - r) / (thickness * 0.5f);
            Glow(c, x, y, 0.25f + std::min(body, 1.0f) * 0.8f, ramp);
        }
    }
}

void DrawBurst(Canvas* c, Point o, float inner, float outer, int rays, float turn, Ramp ramp) {
    float t = turn * kPi / 180.0f;
    int reach = int(outer) + 2;
    for (int y = int(o.y) - reach; y <= int(o.y) + reach; ++y) {
        for (int x = int(o.x) - reach; x <= int(o.x) + reach; ++x) {
            float dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx) - t;
            // The absolute value repeats each half wave, giving rays peaks per turn, odd counts
            // included. The sixth power narrows them: a spoke of 0.5 gets 1/64 of the way from
            // inner to outer.
            float spoke = std::abs(std::cos(a * float(rays) / 2));
            float edge = inner + (outer - inner) * std::pow(spoke, 6.0f);
            if (d > edge) continue;
            Glow(c, x, y, 1.1f - d / edge * 0.85f, ramp);
        }
    }
}

void DrawRing(Canvas* c, Point o, float r, float thickness, Ramp ramp) {
    int reach = int(r + thickness) + 2;
    for (int y = int(o.y) - reach; y <= int(o.y) + reach; ++y) {
        for (int x = int(o.x) - reach; x <= int(o.x) + reach; ++x) {
            float dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
            // Measured both ways from r, so the band is twice thickness wide.
            float off = std::abs(std::sqrt(dx * dx + dy * dy) - r);
            if (off > thickness) continue;
            Glow(c, x, y, 1.0f - off / thickness * 0.8f, ramp);
        }
    }
}

void DrawAura(Canvas* c, Point o, float rx, float ry, Ramp ramp) {
    for (int y = int(o.y - ry) - 1; y <= int(o.y + ry) + 1; ++y) {
        for (int x = int(o.x - rx) - 1; x <= int(o.x + rx) + 1; ++x) {
            float u = (float(x) + 0.5f - o.x) / rx, v = (float(y) + 0.5f - o.y) / ry;
            // The squared distance needs no root and keeps the middle bright: halfway out it is
            // 0.25, for a brightness of about 0.71.
            float d = u * u + v * v;
            if (d > 1) continue;
            Glow(c, x, y, 0.9f - d * 0.75f, ramp);
        }
    }
}

void DrawShockwave(Canvas* c, float x, float ground, float width, float height, Ramp glow, Ramp stone,
                   uint32_t seed) {
    // The light: a rising sheet whose top follows a wave, tallest at the crest.
    for (int px = int(x - width / 2); px <= int(x + width / 2); ++px) {
        float u = (float(px) + 0.5f - (x - width / 2)) / width;  // 0 at the back, 1 at the crest
        // The bracket stays between 0.7 and 1, which keeps the light from rising above height; the
        // seed shifts the ripple.
        float top = height * std::pow(u, 1.6f) * (0.85f + 0.15f * std::sin(u * 20 + float(seed)));
        for (int py = int(ground - top); py <= int(ground); ++py) {
            float v = (ground - (float(py) + 0.5f)) / std::max(top, 1.0f);
            Glow(c, px, py, 0.3f + u * 0.7f - v * 0.3f, glow);
        }
    }
    // Stones thrown up along it.
    for (uint32_t k = 0; k < 9; ++k) {
        Paint rock;
        rock.ramp = stone;
        // Three indexes per stone keep its place, height and size independent. With height 60 and
        // u 0.5 it lies 18 to 39 above ground.
        float u = Hash(seed, k * 3);
        float sx = x - width / 2 + width * u;
        float sy = ground - height * u * (0.6f + Hash(seed, k * 3 + 1) * 0.7f);
        float r = 3 + Hash(seed, k * 3 + 2) * 5;
        DrawEllipse(c, Point{sx, sy}, r, r * 0.8f, float(k) * 37, rock);
    }
}

void DrawDust(Canvas* c, Point o, float r, Ramp ramp, uint32_t seed) {
    for (uint32_t k = 0; k < 6; ++k) {
        // Indexes k, k + 9 and k + 19 stay apart for up to nine puffs.
        float a = Hash(seed, k) * 2 * kPi;
        Point p{o.x + std::cos(a) * r * 0.6f, o.y + std::sin(a) * r * 0.3f - r * 0.2f};
        DrawAura(c, p, r * (0.4f + Hash(seed, k + 9) * 0.3f), r * (0.3f + Hash(seed, k + 19) * 0.2f), ramp);
    }
}
