// The run-time record of one fighter: a root player, a helper or an empty
// helper slot, in the player table of the game variables.
#pragma once

#include <cstdint>

#include "character/ai/ai_block.h"
#include "character/char/command.h"
#include "character/char/constants.h"
#include "character/fight/hitdef_runtime.h"
#include "character/fight/shake.h"
#include "character/fight/target.h"
#include "services/core/containers.h"
#include "services/input/input.h"
#include "services/input/keymap.h"

struct ActionSet;
struct AfterImage;
struct AnimInst;
struct CharData;
struct ProjList;
struct SpriteSet;
struct StateDefTable;
struct TextRing;

constexpr int kPlayerNameSize = 48;  // 47 characters and the terminator
constexpr int kPlayerVarCount = 60;
constexpr int kPlayerFvarCount = 40;
constexpr int kPlayerSysVarCount = 5;
constexpr int kPlayerCtrlCounters = 512;
constexpr int kPlayerHitOverrides = 8;
constexpr int kPlayerPalMaskWords = 5;
constexpr int32_t kPlayerRootSlots = 4;
constexpr int32_t kHitByAllAttributes = 4095;

// specialFlags, the per-player AssertSpecial flags.
enum : int32_t {
    kFlagNoStandGuard = 0,
    kFlagNoCrouchGuard,
    kFlagNoAirGuard,
    kFlagNoAutoTurn,
    kFlagNoShadow,
    kFlagNoJuggleCheck,
    kFlagNoWalk,
    kFlagUnguardable,
    kFlagInvisible,
    kPlayerSpecialFlagCount,
};

enum : int32_t {
    kStateTypeStand = 1,
    kStateTypeCrouch = 2,
    kStateTypeAir = 3,
    kStateTypeLying = 4,
};
enum : int32_t {
    kMoveTypeIdle = 0,
    kMoveTypeAttack = 1,
    kMoveTypeHit = 2,
};
enum : int32_t {
    kPhysicsNone = 0,
    kPhysicsStand = 1,
    kPhysicsCrouch = 2,
    kPhysicsAir = 3,
};
// moveContact and projContact kinds.
enum : int32_t {
    kContactNone = 0,
    kContactGuarded = 1,
    kContactHit = 2,
    kContactCancelled = 3,  // projectiles only
    kContactReversed = 4,   // moves only
};
// helperType.
enum : int32_t {
    kHelperNormal = 0,
    kHelperPlayer = 1,
    kHelperProj = 2,
};

// The values a hit leaves in its defender, in the order the "gethitvar"
// names list them; written by the hit code.
struct GetHitVars {
    int32_t xVelAdd;
    int32_t yVelAdd;
    Player* lastAttacker;  // the player that hit this one last
    int32_t type;
    int32_t animType;
    int32_t airType;
    int32_t groundType;
    int32_t damage;  // pending: not yet taken from life
    int32_t hitCount;
    int32_t fallCount;
    int32_t hitShakeTime;
    int32_t hitTime;
    int32_t slideTime;
    int32_t ctrlTime;
    int32_t recoverTime;
    int32_t lastHitAttr;  // for the win icons
    float xOff;           // pending position adjustment
    float yOff;
    float xVel;
    float yVel;
    float yAccel;
    int32_t chainId;  // the hit id of the definition that hit last
    int32_t guarded;
    Player* binder;  // the player holding this one as a bound target
    int32_t fall;
    int32_t fallDamage;
    float fallXVel;  // -FLT_MAX when the hit gave none
    float fallYVel;
    int32_t fallRecover;
    int32_t fallTime;
    int32_t fallRecoverTime;
    int32_t fallKill;
    ShakeRecord fallEnvShake;
    int32_t downBounce;         // the down-bounce setting of the last hit
    int32_t comboStartLife[2];  // life at the start of the combo, for the fight screen
};

struct HitOverrideSlot {
    int32_t active;
    int32_t attr;
    int32_t stateNo;  // -1 none
    int32_t time;     // -1 forever
    int32_t forceAir;
};

// The values from which the screen position was last computed.
struct ScreenCache {
    float posX;
    float posY;
    float cameraX;
    float cameraY;
    int32_t groundLine;
    int32_t drawOffsetX;
    int32_t drawOffsetY;
};

// Fields marked "per tick" are restored by the player tick at the start of
// every tick, so the controllers that set them act for one tick.
struct Player {
    // Identity
    CharData* charData = nullptr;  // null for a helper slot not in use
    int32_t id = 0;
    int32_t slot = 0;
    int32_t teamSide = 0;   // 1 or 2
    int32_t teamIndex = 0;  // whose persistent variables; -1 without character data
    int32_t lineupIndex = 0;
    int32_t memberIndex = 0;
    int32_t isHelper = 0;  // made as a helper slot
    char name[kPlayerNameSize] = {};
    CharConstants constants = {};
    int32_t active = 0;
    int32_t frozen = 0;  // held still by the round logic

