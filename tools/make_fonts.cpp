// make_fonts: writes the default content's fonts.
#include <cstdio>

#include "tools/authoring/file_out.h"
#include "tools/authoring/fonts/fonts.h"

// Parses the options, then hands the folder and the preview path to FontsWrite; its result becomes
// exit code 0 or 1.
int main(int argc, char** argv) {
    ToolArgs args = ToolArgsParse(argc, argv);
    // A request for help and a wrong command line print the same text, and the exit code separates
    // them: 0 for help, 2 for a mistake such as a missing --out.
    if (args.help || !args.ok || args.out.empty()) {
        std::printf(
            "Usage: make_fonts --out FOLDER [--preview SHEET.png]\n"
            "\n"
            "Writes the fonts of the Zemra default content: f-4x6.def and f-6x9.def\n"
            "(pixel type over sprite files; the engine loads them as its debug and\n"
            "small fonts), menu.fnt (FNT version 1), title.def (large lettering over\n"
            "title.sff), timer.def (the round timer's digits and infinity sign),\n"
            "options.def (narrow lettering for the options screens, one white bank),\n"
            "and quote.def, which names the TrueType font DejaVu Sans that the engine\n"
            "finds among the system's fonts. Every other bitmap font has six colour\n"
            "banks: gold, white, blue, red, green and grey.\n"
            "\n"
            "  --out FOLDER         where the files go (created when missing)\n"
            "  --preview FILE.png   also write a sheet of every glyph drawn\n"
            "  --help               this text\n");
        return args.help ? 0 : 2;
    }
    // The preview path may be empty here, since the option is not required by the check above.
    return FontsWrite(args.out, args.preview) ? 0 : 1;
}
