// make_fighter: draws one of the default content's fighters and writes its
// character folder (definition, sprites, animations, sounds, palettes,
// constants, states and commands).
#include <cstdio>
#include <string>

#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/file_out.h"

namespace {

void Help() {
    std::printf(
        "Usage: make_fighter --fighter NAME --out FOLDER [--preview SHEET.png]\n"
        "\n"
        "Draws a fighter of the Zemra default content and writes its character\n"
        "folder: NAME.def, NAME.sff (SFF version 2), NAME.air, NAME.snd,\n"
        "NAME.cns, NAME.st, NAME.cmd and the palettes pal1.act ... pal6.act.\n"
        "The fighter's states name the shared common states as common.cns,\n"
        "which the engine finds in data/.\n"
        "\n"
        "  --fighter NAME       kestrel or gorran\n"
        "  --out FOLDER         where the files go (created when missing)\n"
        "  --preview FILE.png   also write a sheet of every sprite drawn\n"
        "  --help               this text\n");
}

}  // namespace

// Exit codes tell the cases apart: 0 for success or help, 2 for a wrong command line, 1 when
// writing failed.
int main(int argc, char** argv) {
    ToolArgs args = ToolArgsParse(argc, argv, "--fighter");
    // Help is looked at before the other checks, so asking for it succeeds even without a fighter
    // or a folder.
    if (args.help) {
        Help();
        return 0;
    }
    if (!args.ok || args.out.empty() || args.which.empty()) {
        Help();
        return 2;
    }
    FighterDesign design;
    // The comparison is exact, so Kestrel with a capital is refused. A new fighter needs a branch
    // here and its name in both the message below and the help text.
    if (args.which == "kestrel") {
        design = KestrelDesign();
    } else if (args.which == "gorran") {
        design = GorranDesign();
    } else {
        std::fprintf(stderr, "make_fighter: no fighter named %s (kestrel, gorran)\n", args.which.c_str());
        return 2;
    }
    return FighterWrite(design, args.out, args.preview) ? 0 : 1;
}
