/*
 * Builds, resets and frees the run-time record of a fighter, and keeps the range of active slots
 * in the game variables. PlayerAlloc creates everything a Player owns and ends with PlayerReset,
 * which puts the record into its starting state and needs those parts to exist. Before a player
 * goes away, PlayerDetach ends what others hold through it (helpers, custom states, links),
 * because PlayerFree releases only the player's own parts and leaves foreign pointers alone. Much
 * of the code accepts a null Game and then uses default limits. The two install functions give the
 * services and graphics layers their callbacks for reading players.
 */
#include "character/player/player.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "character/ai/ai_block.h"
#include "character/char/chardata.h"
#include "character/fight/helper.h"
#include "character/fight/projectile.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player_query.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/state_owner.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/imports.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/imports.h"

const char* PlayerWarnName(const Player* player) {
    // A name that fills its field without a terminator is not printed past it.
    return std::memchr(player->name, 0, sizeof player->name) ? player->name : "";
}

int32_t PlayerWarnId(const Player* player) {
    return player->id;
}

int32_t PlayerWarnStateNo(const Player* player) {
    return player->stateNo;
}

void PlayerInstallServicesImports() {
    ServicesImport.playerName = PlayerWarnName;
    ServicesImport.playerId = PlayerWarnId;
    ServicesImport.playerStateNo = PlayerWarnStateNo;
}

void PlayerInstallGraphicsImports() {
    GraphicsImport.findPlayerById = PlayerById;
    GraphicsImport.playerScreenPos = [](const Player* p, float* x, float* y) {
        *x = p->screenX;
        *y = p->screenY;
    };
    GraphicsImport.playerInHitPause = [](const Player* p) -> int32_t { return p->hitPauseTime > 0 ? 1 : 0; };
    // The palette registry reaches each player's own palettes under its mask.
    GraphicsImport.playerPalSet = [](int32_t slot, SpriteSet** set, uint32_t* mask) -> int32_t {
        // An empty slot returns 0 and leaves both outputs untouched, so the caller must check the
        // result before using them.
        const Player* p = PlayerAtSlot(slot);
        if (!p) return 0;
        *set = p->ownSprites;
        // Writes kPlayerPalMaskWords (5) words, so the caller's buffer needs room for that many.
        std::copy(std::begin(p->palMask), std::end(p->palMask), mask);
        return 1;
    };
}

namespace {

constexpr int32_t kClipboardLines = 3;

int32_t SlotCount() {
    return Game ? Game->slotCount : 0;
}

// The negative test must come before the cast to size_t. Null means no game, a slot out of range
// or an empty table entry, and callers treat these alike.
Player* SlotPlayer(int32_t slot) {
    if (!Game || slot < 0 || size_t(slot) >= Game->players.size()) return nullptr;
    return Game->players[size_t(slot)];
}

// Null with the reason in ErrorMessage (left as it is without one); what was
// built is freed.
Player* AllocFail(Player* player, const char* message) {
    if (message) ErrorMessage.Set(message);
    player->ai.aiLearning = 0;  // it learned nothing: its tables are the character's own
    PlayerFree(player);
    return nullptr;
}

// One entry more than there are slots, so indices 0 to SlotCount() are valid: 8 slots give 9
// entries. The trailing parentheses zero the array; null is returned when memory runs out.
int32_t* NewSlotArray() {
    return new (std::nothrow) int32_t[size_t(SlotCount()) + 1]();
}

}  // namespace

