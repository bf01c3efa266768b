// Reading and evaluating the screen shake and palette effect parameters.
#include "character/sctrl/effect_spec.h"

#include <cmath>

#include "character/fight/shake.h"
#include "character/imports.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_parse.h"
#include "graphics/effect/pal_list.h"
#include "services/core/error.h"

namespace {

constexpr float kShakePhaseFromFreq = 90.0f;

// The key's value compiled over a preset default: 1, or 0 when it does not compile.
int ReadPrefixed(std::string_view prefix, std::string_view key, TextParser* parser, Expr* expr,
                 CharData* charData, int type) {
    const char* value = SCtrlGetPrefixedKey(key, prefix, parser);
    if (!value) return 1;
    return ExprCompile(value, expr, charData, nullptr, type);
}

// Three int expressions, or with d given three or four, using up the value.
int ReadTriple(std::string_view prefix, std::string_view key, TextParser* parser, CharData* charData, Expr* a,
               Expr* b, Expr* c, Expr* d = nullptr) {
    const char* value = SCtrlGetPrefixedKey(key, prefix, parser);
    if (!value) return 1;
    const char* end = nullptr;
    int n = d ? ExprParseArgs(value, "iiii", charData, &end, a, b, c, d)
              : ExprParseArgs(value, "iii", charData, &end, a, b, c);
    return n >= 3 && *end == 0;
}

}  // namespace

int SCtrlEnvShakeParse(std::string_view prefix, EnvShakeSpec* spec, TextParser* parser, CharData* charData) {
    ExprSetInt(&spec->time, 0);
    ExprSetInt(&spec->dir, 0);
    ExprSetFloat(&spec->freq, 60.0f);
    ExprSetInt(&spec->ampl, -4);
    ExprSetFloat(&spec->phase, 0.0f);
    spec->phaseAbsent = SCtrlGetPrefixedKey("phase", prefix, parser) ? 0 : 1;
    return ReadPrefixed(prefix, "time", parser, &spec->time, charData, 1) &&
           ReadPrefixed(prefix, "dir", parser, &spec->dir, charData, 1) &&
           ReadPrefixed(prefix, "ampl", parser, &spec->ampl, charData, 1) &&
           ReadPrefixed(prefix, "freq", parser, &spec->freq, charData, 2) &&
           ReadPrefixed(prefix, "phase", parser, &spec->phase, charData, 2);
}

void SCtrlEnvShakeApply(Player* player, const EnvShakeSpec* spec, ShakeRecord* record) {
    *record = ShakeRecord{};
    record->time = ExprEvalInt(player, &spec->time, 1);
    record->ampl = float(ExprEvalInt(player, &spec->ampl, 1)) * PlayerStateScale(player);
    record->phase = ExprEvalFloat(player, &spec->phase);
    float freq = ExprEvalFloat(player, &spec->freq);
    if (freq == 0.0f) {
        freq = 0.001f;
    } else if (freq < 0.0f) {
        WarnPlayer(player, "negative freq for EnvShake");
        freq = std::fabs(freq);
    }
    record->freq = freq;
    if (spec->phaseAbsent && freq >= kShakePhaseFromFreq) record->phase = kShakePhaseFromFreq;
}

void SCtrlEnvShakeFree(EnvShakeSpec* spec) {
    if (!spec) return;
    for (Expr* e : {&spec->time, &spec->dir, &spec->freq, &spec->ampl, &spec->phase}) ExprFree(e);
}

int SCtrlPalFxParse(PalFxSpec* spec, TextParser* parser, CharData* charData, int prefixed) {
    std::string_view prefix = prefixed ? "palfx." : "";
    ExprSetInt(&spec->time, 0);
    ExprSetInt(&spec->color, 256);
    for (Expr* e : {&spec->addR, &spec->addG, &spec->addB, &spec->sinaddR, &spec->sinaddG, &spec->sinaddB,
                    &spec->invertall, &spec->sinaddPeriod})
        ExprSetInt(e, 0);
    for (Expr* e : {&spec->mulR, &spec->mulG, &spec->mulB}) ExprSetInt(e, 256);
    return ReadPrefixed(prefix, "time", parser, &spec->time, charData, 1) &&
           ReadPrefixed(prefix, "color", parser, &spec->color, charData, 1) &&
           ReadTriple(prefix, "mul", parser, charData, &spec->mulR, &spec->mulG, &spec->mulB) &&
           ReadTriple(prefix, "add", parser, charData, &spec->addR, &spec->addG, &spec->addB) &&
           ReadTriple(prefix, "sinadd", parser, charData, &spec->sinaddR, &spec->sinaddG, &spec->sinaddB,
                      &spec->sinaddPeriod) &&
           ReadPrefixed(prefix, "invertall", parser, &spec->invertall, charData, 1);
}

void SCtrlPalFxApply(PalFxEffect* dest, const PalFxSpec* spec, Player* player) {
    PalFxEffect* to = spec->target == kPalFxTargetStage    ? CharStageBgPalFx()
                      : spec->target == kPalFxTargetScreen ? CharScreenPalFx()
                                                           : dest;
    if (!to) return;
    *to = PalFxEffect{};
    int32_t time = ExprEvalInt(player, &spec->time, 1);
    if (time < -1) {
        WarnPlayer(player, "invalid PalFX time");
        time = 0;
    }
    to->time = time;
    to->color = ExprEvalInt(player, &spec->color, 1);
    if (to->color < 0 || to->color > 256) WarnPlayer(player, "invalid PalFX color value");
    to->addR = ExprEvalInt(player, &spec->addR, 1);
    to->addG = ExprEvalInt(player, &spec->addG, 1);
    to->addB = ExprEvalInt(player, &spec->addB, 1);
    to->mulR = ExprEvalInt(player, &spec->mulR, 1);
    to->mulG = ExprEvalInt(player, &spec->mulG, 1);
    to->mulB = ExprEvalInt(player, &spec->mulB, 1);
    if (to->mulR < 0 || to->mulG < 0 || to->mulB < 0) WarnPlayer(player, "invalid PalFX mul value");
    to->sinaddR = ExprEvalInt(player, &spec->sinaddR, 1);
    to->sinaddG = ExprEvalInt(player, &spec->sinaddG, 1);
    to->sinaddB = ExprEvalInt(player, &spec->sinaddB, 1);
    to->invertall = ExprEvalInt(player, &spec->invertall, 1);
    to->sinaddPeriod = ExprEvalInt(player, &spec->sinaddPeriod, 1);
}

void SCtrlPalFxFree(PalFxSpec* spec) {
    if (!spec) return;
    for (Expr* e :
         {&spec->time, &spec->color, &spec->addR, &spec->addG, &spec->addB, &spec->mulR, &spec->mulG,
          &spec->mulB, &spec->sinaddR, &spec->sinaddG, &spec->sinaddB, &spec->invertall, &spec->sinaddPeriod})
        ExprFree(e);
}
