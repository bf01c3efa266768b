/*
 * Holds the per-tick steps that screens share, each usable on its own. ScreenReadInput pumps
 * events and reduces the queues to one ScreenInput, and ScreenEndFrame closes the tick with the
 * wait, the presentation and the pacing. In between a screen shows motif elements through
 * ScreenShowElem, whose explods live in the fight variables' screen pool, and draws the sprite
 * layer held there too. Fade multipliers run from 0 for black to 256 for unchanged and are handed
 * to ScreenSetFade.
 */
#include "game/screens/screen_frame.h"

#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/motif_elem.h"
#include "graphics/effect/screenshot.h"
#include "graphics/render/present.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/sprite/palette.h"
#include "platform/sdl_compat.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"

namespace {

constexpr int32_t kKeyF12 = LegacyKeyF1 + 11;
constexpr int32_t kDebugConsoleY = 50;

ExplodPool* ScreenPool() {
    FightVars* f = Fight();
    return f ? f->screenExplods : nullptr;
}

SpriteLayer* Layer() {
    FightVars* f = Fight();
    return f ? f->spriteLayer : nullptr;
}

}  // namespace

int32_t ScreenDemoRunning() {
    FightVars* f = Fight();
    return f && f->demo.running ? 1 : 0;
}

void ScreenMusicStep() {
    if (!Game) return;
    BgmSlot* bgm = &Game->bgm;
    if (Game->settings.sound && Game->settings.pauseBgmOnDefocus) {
        // The pausedByFocus flag keeps the pause from being repeated each tick, and lets the
        // resume touch only music that losing the focus had stopped.
        if (!Game->windowHasFocus && !bgm->pausedByFocus) BgmPauseFocus(bgm);
        if (Game->windowHasFocus && bgm->pausedByFocus) BgmResumeFocus(bgm);
    }
    BgmFadeStep(bgm);
}

ScreenInput ScreenReadInput() {
    ScreenInput in;
    SysPollEvents();
    in.key = KbdQueuePop();
    in.pad = PadQueuePop();
    // The key goes in by address ahead of the tests below, so they see whatever the toggle leaves
    // of it.
    SysAltEnterToggle(&in.key);
    if (InputCaptureHasEvent()) {
        const int32_t code = InputCapturePop();
        // A release is popped and dropped, so bits hold new presses and not letting go of a
        // button.
        if (!(code & kMergedReleaseBit) && Game)
            in.bits = InputKeyToButtonMask(Game->settings.internalMap, code, &in.player);
    }
    const bool pressed =
        (in.key && !(in.key & kKbdReleaseBit)) || (in.pad && !(in.pad & kPadReleaseBit)) || in.bits;
    in.leave = QuitRequested || in.key == LegacyKeyEscape || (ScreenDemoRunning() && pressed) ? 1 : 0;
    return in;
}

int32_t ScreenStartHeld(int32_t player) {
    if (!Game || player < 0 || player > 1) return 0;
    const int32_t code = Game->settings.internalMap[player][KeySlotStart];
    return code > 0 && code < kMergedCodeCount && InputMergedStates[code] ? 1 : 0;
}

int32_t ScreenFadeIn(int32_t tick, int32_t time) {
    if (time <= 0 || tick >= time) return 256;
    // Tick 5 of 10 gives 5 * 256 / 10 = 128. The product is taken in 64 bits so that a large tick
    // cannot overflow.
    return tick <= 0 ? 0 : int32_t(int64_t(tick) * 256 / time);
}

int32_t ScreenFadeOut(int32_t elapsed, int32_t time) {
    if (time <= 0) return 0;
    // 5 ticks into 20 gives 256 - 64 = 192. A negative elapsed time would pass 256 and a late one
    // would fall below 0, hence both clamps.
    const int64_t m = 256 - int64_t(elapsed) * 256 / time;
    return m < 0 ? 0 : (m > 256 ? 256 : int32_t(m));
}

void ScreenSetFade(int32_t multiplier) {
    PalFxScreenSetMul(multiplier, multiplier, multiplier);
}

void ScreenClearSpriteLayer() {
    SprLayerClear(Layer());
}

void ScreenDrawSpriteLayer() {
    SprLayerDraw(Layer());
}

void ScreenUpdateExplods() {
    ExplodPool* pool = ScreenPool();
    if (!pool) return;
    for (int32_t i = 0; i < pool->capacity; ++i) {
        if (pool->explods[size_t(i)].used) ExplodUpdate(i, pool);
    }
}

int32_t ScreenShowElem(const MotifElem& element, int32_t x, int32_t y, SpriteSet* sprites, float sizeScale) {
    if (element.kind == kMotifElemNone || element.layerNumber != 0) return -1;
    // Has to come before m->sprites is read, since MotifUnload may have dropped the sprites.
    MotifReload();
    const Motif* m = MotifGet();
    if (!m) return -1;
    ExplodPool* pool = ScreenPool();
    const int32_t index =
        MotifElemSpawn(pool, &element, sprites ? sprites : m->sprites, m->actions, m->fonts, x, y);
    if (index < 0) return -1;
    ExplodScale(index, MotifScale(), sizeScale);
    return ExplodStepDraw(index, pool);
}

void ScreenDrawDebug() {
    FightVars* f = Fight();
    if (!f || !f->debugDisplay || !Game->debugFont) return;
    const Motif* m = MotifGet();
    if (f->demo.running && !(m && m->demo.debugInfo)) return;
    ConsoleDraw(Game->debugFont, Game->console, kDebugConsoleY);
}

void ScreenScreenshotKey(int32_t key) {
    if (key == kKeyF12) GfxScreenshot();
}

void ScreenEndFrame() {
    if (!Game) return;
    if (!Game->unthrottled) TimerWaitNextTick();
    if (!Game->skipDraw) {
        // A skipped frame leaves out the presentation and the palette step after it, but is still
        // paced.
        GfxPresentStretched(Game->frameBuffer);
        PalFxScreenPostPresentStep();
    }
    FramePacingStep();
}