// With a null cd this makes an empty helper slot: a sprite set without content, an animation
// without actions, no AI set-up and no name. The default member initialisers leave each pointer
// not yet built at null, which lets AllocFail hand a half-built player to PlayerFree at any step.
Player* PlayerAlloc(CharData* cd) {
    auto* p = new (std::nothrow) Player();
    if (!p) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory for player.");
        return nullptr;
    }
    p->charData = cd;
    p->isHelper = cd ? 0 : 1;
    if (cd) p->commands = &cd->commands;
    p->id = Game ? Game->playerIdCounter++ : 0;
    p->teamIndex = -1;
    p->customOwnerSlot = -1;
    p->ai.aiLastCommands[0] = p->ai.aiCommandUse[0] = p->ai.aiForcedCommands[0] = -1;
    // A copy, so changes to this player's constants do not reach the character data shared with
    // others.
    if (cd) p->constants = cd->constants;

    int32_t palMax = Game ? Game->settings.playerPalMax : kMinPlayerPalMax;
    p->ownSprites = SprSetCreate(0, palMax);
    if (!p->ownSprites) return AllocFail(p, "Out of memory for sprite\n");
    if (cd) {
        // ownSprites has to be filled from the character before the effect set is copied from it
        // two steps below.
        if (!cd->sprites || !SprSetRecopy(p->ownSprites, cd->sprites))
            return AllocFail(p, "Out of memory for sprite\n");
        p->fxSpritesOwned = SprSetCopy(p->ownSprites);
        if (!p->fxSpritesOwned) return AllocFail(p, "Out of memory for sprite\n");
    }
    // sprites and fxSprites are the pointers in use; the owned pointers beside them are what
    // PlayerFree releases, wherever the first two point by then.
    p->sprites = p->ownSprites;
    p->fxSprites = p->fxSpritesOwned;

    ActionSet* anims = cd ? cd->anims : nullptr;
    p->anim = AnimInstCreate(anims, p->ownSprites);
    if (!p->anim) return AllocFail(p, "Out of memory for anim\n");
    p->anim->layer = CharSpriteLayer();

    int32_t projMax = Game ? Game->settings.playerProjectileMax : kMinPlayerProjectileMax;
    p->projectiles = ProjListCreate(projMax, anims, p->fxSprites);
    if (!p->projectiles) return AllocFail(p, "Can't create projectile array.");

    p->ownStates = cd ? cd->states : nullptr;
    if (cd) {
        if (!AiInitPlayer(p)) return AllocFail(p, "Can't create state controller.");
        p->ai.aiLevel = AiLevelCompute();
        // A learning player works on its own tables, started from the character's; PlayerFree
        // merges them back into the character data.
        if (p->ai.aiLearning) {
            AiHintTablesClear(&p->ai.aiHints);
            AiHintTablesMerge(&p->ai.aiHints, &cd->aiHints);
        }
    }

    p->targets = PoolCreate<TargetEntry>(kTargetMax);
    if (!p->targets) return AllocFail(p, "Can't create target array.");
    p->hitThisTick = NewSlotArray();
    p->hitBySerials = NewSlotArray();
    if (!p->hitThisTick || !p->hitBySerials) return AllocFail(p, nullptr);
    if (cd) CharNameCopy(p->name, cd->name);
    p->clipboard = TextRingCreate(kClipboardLines);
    if (!p->clipboard) return AllocFail(p, nullptr);
    // Comes last because it uses the projectiles, targets, slot arrays, animation and clipboard
    // built above. teamSide is still 0 here, so the power links point at the player itself.
    PlayerReset(p);
    return p;
}

// The order matters: hints are merged before their tables are freed, and the tables are freed
// before the AI block is overwritten, which would lose them. The character data is borrowed and
// stays.
void PlayerFree(Player* p) {
    if (!p) return;
    if (p->ai.aiLearning && p->charData) AiHintTablesMerge(&p->charData->aiHints, &p->ai.aiHints);
    TextRingFree(p->clipboard);
    AiHintTablesFree(&p->ai.aiHints);
    PoolFree(p->targets);
    ProjListFree(p->projectiles);
    p->ai = AiBlock{};
    PlayerReleaseAfterImage(p);
    SprSetFree(p->fxSpritesOwned);
    // The animation may own a separate sprite set. The comparison with ownSprites prevents freeing
    // the same set twice, and this must run while p->anim still exists.
    if (p->anim && p->anim->ownsSprites && p->anim->sprites != p->ownSprites) SprSetFree(p->anim->sprites);
    SprSetFree(p->ownSprites);
    AnimInstFree(p->anim);
    delete[] p->hitThisTick;
    delete[] p->hitBySerials;
    delete p;
}

