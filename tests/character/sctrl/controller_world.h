// Fighters that run one state of several controllers over several ticks, for
// the tests of the controller families (a single controller fired once is
// ControllerScene's): the test fighter with its own states replaced by
// [Statedef 700] (standing, no physics, action 0) holding the controllers,
// followed by any further states. p stands in slot 1 at x -50 facing right,
// q in slot 2 at x 50 facing left; p is put into state 700, where its next
// tick runs the controllers. The collision pass is off, so nothing pushes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/player/player.h"
#include "tests/support/script_world.h"

struct ControllerWorld {
    explicit ControllerWorld(std::string_view controllers, std::string_view moreStates = "") {
        std::string states = "[Statedef 700]\ntype = S\nmovetype = I\nphysics = N\nctrl = 0\nanim = 0\n\n";
        states.append(controllers).append("\n").append(moreStates);
        ch = w.Load(ScriptChar().States(states));
        if (ch < 0) return;
        p = w.Add(1, ch, -50.0f);
        q = w.Add(2, ch, 50.0f);
        w.GameState().hitPass = 0;
        PlayerChangeState(700, p);
    }

    ScriptWorld w;
    int32_t ch = -1;
    Player* p = nullptr;
    Player* q = nullptr;
};
