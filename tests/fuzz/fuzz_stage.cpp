// Any bytes as a stage definition beside a small sprite file; whatever loads
// has its camera followed, its background updated and its back layer and
// cut bars drawn, with the screen shaken both ways.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/fight/fight_vars.h"
#include "game/game_imports.h"
#include "graphics/render/render_target.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/blit_reference.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

SpriteSet* Setup() {
    static SpriteSet* target = [] {
        Game = new GameVars();
        Game->console = TextRingCreate(8);
        Game->settings.sound = 0;
        FightVarsCreate();
        GameInstallImports();
        WriteFile("stage.sff", StageSpriteFile());
        return RefMakeTarget(RefBlankFrame(64, 48));
    }();
    return target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    WriteFile("stage.def", std::string(reinterpret_cast<const char*>(data), size));
    FightVars* f = Fight();
    f->stagePath = "stage.def";
    if (!StageLoad()) return 0;
    f->camera.x = 0.0f;
    f->camera.y = 0.0f;
    for (int tick = 0; tick < 12; ++tick) {
        f->round.state = tick % 5;
        f->camera.shakeOffsetY = tick % 3 - 1;
        CameraUpdate();
        StageUpdateBG();
        StageDrawCutBars();
    }
    return 0;
}
