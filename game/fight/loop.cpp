/*
 * Runs the frame loop of a fight or posing scene on the state that Game and its fight record hold.
 * GameLoop first serves pending requests, then picks the active pause, reads the keys, sets the
 * palettes and calls GameTick; drawing, waiting and presenting follow. The helpers above it each
 * handle one stage of that pass and read the globals afresh, so their order is fixed by the calls
 * in GameLoop. A skipped frame leaves out the scene drawing and the present, while counters, bars
 * and slides still move on.
 */
#include "game/fight/loop.h"

#include <cstdio>

#include "character/char/precache.h"
#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "character/player/player_draw.h"
#include "character/player/player_query.h"
#include "game/fight/debug_draw.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/frame_check.h"
#include "game/fight/match.h"
#include "game/fight/tick.h"
#include "game/screens/motif.h"
#include "game/screens/training_menu.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/pal_list.h"
#include "graphics/effect/shadow.h"
#include "graphics/render/present.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/music.h"
#include "services/sound/sound_mixer.h"

namespace {

// Both values apply while f.speedTest is set: the first becomes the frame skip, and the loop
// breaks once gameTime reaches the second.
constexpr int32_t kSpeedTestSkip = 2000;
constexpr int32_t kSpeedTestEnd = 30000;
// The palettes a darkening SuperPause dims besides the pausing player's: the
// stage, the fight screen and its fonts, not the common fight effects.
constexpr uint32_t kDarkenFixedOwners = 0xB00;

// Neither pointer is checked, so the helpers here need Game and its fight record to exist already.
FightVars& F() {
    return *Game->fight;
}

// Minus the rounded position, for a draw offset; a far camera saturates.
int32_t MinusRounded(float v) {
    // Widening before the minus matters: the negation of -2147483648 does not fit in 32 bits, but
    // as a 64-bit value it can be saturated to 2147483647.
    return Int64ToIntSat(-int64_t(RoundToInt(v)));
}

// Null stands for both an empty and an inactive slot, so the slot loops need a single test.
Player* Active(int32_t slot) {
    Player* p = PlayerAtSlot(slot);
    return p && p->active ? p : nullptr;
}

// Keeps two independent pause reasons, the fight's no-music flag and the lost window focus. Each
// is compared with its own flag in the music slot, so a pause or resume call goes out only when
// the two differ.
void StageMusicStep() {
    FightVars& f = F();
    GameVars& g = *Game;
    BgmSlot& music = f.stage.music;
    if (!GameIsSpecialScreen()) {
        bool noMusic = g.globalSpecial[kGlobalNoMusic] != 0;
        if (!music.pausedByGame && noMusic) BgmPauseGame(&music);
        if (music.pausedByGame && !noMusic) BgmResumeGame(&music);
    }
    // The no-music flag above is handled even with sound off; focus and volume are not.
    if (!g.settings.sound) return;
    if (g.settings.pauseBgmOnDefocus) {
        if (!music.pausedByFocus && !g.windowHasFocus) BgmPauseFocus(&music);
        if (music.pausedByFocus && g.windowHasFocus) BgmResumeFocus(&music);
    }
    // A paused stream fades out quickly and settles at 1.
    if (music.kind == kBgmStream && (music.pausedByGame || music.pausedByFocus) && !g.noMusic &&
        SndMixer.volumeMusic) {
        int32_t v = SndMixer.volumeMusic(-1);
        if (v > 0) SndStreamSetVolume(v * 10 / 11 - 4);
    }
}

// The darkening of a SuperPause over the palettes it does not let move.
void PauseDarken() {
    GameVars& g = *Game;
    if (g.activePause == -1) return;
    PauseRecord& pause = g.pauses[g.activePause];
    if (pause.time <= 0) return;
    // The pause counts down only in ticks where the slow-motion accumulator is zero, so slow
    // motion stretches it.
    if (g.slowMotionAccumulator == 0) --pause.time;
    // The test follows the countdown, so a pause with time 1 drops to 0 here and its last tick is
    // not darkened.
    if (pause.time == 0 || !pause.darken || !g.palList) return;
    const uint32_t fixed[kPalMaskWords] = {kDarkenFixedOwners, 0, 0, 0, 0};
    for (int32_t i = 0; i < g.palList->count; ++i) {
        PalListEntry& e = g.palList->entries[size_t(i)];
        if (!e.palette) continue;
        // The two tests are independent: an entry that meets both masks is scaled twice.
        if (PalMaskMeets(e.mask, fixed)) PalScaleMul(e.palette, 80, 80, 128);
        if (PalMaskMeets(e.mask, pause.ownerMask)) PalScaleMul(e.palette, 128, 128, 192);
    }
}

void PalFxStep() {
    FightVars& f = F();
    GameVars& g = *Game;
    const uint32_t stage[kPalMaskWords] = {kPalOwnerStage, 0, 0, 0, 0};
    PalFxUpdate(&f.stageBgPalFx, stage, 0, 1);
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Active(s);
        if (!p) continue;
        bool owned = false;
        for (uint32_t w : p->palMask) owned = owned || w != 0;
        // A player whose mask words are all zero owns no palettes and is passed over.
        if (!owned) continue;
        // Pause 0 is checked against pauseMoveTime and pause 1 against superMoveTime. The last
        // argument below is 1 when no pause is active or this player still has move time in it.
        int32_t move = g.activePause == 0 ? p->pauseMoveTime : p->superMoveTime;
        PalFxUpdate(&p->palFx, p->palMask, 0, g.activePause == -1 || move != 0 ? 1 : 0);
    }
    PalFxUpdate(&f.screenPalFx, nullptr, 1, 1);
}

