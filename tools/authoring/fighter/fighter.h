// A fighter as a content program describes it: its body and palettes, every
// action as frames of poses (or of drawn effects), its sounds, and the text of
// its definition, constants, states and commands. FighterWrite turns the
// description into the character's folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/authoring/canvas.h"
#include "tools/authoring/figure.h"
#include "tools/authoring/palette_build.h"
#include "tools/authoring/preview.h"
#include "tools/authoring/synth.h"

// Which part of a pose carries its attack box.
enum class Strike { kNone, kFist, kFoot };

// Draws a picture around the origin (for projectiles, sparks, portraits).
using DrawFn = std::function<void(Canvas*, float originX, float originY)>;

struct Frame {
    Pose pose;
    int time = 4;
    Strike strike = Strike::kNone;
    DrawFn draw;     // drawn instead of the pose when set
    DrawFn under;    // drawn behind the pose (an aura)
    DrawFn over;     // drawn over the pose (a trail, a glow)
    int group = -1;  // the sprite; -1: the action's number and the frame's index
    int number = -1;
    bool hurt = true;         // a body box (Clsn2)
    std::vector<Box> attack;  // attack boxes given by hand (effects)
    std::vector<Box> body;    // body boxes given by hand
    std::string blend;        // "A", "AS128D128" ...
    bool loopStart = false;
};

struct ActionArt {
    int number = 0;
    std::vector<Frame> frames;
};

struct FighterDesign {
    std::string id;    // folder and file names
    std::string name;  // [Info] name
    std::string displayName;
    FigureBody body;
    std::vector<PaletteBuild> palettes;  // palette 1 first
    std::vector<ActionArt> actions;
    std::vector<SoundArt> sounds;
    Pose portraitPose;
    // The texts, written as they stand.
    std::string constants, states, commands;
    std::string palDefaults = "1,2,3,4";
    std::string intro, ending;  // storyboards, empty for none
};

// Ready-made frames.
Frame Still(const Pose& pose, int time);
Frame Hit(const Pose& pose, int time, Strike strike);
Frame Sprite(int group, int number, const Pose& pose, int time);
// An effect frame: a drawing without a body box, added to what is behind it
// unless `additive` is false.
Frame EffectFrame(DrawFn draw, int time, std::vector<Box> attack = {}, bool additive = true);
ActionArt Action(int number, std::vector<Frame> frames, bool loop = false);

// Writes <folder>/<id>.def, .sff, .air, .snd, .cns, .st, .cmd and the
// palette files pal2.act ... palN.act; a preview sheet of every sprite when
// `preview` is not empty. false when a file cannot be written.
bool FighterWrite(const FighterDesign& design, const std::string& folder, const std::string& preview);

// The designs of the default content.
FighterDesign KestrelDesign();
FighterDesign GorranDesign();

// Actions every fighter needs, drawn in the fighter's own manner (shared by
// both designs): standing, walking, crouching, jumping, running, guarding,
// being hit, falling, lying, getting up and the round poses.
struct Manner {
    Pose stance;        // the fighting stance
    float bounce = 3;   // how much the idle breathes
    float stride = 26;  // walk swing in degrees
    Pose win[4];        // the win pose, its last frame held
    Pose intro[3];      // the introduction
};
std::vector<ActionArt> CommonActions(const Manner& manner);

// Palette indexes every fighter shares, so palettes can be swapped freely.
namespace fighterpal {
constexpr uint8_t kInk = 1, kEyeWhite = 2;
constexpr uint8_t kSkin = 8, kHair = 16, kTop = 24, kPants = 32, kAccent = 40, kWraps = 48, kMetal = 56;
constexpr uint8_t kRamp = 8;
constexpr uint8_t kFxA = 64, kFxB = 80, kFxRamp = 16;
}  // namespace fighterpal

// A palette from the colours of the seven ramps and two effect ramps.
struct FighterColours {
    uint32_t skin, hair, top, pants, accent, wraps, metal;
    uint32_t fxA[2];  // from, to
    uint32_t fxB[2];
};
PaletteBuild FighterPalette(const FighterColours& colours);
FigureRamps FighterRamps();
