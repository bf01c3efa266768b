// The trigger evaluator: answers a trigger's query for the player an
// expression runs for, or for the player a redirection finds, and decides
// whether a state controller fires.
#pragma once

#include <cstdint>

#include "character/script/expr.h"
#include "services/core/containers.h"

struct Player;
struct Trigger;

// Takes the trigger's stack arguments and pushes one value.
void TrigEval(Player* player, const Trigger* trigger);
// The top value as an int: 1 int, 2 float (truncated toward zero, with a
// warning for a player), 3 bottom (out 0). An empty stack is fatal.
int TrigPopInt(Player* player, int32_t* out);
// The top value as a float: 2 for an int or a float, 3 for bottom.
int TrigPopFloat(float* out);
[[noreturn]] void TrigStackUnderflow();
// 1 when the expression's value is not zero (a NaN counts as true); bottom is
// false; a malformed expression is fatal.
int TrigEvalBool(Player* player, const Expr* expr);
// 1 when the controller fires: every triggerall line (group -1) holds and the
// lines of one of the groups 0 .. groupCount - 1 all hold.
int TrigArrayTest(Pool<Expr>* table, Player* player, int32_t groupCount);
// Makes TrigEval the expression machine's trigger evaluator.
void TrigInstall();
