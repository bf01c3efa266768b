// Reading the keys of a HitDef or ReversalDef group into a HitDefSpec. Keys
// whose default is another key's value get a copy of that key's compiled
// expression, so they follow it when evaluated.
#include <initializer_list>
#include <string_view>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/script/trigger_table.h"
#include "character/script_private.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/text/parser.h"

namespace {

// Fills a HitDefSpec from the keys of one controller group, compiling values into expressions that
// are evaluated later for a player. HitDefReader runs a fixed series of steps, and the first one
// that fails ends the parse with 0. The recurring pattern is to preset a field with a constant or
// a copy of a related key, then compile the key's own text over it if present. Since presets are
// taken from fields already read, the order of the steps and of the keys within them decides the
// defaults. SCtrlHitDefFree releases the expressions, including those left behind by a parse that
// failed midway.
constexpr float kGuardCornerPushMul = 1.3f;
// Presets airguard.velocity from air.velocity: -4, -6 gives -6, -3.
constexpr float kAirGuardVelMulX = 1.5f;
constexpr float kAirGuardVelMulY = 0.5f;
constexpr float kFallYVelocity = -4.5f;  // for a 320-wide screen

// Reads one group; each step fails the whole parse.
class HitDefReader {
public:
    HitDefReader(TextParser* parser, HitDefSpec* spec, CharData* charData)
        : parser_(parser), s_(spec), cd_(charData) {}

    int Read(int reversal);

private:
    const char* Value(std::string_view key) { return TPGetValue(parser_, key); }
    bool Int(std::string_view key, Expr* e, int32_t value) {
        return SCtrlReadIntExpr(key, parser_, e, cd_, value) != 0;
    }
    bool Float(std::string_view key, Expr* e, float value) {
        return SCtrlReadFloatExpr(key, parser_, e, cd_, value) != 0;
    }
    // Compiles the key over what e holds (a preset copy of another key).
    bool Over(std::string_view key, Expr* e, int type) {
        // Type is 1 for the whole-number keys and 2 for the velocities. For a missing key the
        // compile has no text to work on, and SCtrlKeyFailed decides from the null value whether
        // that is an error.
        return ExprCompile(Value(key), e, cd_, nullptr, type) != 0 || SCtrlKeyFailed(key, Value(key));
    }
    bool Copy(Expr* to, const Expr* from) { return ExprCopy(to, from) != 0; }
    bool CopyScaled(Expr* to, const Expr* from, float factor);
    // Values of a list key over the outputs' presets: false when the key
    // gives none or leaves text unread. count receives how many it gave.
    template <class... E>
    bool Args(std::string_view key, const char* format, int* count, E... outputs) {
        *count = 0;
        const char* value = Value(key);
        // A missing key is no error: the presets stay and count is 0, which callers use to tell
        // given values from presets.
        if (!value) return true;
        const char* end = nullptr;
        *count = ExprParseArgs(value, format, cd_, &end, outputs...);
        // Fewer values than the format allows are accepted, so "damage = 30" leaves the second
        // output at its preset. The count is tested first, so end is read only once at least one
        // value was parsed.
        return (*count >= 1 && *end == 0) || SCtrlKeyFailed(key, value);
    }
    // "x[, y]" where either may be the letter n (unset).
    bool Velocity(std::string_view key, Expr* x, Expr* y);
    // A type value by its first letter: out gets the letter's code (left
    // as it is without the key); false for another letter.
    bool Letter(std::string_view key, const char* letters, const int32_t* codes, int32_t* out,
                const char* message);
    bool Attr(std::string_view key, int32_t* out, const char* message, bool required);

    bool ReadIdsAndDamage();
    bool ReadSoundsAndFlags();
    bool ReadStatesAndDistances();
    bool ReadFallAndSparks();
    bool ReadMotion();
    bool ReadTypes();

