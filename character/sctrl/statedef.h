// Statedefs: a state's entry settings and its controllers; a character's
// table of them by state number, shared by its players.
#pragma once

#include <cstdint>

#include "character/script/expr.h"
#include "services/core/containers.h"

struct SCtrl;

struct StateDef {
    Pool<SCtrl>* controllers;  // file order
    int32_t type;              // 1 S, 2 C, 3 A, 4 L, -1 unchanged
    int32_t moveType;          // 0 I, 1 A, 2 H, -1 unchanged
    int32_t physics;           // 0 N, 1 S, 2 C, 3 A, -1 unchanged
    Expr juggle;
    Expr faceP2;
    Expr hitDefPersist;
    Expr hitCountPersist;
    Expr moveHitPersist;
    int32_t sprPriorityGiven;
    Expr sprPriority;
    Expr velSetX;  // -FLT_MAX: unset
    Expr velSetY;
    Expr ctrl;
    Expr anim;
    Expr powerAdd;
};

// Keyed by state number; among equal numbers the first added is found.
struct StateDefTable {
    Pool<StateDef>* defs;
};

// The statedef of a state number, or null.
inline StateDef* StateFindDef(StateDefTable* table, int32_t stateNo) {
    return table && table->defs ? PoolFindPtr(table->defs, 0, stateNo) : nullptr;
}

struct CharData;
struct Player;
struct PlayerRelatives;
struct TextParser;

// The most controllers one state may hold: the players' persistence counters.
constexpr int32_t kStateMaxControllers = 512;

// Compiles the statedefs of a character's first state file into a new table,
// or adds those of a further file to it. Null or 0 with the reason in
// ErrorMessage.
StateDefTable* StateLoadDefs(TextParser* parser, CharData* charData);
int StateAddDefs(TextParser* parser, StateDefTable* table, CharData* charData);
// Fills one statedef from the [Statedef] group the parser stands on and the
// [State] groups that follow it; the parser is left on the statedef group.
int StateParseDef(TextParser* parser, StateDef* stateDef, const char* header, CharData* charData);
void StateFreeDefs(StateDefTable* table);  // null accepted

void PlayerGetRelatives(PlayerRelatives* relatives, Player* player);
// Runs the player's current state: its entry settings on the first tick,
// then its controllers. 1 when a controller changed the state.
int StateRun(Player* player);
// Runs a special state (-3, -2, -1) without entry settings or persistence.
// flags: 1 the player's own states even in a custom state, 2 also outside a
// custom state, 4 also inside one.
void StateRunNumbered(Player* player, int32_t stateNo, int32_t flags);
