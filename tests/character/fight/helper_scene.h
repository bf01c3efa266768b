// The test fighter making helpers: its state 0 runs the k-th of the
// controllers given (Helper controllers, or any others) whenever var(58) is
// k, and its helpers run the states 7000 and up below. The helper slots are made as a stage load makes
// them: an empty player each, with its own palette-owner bit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/fight/helper.h"
#include "character/player/player.h"
#include "graphics/effect/pal_list.h"
#include "tests/character/fight/proj_scene.h"
#include "tests/support/script_world.h"

// The helper's states, in the fighter's units (two game units each):
//   7000  stands without physics; var(4) walks it 3 a tick, var(2) fires a
//         fireball (projid 9, 5 a tick), var(3) makes an endless explod
//         (id 77), var(5) strikes (7200), var(6) strikes and takes the
//         defender into its own state 7300 (7210), var(7) makes a helper
//         (id 2) that binds itself to its parent (7400); var(1) or its
//         parent entering 7900 destroys it, also in hit pause.
//   7100  where a command takes a helper that listens to the buttons.
//   7200  the test fighter's light punch (action 200, hit on its second
//         frame), holding its target bound for 60 ticks.
//   7210  the same punch with p2getp1state and p2stateno 7300.
//   7300  a defender held in the helper's states.
//   7400  bound to its parent for ever.
//   7900  a state the parent enters to call its helpers back.
inline std::string HelperStates(const std::vector<std::string>& controllers) {
    std::string text = "[Statedef 0]\ntype = S\nphysics = N\nmovetype = I\nanim = 0\n";
    for (size_t k = 1; k <= controllers.size(); ++k) {
        text += "[State 0, make]\n" + controllers[k - 1] + "\ntrigger1 = var(58) = " + std::to_string(k) +
                "\ntrigger1 = !(var(58) := 0)\n";
    }
    return text + R"(
[Statedef 7000]
type = S
physics = N
movetype = I
anim = 0
ctrl = 0

[State 7000, gone]
type = DestroySelf
trigger1 = var(1) = 1
trigger2 = parent, StateNo = 7900
ignorehitpause = 1

[State 7000, walk]
type = VelSet
trigger1 = var(4) = 1
x = 3

[State 7000, fire]
type = Projectile
trigger1 = var(2) = 1
trigger1 = !(var(2) := 0)
projid = 9
projanim = 6000
offset = 0, -30
velocity = 5, 0
attr = S, NP
damage = 30
pausetime = 0, 6

[State 7000, explod]
type = Explod
trigger1 = var(3) = 1
trigger1 = !(var(3) := 0)
id = 77
anim = 0
removetime = -1

[State 7000, strike]
type = ChangeState
trigger1 = var(5) = 1
value = 7200

[State 7000, take]
type = ChangeState
trigger1 = var(6) = 1
value = 7210

[State 7000, child]
type = Helper
trigger1 = var(7) = 1
trigger1 = !(var(7) := 0)
id = 2
stateno = 7400

[Statedef 7100]
type = S
physics = N
anim = 0

[State 7100, stay]
type = Null
trigger1 = 1

[Statedef 7200]
type = S
movetype = A
physics = N
ctrl = 0
anim = 200

[State 7200, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = S, NA
damage = 24, 2
guardflag = MA
pausetime = 8, 8
sparkno = -1
ground.type = High
ground.hittime = 11
ground.velocity = -4

[State 7200, hold]
type = TargetBind
trigger1 = MoveHit = 1
time = 60
pos = 20, 0

[State 7200, gone]
type = DestroySelf
trigger1 = var(1) = 1
trigger2 = parent, StateNo = 7900
ignorehitpause = 1

[Statedef 7210]
type = S
movetype = A
physics = N
ctrl = 0
anim = 200

[State 7210, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = S, NA
damage = 24, 2
pausetime = 8, 8
sparkno = -1
p2getp1state = 1
p2stateno = 7300

[State 7210, gone]
type = DestroySelf
trigger1 = var(1) = 1
ignorehitpause = 1

[Statedef 7300]
type = S
movetype = H
physics = N
ctrl = 0

[State 7300, held]
type = Null
trigger1 = 1

[Statedef 7400]
type = S
physics = N
anim = 0

[State 7400, bind]
type = BindToParent
trigger1 = 1
time = -1

[Statedef 7900]
type = S
physics = N
anim = 0

[State 7900, call back]
type = Null
trigger1 = 1
)";
}

// The parent's Helper controller with the keys, starting the helper in
// state 7000 unless they name another.
inline std::string HelperKeys(const std::string& keys) {
    bool state = keys.find("stateno") != std::string::npos;
    return "type = Helper\n" + keys + (state ? "" : "\nstateno = 7000");
}

class HelperScene : public ::testing::Test {
protected:
    explicit HelperScene(int32_t helperMax = 4) : w_(helperMax) {
        w_.Vars().palList = &palList_;
        GameVars& g = w_.Vars();
        for (int32_t s = kPlayerRootSlots + 1; s <= g.slotCount; ++s) {
            Player* p = PlayerAlloc(nullptr);
            if (!p) continue;
            p->slot = s;
            p->palMask[1 + (s - 1) / 32] = 1u << ((s - 1) % 32);
            g.players[size_t(s)] = p;
        }
    }
    ~HelperScene() override { w_.Vars().palList = nullptr; }

    // Loads the fighter with the parent's controllers; p1 in slot 1 at x1
    // facing right, p2 in slot 2 at x2 facing left. False (with a failure)
    // when it does not load.
    bool Start(const std::vector<std::string>& controllers, float x1 = 0.0f, float x2 = 300.0f) {
        ch_ = w_.Load(ScriptChar().Anims(ProjAnims()).States(HelperStates(controllers)));
        if (ch_ < 0) return false;
        p1_ = w_.Add(1, ch_, x1);
        p2_ = w_.Add(2, ch_, x2);
        w_.Tick();
        return true;
    }
    // One tick in which p runs its k-th controller: the helper it made (the
    // first of p's helpers in slot order with that id), or null.
    Player* Make(Player* p, int32_t k = 1, int32_t id = 0) {
        p->var[58] = k;
        w_.Tick();
        return HelperFind(p, id);
    }
    int32_t ActiveSlots() { return w_.Vars().activeCount; }
    // The registry entries listed under the player's mask.
    int32_t Listed(const Player* p) const {
        int32_t n = 0;
        for (int32_t i = 0; i < palList_.count; ++i) {
            bool same = true;
            for (int k = 0; k < kPalMaskWords; ++k)
                same = same && palList_.entries[size_t(i)].mask[k] == p->palMask[k];
            if (same) ++n;
        }
        return n;
    }

    PalList palList_;
    ScriptWorld w_;
    int32_t ch_ = -1;
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
};
