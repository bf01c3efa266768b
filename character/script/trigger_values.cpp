// The value of every trigger code for the trigger's target.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "character/ai/ai_block.h"
#include "character/char/chardata.h"
#include "character/fight/helper.h"
#include "character/fight/projectile.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger.h"
#include "character/script/trigger_context.h"
#include "character/script/trigger_eval.h"
#include "character/script/trigger_table.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kE = 2.7182817f;

// Game can be null here; the 320 by 240 fallback lets the size triggers and the screen arithmetic
// below go on without testing for it.
int32_t GameWidth() {
    return Game ? Game->settings.gameWidth : 320;
}
int32_t GameHeight() {
    return Game ? Game->settings.gameHeight : 240;
}

// Casting a float beyond the int32 range is undefined in C++, hence the detour through
// FloatToIntSat instead of a plain cast.
int32_t Trunc(float x) {
    return FloatToIntSat(double(x));
}
// Halves go upwards: 2.5 gives 3 and -2.5 gives -2. The sum is made in double because in float
// 0.49999997 + 0.5 would already round up to 1.
int32_t Round(float x) {
    return FloatToIntSat(std::floor(double(x) + 0.5));
}

// Null means there is no action to read. The animation triggers test for it before they
// dereference t->anim, so a target without an animation yields bottom.
Action* CurrentAction(const Player* t) {
    return AnimInstAction(t->anim);
}

// The z of pos and screenpos.
ExprValue PosZ(const TrigContext& c) {
    // The version that counts is the asker's, not the target's: a 1.0 character reads 0 even when
    // it asks about an older one.
    const CharData* cd = c.asker->charData;
    if (!cd || cd->engineVersion >= kVersion1_0) return TrigFloat(0.0f);
    // A helper stands at its root's depth. The slot is then held to 1..5 before it picks a stage
    // start: slot 0 uses 1 and slot 7 uses 5.
    const Player* base = c.t->isHelper && c.t->root ? c.t->root : c.t;
    int32_t n = base->slot < 1 ? 1 : base->slot > 5 ? 5 : base->slot;
    return TrigFloat(float(CharStageZStart(n)));
}

// x, y (and z) of a distance from the target to another player.
ExprValue DistTo(const TrigContext& c, const Player* other, bool body) {
    // Without another player there is no distance, so the answer is bottom and not 0, which would
    // read as standing on the same spot.
    if (!other) return TrigBottom();
    switch (c.trigger->ival1) {
        case 0:
            return TrigFloat(TrigUnits(c, body ? PlayerBodyDistX(c.t, other) : PlayerDistX(c.t, other)));
        case 1:
            // The y distance is a plain difference of positions, so neither the facing nor the
            // body flag changes it; it is positive when the other player's y is larger.
            return TrigFloat(TrigUnits(c, other->posY - c.t->posY));
        default:
            return TrigFloat(0.0f);
    }
}

// Distance from the target to the screen edge in front of or behind it. The edge is picked by
// facing, the difference is signed so that it is positive inside the screen, and the body form
// then takes off the player's own width before the units are converted.
ExprValue EdgeDist(const TrigContext& c, bool front) {
    Player* t = c.t;
    // Has to run before screenEdgeLeft and screenEdgeRight are read just below.
    PlayerScreenEdges(t);
    // Front while facing right, or back while facing left, means the right edge; the two other
    // pairings mean the left one.
    bool towardsRight = front == (t->facing == 1);
    float edge = float(towardsRight ? t->screenEdgeRight : t->screenEdgeLeft);
    // With facing -1, posX 100 and a left edge of -160, the front distance is -1 * (-160 - 100) =
    // 260.
    float d = front ? float(t->facing) * (edge - t->posX) : float(t->facing) * (t->posX - edge);
    // The body form subtracts the scaled, rounded edge width. Continuing with d = 260, a width of
    // 15 at scale 1 in the air gives w = 16 and leaves 244.
    if (c.trigger->extra1) {
        int32_t width = front ? t->edgeWidthFront : t->edgeWidthBack;
        // A width from content may already be at the int32 limit.
        int64_t w = Round(float(width) * PlayerCharScale(t));
        if (t->stateType == kStateTypeAir) w += 1;
        if (t->stateType == kStateTypeLying) w += 2;
        d -= float(w);
    }
    return TrigInt(Trunc(TrigUnits(c, d)));
}

