// The controller type table, the keyword chain that reads a controller's type
// and keys, and the executor that routes a fired controller to its family.
#include <cstring>
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/script_fatal.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "services/core/error.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// One row ties a spelling to a controller code. Names are lower case because the lookup compares
// exactly. Several rows may share a code, as "hitby" and "nothitby" do, so the code alone does not
// say which word was written. The recordError texts begin with a line break, so they land below
// whatever the family's parser reported.
struct TypeName {
    const char* name;
    // Must also have a case in SCtrlFamilyOf. A code without one gets family -1: parsing then
    // returns 0, and running it ends in ScriptFatalExit.
    int32_t code;
    // Appended when the parameter record of the type fails to read; null for none.
    const char* recordError;
};

// Compared in this order; the first equal name wins.
constexpr TypeName kTypeNames[] = {
    {"null", kSCtrlNull, nullptr},
    {"forcefeedback", kSCtrlNull, nullptr},
    {"changestate", kSCtrlChangeState, nullptr},
    {"selfstate", kSCtrlSelfState, nullptr},
    {"varset", kSCtrlVarSet, nullptr},
    {"varadd", kSCtrlVarAdd, nullptr},
    {"varrandom", kSCtrlVarRandom, nullptr},
    {"varrangeset", kSCtrlVarRangeSet, nullptr},
    {"lifeset", kSCtrlLifeSet, nullptr},
    {"lifeadd", kSCtrlLifeAdd, nullptr},
    {"powerset", kSCtrlPowerSet, nullptr},
    {"poweradd", kSCtrlPowerAdd, nullptr},
    {"ctrlset", kSCtrlCtrlSet, nullptr},
    {"hitadd", kSCtrlHitAdd, nullptr},
    {"attackmulset", kSCtrlAttackMulSet, nullptr},
    {"defencemulset", kSCtrlDefenceMulSet, nullptr},
    {"statetypeset", kSCtrlStateTypeSet, nullptr},
    {"movehitreset", kSCtrlMoveHitReset, nullptr},
    {"victoryquote", kSCtrlVictoryQuote, nullptr},
    {"assertspecial", kSCtrlAssertSpecial, nullptr},
    {"destroyself", kSCtrlDestroySelf, nullptr},
    {"parentvarset", kSCtrlParentVarSet, nullptr},
    {"parentvaradd", kSCtrlParentVarAdd, nullptr},
    {"tagin", kSCtrlTagIn, nullptr},
    {"tagout", kSCtrlTagOut, nullptr},
    {"turn", kSCtrlTurn, nullptr},
    {"posset", kSCtrlPosSet, nullptr},
    {"posadd", kSCtrlPosAdd, nullptr},
    {"posfreeze", kSCtrlPosFreeze, nullptr},
    {"velset", kSCtrlVelSet, nullptr},
    {"veladd", kSCtrlVelAdd, nullptr},
    {"velmul", kSCtrlVelMul, nullptr},
    {"gravity", kSCtrlGravity, nullptr},
    {"offset", kSCtrlOffset, nullptr},
    {"hitby", kSCtrlHitBy, nullptr},
    {"nothitby", kSCtrlHitBy, nullptr},
    {"width", kSCtrlWidth, nullptr},
    {"screenbound", kSCtrlScreenBound, nullptr},
    {"attackdist", kSCtrlAttackDist, nullptr},
    {"playerpush", kSCtrlPlayerPush, nullptr},
    {"hitfallset", kSCtrlHitFallSet, nullptr},
    {"hitvelset", kSCtrlHitVelSet, nullptr},
    {"hitfalldamage", kSCtrlHitFallDamage, nullptr},
    {"hitfallvel", kSCtrlHitFallVel, nullptr},
    {"fallenvshake", kSCtrlFallEnvShake, nullptr},
    {"changeanim", kSCtrlChangeAnim, nullptr},
    {"changeanim2", kSCtrlChangeAnim2, nullptr},
    {"stopsnd", kSCtrlStopSnd, nullptr},
    {"sndpan", kSCtrlSndPan, nullptr},
    {"sprpriority", kSCtrlSprPriority, nullptr},
    {"angledraw", kSCtrlAngleDraw, nullptr},
    {"angleset", kSCtrlAngleSet, nullptr},
    {"angleadd", kSCtrlAngleAdd, nullptr},
    {"anglemul", kSCtrlAngleMul, nullptr},
    {"trans", kSCtrlTrans, nullptr},
    {"envcolor", kSCtrlEnvColor, nullptr},
    {"gamemakeanim", kSCtrlGameMakeAnim, nullptr},
    {"makedust", kSCtrlMakeDust, nullptr},
    {"remappal", kSCtrlRemapPal, nullptr},
    {"removeexplod", kSCtrlRemoveExplod, nullptr},
    {"explodbindtime", kSCtrlExplodBindTime, nullptr},
    {"displaytoclipboard", kSCtrlDisplayToClipboard, nullptr},
    {"appendtoclipboard", kSCtrlAppendToClipboard, nullptr},
    {"clearclipboard", kSCtrlClearClipboard, nullptr},
    {"targetbind", kSCtrlTargetBind, nullptr},
    {"bindtotarget", kSCtrlBindToTarget, nullptr},
    {"targetstate", kSCtrlTargetState, nullptr},
    {"targetpoweradd", kSCtrlTargetPowerAdd, nullptr},
    {"targetlifeadd", kSCtrlTargetLifeAdd, nullptr},
    {"targetvelset", kSCtrlTargetVelSet, nullptr},
    {"targetveladd", kSCtrlTargetVelAdd, nullptr},
    {"targetfacing", kSCtrlTargetFacing, nullptr},
    {"targetdrop", kSCtrlTargetDrop, nullptr},
    {"bindtoparent", kSCtrlBindToParent, nullptr},
    {"bindtoroot", kSCtrlBindToRoot, nullptr},
    {"playsnd", kSCtrlPlaySnd, "\nError parsing PlaySnd"},
    {"hitdef", kSCtrlHitDef, "\nError parsing Hitdef"},
    {"reversaldef", kSCtrlReversalDef, "\nError parsing Reversaldef"},
    {"projectile", kSCtrlProjectile, "\nError parsing Projectile"},
    {"hitoverride", kSCtrlHitOverride, "\nError parsing HitOverride"},
    {"envshake", kSCtrlEnvShake, "\nError parsing EnvShake"},
    {"afterimage", kSCtrlAfterImage, "\nError parsing AfterImage"},
    {"afterimagetime", kSCtrlAfterImageTime, nullptr},
    {"pause", kSCtrlPause, "\nError parsing Pause"},
    {"superpause", kSCtrlSuperPause, "\nError parsing SuperPause"},
    {"palfx", kSCtrlPalFx, nullptr},
    {"bgpalfx", kSCtrlPalFx, nullptr},
    {"allpalfx", kSCtrlPalFx, nullptr},
    {"explod", kSCtrlExplod, nullptr},
    {"modifyexplod", kSCtrlModifyExplod, nullptr},
    {"helper", kSCtrlHelper, "\nError parsing Helper"},
};

