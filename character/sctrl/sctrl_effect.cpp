// The effect controllers: AfterImage, AfterImageTime, EnvShake, PalFX (with
// BGPalFX and AllPalFX), PlaySnd and HitOverride. Each but AfterImageTime
// hangs its parameter record off the controller.
#include <cstring>
#include <memory>
#include <new>

#include "character/imports.h"
#include "character/player/player.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/effect_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "graphics/effect/afterimage.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"

namespace {

// There is one overload for each record type, so that SpecFree and ParseInto are written once and
// the type picks the matching release function.
void FreeSpec(AfterImageSpec* s) {
    SCtrlAfterImageFree(s);
}
void FreeSpec(EnvShakeSpec* s) {
    SCtrlEnvShakeFree(s);
}
void FreeSpec(PalFxSpec* s) {
    SCtrlPalFxFree(s);
}
void FreeSpec(PlaySndSpec* s) {
    SCtrlPlaySndFree(s);
}
void FreeSpec(HitOverrideSpec* s) {
    SCtrlHitOverrideFree(s);
}

template <class Spec>
struct SpecFree {
    // Releases what the record holds and then the record itself. The order matters, as FreeSpec
    // still reads the record.
    void operator()(Spec* spec) const {
        FreeSpec(spec);
        delete spec;
    }
};

// Allocates a zeroed record, fills it with read and hangs it off the
// controller: 1, or 0 with the record freed.
template <class Spec, class Read>
int ParseInto(SCtrl* sctrl, Read&& read) {
    // The deleter also runs when read stops halfway, so it has to cope with a partly filled
    // record; the fields not reached are still zero.
    std::unique_ptr<Spec, SpecFree<Spec>> spec(new (std::nothrow) Spec{});
    if (!spec) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    if (!read(spec.get())) return 0;
    // Ownership passes to the controller only after a complete read, and SCtrlEffectFamilyFree
    // ends it.
    sctrl->spec = spec.release();
    return 1;
}

// Three controller names share one type, and only the name tells them apart. The comparison is
// exact and in lower case; a different name, or null, means the player.
int32_t PalFxTargetOf(const char* name) {
    if (name && std::strcmp(name, "bgpalfx") == 0) return kPalFxTargetStage;
    if (name && std::strcmp(name, "allpalfx") == 0) return kPalFxTargetScreen;
    return kPalFxTargetPlayer;
}

void ApplyAfterImage(Player* p, const AfterImageSpec* spec) {
    // A player holds on to one trail, so a second AfterImage sets up the same trail again instead
    // of claiming another. When no unused trail is left the controller does nothing.
    if (!p->afterImage) {
        AfterImage* trail = CharAfterImageFindUnused();
        if (!trail) return;
        trail->owner = p;
        p->afterImage = trail;
    }
    SCtrlAfterImageApply(p, p->afterImage, p->anim, spec);
}

void ApplyAfterImageTime(Player* p, const SCtrl* c) {
    // The expression is evaluated before the trail is looked at, so its effects and warnings do
    // not depend on whether the player has one.
    int32_t time = ExprEvalInt(p, &c->params[0], 1);
    AfterImage* trail = p->afterImage;
    if (!trail) return;
    trail->count = 0;
    // -1 is accepted as it stands, while -4 is warned about and becomes 1. The count restarts at 0
    // in both cases.
    if (time < -1) {
        WarnPlayer(p, "set illegal afterimagetime");
        time = 1;
    }
    trail->time = time;
}

void ApplyHitOverride(Player* p, const SCtrl* c, const HitOverrideSpec* spec) {
    int32_t slot = ExprEvalInt(p, &c->params[0], 1);
    // The slot indexes hitOverrides, so it must lie in 0..kPlayerHitOverrides - 1. An illegal one
    // does not cancel the controller but overwrites slot 0.
    if (slot < 0 || slot >= kPlayerHitOverrides) {
        WarnPlayer(p, "illegal override slot: 0 assumed");
        slot = 0;
    }
    SCtrlHitOverrideApply(&p->hitOverrides[slot], p, spec);
}

}  // namespace

int SCtrlEffectFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name) {
    switch (sctrl->type) {
        case kSCtrlAfterImage:
            return ParseInto<AfterImageSpec>(
                sctrl, [&](AfterImageSpec* s) { return SCtrlAfterImageParse(s, parser, charData, ""); });
        case kSCtrlAfterImageTime:
            // time wins over value when both keys are present.
            if (TPGetValue(parser, "time"))
                return SCtrlReadIntExpr("time", parser, &sctrl->params[0], charData, 0);
            return SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, 0);
        case kSCtrlEnvShake:
            return ParseInto<EnvShakeSpec>(
                sctrl, [&](EnvShakeSpec* s) { return SCtrlEnvShakeParse("", s, parser, charData); });
        case kSCtrlPalFx:
            return ParseInto<PalFxSpec>(sctrl, [&](PalFxSpec* s) {
                if (!SCtrlPalFxParse(s, parser, charData, 0)) return 0;
                // The target comes from the controller's name and not from a key, so it is filled
                // in here once the keys have been read.
                s->target = PalFxTargetOf(name);
                return 1;
            });
        case kSCtrlPlaySnd:
            return ParseInto<PlaySndSpec>(
                sctrl, [&](PlaySndSpec* s) { return SCtrlPlaySndParse(s, parser, charData); });
        case kSCtrlHitOverride:
            // The slot lives in the controller's own parameters, outside the record. It is read
            // first, so a failure here allocates nothing.
            if (!SCtrlReadIntExpr("slot", parser, &sctrl->params[0], charData, 0)) return 0;
            return ParseInto<HitOverrideSpec>(
                sctrl, [&](HitOverrideSpec* s) { return SCtrlHitOverrideParse(parser, charData, s); });
        default:
            return 1;
    }
}

int32_t SCtrlEffectFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* /*relatives*/) {
    // Handled ahead of the record check because this type has no record and would otherwise be
    // reported as not built.
    if (sctrl->type == kSCtrlAfterImageTime) {
        ApplyAfterImageTime(player, sctrl);
        return kSCtrlResultNone;
    }
    const void* spec = sctrl->spec;
    if (!spec) return kSCtrlNotBuilt;
    switch (sctrl->type) {
        case kSCtrlAfterImage:
            ApplyAfterImage(player, static_cast<const AfterImageSpec*>(spec));
            break;
        case kSCtrlEnvShake:
            // Without a shake record the controller is skipped, yet it still counts as run.
            if (ShakeRecord* shake = CharEnvShake())
                SCtrlEnvShakeApply(player, static_cast<const EnvShakeSpec*>(spec), shake);
            break;
        case kSCtrlPalFx:
            // The player's own palFx is passed for all three targets; the target itself travels in
            // the record.
            SCtrlPalFxApply(&player->palFx, static_cast<const PalFxSpec*>(spec), player);
            break;
        case kSCtrlPlaySnd:
            SCtrlPlaySndApply(static_cast<const PlaySndSpec*>(spec), player);
            break;
        case kSCtrlHitOverride:
            ApplyHitOverride(player, sctrl, static_cast<const HitOverrideSpec*>(spec));
            break;
        default:
            return kSCtrlNotBuilt;
    }
    return kSCtrlResultNone;
}

void SCtrlEffectFamilyFree(SCtrl* sctrl) {
    void* spec = sctrl->spec;
    // The pointer is cleared before anything is freed, so a second call finds null and returns.
    // The type must still be the one that was parsed, since it alone tells which record the void
    // pointer refers to.
    sctrl->spec = nullptr;
    if (!spec) return;
    switch (sctrl->type) {
        case kSCtrlAfterImage:
            SpecFree<AfterImageSpec>()(static_cast<AfterImageSpec*>(spec));
            break;
        case kSCtrlEnvShake:
            SpecFree<EnvShakeSpec>()(static_cast<EnvShakeSpec*>(spec));
            break;
        case kSCtrlPalFx:
            SpecFree<PalFxSpec>()(static_cast<PalFxSpec*>(spec));
            break;
        case kSCtrlPlaySnd:
            SpecFree<PlaySndSpec>()(static_cast<PlaySndSpec*>(spec));
            break;
        case kSCtrlHitOverride:
            SpecFree<HitOverrideSpec>()(static_cast<HitOverrideSpec*>(spec));
            break;
        default:
            break;
    }
}
