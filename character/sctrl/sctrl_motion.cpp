// The controllers that place and move a player, size it against the screen
// edges and other players, and shape its reaction to being hit.
#include "character/char/chardata.h"
#include "character/fight/shake.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Parsing.

// Float keys into slots 3.. with their given-flags in slots 0...
int ParseGivenFloats(TextParser* parser, SCtrl* c, CharData* cd, int count) {
    // Key i keeps its flag in slot i and its value in slot 3 + i, so x uses slots 0 and 3, y slots
    // 1 and 4. A count of 3 fills all six slots.
    static constexpr const char* kKeys[] = {"x", "y", "z"};
    for (int i = 0; i < count; ++i) {
        // The flag is separate because 0 is a real value: "y = 0" in a VelSet stops the vertical
        // motion, while an absent y leaves it alone.
        ExprSetInt(&c->params[i], TPGetValue(parser, kKeys[i]) ? 1 : 0);
        if (!SCtrlReadFloatExpr(kKeys[i], parser, &c->params[3 + i], cd, 0.0f)) return 0;
    }
    return 1;
}

// A list key that must use up its whole text; absent keeps the defaults.
int ParseList(TextParser* parser, const char* key, const char* format, CharData* cd, Expr* a, Expr* b) {
    const char* text = TPGetValue(parser, key);
    if (!text) return 1;
    const char* end = nullptr;
    // One number is enough: "movecamera = 1" fills a and leaves b at its preset. Text left over
    // after the last number fails the whole key.
    return ExprParseArgs(text, format, cd, &end, a, b) > 0 && end && *end == 0;
}

int ParseWidth(TextParser* parser, SCtrl* c, CharData* cd) {
    // edge and player win over value, which is then not read. If just one of the two is given, the
    // other pair stays at the preset 0.
    bool edge = TPGetValue(parser, "edge") != nullptr;
    bool player = TPGetValue(parser, "player") != nullptr;
    if (edge || player) {
        return ParseList(parser, "edge", "ii", cd, &c->params[0], &c->params[1]) &&
               ParseList(parser, "player", "ii", cd, &c->params[2], &c->params[3]);
    }
    if (!TPGetValue(parser, "value")) return 0;
    // The copies must follow the parse that fills slots 0 and 1. "value = 10, 5" gives 10, 5, 10,
    // 5; "value = 10" gives 10, 0, 10, 0.
    return ParseList(parser, "value", "ii", cd, &c->params[0], &c->params[1]) &&
           ExprCopy(&c->params[2], &c->params[0]) && ExprCopy(&c->params[3], &c->params[1]);
}

int ParseHitBy(TextParser* parser, SCtrl* c, CharData* cd, const char* name) {
    // Chooses which of the player's two attribute and time pairs ApplyHitBy writes: 0 for value, 1
    // for value2. value2 is looked up only when value is absent.
    int32_t mask = 0;
    const char* text = TPGetValue(parser, "value");
    if (!text) {
        text = TPGetValue(parser, "value2");
        mask = 1;
    }
    if (!text) return 0;
    int32_t bits = SCtrlParseHitAttr(text, nullptr);
    if (bits < 0) return 0;
    // Both names share one type code, so the first letter of the name decides. "S, NA" parses to 1
    // | 8 = 9; the inverted form keeps the bits of kHitByAllAttributes other than those two.
    bool notHitBy = name && name[0] == 'n';
    if (notHitBy) bits = ~bits & kHitByAllAttributes;
    ExprSetInt(&c->params[0], bits);
    ExprSetInt(&c->params[2], mask);
    return SCtrlReadIntExpr("time", parser, &c->params[1], cd, 1);
}

int ParseHitFallSet(TextParser* parser, SCtrl* c, CharData* cd) {
    // The slots arrive preset to int 0, which would count as a velocity, so the unset marker has
    // to go in before the list is read. "velocity = 2" then replaces x alone.
    ExprSetFloat(&c->params[3], kSCtrlUnset);
    ExprSetFloat(&c->params[4], kSCtrlUnset);
    return SCtrlReadIntExpr("value", parser, &c->params[0], cd, -1) &&
           ParseList(parser, "velocity", "ff", cd, &c->params[3], &c->params[4]);
}

