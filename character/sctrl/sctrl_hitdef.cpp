// The HitDef and ReversalDef controllers: the parameter record and the
// firing, which makes the player's hit definition active with a new serial.
#include <climits>
#include <memory>
#include <new>

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

namespace {

struct SpecFree {
    void operator()(HitDefSpec* spec) const {
        SCtrlHitDefFree(spec);
        delete spec;
    }
};

}  // namespace

int SCtrlHitDefFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    std::unique_ptr<HitDefSpec, SpecFree> spec(new (std::nothrow) HitDefSpec{});
    if (!spec) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    if (!SCtrlHitDefParse(parser, spec.get(), charData, sctrl->type == kSCtrlReversalDef)) return 0;
    sctrl->spec = spec.release();
    return 1;
}

int32_t SCtrlHitDefFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* /*relatives*/) {
    const auto* spec = static_cast<const HitDefSpec*>(sctrl->spec);
    if (!spec) return kSCtrlResultNone;
    HitDefRuntime& h = player->hitDef;
    // The statedef's juggle cost and guard distance stand: air.juggle counts
    // only for projectiles, and guard.dist -1 keeps the distance.
    int32_t juggleCost = h.juggleCost;
    int32_t guardDist = h.guardDist;
    SCtrlHitDefApply(spec, &h, player);
    h.active = 1;
    if (sctrl->type == kSCtrlReversalDef) h.used = 0;
    h.juggleCost = juggleCost;
    h.damageHit = PlayerScaleDamage(player, h.damageHit);
    h.damageGuard = PlayerScaleDamage(player, h.damageGuard);
    if (h.guardDist == -1) h.guardDist = guardDist;
    if (Game) {
        h.serial = Game->hitDefSerial;
        Game->hitDefSerial = h.serial == INT32_MAX ? 0 : h.serial + 1;
    }
    return kSCtrlResultNone;
}

void SCtrlHitDefFamilyFree(SCtrl* sctrl) {
    SpecFree()(static_cast<HitDefSpec*>(sctrl->spec));
    sctrl->spec = nullptr;
}
