// Evaluating a HitDefSpec for a player into a run-time hit definition.
#include "character/char/chardata.h"
#include "character/fight/hitdef_runtime.h"
#include "character/player/player.h"
#include "character/script/expr_eval.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/state_owner.h"
#include "services/core/error.h"
#include "services/core/util.h"

namespace {

// Turns the compiled expressions of a HitDefSpec into plain numbers for one player, so that the
// HitDefRuntime holds the values as they stood when the definition was applied. SCtrlHitDefApply
// fills the record field by field through the small evaluators here, and copies flags and type
// codes that parsing had already settled. Out-of-range numbers are warned about and replaced
// rather than failing the call. Some steps adjust values stored earlier in the same pass, such as
// the chain ids, the hit flags and forceStand, so the order of the assignments matters.
int32_t Int(Player* p, const Expr& e) {
    return ExprEvalInt(p, &e, 1);
}
float Float(Player* p, const Expr& e) {
    return ExprEvalFloat(p, &e);
}
int32_t Bool(Player* p, const Expr& e) {
    // A negative result counts as true as well: -1 gives 1.
    return Int(p, e) != 0 ? 1 : 0;
}
// Below floor the value is warned about and replaced.
int32_t AtLeast(Player* p, const Expr& e, int32_t floor, int32_t replacement, const char* warning) {
    // Evaluated once, so the value tested is the value returned.
    int32_t v = Int(p, e);
    if (v >= floor) return v;
    WarnPlayer(p, warning);
    // The replacement need not be the floor: a fallRecoverTime of -3 becomes 4, not 0.
    return replacement;
}
int32_t Sign(int32_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

int SCtrlHitDefApply(const HitDefSpec* spec, HitDefRuntime* h, Player* p) {
    const HitDefSpec& s = *spec;
    // A player without character data is treated like a character from before 1.0.
    bool old = !p->charData || p->charData->engineVersion < kVersion1_0;
    bool reversal = s.reversalAttr != 0;

    h->affectTeam = s.affectTeam;
    h->attr = s.attr;
    h->reversalAttr = s.reversalAttr;

    h->id = AtLeast(p, s.id, 0, 0, "assigned negative hitID");
    h->chainId = AtLeast(p, s.chainId, -1, -1, "specified negative chainID");
    h->noChainId1 = AtLeast(p, s.noChainId1, -1, -1, "specified negative nochainID");
    h->noChainId2 = AtLeast(p, s.noChainId2, -1, -1, "specified negative nochainID2");
    // A chainId that is also excluded contradicts itself, so the whole set is dropped: chainId 5
    // with exclusions 7 and 5 leaves three times -1, and the 7 is lost too. The test for -1 comes
    // first because the unset ids are equal to each other.
    if (h->chainId != -1 && (h->chainId == h->noChainId1 || h->chainId == h->noChainId2))
        h->chainId = h->noChainId1 = h->noChainId2 = -1;

    h->kill = Bool(p, s.kill);
    h->guardKill = Bool(p, s.guardKill);
    h->fallKill = Bool(p, s.fallKill);
    h->hitOnce = Bool(p, s.hitOnce);
    h->juggleCost = AtLeast(p, s.airJuggle, -1, -1, "illegal juggle points");

    h->damageHit = Int(p, s.damageHit);
    h->damageGuard = Int(p, s.damageGuard);
    // The power defaults are products with a float factor: no truncation warning.
    h->getPowerHit = ExprEvalInt(p, &s.getPowerHit, 0);
    h->getPowerGuard = ExprEvalInt(p, &s.getPowerGuard, 0);
    h->givePowerHit = ExprEvalInt(p, &s.givePowerHit, 0);
    h->givePowerGuard = ExprEvalInt(p, &s.givePowerGuard, 0);

    h->p2ShakeTime = AtLeast(p, s.p2ShakeTime, 0, 0, "specified negative p2shaketime");
    h->p1PauseTime = AtLeast(p, s.p1PauseTime, 0, 0, "specified negative pausetime");
    // Old characters pause one tick less: 8 is stored as 7, while 0 stays 0. A reversal keeps its
    // full time.
    if (old && !reversal && h->p1PauseTime > 0) --h->p1PauseTime;

    h->numHits = Int(p, s.numHits);
    h->hitSoundGroup = AtLeast(p, s.hitSoundGroup, -1, -1, "specified illegal sound group");
    h->hitSoundNumber = AtLeast(p, s.hitSoundNumber, -1, -1, "specified illegal sound no");
    h->hitSoundCommon = s.hitSoundCommon;
    h->guardSoundGroup = AtLeast(p, s.guardSoundGroup, -1, -1, "specified illegal gsound group");
    h->guardSoundNumber = AtLeast(p, s.guardSoundNumber, -1, -1, "specified illegal gsound no");
    h->guardSoundCommon = s.guardSoundCommon;

    h->guardFlag = s.guardFlag;
    h->hitFlag = s.hitFlag;
    h->priority = AtLeast(p, s.priority, 0, 0, "specified negative hit priority");
    h->priorityType = s.priorityType;

    h->p1StateNo = AtLeast(p, s.p1StateNo, -1, -1, "specified negative p1stateno");
    h->p2StateNo = AtLeast(p, s.p2StateNo, -1, -1, "specified negative p2stateno");
    h->p2GetP1State = Bool(p, s.p2GetP1State);
    // Written only when the flag is set; otherwise the owner field keeps what it held before the
    // call.
    if (h->p2GetP1State) StateGetOwner(p, &h->p2GetP1StateOwner);

    // -1 is accepted as it is; anything lower becomes 1.
    h->snapBindTime = AtLeast(p, s.snapBindTime, -1, 1, "specified illegal p2bindtime");

    h->p1SprPriority = Int(p, s.p1SprPriority);
    h->p2SprPriority = Int(p, s.p2SprPriority);
    h->animType = s.animType;
    h->forceStand = Bool(p, s.forceStand);
    h->forceNoFall = Bool(p, s.forceNoFall);

    // Fall has no field of its own but is a bit in hitFlag, so this must come after the plain
    // assignment of hitFlag above, which would wipe it.
    if (Int(p, s.fall) != 0) h->hitFlag |= kHitFlagFall;

    h->fallDamage = Int(p, s.fallDamage);
    h->fallAnimType = s.fallAnimType;
    h->fallXVelocity = Float(p, s.fallXVelocity);
    h->fallYVelocity = Float(p, s.fallYVelocity);
    h->fallRecover = Bool(p, s.fallRecover);
    h->fallRecoverTime = AtLeast(p, s.fallRecoverTime, 0, 4, "specified negative recovertime");

    // -2 is what the parser presets for a missing key, so it has to pass without a warning.
    h->sparkNo = AtLeast(p, s.sparkNo, -2, -2, "illegal spark no");
    h->sparkNoOwn = s.sparkNoOwn;
    h->guardSparkNo = AtLeast(p, s.guardSparkNo, -2, -2, "illegal gspark no");
    h->guardSparkNoOwn = s.guardSparkNoOwn;
    h->sparkX = Int(p, s.sparkX);
    h->sparkY = Int(p, s.sparkY);

    h->p1FacingTurn = Int(p, s.p1Facing) < 0 ? 1 : 0;
    h->p1GetP2Facing = Sign(Int(p, s.p1GetP2Facing));
    // A nonzero p1GetP2Facing takes precedence and cancels the turn asked for by p1Facing.
    if (h->p1GetP2Facing != 0) h->p1FacingTurn = 0;

    h->minDistX = Int(p, s.minDistX);
    h->minDistY = Int(p, s.minDistY);
    h->maxDistX = Int(p, s.maxDistX);
    h->maxDistY = Int(p, s.maxDistY);
    h->p2Facing = Int(p, s.p2Facing);
    // Not clamped to the nearest end: 2 becomes 0, not 1.
    if (h->p2Facing < -1 || h->p2Facing > 1) {
        WarnPlayer(p, "Illegal p2facing parameter");
        h->p2Facing = 0;
    }

    h->groundType = s.groundType;
    h->groundHitTime = AtLeast(p, s.groundHitTime, 0, 0, "negative ground.p2hittime");
    h->groundSlideTime = AtLeast(p, s.groundSlideTime, 0, 0, "negative ground.p2slidetime");
    h->groundVelocityX = Float(p, s.groundVelocityX);
    h->groundVelocityY = Float(p, s.groundVelocityY);
    // A ground hit with vertical velocity forces standing unless the forcestand key was written. A
    // y velocity of -6 without the key gives 1, while an explicit forcestand of 0 stays 0. This
    // overrides the value stored earlier, so it has to follow it.
    if (h->groundVelocityY != 0.0f && !s.forceStandGiven) h->forceStand = 1;
    h->groundCornerPushVelOff = Float(p, s.groundCornerPushVelOff);

    h->airType = s.airType;
    h->airAnimType = s.airAnimType;
    h->airHitTime = AtLeast(p, s.airHitTime, 0, 0, "negative air.p2hittime");
    // Kept as a whole number, not reduced to 0 or 1 like downBounce.
    h->airFall = FloatToIntSat(Float(p, s.airFall));
    h->airVelocityX = Float(p, s.airVelocityX);
    h->airVelocityY = Float(p, s.airVelocityY);
    h->airCornerPushVelOff = Float(p, s.airCornerPushVelOff);

    h->downBounce = Bool(p, s.downBounce);
    h->downHitTime = AtLeast(p, s.downHitTime, 0, 0, "negative down.p2hittime");
    h->downVelocityX = Float(p, s.downVelocityX);
    h->downVelocityY = Float(p, s.downVelocityY);
    h->downCornerPushVelOff = Float(p, s.downCornerPushVelOff);

    h->guardVelocity = Float(p, s.guardVelocity);
    h->guardHitTime = AtLeast(p, s.guardHitTime, 0, 0, "negative guard.p2hittime");
    h->guardSlideTime = AtLeast(p, s.guardSlideTime, 0, 0, "negative guard.p2slidetime");
    h->guardCtrlTime = AtLeast(p, s.guardCtrlTime, 0, 0, "negative guard.p2ctrltime");
    h->guardDist = Int(p, s.guardDist);
    h->guardP2ShakeTime = AtLeast(p, s.guardP2ShakeTime, 0, 0, "negative guard.p2shaketime");
    h->guardP1PauseTime = AtLeast(p, s.guardP1PauseTime, 0, 0, "negative guard.p1pausetime");
    // The same shortening as for p1PauseTime, but applied to reversals too.
    if (old && h->guardP1PauseTime > 0) --h->guardP1PauseTime;
    h->guardCornerPushVelOff = Float(p, s.guardCornerPushVelOff);

    h->airGuardVelocityX = Float(p, s.airGuardVelocityX);
    h->airGuardVelocityY = Float(p, s.airGuardVelocityY);
    h->airGuardCtrlTime = AtLeast(p, s.airGuardCtrlTime, 0, 0, "negative airguard.p2ctrltime");
    h->airGuardCornerPushVelOff = Float(p, s.airGuardCornerPushVelOff);
    h->yAccel = Float(p, s.yAccel);

    // The parser fixes the target to the player, so the effect lands in the record's own palFx.
    SCtrlPalFxApply(&h->palFx, &s.palFx, p);
    SCtrlEnvShakeApply(p, &s.envShake, &h->envShake);
    SCtrlEnvShakeApply(p, &s.fallEnvShake, &h->fallEnvShake);
    return 1;
}
