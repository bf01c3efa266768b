// make_system: writes the default content's data folder.
#include <cstdio>

#include "tools/authoring/file_out.h"
#include "tools/authoring/system/system.h"

// Turns the command line into one SystemWrite call and reports the outcome as an exit status: 0
// for success or requested help, 1 when the write fails, 2 for an unusable command line.
int main(int argc, char** argv) {
    ToolArgs args = ToolArgsParse(argc, argv);
    // A command line that parses well but gives no output folder also ends here, so SystemWrite
    // never gets an empty folder name.
    if (args.help || !args.ok || args.out.empty()) {
        std::printf(
            "Usage: make_system --out FOLDER [--preview SHEET.png]\n"
            "\n"
            "Writes the data folder of the Zemra default content: zemra.cfg (the\n"
            "configuration), the motif system.def with system.sff, system.snd and the\n"
            "logo storyboard logo.def, the fight screen fight.def with fight.sff and\n"
            "fight.snd, the common effects sparks.sff and sparks.air with their\n"
            "sounds common.snd, the select file select.def, and common.cns, the\n"
            "states the engine itself enters for every fighter.\n"
            "\n"
            "  --out FOLDER         where the files go (created when missing)\n"
            "  --preview FILE.png   also write a sheet of the pictures drawn\n"
            "  --help               this text\n");
        // Help wins over errors: --help returns 0 even if the parse failed or the folder is
        // absent.
        return args.help ? 0 : 2;
    }
    // The preview path is passed on unchecked, since leaving it out is allowed.
    return SystemWrite(args.out, args.preview) ? 0 : 1;
}