int PlayerDetach(Player* p) {
    ExplodPool* explods = CharExplodPool();
    if (explods) ExplodRemoveById(explods, p->id, -1);
    TargetDropAll(p, nullptr);
    if (!Game) return 1;
    for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
        Player* r = SlotPlayer(s);
        if (!r || r == p) continue;
        // Helpers cannot outlive their root. After HelperDestroy the loop moves on without
        // touching r again.
        if (r->root == p) {
            if (explods) ExplodRemoveById(explods, r->id, -1);
            HelperDestroy(r);
            continue;
        }
        PlayerReleaseAfterImage(p);
        // A player in a custom state of p runs on p's states, commands and animations, so it has
        // to leave that state while p still exists.
        if (r->customStates && r->customOwnerSlot == p->slot) StateLeaveCustom(r);
    }
    PlayerClearLinksTo(p);
    return 1;
}

void PlayerClearLinksTo(Player* p) {
    if (!Game) return;
    // A player freed or destroyed after this must leave no pointer to itself
    // behind: besides the p2 and bind links, the target lists of the others
    // and the attacker and binder links of the players it hit or held are
    // cleared, in every slot.
    for (int32_t s = 0; s < int32_t(Game->players.size()); ++s) {
        Player* r = SlotPlayer(s);
        if (!r || r == p) continue;
        TargetRemovePlayer(r, p);
        if (r->getHit.lastAttacker == p) r->getHit.lastAttacker = nullptr;
        if (r->getHit.binder == p) r->getHit.binder = nullptr;
        if (r->p2 == p) r->p2 = nullptr;
        if (r->prevP2 == p) r->prevP2 = nullptr;
        if (r->bindTarget == p) {
            r->bindTarget = nullptr;
            // Cleared together with the target, since a bindTime of -1 would otherwise stand for
            // an endless bind to nobody.
            r->bindTime = 0;
        }
    }
}

