/*
 * Runs one step of a match in GameTick and supplies the scene, demo and afterimage steps it uses.
 * Each tick first fills ranThisTick with the active slots; pauses and frozen players then clear
 * flags in it, and later passes ask Runs whether a player may move. Input comes before the state
 * machines, those before projectiles, trails and hits, and the camera moves before player screen
 * positions are worked out. The posing scenes share round.scenePhase, round.sceneTick and
 * leaveMatch. Trails are stored with the camera position added and drawn with it taken off again.
 */
#include "game/fight/tick.h"

#include <array>
#include <cmath>

#include "character/ai/ai.h"
#include "character/char/input_step.h"
#include "character/fight/hit.h"
#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "character/player/player_draw.h"
#include "character/player/player_query.h"
#include "character/player/player_screen.h"
#include "character/player/player_tick.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/screens/motif.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/pal_list.h"
#include "graphics/sprite/palette.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"
#include "services/input/input.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Length in ticks of the darkening before a demo fight ends.
constexpr int32_t kDemoFade = 120;
constexpr size_t kSurvivalTextMax = 63;

FightVars& F() {
    return *Game->fight;
}

// Minus the rounded position, for a draw offset; a far camera saturates.
int32_t MinusRounded(float v) {
    // The value is widened before the minus sign, since the lowest 32-bit integer has no positive
    // counterpart in 32 bits.
    return Int64ToIntSat(-int64_t(RoundToInt(v)));
}

// Gives null for an empty slot and for an inactive player alike, so the slot loops need one test.
Player* Active(int32_t slot) {
    Player* p = PlayerAtSlot(slot);
    return p && p->active ? p : nullptr;
}

// A slot outside ranThisTick counts as not running; SetRuns ignores such a slot in the same way.
bool Runs(int32_t slot) {
    GameVars& g = *Game;
    return slot >= 0 && size_t(slot) < g.ranThisTick.size() && g.ranThisTick[size_t(slot)];
}

void SetRuns(int32_t slot, bool on) {
    GameVars& g = *Game;
    if (slot >= 0 && size_t(slot) < g.ranThisTick.size()) g.ranThisTick[size_t(slot)] = on ? 1 : 0;
}

// The move time the running pause leaves the player; -1 when none runs.
int32_t PauseMoveTime(const Player* p) {
    if (Game->activePause == 0) return p->pauseMoveTime;
    if (Game->activePause == 1) return p->superMoveTime;
    return -1;
}

void DeliverButtons() {
    GameVars& g = *Game;
    int32_t event = 0;
    // An event of 0 ends the loop just as an empty ring does.
    while (EventRingPop(&F().events, &event) && event != 0) {
        // While the game is paused a press is dropped but a release still passes, so a key let go
        // during the pause does not stay marked as held in buttons.
        if (g.paused && !(event & kMergedReleaseBit)) continue;
        for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
            Player* p = Active(s);
            if (!p || p->ai.aiControlled || !p->keyMap) continue;
            int32_t button = InputKeyToButton(event, *p->keyMap);
            if (button == 0 || p->inputBuf.locked) continue;
            int32_t slot = button & kInputBufButtonMask;
            // With facing set, left and right trade places before the slot is stored. The mask has
            // removed the release bit from slot, so it is read again from button below.
            if (p->inputBuf.facing) {
                if (slot == KeySlotLeft)
                    slot = KeySlotRight;
                else if (slot == KeySlotRight)
                    slot = KeySlotLeft;
            }
            bool release = (button & kInputBufReleaseBit) != 0;
            InputBufPush(&p->inputBuf, slot | (release ? kInputBufReleaseBit : 0));
            p->inputBuf.buttons[slot] = release ? 0 : 1;
        }
    }
}

// Tells whether a player may be turned towards the opponent. State 52 qualifies only on the last
// element of its animation: with an elementCount of 3, elementIndex must be 2. Without an
// animation or action the answer is no.
bool AutoTurnState(const Player* p) {
    switch (p->stateNo) {
        case 0:
        case 11:
        case 20:
        case 40:
            return true;
        case 52: {
            const AnimInst* a = p->anim;
            const Action* action = a ? AnimInstAction(a) : nullptr;
            return action && a->elementIndex == action->elementCount - 1;
        }
        default:
            return false;
    }
}

