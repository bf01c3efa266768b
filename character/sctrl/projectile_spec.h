// The compiled parameters of the Projectile and Helper controllers, and the
// launch of a projectile from them.
#pragma once

#include <cstdint>
#include <string>

#include "character/script/expr.h"
#include "character/sctrl/effect_spec.h"
#include "character/sctrl/hitdef_spec.h"

struct CharData;
struct Player;
struct PlayerRelatives;
struct TextParser;

struct ProjectileSpec {
    Expr projId;  // 0
    Expr offsetX;
    Expr offsetY;
    int32_t posType;      // p1 0, front 1, back 2, left 3, right 4, p2 5
    Expr projRemove;      // 1
    Expr projRemoveTime;  // -1
    Expr projMissTime;    // 0
    // In character units; the defaults are 40, -240 and 1 units of a
    // 320-wide screen.
    Expr projEdgeBound;
    Expr projStageBound;
    Expr projHeightBoundLow;
    Expr projHeightBoundHigh;
    Expr projHits;        // 1
    Expr projPriority;    // 1
    Expr projAnim;        // 0
    Expr projHitAnim;     // -1
    Expr projRemAnim;     // projhitanim
    Expr projCancelAnim;  // projremanim
    Expr projShadowR;     // 0, 0, 0: no shadow
    Expr projShadowG;
    Expr projShadowB;
    Expr projSprPriority;  // 3
    Expr velocityX;        // the rest float: 0, 0
    Expr velocityY;
    Expr velMulX;  // 1, 1
    Expr velMulY;
    Expr remVelocityX;  // 0, 0
    Expr remVelocityY;
    Expr accelX;  // 0, 0
    Expr accelY;
    Expr projScaleX;  // 1, 1
    Expr projScaleY;
    Expr superMoveTime;  // float, 0; truncated when evaluated
    Expr pauseMoveTime;
    HitDefSpec hitDef;
    AfterImageSpec* afterImage;  // owned; null without an "afterimage.time" key
};

constexpr int kHelperNameMax = 47;

struct HelperSpec {
    std::string name;    // at most 47 characters, empty when absent
    Expr id;             // 0
    int32_t helperType;  // normal 0, player 1, projectile 2
    Expr posX;
    Expr posY;
    int32_t posType;  // as the Projectile controller's
    Expr facing;      // 1
    Expr stateNo;     // 0
    Expr keyCtrl;     // 0
    Expr ownPal;      // 0
    Expr superMoveTime;
    Expr pauseMoveTime;
    // The unset marker (kSCtrlUnset, kSCtrlUnsetInt) keeps the parent's
    // constant.
    Expr sizeXScale;  // float
    Expr sizeYScale;  // float
    Expr sizeGroundBack;
    Expr sizeGroundFront;
    Expr sizeAirBack;
    Expr sizeAirFront;
    Expr sizeHeight;
    Expr sizeProjDoScale;
    Expr sizeHeadPosX;
    Expr sizeHeadPosY;
    Expr sizeMidPosX;
    Expr sizeMidPosY;
    Expr sizeShadowOffset;
};

// Read the current group into a zero-filled parameter record: 1, or 0 with the reason in
// ErrorMessage or LibraryErrorMessage (free the parameter record all the same).
int SCtrlProjectileParse(ProjectileSpec* spec, CharData* charData, TextParser* parser);
int SCtrlHelperParse(HelperSpec* spec, TextParser* parser, CharData* charData);
// Evaluates the parameter record for the player and launches the projectile into the
// pool owner's projectiles: its slot, or -1 when the pool is full.
int32_t SCtrlProjectileApply(Player* player, const ProjectileSpec* spec, PlayerRelatives* relatives,
                             Player* poolOwner);
void SCtrlProjectileFree(ProjectileSpec* spec);
void SCtrlHelperFree(HelperSpec* spec);
