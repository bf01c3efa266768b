// The test fighter firing projectiles: its animations gain the projectile
// actions below, and its state 0 fires a Projectile controller (or any
// controller given) whenever var(58) is 1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "tests/support/air_text.h"
#include "tests/support/script_world.h"
#include "tests/support/test_character.h"

// In the fighter's units (a coordinate scale of 2 in the 640-wide game):
//   6000  flying, two looping frames of 4 ticks (sprites 0,0 and 0,1); body
//         box -8..8 square, attack box -10..10 square
//   6010  hit: three frames of 2 ticks (6 in all)
//   6020  remove: two frames of 3 ticks (6 in all)
//   6030  cancel: one frame of 4 ticks
//   6040  endless: one frame shown for ever
inline std::string ProjAnims() {
    AirText air;
    air.Action(6000)
        .Clsn2Default({{-8, -8, 8, 8}})
        .Clsn1Default({{-10, -10, 10, 10}})
        .LoopStart()
        .Elem(0, 0, 0, 0, 4)
        .Elem(0, 1, 0, 0, 4)
        .Action(6010)
        .Elem(0, 2, 0, 0, 2)
        .Elem(0, 3, 0, 0, 2)
        .Elem(0, 2, 0, 0, 2)
        .Action(6020)
        .Elem(0, 1, 0, 0, 3)
        .Elem(0, 2, 0, 0, 3)
        .Action(6030)
        .Elem(0, 3, 0, 0, 4)
        .Action(6040)
        .Elem(0, 0, 0, 0, -1);
    return TestCharacterAnims() + "\n" + air.str();
}

// State 0 standing still without physics, firing the controller when
// var(58) is 1 (which it clears); then the extra states.
inline std::string FiringStates(const std::string& controller, const std::string& extra = "") {
    return "[Statedef 0]\ntype = S\nphysics = N\nmovetype = I\nanim = 0\n"
           "[State 0, fire]\n" +
           controller + "\ntrigger1 = var(58) = 1\ntrigger1 = !(var(58) := 0)\n" + extra;
}

inline std::string ProjectileKeys(const std::string& keys) {
    return "type = Projectile\nprojanim = 6000\n" + keys;
}

// The n-th projectile of the pool in slot order, or null.
inline Projectile* ProjAt(const Player* owner, int n = 0) {
    Projectile* found = nullptr;
    ProjForEach(owner->projectiles, [&](int32_t, Projectile& p) {
        if (n-- == 0) found = &p;
    });
    return found;
}

class ProjScene : public ::testing::Test {
protected:
    // Loads the fighter with the states; p1 in slot 1 at x1 facing right, p2
    // in slot 2 at x2 facing left. False (with a failure) when it does not load.
    bool Start(const std::string& states, float x1 = 0.0f, float x2 = 300.0f) {
        ch_ = w_.Load(ScriptChar().Anims(ProjAnims()).States(states));
        if (ch_ < 0) return false;
        p1_ = w_.Add(1, ch_, x1);
        p2_ = w_.Add(2, ch_, x2);
        w_.Tick();
        return true;
    }
    // One tick in which p fires.
    void Fire(Player* p) {
        p->var[58] = 1;
        w_.Tick();
    }
    static Projectile* Proj(const Player* owner, int n = 0) { return ProjAt(owner, n); }
    static int32_t Used(const Player* owner) { return owner->projectiles->pool->usedCount; }

    ScriptWorld w_;
    int32_t ch_ = -1;
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
};