// Execution.

constexpr auto Float = SCtrlSlotFloat;
constexpr auto Int = SCtrlSlotInt;

bool Given(Player* p, const SCtrl* c, int i) {
    return SCtrlSlotQuiet(p, c, i) != 0;
}

int32_t Switch(Player* p, const SCtrl* c, int slot) {
    return Int(p, c, slot) != 0 ? 1 : 0;
}

// PosAdd, VelSet and VelAdd: x relative to the facing, both converted.
void MoveBy(Player* p, const SCtrl* c, float* x, float* y, bool add) {
    // An x of 4 on a player with facing -1 moves by -4 before conversion; y ignores facing. x is
    // already stored when the y expression is evaluated.
    if (Given(p, c, 0)) {
        float v = PlayerToGameUnits(Float(p, c, 3) * float(p->facing), p);
        *x = add ? *x + v : v;
    }
    if (Given(p, c, 1)) {
        float v = PlayerToGameUnits(Float(p, c, 4), p);
        *y = add ? *y + v : v;
    }
}

void ApplyHitBy(Player* p, const SCtrl* c) {
    int32_t bits = ExprEvalInt(p, &c->params[0], 0);
    int32_t time = ExprEvalInt(p, &c->params[1], 0);
    // Only the chosen pair is written, so a value and a value2 controller can be in force
    // together.
    if (ExprEvalInt(p, &c->params[2], 0) == 0) {
        p->hitByAttr1 = bits;
        p->hitByTime1 = time;
    } else {
        p->hitByAttr2 = bits;
        p->hitByTime2 = time;
    }
}

void ApplyHitFallSet(Player* p, const SCtrl* c) {
    GetHitVars& g = p->getHit;
    int32_t fall = ExprEvalInt(p, &c->params[0], 0);
    // -1, the default of an absent value key, leaves the fall flag as it is.
    if (fall != -1) g.fall = fall;
    float x = Float(p, c, 3);
    // Stored without facing or unit conversion; HitFallVel applies the facing when it uses the
    // value.
    if (x != kSCtrlUnset) g.fallXVel = x;
    float y = Float(p, c, 4);
    if (y != kSCtrlUnset) g.fallYVel = y;
}

void ApplyFallEnvShake(Player* p) {
    ShakeRecord& fall = p->getHit.fallEnvShake;
    if (fall.time <= 0) return;
    // Once per fall.
    if (ShakeRecord* shake = CharEnvShake()) *shake = fall;
    // Cleared after the copy, so the running shake keeps its full time while a second controller
    // finds 0 and returns.
    fall.time = 0;
}

}  // namespace

// Relies on the six slots being preset to int 0: keys that may be absent, such as movecamera, are
// not given a default here.
int SCtrlMotionFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name) {
    switch (sctrl->type) {
        case kSCtrlPosSet:
        case kSCtrlPosAdd:
        case kSCtrlVelSet:
        case kSCtrlVelAdd:
        case kSCtrlVelMul:
            return ParseGivenFloats(parser, sctrl, charData, 3);
        case kSCtrlOffset:
            return ParseGivenFloats(parser, sctrl, charData, 2);
        case kSCtrlPosFreeze:
            return SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, 1);
        case kSCtrlWidth:
            return ParseWidth(parser, sctrl, charData);
        case kSCtrlScreenBound:
            return SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, 0) &&
                   ParseList(parser, "movecamera", "ii", charData, &sctrl->params[1], &sctrl->params[2]);
        case kSCtrlPlayerPush:
        case kSCtrlAttackDist:
            // The presence test makes the key mandatory; the reader alone would accept its absence
            // and use the default.
            return TPGetValue(parser, "value") &&
                   SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, 0);
        case kSCtrlHitBy:
            return ParseHitBy(parser, sctrl, charData, name);
        case kSCtrlHitVelSet:
            // x and y are switches here, not velocities: nonzero means take that component from
            // the stored hit.
            return SCtrlReadIntExpr("x", parser, &sctrl->params[0], charData, 0) &&
                   SCtrlReadIntExpr("y", parser, &sctrl->params[1], charData, 0);
        case kSCtrlHitFallSet:
            return ParseHitFallSet(parser, sctrl, charData);
        default:
            // Turn, Gravity, HitFallDamage, HitFallVel and FallEnvShake have no keys.
            return 1;
    }
}

