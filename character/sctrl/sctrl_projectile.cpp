// The Projectile and Helper controllers: their parameter records, the launch
// of a projectile, and the hand-over of a helper parameter record to the helper code.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>

#include "character/char/chardata.h"
#include "character/fight/helper.h"
#include "character/fight/projectile.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/projectile_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "character/sctrl/state_owner.h"
#include "graphics/effect/afterimage.h"
#include "graphics/render/render_target.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Falls back to a width of 320 when there are no game variables, which makes the width factor in
// ScreenUnits 1.
int32_t GameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}

// Distances given for a 320-wide screen, in the character's own units.
int32_t ScreenUnits(float units, const CharData* cd) {
    // A missing character or a zero scale counts as 1, which also keeps the division below
    // defined. For example, 40 units on a 640-wide screen with a scale of 0.5 give 640 * 40 / 320
    // / 0.5 = 160.
    float scale = cd && cd->coordMap.xScale != 0.0f ? cd->coordMap.xScale : 1.0f;
    return FloatToIntSat(double(GameWidth()) * units / 320.0 / scale);
}

// Reads the keys of one group; each step fails the whole parse.
class Reader {
public:
    // Both pointers are borrowed, and the keys are looked up in whichever group the parser
    // currently stands on, so the parser must not move to another group while a Reader is in use.
    Reader(TextParser* parser, CharData* charData) : parser_(parser), cd_(charData) {}

    bool Int(std::string_view key, Expr* e, int32_t value) {
        return SCtrlReadIntExpr(key, parser_, e, cd_, value) != 0;
    }
    bool Float(std::string_view key, Expr* e, float value) {
        return SCtrlReadFloatExpr(key, parser_, e, cd_, value) != 0;
    }
    // A list key over the outputs' defaults: it must give a value and use up
    // its text.
    template <class... E>
    bool Args(std::string_view key, const char* format, E... outputs) {
        // An absent key counts as success and leaves the outputs as they are, so callers set their
        // defaults before calling.
        const char* value = TPGetValue(parser_, key);
        if (!value) return true;
        const char* end = nullptr;
        int n = ExprParseArgs(value, format, cd_, &end, outputs...);
        // Fewer values than the format names are accepted, leftover text is not: for "ii", "5"
        // sets the first output and keeps the second's default, while "1, 2, 3" fails.
        return n >= 1 && end && *end == 0;
    }
    bool IntPair(std::string_view key, Expr* x, Expr* y, int32_t dx, int32_t dy) {
        ExprSetInt(x, dx);
        ExprSetInt(y, dy);
        return Args(key, "ii", x, y);
    }
    bool FloatPair(std::string_view key, Expr* x, Expr* y, float d) {
        ExprSetFloat(x, d);
        ExprSetFloat(y, d);
        return Args(key, "ff", x, y);
    }
    // The postype key: out is left as it is without one.
    bool PosType(int32_t* out) {
        const char* value = TPGetValue(parser_, "postype");
        if (!value) return true;
        int32_t code = SCtrlParsePosType(value);
        if (code < 0) {
            ErrorMessage.Printf("Illegal postype: %s", value);
            return false;
        }
        *out = code;
        return true;
    }
    // A key defaulting to another key's value.
    bool IntOr(std::string_view key, Expr* e, const Expr* other) {
        const char* value = TPGetValue(parser_, key);
        // Copies the compiled expression, not a value, so the other key must have been read before
        // this one. The copy is evaluated and freed separately from its source.
        if (!value) return ExprCopy(e, other) != 0;
        return ExprCompile(value, e, cd_, nullptr, 1) != 0;
    }
    const char* Value(std::string_view key) { return TPGetValue(parser_, key); }
    TextParser* parser() { return parser_; }
    CharData* charData() { return cd_; }

private:
    TextParser* parser_;
    CharData* cd_;
};