// The label timers of a command; an active "=" test is noted for the
// computer player.
ExprValue CommandActive(const TrigContext& c) {
    int32_t label = c.trigger->ival1;
    // The range test guards the array index. A label outside the table counts as not running, so
    // "=" answers 0 and "!=" answers 1.
    bool running = label >= 0 && label < kCmdLabelMax && c.t->labelTimers[label] != 0;
    // Returning here keeps "!=" tests out of the computer player's list; only an "=" test that
    // succeeds reaches AiCmdListAdd.
    if (c.trigger->compareOp == kCmpNe) return TrigInt(running ? 0 : 1);
    if (running) AiCmdListAdd(c.t->ai.aiCommandUse, label);
    return TrigInt(running ? 1 : 0);
}

// Backs the name and authorname triggers; case is ignored. A missing player gives 0 here, unlike
// p2life or p2stateno, which give bottom, so a name test on an absent partner is simply false.
ExprValue NameIs(const TrigContext& c, const Player* p, bool author) {
    const char* text = static_cast<const char*>(c.trigger->data);
    if (!p || !p->charData || !text) return TrigInt(0);
    const char* name = author ? p->charData->author : p->charData->name;
    return TrigInt(StrEqualI(name, text) ? 1 : 0);
}

// projhit, projguarded, projcontact.
ExprValue ProjContact(const TrigContext& c) {
    const Player* t = c.t;
    const Trigger* tr = c.trigger;
    // Projcontact accepts a hit as well as a guard, while the two other codes each accept one kind
    // only.
    bool kind = tr->code == kTrigProjHit ? t->projContact == kContactHit
                : tr->code == kTrigProjGuarded
                    ? t->projContact == kContactGuarded
                    : t->projContact == kContactHit || t->projContact == kContactGuarded;
    // An extra1 of 0 means the name carried no projectile number, and then the contact of any
    // projectile will do.
    bool id = tr->extra1 == 0 || t->projContactId == tr->extra1;
    if (kind && id) {
        // An extra2 of 0 turns the answer round. If the contact matches and its time passes the
        // comparison, the result is 0 instead of 1; if nothing matches, the line after this block
        // gives 1 instead of 0.
        bool cmp = TrigCompare(tr->compareOp, t->projContactTime, tr->ival1, tr->ival2);
        return TrigInt(tr->extra2 == 0 ? !cmp : cmp);
    }
    return TrigInt(tr->extra2 == 0 ? 1 : 0);
}

// projhittime(id) and its three siblings.
ExprValue ProjContactTime(const TrigContext& c, int32_t code, int32_t id) {
    const Player* t = c.t;
    // A bad id is warned about and becomes 0, which matches any projectile, so the trigger still
    // answers with a time.
    if (id < 0) {
        TrigWarn(c, "Negative projectile ID specified.");
        id = 0;
    }
    // IntFunction passes only 337, 338, 339 and 347, so the last branch stands for 347, the
    // cancelled contact.
    bool kind = code == 337   ? t->projContact == kContactHit
                : code == 338 ? t->projContact == kContactGuarded
                : code == 339 ? t->projContact == kContactHit || t->projContact == kContactGuarded
                              : t->projContact == kContactCancelled;
    bool match = id == 0 || t->projContactId == id;
    // Without a matching contact the time is -1, which keeps it apart from a contact whose time is
    // 0.
    return TrigInt(kind && match ? t->projContactTime : -1);
}

// The low three bits of an attribute form one group and the bits above them another, and the
// overlap must have a bit in both. For example 0x09 & 0x0A leaves 0x08, nothing in the low group,
// so the test fails, while 0x09 & 0x0B leaves 0x09 and passes.
ExprValue HitDefAttr(const TrigContext& c) {
    int32_t attr = c.t->hitDef.attr & c.trigger->ival1;
    bool has = c.t->moveType == kMoveTypeAttack && (attr & 7) != 0 && (attr & ~7) != 0;
    // The inversion covers the whole test, the move type included, so "!=" is true for a target
    // that is not attacking at all.
    if (c.trigger->compareOp == kCmpNe) has = !has;
    return TrigInt(has ? 1 : 0);
}

