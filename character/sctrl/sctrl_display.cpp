// The controllers that change what a player shows and plays without touching
// its state machine: animation, sound channels, drawing, screen-wide effects,
// its explods by id, and its text clipboard.
#include <string>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_draw.h"
#include "character/player/player_query.h"
#include "character/player/player_screen.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "graphics/anim/game_anim.h"
#include "graphics/effect/explod.h"
#include "graphics/imports.h"
#include "graphics/render/blend.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"
#include "services/core/text_ring.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

constexpr int32_t kSoundChannels = 32;  // a player's own channels 0..31
// Upper bound on a line built by ClipboardLine, where each append is cut to the room that is left.
constexpr size_t kClipboardLineMax = 4095;
// Width and precision of a clipboard placeholder: at most four digits each.
constexpr int32_t kClipboardSpecMaxWidth = 9999;

// Parsing.

int ParseChangeAnim(TextParser* parser, SCtrl* c, CharData* cd) {
    // value is the one required key. A missing elem becomes 0, which ApplyChangeAnim treats as no
    // element given, so an explicit 0 and a missing key act alike.
    if (!TPGetValue(parser, "value")) return 0;
    return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0) &&
           SCtrlReadIntExpr("elem", parser, &c->params[1], cd, 0);
}

// Puts the required channel in slot 0. ParseSndPan starts with this too, so slot 0 is the channel
// for StopSnd and SndPan alike.
int ParseChannel(TextParser* parser, SCtrl* c, CharData* cd) {
    if (!TPGetValue(parser, "channel")) {
        ErrorMessage.Set("Missing channel parameter");
        return 0;
    }
    return SCtrlReadIntExpr("channel", parser, &c->params[0], cd, 0);
}

int ParseSndPan(TextParser* parser, SCtrl* c, CharData* cd) {
    if (!ParseChannel(parser, c, cd)) return 0;
    // Slot 1 takes the pan from either key and slot 2 records which key it was, since ApplySndPan
    // treats the two differently. With both keys present abspan wins and pan is not read.
    bool abs = TPGetValue(parser, "abspan") != nullptr;
    ExprSetInt(&c->params[2], abs ? 1 : 0);
    return SCtrlReadIntExpr(abs ? "abspan" : "pan", parser, &c->params[1], cd, 0);
}

int ParseAngleDraw(TextParser* parser, SCtrl* c, CharData* cd) {
    // ApplyAngleDraw multiplies by the scales, so they are preset to 1 and a missing scale key
    // changes nothing.
    ExprSetFloat(&c->params[4], 1.0f);
    ExprSetFloat(&c->params[5], 1.0f);
    // A missing value becomes kSCtrlUnset, which lets ApplyAngleDraw tell it from an angle of 0
    // and keep the current one.
    return SCtrlReadFloatExpr("value", parser, &c->params[3], cd, kSCtrlUnset) &&
           SCtrlReadList("scale", parser, "ff", cd, &c->params[4], &c->params[5]) >= 0;
}

int ParseTrans(TextParser* parser, SCtrl* c, CharData* cd) {
    const char* name = TPGetValue(parser, "trans");
    // The blend mode may replace these starting alphas, and an alpha key then overrides whatever
    // the mode left. The mode itself becomes a constant here.
    int32_t src = kAlphaOne, dst = 0;
    BlendMode code = GfxParseBlendMode(name, &src, &dst);
    if (code == kBlendInvalid) {
        ErrorMessage.Printf("Invalid trans type: %s", name);
        return 0;
    }
    ExprSetInt(&c->params[0], code);
    ExprSetInt(&c->params[1], src);
    ExprSetInt(&c->params[2], dst);
    return SCtrlReadList("alpha", parser, "ii", cd, &c->params[1], &c->params[2]) >= 0;
}

int ParseEnvColor(TextParser* parser, SCtrl* c, CharData* cd) {
    // The colour is all or nothing. With no numbers read it stays at 255,255,255, three numbers
    // replace it, and one, two or a failed read reject the controller.
    for (int i = 3; i <= 5; ++i) ExprSetInt(&c->params[i], 255);
    int n = SCtrlReadList("value", parser, "iii", cd, &c->params[3], &c->params[4], &c->params[5]);
    if (n != 0 && n != 3) return 0;
    return SCtrlReadIntExpr("time", parser, &c->params[1], cd, 1) &&
           SCtrlReadIntExpr("under", parser, &c->params[2], cd, 0);
}

