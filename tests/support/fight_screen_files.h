// The fight screen of the tests: a definition text with every group the
// loader requires and a small working screen (lifebars, powerbars, faces,
// names, timer, combo, win icons) laid out on a 320 x 240 frame, which tests
// change key by key; and its files: the sprites, sounds, common effects and
// a font whose glyphs name themselves by colour, so a frame can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/keyed_text.h"

// Sprites of fight.sff, each a solid block of one palette index.
//   (1,0) lifebar bg, (1,1) lifebar front, (1,2) lifebar mid: 100 x 4
//   (2,0) powerbar front: 50 x 2
//   (3,0) announcement: 8 x 8
//   (4,c) win icon of code c (0 to 8): 4 x 4, index 10 + c
//   (5,0) win-icon background, (6,0) teammate background, (6,1) teammate KO mark: 4 x 4
constexpr int kFightIndexLifeBg = 1;
constexpr int kFightIndexLifeFront = 2;
constexpr int kFightIndexLifeMid = 3;
constexpr int kFightIndexPowerFront = 4;
constexpr int kFightIndexAnnounce = 5;
constexpr int kFightIndexIcon0 = 10;
constexpr int kFightIndexIconBg = 20;
constexpr int kFightIndexTeammateBg = 21;
constexpr int kFightIndexTeammateKo = 22;
// The frame colour (RGB565) of a palette index of fight.sff.
uint16_t FightSpriteColour(int index);

// The default definition; its [Files] names fight.sff, fight.snd,
// fightfx.sff, fightfx.air, common.snd and font0 = digits.fnt.
KeyedText FightScreenText();
// Writes the text as <folder>/fight.def with every file it names beside it.
void WriteFightScreen(std::string_view folder, const KeyedText& text);
// The sound of fight.snd and common.snd: (5, n) for n 0 to 9.
constexpr int kFightSoundGroup = 5;

// The font digits.fnt: glyphs "0" to "9" and "o", each 2 columns wide and 3
// rows high, spacing 0, every glyph in its own colour.
std::string FightDigitsFont();
// The glyph that a frame colour belongs to, or 0 for none.
char FightGlyphOf(uint16_t colour);