    TextParser* parser_;
    HitDefSpec* s_;
    CharData* cd_;
};

// The letter must stand alone, followed by the end, a comma or a space. Otherwise an expression
// that merely begins with n, such as a trigger name, would be taken for the marker.
bool IsUnsetLetter(const char* p) {
    if (ToLowerAscii(static_cast<unsigned char>(*p)) != 'n') return false;
    char next = p[1];
    return next == 0 || next == ',' || IsSpaceAscii(static_cast<unsigned char>(next));
}

// The factor is read while parsing and multiplied into the expression, so a later change of the
// settings does not reach groups already read. Without a Game the built-in defaults apply.
float LifeToPowerMul(bool attack) {
    if (!Game) return attack ? kDefaultAttackLifeToPowerMul : kDefaultGetHitLifeToPowerMul;
    return attack ? Game->settings.attackLifeToPowerMul : Game->settings.getHitLifeToPowerMul;
}

// Only a constant marker is recognised; a compiled formula goes through the multiplication
// whatever it would evaluate to.
bool HitDefReader::CopyScaled(Expr* to, const Expr* from, float factor) {
    // The unset marker stays unset rather than overflowing.
    if (from->count == -1 && ExprInlineKind(*from) == kExprFloat && from->code.f == kSCtrlUnset) {
        ExprSetFloat(to, kSCtrlUnset);
        return true;
    }
    // The factor is applied to the copy, so the source key keeps its own value: a guard.velocity
    // of -5 scaled by 1.3 gives -6.5 here and stays -5 there.
    if (!Copy(to, from)) return false;
    ExprMulConst(to, factor);
    return true;
}

// Walks the text by hand because the letter n is not an expression. For "n, -3" x gets the unset
// marker, the comma is skipped and y is compiled from -3. For "-4" the text ends after x, and y
// keeps its preset.
bool HitDefReader::Velocity(std::string_view key, Expr* x, Expr* y) {
    const char* value = Value(key);
    if (!value) return true;
    const char* p = ScanSkipSpace(value);
    for (Expr* out : {x, y}) {
        // Tested before compiling, so a lone n is not handed to the expression compiler.
        if (IsUnsetLetter(p)) {
            ExprSetFloat(out, kSCtrlUnset);
            ++p;
        } else if (!ExprCompile(p, out, cd_, &p, 2)) {
            break;
        }
        p = ScanSkipSpace(p);
        // The end of the text is good after either value, which makes y optional.
        if (*p == 0) return true;
        // Only a comma between x and y lets the loop go on; a third value as in "1, 2, 3" ends up
        // in the failure below.
        if (*p != ',' || out == y) break;
        p = ScanSkipSpace(p + 1);
    }
    return SCtrlKeyFailed(key, value);
}

// The letters and codes run in parallel, so a new letter needs its code at the same index.
bool HitDefReader::Letter(std::string_view key, const char* letters, const int32_t* codes, int32_t* out,
                          const char* message) {
    const char* value = Value(key);
    if (!value) return true;
    // Case and anything after the first letter are ignored: "Heavy" and "h" mean the same. An
    // empty value matches no letter and fails.
    int c = ToLowerAscii(static_cast<unsigned char>(*ScanSkipSpace(value)));
    for (int i = 0; c != 0 && letters[i]; ++i) {
        if (letters[i] == c) {
            *out = codes[i];
            return true;
        }
    }
    ErrorMessage.Set(message);
    return false;
}

bool HitDefReader::Attr(std::string_view key, int32_t* out, const char* message, bool required) {
    const char* value = Value(key);
    // A missing optional key leaves out untouched. Later steps read s.attr regardless, so the spec
    // must arrive with defined contents.
    if (!value) {
        if (required) ErrorMessage.Set("Missing reversal.attr parameter");
        return !required;
    }
    int32_t bits = SCtrlParseHitAttr(value, nullptr);
    // A negative result means the text was rejected; valid attribute bits are zero or more.
    if (bits < 0) {
        // The message serves as the format, so it needs exactly one %s for the value.
        ErrorMessage.Printf(message, value);
        return false;
    }
    *out = bits;
    return true;
}

// Comes first among the group's steps because attr decides defaults here and in ReadMotion.
bool HitDefReader::ReadIdsAndDamage() {
    HitDefSpec& s = *s_;
    static constexpr int32_t kTeams[] = {kAffectTeamBoth, kAffectTeamEnemy, kAffectTeamOwn};
    s.affectTeam = kAffectTeamEnemy;
    if (!Letter("affectteam", "bef", kTeams, &s.affectTeam, "Invalid affectteam value")) return false;
    if (!Attr("attr", &s.attr, "Invalid attr: %s", false)) return false;
    int n;
    // Preset before Args, since nochainid may give only one of the two ids or be missing.
    ExprSetInt(&s.noChainId1, -1);
    ExprSetInt(&s.noChainId2, -1);
    if (!Int("id", &s.id, 0) || !Int("chainid", &s.chainId, -1) ||
        !Args("nochainid", "ii", &n, &s.noChainId1, &s.noChainId2))
        return false;
    if (!Int("kill", &s.kill, 1) || !Int("guard.kill", &s.guardKill, 1) || !Int("fall.kill", &s.fallKill, 1))
        return false;
    // Throws hit once by default, other attacks do not; this relies on attr having been read
    // above.
    if (!Int("hitonce", &s.hitOnce, (s.attr & kAttrThrowBits) ? 1 : 0) ||
        !Int("air.juggle", &s.airJuggle, -1))
        return false;
    ExprSetInt(&s.damageHit, 0);
    ExprSetInt(&s.damageGuard, 0);
    if (!Args("damage", "ii", &n, &s.damageHit, &s.damageGuard)) return false;
    // Power: hit from the damage, guard half the hit unless given.
    struct PowerKey {
        const char* key;
        Expr* hit;
        Expr* guard;
        bool attack;
    };
    for (const PowerKey& k : {PowerKey{"getpower", &s.getPowerHit, &s.getPowerGuard, true},
                              PowerKey{"givepower", &s.givePowerHit, &s.givePowerGuard, false}}) {
        // The hit power starts as a scaled copy of the damage expression, so it follows damage
        // computed at run time. With a factor of 0.5, a damage of 40 gives 20 for the hit and 10
        // for the guard.
        if (!CopyScaled(k.hit, &s.damageHit, LifeToPowerMul(k.attack))) return false;
        // Gives Args a defined value to write over; it survives only if the second value was to be
        // given and is replaced below otherwise.
        ExprSetInt(k.guard, 0);
        if (!Args(k.key, "ii", &n, k.hit, k.guard)) return false;
        // Tests the count, not the value, so an explicit zero holds: "30" gives a guard power of
        // 15, while "30, 0" keeps 0.
        if (n < 2) {
            if (!Copy(k.guard, k.hit)) return false;
            ExprHalve(k.guard);
        }
    }
    ExprSetInt(&s.p1PauseTime, 0);
    ExprSetInt(&s.p2ShakeTime, 0);
    if (!Args("pausetime", "ii", &n, &s.p1PauseTime, &s.p2ShakeTime)) return false;
    // Copied once pausetime is final. With pausetime 8, 10 and guard.pausetime 5, only the first
    // value is replaced and the guard times are 5, 10.
    if (!Copy(&s.guardP1PauseTime, &s.p1PauseTime) || !Copy(&s.guardP2ShakeTime, &s.p2ShakeTime))
        return false;
    if (!Args("guard.pausetime", "ii", &n, &s.guardP1PauseTime, &s.guardP2ShakeTime)) return false;
    return Int("numhits", &s.numHits, 1);
}

bool HitDefReader::ReadSoundsAndFlags() {
    HitDefSpec& s = *s_;
    struct SoundKey {
        const char* key;
        Expr* group;
        Expr* number;
        int32_t* common;
    };
    for (const SoundKey& k :
         {SoundKey{"hitsound", &s.hitSoundGroup, &s.hitSoundNumber, &s.hitSoundCommon},
          SoundKey{"guardsound", &s.guardSoundGroup, &s.guardSoundNumber, &s.guardSoundCommon}}) {
        // A group of -1 is the lowest value the evaluator accepts without a warning.
        ExprSetInt(k.group, -1);
        ExprSetInt(k.number, 0);
        *k.common = 1;
        if (!SCtrlReadFSIntPair(k.key, parser_, k.common, k.group, k.number, cd_)) return false;
    }
    const char* guardFlag = Value("guardflag");
    // Without the key no guard bits are set, whereas a missing hitflag below falls back to a
    // default text that goes through the same parser.
    s.guardFlag = guardFlag ? SCtrlParseHitFlag(guardFlag) : 0;
    const char* hitFlag = Value("hitflag");
    s.hitFlag = SCtrlParseHitFlag(hitFlag ? hitFlag : "MAF");

    ExprSetInt(&s.priority, 4);
    s.priorityType = kPriorityHit;
    if (const char* value = Value("priority")) {
        const char* end = nullptr;
        // The format lets parsing stop at the comma, so the type letter behind it can be read by
        // hand. "4, Miss" gives 4 with end at the comma, then the letter m.
        if (ExprParseArgs(value, "i:,", cd_, &end, &s.priority) != 1)
            return SCtrlKeyFailed("priority", value);
        // The type is optional and stays kPriorityHit if the text ends after the number. Once
        // there is a comma, a known letter must follow.
        if (*end == ',') {
            switch (ToLowerAscii(static_cast<unsigned char>(*ScanSkipSpace(end + 1)))) {
                case 'd':
                    s.priorityType = kPriorityDodge;
                    break;
                case 'h':
                    s.priorityType = kPriorityHit;
                    break;
                case 'm':
                    s.priorityType = kPriorityMiss;
                    break;
                default:
                    ErrorMessage.Printf("Invalid priority type: %s", value);
                    return false;
            }
        } else if (*end != 0) {
            // Text after the number that does not start with a comma is an error.
            return SCtrlKeyFailed("priority", value);
        }
    }
    return true;
}

bool HitDefReader::ReadStatesAndDistances() {
    HitDefSpec& s = *s_;
    // Only the presence of the key counts, not its value: even p2stateno = -1 turns the default of
    // p2getp1state to 1.
    bool p2Given = Value("p2stateno") != nullptr;
    if (!Int("p1stateno", &s.p1StateNo, -1) || !Int("p2stateno", &s.p2StateNo, -1) ||
        !Int("p2getp1state", &s.p2GetP1State, p2Given ? 1 : 0))
        return false;
    // The shorter key is used only if p1sprpriority is missing; with neither present the default
    // of 1 applies.
    const char* p1Key = Value("p1sprpriority") ? "p1sprpriority" : "sprpriority";
    if (!Int(p1Key, &s.p1SprPriority, 1) || !Int("p2sprpriority", &s.p2SprPriority, 0)) return false;
    if (!Int("p1facing", &s.p1Facing, 0) || !Int("p1getp2facing", &s.p1GetP2Facing, 0) ||
        !Int("p2facing", &s.p2Facing, 0))
        return false;
    // Remembered apart from the value because the evaluator raises forceStand for a vertical
    // ground velocity only when the key was not written.
    s.forceStandGiven = Value("forcestand") ? 1 : 0;
    if (!Int("forcestand", &s.forceStand, 0) || !Int("forcenofall", &s.forceNoFall, 0)) return false;

    // Positions: x, y[, z], with z read and dropped before version 1.0.
    bool old = !cd_ || cd_->engineVersion < kVersion1_0;
    // Set before either branch, so coordinates that no key gives keep the unset marker.
    for (Expr* e : {&s.minDistX, &s.minDistY, &s.maxDistX, &s.maxDistY}) ExprSetInt(e, kHitDistUnset);
    ExprSetInt(&s.snapBindTime, 0);
    int n;
    // A snap pins the target to one point by making the minimum and maximum distances equal. It
    // returns from this branch, so mindist and maxdist are not read when snap is present.
    if (Value("snap")) {
        Expr x{}, y{};
        ExprSetInt(&x, kHitDistUnset);
        ExprSetInt(&y, kHitDistUnset);
        // Typed as Expr* so that it goes through the argument pack like the other outputs; it
        // marks the z value as read but not stored.
        Expr* none = nullptr;
        // The bind time sits behind z in old characters: "10, 0, 0, 5" binds for 5 there, while
        // from 1.0 on the same is written "10, 0, 5".
        bool ok = old ? Args("snap", "iiii", &n, &x, &y, none, &s.snapBindTime)
                      : Args("snap", "iii", &n, &x, &y, &s.snapBindTime);
        // Short-circuits instead of returning, so that the temporaries below are freed on failure
        // too. The distances get their own copies, which outlive x and y.
        ok = ok && Copy(&s.minDistX, &x) && Copy(&s.minDistY, &y) && Copy(&s.maxDistX, &x) &&
             Copy(&s.maxDistY, &y);
        ExprFree(&x);
        ExprFree(&y);
        return ok;
    }
    // The two-letter format has no use for the trailing null output, so both versions can share
    // one call.
    const char* format = old ? "iii" : "ii";
    Expr* none = nullptr;
    return Args("mindist", format, &n, &s.minDistX, &s.minDistY, none) &&
           Args("maxdist", format, &n, &s.maxDistX, &s.maxDistY, none);
}

bool HitDefReader::ReadFallAndSparks() {
    HitDefSpec& s = *s_;
    // Divides the default of fall.yvelocity, so a scale of 2 halves it. Missing character data or
    // a zero scale counts as 1, which avoids a division by zero.
    float scale = cd_ && cd_->coordMap.xScale != 0.0f ? cd_->coordMap.xScale : 1.0f;
    if (!Int("fall.damage", &s.fallDamage, 0) || !Float("fall.xvelocity", &s.fallXVelocity, kSCtrlUnset) ||
        !Float("fall.yvelocity", &s.fallYVelocity, CharGameScaleWidth(kFallYVelocity) / scale) ||
        !Int("fall.recover", &s.fallRecover, 1) || !Int("fall.recovertime", &s.fallRecoverTime, 4))
        return false;
    if (!SCtrlEnvShakeParse("fall.envshake.", &s.fallEnvShake, parser_, cd_)) return false;
    // The copy needs fall to be read first; with fall = 1 and no air.fall, airFall is 1 as well.
    if (!Int("fall", &s.fall, 0) || !Copy(&s.airFall, &s.fall) || !Over("air.fall", &s.airFall, 1))
        return false;
    struct SparkKey {
        const char* key;
        Expr* number;
        int32_t* own;
    };
    for (const SparkKey& k : {SparkKey{"sparkno", &s.sparkNo, &s.sparkNoOwn},
                              SparkKey{"guard.sparkno", &s.guardSparkNo, &s.guardSparkNoOwn}}) {
        // -2 stands for a spark number that was not given, and the evaluator lets it through.
        ExprSetInt(k.number, -2);
        // Reset for each key, so a prefix on sparkno does not carry over to guard.sparkno. The
        // spec stores the opposite sense: common 1 becomes own 0.
        int32_t common = 1;
        if (!SCtrlReadFSInt(k.key, parser_, &common, k.number, cd_)) return false;
        *k.own = common ? 0 : 1;
    }
    ExprSetInt(&s.sparkX, 0);
    ExprSetInt(&s.sparkY, 0);
    int n;
    // Without the key yaccel holds the unset marker, which the evaluator passes on as it is.
    return Args("sparkxy", "ii", &n, &s.sparkX, &s.sparkY) && Float("yaccel", &s.yAccel, kSCtrlUnset);
}

bool HitDefReader::ReadMotion() {
    HitDefSpec& s = *s_;
    int n;
    if (!Int("ground.slidetime", &s.groundSlideTime, 0) || !Int("ground.hittime", &s.groundHitTime, 0))
        return false;
    // Both components need a preset, since a velocity key may give x alone.
    ExprSetFloat(&s.groundVelocityX, 0.0f);
    ExprSetFloat(&s.groundVelocityY, 0.0f);
    ExprSetFloat(&s.airVelocityX, 0.0f);
    ExprSetFloat(&s.airVelocityY, 0.0f);
    if (!Velocity("ground.velocity", &s.groundVelocityX, &s.groundVelocityY) ||
        !Velocity("air.velocity", &s.airVelocityX, &s.airVelocityY))
        return false;
    if (!Int("air.hittime", &s.airHitTime, 20)) return false;
    // Taken after air.velocity was read, so the copies carry its values, an unset n included.
    if (!Copy(&s.downVelocityX, &s.airVelocityX) || !Copy(&s.downVelocityY, &s.airVelocityY) ||
        !Velocity("down.velocity", &s.downVelocityX, &s.downVelocityY))
        return false;
    if (!Int("down.bounce", &s.downBounce, 0) || !Int("down.hittime", &s.downHitTime, 20)) return false;

    // The order forms a chain, in which guard.ctrltime copies guard.slidetime only after that key
    // had its say. With ground.slidetime 10 and guard.slidetime 6, the control time defaults to 6,
    // not 10.
    if (!Copy(&s.guardSlideTime, &s.groundSlideTime) || !Over("guard.slidetime", &s.guardSlideTime, 1) ||
        !Copy(&s.guardHitTime, &s.groundHitTime) || !Over("guard.hittime", &s.guardHitTime, 1) ||
        !Copy(&s.guardVelocity, &s.groundVelocityX) || !Over("guard.velocity", &s.guardVelocity, 2) ||
        !Copy(&s.guardCtrlTime, &s.guardSlideTime) || !Over("guard.ctrltime", &s.guardCtrlTime, 1) ||
        !Int("guard.dist", &s.guardDist, -1))
        return false;

    // An attack made from the air does not push the attacker off by default. Otherwise the push is
    // the guard velocity times 1.3, so guard.velocity must be final by now.
    if (s.attr & kAttrStateAir) {
        ExprSetFloat(&s.groundCornerPushVelOff, 0.0f);
    } else if (!CopyScaled(&s.groundCornerPushVelOff, &s.guardVelocity, kGuardCornerPushMul)) {
        return false;
    }
    // An explicit key wins in both cases, for air attacks too.
    if (!Over("ground.cornerpush.veloff", &s.groundCornerPushVelOff, 2)) return false;
    struct Follow {
        const char* key;
        Expr* e;
    };
    // These follow the ground value after its own key was applied, so setting only
    // ground.cornerpush.veloff changes them together.
    for (const Follow& f : {Follow{"air.cornerpush.veloff", &s.airCornerPushVelOff},
                            Follow{"down.cornerpush.veloff", &s.downCornerPushVelOff},
                            Follow{"guard.cornerpush.veloff", &s.guardCornerPushVelOff}}) {
        if (!Copy(f.e, &s.groundCornerPushVelOff) || !Over(f.key, f.e, 2)) return false;
    }
    // Follows the guard value rather than the ground one, which is why it stands after the loop.
    if (!Copy(&s.airGuardCornerPushVelOff, &s.guardCornerPushVelOff) ||
        !Over("airguard.cornerpush.veloff", &s.airGuardCornerPushVelOff, 2))
        return false;
    // Read as plain numbers through Args, without the letter n that the other velocity pairs
    // accept. An unset air velocity still carries over, because CopyScaled keeps the marker.
    if (!CopyScaled(&s.airGuardVelocityX, &s.airVelocityX, kAirGuardVelMulX) ||
        !CopyScaled(&s.airGuardVelocityY, &s.airVelocityY, kAirGuardVelMulY) ||
        !Args("airguard.velocity", "ff", &n, &s.airGuardVelocityX, &s.airGuardVelocityY))
        return false;
    // Relies on guard.ctrltime from above, so a lone guard.slidetime reaches the air guard as
    // well.
    return Copy(&s.airGuardCtrlTime, &s.guardCtrlTime) && Over("airguard.ctrltime", &s.airGuardCtrlTime, 1);
}

// The types are fixed codes rather than expressions, so a plain assignment is enough to pass a
// default on.
bool HitDefReader::ReadTypes() {
    HitDefSpec& s = *s_;
    // In the order of kAnimLetters: u is up and d is diagonally up.
    static constexpr int32_t kAnimTypes[] = {kAnimTypeLight, kAnimTypeMedium, kAnimTypeHard,
                                             kAnimTypeBack,  kAnimTypeUp,     kAnimTypeDiagUp};
    static constexpr const char* kAnimLetters = "lmhbud";
    s.animType = kAnimTypeLight;
    if (!Letter("animtype", kAnimLetters, kAnimTypes, &s.animType, "Invalid animtype")) return false;
    // Set after animtype was read, so the air animation follows it.
    s.airAnimType = s.animType;
    if (!Letter("air.animtype", kAnimLetters, kAnimTypes, &s.airAnimType, "Invalid air.animtype"))
        return false;
    // Only the two upward air types carry over to the fall; others give back. An air.animtype of
    // hard thus falls as back, not hard.
    bool upward = s.airAnimType == kAnimTypeUp || s.airAnimType == kAnimTypeDiagUp;
    s.fallAnimType = upward ? s.airAnimType : kAnimTypeBack;
    if (!Letter("fall.animtype", kAnimLetters, kAnimTypes, &s.fallAnimType, "Invalid fall.animtype"))
        return false;
    static constexpr int32_t kHitTypes[] = {kHitTypeHigh, kHitTypeLow, kHitTypeNone, kHitTypeTrip};
    s.groundType = kHitTypeHigh;
    if (!Letter("ground.type", "hlnt", kHitTypes, &s.groundType, "Invalid ground.type")) return false;
    // The air type follows the ground type given by the key, or high without one.
    s.airType = s.groundType;
    return Letter("air.type", "hlnt", kHitTypes, &s.airType, "Invalid air.type");
}

// A reversal must name the attributes it answers to, so a missing reversal.attr fails before
// anything else is read. On failure nothing is released here: the expressions compiled so far stay
// in the spec.
int HitDefReader::Read(int reversal) {
    if (reversal && !Attr("reversal.attr", &s_->reversalAttr, "Invalid reversal.attr: %s", true)) return 0;
    if (!ReadIdsAndDamage() || !ReadSoundsAndFlags() || !ReadStatesAndDistances() || !ReadFallAndSparks() ||
        !ReadMotion() || !ReadTypes())
        return 0;
    // The target is not read from a key in this function; the evaluator depends on this value to
    // fill the hit definition's own effect.
    s_->palFx.target = kPalFxTargetPlayer;
    return SCtrlPalFxParse(&s_->palFx, parser_, cd_, 1) &&
           SCtrlEnvShakeParse("envshake.", &s_->envShake, parser_, cd_);
}

}  // namespace