ExprValue RoundOutcome(const TrigContext& c) {
    int32_t kind = CharRoundEndKind();
    int32_t winner = CharRoundWinningSide();
    int32_t side = c.t->teamSide;
    switch (c.trigger->code) {
        case 108:  // winperfect
            return TrigInt(kind != 0 && winner == side && CharTeamIsPerfect(side));
        case kTrigWin: {
            // An extra1 of -1 accepts a win of any kind; any other value must equal the kind in
            // which the round ended.
            bool outcome = c.trigger->extra1 == -1 || kind == c.trigger->extra1;
            return TrigInt(outcome && winner == side);
        }
        case kTrigLose: {
            bool outcome = c.trigger->extra1 == -1 || kind == c.trigger->extra1;
            // The winner != 0 part is needed because with no winner both sides differ from it, and
            // both would count as losers.
            return TrigInt(outcome && winner != side && winner != 0);
        }
        default:  // drawgame
            // No winner alone is not a draw; a nonzero end kind is needed too.
            return TrigInt(winner == 0 && kind != 0);
    }
}

// Reads one stored value of the last hit, chosen by the row number in ival1. Cases 0 to 35 cover
// the kGetHitVarCount parameters, so a new parameter needs a case here besides its row in the name
// table. Distances and velocities go through TrigUnits; times, counts and ids do not.
ExprValue GetHitVar(const TrigContext& c) {
    const GetHitVars& h = c.t->getHit;
    switch (c.trigger->ival1) {
        case 0:
            // These two are converted as floats and then cut back to int, so the script sees a
            // whole number whatever the unit conversion yields.
            return TrigInt(Trunc(TrigUnits(c, float(h.xVelAdd))));
        case 1:
            return TrigInt(Trunc(TrigUnits(c, float(h.yVelAdd))));
        case 2:
            return TrigInt(h.type);
        case 3:
            return TrigInt(h.animType);
        case 4:
            return TrigInt(h.airType);
        case 5:
            return TrigInt(h.groundType);
        case 6:
            return TrigInt(h.damage);
        case 7:
            return TrigInt(h.hitCount);
        case 8:
            return TrigInt(h.fallCount);
        case 9:
            return TrigInt(h.hitShakeTime);
        case 10:
            return TrigInt(h.hitTime);
        case 11:
            return TrigInt(h.slideTime);
        case 12:
            return TrigInt(h.ctrlTime);
        case 13:
            return TrigInt(h.recoverTime);
        case 14:
            return TrigFloat(TrigUnits(c, h.xOff));
        case 15:
            return TrigFloat(TrigUnits(c, h.yOff));
        case 16:
            return TrigFloat(0.0f);
        case 17:
            return TrigFloat(TrigUnits(c, h.xVel));
        case 18:
            return TrigFloat(TrigUnits(c, h.yVel));
        case 19:
            return TrigFloat(TrigUnits(c, h.yAccel));
        case 20:
            return TrigInt(h.chainId);
        case 21:
            return TrigInt(h.guarded);
        case 22:
            // The script gets a flag and not the binder itself.
            return TrigInt(h.binder ? 1 : 0);
        case 23:
            return TrigInt(h.fall);
        case 24:
            return TrigInt(h.fallDamage);
        case 25:
            return TrigFloat(TrigUnits(c, h.fallXVel));
        case 26:
            return TrigFloat(TrigUnits(c, h.fallYVel));
        case 27:
            return TrigInt(h.fallRecover);
        case 28:
            return TrigInt(h.fallTime);
        case 29:
            return TrigInt(h.fallRecoverTime);
        case 30:
            return TrigInt(h.fallKill);
        case 31:
            return TrigInt(h.fallEnvShake.time);
        case 32:  // the direction has no effect and is not kept
            return TrigInt(0);
        case 33:
            // The amplitude is a distance and is converted; the frequency and phase after it are
            // returned as stored.
            return TrigInt(Trunc(TrigUnits(c, h.fallEnvShake.ampl)));
        case 34:
            return TrigFloat(h.fallEnvShake.freq);
        case 35:
            return TrigFloat(h.fallEnvShake.phase);
        default:
            return TrigBottom();
    }
}