// No type name is this long; a longer value matches none.
constexpr size_t kTypeTextMax = 255;

// Takes text that is already in lower case; "PosSet" would find nothing, "posset" finds its row.
// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Null means no row matched.
const TypeName* FindTypeName(const std::string& name) {
    for (const TypeName& t : kTypeNames) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

// Lets the family read its own keys into sctrl. The name goes along because types that share a
// code, such as "palfx", "bgpalfx" and "allpalfx", can be told apart only by the word.
int FamilyParse(int32_t family, TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name) {
    switch (family) {
        case kSCtrlFamilyState:
            return SCtrlStateFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyMotion:
            return SCtrlMotionFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyDisplay:
            return SCtrlDisplayFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyTarget:
            return SCtrlTargetFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyHitDef:
            return SCtrlHitDefFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyProjectile:
            return SCtrlProjectileFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyEffect:
            return SCtrlEffectFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyPause:
            return SCtrlPauseFamilyParse(parser, sctrl, charData, name);
        case kSCtrlFamilyExplod:
            return SCtrlExplodFamilyParse(parser, sctrl, charData, name);
        default:
            // Reached for -1, a code without a family. No message is set here, so the caller fails
            // without a reason of its own unless the table row has a recordError.
            return 0;
    }
}

}  // namespace

