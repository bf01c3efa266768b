/*
 * Writes a small but whole motif into a folder: definition, sprites, sound, font, fight screen and
 * an empty selection. MotifText gives a text that a test can change key by key before handing it
 * to WriteMotif. Sprites are drawn in single palette indexes, so a pixel's colour can tell which
 * element was drawn, and MotifSpriteColour computes the expected colour from the same palette.
 * Sprite numbers in the text must agree with MotifSpriteFile, and the names under [Files] with
 * what WriteMotif writes.
 */
#include "tests/support/motif_text.h"

#include <vector>

#include "graphics/render/blend.h"
#include "tests/support/fight_screen_files.h"
#include "tests/support/font_files.h"
#include "tests/support/snd_file.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

// Index i is (40 + 12 i, 240 - 12 i, 16 i mod 256): every index below 16 has
// its own colour in RGB565.
std::vector<uint8_t> MotifPalette() {
    // Four bytes per colour, the fourth left at 0. The loop starts at 1, so index 0 stays all
    // zero.
    std::vector<uint8_t> c(256 * 4, 0);
    for (int i = 1; i < 256; ++i) {
        // Index 1 becomes 52, 228, 16. The casts keep the low byte, so higher indexes wrap: red at
        // index 18 is 256, stored as 0.
        c[size_t(4 * i)] = uint8_t(40 + 12 * i);
        c[size_t(4 * i + 1)] = uint8_t(240 - 12 * i);
        c[size_t(4 * i + 2)] = uint8_t(16 * i);
    }
    return c;
}

namespace {

SffV2Sprite Block(int group, int number, int width, int height, int index) {
    SffV2Sprite s;
    s.group = uint16_t(group);
    s.number = uint16_t(number);
    s.width = int16_t(width);
    s.height = int16_t(height);
    s.pixels = Pixels(size_t(width) * size_t(height), uint8_t(index));
    return s;
}

SffV2Sprite Frame(int group, int number, int size, int index) {
    // Begins as a block of index 0 and then recolours the outer ring only. With size 3, eight
    // pixels get the index and the middle one stays 0.
    SffV2Sprite s = Block(group, number, size, size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                s.pixels[size_t(y * size + x)] = uint8_t(index);
        }
    }
    return s;
}

std::string Cell() {
    // The cell size in the text and the cell sprites share this constant, so a sprite covers its
    // cell exactly.
    return std::to_string(kMotifCell) + ", " + std::to_string(kMotifCell);
}

// A background of one picture on black, [<name>def] and [<name> Pic].
void AddBackground(KeyedText* text, const std::string& name) {
    // Set creates both groups on first use, with the def group ahead of its picture. For "TitleBG"
    // they are [TitleBGdef] and [TitleBG Pic]. The picture is sprite 0, 0, a single pixel.
    text->Set(name + "def", "bgclearcolor", "0, 0, 0");
    text->Set(name + " Pic", "type", "normal")
        .Set(name + " Pic", "spriteno", "0, 0")
        .Set(name + " Pic", "start", "0, 0")
        .Set(name + " Pic", "delta", "0, 0");
}

}  // namespace

uint16_t MotifSpriteColour(int index) {
    const std::vector<uint8_t> c = MotifPalette();
    // The mask keeps the lookup inside the 256 entries, so 256 reads entry 0; four bytes per entry
    // give the offset.
    const size_t i = size_t(index & 255) * 4;
    return Rgb565Pack(c[i], c[i + 1], c[i + 2]);
}

std::string MotifSpriteFile() {
    SffV2Palette palette;
    palette.colours = MotifPalette();
    // In groups 101 and 102, number 0 is player 1's cursor and number 1 is player 2's. The second
    // uses the next palette index, so the index after each cursor constant has to stay free for
    // it.
    std::vector<SffV2Sprite> sprites = {
        Block(0, 0, 1, 1, kMotifIndexBg),
        Block(100, 0, kMotifCell, kMotifCell, kMotifIndexCellBg),
        Block(100, 1, kMotifCell, kMotifCell, kMotifIndexCellRandom),
        Frame(101, 0, kMotifCell, kMotifIndexCursorActive),
        Frame(101, 1, kMotifCell, kMotifIndexCursorActive + 1),
        Frame(102, 0, kMotifCell, kMotifIndexCursorDone),
        Frame(102, 1, kMotifCell, kMotifIndexCursorDone + 1),
        Block(103, 0, 4, 4, kMotifIndexTeamBg),
        Block(103, 1, 4, 4, kMotifIndexItemCursor),
        Block(103, 2, 4, 4, kMotifIndexValueIcon),
        Block(103, 3, 4, 4, kMotifIndexValueEmpty),
    };
    return SffV2Write({palette}, sprites);
}

