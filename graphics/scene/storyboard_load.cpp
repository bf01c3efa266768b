// Reading a storyboard file: the [SceneDef] group with its sprite, sound and
// font files, the animations, and every scene with its layers and cues.
#include <cstdlib>
#include <new>
#include <string>

#include "graphics/anim/anim.h"
#include "graphics/scene/bg.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

// Builds a playable SceneDef from a parsed text definition. SceneLoadFile parses the file and
// finds its directory, SceneCreate checks for the scenedef group and wraps the result, and
// SceneLoadDef loads sprites, sounds, fonts and animations before the scenes, whose backgrounds
// are given the sprites and animations. The parser's selected group is shared state: the key
// readers work on whichever group was selected last. Failures append their reason to
// LibraryErrorMessage and return null or false, and SceneDefFree releases a half-built definition
// by means of its loaded flags.
std::string SceneFontFolder;

namespace {

constexpr char kActionPrefix[] = "begin action ";
// Starting size of a cue pool and the amount it grows by.
constexpr int32_t kCueRoom = 10;

// "[Scene]" or "[Scene <label>]", any case.
bool IsSceneHeader(const char* header) {
    if (!header || header[0] != '[') return false;
    std::string_view rest(header + 1);
    // The length test guarantees that rest[5] exists. That character tells "[Scene 1]" from
    // "[SceneDef]", which has a D there and is not a scene.
    if (rest.size() <= 5 || !StrPrefixI(rest.substr(0, 5), "scene")) return false;
    return rest[5] == ']' || rest[5] == ' ' || rest[5] == '\t';
}

const char* GroupHeader(TextParser* parser, int32_t group) {
    return parser->lines[size_t(parser->groups[size_t(group)])];
}

// A file named by a [SceneDef] key, resolved against the storyboard's directory.
bool FileKey(TextParser* parser, std::string_view key, std::string_view directory, std::string* name,
             std::string* path) {
    // A key that is missing and one that is empty once unquoted both count as not given. The name
    // is kept as written for error messages, while path receives the resolved form.
    if (!TPGetString(parser, key, name)) return false;
    TPUnquote(name);
    if (name->empty()) return false;
    PathResolve(*name, path, directory);
    return true;
}

// The sprite file is required and the sound file optional, but a sound file that is named and
// fails to load fails the whole storyboard. On false the definition may already own sprites, which
// the caller releases.
bool ReadFiles(TextParser* parser, std::string_view directory, SceneDef* def) {
    std::string name, path;
    if (!FileKey(parser, "spr", directory, &name, &path)) {
        LibraryErrorMessage.Append("Error: sff file must be specified");
        return false;
    }
    def->sprites = SffOpen(path.c_str());
    if (!def->sprites) {
        LibraryErrorMessage.AppendPrintf("Error reading sprite %s", name.c_str());
        return false;
    }
    // Set only once the file is open, because SceneDefFree frees the sprites on this flag alone.
    def->spritesLoaded = 1;
    // Without a mixer the cut-scene plays silently: its sounds could not load.
    if (SndSys.initialised && FileKey(parser, "snd", directory, &name, &path)) {
        def->sounds = SndLoadFile(path.c_str());
        if (!def->sounds) {
            LibraryErrorMessage.AppendPrintf("Error reading sound %s", name.c_str());
            return false;
        }
        def->soundsLoaded = 1;
    }
    return true;
}

std::string LayerKey(int32_t i, const char* what) {
    return "layer" + std::to_string(i) + "." + what;
}

// Called for each possible layer number, present in the file or not; fields without a key keep the
// defaults of SceneLayer.
void ReadLayer(TextParser* parser, int32_t i, SceneLayer* layer) {
    TPGetInt(parser, LayerKey(i, "anim"), &layer->actionNumber);
    // A text key makes this a text layer even if it also names an animation. The returned buffer
    // belongs to this function and goes back through free once copied.
    if (char* text = TPGetStringAlloc(parser, LayerKey(i, "text"))) {
        layer->isText = 1;
        layer->text = text;
        free(text);
        int32_t font = -1;
        TPScan(parser, LayerKey(i, "font"), "%i , %i , %i , %i , %i , %i", &font, &layer->bank,
               &layer->alignment, &layer->r, &layer->g, &layer->b);
        // The font later serves as an index from 0 to 9, so 10 or -3 becomes -1, no font.
        layer->font = font >= 0 && font < kSceneFontCount ? font : -1;
        TPGetInt(parser, LayerKey(i, "textdelay"), &layer->textDelay);
    }
    TPScan(parser, LayerKey(i, "offset"), "%i , %i", &layer->offsetX, &layer->offsetY);
    TPGetInt(parser, LayerKey(i, "starttime"), &layer->startTime);
    TPGetInt(parser, LayerKey(i, "endtime"), &layer->endTime);
}

std::string CueKey(int32_t i, const char* what) {
    return "sound" + std::to_string(i) + "." + what;
}

// The cues of the selected scene group; false when memory runs out.
bool ReadCues(TextParser* parser, Scene* scene) {
    for (int32_t i = 0; i < kSceneCueCount; ++i) {
        SceneSound cue;
        // A cue needs both group and number. Gaps in the numbering are skipped rather than ending
        // the list, so sound0 and sound5 may stand alone.
        if (TPScan(parser, CueKey(i, "value"), "%i , %i", &cue.group, &cue.number) != 2) continue;
        TPGetInt(parser, CueKey(i, "volume"), &cue.volume);
        TPGetInt(parser, CueKey(i, "pan"), &cue.pan);
        TPGetInt(parser, CueKey(i, "starttime"), &cue.startTime);
        // Created at the first valid cue, which keeps the pointer null for a scene without cues.
        if (!scene->sounds) scene->sounds = PoolCreate<SceneSound>(kCueRoom);
        if (!scene->sounds) return false;
        if (PoolFreeSlot(scene->sounds) < 0 && !PoolGrow(scene->sounds, scene->sounds->capacity + kCueRoom)) {
            return false;
        }
        // The key is the number from the file, not the count so far: after sound0 and sound5 the
        // keys are 0 and 5.
        if (PoolAdd(scene->sounds, cue, 0, i) < 0) return false;
    }
    return true;
}

// A Scene holds its background and cues by raw pointer and has no destructor, so they are released
// here explicitly. Copies of a Scene share these pointers, and only one of them may be passed in.
void FreeScene(Scene* scene) {
    BgFree(scene->background);
    scene->background = nullptr;
    PoolFree(scene->sounds);
    scene->sounds = nullptr;
}

// One scene from its group, over what it inherits from the one before. False
// with the message appended.
bool ReadScene(TextParser* parser, int32_t group, std::string_view directory, SceneDef* def, Scene* scene) {
    TPGroupByIndex(parser, group);
    const char* header = GroupHeader(parser, group);
    // Presence is recorded apart from the name, so that an empty bgm key can be told from none at
    // all.
    if (TPGetValue(parser, "bgm")) {
        scene->hasBgm = 1;
        TPGetString(parser, "bgm", &scene->bgm);
        TPUnquote(&scene->bgm);
    }
    TPGetInt(parser, "bgm.loop", &scene->bgmLoop);
    TPGetInt(parser, "fadein.time", &scene->fadeInTime);
    TPGetInt(parser, "fadein.col", &scene->fadeInColour);
    TPGetInt(parser, "fadeout.time", &scene->fadeOutTime);
    TPGetInt(parser, "fadeout.col", &scene->fadeOutColour);
    if (TPGetValue(parser, "clearcolor")) {
        // Starts from black rather than the inherited colour, so components the scan does not fill
        // stay 0 and are not mixed with the previous scene's.
        int32_t r = 0, g = 0, b = 0;
        TPScan(parser, "clearcolor", "%i , %i , %i", &r, &g, &b);
        scene->clearColour[0] = r;
        scene->clearColour[1] = g;
        scene->clearColour[2] = b;
    }
    int32_t x1 = -1, y1 = 0, x2 = -1, y2 = 0;
    // Taken only if all four numbers are read, x1 is not -1 and x2 is not left of x1; otherwise
    // the inherited window stays. "100, 0, 50, 200" is ignored because 50 is less than 100.
    if (TPScan(parser, "window", "%i , %i , %i , %i", &x1, &y1, &x2, &y2) == 4 && x1 != -1 && x2 >= x1) {
        scene->window = 1;
        scene->windowX1 = x1;
        scene->windowY1 = y1;
        scene->windowX2 = x2;
        scene->windowY2 = y2;
    }
    std::string bgName;
    if (TPGetString(parser, "bg.name", &bgName)) TPUnquote(&bgName);
    if (!bgName.empty()) {
        scene->background = BgLoad(parser, directory, bgName, def->sprites, def->actions);
        if (!scene->background) return false;
        // BgLoad was handed the same parser, so this scene's group is selected again before the
        // remaining keys are read from it.
        TPGroupByIndex(parser, group);
    }
    TPScan(parser, "layerall.pos", "%i , %i", &scene->layerAllX, &scene->layerAllY);
    // The one key a scene cannot do without; a scene that should never end has to say -1.
    if (!TPGetInt(parser, "end.time", &scene->endTime)) {
        LibraryErrorMessage.AppendPrintf("\nIn %s: end.time not specified.", header);
        return false;
    }
    for (int32_t i = 0; i < kSceneLayerCount; ++i) ReadLayer(parser, i, &scene->layers[size_t(i)]);
    if (!ReadCues(parser, scene)) {
        OutOfMemoryFlag = 1;
        LibraryErrorMessage.Append("Out of memory.");
        return false;
    }
    return true;
}

// Runs over the groups twice, first to count the scenes so that the pool is created at its full
// size, then to read them in file order.
bool ReadScenes(TextParser* parser, std::string_view directory, SceneDef* def) {
    int32_t count = 0;
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        if (IsSceneHeader(GroupHeader(parser, g))) ++count;
    }
    if (count == 0) {
        LibraryErrorMessage.Append("Need at least one [scene] type act");
        return false;
    }
    def->scenes = PoolCreate<Scene>(count);
    if (!def->scenes) {
        OutOfMemoryFlag = 1;
        LibraryErrorMessage.Append("Out of memory.");
        return false;
    }
    // Supplies the clear colour, window and layer offset to the next scene. Inheritance chains: a
    // third scene gets from the second what that one took from the first. Music, fades, layers,
    // cues and background start afresh.
    Scene previous;
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        if (!IsSceneHeader(GroupHeader(parser, g))) continue;
        Scene scene;
        for (int i = 0; i < 3; ++i) scene.clearColour[i] = previous.clearColour[i];
        scene.window = previous.window;
        scene.windowX1 = previous.windowX1;
        scene.windowY1 = previous.windowY1;
        scene.windowX2 = previous.windowX2;
        scene.windowY2 = previous.windowY2;
        scene.layerAllX = previous.layerAllX;
        scene.layerAllY = previous.layerAllY;
        if (!ReadScene(parser, g, directory, def, &scene) ||
            PoolAdd(def->scenes, scene, 0, def->sceneCount) < 0) {
            // A scene that failed is not in the pool, so SceneDefFree would not find its
            // background and cues; they must be released here.
            FreeScene(&scene);
            return false;
        }
        // Raised after the add, so it serves as the next scene's key and counts only scenes that
        // are in the pool.
        ++def->sceneCount;
        // A shallow copy: the background and cues still belong to the scene in the pool, and
        // previous must not free them.
        previous = scene;
    }
    return true;
}

}  // namespace

