// The controllers that move a player through its state machine, write its
// variables and change its life and power.
#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "character/sctrl/state_owner.h"
#include "services/core/error.h"
#include "services/text/parser.h"

namespace {

// value (required) into slot 0, ctrl and anim (-1 keeps) into slots 1 and 2.
int ParseStateChange(TextParser* parser, SCtrl* sctrl, CharData* charData) {
    if (!TPGetValue(parser, "value")) return 0;
    return SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, 0) &&
           SCtrlReadIntExpr("ctrl", parser, &sctrl->params[1], charData, -1) &&
           SCtrlReadIntExpr("anim", parser, &sctrl->params[2], charData, -1);
}

int32_t ApplyChangeState(Player* p, const SCtrl* sctrl, PlayerRelatives* r) {
    int32_t state = ExprEvalInt(p, &sctrl->params[0], 1);
    if (state < 0) {
        WarnPlayer(p, "attempted change to negative state");
        state = 0;
    }
    PlayerChangeState(state, p);
    // The turn is decided on the ctrl the player had before this controller.
    Player* p2 = r ? r->p2 : nullptr;
    if (!p->isHelper && p->ctrl && (p->stateType == kStateTypeStand || p->stateType == kStateTypeCrouch) &&
        CharStageAutoTurn() && !CharGameIsSpecialScreen() && PlayerIsActive(p2))
        PlayerAutoTurn(p2, p);
    int32_t ctrl = ExprEvalInt(p, &sctrl->params[1], 1);
    if (ctrl != -1) p->ctrl = ctrl != 0 ? 1 : 0;
    int32_t anim = ExprEvalInt(p, &sctrl->params[2], 1);
    if (anim != -1) {
        if (anim < 0) {
            WarnPlayer(p, "attempted change to negative anim");
            anim = 0;
        }
        PlayerChangeAnim(p, anim);
    }
    return kSCtrlResultChanged;
}

}  // namespace

int SCtrlStateFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    switch (sctrl->type) {
        case kSCtrlNull:
            return 1;
        case kSCtrlChangeState:
            return ParseStateChange(parser, sctrl, charData);
        default:
            return 1;
    }
}

int32_t SCtrlStateFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives) {
    switch (sctrl->type) {
        case kSCtrlNull:
            return kSCtrlResultNone;
        case kSCtrlChangeState:
            return ApplyChangeState(player, sctrl, relatives);
        default:
            return kSCtrlNotBuilt;
    }
}
