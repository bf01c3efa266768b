/*
 * Parses and runs the controllers that create a player's explods and change existing ones. Both
 * share one ExplodSpec of unevaluated expressions: the parse fills it once, and each run evaluates
 * it against the player. A new explod gets real defaults for missing keys, while a modifying one
 * gets unset markers, so that ExplodApplyParams leaves those fields alone. Creation first takes a
 * pool entry with its anim and unit scale and then applies the parameters; modification applies
 * them to each matching entry the player owns. The spec belongs to the controller until the
 * family's free function releases it.
 */
#include "character/sctrl/sctrl_explod.h"

#include <memory>
#include <new>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/script_private.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/imports.h"
#include "graphics/render/blend.h"
#include "graphics/render/render_target.h"
#include "services/core/error.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Stored in an explod's layer for ontop. ExplodApplyParams compares against it to decide whether
// the anim takes part in the sprite priorities.
constexpr int32_t kExplodOnTopLayer = 2;

// The keys' readers, with the Explod default or the unset marker.
struct Reader {
    TextParser* parser;
    CharData* cd;
    // True for ModifyExplod. Int and Floats then preset the unset marker in place of the default,
    // which IntParam and FloatParam later recognise.
    bool modify;

    bool Int(const char* key, Expr* e, int32_t explodDefault) const {
        return SCtrlReadIntExpr(key, parser, e, cd, modify ? kExplodUnset : explodDefault);
    }
    // A pair of floats, both preset.
    bool Floats(const char* key, Expr* x, Expr* y, float explodDefault) const {
        ExprSetFloat(x, modify ? kSCtrlUnset : explodDefault);
        ExprSetFloat(y, modify ? kSCtrlUnset : explodDefault);
        return SCtrlReadList(key, parser, "ff", cd, x, y) >= 0;
    }
    // A list that stays empty when absent.
    bool List(const char* key, const char* format, Expr* x, Expr* y) const {
        // There is no preset and no unset marker here, so an absent list keeps what the record
        // already holds. For position, velocity, acceleration and random this does no harm to a
        // modified explod, as they are read only when postype is given.
        return SCtrlReadList(key, parser, format, cd, x, y) >= 0;
    }
};

// anim: an int, after an optional F for the common effects.
bool ParseAnim(const Reader& r, ExplodSpec* s) {
    const char* text = TPGetValue(r.parser, "anim");
    if (!text) return true;
    text = ScanSkipSpace(text);
    // The prefix is taken in either case and stripped before compiling: "F120" sets animCommon and
    // compiles "120". SCtrlExplodApply then looks in the fight effects and not in the player's
    // anims.
    if (ToLowerAscii(static_cast<unsigned char>(*text)) == 'f') {
        s->animCommon = 1;
        ++text;
    }
    return ExprCompile(text, &s->anim, r.cd, nullptr, 1) != 0;
}

// trans and alpha. false only for an alpha key that does not fit; an unknown
// blend name ends the parse, alpha unread.
bool ParseTrans(const Reader& r, ExplodSpec* s) {
    ExprSetInt(&s->alphaSrc, r.modify ? kExplodUnset : kAlphaOne);
    if (r.modify) ExprSetInt(&s->alphaDst, kExplodUnset);
    s->trans = r.modify ? kExplodUnset : kBlendDefault;
    const char* name = TPGetValue(r.parser, "trans");
    // -1 marks an alpha that the blend mode did not supply. A mode that supplies the source
    // settles the matter and the alpha key is not read; otherwise alpha may fill in both.
    int32_t src = -1, dst = -1;
    if (name) {
        s->trans = GfxParseBlendMode(name, &src, &dst);
        if (s->trans == kBlendInvalid) return true;
    }
    if (dst != -1) ExprSetInt(&s->alphaDst, dst);
    if (src != -1) {
        ExprSetInt(&s->alphaSrc, src);
        return true;
    }
    return r.List("alpha", "ii", &s->alphaSrc, &s->alphaDst);
}

}  // namespace

