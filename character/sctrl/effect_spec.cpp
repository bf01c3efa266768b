// Reading and evaluating the parameters of the effect controllers.
#include "character/sctrl/effect_spec.h"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "character/char/chardata.h"
#include "character/fight/shake.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_parse.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/blend.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

constexpr float kShakePhaseFromFreq = 90.0f;

// Reports the key under its full name, prefix included. The result is what a reader returns when
// its own check fails, so it must stay a failing value.
int KeyFailed(std::string_view prefix, std::string_view key, const char* value) {
    std::string name(prefix);
    name += key;
    return SCtrlKeyFailed(name, value);
}

// The key's value compiled over a preset default: 1, or 0 when it does not compile.
int ReadPrefixed(std::string_view prefix, std::string_view key, TextParser* parser, Expr* expr,
                 CharData* charData, int type) {
    // A missing key is a success and leaves the expression alone, so the caller has to set the
    // default before calling.
    const char* value = SCtrlGetPrefixedKey(key, prefix, parser);
    if (!value) return 1;
    return ExprCompile(value, expr, charData, nullptr, type) || KeyFailed(prefix, key, value);
}

// A list of at least `least` expressions of the format, using up the value.
int ReadList(std::string_view prefix, std::string_view key, TextParser* parser, CharData* charData,
             const char* format, int least, Expr* const* outputs, size_t count) {
    const char* value = SCtrlGetPrefixedKey(key, prefix, parser);
    if (!value) return 1;
    const char* end = nullptr;
    int n = ExprParseArgsList(value, format, charData, &end, outputs, count);
    // Text left over after the last expression is an error as well as too few of them: a format of
    // three refuses "1, 2, 3, 4" instead of dropping the 4.
    return (n >= least && end && *end == 0) || KeyFailed(prefix, key, value);
}

// Three int expressions, or with d given three or four, using up the value.
int ReadTriple(std::string_view prefix, std::string_view key, TextParser* parser, CharData* charData, Expr* a,
               Expr* b, Expr* c, Expr* d = nullptr) {
    // With d the fourth value is optional, since three are enough for ReadList; d then keeps its
    // preset. Without d the count is 3 and the null entry is not reached.
    Expr* const list[] = {a, b, c, d};
    return ReadList(prefix, key, parser, charData, d ? "iiii" : "iii", 3, list, d ? 4 : 3);
}

int32_t EvalInt(Player* p, const Expr& e) {
    return ExprEvalInt(p, &e, 1);
}

// The array references fix the length at three, so passing an array of another size does not
// compile.
void EvalTriple(Player* p, const Expr (&from)[3], int32_t (&to)[3]) {
    for (int i = 0; i < 3; ++i) to[i] = EvalInt(p, from[i]);
}

void SetTriple(Expr (&e)[3], int32_t r, int32_t g, int32_t b) {
    ExprSetInt(&e[0], r);
    ExprSetInt(&e[1], g);
    ExprSetInt(&e[2], b);
}

}  // namespace

// Sets each expression to its default and then lets the keys replace them, stopping at the first
// that fails. Because the defaults come first, a half-read spec still holds a set value in each
// field and can be given to SCtrlEnvShakeFree.
int SCtrlEnvShakeParse(std::string_view prefix, EnvShakeSpec* spec, TextParser* parser, CharData* charData) {
    ExprSetInt(&spec->time, 0);
    ExprSetInt(&spec->dir, 0);
    ExprSetFloat(&spec->freq, 60.0f);
    ExprSetInt(&spec->ampl, -4);
    ExprSetFloat(&spec->phase, 0.0f);
    // Noted separately because afterwards a default phase of 0 could not be told from a 0 written
    // by the author, and SCtrlEnvShakeApply treats the two differently.
    spec->phaseAbsent = SCtrlGetPrefixedKey("phase", prefix, parser) ? 0 : 1;
    return ReadPrefixed(prefix, "time", parser, &spec->time, charData, 1) &&
           ReadPrefixed(prefix, "dir", parser, &spec->dir, charData, 1) &&
           ReadPrefixed(prefix, "ampl", parser, &spec->ampl, charData, 1) &&
           ReadPrefixed(prefix, "freq", parser, &spec->freq, charData, 2) &&
           ReadPrefixed(prefix, "phase", parser, &spec->phase, charData, 2);
}