// The caller owns the result and releases it with SceneDefFree. The parser is only borrowed.
SceneDef* SceneLoadDef(TextParser* parser, std::string_view directory) {
    if (!parser) return nullptr;
    auto* def = new (std::nothrow) SceneDef();
    if (!def) {
        OutOfMemoryFlag = 1;
        LibraryErrorMessage.Append("Out of memory.");
        return nullptr;
    }
    def->directory.assign(directory);
    TPSelectGroup(parser, "scenedef");
    if (!ReadFiles(parser, directory, def)) {
        SceneDefFree(def);
        return nullptr;
    }
    TPSelectGroup(parser, "scenedef");
    // The list ends with null, and its order is the search order. The pointers refer to strings
    // that outlive the call.
    const char* fontDirs[] = {def->directory.c_str(), SceneFontFolder.c_str(), nullptr};
    FontLoadSet(parser, def->fonts.data(), fontDirs);
    def->fontsLoaded = 1;
    TPGetInt(parser, "startscene", &def->startScene);
    // Animations are optional: without such a group actions stays null, and that null is passed on
    // to the backgrounds and layer instances.
    if (TPCountGroups(parser, kActionPrefix) > 0) {
        def->actions = AnimLoad(parser);
        if (!def->actions) {
            LibraryErrorMessage.Append("\nError loading anim.");
            SceneDefFree(def);
            return nullptr;
        }
        def->actionsLoaded = 1;
    }
    if (!ReadScenes(parser, directory, def)) {
        SceneDefFree(def);
        return nullptr;
    }
    // Every layer gets an instance bound to the shared actions and sprites, which therefore have
    // to be loaded by now and outlive the runner.
    for (AnimInst& inst : def->runner.layerAnims) AnimInstInit(&inst, def->actions, def->sprites);
    SceneStart(def);
    return def;
}