int ParseGameMakeAnim(TextParser* parser, SCtrl* c, CharData* cd) {
    // pos is optional, so both floats start at 0, the player's own position. A negative count from
    // SCtrlReadList is a failure, while 0 only means that nothing was read.
    ExprSetFloat(&c->params[3], 0.0f);
    ExprSetFloat(&c->params[4], 0.0f);
    return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0) &&
           SCtrlReadIntExpr("under", parser, &c->params[1], cd, 0) &&
           SCtrlReadList("pos", parser, "ff", cd, &c->params[3], &c->params[4]) >= 0 &&
           SCtrlReadIntExpr("random", parser, &c->params[2], cd, 0);
}

int ParseMakeDust(TextParser* parser, SCtrl* c, CharData* cd) {
    if (SCtrlReadList("pos", parser, "ii", cd, &c->params[0], &c->params[1]) < 0) return 0;
    ExprSetFloat(&c->params[3], 0.0f);
    ExprSetFloat(&c->params[4], 0.0f);
    int n = SCtrlReadList("pos2", parser, "ff", cd, &c->params[3], &c->params[4]);
    if (n < 0) return 0;
    // Slot 5 is a flag, not a coordinate: it is 1 when pos2 gave at least one number, and
    // ApplyMakeDust then makes a second puff. A pos2 of 0,0 therefore still makes one, unlike a
    // missing key.
    ExprSetFloat(&c->params[5], n > 0 ? 1.0f : 0.0f);
    return SCtrlReadIntExpr("spacing", parser, &c->params[2], cd, 3);
}

int ParseRemapPal(TextParser* parser, SCtrl* c, CharData* cd) {
    // Only a failed read rejects source, while dest must give at least one number. The source pair
    // sits in slots 0 and 1 and the dest pair in slots 3 and 4, where ApplyRemapPal looks for
    // them.
    if (SCtrlReadList("source", parser, "ii", cd, &c->params[0], &c->params[1]) < 0) return 0;
    return SCtrlReadList("dest", parser, "ii", cd, &c->params[3], &c->params[4]) > 0;
}

int ParseExplodBindTime(TextParser* parser, SCtrl* c, CharData* cd) {
    // time wins over value when both keys are present.
    const char* timeKey = TPGetValue(parser, "time") ? "time" : "value";
    return SCtrlReadIntExpr("id", parser, &c->params[0], cd, -1) &&
           SCtrlReadIntExpr(timeKey, parser, &c->params[1], cd, 1);
}

// Splits the text into literals and placeholders once, at parse time, so that a run only has to
// evaluate parameters and join the pieces.
int ParseClipboard(TextParser* parser, SCtrl* c, CharData* cd, const char* name) {
    const char* text = TPGetValue(parser, "text");
    if (!text) {
        ErrorMessage.Printf("Text not specified for %s.", name);
        return 0;
    }
    ClipboardFormat* format = SCtrlParseClipboardFormat(text);
    if (!format) return 0;
    // The controller takes the format before params is read, so that after a failure below
    // SCtrlDisplayFamilyFree can still reach and free it.
    c->spec = format;
    int n = SCtrlReadList("params", parser, "nnnnnn", cd, &c->params[0], &c->params[1], &c->params[2],
                          &c->params[3], &c->params[4], &c->params[5]);
    // The number of params must equal the number of placeholders, so a text with two needs exactly
    // two. Reading none is accepted only when the key is absent; a params key that yields nothing
    // fails the parse.
    return n == 0 ? TPGetValue(parser, "params") == nullptr : n == format->count;
}

// Execution.

constexpr auto Int = SCtrlSlotInt;
constexpr auto Quiet = SCtrlSlotQuiet;
constexpr auto Float = SCtrlSlotFloat;

