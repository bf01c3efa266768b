// A stand-in for the trigger evaluator, installed through the expression
// machine's trigger hook: trigger codes map to fixed values, so expression
// tests need no players, animations or rounds.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "character/script/expr_eval.h"

struct FakeWorld {
    // Value of each trigger code; a code without one gives bottom.
    std::map<int32_t, ExprValue> values;
    // Redirections that find a player, as (redirect kind, id); parent and
    // root use id 0. Any other redirection gives bottom.
    std::set<std::pair<int32_t, int32_t>> found;
    // Trigger codes in the order they were evaluated.
    std::vector<int32_t> evaluated;

    FakeWorld& Int(int32_t code, int32_t v) {
        values[code] = ExprValue{{v}, kValueInt};
        return *this;
    }
    FakeWorld& Float(int32_t code, float v) {
        ExprValue value;
        value.value.f = v;
        value.type = kValueFloat;
        values[code] = value;
        return *this;
    }
};

// The hook reads var, fvar, sysvar and sysfvar of the player (bottom out of
// range or for a bottom index), chooses for ifelse, and evaluates redirection
// ids on the shared stack as the real evaluator does. Null uninstalls.
void FakeWorldInstall(FakeWorld* world);