Storyboard* SceneCreate(TextParser* parser, std::string_view directory) {
    if (TPSelectGroup(parser, "scenedef") < 0) {
        LibraryErrorMessage.Append("Can't access group scenedef");
        return nullptr;
    }
    SceneDef* def = SceneLoadDef(parser, directory);
    if (!def) return nullptr;
    auto* storyboard = new (std::nothrow) Storyboard();
    if (!storyboard) {
        OutOfMemoryFlag = 1;
        // The definition has no owner yet when the wrapper cannot be allocated, so it is freed
        // here; from the assignment below on, the storyboard owns it.
        SceneDefFree(def);
        return nullptr;
    }
    storyboard->def = def;
    return storyboard;
}

Storyboard* SceneLoadFile(const char* path) {
    const std::string name = path ? path : "";
    // The reasons of this load are appended from here on.
    LibraryErrorMessage.Clear();
    TextParserPtr parser(TPLoadFile(name.c_str()));
    if (!parser) {
        LibraryErrorMessage.Append("\nTXTPARSE error opening ");
        LibraryErrorMessage.Append(name);
        return nullptr;
    }
    // Files named in the storyboard are resolved against the directory it was loaded from.
    std::string directory;
    PathSplit(name, nullptr, &directory);
    Storyboard* storyboard = SceneCreate(parser.get(), directory);
    // Appended after the specific reason from the steps below, so the message reads from cause to
    // file name.
    if (!storyboard) {
        LibraryErrorMessage.Append("\nCutscene error reading ");
        LibraryErrorMessage.Append(name);
    }
    return storyboard;
}

