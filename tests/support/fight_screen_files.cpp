/*
 * Generates a fight screen whose drawn result can be decoded from its pixels. Sprites and glyphs
 * take their palette colours from SpriteRgb and GlyphRgb, and the lookups offered to tests pack
 * the same formulas to RGB565, so files and lookups agree. The definition text names sprites by
 * the group and number given in ScreenSprites and sounds by those in Sounds, so a change on one
 * side needs the other. WriteFightScreen puts the text and the generated files into one folder.
 */
#include "tests/support/fight_screen_files.h"

#include <vector>

#include "tests/support/font_files.h"
#include "tests/support/snd_file.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

// A glyph's position in this string is the k of the index and colour formulas below; kGlyphCount
// leaves out the terminating zero.
constexpr char kGlyphs[] = "0123456789o";
constexpr int kGlyphCount = 11;
constexpr int kGlyphWidth = 2;
constexpr int kGlyphHeight = 3;

// Bank colour 1 + k of the font's PCX palette (bank 0 is its last 16 colours).
uint8_t GlyphIndex(int k) {
    // The last 16 entries are 240 to 255, so the eleven glyphs take 241 to 251 and none uses
    // colour 0 of the bank.
    return uint8_t(241 + k);
}
Rgb GlyphRgb(int k) {
    // Red rises by 16 per glyph, two steps of its 5-bit field, so the eleven colours stay distinct
    // after packing. Blue 128 keeps them apart from the sprites, whose blue is 0.
    return {uint8_t(k * 16), uint8_t(255 - k * 16), 128};
}

uint16_t Rgb565(const Rgb& c) {
    // Keeps the top 5, 6 and 5 bits: glyph "1" is (16, 239, 128), which gives 2, 59 and 16 and
    // packs to 0x1770.
    return uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
}

Rgb SpriteRgb(int index) {
    // One index step moves red and green by one RGB565 unit each, so neighbouring indices remain
    // distinct in a frame: index 1 is (8, 68, 0), packed 0x0A20. Red wraps from index 32 on,
    // beyond the indices used here.
    return {uint8_t(index * 8), uint8_t(index * 4 + 64), 0};
}

SffV2Sprite Block(uint16_t group, uint16_t number, int16_t w, int16_t h, int index) {
    SffV2Sprite s;
    s.group = group;
    s.number = number;
    s.width = w;
    s.height = h;
    s.pixels = Pixels(size_t(w) * size_t(h), uint8_t(index));
    return s;
}

std::string ScreenSprites() {
    SffV2Palette palette;
    for (int i = 0; i < 256; ++i) {
        Rgb c = SpriteRgb(i);
        palette.colours.insert(palette.colours.end(), {c[0], c[1], c[2], 255});
    }
    std::vector<SffV2Sprite> sprites = {
        Block(1, 0, 100, 4, kFightIndexLifeBg),   Block(1, 1, 100, 4, kFightIndexLifeFront),
        Block(1, 2, 100, 4, kFightIndexLifeMid),  Block(2, 0, 50, 2, kFightIndexPowerFront),
        Block(3, 0, 8, 8, kFightIndexAnnounce),   Block(5, 0, 4, 4, kFightIndexIconBg),
        Block(6, 0, 4, 4, kFightIndexTeammateBg), Block(6, 1, 4, 4, kFightIndexTeammateKo),
    };
    // Icon code c takes index 10 + c, so codes 0 to 8 end at 18 and stay below the icon
    // background's 20.
    for (int c = 0; c < 9; ++c) sprites.push_back(Block(4, uint16_t(c), 4, 4, kFightIndexIcon0 + c));
    return SffV2Write({palette}, sprites);
}

std::string Sounds() {
    std::vector<SndEntry> entries;
    // Sound numbers 0 to 9 cover the level sounds 5,1 to 5,3 that the definition text names.
    for (int n = 0; n < 10; ++n) entries.push_back({kFightSoundGroup, n, WavOfMs(5)});
    return SndArchive(entries);
}

}  // namespace

