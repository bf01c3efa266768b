/*
 * Fills the CharConstants of a character, and its victory quotes, from the groups of an opened
 * text file. CharLoadConstants runs one loader per group and stops at the first that fails, with
 * the reason in ErrorMessage; only the quotes may be missing. Each loader selects its group,
 * presets defaults where it has them, and then lets the keys of the file replace them, so presets
 * have to stand before the reads. Defaults that are lengths or speeds pass through Reader, which
 * converts them to the character's own coordinates, while values from the file are stored
 * unscaled.
 */
#include "character/char/constants.h"

#include <cstdio>

#include "character/char/chardata.h"
#include "character/imports.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/text/parser.h"

namespace {

// Pairs the parser with the scale for the loaders. The key readers drop the parser's found-or-not
// result, so they suit optional keys only; required keys call TPGetInt or TPGetFloat directly and
// check the answer.
struct Reader {
    TextParser* p;
    float scale;  // the character's coordinate scale

    // A default given for a 320-wide screen, in the character's units.
    float Scaled(float v) const { return CharGameScaleWidth(v) / scale; }
    // Dividing by the scale means that a character with scale 0.5 gets twice the number
    // CharGameScaleWidth returns.
    int32_t ScaledInt(float v) const { return FloatToIntSat(double(Scaled(v))); }

