// Fighters that run one state of given controllers, for the tests of the
// controller families: the test fighter with its own states replaced by
// [Statedef 700] (standing, no physics, action 0) holding the controllers,
// followed by any further states. p stands in slot 1 at x -50 facing right,
// q in slot 2 at x 50 facing left; p is put into state 700, where its next
// tick runs the controllers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/script_world.h"

struct Player;

struct ControllerWorld {
    explicit ControllerWorld(std::string_view controllers, std::string_view moreStates = "");

    ScriptWorld w;
    int32_t ch = -1;
    Player* p = nullptr;
    Player* q = nullptr;
};

// The text of state 700 holding the controllers.
std::string ControllerState(std::string_view controllers);

// Compiles state 700 with the controllers: "" when it compiles, else the
// reason left in ErrorMessage (the expression compiler's when that is empty).
std::string ControllerLoadError(std::string_view controllers);