int SCtrlExplodParse(ExplodSpec* s, CharData* cd, int modify, TextParser* parser) {
    const Reader r{parser, cd, modify != 0};
    // The id default depends on the mode: a new explod gets 0, while a modifying controller gets
    // -1, which SCtrlModifyExplodApply takes as every explod of the player.
    if (!SCtrlReadIntExpr("id", parser, &s->id, cd, modify ? -1 : 0) || !ParseAnim(r, s)) return 0;
    // vel wins over velocity when both keys are present.
    const char* velKey = TPGetValue(parser, "vel") ? "vel" : "velocity";
    if (!r.List("pos", "nn", &s->posX, &s->posY) || !r.List(velKey, "ff", &s->velX, &s->velY) ||
        !r.List("accel", "ff", &s->accelX, &s->accelY) || !r.List("random", "nn", &s->randomX, &s->randomY))
        return 0;
    if (!r.Int("supermove", &s->superMove, 0) || !r.Int("supermovetime", &s->superMoveTime, 0) ||
        !r.Int("pausemovetime", &s->pauseMoveTime, 0) || !r.Int("removetime", &s->removeTime, -2) ||
        !r.Floats("scale", &s->scaleX, &s->scaleY, 1.0f))
        return 0;
    // Without a postype a modifying controller stays unset, and ExplodApplyParams then skips
    // PlaceExplod altogether. Position, facing, velocity, acceleration and random therefore take
    // effect in ModifyExplod only together with postype.
    s->postype = modify ? kExplodUnset : kPosTypeP1;
    if (const char* postype = TPGetValue(parser, "postype")) {
        s->postype = SCtrlParsePosType(postype);
        if (s->postype < 0) {
            ErrorMessage.Printf("Illegal postype: %s", postype);
            return 0;
        }
    }
    // Red alone carries the unset marker and stands for the whole colour. ShadowOf stops when it
    // is unset, so green and blue can simply default to 0.
    ExprSetInt(&s->shadowR, modify ? kExplodUnset : 0);
    ExprSetInt(&s->shadowG, 0);
    ExprSetInt(&s->shadowB, 0);
    if (!r.Int("bindtime", &s->bindTime, 1) || !r.Int("sprpriority", &s->sprPriority, 0) ||
        !r.Int("ontop", &s->onTop, 0) || !SCtrlReadIntExpr("facing", parser, &s->facing, cd, 1) ||
        !SCtrlReadIntExpr("vfacing", parser, &s->vFacing, cd, 1) ||
        SCtrlReadList("shadow", parser, "iii", cd, &s->shadowR, &s->shadowG, &s->shadowB) < 0 ||
        !r.Int("ownpal", &s->ownPal, 0) || !r.Int("removeongethit", &s->removeOnGetHit, 0) ||
        !r.Int("ignorehitpause", &s->ignoreHitPause, 1))
        return 0;
    return ParseTrans(r, s) ? 1 : 0;
}

void SCtrlExplodFree(ExplodSpec* s) {
    if (!s) return;
    // An expression added to ExplodSpec has to be listed here too, or what it holds is not freed.
    // The record itself is left to SpecFree.
    Expr* all[] = {&s->id,
                   &s->anim,
                   &s->posX,
                   &s->posY,
                   &s->velX,
                   &s->velY,
                   &s->accelX,
                   &s->accelY,
                   &s->randomX,
                   &s->randomY,
                   &s->superMove,
                   &s->superMoveTime,
                   &s->pauseMoveTime,
                   &s->removeTime,
                   &s->scaleX,
                   &s->scaleY,
                   &s->bindTime,
                   &s->sprPriority,
                   &s->onTop,
                   &s->facing,
                   &s->vFacing,
                   &s->shadowR,
                   &s->shadowG,
                   &s->shadowB,
                   &s->ownPal,
                   &s->removeOnGetHit,
                   &s->ignoreHitPause,
                   &s->alphaSrc,
                   &s->alphaDst};
    for (Expr* e : all) ExprFree(e);
}