void SceneSetScale(SceneDef* def, float xScale, float yScale) {
    if (!def) return;
    // Written as a test for greater than 0, which a NaN also fails, so it too becomes 1.
    def->drawScaleX = xScale > 0.0f ? xScale : 1.0f;
    def->drawScaleY = yScale > 0.0f ? yScale : 1.0f;
}

// Rewinds playback to the start scene and may be called again on a loaded definition. Nothing is
// reloaded.
void SceneStart(SceneDef* def) {
    if (!def) return;
    SceneRunner& r = def->runner;
    r.layerOn.fill(0);
    r.time = 0;
    r.ticks = 0;
    // A first scene before the first plays the first; one past the last
    // plays nothing.
    r.sceneIndex = def->startScene < 0 ? 0 : def->startScene;
    r.active = 1;
    // The flag is 0 on a fresh definition, so the call made while loading stops no music.
    if (def->musicPlaying && def->stopMusic) def->stopMusic();
    def->musicPlaying = 0;
}

// Accepts a definition at any stage of loading. Scenes go first, since their backgrounds were
// created with the sprites and actions freed below. Music is not stopped here; SceneFree does that
// beforehand.
void SceneDefFree(SceneDef* def) {
    if (!def) return;
    if (def->scenes) {
        for (int32_t slot = 0; slot < def->scenes->capacity; ++slot) {
            if (def->scenes->IsUsed(slot)) FreeScene(def->scenes->At(slot));
        }
        PoolFree(def->scenes);
    }
    if (def->actionsLoaded) AnimFree(def->actions);
    if (def->spritesLoaded) SprSetFree(def->sprites);
    if (def->soundsLoaded) SndTableFree(def->sounds);
    if (def->fontsLoaded) {
        for (Font* font : def->fonts) FontFree(font);
    }
    delete def;
}

void SceneFree(Storyboard* storyboard) {
    if (!storyboard) return;
    SceneDef* def = storyboard->def;
    // Has to come before SceneDefFree, because both the flag and the callback live in the
    // definition.
    if (def && def->musicPlaying && def->stopMusic) def->stopMusic();
    SceneDefFree(def);
    delete storyboard;
}
