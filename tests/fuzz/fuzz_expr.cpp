// Arbitrary text through the expression compiler; whatever compiles is run
// against a fake world, copied, scaled, dumped and freed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/expr.h"
#include "character/script/expr_eval.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/loader_thread.h"
#include "tests/support/script_world.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowFatal() {
    throw FatalStop{};
}

struct Setup {
    GameVars vars;
    CharData cd;
    Player player;
    FakeWorld world;

    Setup() {
        vars.console = TextRingCreate(8);
        Game = &vars;
        PlayerInstallServicesImports();
        std::strcpy(player.name, "fuzz");
        player.fvar[1] = std::numeric_limits<float>::quiet_NaN();
        player.fvar[2] = std::numeric_limits<float>::infinity();
        player.var[0] = -2147483647 - 1;
        cd.commands.commands = {{1, 1}, {2, 1}};
        cd.commands.names = {"a", "QCF"};
        world.Int(0, 10).Int(15, 1000).Int(97, 3).Float(300, 3.1415927f).Float(4, -2.5f);
        world.Float(210, std::numeric_limits<float>::quiet_NaN()).Int(113, 2147483647);
        world.found = {{3, 0}, {1, 0}, {6, 1}};
        FakeWorldInstall(&world);
        ScriptFatalHook = ThrowFatal;
    }
};

// Fatal errors end the program; here they throw back to the harness instead.
void Run(Player* player, const Expr& e) {
    try {
        ExprEvalInt(player, &e, 1);
        ExprEvalFloat(player, &e);
    } catch (const FatalStop&) {
        ExprStack.top = -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    const int type = data[0] % 3;
    setup.cd.engineVersion = (data[0] & 4) ? kVersion1_0 : 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // A character can compile on a loading thread, where a fatal compile error
    // is recorded rather than ending the program: compile there.
    Expr e{};
    int ok = 0;
    static LoaderThread loader;
    loader.Run([&] { ok = ExprCompile(text.c_str(), &e, &setup.cd, nullptr, type); });
    ScriptLoadFatalClear();
    if (!ok) return 0;

    setup.world.evaluated.clear();
    ExprStack.top = -1;
    Run(&setup.player, e);

    Expr copy{};
    if (ExprCopy(&copy, &e)) {
        ExprFree(&e);  // the copy must stand alone
        ExprMulConst(&copy, 0.5f);
        Run(&setup.player, copy);
        ExprHalve(&copy);
        Run(&setup.player, copy);
        ExprDump(&copy, &setup.player);
    }
    ExprFree(&copy);
    ExprFree(&e);
    return 0;
}