namespace {

// An evaluated parameter, or false when it is unset.
bool IntParam(Player* p, const Expr& e, int32_t* out) {
    // The marker is compared after evaluation, so an expression that happens to yield kExplodUnset
    // also counts as unset. When false is returned, out is not written.
    int32_t v = ExprEvalInt(p, &e, 1);
    if (v == kExplodUnset) return false;
    *out = v;
    return true;
}

bool FloatParam(Player* p, const Expr& e, float* out) {
    float v = ExprEvalFloat(p, &e);
    if (v == kSCtrlUnset) return false;
    *out = v;
    return true;
}

// A draw spread over -(r / 2) .. r - 1 - r / 2 with r = spread + 1, in the
// player's units.
int32_t RandomOffset(Player* p, const Expr& spread) {
    int32_t v = ExprEvalInt(p, &spread, 1);
    if (v < 0) {
        WarnPlayer(p, "negative explod random param");
        v = 0;
    }
    // 64 bits are needed because a spread of INT32_MAX plus one does not fit in 32. A spread of 10
    // gives r = 11 and offsets of -5..5, a spread of 3 gives r = 4 and -2..1. A spread of 0 gives
    // offset 0 but still uses up a draw.
    int64_t r = int64_t(v) + 1;
    int64_t n = CharRandNextMatch() % r;
    if (n < 0) n += r;
    return int32_t(n - r / 2);
}

// Postype, facing, position, random spread, velocity and acceleration.
void PlaceExplod(Explod* e, const ExplodSpec* s, Player* p, bool modify) {
    e->stageSpace = 1;
    float ox = 0.0f, oy = 0.0f;
    float* xRef = nullptr;
    float* yRef = nullptr;
    int32_t sign = 1;
    // Yields the origin, the direction in which x grows and, for a postype that follows something,
    // pointers to the cells it follows. These pointers are used only below, to find out whose
    // cells they are.
    PlayerPosTypeOrigin(p, s->postype, p->p2, &ox, &oy, &xRef, &yRef, &sign, &e->stageSpace);
    if (s->postype == kPosTypeFront) sign = 1;
    e->postype = s->postype;
    // The explod follows the cell it was given by id, never by address.
    e->bindCellX = e->bindCellY = kExplodBindNone;
    // The address tells what is followed: the camera's cell, the opponent's screen position or,
    // failing both, the player's own. A null pointer leaves the explod unbound.
    if (xRef && xRef == CharCameraPosX()) {
        e->bindCellX = e->bindCellY = kExplodBindCamera;
    } else if (xRef) {
        const Player* ref = p->p2 && xRef == &p->p2->screenX ? p->p2 : p;
        e->bindCellX = e->bindCellY = kExplodBindPlayer;
        e->bindPlayerId = ref->id;
    }
    int32_t facing = ExprEvalInt(p, &s->facing, 1);
    if (facing != 1 && facing != -1) {
        WarnPlayer(p, "explod facing param must be 1 or -1");
        facing = 1;
    }
    // The flip comes from the facing key and the postype's direction together, so a facing of -1
    // on a sign of -1 cancels out and leaves the sprite unflipped.
    if (facing * sign == -1) e->flip |= 1;
    int32_t vFacing = ExprEvalInt(p, &s->vFacing, 1);
    if (vFacing == -1) {
        e->flip |= 2;
    } else if (vFacing != 1) {
        WarnPlayer(p, "explod vfacing param must be 1 or -1");
    }
    double x = double(PlayerToGameUnits(ExprEvalFloat(p, &s->posX), p)) * sign + ox;
    double y = double(PlayerToGameUnits(ExprEvalFloat(p, &s->posY), p)) + oy;
    // The position becomes an integer before the random offset is added, and the sum is converted
    // once more. Merging the two steps could shift the result by a pixel.
    e->bindOffsetX = FloatToIntSat(x);
    e->bindOffsetY = FloatToIntSat(y);
    e->bindOffsetX =
        FloatToIntSat(double(e->bindOffsetX) + PlayerToGameUnits(float(RandomOffset(p, s->randomX)), p));
    e->bindOffsetY =
        FloatToIntSat(double(e->bindOffsetY) + PlayerToGameUnits(float(RandomOffset(p, s->randomY)), p));
    // The explod's position starts out as its offset from whatever it is bound to.
    e->x = float(e->bindOffsetX);
    e->y = float(e->bindOffsetY);
    // Horizontal motion follows the postype's sign and not the facing key, so facing turns the
    // picture without changing the direction of travel.
    e->velX = PlayerToGameUnits(ExprEvalFloat(p, &s->velX), p) * float(sign);
    e->velY = PlayerToGameUnits(ExprEvalFloat(p, &s->velY), p);
    e->accelX = PlayerToGameUnits(ExprEvalFloat(p, &s->accelX), p) * float(sign);
    e->accelY = PlayerToGameUnits(ExprEvalFloat(p, &s->accelY), p);
    // Giving a modified explod a new postype binds it for at least one tick. A bindtime key is
    // applied after this call and can still replace the 1.
    if (modify && e->bindTime == 0) e->bindTime = 1;
}

// removetime -2 (or below, with a warning): what is left of the action.
int32_t RemoveTimeOf(Player* p, const Explod* e, int32_t value) {
    // Times of -1 and above are taken literally.
    if (value > -2) return value;
    if (value < -2) WarnPlayer(p, "Illegal removetime for explod");
    const Action* action = AnimInstAction(&e->animation);
    int32_t total = action ? action->totalTime : -1;
    // An action that never ends keeps the explod for ever, whatever its age.
    if (total == -1) return -1;
    // The explod's age is subtracted, which matters when an older one is modified: an action of 30
    // ticks at age 10 leaves 20. The subtraction is done in 64 bits so that it cannot overflow.
    return Int64ToIntSat(int64_t(total) - e->age);
}

void ShadowOf(Player* p, Explod* e, const ExplodSpec* s) {
    int32_t r;
    if (!IntParam(p, s->shadowR, &r)) return;
    int32_t g = ExprEvalInt(p, &s->shadowG, 1);
    int32_t b = ExprEvalInt(p, &s->shadowB, 1);
    // -1 is legal in each component. In red it switches the whole colour to -1, whatever the
    // others are; in green or blue it counts as 0, so 64,-1,-1 becomes 64,0,0. A component such as
    // 300 is warned about and also stores -1.
    auto bad = [](int32_t c) { return c < -1 || c > 255; };
    if (bad(r) || bad(g) || bad(b)) {
        WarnPlayer(p, "Illegal shadow color");
        e->shadowColour = -1;
    } else if (r == -1) {
        e->shadowColour = -1;
    } else {
        e->shadowColour = int32_t(GfxMapRGB(uint8_t(r), uint8_t(g < 0 ? 0 : g), uint8_t(b < 0 ? 0 : b)));
    }
}

int32_t ClampAlpha(int32_t a) {
    return a < 0 ? 0 : a > kAlphaOne ? kAlphaOne : a;
}

}  // namespace

