/*
 * Passes the character code's questions and requests to the rest of the program through
 * CharacterImport, a table of function pointers. Each wrapper tests its entry at the moment of the
 * call and, when it is null, returns a fallback or does nothing, so callers need no test of the
 * table. Answers are not kept here, so each call asks again. Wrappers with a result mostly go
 * through the Call template; those without one make the test themselves.
 */
#include "character/imports.h"

#include "services/core/gamevars.h"

// One table for the whole program, writable by whoever provides the services. An entry may be
// filled late, since none is read ahead of a call.
CharacterImports CharacterImport;

namespace {

// The parameter types and the argument types are separate packs, so arguments convert as in a
// plain call. R comes from both the function and the fallback, which must therefore have the same
// type: 0.0f for a float entry, and a cast null for a pointer, since a bare nullptr would not
// compile.
template <class R, class... A, class... B>
R Call(R (*fn)(A...), R otherwise, B... args) {
    return fn ? fn(args...) : otherwise;
}

// Gives the two camera position getters somewhere to point. It is not const, as they return
// float*, so a value written through the pointer stays for later calls.
float CameraZero[2] = {0.0f, 0.0f};

}  // namespace

float CharGameScaleWidth(float x) {
    if (CharacterImport.gameScaleWidth) return CharacterImport.gameScaleWidth(x);
    // The game's own rule, for a run without the game (tools, tests).
    int32_t width = Game ? Game->settings.gameWidth : 320;
    // A width of 640 doubles x, and 320 leaves it as it is.
    return x * float(width) / 320.0f;
}

