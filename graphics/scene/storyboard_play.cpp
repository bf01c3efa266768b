// Running a loaded storyboard: the scene logic of one tick, the screen fades
// and the drawing of the current scene.
#include <algorithm>
#include <string>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "services/config/settings.h"
#include "services/core/util.h"
#include "services/sound/sound.h"

namespace {

// SceneTick takes a null scene as the end of the storyboard; SceneFade and SceneDraw then do
// nothing.
Scene* CurrentScene(SceneDef* def) {
    if (!def || !def->scenes || def->runner.sceneIndex < 0) return nullptr;
    return PoolFindPtr(def->scenes, 0, def->runner.sceneIndex);
}

void StartScene(SceneDef* def, Scene* scene) {
    SceneRunner& r = def->runner;
    // The layer switches and animations are shared by all scenes, so a layer left on by the last
    // scene would otherwise show in this one.
    r.layerOn.fill(0);
    BgReset(scene->background);
    // A scene with hasBgm and an empty bgm ends the music and stays silent; one without either
    // lets the earlier music play on.
    if (scene->hasBgm && def->musicPlaying) {
        if (def->stopMusic) def->stopMusic();
        def->musicPlaying = 0;
    }
    if (!scene->bgm.empty() && def->playMusic) {
        std::string path;
        PathResolve(scene->bgm, &path, def->directory);
        def->playMusic(path.c_str(), scene->bgmLoop);
        def->musicPlaying = 1;
    }
}

// Starts and ends fire only when the clock equals them exactly, which works because SceneTick
// raises it by one at a time. A layer with start 10 and end 20 is updated on ticks 10 to 19.
void StepLayers(SceneDef* def, const Scene* scene) {
    SceneRunner& r = def->runner;
    for (int32_t i = 0; i < kSceneLayerCount; ++i) {
        const SceneLayer& layer = scene->layers[size_t(i)];
        if (layer.isText) continue;
        AnimInst& inst = r.layerAnims[size_t(i)];
        if (layer.startTime == r.time && layer.actionNumber != -1) {
            // A different action restarts; the one already playing goes on.
            r.layerOn[size_t(i)] = AnimInstChange(&inst, layer.actionNumber) ? 1 : 0;
        }
        // Tested after the start, so a layer whose start and end are equal is off again before it
        // is updated or drawn.
        if (layer.endTime == r.time) r.layerOn[size_t(i)] = 0;
        if (r.layerOn[size_t(i)]) AnimInstUpdate(&inst);
    }
}

void PlayCues(const SceneDef* def, const Scene* scene, int32_t time) {
    if (!scene->sounds) return;
    Pool<SceneSound>* cues = scene->sounds;
    for (int32_t slot = 0; slot < cues->capacity; ++slot) {
        if (!cues->IsUsed(slot)) continue;
        const SceneSound& cue = *cues->At(slot);
        if (cue.startTime != time) continue;
        int32_t channel = SndPrepare(-1, def->sounds, cue.group, cue.number);
        // A cue that gets no channel is dropped, not tried again: the next tick looks for a later
        // time.
        if (channel < 0) continue;
        // The cue's volume is an offset from full: 0 gives 255, -55 gives 200, and -300 is held at
        // 0.
        SndChannelSetVolume(int32_t(std::clamp<int64_t>(int64_t(cue.volume) + 255, 0, 255)), channel);
        // Pans beyond a full side all come out as that side.
        SndChannelSetPan(channel, std::clamp(cue.pan, -255, 255));
        SndChannelStart(channel);
    }
}

int32_t ClampChannel(int32_t v) {
    return std::clamp(v, 0, 255);
}

// A text layer from the tick after its start until its end, typed out one
// character per delay when it has one.
void DrawText(const SceneDef* def, const SceneLayer& layer, float x, float y) {
    Font* font = layer.font >= 0 ? def->fonts[size_t(layer.font)] : nullptr;
    // SceneTick has already moved the clock on when the scene is drawn, so the tick being shown is
    // one less.
    const int64_t shown = int64_t(def->runner.time) - 1;
    if (!font || shown < layer.startTime || (layer.endTime != -1 && shown >= layer.endTime)) return;
    std::string typed = layer.text;
    if (layer.textDelay > 0) {
        // With start 10 and delay 4, ticks 10 to 13 show one character and tick 14 shows the
        // second.
        const int64_t n = (shown - layer.startTime) / layer.textDelay + 1;
        typed.resize(TextTypedLength(layer.text, Int64ToIntSat(n)));
    }
    FontPrint(typed.c_str(), font, x, y, def->drawScaleX, def->drawScaleY, layer.alignment, layer.bank,
              layer.r, layer.g, layer.b);
}

}  // namespace

// Returns 1 when the storyboard is over or not active, else 0. Layers, background and sounds all
// see the same clock value, which moves on only after them.
int SceneTick(SceneDef* def) {
    if (!def || !def->runner.active) return 1;
    SceneRunner& r = def->runner;
    Scene* scene = CurrentScene(def);
    // A scene whose time is up hands over to the next; one that lasts no time
    // at all is passed over without a tick.
    while (scene && scene->endTime != -1 && r.time >= scene->endTime) {
        ++r.sceneIndex;
        r.time = 0;
        scene = CurrentScene(def);
    }
    if (!scene) return 1;
    // Must come before StepLayers: StartScene turns every layer off, and those starting at 0 are
    // turned on in this same tick.
    if (r.time == 0) StartScene(def, scene);
    if (def->actions) StepLayers(def, scene);
    BgTick(scene->background);
    if (def->sounds) PlayCues(def, scene, r.time);
    if (r.time < INT32_MAX) ++r.time;
    if (r.ticks < INT32_MAX) ++r.ticks;
    // The last scene reports its end on its final tick: with endTime 60 that is the tick that
    // brings the clock to 60.
    if (r.sceneIndex >= def->sceneCount - 1 && scene->endTime != -1 && r.time >= scene->endTime) return 1;
    return 0;
}

