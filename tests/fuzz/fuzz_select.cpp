// Any bytes as a select file, read beside one small character (folder and
// zipped) and one stage, so that lines naming them load.
#include <cstddef>
#include <cstdint>
#include <string>

#include "character/char/char_slot.h"
#include "game/screens/select_file.h"
#include "services/core/gamevars.h"
#include "services/text/stream.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

// The initialiser of the static runs on the first call only, so the character, its zipped twin and
// the stage are written once and shared by later inputs.
void Setup() {
    static bool done = [] {
        Game = new GameVars();
        SelectVarsCreate();
        const Rgb rgb = TestRgb256();
        const std::string sprites = SffV1Write({{9000, 0, 0, 0, PcxWrite8(2, 2, Pixels(4, 1), &rgb)}});
        const std::string def =
            "[Info]\nname = v\npal.defaults = 2,3\n[Palette keymap]\na = 3\n[Files]\nsprite = v.sff\n";
        WriteFile("chars/v/v.def", def);
        WriteFile("chars/v/v.sff", sprites);
        WriteZip("chars/z.zip", {{"z.def", def}, {"v.sff", sprites}});
        WriteFile("stages/s.def", "[Info]\nname = s\n");
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    SelectAllocCharTable();
    SelectCellsAlloc(3, 4);
    MFstream* stream = MFopenMem(data, size);
    // The stream can be closed straight after parsing. Select() keeps the parser, and reset
    // replaces the one left by the previous input.
    Select()->parser.reset(TPParseStream(stream, 0));
    MFclose(stream);
    if (Select()->parser && SelectLoad()) {
        // The input length chooses the palette number, from -1 to 12: 14 bytes give -1 and 27
        // bytes give 12.
        for (int32_t c = 0; c < Game->charTable->count; ++c) SelectPickPalette(c, int32_t(size % 14) - 1);
        SelectResetChars();
    }
    // Reached whether or not the load succeeded, because the character table is allocated anew for
    // each input.
    SelectFreeStages();
    SelectFreeCharTable();
    return 0;
}