ExprValue Const(const TrigContext& c) {
    int32_t row = c.trigger->ival1;
    // The row indexes kConstNames directly, so anything outside the table must stop here.
    if (row < 0 || row >= kConstCount) return TrigBottom();
    const TrigParamName& info = kConstNames[row];
    const CharConstants& k = c.t->constants;
    if (!info.scaled) {
        return info.isFloat ? TrigFloat(CharConstFloat(k, row)) : TrigInt(CharConstInt(k, row));
    }
    // Rows marked scaled are multiplied by the character's scale before the unit conversion. Int
    // rows are rounded, not cut: 15 at scale 0.5 is 7.5 and gives 8 if the units leave it
    // unchanged.
    float scale = PlayerCharScale(c.t);
    if (info.isFloat) return TrigFloat(TrigUnits(c, CharConstFloat(k, row) * scale));
    return TrigInt(Round(TrigUnits(c, float(CharConstInt(k, row)) * scale)));
}

ExprValue TeamMode(const TrigContext& c) {
    int32_t side = c.t->teamSide;
    // A count of two or more settles the answer as 3; only below that does the mode of the
    // target's own line-up entry matter.
    if (CharTeamLineupCount(side) >= 2) return TrigInt(3);
    return TrigInt(CharTeamLineupMode(side, c.t->lineupIndex));
}

ExprValue IsHomeTeam(const TrigContext& c) {
    int32_t arcade = CharArcadeSide();
    // Home is the side opposite the arcade side: arcade 1 gives 2 and arcade 2 gives 1. With any
    // other arcade value side 1 is home.
    int32_t home = arcade == 1 ? 2 : arcade == 2 ? 1 : 1;
    return TrigInt(c.t->teamSide == home ? 1 : 0);
}

ExprValue AiLevel(const TrigContext& c) {
    const AiBlock& ai = c.t->ai;
    if (!ai.aiControlled) return TrigInt(0);
    // In training a computer-controlled player reports 0 as well, unless aiDummyControl is set.
    if (CharGameType() == kGameTypeTraining && !ai.aiDummyControl) return TrigInt(0);
    return TrigInt(ai.aiLevel);
}

ExprValue PowerOf(const TrigContext& c, bool max) {
    Player* owner = TrigPowerOwner(c);
    // The power may be kept elsewhere: when the owner's reference is set, the value is read
    // through it, and only without one is the owner's own field used.
    const int32_t* ref = max ? owner->powerMaxRef : owner->powerRef;
    if (!ref) return TrigInt(max ? owner->powerMax : owner->power);
    return TrigInt(*ref);
}

// The trigger's data points at three expressions in a row: the condition, the value if true and
// the value if false. Only the chosen one is evaluated, so the other cannot warn, draw a random
// number or note a command. That is the difference from IfElse, whose three values are already on
// the stack.
ExprValue CondValue(const TrigContext& c) {
    const Expr* e = static_cast<const Expr*>(c.trigger->data);
    if (!e) return TrigBottom();
    int32_t i = 0;
    float f = 0.0f;
    bool pick = false;
    switch (ExprEval(c.t, &e[0], &i, &f)) {
        case kEvalInt:
        case kEvalBottom:
            pick = i != 0;
            break;
        case kEvalFloat:
            pick = f != 0.0f;
            break;
        // An evaluation error counts as false, so the third expression is still evaluated and can
        // supply a value.
        default:
            TrigWarn(c, "COND condition couldn't be evaluated; assuming False -- engine's fault");
            break;
    }
    switch (ExprEval(c.t, &e[pick ? 1 : 2], &i, &f)) {
        case kEvalInt:
            return TrigInt(i);
        case kEvalFloat:
            return TrigFloat(f);
        case kEvalBottom:
            return TrigBottom();
        default:
            TrigWarn(c, "COND evaluation caused an error; returning bottom -- engine's fault");
            return TrigBottom();
    }
}

// Takes the top of the stack together with its type, so an int stays an int and bottom stays
// recognisable to the caller.
ExprValue PopRaw() {
    ExprValue v;
    if (!ExprPop(&v.value, &v.type)) TrigStackUnderflow();
    return v;
}