// second picks the PlayerChangeAnim2 calls, for kSCtrlChangeAnim2. A negative number does not
// cancel the change: it is warned about and becomes 0, so anim -5 runs as anim 0.
void ApplyChangeAnim(Player* p, const SCtrl* c, bool second) {
    int32_t elem = Int(p, c, 1);
    if (elem < 0) {
        WarnPlayer(p, "changed to negative animelem");
        elem = 0;
    }
    int32_t action = Int(p, c, 0);
    if (action < 0) {
        WarnPlayer(p, "attempted change to negative anim");
        action = 0;
    }
    // Element 0 uses the calls without an element argument. An elem of -2, corrected above, ends
    // up here as well, while 3 goes to the Elem variants.
    if (elem == 0) {
        second ? PlayerChangeAnim2(p, action) : PlayerChangeAnim(p, action);
    } else {
        second ? PlayerChangeAnim2Elem(p, action, elem) : PlayerChangeAnimElem(p, action, elem);
    }
}

void ApplyStopSnd(Player* p, const SCtrl* c) {
    int32_t channel = Int(p, c, 0);
    // -1 is let through here, unlike in ApplySndPan, and is handed on just like a channel in
    // 0..31.
    if (channel < -1 || channel >= kSoundChannels) {
        WarnPlayerf(p, "stopped illegal channel number %i", channel);
        return;
    }
    SndStop(SndPlayerChannel(channel, p->slot));
}

void ApplySndPan(Player* p, const SCtrl* c) {
    int32_t channel = Int(p, c, 0);
    if (channel < 0 || channel >= kSoundChannels) {
        WarnPlayerf(p, "attemted to pan illegal channel number %i", channel);
        return;
    }
    // Panning works on the mixer channel that was found for the player's channel. A negative
    // result ends the call without a warning, as there is nothing to pan.
    int32_t mixer = SndFindChannel(SndPlayerChannel(channel, p->slot));
    if (mixer < 0) return;
    float pan = float(Int(p, c, 1));
    int32_t x = FloatToIntSat(double(PlayerToGameUnits(pan, p) * float(p->facing)));
    // Either pan is first turned along the player's facing. The relative one is then added to the
    // player's distance from the camera: with posX 200, the camera at 150 and a converted pan of
    // 10 at facing 1, x is 60, while abspan leaves it at 10.
    if (Quiet(p, c, 2) == 0) x = FloatToIntSat(double(p->posX - *CharCameraPosX() + float(x)));
    SndChannelSetPan(mixer, SndPanFromX(x));
}

void ApplyAngleDraw(Player* p, const SCtrl* c) {
    p->angleDrawOn = 1;
    float angle = Float(p, c, 3);
    // An exact float comparison works because the marker is stored as it is and not computed.
    if (angle != kSCtrlUnset) p->drawAngle = angle;
    // The scale is multiplied in while the angle is replaced, so two AngleDraws compound: 2 and
    // then 1.5 turn a scale of 1 into 3.
    p->drawScaleX *= Float(p, c, 4);
    p->drawScaleY *= Float(p, c, 5);
}

// Limits an alpha to 0..256: -5 gives 0 and 300 gives 256.
int32_t ClampAlpha(int32_t a) {
    return a < 0 ? 0 : a > 256 ? 256 : a;
}

void ApplyTrans(Player* p, const SCtrl* c) {
    p->transMode = Int(p, c, 0);
    // The alphas are expressions whose values are known only when the controller runs, so the
    // clamp belongs here and not in ParseTrans.
    p->transAlphaSrc = ClampAlpha(Int(p, c, 1));
    p->transAlphaDst = ClampAlpha(Int(p, c, 2));
}

void ApplyEnvColor(Player* p, const SCtrl* c) {
    uint32_t colour = GfxMapRGB(uint8_t(Int(p, c, 3)), uint8_t(Int(p, c, 4)), uint8_t(Int(p, c, 5)));
    int32_t time = Int(p, c, 1);
    // -1 is passed on unchanged. Other times get one added, so 10 becomes 11, and INT32_MAX is
    // left as it is because adding to it would overflow.
    if (time != -1) time = time == INT32_MAX ? time : time + 1;
    if (time < -1) {
        WarnPlayer(p, "set illegal envcolortime");
        time = 1;
    }
    CharEnvColorSet(colour, time, Int(p, c, 2) != 0 ? 1 : 0);
}