// Players that are drawn this frame.
Player* Shown(int32_t slot) {
    Player* p = Active(slot);
    return p && p->visible ? p : nullptr;
}

// The floor shadows of the players and of their projectiles, in the stage's
// shadow and reflection settings.
void DrawPlayerShadows() {
    GameVars& g = *Game;
    const Stage& st = F().stage;
    ShadowSettings shadow{st.shadowIntensity, st.shadowColour, st.shadowYScale, st.shadowFadeRange[0],
                          st.shadowFadeRange[1]};
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Shown(s);
        if (p && !p->specialFlags[kFlagNoShadow]) PlayerDrawShadow(p, shadow, st.reflectionIntensity);
    }
    // Projectiles go by Active, not Shown, and ignore the owner's no-shadow flag, so those of an
    // invisible player still cast shadows.
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        if (Player* p = Active(s)) ProjDrawShadowsAll(p->projectiles, shadow, st.reflectionIntensity);
    }
}

// Draws back to front: shadows and under-animations, players, projectiles, explods, after-images,
// then the sprite layer and the explods above it. While an environment colour is on, the shadows
// and under-animations are left out.
void DrawPlayersLayer(float originX, float originY) {
    FightVars& f = F();
    GameVars& g = *Game;
    bool envColor = f.envColorTime > 0;
    if (!envColor) {
        if (!g.globalSpecial[kGlobalNoShadow]) {
            DrawPlayerShadows();
            ExplodDrawShadows(f.charExplods);
        }
        GameAnimDrawAllZoom(f.gameAnims, MinusRounded(originX), MinusRounded(originY), kGameAnimUnder, 1.0f);
    }
    if (envColor && f.envColorUnder) GfxClear(f.envColorColour);
    for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
        if (Player* p = Shown(s)) PlayerDraw(p, 1.0f);
    }
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        if (Player* p = Active(s)) ProjDrawAll(p->projectiles);
    }
    ExplodDrawLayer(f.charExplods, 0);
    // The after-images use the camera as it stands now, whereas originX and originY were taken
    // before GameTick ran.
    int32_t cx = MinusRounded(f.camera.x), cy = MinusRounded(f.camera.y);
    for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
        Player* p = Active(s);
        if (!p) continue;
        if (p->afterImage) AfterImageDraw(p->afterImage, cx, cy, p->sprPriority);
        AfterImageDrawPlayerProjs(p->projectiles);
    }
    SprLayerDraw(f.spriteLayer);
    ExplodDrawLayer(f.charExplods, 1);
}

// The shown life of every root player and the power of players 1 and 2.
void FightBarUpdates() {
    // Slots count from 1. The second bound guards a player table shorter than the root slots, and
    // empty slots are passed over.
    for (int32_t slot = 1; slot <= kPlayerRootSlots && slot < int32_t(Game->players.size()); ++slot) {
        Player* p = Game->players[size_t(slot)];
        if (!p) continue;
        FightLifebarUpdate(p);
        if (slot <= 2) FightPowerbarUpdate(p);
    }
}

// Each bar is a solid strip with four bands of five rows, level 128 nearest the strip and 32
// furthest from it. With height 10 on a 240-row target the upper bands cover rows 10 to 29 and the
// lower ones rows 210 to 229.
void DrawGreyBars() {
    const GreyBars& bars = F().greyBars;
    if (!bars.on) return;
    int32_t h = bars.height, W = Target.width, H = Target.height;
    GfxFillRect(0, 0, W - 1, h, 0);
    const int32_t levels[4] = {128, 96, 64, 32};
    for (int32_t i = 0; i < 4; ++i) {
        uint32_t grey = GfxMapRGB(uint8_t(levels[i]), uint8_t(levels[i]), uint8_t(levels[i]));
        GfxFillRectSub(0, h + 5 * i, W - 1, h + 5 * i + 4, grey);
        GfxFillRectSub(0, H - h - 5 * i - 5, W - 1, H - h - 5 * i - 1, grey);
    }
    GfxFillRect(0, H - h - 1, W - 1, H - 1, 0);
}

