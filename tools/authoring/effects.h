// Drawn effects: glowing orbs with flame tongues, wind crescents, star-shaped
// hit bursts, rings, auras and ground shock waves. They are painted in rings
// of a ramp (dark outside, bright inside) without outlines, to be shown with
// additive blending or as they are.
#pragma once

#include <cstdint>

#include "tools/authoring/canvas.h"

// A glowing ball of radius r; `seed` moves its flame tongues between frames.
void DrawOrb(Canvas* c, Point centre, float r, Ramp ramp, uint32_t seed, float tongues = 1.0f);
// A crescent of wind opening towards +x (turned by `turn` degrees).
void DrawCrescent(Canvas* c, Point centre, float r, float thickness, float turn, Ramp ramp);
// A star of `rays` points between radii inner and outer, turned by `turn`.
void DrawBurst(Canvas* c, Point centre, float inner, float outer, int rays, float turn, Ramp ramp);
// A ring of radius r and thickness.
void DrawRing(Canvas* c, Point centre, float r, float thickness, Ramp ramp);
// A soft oval glow.
void DrawAura(Canvas* c, Point centre, float rx, float ry, Ramp ramp);
// A wave of earth and light rising from the ground at `ground`, `width`
// long, `height` tall, crest towards +x; `seed` scatters its stones.
void DrawShockwave(Canvas* c, float x, float ground, float width, float height, Ramp glow, Ramp stone,
                   uint32_t seed);
// A puff of dust.
void DrawDust(Canvas* c, Point centre, float r, Ramp ramp, uint32_t seed);
