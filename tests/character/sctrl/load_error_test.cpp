// What a state file that does not load says: the key and the text that did
// not read, then each place around it, innermost first.
#include <gtest/gtest.h>

#include <string>

#include "services/core/error_state.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/support/script_world.h"

namespace {

// n constants joined by "+": 2n - 1 elements.
std::string Sum(int n) {
    std::string s = "1";
    for (int i = 1; i < n; ++i) s += "+1";
    return s;
}

// The value as the report shows it: cut after 57 characters.
std::string Shown(const std::string& value) {
    // A value of up to 60 characters stays whole. A longer one becomes 57 characters plus three
    // dots, so 60 again: the 66 characters of deep below are cut, and so are the 139 of Sum(70).
    return value.size() > 60 ? value.substr(0, 57) + "..." : value;
}

struct Loaded {
    std::string error;
    std::string library;
};

// Loads a character with the given states, which must fail with a negative result, and returns
// both error texts. EXPECT_LT does not end the function, so an unexpected success still hands back
// a Loaded for the caller's checks.
Loaded LoadStates(const std::string& states) {
    ScriptWorld world;
    // The message is global, so text left by an earlier load would be taken for this one's.
    LibraryErrorMessage.Clear();
    Loaded out;
    EXPECT_LT(world.Load(ScriptChar().States(states), &out.error), 0) << states;
    out.library = LibraryErrorMessage.c_str();
    return out;
}

// The two outer places, the same for all cases of the first test because each puts its bad
// controller into statedef -2.
constexpr const char* kInStateFile = "\nError in [Statedef -2]\nError in testchar.st";

// The limits are passed by as little as one: Sum(65) has 2 * 65 - 1 = 129 elements against 128,
// and 65 prefix operators wait for their operand against 64. A bad value is reported with its
// text, a bad trigger with its group and its line in that group, counted from 1.
TEST(LoadErrors, ExpressionsTooLongOrTooDeepSayWhere) {
    const std::string tooLong = "Expression too long: more than 128 elements";
    const std::string tooDeep = "Parser stack overflow error: more than 64 operators pending";
    const std::string deep = std::string(65, '!') + "1";
    struct Case {
        std::string keys;
        std::string error;  // before the statedef and the file
        std::string library;
    } cases[] = {
        {"value = " + Sum(70) + "\ntrigger1 = 1",
         "Error parsing value = " + Shown(Sum(70)) + "\nError parsing [State -2, r]", tooLong},
        {"value = 1\ntrigger1 = " + Sum(70), "\nError parsing trigger1, 1\nError parsing [State -2, r]",
         tooLong},
        {"value = var(" + Sum(65) + ")\ntrigger1 = 1",
         "Error parsing value = " + Shown("var(" + Sum(65) + ")") + "\nError parsing [State -2, r]", tooLong},
        {"value = " + deep + "\ntrigger1 = 1",
         "Error parsing value = " + Shown(deep) + "\nError parsing [State -2, r]", tooDeep},
        {"value = 1\ntrigger1 = 1\ntrigger2 = " + std::string(65, '~') + "1",
         "\nError parsing trigger2, 1\nError parsing [State -2, r]", tooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A further state follows the broken one; the expected report still names only the broken
        // one's statedef.
        Loaded got = LoadStates("[Statedef -2]\n[State -2, r]\ntype = VarSet\nv = 1\n" + c.keys + "\n" +
                                ControllerState("type = Null"));
        EXPECT_EQ(got.error, c.error + kInStateFile);
        EXPECT_EQ(got.library, c.library);
    }
}

// The context is the report's own spelling of the controller type, not the file's: HitDef is named
// Hitdef and ReversalDef Reversaldef.
TEST(LoadErrors, ControllerValuesThatDoNotReadNameTheirKeyAndText) {
    struct Case {
        const char* controller;
        const char* line;  // the first line of the report
        const char* context;
    } cases[] = {
        {"type = SuperPause\nsound = S5,3 junk", "Error parsing sound = S5,3 junk", "SuperPause"},
        {"type = SuperPause\nanim = F)", "Error parsing anim = F)", "SuperPause"},
        {"type = SuperPause\npos = 1, 2, 3", "Error parsing pos = 1, 2, 3", "SuperPause"},
        {"type = SuperPause\ntime = (", "Error parsing time = (", "SuperPause"},
        {"type = PlaySnd\nvalue = )", "Error parsing value = )", "PlaySnd"},
        {"type = PlaySnd\nvalue = S5,3 junk", "Error parsing value = S5,3 junk", "PlaySnd"},
        {"type = PlaySnd\nvalue = 1, 0\nvolume = )", "Error parsing volume = )", "PlaySnd"},
        {"type = HitDef\nhitsound = S5,3 junk", "Error parsing hitsound = S5,3 junk", "Hitdef"},
        {"type = HitDef\nguardsound = )", "Error parsing guardsound = )", "Hitdef"},
        {"type = HitDef\nsparkno = S)", "Error parsing sparkno = S)", "Hitdef"},
        {"type = HitDef\ndamage = 10, 2, 3", "Error parsing damage = 10, 2, 3", "Hitdef"},
        {"type = HitDef\npriority = 4 x", "Error parsing priority = 4 x", "Hitdef"},
        {"type = HitDef\nground.velocity = -4, 1, 2", "Error parsing ground.velocity = -4, 1, 2", "Hitdef"},
        {"type = HitDef\nguard.velocity = (", "Error parsing guard.velocity = (", "Hitdef"},
        {"type = HitDef\nfall.envshake.time = )", "Error parsing fall.envshake.time = )", "Hitdef"},
        {"type = ReversalDef\nreversal.attr = SCA\npausetime = ,", "Error parsing pausetime = ,",
         "Reversaldef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        // The whole report is compared, five lines from the key out to the file, so a missing,
        // extra or misplaced line fails the case.
        EXPECT_EQ(ControllerLoadError(c.controller), std::string(c.line) + "\nError parsing " + c.context +
                                                         "\nError parsing [State 0, tested]\nError in "
                                                         "[Statedef 0]\nError in testchar.st");
    }
}

}  // namespace
