// A fight on top of the script world's players, for tests of the round state
// machine, the fight tick and the game loop: the game's own groups and
// imports, a 320x240 stage with start positions -70 and 70, two single teams
// of one member each that need match.wins rounds, the screen-wide palette
// effect and a 640x480 frame buffer as the render target. The players are
// the script world's built-in Kaede (1) and Bruno (2), or with testFighters
// the engine's test fighter twice, loaded from its files, each reading its
// own key map (KeyOf gives the codes). A test that needs motif values puts a
// bare Motif in Game->motif; its dropped files are never reloaded here.
#pragma once

#include <cstdint>

#include "game/fight/fight_vars.h"
#include "graphics/imports.h"
#include "tests/support/script_world.h"

struct SpriteSet;

class RoundWorld {
public:
    explicit RoundWorld(bool testFighters = false);
    // Both players are this character (the test fighter with the changes a
    // test made).
    explicit RoundWorld(const ScriptChar& fighters);
    ~RoundWorld();
    RoundWorld(const RoundWorld&) = delete;
    RoundWorld& operator=(const RoundWorld&) = delete;

    FightVars& Fight() { return *Game->fight; }
    RoundState& Round() { return Game->fight->round; }
    ScriptWorld& Script() { return script_; }
    Player* P(int32_t slot) { return script_.At(slot); }

    // What the player tick does to a player whose life has run out.
    static void KnockOut(Player* p);
    // ... and what it does once the fall is over.
    static void LieDown(Player* p);
    // Calls RoundStateUpdate until the round state is `state` (at most limit
    // calls): the number of calls, or -1.
    int32_t UpdateUntilState(int32_t state, int32_t limit = 2000);
    // The screen-wide multiplier (red).
    static int32_t ScreenMul();
    // The key code of a button slot in the key map of player 1 or 2, and a
    // press or release of it into the game's event ring for the next tick.
    static int32_t KeyOf(int32_t slot, int32_t button) { return 100 + slot * 20 + button; }
    void Press(int32_t slot, int32_t button);
    void Release(int32_t slot, int32_t button);

private:
    void Init(const ScriptChar* fighters);

    ScriptWorld script_;
    SpriteSet* frame_ = nullptr;
    KeyMap keys_[2];
    CharacterImports scriptImports_;
    GraphicsImports savedGraphics_;
};
