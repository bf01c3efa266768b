// One controller of the test fighter, fired once in a fresh script world:
// the scene of the controller tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "character/player/player.h"
#include "tests/support/script_world.h"

struct ControllerScene {
    std::unique_ptr<ScriptWorld> world = std::make_unique<ScriptWorld>();
    Player* p = nullptr;  // slot 1 at x 0, facing right
    Player* q = nullptr;  // slot 2 at x 100, facing left
    std::string console;  // the warnings of the tick
};

// The state every scene starts in: standing, without physics, so nothing
// but the controller moves the player.
inline std::string ControllerState(const std::string& controller) {
    return "[Statedef 0]\ntype = S\nphysics = N\nmovetype = I\n"
           "[State 0, tested]\n" +
           controller +
           "\ntrigger1 = var(58) = 1\ntrigger1 = !(var(58) := 0)\n"
           "[Statedef 200]\ntype = S\nphysics = N\n[State 200]\ntype = Null\ntrigger1 = 0\n"
           "[Statedef 210]\ntype = C\nphysics = N\n[State 210]\ntype = Null\ntrigger1 = 0\n";
}

// Fires the controller once for the players whose var(58) is 1 (p, unless
// before says otherwise) in one tick of the world. Null (with a test
// failure) when the character does not load. The character is the test
// fighter, or base with the scene's states.
inline std::unique_ptr<ControllerScene> FireController(
    const std::string& controller, const std::function<void(ControllerScene&)>& before = {},
    ScriptChar base = ScriptChar()) {
    auto s = std::make_unique<ControllerScene>();
    int32_t ch = s->world->Load(base.States(ControllerState(controller)));
    if (ch < 0) return nullptr;
    s->p = s->world->Add(1, ch, 0.0f);
    s->q = s->world->Add(2, ch, 100.0f);
    s->world->GameState().hitPass = 0;  // no pushing either
    s->p->var[58] = 1;
    if (before) before(*s);
    s->world->ClearConsole();
    s->world->Tick();
    s->console = s->world->Console("");
    return s;
}

// The load failure of a state holding the controller; empty when it loads.
inline std::string ControllerLoadError(const std::string& controller) {
    ScriptWorld world;
    std::string error;
    world.Load(ScriptChar().States(ControllerState(controller)), &error);
    return error;
}

// One row of a controller table: the controller, what to set up before the
// tick, what to check after it, and a console text the tick must show ("" for
// a tick without warnings).
struct ControllerRow {
    const char* text;
    std::function<void(ControllerScene&)> before;
    std::function<void(ControllerScene&)> check;
    const char* warning = "";
};

template <size_t N>
void RunControllerRows(const ControllerRow (&rows)[N]) {
    for (const ControllerRow& r : rows) {
        SCOPED_TRACE(r.text);
        auto s = FireController(r.text, r.before);
        ASSERT_TRUE(s);
        r.check(*s);
        if (*r.warning) {
            EXPECT_NE(s->console.find(r.warning), std::string::npos) << s->console;
        } else {
            EXPECT_EQ(s->console, "");
        }
    }
}