void ExplodApplyParams(Explod* e, const ExplodSpec* s, Player* p, int modify) {
    // A modified explod keeps its id and owner. There the id key only selects which explods to
    // change.
    if (!modify) {
        int32_t id = ExprEvalInt(p, &s->id, 1);
        if (id < 0) {
            WarnPlayer(p, "negative explod ID");
            id = 0;
        }
        e->id = id;
        e->ownerId = p->id;
    }
    if (s->postype != kExplodUnset) PlaceExplod(e, s, p, modify != 0);
    float scale;
    // unitScale must already be set on the explod, which is why SCtrlExplodApply fills it in
    // before this call.
    if (FloatParam(p, s->scaleX, &scale)) e->scaleX = PlayerToGameUnits(scale, p) * e->unitScale;
    if (FloatParam(p, s->scaleY, &scale)) e->scaleY = PlayerToGameUnits(scale, p) * e->unitScale;
    int32_t v;
    if (IntParam(p, s->bindTime, &v)) {
        if (v < -1) {
            WarnPlayer(p, "Illegal posbindtime for explod");
            v = -1;
        }
        e->bindTime = v;
    }
    if (IntParam(p, s->onTop, &v)) e->layer = v != 0 ? kExplodOnTopLayer : 0;
    // removetime has to be settled before the supermove and pausemove times, since both may copy
    // it.
    if (IntParam(p, s->removeTime, &v)) e->removeTime = RemoveTimeOf(p, e, v);
    int32_t superMove;
    bool moves = IntParam(p, s->superMove, &superMove) && superMove != 0;
    if (!IntParam(p, s->superMoveTime, &v)) v = kExplodUnset;
    // A nonzero supermove with no supermovetime, or with 0, lasts as long as the explod: with a
    // removetime of 60 it is 60 too. An explicit supermovetime wins over supermove, and -2 again
    // means the removetime.
    if ((v == 0 || v == kExplodUnset) && moves) {
        e->superMoveTime = e->removeTime;
    } else if (v != kExplodUnset) {
        e->superMoveTime = v == -2 ? e->removeTime : v;
    }
    if (IntParam(p, s->pauseMoveTime, &v)) e->pauseMoveTime = v == -2 ? e->removeTime : v;
    // An explod on top has no sprite layer, so its sprpriority is not even evaluated. This depends
    // on ontop having been applied above.
    if (e->layer == kExplodOnTopLayer) {
        e->animation.layer = nullptr;
    } else if (IntParam(p, s->sprPriority, &v)) {
        e->animation.priority = v;
        e->animation.layer = CharSpriteLayer();
    }
    ShadowOf(p, e, s);
    if (IntParam(p, s->removeOnGetHit, &v)) e->removeOnGetHit = v;
    if (IntParam(p, s->ignoreHitPause, &v)) e->ignoreHitPause = v;
    if (s->trans != kExplodUnset) e->blend = s->trans;
    if (IntParam(p, s->alphaSrc, &v)) e->sourceAlpha = v;
    if (IntParam(p, s->alphaDst, &v)) e->destAlpha = v;
    // The clamp runs on the stored values, so it also covers alphas that this call did not change.
    e->sourceAlpha = ClampAlpha(e->sourceAlpha);
    e->destAlpha = ClampAlpha(e->destAlpha);
}

