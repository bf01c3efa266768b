/*
 * Compiles the keys of Pause and SuperPause into a spec at load time, then evaluates that spec for
 * the player on each activation and writes the result into a record of Game->pauses. SuperPause
 * embeds the plain pause spec and runs its parse, free and apply first, adding its own parameters
 * and effects after them. The spec hangs untyped from sctrl->spec, so sctrl->type must stay the
 * same between parse, apply and free. Timing values out of range do not stop the controller: they
 * are warned about and become 0.
 */
#include "character/sctrl/sctrl_pause.h"

#include <algorithm>
#include <memory>
#include <new>

#include "character/char/chardata.h"
#include "character/fight/hit.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

constexpr int32_t kSuperPauseTime = 30;
constexpr int32_t kSuperPauseSpark = 100;

int32_t Int(Player* p, const Expr& e) {
    return ExprEvalInt(p, &e, 1);
}

}  // namespace

int SCtrlPauseParse(PauseSpec* s, TextParser* parser, CharData* cd) {
    return SCtrlReadIntExpr("time", parser, &s->time, cd, 0) &&
           SCtrlReadIntExpr("movetime", parser, &s->moveTime, cd, 0) &&
           SCtrlReadIntExpr("endcmdbuftime", parser, &s->endCmdBufTime, cd, 0) &&
           SCtrlReadIntExpr("pausebg", parser, &s->pauseBg, cd, 1);
}

int SCtrlSuperPauseParse(TextParser* parser, CharData* cd, SuperPauseSpec* s) {
    if (!SCtrlPauseParse(&s->pause, parser, cd)) return 0;
    // The shared parse has already made 0 the default, so the key's presence is tested again: an
    // absent time becomes 30, while a written "time = 0" stays 0.
    if (!TPGetValue(parser, "time")) ExprSetInt(&s->pause.time, kSuperPauseTime);
    // These presets have to come before the reads below, because the anim, pos and sound readers
    // leave their outputs alone when the key is absent. "pos = 10" likewise replaces posX and
    // leaves posY at 0.
    s->animCommon = 1;
    ExprSetInt(&s->anim, kSuperPauseSpark);
    ExprSetFloat(&s->posX, 0.0f);
    ExprSetFloat(&s->posY, 0.0f);
    s->soundCommon = 1;
    ExprSetInt(&s->soundGroup, -1);
    ExprSetInt(&s->soundNumber, 0);
    // An absent pos gives 0 expressions, which is fine; -1 is the failure, hence the comparison
    // with 0 instead of a plain truth test.
    return SCtrlReadFSInt("anim", parser, &s->animCommon, &s->anim, cd) &&
           SCtrlReadList("pos", parser, "ff", cd, &s->posX, &s->posY) >= 0 &&
           SCtrlReadIntExpr("darken", parser, &s->darken, cd, 1) &&
           SCtrlReadFloatExpr("p2defmul", parser, &s->p2DefMul, cd, 0.0f) &&
           SCtrlReadIntExpr("poweradd", parser, &s->powerAdd, cd, 0) &&
           SCtrlReadIntExpr("unhittable", parser, &s->unhittable, cd, 1) &&
           SCtrlReadFSIntPair("sound", parser, &s->soundCommon, &s->soundGroup, &s->soundNumber, cd);
}

// Releases what the expressions hold, not the record itself, since a PauseSpec may be a member of
// a SuperPauseSpec.
void SCtrlPauseFree(PauseSpec* s) {
    if (!s) return;
    for (Expr* e : {&s->time, &s->moveTime, &s->endCmdBufTime, &s->pauseBg}) ExprFree(e);
}

void SCtrlSuperPauseFree(SuperPauseSpec* s) {
    if (!s) return;
    SCtrlPauseFree(&s->pause);
    for (Expr* e : {&s->anim, &s->posX, &s->posY, &s->darken, &s->p2DefMul, &s->powerAdd, &s->unhittable,
                    &s->soundGroup, &s->soundNumber})
        ExprFree(e);
}

