// Calls from the character engine up into the game. Filled at start-up, by
// tests with fakes; null entries mean "not available" and the wrappers below
// give a neutral value then.
#pragma once

#include <cstdint>

struct ActionSet;
struct AfterImage;
struct ClsnList;
struct ExplodPool;
struct PalFxEffect;
struct ShakeRecord;
struct SndTable;
struct SpriteLayer;
struct SpriteSet;
struct Lineup;
struct Team;
template <class T>
struct Pool;
struct GameAnim;

struct CharacterImports {
    // Coordinates.
    float (*gameScaleWidth)(float x);  // x for a 320-wide screen, in game units
    float (*cameraOriginX)();
    float (*cameraOriginY)();
    float* (*cameraPosX)();  // the camera's own position (without draw offsets)
    float* (*cameraPosY)();
    // The camera's draw offset without the screen shake, times the stage scale.
    float (*cameraUnshakenOffsetX)();
    float (*cameraUnshakenOffsetY)();
    // Stage: the ground line on screen, the z start of a player number (1-5),
    // the screen-edge distances of [Bound] and the stage scale.
    int32_t (*stageGroundLine)();
    int32_t (*stageZStart)(int32_t playerNo);
    int32_t (*stageScreenLeft)();
    int32_t (*stageScreenRight)();
    float (*stageScale)();
    // The per-match random generator.
    int32_t (*randNextMatch)();
    // Round and match.
    int32_t (*roundState)();
    int32_t (*roundTick)();
    int32_t (*roundOverHitTime)();  // the round configuration's over.hittime
    int32_t (*roundNo)();
    int32_t (*matchNo)();
    int32_t (*matchOver)();
    int32_t (*roundEndKind)();      // 0 not ended, 1 knock-out, 3 time over, ...
    int32_t (*roundWinningSide)();  // 0 none (a draw)
    int32_t (*noKo)();              // the no-KO option
    int32_t (*teamIsPerfect)(int32_t side);
    // Teams and game state.
    int32_t (*teamLineupCount)(int32_t side);
    int32_t (*teamLineupMode)(int32_t side, int32_t lineup);  // 0 single, 1 simul
    int32_t (*arcadeSide)();                                  // 0 none, else the human's side
    int32_t (*survivalSide)();                                // likewise
    int32_t (*gameType)();                                    // 0 normal, 1 survival, 2 watch, 3 training
    // The input step: whether the match flow takes player input yet, and the
    // round and scene values behind the button skips of the round intro, the
    // posing scenes and the win poses.
    int32_t (*sceneTakesInput)();
    int32_t (*screenMode)();        // 4 fight, 6 win screen, 7 survival results
    int32_t (*introCounter)();      // ticks of the round intro so far
    int32_t (*roundDisplayTime)();  // the round configuration's round.time
    int32_t (*introSkipRequested)();
    void (*introSkipRequest)(int32_t greyBarSpeed);  // request set, grey bars on at height 0
    int32_t (*scenePhase)();
    void (*scenePhaseSet)(int32_t phase, int32_t tick);
    int32_t (*overWinTime)();                // the round configuration's over.wintime
    int32_t (*winPoseEndTick)();             // the state-4 tick at which the win poses end
    void (*winPoseSkip)(int32_t stateTick);  // the state tick jumps there; skip flag set
    // The game's sprite priority layer, which players draw through, and the
    // explod pool of the characters.
    SpriteLayer* (*spriteLayer)();
    ExplodPool* (*charExplodPool)();
    // Win icons of the fight screen.
    void (*winIconRecordKo)(int32_t defenderSide, int32_t attackerSide, int32_t attr);
    void (*winIconRecord)(int32_t side, int32_t type);

    // The camera's follow step (after a player's stage bound and each bind),
    // and the version keys of definition files.
    void (*cameraUpdate)();
    int32_t (*versionFromDateKey)(const char* text);
    int32_t (*versionFromEngineKey)(const char* text);
    // The stage's autoturn setting; 1 while a posing scene runs.
    int32_t (*stageAutoTurn)();
    int32_t (*gameIsSpecialScreen)();

    // The fight screen's common effects (hit sparks and the common explods)
    // with their scale, and its common sounds.
    ActionSet* (*fightFxAnims)();
    SpriteSet* (*fightFxSprites)();
    float (*fightFxScale)();
    SndTable* (*fightCommonSounds)();
    // The combo counter of a team side, and the rounds a side has won.
    void (*comboAdd)(int32_t side, int32_t hits);
    int32_t (*teamRoundsWon)(int32_t side);
    // The game's running screen shake, and the palette effects of the stage
    // background and of the whole screen.
    ShakeRecord* (*envShake)();
    PalFxEffect* (*stageBgPalFx)();
    PalFxEffect* (*screenPalFx)();
    // The stage's [Bound] left and right (stage units), and the victory-quote
    // choice of a line-up member (team, line-up, member).
    int32_t (*stageLeftBound)();
    int32_t (*stageRightBound)();
    void (*victoryQuoteSet)(int32_t team, int32_t lineup, int32_t member, int32_t quote);
    // The stage's camera bounds (boundleft, boundright), in stage units.
    int32_t (*stageCameraBoundLeft)();
    int32_t (*stageCameraBoundRight)();