void SCtrlExplodApply(Player* p, const ExplodSpec* s) {
    ExplodPool* pool = CharExplodPool();
    if (!pool) return;
    int32_t action = ExprEvalInt(p, &s->anim, 1);
    // A negative action is warned about and replaced by 0, so an explod is still attempted.
    if (action < 0) {
        WarnPlayer(p, "illegal explod animno");
        action = 0;
    }
    int32_t index;
    if (s->animCommon) {
        index = ExplodNewAnim(CharFightFxSprites(), action, pool, CharFightFxAnims(), 0);
    } else {
        int32_t ownPal = 0;
        // Turns ownpal into exactly 0 or 1; an unset one counts as 0. The result picks the sprite
        // set and is handed to ExplodNewAnim as well.
        ownPal = IntParam(p, s->ownPal, &ownPal) && ownPal != 0 ? 1 : 0;
        index = ExplodNewAnim(ownPal ? p->fxSprites : p->sprites, action, pool,
                              p->charData ? p->charData->anims : nullptr, ownPal);
    }
    // A negative index means that no explod was made, so there is no entry to fill in.
    if (index < 0) return;
    Explod* e = &pool->explods[size_t(index)];
    if (s->animCommon) {
        float motif = GraphicsImport.motifScale ? GraphicsImport.motifScale() : 1.0f;
        // The fight effects' scale is put into the player's units here because ExplodApplyParams
        // multiplies it by a scale that has gone through PlayerToGameUnits.
        e->unitScale = PlayerFromGameUnits(CharFightFxScale(), p) * motif;
    }
    ExplodApplyParams(e, s, p, 0);
}

void SCtrlModifyExplodApply(Player* p, const ExplodSpec* s) {
    ExplodPool* pool = CharExplodPool();
    if (!pool) return;
    int32_t id = ExprEvalInt(p, &s->id, 1);
    for (Explod& e : pool->explods) {
        // Only explods in use and owned by this player are touched. The expressions are evaluated
        // again for each match, so random values can differ from one explod to the next.
        if (e.used && e.ownerId == p->id && (id == -1 || e.id == id)) ExplodApplyParams(&e, s, p, 1);
    }
}

// The family.

namespace {

struct SpecFree {
    // Accepts null, as SCtrlExplodFree returns early on it and delete ignores it.
    // SCtrlExplodFamilyFree relies on this for a controller that was never parsed successfully.
    void operator()(ExplodSpec* s) const {
        SCtrlExplodFree(s);
        delete s;
    }
};

}  // namespace

int SCtrlExplodFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    // The record starts zeroed, and lists read without a preset depend on that. The deleter frees
    // it on a failed parse, until release hands it to the controller.
    std::unique_ptr<ExplodSpec, SpecFree> spec(new (std::nothrow) ExplodSpec{});
    if (!spec) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    if (!SCtrlExplodParse(spec.get(), charData, sctrl->type == kSCtrlModifyExplod, parser)) return 0;
    sctrl->spec = spec.release();
    return 1;
}

int32_t SCtrlExplodFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* /*relatives*/) {
    const auto* spec = static_cast<const ExplodSpec*>(sctrl->spec);
    // A controller without a record is passed over quietly and reports the same result as one that
    // ran.
    if (!spec) return kSCtrlResultNone;
    if (sctrl->type == kSCtrlModifyExplod) {
        SCtrlModifyExplodApply(player, spec);
    } else {
        SCtrlExplodApply(player, spec);
    }
    return kSCtrlResultNone;
}

void SCtrlExplodFamilyFree(SCtrl* sctrl) {
    SpecFree()(static_cast<ExplodSpec*>(sctrl->spec));
    // Clearing the pointer makes a repeated call do nothing.
    sctrl->spec = nullptr;
}
