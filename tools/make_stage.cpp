// make_stage: draws the default content's stage and writes its definition
// and sprite file.
#include <cstdio>

#include "tools/authoring/file_out.h"
#include "tools/authoring/stage/stage.h"

int main(int argc, char** argv) {
    ToolArgs args = ToolArgsParse(argc, argv);
    // An absent --out leaves the folder empty and is caught here, before anything is drawn. Help
    // takes the same path but returns 0 where a mistake returns 2.
    if (args.help || !args.ok || args.out.empty()) {
        std::printf(
            "Usage: make_stage --out FOLDER [--preview SHEET.png]\n"
            "\n"
            "Draws the Lantern Bridge, the stage of the Zemra default content, and\n"
            "writes bridge.def and bridge.sff (SFF version 2; the deck, a parallax\n"
            "floor, is stored raw as the engine requires). The stage plays the music\n"
            "sound/bridge.mod, which make_music writes.\n"
            "\n"
            "  --out FOLDER         where the files go (created when missing)\n"
            "  --preview FILE.png   also write a sheet of the stage's pictures\n"
            "  --help               this text\n");
        return args.help ? 0 : 2;
    }
    // Success becomes 0 and a failed write 1. The preview path is passed on even when empty, as it
    // is optional.
    return StageWrite(args.out, args.preview) ? 0 : 1;
}