void GreyBarSlide() {
    GreyBars& bars = F().greyBars;
    if (!bars.on || Game->paused) return;
    bars.height += bars.speed;
    // The bars switch off once they have slid out below zero or past half the target height, above
    // 120 for 240 rows. With speed 0 they stay.
    if ((bars.speed < 0 && bars.height < 0) || (bars.speed > 0 && bars.height > Target.height / 2))
        bars.on = 0;
}

void DrawPausedBox() {
    int32_t j = Target.width / 2;
    // Three boxes, each one pixel inside the last; on a target 320 wide the outer one spans
    // columns 133 to 187.
    GfxDrawRect(j - 27, 8, j + 27, 27, GfxMapRGB(80, 80, 128));
    GfxDrawRect(j - 26, 9, j + 26, 26, GfxMapRGB(192, 192, 240));
    GfxFillRectHalf(j - 25, 10, j + 25, 25, GfxMapRGB(0, 0, 24));
    if (Font* font = F().smallFont)
        FontPrint("PAUSED", font, float(j), 20.0f, 1.0f, 1.0f, 0, 0, 256, 256, 256);
}

// Elapsed time is in hundredths of a second. For 6000 units, 3600 frames and 600 skipped it logs
// 60 seconds, a game rate of 60 and a frame rate of 50. A zero time gives rates of 0 instead of a
// division by zero.
void LogStatistics(int64_t elapsed, int32_t frames, uint32_t skipped) {
    uint64_t t = uint64_t(elapsed);
    double seconds = double(t) / 100.0;
    LogPrintf("End of game loop\n");
    LogPrintf("Total time: %.2fs\n", seconds);
    LogPrintf("Total frames: %u \tSkipped frames: %u\n", unsigned(frames), skipped);
    LogPrintf("Avg game rate: %.2f\n", t ? double(frames) * 100.0 / double(t) : 0.0);
    LogPrintf("Avg frame rate: %.2f\n\n", t ? (double(frames) - skipped) * 100.0 / double(t) : 0.0);
}

}  // namespace