// The reader lives only for this call and owns nothing. The caller keeps the spec and has to
// release it with SCtrlHitDefFree, after a 0 as well.
int SCtrlHitDefParse(TextParser* parser, HitDefSpec* spec, CharData* charData, int reversal) {
    return HitDefReader(parser, spec, charData).Read(reversal);
}

void SCtrlHitDefFree(HitDefSpec* spec) {
    // Null is accepted and does nothing.
    if (!spec) return;
    HitDefSpec& s = *spec;
    // Lists the expressions by hand, so one newly added to the spec must be added here too, or
    // what it holds is not released. Copied defaults are listed beside their sources because they
    // are expressions of their own.
    for (Expr* e : {&s.id,
                    &s.chainId,
                    &s.noChainId1,
                    &s.noChainId2,
                    &s.kill,
                    &s.guardKill,
                    &s.fallKill,
                    &s.hitOnce,
                    &s.airJuggle,
                    &s.damageHit,
                    &s.damageGuard,
                    &s.getPowerHit,
                    &s.getPowerGuard,
                    &s.givePowerHit,
                    &s.givePowerGuard,
                    &s.p2ShakeTime,
                    &s.p1PauseTime,
                    &s.numHits,
                    &s.hitSoundGroup,
                    &s.hitSoundNumber,
                    &s.guardSoundGroup,
                    &s.guardSoundNumber,
                    &s.priority,
                    &s.p1StateNo,
                    &s.p2StateNo,
                    &s.p2GetP1State,
                    &s.snapBindTime,
                    &s.p1SprPriority,
                    &s.p2SprPriority,
                    &s.forceStand,
                    &s.forceNoFall,
                    &s.fallDamage,
                    &s.fallXVelocity,
                    &s.fallYVelocity,
                    &s.fallRecover,
                    &s.fallRecoverTime,
                    &s.fall,
                    &s.sparkNo,
                    &s.guardSparkNo,
                    &s.sparkX,
                    &s.sparkY,
                    &s.p1Facing,
                    &s.p1GetP2Facing,
                    &s.minDistX,
                    &s.minDistY,
                    &s.maxDistX,
                    &s.maxDistY,
                    &s.p2Facing,
                    &s.groundHitTime,
                    &s.groundSlideTime,
                    &s.groundVelocityX,
                    &s.groundVelocityY,
                    &s.groundCornerPushVelOff,
                    &s.airHitTime,
                    &s.airFall,
                    &s.airVelocityX,
                    &s.airVelocityY,
                    &s.airCornerPushVelOff,
                    &s.downBounce,
                    &s.downHitTime,
                    &s.downVelocityX,
                    &s.downVelocityY,
                    &s.downCornerPushVelOff,
                    &s.guardVelocity,
                    &s.guardHitTime,
                    &s.guardSlideTime,
                    &s.guardCtrlTime,
                    &s.guardDist,
                    &s.guardP2ShakeTime,
                    &s.guardP1PauseTime,
                    &s.guardCornerPushVelOff,
                    &s.airGuardVelocityX,
                    &s.airGuardVelocityY,
                    &s.airGuardCtrlTime,
                    &s.airGuardCornerPushVelOff,
                    &s.yAccel})
        ExprFree(e);
    // The nested records know their own expressions and are released through their own functions.
    SCtrlEnvShakeFree(&s.fallEnvShake);
    SCtrlPalFxFree(&s.palFx);
    SCtrlEnvShakeFree(&s.envShake);
}