// The level runs from 0 (black) through 256 (unchanged) to 512 (white), and -1 means no fade. A
// fade colour of 128 or more mirrors the level to the white side. Where both fades apply, the fade
// out wins.
void SceneFade(SceneDef* def) {
    Scene* scene = def && def->runner.active ? CurrentScene(def) : nullptr;
    if (!scene) return;
    const int64_t t = def->runner.time;
    int64_t level = -1;
    const int64_t in = scene->fadeInTime;
    if (in >= t - 1) {
        // With fadeInTime 60 the level is 0 at clock 1, 128 at 31 and 256 at 61. A time of 0 is
        // taken apart to avoid dividing by it.
        level = in == 0 ? 256 : (t - 1) * 256 / in;
        if (scene->fadeInColour >= 128) level = 512 - level;
    }
    // A scene that never ends has no end to fade out towards.
    const int64_t out = scene->fadeOutTime;
    const int64_t left = int64_t(scene->endTime) - t;
    if (out > 0 && scene->endTime != -1 && left < out) {
        // With fadeOutTime 30 and endTime 100, clock 71 leaves 29 ticks and gives 247; clock 100
        // gives 0.
        level = left * 256 / out;
        if (scene->fadeOutColour >= 128) level = 512 - level;
    }
    if (level < 0) return;
    level = std::min<int64_t>(level, 512);
    if (level > 256) {
        const int32_t add = int32_t(level - 256);
        PalFxScreenSetAdd(add, add, add);
    } else {
        PalFxScreenSetMul(int32_t(level), int32_t(level), int32_t(level));
    }
}

// Drawn from back to front: clear colour, background layer 0, the scene's layers, then background
// layer 1 over them.
void SceneDraw(SceneDef* def) {
    Scene* scene = def && def->runner.active ? CurrentScene(def) : nullptr;
    if (!scene) return;
    const float sx = def->drawScaleX, sy = def->drawScaleY;
    const float ox = def->screenOffsetX, oy = def->screenOffsetY;
    if (scene->clearColour[0] != -1) {
        GfxClear(GfxMapRGB(uint8_t(ClampChannel(scene->clearColour[0])),
                           uint8_t(ClampChannel(scene->clearColour[1])),
                           uint8_t(ClampChannel(scene->clearColour[2]))));
    }
    if (BgSet* bg = scene->background) {
        BgSetScale(bg, sx, sy);
        // The screen offset is in target pixels, so it is divided by the scale for the background:
        // 80 at scale 2 becomes 40.
        bg->windowXOffset = FloatToIntSat(ox / sx);
        BgUpdatePos(bg, 0, 0, 0, oy / sy);
        BgDrawLayer(bg, 0);
    }
    // The player sets its letterbox clip once, before its loop, so a scene window must put it back
    // after each frame.
    const int32_t savedClip[4] = {Target.clipLeft, Target.clipTop, Target.clipRight, Target.clipBottom};
    if (scene->window) {
        GfxSetClipRectScaled(ox / sx + float(scene->windowX1), oy / sy + float(scene->windowY1),
                             ox / sx + float(scene->windowX2), oy / sy + float(scene->windowY2), sx, sy);
    }
    for (int32_t i = 0; i < kSceneLayerCount; ++i) {
        const SceneLayer& layer = scene->layers[size_t(i)];
        // Layer offsets are scaled but the screen offset is not: with ox 80, offsets 10 and 5 and
        // scale 2, x is 110.
        const float x = ox + float(int64_t(layer.offsetX) + scene->layerAllX) * sx;
        const float y = oy + float(int64_t(layer.offsetY) + scene->layerAllY) * sy;
        if (layer.isText) {
            DrawText(def, layer, x, y);
        } else if (def->runner.layerOn[size_t(i)]) {
            AnimInstDrawAt(&def->runner.layerAnims[size_t(i)], FloatToIntSat(x), FloatToIntSat(y), sx, sy);
        }
    }
    if (scene->background) BgDrawLayer(scene->background, 1);
    if (scene->window) {
        GfxSetClipRect(savedClip[0], savedClip[1], savedClip[2], savedClip[3]);
        Target.clipLeft = savedClip[0];
        Target.clipTop = savedClip[1];
        Target.clipRight = savedClip[2];
        Target.clipBottom = savedClip[3];
    }
}

// Gives the byte length that shows the first n visible characters. Blanks are not counted and come
// in with the character after them: for "a b", n = 1 gives 1 and n = 2 gives 3.
size_t TextTypedLength(std::string_view text, int32_t n) {
    size_t i = 0;
    size_t end = 0;  // just past the last counted character
    int32_t counted = 0;
    while (counted < n && i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            if (c > 0x20 && c != 0x7F) {
                ++counted;
                end = i;
            }
            continue;
        }
        if (c < 0xC0) {  // a continuation byte never begins a character
            ++i;
            continue;
        }
        // An ideographic space goes with the character after it.
        if (text.substr(i, 3) == "\xE3\x80\x80") {
            i += 3;
            continue;
        }
        // A lead byte and its continuation bytes count as one character, so the cut never falls
        // inside it.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++counted;
        end = i;
    }
    // When the text has fewer than n characters, all of it is returned, trailing blanks included.
    return counted < n ? text.size() : end;
}
