// Any bytes as a motif's system definition beside the test motif's files;
// whatever loads has its backgrounds and sprites dropped and brought back,
// the backgrounds ticked and drawn, and is freed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/game_imports.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "graphics/scene/bg.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/blit_reference.h"
#include "tests/support/motif_text.h"
#include "tests/support/temp_dir.h"

namespace {

void Setup() {
    static const bool ready = [] {
        Game = new GameVars();
        Game->console = TextRingCreate(8);
        Game->settings.sound = 0;
        Game->motifDir = "data/";
        Game->motifFile = "system.def";
        FightVarsCreate();
        SelectVarsCreate();
        GameInstallImports();
        WriteMotif("data", MotifText());
        RefMakeTarget(RefBlankFrame(64, 48));
        return true;
    }();
    (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    WriteFile("data/system.def", std::string(reinterpret_cast<const char*>(data), size));
    if (MotifLoad()) {
        MotifUnload();
        MotifReload();
        for (BgSet* bg : MotifGet()->backgrounds) {
            if (!bg) continue;
            BgReset(bg);
            BgTick(bg);
            BgSetScale(bg, MotifScale(), MotifScale());
            BgDrawLayer(bg, 0);
            BgDrawLayer(bg, 1);
        }
    }
    MotifFree();
    FightFree();
    return 0;
}
