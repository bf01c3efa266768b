/*
 * Connects the character and graphics code to the running match by filling their records of
 * function pointers. Most entries are small adapters that look up the match through Fight() on
 * every call and give a neutral value, usually 0 or null, when there is none. F and R are
 * shortcuts that follow the pointer without a test, so the adapters check Fight() first.
 * GameInstallImports stores the adapters and then calls the installers of the player, motif and
 * fight screen code.
 */
#include "game/game_imports.h"

#include "character/imports.h"
#include "character/player/player.h"
#include "game/fight/camera.h"
#include "game/fight/debug_draw.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/rand.h"
#include "game/fight/stage.h"
#include "game/fight/tick.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "graphics/effect/shadow.h"
#include "graphics/imports.h"
#include "graphics/scene/bg.h"
#include "services/core/gamevars.h"

namespace {

// Stands in for the camera position while there is no match, so that CameraPosX and CameraPosY can
// return a usable pointer in either case.
float CameraZero[2] = {0.0f, 0.0f};

// With a match this points at the live camera value, so a holder of the pointer sees the camera
// move. It belongs to that match and should be fetched again for each use.
float* CameraPosX() {
    FightVars* f = Fight();
    return f ? &f->camera.x : &CameraZero[0];
}
float* CameraPosY() {
    FightVars* f = Fight();
    return f ? &f->camera.y : &CameraZero[1];
}
// Takes the shake out of the draw offset before scaling: an offset of 12 with a shake of 4 at
// stage scale 2 gives 16.
float UnshakenOffsetX() {
    FightVars* f = Fight();
    return f ? float(f->camera.drawOffsetX - f->camera.shakeOffsetX) * StageScale() : 0.0f;
}
float UnshakenOffsetY() {
    FightVars* f = Fight();
    return f ? float(f->camera.drawOffsetY - f->camera.shakeOffsetY) * StageScale() : 0.0f;
}
// Reads Game, not the match, so it has a value as soon as Game exists.
int32_t GroundLine() {
    return Game ? Game->groundLine : 0;
}
// Player numbers count from 1, so player 1 reads startZ[0]. Numbers outside 1 to kStageRootPlayers
// give 0.
int32_t ZStart(int32_t playerNo) {
    FightVars* f = Fight();
    if (!f || playerNo < 1 || playerNo > kStageRootPlayers) return 0;
    return f->stage.startZ[playerNo - 1];
}
int32_t ScreenLeft() {
    FightVars* f = Fight();
    return f ? f->stage.screenLeft : 0;
}
int32_t ScreenRight() {
    FightVars* f = Fight();
    return f ? f->stage.screenRight : 0;
}

int32_t LeftBound() {
    FightVars* f = Fight();
    return f ? f->stage.leftBound : 0;
}
int32_t RightBound() {
    FightVars* f = Fight();
    return f ? f->stage.rightBound : 0;
}
// boundLeft and boundRight are different fields from the leftBound and rightBound returned by
// LeftBound and RightBound. The names are easy to swap by mistake.
int32_t CameraBoundLeft() {
    FightVars* f = Fight();
    return f ? f->stage.boundLeft : 0;
}
int32_t CameraBoundRight() {
    FightVars* f = Fight();
    return f ? f->stage.boundRight : 0;
}
// Hands out the match's own record, not a copy. ScreenShake in the tick plays whatever is written
// there for as long as its time is above 0.
ShakeRecord* EnvShakeRecord() {
    FightVars* f = Fight();
    return f ? &f->camera.shake : nullptr;
}

// The graphics record wants both values copied out, where the character record takes the two
// pointers.
void CameraPos(float* x, float* y) {
    *x = *CameraPosX();
    *y = *CameraPosY();
}
// Returns 1 when both outputs are filled. Without a match it returns 0 and leaves them untouched,
// so the caller must check the result before reading them.
int32_t StageShadow(ShadowSettings* shadow, int32_t* reflection) {
    FightVars* f = Fight();
    if (!f) return 0;
    const Stage& st = f->stage;
    shadow->intensity = st.shadowIntensity;
    shadow->colour = st.shadowColour;
    shadow->yScale = st.shadowYScale;
    shadow->fadeNear = st.shadowFadeRange[0];
    shadow->fadeFar = st.shadowFadeRange[1];
    *reflection = st.reflectionIntensity;
    return 1;
}

// Call only after Fight() has been found non-null; the same holds for R.
FightVars& F() {
    return *Fight();
}
RoundState& R() {
    return Fight()->round;
}
// Turns a side counted from 1 into a team index. Only 2 gives index 1; every other value falls to
// index 0.
int32_t Side(int32_t side) {
    return side == 2 ? 1 : 0;
}

int32_t RoundStateOf() {
    return Fight() ? R().state : 0;
}
int32_t RoundTick() {
    return Fight() ? R().stateTick : 0;
}
int32_t OverHitTime() {
    return Fight() ? F().roundConfig.overHitTime : 0;
}
int32_t RoundNo() {
    return Fight() ? R().roundNo : 0;
}
int32_t MatchNo() {
    return Fight() ? R().matchNo : 0;
}
int32_t MatchOver() {
    return Fight() ? R().matchDecided : 0;
}
int32_t EndKind() {
    return Fight() ? R().koType : 0;
}
int32_t WinningSide() {
    return Fight() ? R().winner : 0;
}
int32_t NoKo() {
    return Fight() ? F().noKo : 0;
}
int32_t LineupCount(int32_t side) {
    return Fight() ? F().teams[Side(side)].lineupCount : 0;
}
// Gives 1 for a simul lineup and 0 for other modes. The side counts from 1 here, but the lineup
// counts from 0.
int32_t LineupMode(int32_t side, int32_t lineup) {
    if (!Fight() || lineup < 0 || lineup >= kTeamLineups) return 0;
    return F().teams[Side(side)].lineups[lineup].teamMode == kTeamModeSimul ? 1 : 0;
}
int32_t ArcadeSide() {
    return Fight() ? F().arcadeSide : 0;
}
// Unlike LineupCount, this takes the side as an index, 0 or 1, and gives null for anything else.
// CurrentLineupOf follows the same rule.
Team* TeamOf(int32_t side) {
    return Fight() && (side == 0 || side == 1) ? &F().teams[side] : nullptr;
}
Lineup* CurrentLineupOf(int32_t side) {
    return Fight() && (side == 0 || side == 1) ? &F().currentLineups[side] : nullptr;
}
// True for a demo, or for a stressTest value other than 0 and -1; both of those leave the players
// as they are.
int32_t AllComputerControlled() {
    if (!Fight()) return 0;
    return F().demo.running || (F().stressTest != 0 && F().stressTest != -1) ? 1 : 0;
}
int32_t SurvivalSide() {
    return Fight() ? F().survivalSide : 0;
}
int32_t GameTypeOf() {
    return Fight() ? F().gameType : 0;
}
// The one getter here whose answer without a match is 1: input is then accepted.
int32_t SceneTakesInput() {
    return Fight() ? F().playerInput : 1;
}
int32_t ScreenMode() {
    return Fight() ? F().screenMode : 0;
}
int32_t IntroCounter() {
    return Fight() ? R().introCounter : 0;
}
int32_t RoundDisplayTime() {
    return Fight() ? F().roundConfig.roundTime : 0;
}
int32_t IntroSkipRequested() {
    return Fight() ? R().introSkip : 0;
}
// Sets the flag that IntroSkipRequested reports and replaces the grey bars as a whole, so a second
// request starts them afresh with the new speed.
void IntroSkipRequest(int32_t speed) {
    if (!Fight()) return;
    R().introSkip = 1;
    F().greyBars = GreyBars{1, 0, speed};
}
int32_t ScenePhase() {
    return Fight() ? R().scenePhase : 0;
}
// Phase and tick are set together because sceneTick counts from the start of the phase;
// PosingSceneTick compares it with that phase's length.
void ScenePhaseSet(int32_t phase, int32_t tick) {
    if (!Fight()) return;
    R().scenePhase = phase;
    R().sceneTick = tick;
}
int32_t OverWinTime() {
    return Fight() ? F().roundConfig.overWinTime : 0;
}
int32_t WinPoseEndTick() {
    return Fight() ? R().winPoseEnd : 0;
}
// Jumps the round's clock to the given tick and marks the win pose as skipped.
void WinPoseSkip(int32_t tick) {
    if (!Fight()) return;
    R().stateTick = tick;
    R().winPoseSkip = 1;
}
SpriteLayer* Layer() {
    return Fight() ? F().spriteLayer : nullptr;
}
ExplodPool* CharExplods() {
    return Fight() ? F().charExplods : nullptr;
}
// Needs both a match and a loaded background, as stageBg can be null while the match exists.
SpriteSet* StageSprites() {
    FightVars* f = Fight();
    return f && f->stageBg ? f->stageBg->sprites : nullptr;
}
ExplodPool* ScreenExplods() {
    return Fight() ? F().screenExplods : nullptr;
}
void EnvColorSet(uint32_t colour, int32_t time, int32_t under) {
    FightVars* f = Fight();
    if (!f) return;
    f->envColorColour = colour;
    f->envColorTime = time;
    f->envColorUnder = under;
}
GameAnimArray* GameAnims() {
    return Fight() ? F().gameAnims : nullptr;
}
int32_t RoundsWon(int32_t side) {
    return Fight() && (side == 1 || side == 2) ? R().wins[side - 1] : 0;
}
PalFxEffect* StageBgPalFx() {
    return Fight() ? &F().stageBgPalFx : nullptr;
}
PalFxEffect* ScreenPalFxEffect() {
    return Fight() ? &F().screenPalFx : nullptr;
}
int32_t AutoTurn() {
    return Fight() ? F().stage.autoTurn : 0;
}
// Also null when every trail in the pool is taken, not just when there is no match.
AfterImage* FreeAfterImage() {
    return Fight() ? AfterImagePoolFindUnused(F().afterImages) : nullptr;
}
int32_t ClsnDisplayMode() {
    return Fight() ? F().clsnDisplay : 0;
}

}  // namespace