// Moves the camera by a sine wave whose angle in degrees is freq * elapsed + phase. With freq 60,
// phase 0, ampl 8 and scale 1, the offsets for elapsed 0 to 3 are 0, 7, 7 and 0. Adding 0.5 before
// floor rounds to the nearest whole number.
void ScreenShake() {
    FightVars& f = F();
    ShakeRecord& s = f.camera.shake;
    if (s.time <= 0 || Game->slowMotionAccumulator != 0) return;
    float scale = f.stage.coordMap.xScale;
    double angle = (double(s.freq) * s.elapsed + s.phase) * kPi / 180.0;
    f.camera.shakeOffsetY = FloatToIntSat(std::floor(std::sin(angle) * s.ampl / scale + 0.5));
    CameraFitVertical();
    // The last step puts the offset back to 0 and fits the camera again; otherwise the view would
    // stay displaced after the shake.
    if (++s.elapsed >= s.time) {
        s.time = 0;
        f.camera.shakeOffsetY = 0;
        CameraFitVertical();
    }
}

// Screen multipliers of a posing scene, written only when they change.
void SceneMul(int32_t v) {
    if (!ScreenPalFx) return;
    const PalFx& c = ScreenPalFx->current;
    if (c.mulR != v || c.mulG != v || c.mulB != v) PalFxScreenSetMul(v, v, v);
}

// The fade in, hold and fade out of a posing scene; every phase ends at or
// after its time, so no value from the motif can hold a scene for ever.
void PosingSceneTick(int32_t fadeInTime, int32_t poseTime, int32_t fadeOutTime) {
    FightVars& f = F();
    RoundState& r = f.round;
    if (r.scenePhase == 0) {
        // A fadeInTime of 0 goes straight to the else branch when sceneTick is 0, so there is no
        // division by it. With fadeInTime 30, tick 15 gives a multiplier of 128.
        if (r.sceneTick < fadeInTime) {
            SceneMul(int32_t(int64_t(r.sceneTick) * 256 / fadeInTime));
        } else {
            SceneMul(256);
            r.scenePhase = 1;
            r.sceneTick = 0;
        }
    }
    // The phases are separate ifs, not an else chain, so one call can pass through several. With
    // all three times at 0, the first call reaches leaveMatch.
    if (r.scenePhase == 1 && r.sceneTick >= poseTime) {
        r.scenePhase = 2;
        r.sceneTick = 0;
    }
    if (r.scenePhase == 2) {
        if (r.sceneTick < fadeOutTime) {
            // Falls from 256 towards 0: with fadeOutTime 32, tick 8 gives 256 - 64 = 192.
            SceneMul(int32_t(256 - int64_t(r.sceneTick) * 256 / fadeOutTime));
        } else {
            SceneMul(0);
            f.leaveMatch = 1;
        }
    }
    // Every palette of a fixed owner (stage, fight screen) shows at half strength.
    if (PalList* list = Game->palList) {
        for (int32_t i = 0; i < list->count; ++i) {
            PalListEntry& e = list->entries[size_t(i)];
            if (e.mask[0] == 0 || !e.palette) continue;
            PalScaleMul(e.palette, 128, 128, 128);
        }
    }
}

// When AfterImageRecord returns 0 the trail is finished with: clearing owner lets
// AfterImagePoolFindUnused hand it out again, and clearing link, a reference to the holder's own
// pointer, stops the player or projectile from using it afterwards.
void RecordTrail(AfterImage*& link, AfterImage* trail, int32_t flip, float x, float y, float xScale,
                 float yScale, float angle, int32_t counts) {
    if (!AfterImageRecord(trail, flip, x, y, xScale, yScale, angle, counts)) {
        trail->owner = nullptr;
        link = nullptr;
    }
}

}  // namespace

int32_t GameIsSpecialScreen() {
    FightVars* f = Fight();
    return f && (f->screenMode == kScreenWin || f->screenMode == kScreenSurvivalResults) ? 1 : 0;
}