// Without character data nothing is changed. The id, slot, team fields, position and palNo are
// kept, and the constants are read from the player's own copy, so edits to them survive a reset.
void PlayerReset(Player* p) {
    CharData* cd = p->charData;
    if (!cd) return;
    const CharConstants& k = p->constants;

    // Except under kGameTypeM, a side shares the power of slot 1 or 2. A side 1 player in slot 3
    // gets powerRef to slot 1's power; its own power field, zeroed below, is then not the shared
    // one. If that slot is empty, the player owns its power.
    Player* owner = p;
    if (Game && Game->settings.gameType != kGameTypeM) {
        if (p->teamSide == 1 && SlotPlayer(1)) owner = SlotPlayer(1);
        if (p->teamSide == 2 && SlotPlayer(2)) owner = SlotPlayer(2);
    }
    p->powerRef = &owner->power;
    p->powerMaxRef = &owner->powerMax;

    p->frozen = 0;
    p->powerShown = 0;
    p->power = 0;
    p->pendingFacing = 0;
    p->sprPriority = 0;
    p->airJumpsLeft = 0;

    // data.attack is a percentage: 150 gives a multiplier of 1.5.
    p->attackMul = float(k.dataAttack) / 100.0f;
    // The loader keeps data.defence at 1 or more; a copy changed since then
    // still never divides by zero here.
    p->defenceMul = PlayerBaseDefenceMul(p);

    int32_t lifeOption = Game ? Game->settings.options.life : kDefaultOptionLife;
    // The life option is a percentage: 1000 life at 120 gives 1200. The product is formed in 64
    // bits because it can exceed 32 bits before the division.
    int32_t life = Int64ToIntSat(int64_t(k.dataLife) * lifeOption / 100);
    p->lifeMax = p->life = p->lifeShown = p->lifeRed = life;

    p->powerMax = k.dataPower;
    p->velX = p->velY = 0.0f;
    p->drawOffsetX = p->drawOffsetY = 0.0f;
    p->facing = 1;
    p->visible = 1;
    p->pauseMoveTime = p->superMoveTime = 0;
    p->screenBound = 1;
    p->edgeWidthFront = p->edgeWidthBack = 0;
    p->playerWidthFront = p->playerWidthBack = 0;
    std::memset(p->specialFlags, 0, sizeof p->specialFlags);
    p->projContactId = p->projContact = p->projContactTime = 0;

    ProjRemoveAll(p->projectiles);
    TargetDropAll(p, nullptr);

    p->pushVelX = p->pushVelY = 0.0f;
    p->pushMulX = p->pushMulY = 1.0f;
    p->pushMinSpeed = 0.0f;
    p->pushTime = 0;

    p->inputBuf = InputBuf{};
    p->cmdBuffer = CommandBuffer{};
    p->inputIgnored = p->inputResync = p->inputDisabled = 0;
    p->commands = &cd->commands;
    std::memset(p->labelTimers, 0, sizeof p->labelTimers);
    std::memset(p->labelStamps, 0, sizeof p->labelStamps);
    InputBufSetFacing(&p->inputBuf, 0);

    StateLeaveCustom(p);

    p->stateNo = 0;
    p->prevStateNo = 0;
    std::memset(p->ctrlCounters, 0, sizeof p->ctrlCounters);
    p->stateTime = 0;
    p->stateType = kStateTypeStand;
    p->moveType = kMoveTypeIdle;
    p->physics = kPhysicsStand;
    p->ctrl = 1;
    p->guardFlag = 0;
    p->idleTime = 0;
    p->pendingHitPause = 0;
    p->hitPauseTime = 0;
    p->posFreezeTime = 0;
    p->alive = 1;
    p->koTime = 0;
    p->lastTick = -1;
    p->moveContact = 0;
    p->moveContactTime = 0;
    p->stateExists = 1;

    // Variables below the persist index are cleared and the rest keep their values: an index of 50
    // clears var 0 to 49 and keeps 50 to 59. A negative index counts as 0 and keeps them all; the
    // system variables are cleared regardless.
    int32_t intKeep = k.dataIntPersistIndex < 0 ? 0 : k.dataIntPersistIndex;
    int32_t floatKeep = k.dataFloatPersistIndex < 0 ? 0 : k.dataFloatPersistIndex;
    for (int32_t i = 0; i < kPlayerVarCount && i < intKeep; ++i) p->var[i] = 0;
    for (int32_t i = 0; i < kPlayerFvarCount && i < floatKeep; ++i) p->fvar[i] = 0.0f;
    std::memset(p->sysvar, 0, sizeof p->sysvar);
    std::memset(p->sysfvar, 0, sizeof p->sysfvar);

    p->hitImmuneTime = 0;
    p->hitByAttr1 = p->hitByAttr2 = kHitByAllAttributes;
    p->hitByTime1 = p->hitByTime2 = 0;
    p->getHit = GetHitVars{};
    std::memset(p->hitOverrides, 0, sizeof p->hitOverrides);
    p->hitVelXGiven = 0.0f;
    p->ticksSinceHit = 0;
    // These defaults must follow the clearing of getHit above, which would wipe them.
    p->getHit.recoverTime = k.dataLiedownTime;
    float width = float(Game ? Game->settings.gameWidth : 320);
    // Speeds are given for a 320-wide game and scaled to the real width: at 640 the acceleration
    // is 0.7 and the fall speed -9.0.
    p->getHit.yAccel = 0.35f * width / 320.0f;
    p->getHit.fallYVel = -4.5f * width / 320.0f;
    p->getHit.fallXVel = kSCtrlUnset;
    // The bound is inclusive to cover the extra entry from NewSlotArray. The slot count must not
    // have grown since the arrays were allocated.
    for (int32_t s = 0; s <= SlotCount(); ++s) {
        if (p->hitBySerials) p->hitBySerials[s] = -1;
        if (p->hitThisTick) p->hitThisTick[s] = 0;
    }

    p->hitDef = HitDefRuntime{};
    p->drawZoom = 0.0f;
    p->screenX = p->screenY = 0.0f;
    p->screenCache = ScreenCache{};
    p->drawAngle = 0.0f;
    p->angleDrawOn = 0;
    p->drawScaleX = p->drawScaleY = 1.0f;
    // A zeroed cache could pass for that of a player at the origin, so posX gets a value far from
    // ordinary positions. It has to follow the clearing of the cache above.
    p->screenCache.posX = -32000.0f;
    p->transMode = -1;
    p->transAlphaSrc = 256;
    p->transAlphaDst = 0;

    PlayerReleaseAfterImage(p);
    p->comboHits = p->hitCount = p->uniqHitCount = 0;

    if (p->anim) {
        // The animation may still use a state owner's actions, so the character's own set goes
        // back in before action 0 is looked up. A missing action 0 only causes a warning.
        p->anim->actionSet = cd->anims;
        p->animFromOwner = 0;
        if (!AnimInstChange(p->anim, 0)) WarnPlayerf(p, "Changed to invalid action %i", 0);
        AnimInstRestart(p->anim);
    }

    p->palFx = PalFxEffect{};
    p->palFx.resetPending = 1;

    if (!p->isHelper) {
        SpriteSet* sets[2] = {p->sprites, p->fxSprites};
        for (SpriteSet* set : sets) {
            if (!set || set->version != 1 || !set->parent || !set->palettes || !set->parent->palettes)
                continue;
            // For version 1 sets with a parent, the chosen palette replaces palette 1,1. palNo is
            // 0-based, so palNo 2 looks up 1,3 in the parent; if either palette is missing, the
            // set keeps what it has.
            int32_t dst = PoolFind(set->palettes, 1, 1);
            int32_t src = PoolFind(set->parent->palettes, 1, p->palNo + 1);
            if (dst >= 0 && src >= 0) SprSetCopyPaletteSlot(set, dst, src);
        }
    }

    AiClearRuntime(p);
    p->bindTime = 0;
    p->bindPosXRef = p->bindPosYRef = nullptr;
    p->bindFacingRef = nullptr;
    p->bindFacingMul = 0;
    p->bindOffsetX = p->bindOffsetY = 0.0f;
    p->bindTarget = nullptr;
    p->p2 = p->prevP2 = nullptr;
    p->animInvalid = 0;
    if (p->clipboard) TextRingClearPrintf(p->clipboard, "%s", "");
}