float CharCameraOriginX() {
    return Call(CharacterImport.cameraOriginX, 0.0f);
}
float CharCameraOriginY() {
    return Call(CharacterImport.cameraOriginY, 0.0f);
}
float* CharCameraPosX() {
    float* p = Call(CharacterImport.cameraPosX, static_cast<float*>(nullptr));
    // Covers a missing entry and one that returns null, because callers such as LeftItsBounds read
    // through the pointer without a test.
    return p ? p : &CameraZero[0];
}
float* CharCameraPosY() {
    float* p = Call(CharacterImport.cameraPosY, static_cast<float*>(nullptr));
    return p ? p : &CameraZero[1];
}
float CharCameraUnshakenOffsetX() {
    return Call(CharacterImport.cameraUnshakenOffsetX, 0.0f);
}
float CharCameraUnshakenOffsetY() {
    return Call(CharacterImport.cameraUnshakenOffsetY, 0.0f);
}
int32_t CharStageGroundLine() {
    // With 0 here and a camera origin of 0, ProjUpdateScreenPos puts a projectile at posY 0 on
    // screen row 0.
    return Call(CharacterImport.stageGroundLine, 0);
}
int32_t CharStageZStart(int32_t playerNo) {
    return Call(CharacterImport.stageZStart, 0, playerNo);
}
int32_t CharStageScreenLeft() {
    // Without entries both screen edges are 0, so a width taken from them is 0 and must not be
    // divided by.
    return Call(CharacterImport.stageScreenLeft, 0);
}
int32_t CharStageScreenRight() {
    return Call(CharacterImport.stageScreenRight, 0);
}
float CharStageScale() {
    // The fallback is 1, the factor that leaves a size unchanged; 0 would wipe it out.
    return Call(CharacterImport.stageScale, 1.0f);
}
int32_t CharRandNextMatch() {
    // Without an entry each draw is 0, so code that repeats draws until another number comes would
    // not end.
    return Call(CharacterImport.randNextMatch, 0);
}
int32_t CharRoundState() {
    return Call(CharacterImport.roundState, 0);
}
int32_t CharRoundTick() {
    return Call(CharacterImport.roundTick, 0);
}
int32_t CharRoundOverHitTime() {
    return Call(CharacterImport.roundOverHitTime, 0);
}
int32_t CharRoundNo() {
    return Call(CharacterImport.roundNo, 0);
}
int32_t CharMatchNo() {
    return Call(CharacterImport.matchNo, 0);
}
int32_t CharMatchOver() {
    return Call(CharacterImport.matchOver, 0);
}
int32_t CharRoundEndKind() {
    return Call(CharacterImport.roundEndKind, 0);
}
int32_t CharRoundWinningSide() {
    return Call(CharacterImport.roundWinningSide, 0);
}
int32_t CharNoKo() {
    return Call(CharacterImport.noKo, 0);
}
int32_t CharTeamIsPerfect(int32_t side) {
    return Call(CharacterImport.teamIsPerfect, 0, side);
}
int32_t CharTeamLineupCount(int32_t side) {
    return Call(CharacterImport.teamLineupCount, 0, side);
}
int32_t CharTeamLineupMode(int32_t side, int32_t lineup) {
    return Call(CharacterImport.teamLineupMode, 0, side, lineup);
}
int32_t CharArcadeSide() {
    return Call(CharacterImport.arcadeSide, 0);
}
int32_t CharSurvivalSide() {
    return Call(CharacterImport.survivalSide, 0);
}
int32_t CharGameType() {
    return Call(CharacterImport.gameType, 0);
}
int32_t CharSceneTakesInput() {
    // The fallback is 1 here, not the usual 0, so without an entry input counts as taken.
    return Call(CharacterImport.sceneTakesInput, 1);
}
int32_t CharScreenMode() {
    return Call(CharacterImport.screenMode, 0);
}
int32_t CharIntroCounter() {
    return Call(CharacterImport.introCounter, 0);
}
int32_t CharRoundDisplayTime() {
    return Call(CharacterImport.roundDisplayTime, 0);
}
int32_t CharIntroSkipRequested() {
    return Call(CharacterImport.introSkipRequested, 0);
}
void CharIntroSkipRequest(int32_t greyBarSpeed) {
    // Call needs a fallback to return, which a void function has not, so the entry is tested here;
    // without one the request is dropped.
    if (CharacterImport.introSkipRequest) CharacterImport.introSkipRequest(greyBarSpeed);
}
int32_t CharScenePhase() {
    return Call(CharacterImport.scenePhase, 0);
}
void CharScenePhaseSet(int32_t phase, int32_t tick) {
    if (CharacterImport.scenePhaseSet) CharacterImport.scenePhaseSet(phase, tick);
}
int32_t CharOverWinTime() {
    return Call(CharacterImport.overWinTime, 0);
}
int32_t CharWinPoseEndTick() {
    return Call(CharacterImport.winPoseEndTick, 0);
}
void CharWinPoseSkip(int32_t stateTick) {
    if (CharacterImport.winPoseSkip) CharacterImport.winPoseSkip(stateTick);
}
SpriteLayer* CharSpriteLayer() {
    // No fallback object exists as it does for the camera position, so a caller has to expect
    // null.
    return Call(CharacterImport.spriteLayer, static_cast<SpriteLayer*>(nullptr));
}
ExplodPool* CharExplodPool() {
    return Call(CharacterImport.charExplodPool, static_cast<ExplodPool*>(nullptr));
}
void CharWinIconRecordKo(int32_t defenderSide, int32_t attackerSide, int32_t attr) {
    if (CharacterImport.winIconRecordKo) CharacterImport.winIconRecordKo(defenderSide, attackerSide, attr);
}
void CharWinIconRecord(int32_t side, int32_t type) {
    if (CharacterImport.winIconRecord) CharacterImport.winIconRecord(side, type);
}
void CharCameraUpdate() {
    if (CharacterImport.cameraUpdate) CharacterImport.cameraUpdate();
}
int32_t CharVersionFromDateKey(const char* text) {
    return Call(CharacterImport.versionFromDateKey, 0, text);
}
int32_t CharVersionFromEngineKey(const char* text) {
    return Call(CharacterImport.versionFromEngineKey, 0, text);
}
int32_t CharStageAutoTurn() {
    return Call(CharacterImport.stageAutoTurn, 0);
}
int32_t CharGameIsSpecialScreen() {
    return Call(CharacterImport.gameIsSpecialScreen, 0);
}
ActionSet* CharFightFxAnims() {
    return Call(CharacterImport.fightFxAnims, static_cast<ActionSet*>(nullptr));
}
SpriteSet* CharFightFxSprites() {
    return Call(CharacterImport.fightFxSprites, static_cast<SpriteSet*>(nullptr));
}
float CharFightFxScale() {
    // As with the stage scale, 1 keeps sizes unchanged.
    return Call(CharacterImport.fightFxScale, 1.0f);
}
SndTable* CharFightCommonSounds() {
    return Call(CharacterImport.fightCommonSounds, static_cast<SndTable*>(nullptr));
}
void CharComboAdd(int32_t side, int32_t hits) {
    if (CharacterImport.comboAdd) CharacterImport.comboAdd(side, hits);
}
int32_t CharTeamRoundsWon(int32_t side) {
    return Call(CharacterImport.teamRoundsWon, 0, side);
}
ShakeRecord* CharEnvShake() {
    return Call(CharacterImport.envShake, static_cast<ShakeRecord*>(nullptr));
}
PalFxEffect* CharStageBgPalFx() {
    return Call(CharacterImport.stageBgPalFx, static_cast<PalFxEffect*>(nullptr));
}
PalFxEffect* CharScreenPalFx() {
    return Call(CharacterImport.screenPalFx, static_cast<PalFxEffect*>(nullptr));
}
int32_t CharStageLeftBound() {
    return Call(CharacterImport.stageLeftBound, 0);
}
int32_t CharStageRightBound() {
    return Call(CharacterImport.stageRightBound, 0);
}
void CharVictoryQuoteSet(int32_t team, int32_t lineup, int32_t member, int32_t quote) {
    if (CharacterImport.victoryQuoteSet) CharacterImport.victoryQuoteSet(team, lineup, member, quote);
}
int32_t CharStageCameraBoundLeft() {
    return Call(CharacterImport.stageCameraBoundLeft, 0);
}
int32_t CharStageCameraBoundRight() {
    return Call(CharacterImport.stageCameraBoundRight, 0);
}
Team* CharTeam(int32_t side) {
    return Call(CharacterImport.team, static_cast<Team*>(nullptr), side);
}
Lineup* CharCurrentLineup(int32_t side) {
    return Call(CharacterImport.currentLineup, static_cast<Lineup*>(nullptr), side);
}
int32_t CharArcadePeekOpponents(int32_t* out, int32_t following) {
    // Without an entry out is left unwritten and the result is 0, so a caller must go by the
    // result before reading out.
    return Call(CharacterImport.arcadePeekOpponents, 0, out, following);
}
int32_t CharAllComputerControlled() {
    return Call(CharacterImport.allComputerControlled, 0);
}
AfterImage* CharAfterImageFindUnused() {
    return Call(CharacterImport.afterImageFindUnused, static_cast<AfterImage*>(nullptr));
}
int32_t CharClsnDisplayMode() {
    // A fallback of 0 makes ProjDrawClsn ask for unfilled boxes, as only 2 fills them.
    return Call(CharacterImport.clsnDisplayMode, 0);
}
void CharDebugDrawClsn(const ClsnList* list, int32_t x, int32_t y, float xScale, float yScale,
                       uint32_t colour, int32_t flip, int32_t filled) {
    if (CharacterImport.debugDrawClsn)
        CharacterImport.debugDrawClsn(list, x, y, xScale, yScale, colour, flip, filled);
}
void CharEnvColorSet(uint32_t colour, int32_t time, int32_t under) {
    if (CharacterImport.envColorSet) CharacterImport.envColorSet(colour, time, under);
}
Pool<GameAnim>* CharGameAnims() {
    // Null without an entry, not an empty pool, so it needs a test before its slots are walked.
    return Call(CharacterImport.gameAnims, static_cast<Pool<GameAnim>*>(nullptr));
}