// Parsing and running both route through this one mapping, so the family that read a controller's
// parameters is also the one that applies them. Moving a case to another family therefore needs
// both the parse and the apply code of the new family to handle the type.
int32_t SCtrlFamilyOf(int32_t type) {
    switch (type) {
        case kSCtrlNull:
        case kSCtrlChangeState:
        case kSCtrlSelfState:
        case kSCtrlVarSet:
        case kSCtrlVarAdd:
        case kSCtrlVarRandom:
        case kSCtrlVarRangeSet:
        case kSCtrlLifeSet:
        case kSCtrlLifeAdd:
        case kSCtrlPowerSet:
        case kSCtrlPowerAdd:
        case kSCtrlCtrlSet:
        case kSCtrlHitAdd:
        case kSCtrlAttackMulSet:
        case kSCtrlDefenceMulSet:
        case kSCtrlStateTypeSet:
        case kSCtrlMoveHitReset:
        case kSCtrlVictoryQuote:
        case kSCtrlAssertSpecial:
        case kSCtrlDestroySelf:
        case kSCtrlParentVarSet:
        case kSCtrlParentVarAdd:
        case kSCtrlTagIn:
        case kSCtrlTagOut:
            return kSCtrlFamilyState;
        case kSCtrlTurn:
        case kSCtrlPosSet:
        case kSCtrlPosAdd:
        case kSCtrlPosFreeze:
        case kSCtrlVelSet:
        case kSCtrlVelAdd:
        case kSCtrlVelMul:
        case kSCtrlGravity:
        case kSCtrlOffset:
        case kSCtrlHitBy:
        case kSCtrlWidth:
        case kSCtrlScreenBound:
        case kSCtrlAttackDist:
        case kSCtrlPlayerPush:
        case kSCtrlHitFallSet:
        case kSCtrlHitVelSet:
        case kSCtrlHitFallDamage:
        case kSCtrlHitFallVel:
        case kSCtrlFallEnvShake:
            return kSCtrlFamilyMotion;
        case kSCtrlChangeAnim:
        case kSCtrlChangeAnim2:
        case kSCtrlStopSnd:
        case kSCtrlSndPan:
        case kSCtrlSprPriority:
        case kSCtrlAngleDraw:
        case kSCtrlAngleSet:
        case kSCtrlAngleAdd:
        case kSCtrlAngleMul:
        case kSCtrlTrans:
        case kSCtrlEnvColor:
        case kSCtrlGameMakeAnim:
        case kSCtrlMakeDust:
        case kSCtrlRemapPal:
        // These two explod controllers belong to the display family, while Explod and ModifyExplod
        // have a family of their own.
        case kSCtrlRemoveExplod:
        case kSCtrlExplodBindTime:
        case kSCtrlDisplayToClipboard:
        case kSCtrlAppendToClipboard:
        case kSCtrlClearClipboard:
            return kSCtrlFamilyDisplay;
        case kSCtrlTargetBind:
        case kSCtrlBindToTarget:
        case kSCtrlTargetState:
        case kSCtrlTargetPowerAdd:
        case kSCtrlTargetLifeAdd:
        case kSCtrlTargetVelSet:
        case kSCtrlTargetVelAdd:
        case kSCtrlTargetFacing:
        case kSCtrlTargetDrop:
        case kSCtrlBindToParent:
        case kSCtrlBindToRoot:
            return kSCtrlFamilyTarget;
        case kSCtrlHitDef:
        case kSCtrlReversalDef:
            return kSCtrlFamilyHitDef;
        case kSCtrlProjectile:
        // Helper is parsed and applied together with Projectile.
        case kSCtrlHelper:
            return kSCtrlFamilyProjectile;
        // PlaySnd goes here, although StopSnd and SndPan go to the display family.
        case kSCtrlPlaySnd:
        case kSCtrlHitOverride:
        case kSCtrlEnvShake:
        case kSCtrlAfterImage:
        case kSCtrlAfterImageTime:
        case kSCtrlPalFx:
            return kSCtrlFamilyEffect;
        case kSCtrlPause:
        case kSCtrlSuperPause:
            return kSCtrlFamilyPause;
        case kSCtrlExplod:
        case kSCtrlModifyExplod:
            return kSCtrlFamilyExplod;
        default:
            // The callers rely on -1 being none of the family codes, so that it falls to the
            // default of their switches.
            return -1;
    }
}