// A result of 1 leaves the tick at once, before any player has run. When the game is paused or in
// slow motion, the run flags, opponents and buttons are still brought up to date before the early
// return of 0.
int32_t GameTick() {
    FightVars& f = F();
    GameVars& g = *Game;
    RoundState& r = f.round;
    f.noKo = f.gameType == kGameTraining || f.demo.running ? 1 : 0;

    // Player slots count from 1, so one extra entry is needed for index slotCount.
    g.ranThisTick.assign(size_t(g.slotCount) + 1, 0);
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) SetRuns(s, Active(s) != nullptr);

    // Where each player stood, for the slide dust of those that moved.
    std::array<int32_t, kStageRootPlayers + kMaxHelperMax + 1> startX{};
    for (int32_t s = 1; s <= g.slotCount; ++s) {
        Player* p = PlayerAtSlot(s);
        if (!p) continue;
        if (size_t(s) < startX.size()) startX[size_t(s)] = FloatToIntSat(p->posX);
        if (!p->active) continue;
        // Remembers the last active opponent that is no helper before p2 is looked up again. The
        // turning step below falls back on it once the round is over.
        if (p->p2 && p->p2->active && !p->p2->isHelper) p->prevP2 = p->p2;
        p->p2 = PlayerFindNearestEnemy(p);
    }
    // In a pause only players with move time left keep running; one whose time for that pause is 0
    // loses its flag.
    if (g.activePause != -1) {
        for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
            Player* p = Active(s);
            if (p && Runs(s) && PauseMoveTime(p) == 0) SetRuns(s, false);
        }
    }
    // Must stay above the early return, so that the event ring is emptied and releases are noted
    // during a pause too.
    DeliverButtons();
    if (g.paused || g.slowMotionAccumulator > 0) return 0;

    AiFightStep();

    if (f.screenMode == kScreenFight) {
        // The demo timer is checked only if the round update did not already end the tick.
        if (!g.paused && RoundStateUpdate()) return 1;
        if (f.demo.running && GameDemoTimeoutTick()) return 1;
    } else if (f.screenMode == kScreenWin) {
        GameEndingSceneTick();
    } else if (f.screenMode == kScreenSurvivalResults) {
        GameSurvivalResultsTick();
    }

    // Read after the round or scene step, so a frozen flag changed there counts in this same tick.
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = Active(s);
        if (p && p->frozen) SetRuns(s, false);
    }
    if (f.stage.autoTurn && !GameIsSpecialScreen()) {
        for (int32_t s = 1; s <= kStageRootPlayers; ++s) {
            Player* p = Active(s);
            if (!p || p->isHelper || !Runs(s)) continue;
            Player* other = p->p2 && p->p2->active ? p->p2 : nullptr;
            // From kRoundOver on, a player with no active p2 may still turn to face the earlier
            // opponent, if that one is active.
            if (!other && r.state >= kRoundOver && p->prevP2 && p->prevP2->active) other = p->prevP2;
            if (other && AutoTurnState(p)) PlayerAutoTurn(other, p);
        }
    }
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        // Runs for every active player, even one that a pause or freeze has stopped, and before
        // the state machines so they work with this tick's input.
        if (Player* p = Active(s)) PlayerInputStep(p);
    }
    std::fill(std::begin(g.globalSpecial), std::end(g.globalSpecial), 0);
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = Active(s);
        // A stopped player keeps the special flags of its last running tick, while the global ones
        // are cleared for all.
        if (p && Runs(s)) std::fill(std::begin(p->specialFlags), std::end(p->specialFlags), 0);
    }

    // State machines: attackers first, then the rest, then again while a
    // helper was made during the passes (it runs its first state this tick).
    g.helperCreatedThisTick = 0;
    // The pass without attackersOnly skips players whose lastTick equals gameTime, so nobody who
    // has had a turn in this tick gets a second one. Runs is asked here too: a helper made during
    // a pass needs its flag in ranThisTick switched on to be reached.
    auto runStates = [&](bool attackersOnly) {
        for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
            Player* p = Active(s);
            if (!p || !Runs(s)) continue;
            if (attackersOnly ? p->moveType == kMoveTypeAttack : p->lastTick != g.gameTime) PlayerTick(p);
        }
    };
    runStates(true);
    runStates(false);
    while (g.helperCreatedThisTick) {
        // Cleared before the pass, not after it, so a helper that makes another helper brings on
        // one more pass.
        g.helperCreatedThisTick = 0;
        runStates(false);
    }
    // Binds wait until all state passes are over, so they work from where the states have left the
    // players.
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = Active(s);
        if (p && Runs(s)) PlayerBindToUpdate(p);
    }

    ScreenShake();

    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        Player* p = Active(s);
        if (!p || !Runs(s) || p->hitPauseTime != 0) continue;
        if (p->anim) AnimInstUpdate(p->anim);
        // While a player is in another's custom states this holds that owner's slot, otherwise -1.
        // A player in hit pause keeps its old value.
        p->scaleSourceSlot = p->customStates ? p->customOwnerSlot : -1;
    }
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Active(s);
        if (!p) continue;
        // Projectiles of a stopped player do not advance, yet their screen positions are still
        // refreshed.
        if (Runs(s)) ProjUpdateAll(p->projectiles);
        ProjUpdateScreenPos(p->projectiles);
    }
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Active(s);
        if (!p || !Runs(s)) continue;
        AfterImageRecordPlayer(p);
        AfterImageRecordPlayerProjs(p->projectiles);
    }
    // Counted down after the animation and trail passes, so a player with hitPauseTime 1 still
    // stands still in this tick and moves on in the next.
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Active(s);
        if (p && Runs(s) && p->hitPauseTime > 0) --p->hitPauseTime;
    }
    // Comes after the countdown, so a hit pause given here does not lose a tick at once.
    if (f.hitPass) HitPass();
    if (g.activePause == -1) {
        for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
            Player* p = Active(s);
            if (p && size_t(s) < startX.size() && FloatToIntSat(p->posX) != startX[size_t(s)])
                PlayerSlideDust(p);
        }
    }
    AiRecordStep();
    // The camera follows the players' final positions of this tick. Screen positions depend on the
    // camera, so they are set only after it has moved.
    CameraUpdate();
    StageUpdateBG();
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        if (Player* p = Active(s)) PlayerScreenPosUpdate(p);
    }
    GameAnimUpdateAll(f.gameAnims);
    for (int32_t slot = g.firstActive; slot <= g.lastActive; ++slot) {
        if (Player* p = Active(slot)) FightComboKeepAlive(p);
    }
    if (ExplodPool* pool = f.charExplods) {
        for (int32_t i = 0; i < pool->capacity; ++i) ExplodUpdate(i, pool);
    }
    return 0;
}