// abs, floor and ceil take their argument as it is.
ExprValue RawMath(const TrigContext& c, int32_t code) {
    ExprValue v = PopRaw();
    // Bottom passes straight through, so it spreads through abs, floor and ceil without a warning.
    if (v.type == kValueBottom) return v;
    if (v.type != kValueInt && v.type != kValueFloat) {
        LibraryErrorMessage.Set("Panic: aborting");
        ScriptFatalExit();
    }
    if (code == 328) {
        if (v.type == kValueFloat) return TrigFloat(std::fabs(v.value.f));
        // The magnitude of INT32_MIN does not fit in an int32 and std::abs would overflow, so
        // 2147483647 is returned for it.
        return TrigInt(v.value.i == INT32_MIN ? INT32_MAX : std::abs(v.value.i));
    }
    // Whole numbers are their own floor and ceiling; going through a float could lose digits above
    // 2^24.
    if (v.type == kValueInt) return v;
    int32_t out = 0;
    bool up = code == 330;
    // The status tells how the conversion went: 2 means no usable result, 1 and -1 mean that out
    // was clamped at the upper or lower limit, which earns a warning but still counts as an
    // answer.
    int r = ExprFloorCeil(&out, double(v.value.f), up);
    if (r == 2) return TrigBottom();
    if (r == 1) TrigWarn(c, up ? "Ceil() result clamped to INT_MAX" : "Floor() result clamped to INT_MAX");
    if (r == -1) TrigWarn(c, up ? "Ceil() result clamped to INT_MIN" : "Floor() result clamped to INT_MIN");
    return TrigInt(out);
}

ExprValue FloatMath(const TrigContext& c, int32_t code) {
    float x = 0.0f;
    // A popped type of 3 is bottom, and it is answered before a domain check can warn about it.
    if (TrigPopFloat(&x) == 3) return TrigBottom();
    switch (code) {
        case 320:
            return TrigFloat(std::sin(x));
        case 321:
            return TrigFloat(std::cos(x));
        case 322:
            return TrigFloat(std::tan(x));
        case 323:
            if (x < -1.0f || x > 1.0f) {
                TrigWarn(c, "asin argument out of range");
                return TrigBottom();
            }
            return TrigFloat(std::asin(x));
        case 324:
            if (x < -1.0f || x > 1.0f) {
                TrigWarn(c, "acos argument out of range");
                return TrigBottom();
            }
            return TrigFloat(std::acos(x));
        case 325:
            return TrigFloat(std::atan(x));
        case 326:
            return TrigFloat(std::exp(x));
        case 327:
            // Written as a negation so that NaN is refused too; x <= 0 would let it through.
            if (!(x > 0.0f)) {
                TrigWarn(c, "took ln of a non-positive number");
                return TrigBottom();
            }
            return TrigFloat(std::log(x));
        case 349:
            return TrigFloat(TrigUnits(c, CharGameScaleWidth(x)));
        // Scales a width given for a 640-wide screen to the game's own. With a GameWidth of 320,
        // 100 becomes 50 before TrigUnits; the 1280 form below gives 25.
        case 350:
            return TrigFloat(TrigUnits(c, x * float(GameWidth()) / 640.0f));
        default:  // 351
            return TrigFloat(TrigUnits(c, x * float(GameWidth()) / 1280.0f));
    }
}

ExprValue Log(const TrigContext& c) {
    float x = 0.0f, a = 0.0f;
    // Arguments come off the stack in reverse, so x, the second one, is popped first and the base
    // a after it. Both are popped before either is tested, which keeps the stack balanced when one
    // is bottom. For log(2, 8), x is 8, a is 2 and the result is 3.
    int tx = TrigPopFloat(&x);
    int ta = TrigPopFloat(&a);
    if (tx == 3 || ta == 3) return TrigBottom();
    // A base of 1 is refused because its logarithm is 0 and would be the divisor.
    if (!(a > 0.0f) || a == 1.0f || !(x > 0.0f)) {
        TrigWarn(c, "took log with non-positive base or argument.");
        return TrigBottom();
    }
    return TrigFloat(float(std::log(double(x)) / std::log(double(a))));
}

ExprValue IfElse() {
    // The last argument is on top, so the order of these three pops must stay as it is; swapping
    // the first two would exchange the outcomes.
    ExprValue b = PopRaw();
    ExprValue a = PopRaw();
    ExprValue cond = PopRaw();
    return cond.value.i != 0 ? a : b;
}