KeyedText MotifText() {
    // Two rows of three columns make six cells; player 2 starts at "0, 2", the last column of the
    // first row. Groups without keys, such as Music, are still written, so they are present but
    // empty.
    KeyedText text({
        {"Info", {{"name", "\"Test Motif\""}, {"localcoord", "320, 240"}}},
        {"Files",
         {{"spr", "system.sff"},
          {"snd", "system.snd"},
          {"fight", "fight.def"},
          {"select", "select.def"},
          {"font1", "blocks.fnt"}}},
        {"Music", {}},
        {"Title Info", {{"menu.pos", "160, 100"}}},
        {"Option Info", {}},
        {"Select Info",
         {{"rows", "2"},
          {"columns", "3"},
          {"pos", "10, 20"},
          {"cell.size", Cell()},
          {"cell.spacing", "2"},
          {"cell.bg.spr", "100, 0"},
          {"cell.random.spr", "100, 1"},
          {"p1.cursor.active.spr", "101, 0"},
          {"p2.cursor.active.spr", "101, 1"},
          {"p1.cursor.done.spr", "102, 0"},
          {"p2.cursor.done.spr", "102, 1"},
          {"p1.cursor.startcell", "0, 0"},
          {"p2.cursor.startcell", "0, 2"},
          {"p1.face.offset", "20, 150"},
          {"p2.face.offset", "300, 150"},
          {"p1.name.offset", "20, 200"},
          {"p1.name.font", "1, 0, 1"},
          {"p2.name.offset", "300, 200"},
          {"p2.name.font", "1, 0, -1"},
          {"p1.teammenu.pos", "20, 60"},
          {"p2.teammenu.pos", "200, 60"},
          {"p1.teammenu.bg.spr", "103, 0"},
          {"p2.teammenu.bg.spr", "103, 0"},
          {"p1.teammenu.item.offset", "0, 10"},
          {"p2.teammenu.item.offset", "0, 10"},
          {"p1.teammenu.item.spacing", "0, 10"},
          {"p2.teammenu.item.spacing", "0, 10"},
          {"p1.teammenu.item.cursor.spr", "103, 1"},
          {"p2.teammenu.item.cursor.spr", "103, 1"},
          {"p1.teammenu.value.icon.spr", "103, 2"},
          {"p2.teammenu.value.icon.spr", "103, 2"},
          {"p1.teammenu.value.empty.icon.spr", "103, 3"},
          {"p2.teammenu.value.empty.icon.spr", "103, 3"},
          {"p1.teammenu.value.spacing", "6, 0"},
          {"p2.teammenu.value.spacing", "6, 0"}}},
        {"VS Screen", {{"time", "150"}}},
        {"Victory Screen", {{"enabled", "1"}}},
    });
    // These groups land after the ones above, because Set adds missing groups at the end.
    for (const char* name : {"TitleBG", "VersusBG", "VictoryBG", "SelectBG", "OptionBG"}) {
        AddBackground(&text, name);
    }
    return text;
}

void WriteMotif(std::string_view folder, const KeyedText& text) {
    std::string dir(folder);
    // An empty folder stays empty, so the files go into the working folder; "data" becomes
    // "data/", and a slash already there is not doubled.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    WriteFile(dir + "system.def", text.str());
    WriteFile(dir + "system.sff", MotifSpriteFile());
    WriteFile(dir + "system.snd", SndArchive({{1, 0, WavOfMs(10)}}));
    WriteFile(dir + "blocks.fnt", FntBlocksFile());
    WriteFightScreen(dir, FightScreenText());
    // Lists no characters and replaces an earlier select.def, so a test that needs characters
    // writes its own after this call.
    WriteFile(dir + "select.def", "[Options]\n[Characters]\n");
}
