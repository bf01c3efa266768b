// The debug displays of a fight: the information overlay about one player
// (its animation and state, the debug console and its clipboard) and the
// collision boxes that the player and projectile drawing show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ClsnList;

// One line of the overlay: where, in which colour (256 full), what.
struct DebugInfoLine {
    int32_t x;
    int32_t y;
    int32_t r;
    int32_t g;
    int32_t b;
    std::string text;
};

// The overlay's lines for the player in the slot: the timing lines, then the
// player's name, animation and state lines, or one line saying the slot is
// disabled. Empty for slot 0.
std::vector<DebugInfoLine> DebugInfoLines(int32_t slot);
// The overlay for the player in the slot in the debug font, with the debug
// console and the player's clipboard; slot 0 draws nothing.
void DebugDrawInfo(int32_t slot);
// The boxes of kind 0 of the list around (x, y), scaled, mirrored when flip
// bit 0 is set: edges darkened, then filled or outlined additively in colour.
void DebugDrawClsn(const ClsnList* list, int32_t x, int32_t y, float xScale, float yScale, uint32_t colour,
                   int32_t flip, int32_t filled);