    // Life and power
    int32_t life = 0;
    int32_t lifeMax = 0;
    int32_t lifeShown = 0;
    int32_t lifeRed = 0;
    int32_t* powerRef = nullptr;     // the power owner's power
    int32_t* powerMaxRef = nullptr;  // the power owner's powerMax
    int32_t power = 0;               // meaningful in the power owner only
    int32_t powerMax = 0;
    int32_t powerShown = 0;
    int32_t powerLevelShown = 0;
    float attackMul = 0.0f;
    float defenceMul = 0.0f;

    // Position and motion
    int32_t facing = 0;         // 1 right, -1 left
    int32_t pendingFacing = 0;  // a turn the hit code asks for
    int32_t visible = 0;        // per tick 1
    float posX = 0.0f;          // game units, stage coordinates, y down
    float posY = 0.0f;
    float prevPosX = 0.0f;
    float prevPosY = 0.0f;
    float velX = 0.0f;  // stage direction
    float velY = 0.0f;
    float drawOffsetX = 0.0f;  // per tick 0
    float drawOffsetY = 0.0f;  // per tick 0
    int32_t sprPriority = 0;
    int32_t airJumpsLeft = 0;
    int32_t screenEdgeLeft = 0;  // stage coordinates, as last computed
    int32_t screenEdgeRight = 0;
    int32_t pauseMoveTime = 0;
    int32_t superMoveTime = 0;
    int32_t screenBound = 0;                             // per tick 1 (0 for non-player helpers)
    int32_t moveCameraX = 0;                             // per tick 1 (0 for non-player helpers)
    int32_t moveCameraY = 0;                             // per tick 1 (0 for non-player helpers)
    int32_t playerPush = 0;                              // per tick 1 (0 for non-player helpers)
    int32_t edgeWidthFront = 0;                          // per tick 0
    int32_t edgeWidthBack = 0;                           // per tick 0
    int32_t playerWidthFront = 0;                        // per tick 0
    int32_t playerWidthBack = 0;                         // per tick 0
    uint8_t specialFlags[kPlayerSpecialFlagCount] = {};  // cleared by the fight tick

    // Projectile contact
    int32_t projContactId = 0;
    int32_t projContact = 0;
    int32_t projContactTime = 0;

    // Owned collections
    ProjList* projectiles = nullptr;
    Pool<TargetEntry>* targets = nullptr;

    // Corner push
    float pushVelX = 0.0f;
    float pushVelY = 0.0f;
    float pushMulX = 0.0f;
    float pushMulY = 0.0f;
    float pushMinSpeed = 0.0f;
    int32_t pushTime = 0;  // -1 until the speed rule ends it; 0 none

    // Input and commands
    int32_t inputIgnored = 0;
    int32_t inputResync = 0;
    int32_t inputDisabled = 0;
    InputBuf inputBuf = {};
    CommandBuffer cmdBuffer = {};
    KeyMap* keyMap = nullptr;
    CommandList* commands = nullptr;  // the own list, or the state owner's
    uint8_t labelTimers[kCmdLabelMax] = {};
    int32_t labelStamps[kCmdLabelMax] = {};

    // State machine
    StateDefTable* ownStates = nullptr;
    int32_t customOwnerSlot = 0;  // -1 outside a custom state
    StateDefTable* customStates = nullptr;
    CommandList* customCommands = nullptr;
    ActionSet* customAnims = nullptr;
    int32_t animFromOwner = 0;
    int32_t stateNo = 0;
    int32_t prevStateNo = 0;
    int8_t ctrlCounters[kPlayerCtrlCounters] = {};
    int32_t stateTime = 0;
    int32_t stateType = 0;
    int32_t moveType = 0;
    int32_t physics = 0;
    int32_t ctrl = 0;
    int32_t guardFlag = 0;
    int32_t idleTime = 0;
    int32_t hitPauseTime = 0;
    int32_t pendingHitPause = 0;
    int32_t posFreezeTime = 0;
    int32_t alive = 0;
    int32_t koTime = 0;
    int32_t lastTick = 0;
    int32_t moveContact = 0;
    int32_t moveContactTime = 0;
    int32_t lastHitCountTick = 0;
    int32_t stateExists = 0;

    // Variables
    int32_t var[kPlayerVarCount] = {};
    float fvar[kPlayerFvarCount] = {};
    int32_t sysvar[kPlayerSysVarCount] = {};
    float sysfvar[kPlayerSysVarCount] = {};