// A draw of the per-match generator reduced to 0 .. r - 1.
int32_t RandBelow(int32_t r) {
    // In C++ the remainder takes the sign of the dividend, so a negative draw has to be shifted
    // up: with r = 5, -7 gives -2 and then 3. r must be above 0, which both callers ensure.
    int32_t n = CharRandNextMatch() % r;
    return n < 0 ? n + r : n;
}

float CommonFxScale() {
    // The motif's scale hook is optional and counts as 1 when it is not set.
    float motif = GraphicsImport.motifScale ? GraphicsImport.motifScale() : 1.0f;
    return motif * CharFightFxScale();
}

void ApplyGameMakeAnim(Player* p, const SCtrl* c) {
    // screenX and screenY are read below, so they have to be brought up to date first.
    PlayerScreenPosUpdate(p);
    int32_t action = Int(p, c, 0);
    if (action < 0) {
        WarnPlayer(p, "made negative gameanim");
        action = 0;
    }
    float facing = float(p->facing);
    double x = CharCameraOriginX() + PlayerToGameUnits(Float(p, c, 3), p) * facing + p->screenX;
    double y = CharCameraOriginY() + PlayerToGameUnits(Float(p, c, 4), p) + p->screenY;
    int32_t ix = FloatToIntSat(x), iy = FloatToIntSat(y);
    int32_t r = Int(p, c, 2);
    if (r > 0) {
        // The spread is centred on the position: a random of 5 gives h = 2 and offsets of -2..2,
        // an even 4 gives -2..1. The horizontal offset is mirrored with the facing, the vertical
        // one is not.
        int32_t h = r / 2;
        ix += (RandBelow(r) - h) * p->facing;
        iy += RandBelow(r) - h;
    } else if (r < 0) {
        WarnPlayer(p, "negative random param for GameMakeAnim");
    }
    // The random draws are already done at this point, so the generator advances by the same
    // amount whether or not an anim can be added.
    GameAnimArray* anims = CharGameAnims();
    if (!anims) return;
    int32_t slot =
        GameAnimAdd(ix, iy, p->facing != 1 ? 1 : 0, anims, CharFightFxAnims(), CharFightFxSprites(), action);
    // A negative slot means that nothing was added, so there is no entry to tag or scale.
    if (slot < 0) return;
    anims->slots[size_t(slot)].tag = Quiet(p, c, 1) != 0 ? kGameAnimUnder : kGameAnimOver;
    GameAnim* anim = anims->At(slot);
    anim->xScale = anim->yScale = CommonFxScale();
}

// A dust puff at (x, y) from P's screen position, jittered by -1..1.
void MakeDustPuff(Player* p, float x, float y) {
    // Relies on a current screenX and screenY, which ApplyMakeDust updates once for both puffs.
    // Only x follows the facing.
    double px = CharCameraOriginX() + PlayerToGameUnits(x, p) * float(p->facing) + p->screenX;
    double py = CharCameraOriginY() + PlayerToGameUnits(y, p) + p->screenY;
    px += RandBelow(3) - 1;
    py += RandBelow(3) - 1;
    PlayerDustSpawn(FloatToIntSat(px), FloatToIntSat(py));
}

void ApplyMakeDust(Player* p, const SCtrl* c) {
    int32_t spacing = Int(p, c, 2);
    // This correction has to precede the modulo below, where a spacing of 0 would divide by zero.
    if (spacing < 1) {
        WarnPlayer(p, "makedust spacing <= 0");
        spacing = 1;
    }
    // Dust appears only on ticks that spacing divides: with 3, those are 0, 3, 6 and so on. The
    // clock is the game's, so two players with equal spacing make dust on the same ticks.
    if (!Game || Game->gameTime % spacing != 0) return;
    PlayerScreenPosUpdate(p);
    MakeDustPuff(p, float(Int(p, c, 0)), float(Int(p, c, 1)));
    if (Float(p, c, 5) != 0.0f) MakeDustPuff(p, Float(p, c, 3), Float(p, c, 4));
}

void ApplyRemapPal(Player* p, const SCtrl* c) {
    int32_t sg = Int(p, c, 0), sn = Int(p, c, 1);
    int32_t dg = Int(p, c, 3), dn = Int(p, c, 4);
    // The remap goes to both of the player's sprite sets, and a set that fails gives its own
    // warning, so one controller can warn twice. The call takes the dest pair before the source
    // pair.
    for (SpriteSet* set : {p->sprites, p->fxSprites}) {
        if (!SprSetRemapPalette(set, dg, dn, sg, sn))
            WarnPlayerf(p, "can't map palette %i,%i to %i,%i", sg, sn, dg, dn);
    }
}