// Reads a player variable by index. An index outside its array gives a warning and bottom, never a
// neighbouring field. IntFunction sends only 343 to 346 here, so the default case is sysfvar,
// which shares its limit with sysvar.
ExprValue Variable(const TrigContext& c, int32_t code, int32_t i) {
    Player* t = c.t;
    switch (code) {
        case 343:
            if (i >= 0 && i < kPlayerVarCount) return TrigInt(t->var[i]);
            TrigWarn(c, "var index out of range");
            return TrigBottom();
        case 344:
            if (i >= 0 && i < kPlayerFvarCount) return TrigFloat(t->fvar[i]);
            TrigWarn(c, "fvar index out of range");
            return TrigBottom();
        case 345:
            if (i >= 0 && i < kPlayerSysVarCount) return TrigInt(t->sysvar[i]);
            TrigWarn(c, "sysvar index out of range");
            return TrigBottom();
        default:
            if (i >= 0 && i < kPlayerSysVarCount) return TrigFloat(t->sysfvar[i]);
            TrigWarn(c, "sysfvar index out of range");
            return TrigBottom();
    }
}

ExprValue ExplodsOf(const Player* t, int32_t id) {
    // The count is limited to explods owned by the target's id; an id of -1 leaves out the
    // restriction by explod id, as the bare numexplod needs.
    ExplodPool* pool = CharExplodPool();
    return TrigInt(pool ? ExplodCount(pool, id, t->id) : 0);
}

// Accepts a null set, so the caller can pass null for a target without an animation and get false.
bool ActionExists(ActionSet* set, int32_t action) {
    return set && set->actions && PoolFind(set->actions, 0, action) >= 0;
}

// The one-argument triggers that take an int.
ExprValue IntFunction(const TrigContext& c, int32_t code) {
    int32_t n = 0;
    if (TrigPopInt(c.t, &n) == 3) return TrigBottom();
    Player* t = c.t;
    switch (code) {
        case 331: {  // animelemtime
            // Scripts count elements from 1 and the start table from 0, hence n - 1.
            int32_t start = AnimInstElemStart(t->anim, n - 1);
            if (start < 0 || !CurrentAction(t)) return TrigBottom();
            // Negative before the element begins: at tick 3 with a start of 10 the result is -7.
            // The subtraction is done in 64 bits so that it cannot overflow.
            return TrigInt(Int64ToIntSat(int64_t(t->anim->tick) - start));
        }
        case 332:
            // Looks in the set that the current animation comes from, while the next case asks
            // PlayerSelfAnimExist.
            return TrigInt(ActionExists(t->anim ? t->anim->actionSet : nullptr, n));
        case 333:
            return TrigInt(PlayerSelfAnimExist(n, t));
        case 334:
            return TrigInt(PlayerById(n) != nullptr);
        case kTrigIsHelperId:
            return TrigInt(t->isHelper && t->helperId == n);
        case kTrigNumHelperId:
            return TrigInt(HelperCount(t, n));
        case 337:
        case 338:
        case 339:
        case 347:
            return ProjContactTime(c, code, n);
        case 340:
            if (n < 0) {
                TrigWarn(c, "Negative projID specified.");
                n = 0;
            }
            return TrigInt(ProjCountActiveId(t->projectiles, n));
        case kTrigNumExplodId:
            // Here -1 is a legal id meaning all explods, so only lower ones are warned about, and
            // they too end up counting all. The target count below follows the same rule.
            if (n < -1) {
                TrigWarn(c, "illegal explod ID for numexplod");
                n = -1;
            }
            return ExplodsOf(t, n);
        case kTrigNumTargetId:
            if (n < -1) {
                TrigWarn(c, "illegal target ID for numtarget");
                n = -1;
            }
            return TrigInt(TargetCountById(t->targets, n));
        case 348: {  // animelemno
            // Element numbers start at 1, so the -1 for a missing action and any result below 1
            // both turn into bottom.
            int32_t no = CurrentAction(t) ? AnimInstElemNoAt(t->anim, n) : -1;
            return no > 0 ? TrigInt(no) : TrigBottom();
        }
        default:
            return Variable(c, code, n);
    }
}

}  // namespace

