// The storyboard player: one storyboard file from start to end in a frame
// loop of its own at 60 ticks per second, letterboxed into the frame buffer,
// until it ends, a player presses a button or Esc, or the window closes.
#include <string>

#include "graphics/effect/screenshot.h"
#include "graphics/imports.h"
#include "graphics/render/present.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/render/sprite_layer.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/sdl_compat.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"
#include "services/text/parser.h"

namespace {

// The buttons that end playback: a to z and Start.
constexpr int32_t kCancelButtons = 0x7F0;
constexpr int32_t kKeyF12 = LegacyKeyF1 + 11;

// StartScene reaches the menu music through this callback and the next one, which
// SceneStoryboardPlay hangs on the SceneDef.
void PlayMenuMusic(const char* path, int32_t loop) {
    if (Game) BgmChange(&Game->bgm, path, loop);
}

void StopMenuMusic() {
    if (Game) BgmStop(&Game->bgm);
}

// The storyboard's own space scaled uniformly into the target, centred.
struct Letterbox {
    // This size stands when the file has no info group.
    int32_t width = 320;
    int32_t height = 240;
    float scale = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// Takes the smaller of the two ratios so that the whole picture fits. For 320 by 240 in a 1280 by
// 720 target the scale is 3, the picture 960 wide, offsetX 160 and offsetY 0.
Letterbox LetterboxOf(TextParser* parser, int32_t targetWidth, int32_t targetHeight) {
    Letterbox box;
    if (TPSelectGroup(parser, "info") >= 0) TPScan(parser, "localcoord", "%i , %i", &box.width, &box.height);
    // A size below 1 would lead to a division by zero or a negative scale.
    if (box.width < 1) box.width = 1;
    if (box.height < 1) box.height = 1;
    const int64_t w = box.width, h = box.height;
    box.scale = int64_t(targetWidth) * h < int64_t(targetHeight) * w ? float(targetWidth) / float(w)
                                                                     : float(targetHeight) / float(h);
    // The picture is never meaningfully larger than the target, so the difference is zero or
    // negative and dividing by -2 gives the margin: -320 becomes 160.
    box.offsetX = FloatToIntSat(double(w) * box.scale - targetWidth) / -2;
    box.offsetY = FloatToIntSat(double(h) * box.scale - targetHeight) / -2;
    return box;
}

// Adds to ErrorMessage without clearing it, so text already there is logged along with the
// library's message and the path.
void FailLoad(const std::string& path) {
    if (!LibraryErrorMessage.empty()) {
        if (!ErrorMessage.empty()) ErrorMessage.Append("\n");
        ErrorMessage.Append(LibraryErrorMessage.view());
    }
    ErrorMessage.Append("\nError loading storyboard: ");
    ErrorMessage.Append(path);
    LogPrintf("%s\n", ErrorMessage.c_str());
}

void EmptySpriteLayer() {
    SprLayerClear(GraphicsImport.spriteLayer ? GraphicsImport.spriteLayer() : nullptr);
}

// The frame loop's music state: the game pause and a lost focus.
struct MusicHold {
    int32_t pausedByGame = 0;
    int32_t mutedByFocus = 0;
    int32_t savedVolume = 0;
};

// The flag makes pause and resume happen once per change, while the fade step runs on every pass,
// paused or not.
void MusicStep(MusicHold* hold) {
    BgmSlot* bgm = &Game->bgm;
    if (Game->paused && !hold->pausedByGame) {
        BgmPauseGame(bgm);
        hold->pausedByGame = 1;
    } else if (!Game->paused && hold->pausedByGame) {
        BgmResumeGame(bgm);
        hold->pausedByGame = 0;
    }
    BgmFadeStep(bgm);
}

void FocusStep(MusicHold* hold) {
    if (!Game->settings.pauseBgmOnDefocus) return;
    BgmSlot* bgm = &Game->bgm;
    if (!Game->windowHasFocus && !hold->mutedByFocus) {
        // The volume is saved only on the pass that mutes; saving it again while muted would store
        // 0 and lose the real one.
        hold->savedVolume = BgmGetVolume(bgm);
        BgmSetVolume(0, bgm);
        hold->mutedByFocus = 1;
    } else if (Game->windowHasFocus && hold->mutedByFocus) {
        BgmSetVolume(hold->savedVolume, bgm);
        hold->mutedByFocus = 0;
    }
}

// One tick's input. True when playback is to end.
bool InputEnds(int32_t* key) {
    // Events are polled before the queues are read. Each queue gives up at most one entry per
    // pass.
    SysPollEvents();
    *key = KbdQueuePop();
    const int32_t pad = PadQueuePop();
    SysAltEnterToggle(key);
    int32_t code = InputCaptureHasEvent() ? InputCapturePop() : 0;
    int32_t player = 0;
    int32_t mask = 0;
    // Releases give no mask, so letting go of a button held since before playback does not end it.
    if (code && !(code & kMergedReleaseBit))
        mask = InputKeyToButtonMask(Game->settings.internalMap, code, &player);
    const bool demo = GraphicsImport.demoRunning && GraphicsImport.demoRunning();
    // Any press ends playback while a demo runs; otherwise it takes Esc, a quit request or one of
    // kCancelButtons.
    const bool pressed = (*key && !(*key & kKbdReleaseBit)) || (pad && !(pad & kPadReleaseBit)) || mask;
    if (QuitRequested || *key == LegacyKeyEscape || (demo && pressed)) {
        LogPrintf("Storyboard playback canceled by Esc\n");
        return true;
    }
    if (mask & kCancelButtons) {
        LogPrintf("Storyboard playback canceled %X:%i k%X p%X\n", unsigned(mask), player, unsigned(*key),
                  unsigned(pad));
        return true;
    }
    return false;
}

}  // namespace

// Blocks until playback ends. The early returns all come before the render target is switched, so
// they have nothing to put back.
void SceneStoryboardPlay(const char* path) {
    if (!path || !*path || !Game) return;
    LogPrintf("Playing storyboard %s: %s\n", path, "scene");
    std::string found;
    if (!PathFindFile(path, &found, nullptr, nullptr)) {
        LogPrintf("Storyboard file not found: %s", path);
        return;
    }
    SpriteSet* frame = Game->frameBuffer;
    Sprite* frameSprite = SprSetSpriteAt(frame, 0);
    if (!frameSprite) return;
    // Cleared so that FailLoad reports only what this load has to say.
    LibraryErrorMessage.Clear();
    Letterbox box;
    {
        // This first parse serves only to read localcoord; SceneLoadFile is given the path and
        // loads the storyboard itself.
        TextParserPtr parser(TPLoadFile(found.c_str()));
        if (!parser) {
            FailLoad(found);
            return;
        }
        box = LetterboxOf(parser.get(), frameSprite->width, frameSprite->height);
    }
    SceneFontFolder = "font/";
    Storyboard* storyboard = SceneLoadFile(found.c_str());
    if (!storyboard) {
        FailLoad(found);
        return;
    }
    SceneDef* def = storyboard->def;
    // Both callbacks must be in place before the first SceneTick, which may start the first
    // scene's music.
    def->playMusic = PlayMenuMusic;
    def->stopMusic = StopMenuMusic;
    SceneSetScale(def, box.scale, box.scale);
    def->screenOffsetX = float(box.offsetX);
    def->screenOffsetY = float(box.offsetY);

    const RenderTarget previous = Target;
    GfxSetRenderTarget(frame);
    // Clearing comes before the clip is narrowed to the letterbox, so the bars around the picture
    // are not left to that clip.
    GfxClear(0);
    TimerSetTickRate(60);
    // Presses still queued from before would otherwise end playback on its first pass.
    KbdQueueClear();
    PadQueueClear();
    InputCaptureClear();
    // The right and bottom edges are inclusive, hence the -1: offset 160 and width 960 give 160 to
    // 1119.
    GfxSetClipRect(box.offsetX, box.offsetY, FloatToIntSat(box.offsetX + double(box.width) * box.scale - 1),
                   FloatToIntSat(box.offsetY + double(box.height) * box.scale - 1));

    MusicHold hold;
    for (bool finished = false; !finished;) {
        MusicStep(&hold);
        int32_t key = 0;
        if (InputEnds(&key)) break;
        EmptySpriteLayer();
        FocusStep(&hold);
        // While paused, each Scroll Lock key event runs a single tick; drawing goes on either way.
        if (!Game->paused || key == LegacyKeyScrollLock) {
            if (SceneTick(def)) {
                LogPrintf("Storyboard playback finished OK\n");
                // The loop is not left at once, so the last tick is still drawn and presented.
                finished = true;
            }
        }
        // Read after the tick, so a pause takes hold on the next pass, where MusicStep also pauses
        // the music.
        if (KbdPauseByte) {
            KbdPauseByte = 0;
            Game->paused = !Game->paused;
        }
        if (key == kKeyF12) GfxScreenshot();
        if (!Game->skipDraw) {
            // The order matters: the reset drops the last frame's fade, SceneFade sets the new
            // one, and the stamp step must note the change before SceneDraw uses the palettes.
            PalFxScreenReset();
            SceneFade(def);
            PalFxScreenStampStep();
            SceneDraw(def);
        }
        if (!Game->unthrottled) TimerWaitNextTick();
        GfxPresentStretched(frame);
        if (!Game->skipDraw) PalFxScreenPostPresentStep();
        FramePacingStep();
    }

    // Finished and cancelled playback both come through here, which undoes the pause, the fade and
    // whatever MusicHold still holds.
    FramePacingReset();
    PalFxScreenReset();
    Game->paused = 0;
    KbdPauseByte = 0;
    if (hold.pausedByGame) BgmResumeGame(&Game->bgm);
    if (hold.mutedByFocus) BgmSetVolume(hold.savedVolume, &Game->bgm);
    SceneFree(storyboard);
    // The screen that called comes back to its own target and clip.
    if (previous.target) {
        GfxSetRenderTarget(previous.target);
        GfxSetClipRect(previous.clipLeft, previous.clipTop, previous.clipRight, previous.clipBottom);
    }
    LogPrintf("Finished playing storyboard %s: %s\n", path, "scene");
}