void ApplyRemoveExplod(Player* p, const SCtrl* c) {
    int32_t id = Int(p, c, 0);
    // An id below -1 is warned about and becomes -1, the value that a missing id key also gives.
    if (id < -1) {
        WarnPlayer(p, "removal of illegal explod ID");
        id = -1;
    }
    ExplodRemoveById(CharExplodPool(), p->id, id);
}

void ApplyExplodBindTime(Player* p, const SCtrl* c) {
    int32_t id = Int(p, c, 0);
    if (id < -1) {
        WarnPlayer(p, "illegal ID to explodbindtime");
        id = -1;
    }
    int32_t time = Int(p, c, 1);
    if (time < -1) {
        WarnPlayer(p, "illegal explodbindtime");
        time = -1;
    }
    // Mind the argument order: here the explod id precedes the player's id, while ExplodRemoveById
    // takes the player's id first.
    ExplodSetBindTime(CharExplodPool(), time, id, p->id);
}

// The clipboard line: the literal pieces as they stand and each placeholder
// filled from its parameter, never handing the content's text to printf as a
// format.
std::string ClipboardLine(Player* p, const SCtrl* c) {
    // spec must not be null, which ApplyClipboard checks. The offsets must rise, since start - at
    // below is unsigned and would wrap around.
    const ClipboardFormat& f = *static_cast<const ClipboardFormat*>(c->spec);
    std::string_view text = f.text;
    std::string out;
    size_t at = 0;
    for (int i = 0; i < f.count && out.size() < kClipboardLineMax; ++i) {
        size_t start = size_t(f.offsets[i]);
        // at is the end of the previous placeholder. In "x=%d y" the offset is 2 and the length 2,
        // so "x=" is copied first, at becomes 4, and " y" is left for the tail.
        out.append(text.substr(at, start - at).substr(0, kClipboardLineMax - out.size()));
        std::string_view spec = text.substr(start, size_t(f.lengths[i]));
        at = start + spec.size();
        int32_t iv = 0;
        float fv = 0.0f;
        int kind = ExprEval(p, &c->params[i], &iv, &fv);
        // An expression without a value prints as a word in place of its placeholder, and the rest
        // of the line is still built.
        if (kind == kEvalBottom) {
            out.append(std::string_view("(bottom)").substr(0, kClipboardLineMax - out.size()));
            continue;
        }
        TextFormatArg arg = kind == kEvalFloat ? TextFormatFloatArg(fv) : TextFormatIntArg(iv);
        TextFormatAppendOne(&out, spec, arg, kClipboardLineMax, kClipboardSpecMaxWidth);
    }
    // Adds what follows the last placeholder, or the whole text when there is none. If the loop
    // stopped on a full line, nothing more is added.
    if (out.size() < kClipboardLineMax && at < text.size())
        out.append(text.substr(at).substr(0, kClipboardLineMax - out.size()));
    return out;
}

void ApplyClipboard(Player* p, const SCtrl* c, bool clearFirst) {
    if (!c->spec) return;
    std::string line = ClipboardLine(p, c);
    if (clearFirst) {
        // The finished line is passed through "%s" because it may itself contain percent signs.
        TextRingClearPrintf(p->clipboard, "%s", line.c_str());
    } else {
        // An appended line is a line of its own, even after a line that did
        // not end in a line break.
        const TextRing* ring = p->clipboard;
        bool midLine = ring && ring->lineCount > 0 && TextRingLine(ring, ring->current)[0] != 0;
        TextRingPrintf(p->clipboard, "%s%s", midLine ? "\n" : "", line.c_str());
    }
}

}  // namespace