// Without a motif the times of a default MotifWinScreen are used. sceneTick goes up after
// PosingSceneTick, so each phase begins its count at 0.
void GameEndingSceneTick() {
    Motif* motif = MotifGet();
    const MotifWinScreen none{};
    const MotifWinScreen& w = motif ? motif->win : none;
    PosingSceneTick(w.fadeInTime, w.poseTime, w.fadeOutTime);
    if (motif) MotifElemSpawnSystem(&motif->win.winText);
    ++F().round.sceneTick;
}

void GameSurvivalResultsTick() {
    FightVars& f = F();
    Motif* motif = MotifGet();
    const MotifSurvivalResults none{};
    const MotifSurvivalResults& sr = motif ? motif->survival : none;
    PosingSceneTick(sr.fadeInTime, sr.showTime, sr.fadeOutTime);
    if (motif) {
        // The text is the motif's, so it is only ever a format for the one number.
        MotifElem& e = motif->survival.winsText;
        int32_t side = f.survivalSide;
        // Sides count from 1 and wins from 0; any other side shows 0 wins.
        int32_t wins = side == 1 || side == 2 ? f.round.wins[side - 1] : 0;
        const std::string shown = TextFormat(e.text, {TextFormatIntArg(wins)}, kSurvivalTextMax);
        // The element borrows the text of the local string shown, which dies at the end of this
        // block, so the former pointer is put back right after the spawn.
        const char* own = e.textOverride;
        e.textOverride = shown.c_str();
        MotifElemSpawnSystem(&e);
        e.textOverride = own;
    }
    ++f.round.sceneTick;
}