// Fills the projectile's own keys in a fixed order and stops at the first that fails, leaving the
// rest of the record as it was; the caller then discards it whole. The hit definition and the
// afterimage are read separately by SCtrlProjectileParse.
bool ReadProjectileKeys(Reader& r, ProjectileSpec& s) {
    CharData* cd = r.charData();
    s.posType = kPosTypeP1;
    if (!r.Int("projid", &s.projId, 0) || !r.IntPair("offset", &s.offsetX, &s.offsetY, 0, 0) ||
        !r.PosType(&s.posType))
        return false;
    if (!r.Int("projremove", &s.projRemove, 1) || !r.Int("projremovetime", &s.projRemoveTime, -1) ||
        !r.Int("projmisstime", &s.projMissTime, 0))
        return false;
    // Worked out while loading, so the default bounds become constants for the screen width and
    // character scale of that moment. At width 320 and scale 1 both side bounds are 40 and the
    // height bounds are -240 and 1.
    int32_t bound = ScreenUnits(40.0f, cd);
    if (!r.Int("projedgebound", &s.projEdgeBound, bound) ||
        !r.Int("projstagebound", &s.projStageBound, bound) ||
        !r.IntPair("projheightbound", &s.projHeightBoundLow, &s.projHeightBoundHigh, ScreenUnits(-240.0f, cd),
                   ScreenUnits(1.0f, cd)))
        return false;
    // The order matters for the last three animations, as each defaults to the one before it. With
    // projhitanim = 5 as the sole key of the three, the remove and cancel animations are 5 too;
    // with none of them given, all three are -1.
    if (!r.Int("projhits", &s.projHits, 1) || !r.Int("projpriority", &s.projPriority, 1) ||
        !r.Int("projanim", &s.projAnim, 0) || !r.Int("projhitanim", &s.projHitAnim, -1) ||
        !r.IntOr("projremanim", &s.projRemAnim, &s.projHitAnim) ||
        !r.IntOr("projcancelanim", &s.projCancelAnim, &s.projRemAnim))
        return false;
    // Preset one by one because the list may be shorter than three: "projshadow = -1" gives -1, 0,
    // 0, which ShadowColour turns into -1 as a whole.
    ExprSetInt(&s.projShadowR, 0);
    ExprSetInt(&s.projShadowG, 0);
    ExprSetInt(&s.projShadowB, 0);
    if (!r.Args("projshadow", "iii", &s.projShadowR, &s.projShadowG, &s.projShadowB) ||
        !r.Int("projsprpriority", &s.projSprPriority, 3))
        return false;
    // velmul and projscale are factors and so default to 1, where they change nothing; the
    // velocities and the acceleration default to 0.
    if (!r.FloatPair("velocity", &s.velocityX, &s.velocityY, 0.0f) ||
        !r.FloatPair("velmul", &s.velMulX, &s.velMulY, 1.0f) ||
        !r.FloatPair("remvelocity", &s.remVelocityX, &s.remVelocityY, 0.0f) ||
        !r.FloatPair("accel", &s.accelX, &s.accelY, 0.0f) ||
        !r.FloatPair("projscale", &s.projScaleX, &s.projScaleY, 1.0f))
        return false;
    // Evaluated as floats and truncated.
    return r.Float("supermovetime", &s.superMoveTime, 0.0f) &&
           r.Float("pausemovetime", &s.pauseMoveTime, 0.0f);
}

bool ReadHelperType(Reader& r, HelperSpec& s) {
    s.helperType = kHelperNormal;
    const char* value = r.Value("helpertype");
    if (!value) return true;
    std::string_view v(value);
    if (StrEqualI(v, "normal")) {
        s.helperType = kHelperNormal;
    } else if (StrEqualI(v, "player")) {
        // The first two names have to match in full, while the third branch compares just the
        // first four characters, so "projectile" is accepted as well as "proj".
        s.helperType = kHelperPlayer;
    } else if (v.size() >= 4 && StrPrefixI(v.substr(0, 4), "proj")) {
        s.helperType = kHelperProj;
    } else {
        ErrorMessage.Printf("Illegal helper type: %s", value);
        return false;
    }
    return true;
}