int32_t SCtrlMotionFamilyApply(Player* p, const SCtrl* c, PlayerRelatives* /*relatives*/) {
    switch (c->type) {
        case kSCtrlPosSet:
            // x counts from the camera position and y is absolute. Facing plays no part, unlike in
            // PosAdd.
            if (Given(p, c, 0)) p->posX = *CharCameraPosX() + PlayerToGameUnits(Float(p, c, 3), p);
            if (Given(p, c, 1)) p->posY = PlayerToGameUnits(Float(p, c, 4), p);
            break;
        case kSCtrlPosAdd:
            MoveBy(p, c, &p->posX, &p->posY, true);
            break;
        case kSCtrlVelSet:
        case kSCtrlVelAdd:
            MoveBy(p, c, &p->velX, &p->velY, c->type == kSCtrlVelAdd);
            break;
        case kSCtrlVelMul:
            // A factor has no unit or direction, so neither conversion nor facing applies.
            if (Given(p, c, 0)) p->velX *= Float(p, c, 3);
            if (Given(p, c, 1)) p->velY *= Float(p, c, 4);
            break;
        case kSCtrlGravity:
            p->velY += p->constants.movementYAccel * PlayerCharScale(p);
            break;
        case kSCtrlOffset:
            if (Given(p, c, 0)) p->drawOffsetX = PlayerToGameUnits(Float(p, c, 3), p);
            if (Given(p, c, 1)) p->drawOffsetY = PlayerToGameUnits(Float(p, c, 4), p);
            break;
        case kSCtrlPosFreeze:
            p->posFreezeTime = Switch(p, c, 0);
            break;
        case kSCtrlTurn:
            PlayerTurn(p);
            break;
        case kSCtrlWidth:
            p->edgeWidthFront = Int(p, c, 0);
            p->edgeWidthBack = Int(p, c, 1);
            p->playerWidthFront = Int(p, c, 2);
            p->playerWidthBack = Int(p, c, 3);
            break;
        case kSCtrlScreenBound:
            p->screenBound = Switch(p, c, 0);
            p->moveCameraX = Switch(p, c, 1);
            p->moveCameraY = Switch(p, c, 2);
            break;
        case kSCtrlPlayerPush:
            p->playerPush = Switch(p, c, 0);
            break;
        case kSCtrlAttackDist:
            p->hitDef.guardDist = Int(p, c, 0);
            // This outlasts a later HitDef whose guard.dist is -1, because that controller
            // restores the distance it found here.
            break;
        case kSCtrlHitBy:
            ApplyHitBy(p, c);
            break;
        case kSCtrlHitVelSet:
            if (ExprEvalInt(p, &c->params[0], 0) != 0) p->velX = float(p->getHit.xVelAdd) + p->getHit.xVel;
            if (ExprEvalInt(p, &c->params[1], 0) != 0) p->velY = float(p->getHit.yVelAdd) + p->getHit.yVel;
            break;
        case kSCtrlHitFallSet:
            ApplyHitFallSet(p, c);
            break;
        case kSCtrlHitFallDamage:
            // The subtraction runs in 64 bits so that extreme values saturate instead of wrapping.
            // With life 100 and fall damage 30, PlayerSetLife gets 70; the damage is then zeroed
            // so that a repeat takes nothing.
            PlayerSetLife(p, Int64ToIntSat(int64_t(p->life) - p->getHit.fallDamage));
            p->getHit.fallDamage = 0;
            break;
        case kSCtrlHitFallVel:
            // A component still at the unset marker leaves that velocity untouched.
            if (p->getHit.fallXVel != kSCtrlUnset) p->velX = float(p->facing) * p->getHit.fallXVel;
            if (p->getHit.fallYVel != kSCtrlUnset) p->velY = p->getHit.fallYVel;
            break;
        case kSCtrlFallEnvShake:
            ApplyFallEnvShake(p);
            break;
        default:
            return kSCtrlNotBuilt;
    }
    return kSCtrlResultNone;
}