    // The teams (side 0 or 1) and the line-up each fights with now, the
    // opponents of the coming arcade matches (ArcadePeekOpponents: into out,
    // room for 16, their count), and whether every member of both sides is
    // computer-controlled (the stress test and the demo fight).
    Team* (*team)(int32_t side);
    Lineup* (*currentLineup)(int32_t side);
    int32_t (*arcadePeekOpponents)(int32_t* out, int32_t following);
    int32_t (*allComputerControlled)();
    // The first free trail of the game's afterimage pool, or null.
    AfterImage* (*afterImageFindUnused)();
    // The collision-box display: its mode (0 off, 1 outlines, 2 filled) and
    // the drawer of one box list at (x, y), mirrored by flip bit 0.
    int32_t (*clsnDisplayMode)();
    void (*debugDrawClsn)(const ClsnList* list, int32_t x, int32_t y, float xScale, float yScale,
                          uint32_t colour, int32_t flip, int32_t filled);
    // The EnvColor fill of the game: an RGB565 colour, its ticks (-1 for
    // ever) and whether it goes under the players; and the game's persistent
    // animations, which GameMakeAnim adds to.
    void (*envColorSet)(uint32_t colour, int32_t time, int32_t under);
    Pool<GameAnim>* (*gameAnims)();
};

extern CharacterImports CharacterImport;

// Game type values.
constexpr int32_t kGameTypeTraining = 3;
// Round states.
enum : int32_t {
    kRoundStateFadeIn = 0,
    kRoundStateIntro = 1,
    kRoundStateFight = 2,
    kRoundStateOver = 3,
    kRoundStateWinPoses = 4,
};

float CharGameScaleWidth(float x);
float CharCameraOriginX();
float CharCameraOriginY();
float* CharCameraPosX();  // never null: a zero cell when not available
float* CharCameraPosY();
float CharCameraUnshakenOffsetX();
float CharCameraUnshakenOffsetY();
int32_t CharStageGroundLine();
int32_t CharStageZStart(int32_t playerNo);
int32_t CharStageScreenLeft();
int32_t CharStageScreenRight();
float CharStageScale();
int32_t CharRandNextMatch();
int32_t CharRoundState();
int32_t CharRoundTick();
int32_t CharRoundOverHitTime();
int32_t CharRoundNo();
int32_t CharMatchNo();
int32_t CharMatchOver();
int32_t CharRoundEndKind();
int32_t CharRoundWinningSide();
int32_t CharNoKo();
int32_t CharTeamIsPerfect(int32_t side);
int32_t CharTeamLineupCount(int32_t side);
int32_t CharTeamLineupMode(int32_t side, int32_t lineup);
int32_t CharArcadeSide();
int32_t CharSurvivalSide();
int32_t CharGameType();
int32_t CharSceneTakesInput();  // 1 when not available
int32_t CharScreenMode();
int32_t CharIntroCounter();
int32_t CharRoundDisplayTime();
int32_t CharIntroSkipRequested();
void CharIntroSkipRequest(int32_t greyBarSpeed);
int32_t CharScenePhase();
void CharScenePhaseSet(int32_t phase, int32_t tick);
int32_t CharOverWinTime();
int32_t CharWinPoseEndTick();
void CharWinPoseSkip(int32_t stateTick);
SpriteLayer* CharSpriteLayer();
ExplodPool* CharExplodPool();
void CharWinIconRecordKo(int32_t defenderSide, int32_t attackerSide, int32_t attr);
void CharWinIconRecord(int32_t side, int32_t type);
void CharCameraUpdate();
int32_t CharVersionFromDateKey(const char* text);
int32_t CharVersionFromEngineKey(const char* text);
int32_t CharStageAutoTurn();
int32_t CharGameIsSpecialScreen();
ActionSet* CharFightFxAnims();
SpriteSet* CharFightFxSprites();
float CharFightFxScale();  // 1 when not available
SndTable* CharFightCommonSounds();
void CharComboAdd(int32_t side, int32_t hits);
int32_t CharTeamRoundsWon(int32_t side);
ShakeRecord* CharEnvShake();  // null when not available
PalFxEffect* CharStageBgPalFx();
PalFxEffect* CharScreenPalFx();
int32_t CharStageLeftBound();
int32_t CharStageRightBound();
void CharVictoryQuoteSet(int32_t team, int32_t lineup, int32_t member, int32_t quote);
int32_t CharStageCameraBoundLeft();
int32_t CharStageCameraBoundRight();
Team* CharTeam(int32_t side);  // null when not available
Lineup* CharCurrentLineup(int32_t side);
int32_t CharArcadePeekOpponents(int32_t* out, int32_t following);
int32_t CharAllComputerControlled();
AfterImage* CharAfterImageFindUnused();
int32_t CharClsnDisplayMode();
void CharDebugDrawClsn(const ClsnList* list, int32_t x, int32_t y, float xScale, float yScale,
                       uint32_t colour, int32_t flip, int32_t filled);
void CharEnvColorSet(uint32_t colour, int32_t time, int32_t under);
Pool<GameAnim>* CharGameAnims();
