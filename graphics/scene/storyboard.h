// Storyboards: cut-scenes read from a definition file (a sprite file, sounds,
// fonts, animations and a list of scenes of timed animation and text layers
// over an optional background, with fades, a clear colour, a clip window,
// music and sound cues), and their playback in a loop of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/anim/anim_inst.h"
#include "services/core/containers.h"

struct ActionSet;
struct BgSet;
struct Font;
struct SndTable;
struct SpriteSet;
struct TextParser;

constexpr int32_t kSceneLayerCount = 100;
constexpr int32_t kSceneCueCount = 100;
constexpr int32_t kSceneFontCount = 10;

struct SceneLayer {
    int32_t isText = 0;  // 0 animation, 1 text
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t startTime = 0;
    int32_t endTime = -1;  // -1 never
    int32_t actionNumber = -1;
    std::string text;
    int32_t font = -1;  // 0 to 9, -1 none
    int32_t bank = 0;
    int32_t alignment = 0;
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
    int32_t textDelay = 0;  // ticks per typed character, 0 all at once
};

struct SceneSound {
    int32_t group = 0;
    int32_t number = 0;
    int32_t volume = 0;  // added to 255
    int32_t pan = 0;
    int32_t startTime = 0;
};

struct Scene {
    std::string bgm;
    int32_t bgmLoop = 1;
    int32_t hasBgm = 0;  // the scene has a "bgm" key, even an empty one
    int32_t fadeInTime = 0;
    int32_t fadeInColour = 0;  // below 128 through black, else through white
    int32_t fadeOutTime = 0;
    int32_t fadeOutColour = 0;
    int32_t clearColour[3] = {-1, 0, 0};  // r == -1: no clearing
    int32_t window = 0;
    int32_t windowX1 = 0;
    int32_t windowY1 = 0;
    int32_t windowX2 = 0;
    int32_t windowY2 = 0;
    BgSet* background = nullptr;  // owned
    std::array<SceneLayer, kSceneLayerCount> layers;
    Pool<SceneSound>* sounds = nullptr;  // key = cue number; null without cues
    int32_t layerAllX = 0;
    int32_t layerAllY = 0;
    int32_t endTime = 0;  // -1 never ends
};

struct SceneRunner {
    int32_t active = 0;
    std::array<AnimInst, kSceneLayerCount> layerAnims{};
    std::array<int32_t, kSceneLayerCount> layerOn{};
    int32_t time = 0;   // ticks since the scene started
    int32_t ticks = 0;  // ticks run
    int32_t sceneIndex = 0;
};

struct SceneDef {
    Pool<Scene>* scenes = nullptr;  // key = position in the file
    int32_t sceneCount = 0;
    SpriteSet* sprites = nullptr;
    int32_t spritesLoaded = 0;
    SndTable* sounds = nullptr;
    int32_t soundsLoaded = 0;
    std::array<Font*, kSceneFontCount> fonts{};
    int32_t fontsLoaded = 0;
    ActionSet* actions = nullptr;
    int32_t actionsLoaded = 0;
    std::string directory;  // the file's directory, "" or ending in "/" or "\"
    SceneRunner runner;
    int32_t startScene = 0;
    void (*playMusic)(const char* path, int32_t loop) = nullptr;
    void (*stopMusic)() = nullptr;
    int32_t musicPlaying = 0;
    float screenOffsetX = 0.0f;
    float screenOffsetY = 0.0f;
    float drawScaleX = 1.0f;
    float drawScaleY = 1.0f;
};

struct Storyboard {
    int32_t kind = 0;  // always 0: a scene list
    SceneDef* def = nullptr;
};

// Where storyboard fonts are looked for after the storyboard's own directory;
// the player sets "font/".
extern std::string SceneFontFolder;

// Loading. Null on failure with the reason appended to LibraryErrorMessage.
Storyboard* SceneLoadFile(const char* path);
Storyboard* SceneCreate(TextParser* parser, std::string_view directory);
SceneDef* SceneLoadDef(TextParser* parser, std::string_view directory);
// Scales of 0 or less become 1.
void SceneSetScale(SceneDef* def, float xScale, float yScale);
void SceneStart(SceneDef* def);
void SceneFree(Storyboard* storyboard);  // null accepted
void SceneDefFree(SceneDef* def);

// Playback. SceneTick gives 1 when the last scene has ended.
void SceneStoryboardPlay(const char* path);
int SceneTick(SceneDef* def);
void SceneFade(SceneDef* def);
void SceneDraw(SceneDef* def);
// The byte length of the first n characters of a UTF-8 text, as it is typed
// out: blanks and control characters do not count, an ideographic space goes
// with the character after it, a character is never cut.
size_t TextTypedLength(std::string_view text, int32_t n);
