// Hits between players: the once-per-tick collision pass with its pushing,
// reversals and can-hit tests, and the application of one hit (or guard) of
// a hit definition to its defender.
#pragma once

#include <cstdint>

struct HitDefRuntime;
struct HitOverrideSlot;
struct Player;

// The whole pass over the players on the field.
void HitPass();
// Pushes two players apart when their body boxes overlap.
void PlayerPushCheck(Player* a, Player* b);
// The separation itself; a is the player listed first.
void PlayerPushApart(Player* a, Player* b);

// 1 when the attacker's active HitDef may hit the defender now. Sets the
// attacker's pending juggle charge and the state bits of its attribute.
int HitDefCanHit(Player* attacker, Player* defender);
// 1 when a hitflag or guardflag word admits the defender's current state.
int HitFlagMatch(const Player* defender, int32_t flags);
// 1 when both hit-by masks of the defender admit the attribute.
int HitByMatch(const Player* defender, int32_t attr);
// The state bits of the attacker's attribute become its statetype's.
void HitDefSetStateBits(Player* attacker);
// 1 when the reverser's active ReversalDef catches the attacker's HitDef.
int ReversalCanHit(Player* reverser, Player* attacker);
void ReversalApply(Player* reverser, Player* attacker);

// One hit of the attacker's active HitDef on the defender.
void HitDefApply(Player* attacker, Player* defender);
// The defender's get-hit values for a hit of h (slot: the HitOverride slot
// that replaces the reaction, or null): 1 when the hit took effect, 0 when
// the hit type for the defender's statetype is None.
int HitSetGetHitVars(const HitOverrideSlot* slot, const HitDefRuntime* h, Player* attacker, Player* defender,
                     float attackerX, float attackerY, int32_t facing, int32_t killing);
// The defender's values for a guarded hit of h. 1, or 0 (with a warning)
// for a defender that cannot guard in its statetype.
int HitGuardApply(Player* defender, const HitDefRuntime* h, Player* attacker, int32_t facing);
// The life the defender will lose to damage, pending damage counted; without
// kill a living defender keeps at least 1 life. Never negative.
int32_t HitDamageScale(const Player* defender, int32_t damage, int32_t kill);
// A spark explod of action n (-2 the character's default, -1 none) at the
// screen position (x, y) plus the camera origin: the explod index or -1.
int32_t HitSparkSpawn(int32_t n, Player* attacker, int32_t x, int32_t y, int32_t own, int32_t flip,
                      int32_t guard);
// Where the spark of h lands between attacker and defender.
void HitSparkPosition(const Player* attacker, const Player* defender, const HitDefRuntime* h, int32_t* x,
                      int32_t* y);