// Counts only ticks spent in kRoundFight, so intros and round ends do not use up the demo's time.
int32_t GameDemoTimeoutTick() {
    FightVars& f = F();
    if (f.round.state != kRoundFight) return 0;
    DemoState& d = f.demo;
    const Motif* motif = MotifGet();
    int32_t result = 0;
    if (d.running) {
        int32_t t = d.fightTick, e = motif ? motif->demo.fightEndTime : 0;
        // With fightEndTime 1000 the fade starts at tick 880 with 256, stands at 128 at tick 940
        // and reaches 0 at 1000. Ticks past the end are held at 0.
        if (int64_t(t) >= int64_t(e) - kDemoFade) {
            int64_t mul = (int64_t(e) - t) * 256 / kDemoFade;
            SceneMul(int32_t(mul < 0 ? 0 : mul));
        }
        if (t >= e) {
            f.leaveMatch = 1;
            // With introWaitCycles 2, the first two demo fights raise cycles to 1 and 2, and the
            // third sets it back to 0 and clears introPlayed.
            if (d.cycles >= (motif ? motif->demo.introWaitCycles : 0)) {
                d.cycles = 0;
                d.introPlayed = 0;
            } else {
                ++d.cycles;
            }
            result = 1;
        }
    }
    ++d.fightTick;
    return result;
}

// A trail is free when its owner is null. The result is null when there is no pool or every trail
// has an owner, so callers must be ready for that.
AfterImage* AfterImagePoolFindUnused(Pool<AfterImage>* pool) {
    if (!pool) return nullptr;
    for (int32_t k = 0; k < pool->capacity; ++k) {
        AfterImage* a = PoolFindPtr(pool, 0, k);
        if (a && !a->owner) return a;
    }
    return nullptr;
}

void AfterImageRecordPlayer(Player* p) {
    if (!p || p->frozen || !p->afterImage) return;
    const CharConstants& k = p->constants;
    float scale = PlayerCharScale(p);
    float zoom = p->drawZoom;
    // Adding the camera position makes the stored point independent of later scrolling. The last
    // argument is 0 during hit pause, and the angle is passed only while angleDrawOn is set.
    RecordTrail(p->afterImage, p->afterImage, p->facing != 1 ? 1 : 0, p->screenX + F().camera.x,
                p->screenY + F().camera.y, zoom * k.sizeXScale * scale * p->drawScaleX,
                zoom * k.sizeYScale * scale * p->drawScaleY, p->angleDrawOn ? p->drawAngle : 0.0f,
                p->hitPauseTime == 0 ? 1 : 0);
}

void AfterImageRecordProj(Projectile* pr) {
    if (!pr || pr->paused || !pr->afterImage) return;
    const Camera& c = F().camera;
    RecordTrail(pr->afterImage, pr->afterImage, pr->facing != 1 ? 1 : 0, pr->screenX + c.x, pr->screenY + c.y,
                pr->scaleX * pr->drawZoom, pr->scaleY * pr->drawZoom, 0.0f, pr->hitPauseTime == 0 ? 1 : 0);
}

void AfterImageRecordPlayerProjs(ProjList* list) {
    if (!list || !list->pool) return;
    Pool<Projectile>* pool = list->pool;
    // usedCount is tested on each round because firstUsed and lastUsed mean nothing in an empty
    // pool, and recording could change the pool.
    for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i)
        if (pool->IsUsed(i)) AfterImageRecordProj(pool->At(i));
}

void AfterImageDrawPlayerProjs(ProjList* list) {
    if (!list || !list->pool) return;
    const Camera& c = F().camera;
    // Takes off the camera position that AfterImageRecordProj added, using the camera as it is
    // now, so old images stay in place on the stage while the view scrolls.
    int32_t x = MinusRounded(c.x), y = MinusRounded(c.y);
    Pool<Projectile>* pool = list->pool;
    for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i) {
        if (!pool->IsUsed(i)) continue;
        Projectile* pr = pool->At(i);
        if (pr->afterImage) AfterImageDraw(pr->afterImage, x, y, pr->sprPriority);
    }
}