// Evaluates the spec for the player at the moment the controller runs. The record is cleared
// first, so nothing of an earlier shake carries over.
void SCtrlEnvShakeApply(Player* player, const EnvShakeSpec* spec, ShakeRecord* record) {
    *record = ShakeRecord{};
    record->time = ExprEvalInt(player, &spec->time, 1);
    // The amplitude is a distance and follows the scale of the player's state; time, frequency and
    // phase do not.
    record->ampl = float(ExprEvalInt(player, &spec->ampl, 1)) * PlayerStateScale(player);
    record->phase = ExprEvalFloat(player, &spec->phase);
    float freq = ExprEvalFloat(player, &spec->freq);
    // A frequency of 0 is replaced quietly by a tiny one, while a negative one is warned about and
    // loses its sign.
    if (freq == 0.0f) {
        freq = 0.001f;
    } else if (freq < 0.0f) {
        WarnPlayer(player, "negative freq for EnvShake");
        freq = std::fabs(freq);
    }
    record->freq = freq;
    // Without a phase key, a fast shake starts at phase 90: a frequency of 60 keeps 0 and 120 gets
    // 90. The test uses the corrected frequency, so -120 gets 90 too. A written phase is left as
    // it is.
    if (spec->phaseAbsent && freq >= kShakePhaseFromFreq) record->phase = kShakePhaseFromFreq;
}

void SCtrlEnvShakeFree(EnvShakeSpec* spec) {
    if (!spec) return;
    for (Expr* e : {&spec->time, &spec->dir, &spec->freq, &spec->ampl, &spec->phase}) ExprFree(e);
}

// With prefixed set, the keys are read as palfx.time, palfx.mul and so on, so that they can sit
// among the keys of another controller. The defaults are the neutral effect: factors of 256 and
// nothing added. The target field is not touched here.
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

// The spec's target decides where the effect goes: for the stage and the screen dest is ignored,
// and only otherwise is it used. The chosen effect is cleared and refilled as a whole, so a new
// PalFX replaces the running one and does not blend with it.
void SCtrlPalFxApply(PalFxEffect* dest, const PalFxSpec* spec, Player* player) {
    PalFxEffect* to = spec->target == kPalFxTargetStage    ? CharStageBgPalFx()
                      : spec->target == kPalFxTargetScreen ? CharScreenPalFx()
                                                           : dest;
    // Covers a null dest as well as a stage or screen effect that is not there; nothing is
    // evaluated in that case.
    if (!to) return;
    *to = PalFxEffect{};
    int32_t time = ExprEvalInt(player, &spec->time, 1);
    // A time of -1 is accepted as it is; anything lower is warned about and becomes 0.
    if (time < -1) {
        WarnPlayer(player, "invalid PalFX time");
        time = 0;
    }
    to->time = time;
    to->color = ExprEvalInt(player, &spec->color, 1);
    // Only a warning: the value is kept even outside 0..256, and so are negative mul factors
    // below.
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
    // An expression added to the spec must be added to this list too, or what it holds is not
    // freed.
    for (Expr* e :
         {&spec->time, &spec->color, &spec->addR, &spec->addG, &spec->addB, &spec->mulR, &spec->mulG,
          &spec->mulB, &spec->sinaddR, &spec->sinaddG, &spec->sinaddB, &spec->invertall, &spec->sinaddPeriod})
        ExprFree(e);
}

