// make_music: composes the default content's music and writes it as modules.
#include <cstdio>

#include "tools/authoring/file_out.h"
#include "tools/authoring/music/music.h"

int main(int argc, char** argv) {
    ToolArgs args = ToolArgsParse(argc, argv);
    // The shared parser also knows --preview, but music has no pictures to show, so giving one
    // counts as a wrong command line and ends with code 2 instead of being ignored.
    if (args.help || !args.ok || args.out.empty() || !args.preview.empty()) {
        std::printf(
            "Usage: make_music --out FOLDER\n"
            "\n"
            "Composes the music of the Zemra default content and writes it as\n"
            "four-channel modules with synthesised instruments: title.mod,\n"
            "select.mod, vs.mod and victory.mod for the menus (the motif's\n"
            "[Music] group names them) and bridge.mod for the stage.\n"
            "\n"
            "  --out FOLDER   where the files go (created when missing)\n"
            "  --help         this text\n");
        return args.help ? 0 : 2;
    }
    // A failed write gives 1, which a calling script can tell from the 2 of misuse.
    return MusicWrite(args.out) ? 0 : 1;
}