void PlayerReleaseAfterImage(Player* p) {
    if (p->afterImage) AfterImageRelease(p->afterImage);
    // Cleared so that a repeated call, such as PlayerFree after PlayerDetach, does not release the
    // trail twice.
    p->afterImage = nullptr;
}

// Keeps firstActive and lastActive as the tightest range around the active slots, which may
// contain inactive ones. Pass 0 or 1: on is compared with the stored flag to ignore repeated
// calls, and another non-zero value would count the player twice.
void PlayerSetActive(int32_t slot, int32_t on) {
    Player* p = SlotPlayer(slot);
    if (!p || p->active == on) return;
    GameVars& g = *Game;
    if (on) {
        if (g.activeCount == 0) {
            g.firstActive = g.lastActive = slot;
        } else {
            if (slot < g.firstActive) g.firstActive = slot;
            if (slot > g.lastActive) g.lastActive = slot;
        }
        g.activeCount++;
    } else {
        auto isActive = [&](int32_t s) {
            Player* q = SlotPlayer(s);
            return q && q->active;
        };
        if (g.activeCount <= 1) {
            // The range 0 to -1 is empty, so loops from firstActive to lastActive do not run.
            g.firstActive = 0;
            g.lastActive = -1;
        } else if (slot == g.firstActive) {
            // Only removing an end slot moves the range. With 1 and 4 active, removing 1 steps
            // over 2 and 3 and stops at 4, as the other end bounds the search.
            int32_t s = slot + 1;
            while (s < g.lastActive && !isActive(s)) ++s;
            g.firstActive = s;
        } else if (slot == g.lastActive) {
            int32_t s = slot - 1;
            while (s > g.firstActive && !isActive(s)) --s;
            g.lastActive = s;
        }
        g.activeCount--;
    }
    p->active = on;
}
