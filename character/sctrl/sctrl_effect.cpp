// The effect controllers: PlaySnd, HitOverride, EnvShake, AfterImage, AfterImageTime, PalFX. Not performed in
// this build: the types are accepted at load and skipped with a warning when they fire.
#include "character/sctrl/sctrl_families.h"

int SCtrlEffectFamilyParse(TextParser* /*parser*/, SCtrl* /*sctrl*/, CharData* /*charData*/,
                           const char* /*name*/) {
    return 1;
}

int32_t SCtrlEffectFamilyApply(Player* /*player*/, const SCtrl* /*sctrl*/, PlayerRelatives* /*relatives*/) {
    return kSCtrlNotBuilt;
}

void SCtrlEffectFamilyFree(SCtrl* /*sctrl*/) {}
