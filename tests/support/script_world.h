// Two worlds for script tests. FakeWorld stands in for the trigger
// evaluator, installed through the expression machine's trigger hook: trigger
// codes map to fixed values, so expression tests need no players, animations
// or rounds. ScriptWorld is a small game of real players.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/statedef.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"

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

// A small game of real players for the player code and the trigger
// evaluator: the game variables with a player table, two characters and the
// game side faked through the character imports. Players are made with
// PlayerAlloc and placed in slots; TrigEval is installed.
struct ExplodPool;
struct Player;

// What the faked game answers.
struct FakeGameState {
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float cameraOriginX = 0.0f;
    float cameraOriginY = 0.0f;
    float unshakenOffsetX = 0.0f;
    float unshakenOffsetY = 0.0f;
    int32_t groundLine = 0;
    int32_t zStart[6] = {0, 1, 2, 3, 4, 5};
    int32_t screenLeft = 15;
    int32_t screenRight = 15;
    float stageScale = 1.0f;
    int32_t random = 0;  // randNextMatch returns random++, starting here
    int32_t roundState = 2;
    int32_t roundTick = 0;
    int32_t overHitTime = 10;
    int32_t roundNo = 1;
    int32_t matchNo = 1;
    int32_t matchOver = 0;
    int32_t endKind = 0;
    int32_t winningSide = 0;
    int32_t noKo = 0;
    int32_t perfectSide = 0;
    int32_t lineupCount[3] = {0, 1, 1};
    int32_t lineupMode[3] = {0, 0, 0};
    int32_t arcadeSide = 0;
    int32_t survivalSide = 0;
    int32_t gameType = 0;
    ExplodPool* explods = nullptr;  // the characters' explod pool, 8 records
    // Win icons recorded: "ko d a attr" or "icon side type", one per call.
    std::vector<std::string> winIcons;
};

class ScriptWorld {
public:
    // Characters: 0 "Kaede" by "Ines" with localcoord 320 in a 640-wide game
    // (coordinate scale 2), 1 "Bruno" by "Tom" with localcoord 640 (scale 1).
    // Each has the actions 0, 5, 6, 10 and 200 and the states 0, 20, 200 and
    // 5050. helperMax helper slots follow the four root slots.
    explicit ScriptWorld(int32_t helperMax = 4);
    ~ScriptWorld();
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    // A root player of character ch in slot 1..4, on side 1 for slots 1 and
    // 3 and side 2 for slots 2 and 4, active, at x.
    Player* Add(int32_t slot, int32_t ch, float x = 0.0f);
    // A helper of parent in the next free helper slot, active.
    Player* AddHelper(Player* parent, int32_t helperId, int32_t helperType = 0);
    Player* At(int32_t slot) const;

    CharData& Char(int32_t ch) { return *chars_[size_t(ch)]; }
    FakeGameState& GameState() { return state_; }
    GameVars& Vars() { return vars_; }

    // The console's shown lines, joined by separator; and emptying it.
    std::string Console(const char* separator = "|") const;
    void ClearConsole();

private:
    GameVars vars_;
    FakeGameState state_;
    CharacterImports savedImports_;
    std::unique_ptr<CharData> chars_[2];
    ActionSetPtr anims_[2];
    StateDefTable states_[2];
};