// Answers one trigger for the target c.t. The switch handles the codes that need no popped
// argument and the few with their own popping rules; the ranges after it go to FloatMath and
// IntFunction, which pop one argument. The flags are only ever changed one way: *raw to true for
// values that keep the type of their operands, and *known to false for a code nobody handles. The
// caller must therefore set them to false and true beforehand.
ExprValue TrigValue(const TrigContext& c, bool* raw, bool* known) {
    Player* t = c.t;
    const Trigger* tr = c.trigger;
    const int32_t code = tr->code;
    switch (code) {
        case 0:
            return TrigInt(t->stateTime);
        case 1: {
            Action* a = CurrentAction(t);
            if (!a) return TrigBottom();
            // Counts up to 0 at the end of the animation: at tick 5 of 20 the result is -15.
            return TrigInt(Int64ToIntSat(int64_t(t->anim->tick) - a->totalTime));
        }
        case kTrigAnimElem: {
            int32_t start = CurrentAction(t) ? AnimInstElemStart(t->anim, tr->extra1) : -1;
            if (start < 0) return TrigBottom();
            return TrigInt(Int64ToIntSat(int64_t(t->anim->tick) - start));
        }
        case 3: {
            if (!CurrentAction(t)) return TrigBottom();
            return TrigInt(t->anim->actionSet->actions->Slot(t->anim->actionSlot).key);
        }
        case 4:
            // X is measured from the camera, y is not.
            if (tr->ival1 == 0) return TrigFloat(TrigUnits(c, t->posX - *CharCameraPosX()));
            if (tr->ival1 == 1) return TrigFloat(TrigUnits(c, t->posY));
            return PosZ(c);
        case 5:
            if (tr->ival1 == 0)
                return TrigFloat(TrigUnits(c, t->posX - CharCameraOriginX() + float(GameWidth() / 2)));
            if (tr->ival1 == 1)
                return TrigFloat(TrigUnits(c, t->posY - CharCameraOriginY() + float(CharStageGroundLine())));
            return PosZ(c);
        case 6:
            // Multiplying by the facing makes forward movement positive whichever way the target
            // looks.
            if (tr->ival1 == 0) return TrigFloat(TrigUnits(c, float(t->facing) * t->velX));
            if (tr->ival1 == 1) return TrigFloat(TrigUnits(c, t->velY));
            return TrigFloat(0.0f);
        case kTrigTimeMod:
            // Keeps a zero divisor away from the remainder below. With a divisor of 5, a state
            // time of 17 gives 2.
            if (tr->extra1 < 1) return TrigBottom();
            return TrigInt(t->stateTime % tr->extra1);
        case 8:
            return DistTo(c, TrigP2(c), false);
        case 9:
            return DistTo(c, TrigP2(c), true);
        case 10: {
            Player* p2 = TrigP2(c);
            return p2 ? TrigInt(p2->life) : TrigBottom();
        }
        case 11:
            return EdgeDist(c, true);
        case 12:
            return EdgeDist(c, false);
        case 15:
            return TrigInt(t->life);
        case 16:
            return TrigInt(t->lifeMax);
        case 17:
            return PowerOf(c, false);
        case 18:
            return PowerOf(c, true);
        case 19:
            return TrigInt(t->alive);
        case kTrigCommand:
            return CommandActive(c);
        case kTrigAiLevel:
            return AiLevel(c);
        case 30:
            return TrigInt(t->hitCount);
        case 31:
            return TrigInt(t->uniqHitCount);
        case 32:
            // One is added so that a contact whose time is still 0 already reads as 1, leaving 0
            // to mean that there was no such contact.
            return TrigInt(t->moveContact == kContactHit ? t->moveContactTime + 1 : 0);
        case 33:
            return TrigInt(t->moveContact == kContactGuarded ? t->moveContactTime + 1 : 0);
        case 34: {
            bool contact = t->moveContact == kContactHit || t->moveContact == kContactGuarded;
            return TrigInt(contact ? t->moveContactTime + 1 : 0);
        }
        case 35:
            return TrigInt(t->moveContact == kContactReversed ? t->moveContactTime + 1 : 0);
        case 36:
            return TrigInt(PlayerInGuardDist(t));
        case 40:
            return TrigInt(t->stateNo);
        case 41:
            return TrigInt(t->prevStateNo);
        case 42: {
            Player* p2 = TrigP2(c);
            return p2 ? TrigInt(p2->stateNo) : TrigBottom();
        }
        case kTrigStateType:
            return TrigInt(t->stateType);
        case kTrigP2StateType: {
            Player* p2 = TrigP2(c);
            return p2 ? TrigInt(p2->stateType) : TrigBottom();
        }
        case kTrigMoveType:
            return TrigInt(t->moveType);
        case kTrigP2MoveType: {
            Player* p2 = TrigP2(c);
            return p2 ? TrigInt(p2->moveType) : TrigBottom();
        }
        case 47:
            return TrigInt(t->ctrl);
        case kTrigHitDefAttr:
            return HitDefAttr(c);
        case 51: {
            // In C++ the remainder takes the sign of the dividend, so -7 would stay -7; adding
            // 1000 makes it 993 and keeps the result within 0..999. Each evaluation advances the
            // match's random sequence.
            int32_t r = CharRandNextMatch() % 1000;
            return TrigInt(r < 0 ? r + 1000 : r);
        }
        case 60:
            return TrigInt(ProjCountActive(t->projectiles));
        case kTrigProjHit:
        case kTrigProjGuarded:
        case kTrigProjContact:
            return ProjContact(c);
        case kTrigP1Name:
            return NameIs(c, t, false);
        case 91:
            return NameIs(c, TrigP2(c), false);
        case 92:
            return NameIs(c, TrigP3(c), false);
        case 93:
            return NameIs(c, TrigP4(c), false);
        case kTrigAuthorName:
            return NameIs(c, t, true);
        case 95:
            return TrigInt(PlayerNumPartner(t));
        case 96:
            return TrigInt(PlayerNumEnemy(t));
        case 97:
            return TrigInt(t->id);
        case 99:
            return TrigInt(t->facing);
        case 100:
            return TrigInt(t->getHit.fall);
        case 101:
            return TrigInt(t->getHit.hitShakeTime <= 0);
        case 102:
            // The limit differs from the shake test above: a hitTime of 0 is not over yet, only a
            // negative one is.
            return TrigInt(t->getHit.hitTime < 0);
        case 103:
            if (tr->ival1 == 0) return TrigFloat(float(t->facing) * t->getHit.xVel);
            if (tr->ival1 == 1) return TrigFloat(t->getHit.yVel);
            return TrigFloat(0.0f);
        case 104:
            return TrigInt(t->hitPauseTime);
        case 105:
            return TrigInt(t->getHit.fallRecover && t->getHit.fallTime >= t->getHit.fallRecoverTime);
        case 107:
            // Palettes are stored from 0 and shown to scripts from 1.
            return TrigInt(t->palNo + 1);
        case 108:
        case kTrigWin:
        case kTrigLose:
        case 111:
            return RoundOutcome(c);
        case 112:
            return TrigInt(CharMatchOver());
        case 113:
            return TrigInt(Game ? Game->gameTime : 0);
        case 114:
            return TrigInt(CharRoundNo());
        case 115:
            return TrigInt(CharRoundState());
        case 116:
            return TrigInt(CharMatchNo());
        case 117:
            return TrigInt(t->roundsExisted);
        case 120:
            return TrigInt(t->teamSide);
        case kTrigTeamMode:
            return TeamMode(c);
        case 122:
            return IsHomeTeam(c);
        case kTrigNumExplod:
            return ExplodsOf(t, -1);
        case kTrigNumTarget:
            return TrigInt(TargetCountById(t->targets, -1));
        case kTrigGetHitVar:
            return GetHitVar(c);
        case kTrigConst:
            return Const(c);
        case 190:
            return TrigInt(TimerGetTickRate());
        case kTrigIsHelper:
            return TrigInt(t->isHelper);
        case kTrigNumHelper:
            // The same call as numhelper(0), so an id of 0 and no id at all give the same count.
            return TrigInt(HelperCount(t, 0));
        case 203:
            return DistTo(c, TrigValidParent(t), false);
        case 204:
            return DistTo(c, t->root, false);
        case 205:
            return TrigInt(t->standby);
        case 210:
            return TrigFloat(TrigUnits(c, float(GameWidth())));
        case 211:
            return TrigFloat(TrigUnits(c, float(GameHeight())));
        case 300:
            return TrigFloat(kPi);
        case 301:
            return TrigFloat(kE);
        case kTrigIfElse:
            *raw = true;
            return IfElse();
        case kTrigLog:
            return Log(c);
        case 328:
        case 329:
        case 330:
            *raw = true;
            return RawMath(c, code);
        case kTrigCond:
            *raw = true;
            return CondValue(c);
        default:
            break;
    }
    // The gap between the two ranges is deliberate to keep: 328 to 330 were answered in the switch
    // because they preserve the argument's type, which FloatMath would turn into float.
    if ((code >= 320 && code <= 327) || (code >= 349 && code <= 351)) return FloatMath(c, code);
    if (code >= 331 && code <= 348) return IntFunction(c, code);
    *known = false;
    return TrigBottom();
}
