/*
 * Puts controller text under a fixed [Statedef 700] header and either runs it on two loaded
 * fighters or just compiles it to report the error.
 */
#include "tests/support/controller_world.h"

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"

std::string ControllerState(std::string_view controllers) {
    return "[Statedef 700]\ntype = S\nmovetype = I\nphysics = N\nctrl = 0\nanim = 0\n\n" +
           std::string(controllers);
}

ControllerWorld::ControllerWorld(std::string_view controllers, std::string_view moreStates) {
    ch = w.Load(ScriptChar().States(ControllerState(controllers) + "\n" + std::string(moreStates)));
    // After a failed load p and q stay null, so a test has to check ch before using them.
    if (ch < 0) return;
    p = w.Add(1, ch, -50.0f);
    q = w.Add(2, ch, 50.0f);
    PlayerChangeState(700, p);
}

std::string ControllerLoadError(std::string_view controllers) {
    CharData cd;
    cd.engineVersion = kVersion1_0;
    // Both messages are globals; text left by an earlier load would otherwise be returned as this
    // one's reason.
    ErrorMessage.Clear();
    LibraryErrorMessage.Clear();
    TextParserPtr parser = ParseDefText(ControllerState(controllers));
    StateDefTable* table = StateLoadDefs(parser.get(), &cd);
    if (table) {
        StateFreeDefs(table);
        return "";
    }
    std::string reason = ErrorMessage.c_str();
    return reason.empty() ? LibraryErrorMessage.c_str() : reason;
}