// Stores functions, not values, so it can run before any match exists and the records stay right
// when the match changes.
void GameInstallImports() {
    CharacterImports& c = CharacterImport;
    c.gameScaleWidth = GameScaleWidth;
    c.cameraOriginX = CameraOriginX;
    c.cameraOriginY = CameraOriginY;
    c.cameraPosX = CameraPosX;
    c.cameraPosY = CameraPosY;
    c.cameraUnshakenOffsetX = UnshakenOffsetX;
    c.cameraUnshakenOffsetY = UnshakenOffsetY;
    c.stageGroundLine = GroundLine;
    c.stageZStart = ZStart;
    c.stageScreenLeft = ScreenLeft;
    c.stageScreenRight = ScreenRight;
    c.stageScale = StageScale;
    c.cameraUpdate = CameraUpdate;
    c.versionFromDateKey = VersionFromDateKey;
    c.versionFromEngineKey = VersionFromEngineKey;
    c.stageLeftBound = LeftBound;
    c.stageRightBound = RightBound;
    c.stageCameraBoundLeft = CameraBoundLeft;
    c.stageCameraBoundRight = CameraBoundRight;
    c.envShake = EnvShakeRecord;
    c.randNextMatch = RandNextMatch;
    c.roundState = RoundStateOf;
    c.roundTick = RoundTick;
    c.roundOverHitTime = OverHitTime;
    c.roundNo = RoundNo;
    c.matchNo = MatchNo;
    c.matchOver = MatchOver;
    c.roundEndKind = EndKind;
    c.roundWinningSide = WinningSide;
    c.noKo = NoKo;
    c.teamLineupCount = LineupCount;
    c.teamLineupMode = LineupMode;
    c.arcadeSide = ArcadeSide;
    c.team = TeamOf;
    c.currentLineup = CurrentLineupOf;
    c.arcadePeekOpponents = ArcadePeekOpponents;
    c.allComputerControlled = AllComputerControlled;
    c.survivalSide = SurvivalSide;
    c.gameType = GameTypeOf;
    c.sceneTakesInput = SceneTakesInput;
    c.screenMode = ScreenMode;
    c.introCounter = IntroCounter;
    c.roundDisplayTime = RoundDisplayTime;
    c.introSkipRequested = IntroSkipRequested;
    c.introSkipRequest = IntroSkipRequest;
    c.scenePhase = ScenePhase;
    c.scenePhaseSet = ScenePhaseSet;
    c.overWinTime = OverWinTime;
    c.winPoseEndTick = WinPoseEndTick;
    c.winPoseSkip = WinPoseSkip;
    c.spriteLayer = Layer;
    c.charExplodPool = CharExplods;
    c.envColorSet = EnvColorSet;
    c.gameAnims = GameAnims;
    c.stageAutoTurn = AutoTurn;
    c.gameIsSpecialScreen = GameIsSpecialScreen;
    c.teamRoundsWon = RoundsWon;
    c.stageBgPalFx = StageBgPalFx;
    c.screenPalFx = ScreenPalFxEffect;
    c.afterImageFindUnused = FreeAfterImage;
    c.clsnDisplayMode = ClsnDisplayMode;
    c.debugDrawClsn = DebugDrawClsn;

    // The explod pools differ between the records: the graphics side gets the screen's pool, the
    // character side the characters' pool.
    GraphicsImports& g = GraphicsImport;
    g.cameraOriginX = CameraOriginX;
    g.cameraOriginY = CameraOriginY;
    g.cameraPos = CameraPos;
    g.stageShadow = StageShadow;
    g.screenExplodPool = ScreenExplods;
    g.stageBgSprites = StageSprites;
    PlayerInstallGraphicsImports();

    MotifInstallImports();
    FightScreenInstallImports();
}
