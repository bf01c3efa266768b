// State controllers: one compiled [State] group of a state file, its type
// codes, its compilation and its execution on a player.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

#include "character/script/expr.h"
#include "character/script/expr_eval.h"
#include "services/core/containers.h"

struct CharData;
struct Player;
struct PlayerRelatives;
struct StateDef;
struct TextParser;

constexpr int kSCtrlParamCount = 6;

struct SCtrl {
    // One entry per trigger line: tag -1 triggerall, 0 trigger1, 1 trigger2,
    // ...; key the line's index within its group, in file order.
    Pool<Expr>* triggers;
    int32_t groupCount;  // trigger1 .. triggerN
    int32_t persistent;
    int32_t ignoreHitPause;
    int32_t type;
    Expr params[kSCtrlParamCount];  // unused slots hold the inline int 0
    void* spec;                     // the type's parameter record, or null
};

// A parameter slot evaluated for P; the loud form warns of a value that has
// none, the quiet form reads it as 0 without a word.
inline int32_t SCtrlSlotInt(Player* p, const SCtrl* c, int slot) {
    return ExprEvalInt(p, &c->params[slot], 1);
}
inline int32_t SCtrlSlotQuiet(Player* p, const SCtrl* c, int slot) {
    return ExprEvalInt(p, &c->params[slot], 0);
}
inline float SCtrlSlotFloat(Player* p, const SCtrl* c, int slot) {
    return ExprEvalFloat(p, &c->params[slot]);
}

// Controller type codes. Names that share a code share its execution.
enum : int32_t {
    kSCtrlNull = 0,  // also ForceFeedback
    kSCtrlChangeState = 1,
    kSCtrlSelfState = 2,
    kSCtrlTurn = 3,
    kSCtrlVarSet = 4,
    kSCtrlVarAdd = 5,
    kSCtrlVarRandom = 6,
    kSCtrlVarRangeSet = 7,
    kSCtrlLifeSet = 10,
    kSCtrlLifeAdd = 11,
    kSCtrlPowerSet = 12,
    kSCtrlPowerAdd = 13,
    kSCtrlCtrlSet = 20,
    kSCtrlPosSet = 21,
    kSCtrlPosAdd = 22,
    kSCtrlPosFreeze = 23,
    kSCtrlVelSet = 24,
    kSCtrlVelAdd = 25,
    kSCtrlVelMul = 26,
    kSCtrlGravity = 27,
    kSCtrlOffset = 28,
    kSCtrlHitBy = 30,  // also NotHitBy
    kSCtrlChangeAnim = 32,
    kSCtrlChangeAnim2 = 33,
    kSCtrlPlaySnd = 34,
    kSCtrlStopSnd = 35,
    kSCtrlSndPan = 36,
    kSCtrlHitDef = 37,
    kSCtrlReversalDef = 38,
    kSCtrlProjectile = 39,
    kSCtrlWidth = 40,
    kSCtrlScreenBound = 50,
    kSCtrlSprPriority = 51,
    kSCtrlAngleDraw = 60,
    kSCtrlAngleSet = 61,
    kSCtrlAngleAdd = 62,
    kSCtrlAngleMul = 63,
    kSCtrlTrans = 65,
    kSCtrlTargetBind = 70,
    kSCtrlBindToTarget = 71,
    kSCtrlTargetState = 72,
    kSCtrlTargetPowerAdd = 73,
    kSCtrlTargetLifeAdd = 74,
    kSCtrlTargetVelSet = 75,
    kSCtrlTargetVelAdd = 76,
    kSCtrlTargetFacing = 77,
    kSCtrlTargetDrop = 78,
    kSCtrlAttackDist = 90,
    kSCtrlPlayerPush = 91,
    kSCtrlHitFallSet = 100,
    kSCtrlHitVelSet = 101,
    kSCtrlHitFallDamage = 102,
    kSCtrlHitFallVel = 103,
    kSCtrlHitAdd = 104,
    kSCtrlAttackMulSet = 105,
    kSCtrlDefenceMulSet = 106,
    kSCtrlStateTypeSet = 110,
    kSCtrlHitOverride = 120,
    kSCtrlMoveHitReset = 130,
    kSCtrlVictoryQuote = 140,
    kSCtrlAssertSpecial = 150,
    kSCtrlEnvShake = 200,
    kSCtrlFallEnvShake = 201,
    kSCtrlEnvColor = 202,
    kSCtrlGameMakeAnim = 203,
    kSCtrlAfterImage = 210,
    kSCtrlAfterImageTime = 211,
    kSCtrlPause = 212,
    kSCtrlSuperPause = 214,
    kSCtrlMakeDust = 215,
    kSCtrlPalFx = 216,  // also BGPalFX and AllPalFX
    kSCtrlRemapPal = 217,
    kSCtrlExplod = 220,
    kSCtrlRemoveExplod = 221,
    kSCtrlExplodBindTime = 222,
    kSCtrlModifyExplod = 223,
    kSCtrlHelper = 300,
    kSCtrlDestroySelf = 301,
    kSCtrlParentVarSet = 304,
    kSCtrlParentVarAdd = 305,
    kSCtrlDisplayToClipboard = 310,
    kSCtrlAppendToClipboard = 311,
    kSCtrlClearClipboard = 312,
    kSCtrlBindToParent = 320,
    kSCtrlBindToRoot = 321,
    kSCtrlTagIn = 551,
    kSCtrlTagOut = 552,
};

// Results of an execution, read as bits by the state run: 4 the state
// changed; 1 and 2 end the run of the state's controllers.
enum : int32_t {
    kSCtrlResultNone = 0,
    kSCtrlResultDestroyed = 2,  // touch the player no more this tick
    kSCtrlResultChanged = 5,    // the state changed, or a fresh run is asked for
};
constexpr int32_t kSCtrlBitStop = 1 | 2;
constexpr int32_t kSCtrlBitStateChanged = 4;

// Parameters that must tell an absent key apart from every value default to
// the most negative float; an evaluation to exactly it skips the assignment.
constexpr float kSCtrlUnset = -3.4028235e38f;
// The same marker for a parameter that is evaluated as an int.
constexpr int32_t kSCtrlUnsetInt = INT32_MIN;
// mindist and maxdist of a hit definition that gives none.
constexpr int32_t kHitDistUnset = -1025;

// Compiles the controller group the parser stands on into the statedef's
// controller table under (type, index). 1, or 0 with the reason in
// ErrorMessage (and the expression compiler's in LibraryErrorMessage).
int SCtrlCompile(TextParser* parser, StateDef* stateDef, int32_t index, CharData* charData);
// Runs one fired controller: the result bits of PlayerSCtrlApplyElem.
int32_t SCtrlRun(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
// Frees what the record owns (the record itself is the table's).
void SCtrlFree(SCtrl* sctrl);
// The value of prefix + name (at most 79 characters) in the current group.
const char* SCtrlGetPrefixedKey(std::string_view name, std::string_view prefix, TextParser* parser);
// VictoryQuote needs a declared version of 1.0 or later.
int SCtrlTypeAllowed(int32_t type, int32_t version);

// Reads the "type" key and that type's keys into sctrl. 1, or 0 with the
// reason in ErrorMessage (none of its own for a group without a type key).
int SCtrlParseType(TextParser* parser, SCtrl* sctrl, CharData* charData);
// The type's lower-case name as content writes it (the first of names that
// share a code), or null for a code that is no type.
const char* SCtrlTypeName(int32_t type);
// Performs a fired controller on the player: one of the results above.
int32_t PlayerSCtrlApplyElem(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
int PlayerIsActive(const Player* player);