bool ReadHelperKeys(Reader& r, HelperSpec& s) {
    if (const char* value = r.Value("name")) {
        std::string name(value);
        // The quotes come off before the cut, so they do not use up any of the kHelperNameMax
        // characters.
        TPUnquote(&name);
        s.name = name.substr(0, kHelperNameMax);
    }
    s.posType = kPosTypeP1;
    if (!ReadHelperType(r, s) || !r.Int("id", &s.id, 0) || !r.IntPair("pos", &s.posX, &s.posY, 0, 0) ||
        !r.PosType(&s.posType))
        return false;
    if (!r.Int("facing", &s.facing, 1) || !r.Int("stateno", &s.stateNo, 0) ||
        !r.Int("keyctrl", &s.keyCtrl, 0) || !r.Int("ownpal", &s.ownPal, 0) ||
        !r.Int("supermovetime", &s.superMoveTime, 0) || !r.Int("pausemovetime", &s.pauseMoveTime, 0))
        return false;
    // An absent size key gets the unset marker instead of a real size, so the code that takes the
    // record can tell that nothing was given. The integer size keys below follow the same rule
    // with kSCtrlUnsetInt.
    if (!r.Float("size.xscale", &s.sizeXScale, kSCtrlUnset) ||
        !r.Float("size.yscale", &s.sizeYScale, kSCtrlUnset))
        return false;
    // Pairs a key with its place in the record, so that keys sharing one default can go through a
    // single loop. Another integer size key needs an entry here and one in SCtrlHelperFree.
    struct IntKey {
        const char* key;
        Expr* e;
    };
    for (const IntKey& k :
         {IntKey{"size.ground.back", &s.sizeGroundBack}, IntKey{"size.ground.front", &s.sizeGroundFront},
          IntKey{"size.air.back", &s.sizeAirBack}, IntKey{"size.air.front", &s.sizeAirFront},
          IntKey{"size.height", &s.sizeHeight}, IntKey{"size.proj.doscale", &s.sizeProjDoScale},
          IntKey{"size.shadowoffset", &s.sizeShadowOffset}}) {
        if (!r.Int(k.key, k.e, kSCtrlUnsetInt)) return false;
    }
    return r.IntPair("size.head.pos", &s.sizeHeadPosX, &s.sizeHeadPosY, kSCtrlUnsetInt, kSCtrlUnsetInt) &&
           r.IntPair("size.mid.pos", &s.sizeMidPosX, &s.sizeMidPosY, kSCtrlUnsetInt, kSCtrlUnsetInt);
}

// Evaluations with the warnings of a launch: a value below floor is warned
// about and replaced.
int32_t Int(Player* p, const Expr& e) {
    return ExprEvalInt(p, &e, 1);
}
// The replacement is chosen separately from the floor and need not equal it: projhits accepts 0
// but turns -3 into 1, and projremovetime accepts -1 but turns -5 into 1.
int32_t AtLeast(Player* p, const Expr& e, int32_t floor, int32_t replacement, const char* warning) {
    int32_t v = Int(p, e);
    if (v >= floor) return v;
    WarnPlayer(p, warning);
    return replacement;
}
float Float(Player* p, const Expr& e) {
    return ExprEvalFloat(p, &e);
}
int32_t Truncated(Player* p, const Expr& e) {
    return FloatToIntSat(double(Float(p, e)));
}

int32_t ShadowColour(Player* p, const ProjectileSpec& s) {
    int32_t rgb[3] = {Int(p, s.projShadowR), Int(p, s.projShadowG), Int(p, s.projShadowB)};
    bool stage = false;
    // All three components are range-checked before -1 is acted on, unless one fails first, so
    // "-1, 300, 0" still gives the warning. Either way the result is -1 as soon as one component
    // is -1 or out of range.
    for (int32_t c : rgb) {
        if (c < -1 || c > 255) {
            WarnPlayer(p, "illegal shadowcolor");
            return -1;
        }
        stage = stage || c == -1;
    }
    if (stage) return -1;
    // Each component is within 0 to 255 by now, so the narrowing casts lose nothing.
    return int32_t(GfxMapRGB(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])));
}

// The bounds of a flight, in game units.
void SetBounds(Player* p, const ProjectileSpec& s, Projectile* r) {
    double half = double(GameWidth()) * 0.5;
    double stageScale = CharStageScale();
    double stageBound = PlayerToGameUnits(float(Int(p, s.projStageBound)), p);
    r->edgeBound = FloatToIntSat(double(PlayerToGameUnits(float(Int(p, s.projEdgeBound)), p)));
    // A side limit lies half a screen plus the stage bound beyond the camera's own limit. With a
    // width of 320, a stage bound of 40, a stage scale of 1 and camera limits of -150 and 150, the
    // flight may range from -350 to 350.
    r->leftBound = FloatToIntSat(CharStageCameraBoundLeft() * stageScale - stageBound - half);
    r->rightBound = FloatToIntSat(half + stageBound + CharStageCameraBoundRight() * stageScale);
    r->topBound = FloatToIntSat(double(PlayerToGameUnits(float(Int(p, s.projHeightBoundLow)), p)));
    r->bottomBound = FloatToIntSat(double(PlayerToGameUnits(float(Int(p, s.projHeightBoundHigh)), p)));
}

