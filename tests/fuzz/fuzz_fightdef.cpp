// Any bytes as a fight-screen definition beside the files of the tests' fight
// screen; whatever loads draws its layers, bars and combo counters over a
// small frame and is freed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sine_table.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "tests/support/blit_reference.h"
#include "tests/support/fight_screen_files.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kFolder[] = "fuzz-fightdef";

// Runs once per process through the static in the entry point; the game variables and the fight
// screen's files then serve each later input.
bool Setup() {
    static GameVars game;
    Game = &game;
    game.settings.sound = 0;
    game.slotCount = 4;
    // Players are numbered from 1 here, so four slots need five entries.
    game.players.assign(5, nullptr);
    FightVarsCreate();
    FightScreenInstallImports();
    GfxInitSineTable();
    WriteFightScreen(kFolder, FightScreenText());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string path = std::string(kFolder) + "/fight.def";
    // Only the definition is replaced; the files written beside it by Setup stay for the text to
    // name.
    WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    if (!FightLoad(path.c_str())) return 0;
    RefFrame frame;
    frame.width = 64;
    frame.height = 48;
    frame.pixels.assign(64 * 48, 0);
    // Clip edges are inclusive, so a 64 by 48 frame ends at 63 and 47.
    frame.clipRight = 63;
    frame.clipBottom = 47;
    SpriteSet* target = RefMakeTarget(frame);
    Player p{};
    // Life, red life and power are each set partway, at 300 and 700 of 1000 and 1500 of 3000, so
    // the bars are neither empty nor full.
    p.life = p.lifeShown = 300;
    p.lifeRed = 700;
    p.lifeMax = 1000;
    p.power = p.powerShown = 1500;
    p.powerMax = 3000;
    Player q = p;
    Game->players[1] = &p;
    Game->players[2] = &q;
    Fight()->teams[1].lineupCount = 2;
    Fight()->round.wins[0] = 2;
    Fight()->round.timer = 1234;
    FightScreen& fs = FightDataGet()->screen;
    // The layer also picks the bar: lifebars are drawn as 0, 1, 0 and simulLifebars as 0, 1, 2, so
    // each call pairs a layer with just one bar.
    for (int32_t layer = 0; layer < 3; ++layer) {
        FightDraw(layer);
        FightDrawLifebar(&p, &fs.lifebars[layer % 2], layer);
        FightDrawLifebar(&p, &fs.simulLifebars[layer], layer);
        FightDrawPowerbar(1, &p, fs.powerbars[0].rangeX[0], fs.powerbars[0].rangeX[1], layer);
    }
    for (int32_t side = 1; side <= 2; ++side) {
        FightComboAdd(side, 5);
        FightComboSlide(side);
        FightComboDraw(side);
    }
    FightAnnouncerUpdate();
    // p and q are locals, while Game outlives this call, so their addresses must be cleared before
    // returning.
    Game->players[1] = Game->players[2] = nullptr;
    FightFree();
    SprSetFree(target);
    Target = RenderTarget{};
    return 0;
}