// Fills in the defaults, reads the plain keys and then settles the blending, where trans takes
// precedence over alpha. All expressions have a value before the first key is read, so stopping
// early leaves none of them unset.
int SCtrlAfterImageParse(AfterImageSpec* spec, TextParser* parser, CharData* charData,
                         std::string_view prefix) {
    AfterImageSpec& s = *spec;
    ExprSetInt(&s.time, 1);
    ExprSetInt(&s.length, 20);
    ExprSetInt(&s.timegap, 1);
    ExprSetInt(&s.framegap, 4);
    ExprSetInt(&s.palcolor, 256);
    ExprSetInt(&s.palinvertall, 0);
    SetTriple(s.palbright, 30, 30, 30);
    SetTriple(s.palcontrast, 120, 120, 220);
    SetTriple(s.palpostbright, 0, 0, 0);
    SetTriple(s.paladd, 10, 10, 25);
    ExprSetFloat(&s.palmul[0], 0.65f);
    ExprSetFloat(&s.palmul[1], 0.65f);
    ExprSetFloat(&s.palmul[2], 0.75f);
    s.trans = kBlendNone;
    ExprSetInt(&s.alphaSource, kAlphaOne);
    ExprSetInt(&s.alphaDest, kAlphaOne);
    // Each of these keys needs exactly three values; only the format differs, ints for the colour
    // offsets and floats for palmul.
    auto triple = [&](const char* key, Expr(&e)[3], const char* format) {
        Expr* const list[] = {&e[0], &e[1], &e[2]};
        return ReadList(prefix, key, parser, charData, format, 3, list, 3);
    };
    if (!ReadPrefixed(prefix, "time", parser, &s.time, charData, 1) ||
        !ReadPrefixed(prefix, "length", parser, &s.length, charData, 1) ||
        !ReadPrefixed(prefix, "palcolor", parser, &s.palcolor, charData, 1) ||
        !ReadPrefixed(prefix, "palinvertall", parser, &s.palinvertall, charData, 1) ||
        !triple("palbright", s.palbright, "iii") || !triple("palcontrast", s.palcontrast, "iii") ||
        !triple("palpostbright", s.palpostbright, "iii") || !triple("paladd", s.paladd, "iii") ||
        !triple("palmul", s.palmul, "fff") ||
        !ReadPrefixed(prefix, "timegap", parser, &s.timegap, charData, 1) ||
        !ReadPrefixed(prefix, "framegap", parser, &s.framegap, charData, 1))
        return 0;
    if (const char* trans = SCtrlGetPrefixedKey("trans", prefix, parser)) {
        int32_t source = -1, dest = -1;
        s.trans = GfxParseBlendMode(trans, &source, &dest);
        if (s.trans == kBlendInvalid) return 1;
        // A blend mode that brings its own source alpha settles the matter and the alpha key is
        // not read. The destination is replaced only if the mode names one; otherwise it keeps
        // kAlphaOne.
        if (source != -1) {
            ExprSetInt(&s.alphaSource, source);
            if (dest != -1) ExprSetInt(&s.alphaDest, dest);
            return 1;
        }
    }
    // Reached without a trans key or with a mode that names no alpha. If alpha is present it must
    // give both values; if it is missing both stay at kAlphaOne.
    Expr* const alpha[] = {&s.alphaSource, &s.alphaDest};
    return ReadList(prefix, "alpha", parser, charData, "ii", 2, alpha, 2);
}

// Starts the trail afresh. The timing values are evaluated and corrected before the trail is
// touched, since they control how its frames are stored; the colours are then evaluated straight
// into it.
void SCtrlAfterImageApply(Player* player, AfterImage* trail, AnimInst* traced, const AfterImageSpec* spec) {
    if (!trail || !spec) return;
    const AfterImageSpec& s = *spec;
    int32_t time = EvalInt(player, s.time);
    // A time of -1 passes; lower ones fall back to 1, the default that the parser sets.
    if (time < -1) {
        WarnPlayer(player, "illegal time for afterimage");
        time = 1;
    }
    int32_t length = EvalInt(player, s.length);
    // The limit is the trail's own capacity when it has one. With a capacity of 60, a length of
    // 100 is warned about and cut to 60.
    const int32_t capacity = trail->capacity > 0 ? trail->capacity : kAfterImageCapacity;
    if (length <= 0) {
        WarnPlayer(player, "illegal length for afterimage");
        length = 20;
    } else if (length > capacity) {
        WarnPlayerf(player, "length for afterimage exceeds maximum of %i", capacity);
        length = capacity;
    }
    int32_t timegap = EvalInt(player, s.timegap);
    if (timegap < 1) {
        WarnPlayer(player, "illegal timegap for afterimage");
        timegap = 1;
    }
    int32_t framegap = EvalInt(player, s.framegap);
    if (framegap < 1) {
        WarnPlayer(player, "illegal framegap for afterimage");
        framegap = 4;
    }
    AfterImage& a = *trail;
    // Only the pointer is stored, so the traced animation has to stay alive for as long as the
    // trail uses it.
    a.source = traced;
    a.time = time;
    a.length = length;
    a.timegap = timegap;
    a.framegap = framegap;
    a.palcolor = EvalInt(player, s.palcolor);
    a.palinvertall = EvalInt(player, s.palinvertall);
    EvalTriple(player, s.palbright, a.palbright);
    EvalTriple(player, s.palcontrast, a.palcontrast);
    EvalTriple(player, s.palpostbright, a.palpostbright);
    EvalTriple(player, s.paladd, a.paladd);
    for (int i = 0; i < 3; ++i) a.palmul[i] = ExprEvalFloat(player, &s.palmul[i]);
    a.blend = s.trans;
    a.sourceAlpha = EvalInt(player, s.alphaSource);
    a.destAlpha = EvalInt(player, s.alphaDest);
    // Emptying the ring matters when the trail was already running: frames recorded under the old
    // settings would otherwise still count.
    a.oldest = 0;
    a.next = 0;
    a.count = 0;
    a.active = 1;
}

