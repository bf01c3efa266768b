// The Explod and ModifyExplod controllers: their compiled parameters, one
// expression each, and their evaluation into the explods of the character
// pool.
#pragma once

#include <cstdint>

#include "character/script/expr.h"

struct CharData;
struct Explod;
struct Player;
struct TextParser;

// An int parameter that a ModifyExplod does not give; floats use kSCtrlUnset.
constexpr int32_t kExplodUnset = INT32_MIN;

// In the order of the controllers' keys. Each holds the Explod default, or
// for a ModifyExplod the unset marker where the controller leaves the
// explod's value alone (facing and vfacing excepted). pos, vel, accel and
// random stay empty when absent.
struct ExplodSpec {
    Expr id;
    Expr anim;
    int32_t animCommon;  // 1: the fight screen's common effects
    Expr posX, posY;
    Expr velX, velY;      // float
    Expr accelX, accelY;  // float
    Expr randomX, randomY;
    Expr superMove;
    Expr superMoveTime, pauseMoveTime;
    Expr removeTime;
    Expr scaleX, scaleY;  // float
    int32_t postype;      // kPosType..., or kExplodUnset
    Expr bindTime;
    Expr sprPriority, onTop;
    Expr facing, vFacing;
    Expr shadowR, shadowG, shadowB;
    Expr ownPal, removeOnGetHit;
    Expr ignoreHitPause;
    int32_t trans;  // BlendMode, or kExplodUnset
    Expr alphaSrc, alphaDst;
};

// 1, or 0 with the reason left in ErrorMessage or the expression compiler's.
int SCtrlExplodParse(ExplodSpec* spec, CharData* charData, int modify, TextParser* parser);
void SCtrlExplodFree(ExplodSpec* spec);  // the expressions; null accepted

void SCtrlExplodApply(Player* player, const ExplodSpec* spec);
void SCtrlModifyExplodApply(Player* player, const ExplodSpec* spec);
// The evaluation both share: a new explod's every parameter, or a modified
// one's given parameters.
void ExplodApplyParams(Explod* explod, const ExplodSpec* spec, Player* player, int modify);
