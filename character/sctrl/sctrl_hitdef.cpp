// The HitDef and ReversalDef controllers. Not performed in this build:
// the types are accepted at load and skipped with a warning when they fire.
#include "character/sctrl/sctrl_families.h"

int SCtrlHitDefFamilyParse(TextParser* /*parser*/, SCtrl* /*sctrl*/, CharData* /*charData*/,
                           const char* /*name*/) {
    return 1;
}

int32_t SCtrlHitDefFamilyApply(Player* /*player*/, const SCtrl* /*sctrl*/, PlayerRelatives* /*relatives*/) {
    return kSCtrlNotBuilt;
}

void SCtrlHitDefFamilyFree(SCtrl* /*sctrl*/) {}