void SCtrlAfterImageFree(AfterImageSpec* spec) {
    if (!spec) return;
    AfterImageSpec& s = *spec;
    for (Expr* e : {&s.time, &s.length, &s.timegap, &s.framegap, &s.palcolor, &s.palinvertall, &s.alphaSource,
                    &s.alphaDest})
        ExprFree(e);
    // These members are arrays of three, so each entry has to be freed on its own.
    for (Expr* list : {s.palbright, s.palcontrast, s.palpostbright, s.paladd, s.palmul}) {
        for (int i = 0; i < 3; ++i) ExprFree(&list[i]);
    }
}

namespace {

constexpr int32_t kPlayerChannels = 32;  // a player's own channels 0 .. 31

}  // namespace

// The value key is the only required one. It must compile before the rest is read; the other keys
// have defaults and are read in turn until one fails.
int SCtrlPlaySndParse(PlaySndSpec* spec, TextParser* parser, CharData* charData) {
    PlaySndSpec& s = *spec;
    const char* value = TPGetValue(parser, "value");
    if (!value) return 0;
    s.common = 0;
    // A group of -1 is what SCtrlPlaySndApply takes as no sound.
    ExprSetInt(&s.group, -1);
    ExprSetInt(&s.number, 0);
    if (!SCtrlParseFSIntPair(value, &s.common, &s.group, &s.number, charData))
        return SCtrlKeyFailed("value", value);
    // The mere presence of abspan selects absolute panning, and a pan key beside it is then not
    // read.
    s.absolutePan = TPGetValue(parser, "abspan") ? 1 : 0;
    return SCtrlReadIntExpr("volume", parser, &s.volume, charData, 0) &&
           SCtrlReadIntExpr("channel", parser, &s.channel, charData, -1) &&
           SCtrlReadIntExpr("lowpriority", parser, &s.lowPriority, charData, 0) &&
           SCtrlReadFloatExpr("freqmul", parser, &s.freqMul, charData, 1.0f) &&
           SCtrlReadIntExpr("loop", parser, &s.loop, charData, 0) &&
           SCtrlReadIntExpr(s.absolutePan ? "abspan" : "pan", parser, &s.pan, charData, 0);
}

