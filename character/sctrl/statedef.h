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