uint16_t FightSpriteColour(int index) {
    return Rgb565(SpriteRgb(index));
}

std::string FightDigitsFont() {
    std::vector<uint8_t> columns;
    std::string map;
    for (int k = 0; k < kGlyphCount; ++k) {
        // Glyph k fills columns 2k and 2k + 1, and its map line states that start and width: "o"
        // with k = 10 becomes "o 20 2".
        columns.insert(columns.end(), kGlyphWidth, GlyphIndex(k));
        map += std::string(1, kGlyphs[k]) + " " + std::to_string(k * kGlyphWidth) + " " +
               std::to_string(kGlyphWidth) + "\n";
    }
    Rgb rgb = TestRgb256();
    for (int k = 0; k < kGlyphCount; ++k) {
        Rgb c = GlyphRgb(k);
        // Replaces the test palette's colours at the glyph entries; without this FightGlyphOf
        // could not match the drawn pixels.
        std::copy(c.begin(), c.end(), rgb.begin() + 3 * GlyphIndex(k));
    }
    const int width = kGlyphCount * kGlyphWidth;
    const Pixels image = ColumnImage(width, kGlyphHeight, columns);
    // The size is spelled out here, so it has to change together with kGlyphWidth and
    // kGlyphHeight.
    const std::string def = "[Def]\nsize = 2,3\nspacing = 0,0\ncolors = 16\n[Map]\n" + map;
    return FntV1Write(PcxWrite8(width, kGlyphHeight, image, &rgb), def);
}

char FightGlyphOf(uint16_t colour) {
    for (int k = 0; k < kGlyphCount; ++k) {
        // Colour 0 matches nothing, since each glyph has a blue field of 16.
        if (Rgb565(GlyphRgb(k)) == colour) return kGlyphs[k];
    }
    return 0;
}