// Fills the slots that the matching case of SCtrlDisplayFamilyApply reads, so a slot moved in one
// must move in the other. The result is 1 on success and 0 on failure.
int SCtrlDisplayFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name) {
    SCtrl* c = sctrl;
    CharData* cd = charData;
    switch (c->type) {
        case kSCtrlChangeAnim:
        case kSCtrlChangeAnim2:
            return ParseChangeAnim(parser, c, cd);
        case kSCtrlStopSnd:
            return ParseChannel(parser, c, cd);
        case kSCtrlSndPan:
            return ParseSndPan(parser, c, cd);
        case kSCtrlSprPriority:
            return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0);
        case kSCtrlAngleDraw:
            return ParseAngleDraw(parser, c, cd);
        case kSCtrlAngleSet:
        case kSCtrlAngleAdd:
        case kSCtrlAngleMul:
            // The angle shares slot 3 with AngleDraw, but a missing value is a plain 0 here. For
            // AngleMul this means that the angle becomes 0.
            return SCtrlReadFloatExpr("value", parser, &c->params[3], cd, 0.0f);
        case kSCtrlTrans:
            return ParseTrans(parser, c, cd);
        case kSCtrlEnvColor:
            return ParseEnvColor(parser, c, cd);
        case kSCtrlGameMakeAnim:
            return ParseGameMakeAnim(parser, c, cd);
        case kSCtrlMakeDust:
            return ParseMakeDust(parser, c, cd);
        case kSCtrlRemapPal:
            return ParseRemapPal(parser, c, cd);
        case kSCtrlRemoveExplod:
            return SCtrlReadIntExpr("id", parser, &c->params[0], cd, -1);
        case kSCtrlExplodBindTime:
            return ParseExplodBindTime(parser, c, cd);
        case kSCtrlDisplayToClipboard:
        case kSCtrlAppendToClipboard:
            return ParseClipboard(parser, c, cd, name);
        default:
            // A type without keys, such as kSCtrlClearClipboard, has nothing to read and succeeds.
            // A type that is foreign to the family is turned down only in SCtrlDisplayFamilyApply.
            return 1;
    }
}

int32_t SCtrlDisplayFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* /*relatives*/) {
    Player* p = player;
    const SCtrl* c = sctrl;
    switch (c->type) {
        case kSCtrlChangeAnim:
        case kSCtrlChangeAnim2:
            ApplyChangeAnim(p, c, c->type == kSCtrlChangeAnim2);
            break;
        case kSCtrlStopSnd:
            ApplyStopSnd(p, c);
            break;
        case kSCtrlSndPan:
            ApplySndPan(p, c);
            break;
        case kSCtrlSprPriority:
            p->sprPriority = Int(p, c, 0);
            break;
        case kSCtrlAngleDraw:
            ApplyAngleDraw(p, c);
            break;
        case kSCtrlAngleSet:
            p->drawAngle = Float(p, c, 3);
            break;
        case kSCtrlAngleAdd:
            p->drawAngle += Float(p, c, 3);
            break;
        case kSCtrlAngleMul:
            p->drawAngle *= Float(p, c, 3);
            break;
        case kSCtrlTrans:
            ApplyTrans(p, c);
            break;
        case kSCtrlEnvColor:
            ApplyEnvColor(p, c);
            break;
        case kSCtrlGameMakeAnim:
            ApplyGameMakeAnim(p, c);
            break;
        case kSCtrlMakeDust:
            ApplyMakeDust(p, c);
            break;
        case kSCtrlRemapPal:
            ApplyRemapPal(p, c);
            break;
        case kSCtrlRemoveExplod:
            ApplyRemoveExplod(p, c);
            break;
        case kSCtrlExplodBindTime:
            ApplyExplodBindTime(p, c);
            break;
        case kSCtrlDisplayToClipboard:
        case kSCtrlAppendToClipboard:
            ApplyClipboard(p, c, c->type == kSCtrlDisplayToClipboard);
            break;
        case kSCtrlClearClipboard:
            TextRingClearPrintf(p->clipboard, "%s", "");
            break;
        default:
            // Tells the caller that no controller of this type was run, as opposed to one that ran
            // without a result.
            return kSCtrlNotBuilt;
    }
    return kSCtrlResultNone;
}

void SCtrlDisplayFamilyFree(SCtrl* sctrl) {
    // In this family only the two clipboard types store a spec, so the cast is valid for them
    // alone.
    if (sctrl->type == kSCtrlDisplayToClipboard || sctrl->type == kSCtrlAppendToClipboard)
        ClipboardFormatFree(static_cast<ClipboardFormat*>(sctrl->spec));
}
