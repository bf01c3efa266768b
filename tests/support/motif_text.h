// The motif of the tests: a system definition with every group the loader
// requires, five menu backgrounds and a small select grid, which tests change
// key by key; and its files: the sprites (solid blocks and frames whose
// palette indexes tell them apart in a frame), a font and a sound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/keyed_text.h"

// Sprites of system.sff, each a block of one palette index:
//   (0,0) the backgrounds' picture: 1 x 1, index kMotifIndexBg
//   (100,0) cell.bg, (100,1) cell.random: solid, cell-sized
//   (101,p) p(p+1).cursor.active, (102,p) p(p+1).cursor.done: cell-sized
//       frames one pixel wide, transparent inside
//   (103,0) team-menu bg, (103,1) item cursor, (103,2) value icon,
//       (103,3) empty value icon: 4 x 4
// A cell is kMotifCell x kMotifCell motif pixels.
constexpr int kMotifCell = 10;
constexpr int kMotifIndexBg = 1;
constexpr int kMotifIndexCellBg = 2;
constexpr int kMotifIndexCellRandom = 3;
constexpr int kMotifIndexCursorActive = 4;  // + player (0 or 1)
constexpr int kMotifIndexCursorDone = 6;    // + player
constexpr int kMotifIndexTeamBg = 8;
constexpr int kMotifIndexItemCursor = 9;
constexpr int kMotifIndexValueIcon = 10;
constexpr int kMotifIndexValueEmpty = 11;
// The frame colour (RGB565) of a palette index of system.sff (also of the
// portraits that PortraitSprites makes).
uint16_t MotifSpriteColour(int index);
// The palette of system.sff (RGBA).
std::vector<uint8_t> MotifPalette();
// The bytes of system.sff.
std::string MotifSpriteFile();
// system.snd holds one sound, (1, 0).

// [Info] 320 x 240; [Files] system.sff, system.snd, fight.def, select.def,
// font1 = blocks.fnt (glyphs "A" and "B"); [Select Info] a 2 x 3 grid of
// 10 x 10 cells at (10, 20), 2 apart, with cursors, cell.bg and cell.random,
// the faces at (20, 150) and (300, 150), the names below them and both team
// menus (at (20, 60) and (200, 60), items 10 apart); the other required
// groups with few keys; TitleBG, VersusBG, VictoryBG, SelectBG and OptionBG
// of one picture each, clearing the screen to black.
KeyedText MotifText();
// Writes the text as <folder>/system.def with every file it names beside it,
// the test fight screen among them.
void WriteMotif(std::string_view folder, const KeyedText& text);