KeyedText FightScreenText() {
    // Side 2 mirrors side 1 on the 320-pixel frame: the lifebar at 10 with range 0,99 covers x 10
    // to 109, and the one at 210 with range 99,0 covers 210 to 309. The ranges fit the sprites,
    // 100 pixels for life and 50 for power. Fixed texts keep to what the font can show, such as
    // "o" for the combo and a number for the round.
    return KeyedText({
        {"Files",
         {{"sff", "fight.sff"},
          {"snd", "fight.snd"},
          {"fightfx.sff", "fightfx.sff"},
          {"fightfx.air", "fightfx.air"},
          {"common.snd", "common.snd"},
          {"font0", "digits.fnt"}}},
        {"Lifebar",
         {{"p1.pos", "10,10"},
          {"p1.range.x", "0,99"},
          {"p1.bg0.spr", "1,0"},
          {"p1.mid.spr", "1,2"},
          {"p1.front.spr", "1,1"},
          {"p2.pos", "210,10"},
          {"p2.range.x", "99,0"},
          {"p2.bg0.spr", "1,0"},
          {"p2.mid.spr", "1,2"},
          {"p2.front.spr", "1,1"}}},
        {"Turns Lifebar",
         {{"p1.pos", "10,120"},
          {"p1.range.x", "0,99"},
          {"p1.front.spr", "1,1"},
          {"p2.pos", "210,120"},
          {"p2.range.x", "99,0"},
          {"p2.front.spr", "1,1"}}},
        {"Simul Lifebar",
         {{"p1.pos", "10,100"},
          {"p1.range.x", "0,99"},
          {"p1.front.spr", "1,1"},
          {"p2.pos", "210,100"},
          {"p2.range.x", "99,0"},
          {"p2.front.spr", "1,1"},
          {"p3.pos", "10,106"},
          {"p3.range.x", "0,99"},
          {"p3.front.spr", "1,1"},
          {"p4.pos", "210,106"},
          {"p4.range.x", "99,0"},
          {"p4.front.spr", "1,1"}}},
        {"Powerbar",
         {{"p1.pos", "10,20"},
          {"p1.range.x", "0,49"},
          {"p1.front.spr", "2,0"},
          {"p1.counter.font", "0,0,1"},
          {"p1.counter.offset", "0,10"},
          {"p2.pos", "260,20"},
          {"p2.range.x", "49,0"},
          {"p2.front.spr", "2,0"},
          {"p2.counter.font", "0,0,-1"},
          {"p2.counter.offset", "49,10"},
          {"level1.snd", "5,1"},
          {"level2.snd", "5,2"},
          {"level3.snd", "5,3"}}},
        {"Face", {{"p1.pos", "10,40"}, {"p2.pos", "300,40"}}},
        {"Simul Face", {}},
        {"Turns Face",
         {{"p1.pos", "10,40"},
          {"p1.teammate.pos", "10,140"},
          {"p1.teammate.spacing", "6,0"},
          {"p1.teammate.bg0.spr", "6,0"},
          {"p1.teammate.ko.spr", "6,1"},
          {"p2.pos", "300,40"},
          {"p2.teammate.pos", "300,140"},
          {"p2.teammate.spacing", "-6,0"},
          {"p2.teammate.bg0.spr", "6,0"},
          {"p2.teammate.ko.spr", "6,1"}}},
        {"Name",
         {{"p1.pos", "10,60"}, {"p1.name.font", "0,0,1"}, {"p2.pos", "309,60"}, {"p2.name.font", "0,0,-1"}}},
        {"Simul Name", {}},
        {"Turns Name", {}},
        {"Time", {{"pos", "160,30"}, {"counter.font", "0,0,0"}, {"framespercount", "60"}}},
        {"Combo",
         {{"pos", "10,80"},
          {"start.x", "-40"},
          {"counter.font", "0"},
          {"text.font", "0"},
          {"text.text", "\"o\""},
          {"displaytime", "90"}}},
        {"Round",
         {{"pos", "160,120"},
          {"round.default.font", "0"},
          {"round.default.text", "\"%i\""},
          {"round.time", "10"},
          {"fight.spr", "3,0"},
          {"fight.offset", "0,0"},
          {"win.font", "0"},
          {"win.text", "\"%s\""},
          {"win.offset", "0,0"}}},
        {"WinIcon",
         {{"p1.pos", "10,200"},
          {"p1.iconoffset", "6,0"},
          {"p1.bg0.spr", "5,0"},
          {"p1.counter.font", "0"},
          {"p1.n.spr", "4,0"},
          {"p1.s.spr", "4,1"},
          {"p1.h.spr", "4,2"},
          {"p1.c.spr", "4,3"},
          {"p1.t.spr", "4,4"},
          {"p1.throw.spr", "4,5"},
          {"p1.suicide.spr", "4,6"},
          {"p1.teammate.spr", "4,7"},
          {"p1.perfect.spr", "4,8"},
          {"p2.pos", "300,200"},
          {"p2.iconoffset", "-6,0"},
          {"p2.bg0.spr", "5,0"},
          {"p2.n.spr", "4,0"},
          {"useiconupto", "4"}}},
    });
}

void WriteFightScreen(std::string_view folder, const KeyedText& text) {
    std::string dir(folder);
    // An empty folder gets no slash, so the files go to the current directory and not to the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // The file names below are fixed; a text with other names under [Files] does not change what
    // is written.
    WriteFile(dir + "fight.def", text.str());
    WriteFile(dir + "fight.sff", ScreenSprites());
    WriteFile(dir + "fight.snd", Sounds());
    WriteFile(dir + "common.snd", Sounds());
    SffV2Palette palette;
    // The effects file has its own palette and a single sprite (0,0), the one that action 0 in
    // fightfx.air shows.
    palette.colours = TestColours(256);
    WriteFile(dir + "fightfx.sff", SffV2Write({palette}, {Block(0, 0, 2, 2, 1)}));
    WriteFile(dir + "fightfx.air", "[Begin Action 0]\n0,0, 0,0, -1\n");
    WriteFile(dir + "digits.fnt", FightDigitsFont());
}