void SCtrlPauseApply(Player* p, const PauseSpec* s, int32_t kind) {
    // kind indexes the pauses array, so an unknown one has to be turned away before the record is
    // taken.
    if (!Game || (kind != kPauseKindPause && kind != kPauseKindSuperPause)) return;
    PauseRecord& r = Game->pauses[kind];
    r.time = Int(p, s->time);
    if (r.time < 0) {
        WarnPlayer(p, "set illegal pausetime");
        r.time = 0;
    }
    // Checked against the corrected time, and a bad value becomes 0 instead of the nearest limit:
    // time 30 with movetime 40 gives 0, while movetime 30 is accepted.
    int32_t move = Int(p, s->moveTime);
    if (move < 0 || move > r.time) {
        WarnPlayer(p, "set illegal pausemovetime");
        move = 0;
    }
    (kind == kPauseKindPause ? p->pauseMoveTime : p->superMoveTime) = move;
    r.pauseBg = Int(p, s->pauseBg);
    r.endCmdBufTime = Int(p, s->endCmdBufTime);
    if (r.endCmdBufTime < 0 || r.endCmdBufTime > r.time) {
        WarnPlayer(p, "set illegal endcmdbuftime");
        r.endCmdBufTime = 0;
    }
}

namespace {

void SuperPauseSpark(Player* p, const SuperPauseSpec* s) {
    int32_t anim = Int(p, s->anim);
    if (anim < -1) {
        WarnPlayer(p, "negative spark animno ignored");
        return;
    }
    // -1 asks for no spark and passes without a warning, unlike the lower values above.
    if (anim == -1) return;
    float zoom = p->drawZoom > 0.0f ? p->drawZoom : 1.0f;
    float facing = float(p->facing);
    // The offset is mirrored by facing before the player's screen position is added. With camera
    // origin 0, draw offset 0, zoom 1 and screenX 160, an offset of 20 game units lands at 180
    // facing 1 and at 140 facing -1.
    double x = CharCameraOriginX() +
               (PlayerToGameUnits(ExprEvalFloat(p, &s->posX), p) - p->drawOffsetX) * facing * zoom +
               p->screenX;
    double y = CharCameraOriginY() +
               (PlayerToGameUnits(ExprEvalFloat(p, &s->posY), p) - p->drawOffsetY) * zoom + p->screenY;
    HitSparkSpawn(anim, p, FloatToIntSat(x), FloatToIntSat(y), s->animCommon ? 0 : 1, p->facing == -1 ? 1 : 0,
                  0);
}

void SuperPauseTargetDefence(Player* p, const SuperPauseSpec* s) {
    float mul = ExprEvalFloat(p, &s->p2DefMul);
    if (mul < 0.0f) WarnPlayer(p, "negative p2defmul for SuperPause");
    // Zero, the parameter's default, selects the game setting; a negative value does the same
    // after its warning.
    if (mul <= 0.0f) mul = Game->settings.superTargetDefenceMul;
    // 1 would change nothing, and 0 must not reach the division below.
    if (mul == 1.0f || mul == 0.0f) return;
    Pool<TargetEntry>* pool = p->targets;
    if (!pool || pool->usedCount == 0) return;
    for (int32_t slot = pool->firstUsed; slot <= pool->lastUsed; ++slot) {
        if (!pool->IsUsed(slot)) continue;
        Player* t = TargetPlayer(pool->At(slot));
        // Divides what is already there, so repeated super pauses add up: with a mul of 2,
        // defenceMul goes from 1 to 0.5, then to 0.25.
        if (t && t->guardFlag == 0) t->defenceMul /= mul;
    }
}

void SuperPauseSound(Player* p, const SuperPauseSpec* s) {
    int32_t group = Int(p, s->soundGroup);
    int32_t number = Int(p, s->soundNumber);
    SndTable* table = CharFightCommonSounds();
    int32_t volume = 0;
    if (!s->soundCommon) {
        table = p->charData ? p->charData->sounds : nullptr;
        volume = p->charData ? p->charData->volume : 0;
    }
    // The pan takes a position from the screen centre.
    int32_t x = FloatToIntSat(double(p->screenX) - double(Game->settings.gameWidth) * 0.5);
    // A player at screenX 100 on a 320-wide screen gives x = -60, left of the centre.
    SndPlayPlayerSound(table, group, number, x, volume);
}

}  // namespace

