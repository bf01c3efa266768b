// The test fighter's animations, sprites, sounds and palettes. Every action
// the engine requires exists, drawn with the sprites it requires; the rest of
// the actions and sprites belong to its own moves.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/air_text.h"
#include "tests/support/snd_file.h"
#include "tests/support/sprite_files.h"
#include "tests/support/test_character.h"
#include "tests/support/wav_file.h"

namespace {

// Generates the fighter's animation text, sprite file, sounds and palettes from one table of
// actions. Actions() lists each action's frames and its pose, the enum here, which selects the
// body's collision box. TestCharacterAnims turns the table into text, and TestCharacterSprites
// draws each sprite the table shows plus those RequiredSprites adds, so an action added to the
// table gets its pictures without further work. The attack boxes are kept apart and joined to the
// frames by action and frame number.
enum Body { kStand, kCrouch, kAir, kLying };

// Group and number name the sprite to show, and time is in game ticks. A time of -1 holds the
// frame for good, so an action ending in one never finishes by itself.
struct Frame {
    int group;
    int number;
    int time;
};

// One pose serves the whole action, so its body box does not change from frame to frame. With loop
// set, the action repeats from its first frame.
struct ActionSpec {
    int action;
    Body body;
    std::vector<Frame> frames;
    bool loop = false;
};

// A pose drawn from its own sprite group, frames numbered from 0.
ActionSpec Own(int action, Body body, int frames, int time, bool loop = false) {
    // Own(200, kStand, 3, 4) gives the sprites 200,0 to 200,2 for 4 ticks each, 12 in all.
    ActionSpec spec{action, body, {}, loop};
    for (int i = 0; i < frames; ++i) spec.frames.push_back({action, i, time});
    return spec;
}

// For actions that borrow sprites from another group or number them otherwise: action 5001 shows
// sprite 5000,10.
ActionSpec Shown(int action, Body body, std::vector<Frame> frames, bool loop = false) {
    return {action, body, std::move(frames), loop};
}

// The time and the loop flag decide how an action ends, and the states rely on it: 200 and 210
// must stay finite, because their states wait for the end of the animation. Actions 200, 210 and
// 1000 also need at least two frames, since their attack boxes sit on the second.
std::vector<ActionSpec> Actions() {
    return {
        Own(0, kStand, 4, 8, true),
        Own(5, kStand, 2, 3),
        Own(6, kCrouch, 2, 3),
        Own(10, kCrouch, 2, 2),
        Own(11, kCrouch, 2, 10, true),
        Own(12, kStand, 2, 2),
        Own(20, kStand, 4, 6, true),
        Own(21, kStand, 4, 6, true),
        Own(40, kStand, 2, 2),
        Own(41, kAir, 2, 6, true),
        Own(42, kAir, 2, 6, true),
        Own(43, kAir, 2, 6, true),
        Own(44, kAir, 2, 6, true),
        Own(47, kStand, 2, 2),
        Own(100, kStand, 4, 4, true),
        Own(105, kAir, 2, 6, true),
        Own(120, kStand, 2, 2),
        Own(121, kCrouch, 2, 2),
        Own(122, kAir, 2, 2),
        Own(130, kStand, 1, -1),
        Own(131, kCrouch, 1, -1),
        Own(132, kAir, 1, -1),
        Own(140, kStand, 2, 2),
        Own(141, kCrouch, 2, 2),
        Own(142, kAir, 2, 2),
        Own(150, kStand, 1, -1),
        Own(151, kCrouch, 1, -1),
        Own(152, kAir, 1, -1),
        Own(170, kStand, 2, 10, true),
        Own(175, kStand, 2, 10, true),
        Own(180, kStand, 3, 10, true),
        Own(190, kStand, 3, 10),
        Own(200, kStand, 3, 4),
        Own(210, kCrouch, 3, 5),
        Own(1000, kStand, 4, 5),
        // Hits on the ground: shaking, then the recovery poses.
        Shown(5000, kStand, {{5000, 0, -1}}),
        Shown(5001, kStand, {{5000, 10, -1}}),
        Shown(5002, kStand, {{5000, 20, -1}}),
        Shown(5005, kStand, {{5001, 0, 4}, {5002, 0, 4}}),
        Shown(5006, kStand, {{5001, 10, 4}, {5002, 10, 4}}),
        Shown(5007, kStand, {{5001, 20, 4}, {5002, 20, 4}}),
        Shown(5010, kStand, {{5010, 0, -1}}),
        Shown(5011, kStand, {{5010, 10, -1}}),
        Shown(5012, kStand, {{5010, 20, -1}}),
        Shown(5015, kStand, {{5011, 0, 4}, {5012, 0, 4}}),
        Shown(5016, kStand, {{5011, 10, 4}, {5012, 10, 4}}),
        Shown(5017, kStand, {{5011, 20, 4}, {5012, 20, 4}}),
        Shown(5020, kCrouch, {{5020, 0, -1}}),
        Shown(5021, kCrouch, {{5020, 10, -1}}),
        Shown(5022, kCrouch, {{5020, 20, -1}}),
        Shown(5025, kCrouch, {{5020, 0, 4}, {5020, 10, 4}}),
        Shown(5026, kCrouch, {{5020, 10, 4}, {5020, 20, 4}}),
        Shown(5027, kCrouch, {{5020, 20, 4}, {5020, 0, 4}}),
        // Flying, falling and lying.
        Shown(5030, kAir, {{5030, 0, 4}, {5030, 10, -1}}),
        Shown(5040, kAir, {{5040, 0, 4}, {5040, 10, -1}}),
        Shown(5050, kAir, {{5030, 20, 6}, {5030, 30, 6}}, true),
        Shown(5070, kAir, {{5070, 0, 4}, {5070, 10, 4}, {5070, 20, -1}}),
        Shown(5080, kLying, {{5040, 20, -1}}),
        Shown(5090, kLying, {{5041, 0, 4}, {5041, 10, 4}}),
        Shown(5100, kLying, {{5031, 0, 4}, {5031, 10, 4}}),
        Shown(5110, kLying, {{5032, 0, -1}}),
        Shown(5120, kLying, {{5032, 10, 5}, {5032, 20, 5}, {5032, 30, 5}}),
        Shown(5150, kLying, {{5032, 40, -1}}),
        Shown(5160, kLying, {{5031, 20, 5}, {5031, 30, -1}}),
        Shown(5170, kLying, {{5060, 0, 5}, {5060, 10, -1}}),
        Shown(5200, kAir, {{5071, 0, 4}, {5071, 10, -1}}),
        Shown(5210, kAir, {{5072, 0, 4}, {5072, 10, 4}, {5072, 20, 4}}),
        Shown(5300, kStand, {{5061, 0, 8}, {5061, 10, 8}, {5062, 0, 8}, {5062, 10, 8}}, true),
    };
}

// Boxes are left, top, right, bottom around the character's axis, with negative y upwards. The
// standing box runs from 58 above the ground down to 0, while the air box stops at -6, short of
// the axis.
AirBox BodyBox(Body body) {
    switch (body) {
        case kStand:
            return {-12, -58, 12, 0};
        case kCrouch:
            return {-12, -36, 12, 0};
        case kAir:
            return {-10, -50, 10, -6};
        case kLying:
            return {-26, -14, 26, 0};
    }
    // Reached only by a value outside the enum.
    return {0, 0, 0, 0};
}

// The frame of each attack that can hit, with its box.
struct AttackBox {
    int action;
    // Counted from 0, while AnimElem in the states counts from 1: frame 1 here is AnimElem = 2
    // there.
    int frame;
    AirBox box;
};
// These pair with the HitDef blocks of states 200, 210 and 1000. Moving a hit to another frame
// means changing both the box here and the trigger there.
constexpr AttackBox kAttackBoxes[] = {
    {200, 1, {10, -60, 34, -48}},
    {210, 1, {8, -14, 40, -2}},
    {1000, 1, {4, -82, 26, -22}},
};

// The sprites the engine checks for, as (group, number).
std::vector<std::pair<int, int>> RequiredSprites() {
    // Yields 13 x 3 + 3 x 6 + 3 x 2 = 63 pairs. Some are shown by no action, such as 5042,0, and
    // reach the sprite file only through this list.
    std::vector<std::pair<int, int>> out;
    for (int g : {5000, 5001, 5002, 5010, 5011, 5012, 5020, 5040, 5041, 5042, 5070, 5071, 5072}) {
        for (int n : {0, 10, 20}) out.push_back({g, n});
    }
    for (int g : {5030, 5031, 5032}) {
        for (int n = 0; n <= 50; n += 10) out.push_back({g, n});
    }
    for (int g : {5060, 5061, 5062}) {
        for (int n : {0, 10}) out.push_back({g, n});
    }
    return out;
}

// A 16 x 32 figure (or 32 x 16 lying) whose colours tell the sprite apart.
std::string FigureImage(int group, int number, const Rgb* palette) {
    // Decided by the sprite's group, not by the pose of the action showing it.
    // TestCharacterSprites repeats this test to place the axis, so the two must change together.
    bool lying = group >= 5031 && group <= 5032;
    int w = lying ? 32 : 16;
    int h = lying ? 16 : 32;
    // Everything starts at index 0. The loops below leave the top row and two columns on each side
    // untouched, which gives the figure an empty border.
    Pixels pixels(size_t(w * h), 0);
    // Stays within 16 to 239, clear of the border's 0 and the stripes' 1. Sprite 200,1 gives 1403
    // % 224 = 59, so index 75.
    uint8_t body = uint8_t(16 + (group * 7 + number * 3) % 224);
    for (int y = 1; y < h; ++y) {
        // Each pixel whose x + y divides by 5 gets index 1, which draws diagonal stripes over the
        // body colour.
        for (int x = 2; x < w - 2; ++x) pixels[size_t(y * w + x)] = (x + y) % 5 == 0 ? 1 : body;
    }
    return PcxWrite8(w, h, pixels, palette);
}

}  // namespace