void SetMotion(Player* p, const ProjectileSpec& s, Projectile* r) {
    // Velocities and accelerations are lengths in the player's units and get this scale; the
    // velocity multipliers are plain ratios and do not. Facing is left out here and applied by
    // SetPlace.
    float scale = PlayerStateScale(p);
    r->velX = Float(p, s.velocityX) * scale;
    r->velY = Float(p, s.velocityY) * scale;
    r->removeVelX = Float(p, s.remVelocityX) * scale;
    r->removeVelY = Float(p, s.remVelocityY) * scale;
    r->velMulX = Float(p, s.velMulX);
    r->velMulY = Float(p, s.velMulY);
    r->accelX = Float(p, s.accelX) * scale;
    r->accelY = Float(p, s.accelY) * scale;
    const CharConstants& k = p->constants;
    // With sizeProjDoScale set, the projectile's drawing size follows the player's own size
    // constants, separately for x and y; otherwise it takes the same scale as its motion.
    float xs = k.sizeProjDoScale ? k.sizeXScale * PlayerCharScale(p) : scale;
    float ys = k.sizeProjDoScale ? k.sizeYScale * PlayerCharScale(p) : scale;
    r->scaleX = Float(p, s.projScaleX) * xs;
    r->scaleY = Float(p, s.projScaleY) * ys;
}

// The start position, and the facing with which x motion goes.
void SetPlace(Player* p, const ProjectileSpec& s, PlayerRelatives* relatives, Projectile* r) {
    float scale = PlayerStateScale(p);
    // Every postype places from the player's own facing.
    int32_t f = p->facing;
    float ox = 0.0f, oy = 0.0f;
    PlayerPosTypeOrigin(p, s.posType, relatives ? relatives->p2 : nullptr, &ox, &oy, nullptr, nullptr,
                        nullptr, nullptr);
    // Widened to 64 bits because negating the lowest 32-bit value for facing -1 would overflow. An
    // offset of 30 from an origin of 160 at scale 1 starts at 190 facing 1 and at 130 facing -1.
    int64_t offsetX = int64_t(Int(p, s.offsetX)) * f;
    r->posX = ox + float(offsetX) * scale;
    r->posY = oy + float(Int(p, s.offsetY)) * scale;
    r->facing = f;
    // Turns the x motion set by SetMotion towards the facing, which is why SetMotion has to run
    // first. The y values do not depend on facing, and velMulX must keep its sign or the
    // projectile would reverse as it is applied.
    r->velX *= float(f);
    r->removeVelX *= float(f);
    r->accelX *= float(f);
}

}  // namespace

int SCtrlProjectileParse(ProjectileSpec* spec, CharData* charData, TextParser* parser) {
    Reader r(parser, charData);
    if (!ReadProjectileKeys(r, *spec)) return 0;
    // Reads the hit definition from the same group as the projectile's keys. On failure the text
    // is appended, so the reason already in ErrorMessage stays in front of it.
    if (!SCtrlHitDefParse(parser, &spec->hitDef, charData, 0)) {
        ErrorMessage.Append("\nError parsing Hitdef of projectile");
        return 0;
    }
    // This one key decides whether there is an afterimage at all; other "afterimage." keys without
    // it are not read, and spec->afterImage stays null.
    if (!TPGetValue(parser, "afterimage.time")) return 1;
    // Stored in the spec straight away, so if the parse below fails, SCtrlProjectileFree releases
    // it along with the rest.
    spec->afterImage = new (std::nothrow) AfterImageSpec{};
    if (!spec->afterImage) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    if (!SCtrlAfterImageParse(spec->afterImage, parser, charData, "afterimage.")) {
        ErrorMessage.Append("\nError parsing Afterimage of projectile");
        return 0;
    }
    return 1;
}

int SCtrlHelperParse(HelperSpec* spec, TextParser* parser, CharData* charData) {
    Reader r(parser, charData);
    return ReadHelperKeys(r, *spec) ? 1 : 0;
}