    void Int(const char* key, int32_t* out) const { TPGetInt(p, key, out); }
    void Float(const char* key, float* out) const { TPGetFloat(p, key, out); }
    void IntPair(const char* key, int32_t* x, int32_t* y) const { TPScan(p, key, "%i,%i", x, y); }
    void FloatPair(const char* key, float* x, float* y) const { TPScan(p, key, "%f,%f", x, y); }
};

int Fail(const char* message) {
    ErrorMessage.Set(message);
    return 0;
}

// Prints nothing while there is no game or no console. The format has to take a string and then an
// integer, in that order.
void ConsoleNote(const char* format, const char* name, int32_t value) {
    if (Game && Game->console) TextRingPrintf(Game->console, format, name, value);
}

int LoadData(const Reader& r, CharData* cd, CharConstants& c) {
    if (TPSelectGroup(r.p, "Data") < 0) return Fail("Can't access Data");
    float defenceUp = 0.0f;
    // All six keys are required. The chain stops at the first one missing, and the fields read
    // before it keep their new values.
    bool ok = TPGetInt(r.p, "life", &c.dataLife) && TPGetInt(r.p, "attack", &c.dataAttack) &&
              TPGetInt(r.p, "defence", &c.dataDefence) && TPGetFloat(r.p, "fall.defence_up", &defenceUp) &&
              TPGetInt(r.p, "liedown.time", &c.dataLiedownTime) &&
              TPGetInt(r.p, "airjuggle", &c.dataAirJuggle);
    if (!ok) return Fail("Can't load Data constants");
    // The volume belongs to the character itself, not to its constants.
    r.Int("volume", &cd->volume);
    // These defaults are in place before the optional reads below, which overwrite them only
    // through a key in the file.
    c.dataPower = 3000;
    c.dataKoEcho = 1;
    c.dataIntPersistIndex = 60;
    c.dataFloatPersistIndex = 40;
    r.Int("power", &c.dataPower);
    r.Int("sparkno", &c.dataSparkNo);
    r.Int("guard.sparkno", &c.dataGuardSparkNo);
    r.Int("ko.echo", &c.dataKoEcho);
    r.Int("IntPersistIndex", &c.dataIntPersistIndex);
    r.Int("FloatPersistIndex", &c.dataFloatPersistIndex);
    // The defence divides every damage the character takes: below 1 it
    // would divide by zero or heal, so it is taken as 1. A fall.defence_up
    // of -100 or less would likewise divide by zero or turn the multiplier
    // negative: the fall then changes nothing.
    if (c.dataDefence < 1) {
        ConsoleNote("Warning: %s: defence %i is below 1, 1 is used\n", cd->name, c.dataDefence);
        c.dataDefence = 1;
    }
    // Turns a percentage into a factor: 0 gives 1.0, 50 gives 100 / 150, about 0.67, and -50 gives
    // 2.0. A NaN fails the comparison and also ends up as 1.0.
    c.dataFallDefenceMul = defenceUp > -100.0f ? 100.0f / (defenceUp + 100.0f) : 1.0f;
    // Keeps the index within 0 to 60, whatever the file says: -5 becomes 0 and 75 becomes 60. The
    // float index below is held to 0 to 40 in the same way.
    c.dataIntPersistIndex = c.dataIntPersistIndex < 0    ? 0
                            : c.dataIntPersistIndex > 60 ? 60
                                                         : c.dataIntPersistIndex;
    c.dataFloatPersistIndex = c.dataFloatPersistIndex < 0    ? 0
                              : c.dataFloatPersistIndex > 40 ? 40
                                                             : c.dataFloatPersistIndex;
    return 1;
}

int LoadSize(const Reader& r, CharConstants& c) {
    if (TPSelectGroup(r.p, "Size") < 0) return Fail("Can't access Size constants");
    // The two drawing scales are plain factors and stay unscaled; the distances below go through
    // ScaledInt.
    c.sizeXScale = 1.0f;
    c.sizeYScale = 1.0f;
    c.sizeAttackDist = r.ScaledInt(160);
    c.sizeProjAttackDist = r.ScaledInt(90);
    c.sizeAttackZWidthFront = r.ScaledInt(4);
    c.sizeAttackZWidthBack = r.ScaledInt(4);
    c.sizeHeight = r.ScaledInt(60);
    c.sizeHeadPosX = r.ScaledInt(-5);
    c.sizeHeadPosY = r.ScaledInt(-90);
    c.sizeMidPosX = r.ScaledInt(-5);
    c.sizeMidPosY = r.ScaledInt(-60);
    // The four widths have no default, so a file without one of them fails to load.
    bool ok = TPGetInt(r.p, "ground.back", &c.sizeGroundBack) &&
              TPGetInt(r.p, "ground.front", &c.sizeGroundFront) &&
              TPGetInt(r.p, "air.back", &c.sizeAirBack) && TPGetInt(r.p, "air.front", &c.sizeAirFront);
    if (!ok) return Fail("Can't load Size constants");
    r.Int("height", &c.sizeHeight);
    r.Float("xscale", &c.sizeXScale);
    r.Float("yscale", &c.sizeYScale);
    // draw.offset, like proj.doscale and shadowoffset below, has no preset here: without its key
    // the field stays as it was on entry.
    r.IntPair("draw.offset", &c.sizeDrawOffsetX, &c.sizeDrawOffsetY);
    r.IntPair("attack.z.width", &c.sizeAttackZWidthFront, &c.sizeAttackZWidthBack);
    r.Int("attack.dist", &c.sizeAttackDist);
    r.Int("proj.attack.dist", &c.sizeProjAttackDist);
    r.Int("proj.doscale", &c.sizeProjDoScale);
    r.IntPair("head.pos", &c.sizeHeadPosX, &c.sizeHeadPosY);
    r.IntPair("mid.pos", &c.sizeMidPosX, &c.sizeMidPosY);
    r.Int("shadowoffset", &c.sizeShadowOffset);
    return 1;
}

int LoadVelocity(const Reader& r, CharConstants& c) {
    // Only the group itself is required; none of its keys can fail the load.
    if (TPSelectGroup(r.p, "Velocity") < 0) return Fail("Can't access Velocity constants");
    r.Float("walk.fwd", &c.velocityWalkFwdX);
    r.Float("walk.back", &c.velocityWalkBackX);
    r.Float("walk.up", &c.velocityWalkUpX);
    r.Float("walk.down", &c.velocityWalkDownX);
    r.FloatPair("run.fwd", &c.velocityRunFwdX, &c.velocityRunFwdY);
    r.FloatPair("run.back", &c.velocityRunBackX, &c.velocityRunBackY);
    r.FloatPair("run.up", &c.velocityRunUpX, &c.velocityRunUpY);
    r.FloatPair("run.down", &c.velocityRunDownX, &c.velocityRunDownY);
    // The second number of jump.neu is the one vertical speed for all jump directions; the other
    // jump keys give a horizontal speed only.
    r.FloatPair("jump.neu", &c.velocityJumpNeuX, &c.velocityJumpY);
    r.Float("jump.fwd", &c.velocityJumpFwdX);
    r.Float("jump.back", &c.velocityJumpBackX);
    r.Float("jump.down", &c.velocityJumpDownX);
    r.Float("jump.up", &c.velocityJumpUpX);

    // The jump speeds become the defaults for air jumps and running jumps. This has to come after
    // the jump keys and before the runjump and airjump keys: with jump.fwd = 2.5 and no
    // airjump.fwd, the air jump also gets 2.5.
    c.velocityAirJumpY = c.velocityJumpY;
    c.velocityAirJumpNeuX = c.velocityJumpNeuX;
    c.velocityAirJumpFwdX = c.velocityJumpFwdX;
    c.velocityAirJumpBackX = c.velocityJumpBackX;
    c.velocityAirJumpUpX = c.velocityJumpUpX;
    c.velocityAirJumpDownX = c.velocityJumpDownX;
    c.velocityRunJumpFwdX = c.velocityJumpFwdX;
    c.velocityRunJumpBackX = c.velocityJumpBackX;
    c.velocityRunJumpUpX = c.velocityJumpUpX;
    c.velocityRunJumpDownX = c.velocityJumpDownX;

    r.FloatPair("runjump.fwd", &c.velocityRunJumpFwdX, &c.velocityRunJumpY);
    r.Float("runjump.back", &c.velocityRunJumpBackX);
    r.Float("runjump.down", &c.velocityRunJumpDownX);
    r.Float("runjump.up", &c.velocityRunJumpUpX);
    r.FloatPair("airjump.neu", &c.velocityAirJumpNeuX, &c.velocityAirJumpY);
    r.Float("airjump.fwd", &c.velocityAirJumpFwdX);
    r.Float("airjump.back", &c.velocityAirJumpBackX);
    r.Float("airjump.down", &c.velocityAirJumpDownX);
    r.Float("airjump.up", &c.velocityAirJumpUpX);

    // The recovery speeds are scaled to the character's coordinates.
    c.velocityAirGetHitGroundRecoverX = r.Scaled(-0.15f);
    c.velocityAirGetHitGroundRecoverY = r.Scaled(-3.5f);
    // Multipliers are ratios and are the same in every coordinate system, so they are not scaled.
    c.velocityAirGetHitAirRecoverMulX = 0.5f;
    c.velocityAirGetHitAirRecoverMulY = 0.2f;
    c.velocityAirGetHitAirRecoverAddX = r.Scaled(0.0f);
    c.velocityAirGetHitAirRecoverAddY = r.Scaled(-4.5f);
    c.velocityAirGetHitAirRecoverBack = r.Scaled(-1.0f);
    c.velocityAirGetHitAirRecoverFwd = r.Scaled(0.0f);
    c.velocityAirGetHitAirRecoverUp = r.Scaled(-2.0f);
    c.velocityAirGetHitAirRecoverDown = r.Scaled(1.5f);
    r.FloatPair("air.gethit.groundrecover", &c.velocityAirGetHitGroundRecoverX,
                &c.velocityAirGetHitGroundRecoverY);
    r.FloatPair("air.gethit.airrecover.mul", &c.velocityAirGetHitAirRecoverMulX,
                &c.velocityAirGetHitAirRecoverMulY);
    r.FloatPair("air.gethit.airrecover.add", &c.velocityAirGetHitAirRecoverAddX,
                &c.velocityAirGetHitAirRecoverAddY);
    r.Float("air.gethit.airrecover.back", &c.velocityAirGetHitAirRecoverBack);
    r.Float("air.gethit.airrecover.fwd", &c.velocityAirGetHitAirRecoverFwd);
    r.Float("air.gethit.airrecover.up", &c.velocityAirGetHitAirRecoverUp);
    r.Float("air.gethit.airrecover.down", &c.velocityAirGetHitAirRecoverDown);
    return 1;
}

int LoadMovement(const Reader& r, CharConstants& c) {
    if (TPSelectGroup(r.p, "Movement") < 0) return Fail("Can't access Movement constants");
    // Acceleration and the two frictions are required and have no defaults.
    bool ok = TPGetFloat(r.p, "yaccel", &c.movementYAccel) &&
              TPGetFloat(r.p, "stand.friction", &c.movementStandFriction) &&
              TPGetFloat(r.p, "crouch.friction", &c.movementCrouchFriction);
    if (!ok) return Fail("Can't load movement constants");
    r.Int("airjump.num", &c.movementAirJumpNum);
    r.Int("airjump.height", &c.movementAirJumpHeight);
    // Thresholds, levels and offsets are lengths or speeds, hence all scaled. The 0.0 entries come
    // out as 0 at any scale and are written the same way for uniformity with their neighbours.
    c.movementStandFrictionThreshold = r.Scaled(2.0f);
    c.movementCrouchFrictionThreshold = r.Scaled(0.0f);
    c.movementAirGetHitGroundLevel = r.Scaled(10.0f);
    c.movementAirGetHitGroundRecoverGroundThreshold = r.Scaled(-20.0f);
    c.movementAirGetHitGroundRecoverGroundLevel = r.Scaled(10.0f);
    c.movementAirGetHitAirRecoverThreshold = r.Scaled(-1.0f);
    c.movementAirGetHitAirRecoverYAccel = r.Scaled(0.35f);
    c.movementAirGetHitTripGroundLevel = r.Scaled(15.0f);
    c.movementDownBounceOffsetX = r.Scaled(0.0f);
    c.movementDownBounceOffsetY = r.Scaled(20.0f);
    c.movementDownBounceYAccel = r.Scaled(0.4f);
    c.movementDownBounceGroundLevel = r.Scaled(12.0f);
    c.movementDownFrictionThreshold = r.Scaled(0.05f);
    // From here on the file's own values replace the presets, already in the character's units.
    r.Float("stand.friction.threshold", &c.movementStandFrictionThreshold);
    r.Float("crouch.friction.threshold", &c.movementCrouchFrictionThreshold);
    r.Float("air.gethit.groundlevel", &c.movementAirGetHitGroundLevel);
    r.Float("air.gethit.groundrecover.ground.threshold", &c.movementAirGetHitGroundRecoverGroundThreshold);
    r.Float("air.gethit.groundrecover.groundlevel", &c.movementAirGetHitGroundRecoverGroundLevel);
    r.Float("air.gethit.airrecover.threshold", &c.movementAirGetHitAirRecoverThreshold);
    r.Float("air.gethit.airrecover.yaccel", &c.movementAirGetHitAirRecoverYAccel);
    r.Float("air.gethit.trip.groundlevel", &c.movementAirGetHitTripGroundLevel);
    r.FloatPair("down.bounce.offset", &c.movementDownBounceOffsetX, &c.movementDownBounceOffsetY);
    r.Float("down.bounce.yaccel", &c.movementDownBounceYAccel);
    r.Float("down.bounce.groundlevel", &c.movementDownBounceGroundLevel);
    r.Float("down.friction.threshold", &c.movementDownFrictionThreshold);
    return 1;
}

void LoadQuotes(TextParser* p, CharData* cd) {
    cd->quoteCount = 0;
    // Old quotes are dropped before the group is looked up, so a character without a Quotes group
    // ends up with none rather than with those of an earlier load.
    for (CharText& q : cd->quotes) q.reset();
    if (TPSelectGroup(p, "Quotes") < 0) return;
    for (int i = 0; i < kCharQuoteMax; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "victory%i", i);
        // The slot takes ownership of the allocated string; a missing quote leaves it null.
        cd->quotes[i].reset(TPGetStringAlloc(p, key));
        // Counts the quotes present, not the highest number. With only victory0 and victory5 the
        // count is 2 and the slots between are null, so it cannot serve as the end of a loop over
        // quotes.
        if (cd->quotes[i]) cd->quoteCount++;
    }
}

}  // namespace

int CharLoadConstants(TextParser* parser, CharData* cd) {
    // The coordinate map must be filled in before this call, since every scaled default depends on
    // it.
    float scale = cd->coordMap.xScale;
    // A scale of 0 (or NaN) would turn every scaled default into a division
    // by zero; such a map never comes from a valid localcoord.
    Reader r{parser, scale > 0.0f ? scale : 1.0f};
    CharConstants& c = cd->constants;
    // The order matters only for which error is reported: the first failing group ends the load.
    // Values go straight into cd, so after a 0 the constants are partly filled.
    if (!LoadData(r, cd, c) || !LoadSize(r, c) || !LoadVelocity(r, c) || !LoadMovement(r, c)) return 0;
    LoadQuotes(parser, cd);
    return 1;
}