std::string TestCharacterAnims() {
    AirText air;
    air.Comment(" Test fighter: animations.");
    for (const ActionSpec& spec : Actions()) {
        air.Action(spec.action);
        AirBox body = BodyBox(spec.body);
        // A default box holds for all the frames that follow in the action, so it is written once,
        // before the first of them.
        air.Clsn2Default({body});
        for (size_t i = 0; i < spec.frames.size(); ++i) {
            // The mark applies to the frame written after it, so it has to come before the
            // element. A single frame has nothing to repeat and gets none.
            if (spec.loop && i == 0 && spec.frames.size() > 1) air.LoopStart();
            for (const AttackBox& a : kAttackBoxes) {
                // Unlike the default body box, this one counts only for the next element, so it is
                // written directly before its frame and the other frames cannot hit.
                if (a.action == spec.action && a.frame == int(i)) air.Clsn1({a.box});
            }
            const Frame& f = spec.frames[i];
            air.Elem(f.group, f.number, 0, 0, f.time);
        }
        air.Blank();
    }
    return air.str();
}

std::string TestCharacterSprites() {
    // A set, because the required sprites and the shown ones overlap: 5000,0 is in both but must
    // be stored once. It also fixes the order in the file.
    std::set<std::pair<int, int>> figures;
    for (const auto& gn : RequiredSprites()) figures.insert(gn);
    for (const ActionSpec& spec : Actions()) {
        for (const Frame& f : spec.frames) figures.insert({f.group, f.number});
    }
    // Action 0 puts 0,0 in the set, but it is written by hand below as the palette's owner; left
    // in, it would appear twice.
    figures.erase({0, 0});
    const Rgb body = TestRgb256(3);
    const Rgb portrait = TestRgb256(90);
    std::vector<SffV1Subfile> subfiles;
    // (0, 0) comes first and brings the palette the other figures share.
    subfiles.push_back({0, 0, 8, 32, FigureImage(0, 0, &body), 0, false});
    for (const auto& [group, number] : figures) {
        // The axis is the middle of the bottom edge: 8, 32 for a 16 x 32 figure and 16, 16 for a
        // 32 x 16 one, so the figures rest on the ground line.
        bool lying = group >= 5031 && group <= 5032;
        subfiles.push_back({int16_t(group), int16_t(number), int16_t(lying ? 16 : 8),
                            int16_t(lying ? 16 : 32), FigureImage(group, number, nullptr), 0, true});
    }
    // The portraits have their own colours.
    Pixels face(25 * 25, 7);
    // The portraits follow the figures on purpose: a figure sharing its palette after them would
    // no longer follow on from 0,0's colours.
    subfiles.push_back({9000, 0, 0, 0, PcxWrite8(25, 25, face, &portrait), 0, false});
    Pixels big(60 * 60, 9);
    subfiles.push_back({9000, 1, 0, 0, PcxWrite8(60, 60, big, &portrait), 0, false});
    return SffV1Write(subfiles);
}

std::string TestCharacterSounds() {
    std::vector<SndEntry> entries;
    // Jump, hits light and medium, guard, knock-out, landing, the special move.
    for (const auto& [group, number] :
         std::vector<std::pair<int, int>>{{0, 0}, {5, 0}, {5, 1}, {6, 0}, {11, 0}, {52, 0}, {1000, 0}}) {
        SndEntry e;
        e.group = group;
        e.number = number;
        // The length varies a little with the group: 0,0 lasts 20 ms, 52,0 lasts 23 and 1000,0
        // lasts 26. Both sounds of group 5 last 25.
        e.wav = WavOfMs(20 + group % 7);
        entries.push_back(e);
    }
    return SndArchive(entries);
}

// The seeds are 51, 62, 73 and 84 for n = 1 to 4, all different from the 3 and 90 used in the
// sprite file, so a chosen palette can be told from the built-in colours.
std::string TestCharacterPalette(int n) {
    return ActWrite(TestRgb256(40 + n * 11));
}