// Maps back from code to word, for messages. With shared codes the earliest row answers: a
// controller written as "nothitby" is reported as "hitby", and "forcefeedback" as "null". Null
// comes back for a code without a row, so check before printing an arbitrary number. The string
// belongs to the table.
const char* SCtrlTypeName(int32_t type) {
    for (const TypeName& t : kTypeNames) {
        if (t.code == type) return t.name;
    }
    return nullptr;
}

// Reads the type of the parser's current group, then lets the family read the remaining keys.
// Returns 1 on success and 0 on failure. A missing type key returns 0 without setting a message.
// After a failure sctrl may already hold its type and some parameters, so its owner still has to
// release it.
int SCtrlParseType(TextParser* parser, SCtrl* sctrl, CharData* charData) {
    const char* value = TPGetValue(parser, "type");
    if (!value) return 0;
    // Copies at most 255 characters, so the parser's own text stays as written when the copy is
    // lower-cased. A longer value is cut, which cannot create a false match because every table
    // name is far shorter than the cut.
    std::string name(value, strnlen(value, kTypeTextMax));
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (char& c : name) c = char(ToLowerAscii(static_cast<unsigned char>(c)));
    // Gives every parameter a defined value of 0 before the family runs, so one that the family
    // does not write is not left over from earlier use.
    for (Expr& e : sctrl->params) ExprSetInt(&e, 0);

    const TypeName* type = FindTypeName(name);
    if (!type) {
        // Shows the lower-cased and possibly shortened copy, not the exact spelling in the file.
        ErrorMessage.Printf("Not a valid elem type: %s", name.c_str());
        return 0;
    }
    // Stored before the family parser is called, because that parser receives sctrl and the name
    // but not the code as a separate argument.
    sctrl->type = type->code;
    if (!FamilyParse(SCtrlFamilyOf(type->code), parser, sctrl, charData, type->name)) {
        // Appended rather than set, so the family's more exact message stays in front.
        if (type->recordError) ErrorMessage.Append(type->recordError);
        return 0;
    }
    // Checked after the keys have been read, so a controller with bad parameters reports those
    // first. Without charData the version counts as 0. A refused controller keeps its parsed
    // parameters, which the caller releases like those of any other failure.
    if (!SCtrlTypeAllowed(type->code, charData ? charData->engineVersion : 0)) {
        ErrorMessage.Printf("Controller not valid for zemraversion of character: %s", name.c_str());
        return 0;
    }
    return 1;
}

// A null player counts as inactive. The condition groups as (player && player->active), so the
// result is exactly 1 or 0 whatever nonzero value active holds.
int PlayerIsActive(const Player* player) {
    return player && player->active ? 1 : 0;
}

// Runs one controller on the player and returns what its family returns, except that
// kSCtrlNotBuilt is replaced below. The type must be one that SCtrlFamilyOf knows, which holds for
// a controller that SCtrlParseType accepted. The relatives are handed on unread, so checking them
// for null is up to the families.
int32_t PlayerSCtrlApplyElem(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives) {
    int32_t result;
    switch (SCtrlFamilyOf(sctrl->type)) {
        case kSCtrlFamilyState:
            result = SCtrlStateFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyMotion:
            result = SCtrlMotionFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyDisplay:
            result = SCtrlDisplayFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyTarget:
            result = SCtrlTargetFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyHitDef:
            result = SCtrlHitDefFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyProjectile:
            result = SCtrlProjectileFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyEffect:
            result = SCtrlEffectFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyPause:
            result = SCtrlPauseFamilyApply(player, sctrl, relatives);
            break;
        case kSCtrlFamilyExplod:
            result = SCtrlExplodFamilyApply(player, sctrl, relatives);
            break;
        default:
            // An unknown type ends the run instead of being skipped. No result is set on this
            // path, so the code after the switch depends on ScriptFatalExit not returning.
            ErrorMessage.Set("PlayerSCtrlApplyElem not recognised");
            ScriptFatalExit();
    }
    // A family answers kSCtrlNotBuilt for a controller it does not carry out. The caller then sees
    // an ordinary "no result" and can go on, and the player gets a warning. The name cannot be
    // null here, because each code that has a family also has a table row.
    if (result == kSCtrlNotBuilt) {
        WarnPlayerf(player, "%s controller not supported, skipped", SCtrlTypeName(sctrl->type));
        return kSCtrlResultNone;
    }
    return result;
}