    // Hit state
    int32_t hitImmuneTime = 0;
    int32_t hitByAttr1 = 0;
    int32_t hitByAttr2 = 0;
    int32_t hitByTime1 = 0;
    int32_t hitByTime2 = 0;
    GetHitVars getHit = {};
    HitOverrideSlot hitOverrides[kPlayerHitOverrides] = {};
    int32_t* hitBySerials = nullptr;  // slot count + 1 entries
    float hitVelXGiven = 0.0f;
    int32_t ticksSinceHit = 0;
    int32_t* hitThisTick = nullptr;  // slot count + 1 entries
    HitDefRuntime hitDef = {};
    int32_t juggleCost = 0;

    // Drawing
    float drawZoom = 0.0f;
    float drawScaleX = 0.0f;  // per tick 1.0
    float drawScaleY = 0.0f;  // per tick 1.0
    float screenX = 0.0f;
    float screenY = 0.0f;
    ScreenCache screenCache = {};
    float drawAngle = 0.0f;
    int32_t angleDrawOn = 0;    // per tick 0
    int32_t transMode = 0;      // per tick -1
    int32_t transAlphaSrc = 0;  // per tick 256
    int32_t transAlphaDst = 0;  // per tick 0
    AfterImage* afterImage = nullptr;
    int32_t comboHits = 0;
    int32_t hitCount = 0;
    int32_t uniqHitCount = 0;
    SpriteSet* sprites = nullptr;
    SpriteSet* ownSprites = nullptr;
    SpriteSet* fxSprites = nullptr;
    SpriteSet* fxSpritesOwned = nullptr;
    AnimInst* anim = nullptr;
    int32_t scaleSourceSlot = 0;
    int32_t palNo = 0;  // 0-based
    uint32_t palMask[kPlayerPalMaskWords] = {};
    PalFxEffect palFx = {};

    // Helper links
    int32_t helperId = 0;
    int32_t parentId = 0;
    Player* parent = nullptr;  // valid only while its id equals parentId
    Player* root = nullptr;    // null for root players
    int32_t helperType = 0;

    // Computer player
    AiBlock ai = {};

    // Relations
    Player* p2 = nullptr;
    Player* prevP2 = nullptr;
    int32_t roundsExisted = 0;
    int32_t bindTime = 0;  // -1 forever, 0 none
    float* bindPosXRef = nullptr;
    float* bindPosYRef = nullptr;
    int32_t* bindFacingRef = nullptr;
    int32_t bindFacingMul = 0;
    float bindOffsetX = 0.0f;
    float bindOffsetY = 0.0f;
    Player* bindTarget = nullptr;
    int32_t animInvalid = 0;
    TextRing* clipboard = nullptr;
    int32_t standby = 0;
};

// Who a player warning is about, for the warnings of the engine services.
const char* PlayerWarnName(const Player* player);
int32_t PlayerWarnId(const Player* player);
int32_t PlayerWarnStateNo(const Player* player);
// Fills the player entries of ServicesImport with the three above.
void PlayerInstallServicesImports();
// Fills the player entries of GraphicsImport: explods find their owner and
// the player they follow by id (PlayerById), read its screen position and
// whether it is in hit pause.
void PlayerInstallGraphicsImports();

// Lifecycle.
Player* PlayerAlloc(CharData* charData);  // null with the reason in ErrorMessage
void PlayerFree(Player* player);          // null accepted
int PlayerDetach(Player* player);
// Clears every other player's link to the player: target-list entries,
// last attacker, binder, p2, previous p2 and bind target.
void PlayerClearLinksTo(Player* player);
void PlayerReset(Player* player);
void PlayerSetActive(int32_t slot, int32_t on);
// Hands the player's afterimage trail back to the pool.
void PlayerReleaseAfterImage(Player* player);

// State, life and power.
int PlayerChangeState(int32_t stateNo, Player* player);
void PlayerSetLife(Player* player, int32_t value);
void PlayerSetPower(Player* player, int32_t value);
// 100 / data.defence: the defence multiplier of a round start.
float PlayerBaseDefenceMul(const Player* player);

// Animation changes.
void PlayerChangeAnimRaw(int32_t action, Player* player);
void PlayerChangeAnimElemRaw(Player* player, int32_t action, int32_t element);
void PlayerChangeAnim(Player* player, int32_t action);
void PlayerChangeAnimElem(Player* player, int32_t action, int32_t element);
void PlayerChangeAnim2(Player* player, int32_t action);
void PlayerChangeAnim2Elem(Player* player, int32_t action, int32_t element);

// Turning.
void PlayerAutoTurn(Player* other, Player* player);
void PlayerTurn(Player* player);
float SignF(float x);