void SCtrlSuperPauseApply(Player* p, const SuperPauseSpec* s) {
    if (!Game) return;
    // Runs first because the immunity further down is derived from the corrected r.time.
    SCtrlPauseApply(p, &s->pause, kPauseKindSuperPause);
    PauseRecord& r = Game->pauses[kPauseKindSuperPause];
    r.darken = Int(p, s->darken) != 0 ? 1 : 0;
    if (r.darken) std::copy(std::begin(p->palMask), std::end(p->palMask), std::begin(r.ownerMask));
    if (p->superMoveTime < 0 || p->superMoveTime > r.time) {
        WarnPlayer(p, "set illegal supermovetime");
        p->superMoveTime = 0;
    }
    SuperPauseSpark(p, s);
    SuperPauseTargetDefence(p, s);
    int64_t power = p->powerRef ? *p->powerRef : 0;
    // The sum is formed in 64 bits and then saturated, so a huge poweradd cannot wrap around.
    PlayerSetPower(p, Int64ToIntSat(power + Int(p, s->powerAdd)));
    // Immunity outlasts the pause by one tick, 31 for a time of 30, and a longer one already
    // running is kept.
    if (Int(p, s->unhittable) != 0)
        p->hitImmuneTime = std::max(p->hitImmuneTime, Int64ToIntSat(int64_t(r.time) + 1));
    SuperPauseSound(p, s);
}

// The family.

namespace {

struct PauseSpecFree {
    void operator()(PauseSpec* s) const {
        SCtrlPauseFree(s);
        delete s;
    }
    void operator()(SuperPauseSpec* s) const {
        SCtrlSuperPauseFree(s);
        delete s;
    }
};

template <class Spec, class Parse>
int ParseRecord(SCtrl* sctrl, Parse&& parse) {
    // The record starts value-initialised and is owned here until parsing succeeds, so a failure
    // halfway frees it and leaves sctrl->spec untouched.
    std::unique_ptr<Spec, PauseSpecFree> spec(new (std::nothrow) Spec{});
    if (!spec) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    if (!parse(spec.get())) return 0;
    sctrl->spec = spec.release();
    return 1;
}

}  // namespace

int SCtrlPauseFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    if (sctrl->type == kSCtrlSuperPause)
        return ParseRecord<SuperPauseSpec>(
            sctrl, [&](SuperPauseSpec* s) { return SCtrlSuperPauseParse(parser, charData, s); });
    return ParseRecord<PauseSpec>(sctrl, [&](PauseSpec* s) { return SCtrlPauseParse(s, parser, charData); });
}

int32_t SCtrlPauseFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* /*relatives*/) {
    if (!sctrl->spec) return kSCtrlResultNone;
    if (sctrl->type == kSCtrlSuperPause) {
        SCtrlSuperPauseApply(player, static_cast<const SuperPauseSpec*>(sctrl->spec));
    } else {
        SCtrlPauseApply(player, static_cast<const PauseSpec*>(sctrl->spec), kPauseKindPause);
    }
    return kSCtrlResultNone;
}

// A null spec is accepted, as both free functions and delete allow it; clearing the pointer makes
// a second call harmless.
void SCtrlPauseFamilyFree(SCtrl* sctrl) {
    if (sctrl->type == kSCtrlSuperPause) {
        PauseSpecFree()(static_cast<SuperPauseSpec*>(sctrl->spec));
    } else {
        PauseSpecFree()(static_cast<PauseSpec*>(sctrl->spec));
    }
    sctrl->spec = nullptr;
}