// Evaluates the spec into a local record and hands that to the pool once it is complete. The
// values come from p, while poolOwner just supplies the list that receives the projectile. Returns
// the slot, or a negative number when nothing was launched; the damage in the slot is not yet
// scaled for the player.
int32_t SCtrlProjectileApply(Player* p, const ProjectileSpec* spec, PlayerRelatives* relatives,
                             Player* poolOwner) {
    const ProjectileSpec& s = *spec;
    Projectile r{};
    r.id = AtLeast(p, s.projId, 0, 0, "negative projectile ID");
    r.state = kProjFlying;
    r.teamSide = p->teamSide;
    r.removeOnHit = Int(p, s.projRemove) != 0 ? 1 : 0;
    r.removeTime = AtLeast(p, s.projRemoveTime, -1, 1, "illegal projremovetime");
    r.shadowColour = ShadowColour(p, s);
    r.missTime = AtLeast(p, s.projMissTime, 0, 2, "negative projectile miss time");
    r.hitsLeft = AtLeast(p, s.projHits, 0, 1, "negative # of projectile hits");
    r.priority = Int(p, s.projPriority);
    r.hitAnim = AtLeast(p, s.projHitAnim, -1, -1, "illegal projhit actionid");
    r.removeAnim = AtLeast(p, s.projRemAnim, -1, -1, "illegal projremove actionid");
    r.cancelAnim = AtLeast(p, s.projCancelAnim, -1, -1, "illegal projcancel actionid");
    SetMotion(p, s, &r);

    SCtrlHitDefApply(&s.hitDef, &r.hitDef, p);
    // A hit definition with no attribute bits cannot hit, so the projectile then flies with it
    // inactive.
    r.hitDef.active = r.hitDef.attr != 0 ? 1 : 0;
    r.hitDef.serial = -1;  // projectiles hit without serials
    // -1 stands for a guard distance that was not given and is replaced by the player's constant
    // for projectiles.
    if (r.hitDef.guardDist == -1) r.hitDef.guardDist = p->constants.sizeProjAttackDist;
    SetPlace(p, s, relatives, &r);

    r.sprPriority = Int(p, s.projSprPriority);
    SetBounds(p, s, &r);
    int32_t action = AtLeast(p, s.projAnim, -1, 0, "illegal projanim");
    r.pauseMoveTime = Truncated(p, s.pauseMoveTime);
    r.superMoveTime = Truncated(p, s.superMoveTime);
    r.drawZoom = 1.0f;
    // The projectile draws with the launching player's sprites and palette.
    if (p->anim) r.anim = *p->anim;
    r.anim.layer = p->anim ? p->anim->layer : nullptr;
    ProjList* list = poolOwner ? poolOwner->projectiles : nullptr;
    int32_t slot = ProjAdd(list, &r, action);
    // The list is dereferenced only past this test, because without a pool owner it is null.
    if (slot < 0 || !s.afterImage) return slot;
    // From here on the pooled copy is used, not r: the trail keeps a pointer to its owner, and r
    // is gone when this function returns.
    Projectile& launched = *list->pool->At(slot);
    if (!launched.afterImage) {
        AfterImage* trail = CharAfterImageFindUnused();
        // Running out of trails does not undo the launch; the projectile simply flies without one.
        if (!trail) return slot;
        trail->owner = &launched;
        launched.afterImage = trail;
    }
    SCtrlAfterImageApply(p, launched.afterImage, &launched.anim, s.afterImage);
    return slot;
}

void SCtrlProjectileFree(ProjectileSpec* spec) {
    if (!spec) return;
    ProjectileSpec& s = *spec;
    // An expression added to ProjectileSpec has to be listed here too, or whatever it holds is
    // left behind when the record is deleted.
    for (Expr* e : {&s.projId,
                    &s.offsetX,
                    &s.offsetY,
                    &s.projRemove,
                    &s.projRemoveTime,
                    &s.projMissTime,
                    &s.projEdgeBound,
                    &s.projStageBound,
                    &s.projHeightBoundLow,
                    &s.projHeightBoundHigh,
                    &s.projHits,
                    &s.projPriority,
                    &s.projAnim,
                    &s.projHitAnim,
                    &s.projRemAnim,
                    &s.projCancelAnim,
                    &s.projShadowR,
                    &s.projShadowG,
                    &s.projShadowB,
                    &s.projSprPriority,
                    &s.velocityX,
                    &s.velocityY,
                    &s.velMulX,
                    &s.velMulY,
                    &s.remVelocityX,
                    &s.remVelocityY,
                    &s.accelX,
                    &s.accelY,
                    &s.projScaleX,
                    &s.projScaleY,
                    &s.superMoveTime,
                    &s.pauseMoveTime})
        ExprFree(e);
    SCtrlHitDefFree(&s.hitDef);
    // The afterimage is a separate allocation: its contents are released first, then the object.
    // Clearing the pointer afterwards keeps a repeated call from freeing it twice.
    if (s.afterImage) SCtrlAfterImageFree(s.afterImage);
    delete s.afterImage;
    s.afterImage = nullptr;
}