int32_t GameLoop(int32_t screenMode) {
    FightVars& f = F();
    GameVars& g = *Game;
    // The game time is not reset on entry, so the frame total at the end is a difference from this
    // value.
    const int32_t entryTime = g.gameTime;
    f.screenMode = screenMode;
    f.leaveMatch = 0;
    f.camera.shakeOffsetY = 0;
    CameraFitVertical();
    GfxClear(0);
    GfxSetClipRect(0, 0, Target.width - 1, Target.height - 1);
    FramePacingReset();
    const int64_t entryTimer = TimerGetTime();
    LogPrintf("Start of game loop\n");
    uint32_t skipped = 0;
    bool pausedBefore = false;

    // A decided match ends a fight but not a special screen, which runs on until leaveMatch is
    // set.
    while (!f.leaveMatch && (GameIsSpecialScreen() || !f.round.matchDecided)) {
        if (f.speedTest) {
            g.frameSkip = kSpeedTestSkip;
            g.unthrottled = 1;
            if (g.gameTime >= kSpeedTestEnd) break;
        } else if (f.stressTest != 0 && f.stressTest != -1) {
            g.frameSkip = f.stressTest;
            g.unthrottled = 1;
        }
        // Both requests touch the players and the cache: a pending
        // pre-caching request is cancelled first.
        if (f.roundResetRequest) {
            PrecacheCancel();
            RoundReset();
            f.roundResetRequest = 0;
        }
        if (f.matchReloadRequest) {
            PrecacheCancel();
            f.matchReloadRequest = 0;
            // This return skips the statistics and resets at the end. GameRunMatch passes the 0
            // on, and RunMatches then calls FatalExit.
            if (!GameReloadMatch()) return 0;
        }
        StageMusicStep();
        SprLayerClear(f.spriteLayer);
        const float originX = CameraOriginX();
        const float originY = CameraOriginY();
        // Pause 1 wins over pause 0 when both have time left. After a pass that ended with the
        // game paused, the earlier choice is kept.
        if (!pausedBefore) {
            g.activePause = g.pauses[1].time > 0 ? 1 : g.pauses[0].time > 0 ? 0 : -1;
        }
        GameHandleKeys();
        // Other steps act when the accumulator is exactly zero. A rate of 100 gives 100, 0, 100,
        // 0, so every second tick; a rate of 50 gives 50, -50, 0, so every third.
        if (f.round.slowRate > 0 && !g.paused) {
            if (g.slowMotionAccumulator > 0)
                g.slowMotionAccumulator -= 100;
            else
                g.slowMotionAccumulator += f.round.slowRate;
        }
        // PauseDarken scales palettes in place, so it comes after the reset and before PalFxStep.
        // Neither runs while the game is paused, which also stops the pause's countdown.
        if (!g.paused) {
            PalFxResetAll();
            PauseDarken();
        }
        PalFxStep();
        // A non-zero result skips drawing, pacing and the game time increment below, so
        // pausedBefore has to be updated here as well.
        if (GameTick()) {
            pausedBefore = g.paused != 0;
            continue;
        }
        if (!g.paused) {
            if (ExplodPool* pool = f.screenExplods) {
                for (int32_t i = 0; i < pool->capacity; ++i) ExplodUpdate(i, pool);
            }
            // The countdown comes before envColor is read: a time of 1 drops to 0 and this frame
            // is already drawn normally.
            if (g.slowMotionAccumulator == 0 && f.envColorTime > 0) --f.envColorTime;
        }
        const bool drawn = !g.skipDraw;
        const bool envColor = f.envColorTime > 0;
        if (drawn) {
            PalFxScreenStampStep();
            if (!envColor) {
                if (g.globalSpecial[kGlobalNoBg])
                    GfxClear(0);
                else
                    StageDrawCutBars();
            }
        }
        const Motif* motif = MotifGet();
        const bool bars = f.fightScreenDisplay && !g.globalSpecial[kGlobalNoBarDisplay] &&
                          (!f.demo.running || (motif && motif->demo.fightBarsDisplay));
        // FightDraw is not tied to drawn, so it is also called on skipped frames. Its three calls
        // put parts of the fight screen below the players, above them, and above the foreground
        // and the over-animations.
        if (bars) FightDraw(0);
        FightBarUpdates();
        if (drawn) DrawPlayersLayer(originX, originY);
        if (bars) FightDraw(1);
        if (drawn && !g.globalSpecial[kGlobalNoFg] && f.stageBg) BgDrawLayer(f.stageBg, 1);
        FightAnnouncerUpdate();
        if (drawn) {
            // Drawn this late, the colour covers the stage, the players and the first two fight
            // screen layers; what is drawn after it stays visible.
            if (envColor && !f.envColorUnder) GfxClear(f.envColorColour);
            GameAnimDrawAllZoom(f.gameAnims, MinusRounded(originX), MinusRounded(originY), kGameAnimOver,
                                1.0f);
            ExplodDrawLayer(f.charExplods, 2);
        }
        if (bars) FightDraw(2);
        if (drawn && f.clsnDisplay) {
            for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
                if (Player* p = Active(s)) PlayerDrawDebug(p, 1.0f);
            }
            for (int32_t s = g.lastActive; s >= g.firstActive; --s) {
                if (Player* p = Active(s)) ProjDrawClsnAll(p->projectiles, 1.0f);
            }
        }
        if (drawn && f.fightScreenDisplay) {
            FightComboDraw(1);
            FightComboDraw(2);
        }
        if (drawn) DrawGreyBars();
        if (drawn && f.debugDisplay && (!f.demo.running || (motif && motif->demo.debugInfo)))
            DebugDrawInfo(f.debugPlayerIndex);
        GreyBarSlide();
        if (!g.paused && g.slowMotionAccumulator == 0) {
            FightComboSlide(1);
            FightComboSlide(2);
        }
        // A pending screenshot keeps the box and the training menu out of the picture.
        if (g.paused && !f.screenshotPending) {
            if (f.trainingMenuVisible)
                MenuTrainingDraw();
            else
                DrawPausedBox();
        }
        // The wait comes before the present, so a finished frame is shown at its tick.
        if (!g.unthrottled) TimerWaitNextTick();
        if (drawn) {
            FrameChecksumRecord(g.gameTime);
            if (g.frameBuffer) GfxPresentStretched(g.frameBuffer);
            PalFxScreenPostPresentStep();
        } else {
            ++skipped;
        }
        FramePacingStep();
        // Game time stands still while paused, so paused passes are missing from the frame total
        // in the log.
        if (!g.paused) ++g.gameTime;
        pausedBefore = g.paused != 0;
    }

    // An arcade run that goes on keeps loading its coming opponents.
    if (f.leaveMatch || f.arcadeSide == 0) PrecacheCancel();
    LogStatistics(TimerGetTime() - entryTimer, g.gameTime - entryTime, skipped);
    f.screenMode = kScreenNone;
    // The loop may end on a skipped frame; left set, skipDraw would carry over to whatever runs
    // next.
    g.skipCounter = 0;
    g.skipDraw = 0;
    TimerResetTicks();
    PalFxScreenReset();
    return 1;
}
