// The Explod and ModifyExplod controllers. Not performed in this build:
// the types are accepted at load and skipped with a warning when they fire.
#include "character/sctrl/sctrl_families.h"

int SCtrlExplodFamilyParse(TextParser* /*parser*/, SCtrl* /*sctrl*/, CharData* /*charData*/,
                           const char* /*name*/) {
    return 1;
}

int32_t SCtrlExplodFamilyApply(Player* /*player*/, const SCtrl* /*sctrl*/, PlayerRelatives* /*relatives*/) {
    return kSCtrlNotBuilt;
}

void SCtrlExplodFamilyFree(SCtrl* /*sctrl*/) {}