void SCtrlHelperFree(HelperSpec* spec) {
    // The record itself is left to the caller; SpecDelete deletes it right after this.
    if (!spec) return;
    HelperSpec& s = *spec;
    for (Expr* e : {&s.id,
                    &s.posX,
                    &s.posY,
                    &s.facing,
                    &s.stateNo,
                    &s.keyCtrl,
                    &s.ownPal,
                    &s.superMoveTime,
                    &s.pauseMoveTime,
                    &s.sizeXScale,
                    &s.sizeYScale,
                    &s.sizeGroundBack,
                    &s.sizeGroundFront,
                    &s.sizeAirBack,
                    &s.sizeAirFront,
                    &s.sizeHeight,
                    &s.sizeProjDoScale,
                    &s.sizeHeadPosX,
                    &s.sizeHeadPosY,
                    &s.sizeMidPosX,
                    &s.sizeMidPosY,
                    &s.sizeShadowOffset})
        ExprFree(e);
}

// The family.

namespace {

// The free function is a template argument, so the deleter carries no state and can be created on
// the spot, as SCtrlProjectileFamilyFree does.
template <class Spec, void (*Free)(Spec*)>
struct SpecDelete {
    void operator()(Spec* spec) const {
        if (!spec) return;
        Free(spec);
        delete spec;
    }
};
using ProjectileSpecPtr = std::unique_ptr<ProjectileSpec, SpecDelete<ProjectileSpec, SCtrlProjectileFree>>;
using HelperSpecPtr = std::unique_ptr<HelperSpec, SpecDelete<HelperSpec, SCtrlHelperFree>>;

// Returns false so that a parse function can report and fail in one statement; as an int that is
// the 0 it gives for failure.
bool OutOfMemory() {
    OutOfMemoryFlag = 1;
    ErrorMessage.Set("Out of memory");
    return false;
}

}  // namespace

int SCtrlProjectileFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    if (sctrl->type == kSCtrlProjectile) {
        ProjectileSpecPtr spec(new (std::nothrow) ProjectileSpec{});
        if (!spec) return OutOfMemory();
        if (!SCtrlProjectileParse(spec.get(), charData, parser)) return 0;
        sctrl->spec = spec.release();
        return 1;
    }
    // Any type other than Projectile is read as a Helper. In both branches the spec reaches sctrl
    // after a complete parse, and until then the smart pointer frees it on failure.
    HelperSpecPtr spec(new (std::nothrow) HelperSpec{});
    if (!spec) return OutOfMemory();
    if (!SCtrlHelperParse(spec.get(), parser, charData)) return 0;
    sctrl->spec = spec.release();
    return 1;
}

int32_t SCtrlProjectileFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives) {
    if (!sctrl->spec) return kSCtrlResultNone;
    if (sctrl->type == kSCtrlHelper) {
        HelperCreate(player, static_cast<const HelperSpec*>(sctrl->spec),
                     relatives ? relatives->p2 : nullptr);
        return kSCtrlResultNone;
    }
    // A helper's projectiles live in its root's pool.
    Player* owner = player->root ? player->root : player;
    int32_t slot =
        SCtrlProjectileApply(player, static_cast<const ProjectileSpec*>(sctrl->spec), relatives, owner);
    // With no slot there is no record to touch, and the last projectile id keeps its earlier
    // value.
    if (slot < 0) return kSCtrlResultNone;
    Projectile& proj = *owner->projectiles->pool->At(slot);
    // Takes the id from the launched record, so a negative projid shows up here as the 0 that
    // replaced it.
    player->ai.aiLastProjectileId = proj.id;
    // Scaled once, in the pooled record, right after the launch. The spec keeps its expressions
    // unscaled, so the next launch starts again from the written damage.
    proj.hitDef.damageHit = PlayerScaleDamage(player, proj.hitDef.damageHit);
    proj.hitDef.damageGuard = PlayerScaleDamage(player, proj.hitDef.damageGuard);
    return kSCtrlResultNone;
}

// The type picks the cast and so must still be the one the spec was parsed under. A null spec is
// accepted in both branches, and the pointer is cleared so that a second call does nothing.
void SCtrlProjectileFamilyFree(SCtrl* sctrl) {
    if (sctrl->type == kSCtrlProjectile) {
        ProjectileSpecPtr::deleter_type()(static_cast<ProjectileSpec*>(sctrl->spec));
    } else if (sctrl->spec) {
        HelperSpecPtr::deleter_type()(static_cast<HelperSpec*>(sctrl->spec));
    }
    sctrl->spec = nullptr;
}