void SCtrlPlaySndApply(const PlaySndSpec* spec, Player* player) {
    if (!spec || !player) return;
    const PlaySndSpec& s = *spec;
    // All expressions are evaluated before any early return, even loop, whose value is dropped.
    // Evaluating can have effects, such as a random trigger advancing the match's sequence, and
    // these must not depend on whether sound is switched on or the game is paused.
    int32_t channel = EvalInt(player, s.channel);
    int32_t group = EvalInt(player, s.group);
    int32_t number = EvalInt(player, s.number);
    int32_t volume = EvalInt(player, s.volume);
    int32_t lowPriority = EvalInt(player, s.lowPriority);
    float freqMul = ExprEvalFloat(player, &s.freqMul);
    EvalInt(player, s.loop);
    int32_t pan = EvalInt(player, s.pan);

    if (!Game || !Game->settings.sound || Game->paused) return;
    SndTable* table =
        s.common ? CharFightCommonSounds() : (player->charData ? player->charData->sounds : nullptr);
    if (!table) return;

    // A key of -1 asks for no particular channel. A channel from 0 to 31 is mapped by the player's
    // slot, so two players using the same number do not cut each other off; an illegal one is
    // warned about and also leaves -1.
    int32_t key = -1;
    if (channel >= 0 && channel < kPlayerChannels) {
        key = SndPlayerChannel(channel, player->slot);
    } else if (channel != -1) {
        WarnPlayer(player, "Illegal playsnd channel.");
    }
    // A low-priority sound gives way only when it names a channel that is busy; without one there
    // is nothing to give way to.
    if (lowPriority && key != -1 && SndIsPlaying(key)) return;
    if (group < -1) {
        WarnPlayer(player, "Illegal playsnd groupno.");
        group = -1;
    }
    if (number < -1) {
        WarnPlayer(player, "Illegal playsnd sndno.");
        number = -1;
    }
    // Reached by a script that asks for group -1 as well as by an illegal group corrected above;
    // the first is silent by design of the value and earns no warning.
    if (group == -1) return;
    // A sound the table lacks is the content's fault, worth a line; a busy
    // mixer is not.
    if (!table->pool || !PoolFindPtr(table->pool, group, number)) {
        WarnPlayerf(player, "playsnd sound %i,%i not found", group, number);
        return;
    }
    int32_t mixed = SndPrepare(key, table, group, number);
    if (mixed < 0) return;

    const Settings& cfg = Game->settings;
    // An absolute pan is only mirrored by the facing. Otherwise the sound sits at the player: with
    // posX 50, camera 20, facing -1 and pan 10, x is 20. The first product is made in 64 bits
    // because -1 times the lowest int32 would overflow.
    int64_t x = s.absolutePan
                    ? int64_t(player->facing) * pan
                    : FloatToIntSat(player->posX - *CharCameraPosX() + float(player->facing) * float(pan));
    // Summed in 64 bits and narrowed at the end, so extreme volumes cannot wrap round. The
    // character's own volume is added only for its own sounds, not for the common ones.
    int64_t level = int64_t(volume) + cfg.wavVolume;
    if (!s.common && player->charData) level += player->charData->volume;
    if (freqMul <= 0.0f) WarnPlayer(player, "Non-positive freqmul.");
    // Volume and pan are set on the prepared channel before it starts, so the sound does not begin
    // with the settings of whatever used the channel before.
    SndChannelSetVolume(Int64ToIntSat(level), mixed);
    SndChannelSetPan(mixed, cfg.stereoEffects ? SndPanFromX(Int64ToIntSat(x)) : 0);
    SndChannelStart(mixed);
}

void SCtrlPlaySndFree(PlaySndSpec* spec) {
    if (!spec) return;
    PlaySndSpec& s = *spec;
    for (Expr* e : {&s.channel, &s.group, &s.number, &s.volume, &s.lowPriority, &s.freqMul, &s.loop, &s.pan})
        ExprFree(e);
}

int SCtrlHitOverrideParse(TextParser* parser, CharData* charData, HitOverrideSpec* spec) {
    HitOverrideSpec& s = *spec;
    s.attr = 0;
    if (const char* attr = TPGetValue(parser, "attr")) {
        // An attr that is present must parse, a negative result being the error; without the key
        // attr stays 0.
        s.attr = SCtrlParseHitAttr(attr, nullptr);
        if (s.attr < 0) {
            ErrorMessage.Printf("Invalid attr: %s", attr);
            return 0;
        }
    }
    return SCtrlReadIntExpr("stateno", parser, &s.stateNo, charData, -1) &&
           SCtrlReadIntExpr("time", parser, &s.time, charData, 1) &&
           SCtrlReadIntExpr("forceair", parser, &s.forceAir, charData, 0);
}

// Fills the slot as a whole, replacing any override it held. A stateno below -1 is warned about
// and becomes -1, while a time below -1 becomes 1, the parser's default; -1 itself is accepted for
// both.
void SCtrlHitOverrideApply(HitOverrideSlot* slot, Player* player, const HitOverrideSpec* spec) {
    if (!slot || !spec) return;
    int32_t stateNo = EvalInt(player, spec->stateNo);
    if (stateNo < -1) {
        WarnPlayer(player, "Illegal hitoverride stateno.");
        stateNo = -1;
    }
    int32_t time = EvalInt(player, spec->time);
    if (time < -1) {
        WarnPlayer(player, "Illegal hitoverride time.");
        time = 1;
    }
    slot->active = 1;
    slot->attr = spec->attr;
    slot->stateNo = stateNo;
    slot->time = time;
    slot->forceAir = EvalInt(player, spec->forceAir);
}

void SCtrlHitOverrideFree(HitOverrideSpec* spec) {
    if (!spec) return;
    // The attr field is a plain number fixed when parsing, so only these three hold anything to
    // free.
    for (Expr* e : {&spec->stateNo, &spec->time, &spec->forceAir}) ExprFree(e);
}
