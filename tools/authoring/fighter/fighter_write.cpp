// Turns a fighter's description into its files: the sprites (SFF version 2,
// RLE8, pictures that repeat stored once), the animations with their
// collision boxes, the sounds, the palettes and the texts.
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/file_out.h"
#include "tools/authoring/sprite_write.h"

namespace {

// Shared by every action frame: drawing starts from the point 220, 350, which leaves 220 pixels to
// the left, 350 above and 50 below. A pose or effect that reaches further needs a larger canvas.
constexpr int kCanvasW = 440, kCanvasH = 400;
constexpr int kOriginX = 220, kOriginY = 350;

struct DrawnSprite {
    Cut cut;
    // This is a position in SpriteFile's `drawn` list, not a group or number; -1 means the sprite
    // carries its own pixels.
    int link = -1;  // an earlier sprite with the same picture
};

std::string Num(int v) {
    return std::to_string(v);
}

// With the five-letter kinds used here, even four boxes' worth of extreme int values come to 73
// characters, so the buffer does not truncate.
std::string BoxLine(const char* kind, int i, const Box& b) {
    char line[96];
    std::snprintf(line, sizeof line, "  %s[%d] = %d, %d, %d, %d", kind, i, b.x1, b.y1, b.x2, b.y2);
    return line;
}

void BoxBlock(std::string* out, const char* kind, const std::vector<Box>& boxes) {
    if (boxes.empty()) return;
    *out += std::string(kind) + ": " + Num(int(boxes.size())) + "\n";
    // The count line comes first and the indices start at 0, so a single box gives "Clsn1: 1" and
    // then "  Clsn1[0] = -28, -86, 28, -34".
    for (size_t i = 0; i < boxes.size(); ++i) *out += BoxLine(kind, int(i), boxes[i]) + "\n";
}

// AnimText and SpriteFile both name sprites through this function, which keeps the animation file
// pointing at sprites that exist. Without a group of its own, the second frame of action 200
// becomes sprite 200, 1.
std::pair<int, int> SpriteOf(const ActionArt& a, size_t index) {
    const Frame& f = a.frames[index];
    if (f.group >= 0) return {f.group, f.number};
    return {a.number, int(index)};
}

Cut DrawFrame(const FighterDesign& d, const Frame& f) {
    Canvas c = CanvasMake(kCanvasW, kCanvasH);
    // The three layers are painted in order, back to front: `under`, then the figure or the
    // frame's own drawing in its place, then `over`.
    if (f.under) f.under(&c, kOriginX, kOriginY);
    if (f.draw) {
        f.draw(&c, kOriginX, kOriginY);
    } else {
        DrawFigure(&c, d.body, f.pose, kOriginX, kOriginY);
    }
    if (f.over) f.over(&c, kOriginX, kOriginY);
    return CanvasCut(c, kOriginX, kOriginY);
}

std::string AnimText(const FighterDesign& d) {
    std::string out = "; " + d.displayName + ": animations, made by make_fighter.\n";
    for (const ActionArt& a : d.actions) {
        out += "\n[Begin Action " + Num(a.number) + "]\n";
        for (size_t i = 0; i < a.frames.size(); ++i) {
            const Frame& f = a.frames[i];
            std::vector<Box> body = f.body, attack = f.attack;
            // Boxes given by hand win over boxes derived from the pose. A frame with its own
            // drawing has no figure to measure, so it gets only what it was given.
            if (!f.draw && f.hurt && body.empty()) {
                FigureBoxes boxes = FigureBoxesOf(d.body, f.pose);
                body = {boxes.upper, boxes.legs};
            }
            if (!f.draw && attack.empty() && f.strike != Strike::kNone) {
                FigureBoxes boxes = FigureBoxesOf(d.body, f.pose);
                // Any strike other than the fist takes the foot box, so a new kind of strike needs
                // a case here.
                attack = {f.strike == Strike::kFist ? boxes.fist : boxes.foot};
            }
            // Box lines and Loopstart apply to the element line that follows them in the AIR
            // format, so they must be written before it.
            BoxBlock(&out, "Clsn2", body);
            BoxBlock(&out, "Clsn1", attack);
            if (f.loopStart) out += "Loopstart\n";
            auto [group, number] = SpriteOf(a, i);
            out += Num(group) + ", " + Num(number) + ", 0, 0, " + Num(f.time);
            // The empty field between the commas is the flip setting, as in "1010, 0, 0, 0, 3, ,
            // A".
            if (!f.blend.empty()) out += ", , " + f.blend;
            out += "\n";
        }
    }
    return out;
}

std::string SpriteFile(const FighterDesign& d, PreviewSheet* sheet) {
    std::map<std::pair<int, int>, size_t> index;  // sprite -> position in `drawn`
    std::vector<std::pair<std::pair<int, int>, DrawnSprite>> drawn;
    std::map<std::tuple<int, int, int, int, Pixels>, size_t> pictures;
    auto add = [&](std::pair<int, int> key, Cut cut) {
        DrawnSprite s{std::move(cut), -1};
        // Size and axis are part of the key, so equal pixels around a different axis count as
        // another picture.
        auto pic = std::make_tuple(s.cut.width, s.cut.height, s.cut.axisX, s.cut.axisY, s.cut.pixels);
        auto found = pictures.find(pic);
        if (found != pictures.end()) {
            // Only sprites with pixels of their own are entered in `pictures`, so a link leads
            // straight to a picture and never to another link.
            s.link = int(found->second);
        } else {
            pictures.emplace(std::move(pic), drawn.size());
        }
        // The size is taken before the push, because it is the position this sprite is about to
        // get.
        index[key] = drawn.size();
        drawn.push_back({key, std::move(s)});
    };
    for (const ActionArt& a : d.actions) {
        for (size_t i = 0; i < a.frames.size(); ++i) {
            auto key = SpriteOf(a, i);
            // The first frame that names a sprite decides its picture. Later frames that reuse it
            // are not drawn, though AnimText still derives boxes from their own poses.
            if (index.count(key)) continue;
            add(key, DrawFrame(d, a.frames[i]));
        }
    }
    // Portraits: the small one for the select grid and the fight screen, the
    // large one for the select and VS screens.
    const float scales[2] = {1.2f, 2.5f};
    const int sizes[2][2] = {{64, 64}, {200, 240}};
    // The large bust stands in the middle, so hair or a collar that reaches
    // back stays inside the picture.
    const float across[2] = {0.4f, 0.5f};
    for (int k = 0; k < 2; ++k) {
        Canvas c = CanvasMake(sizes[k][0], sizes[k][1]);
        // The neck point sits below the 42 per cent line by the scaled head. With a head radius of
        // 16 the small portrait gets 26.9 + 32.6 = 59.5 of 64, the large one 100.8 + 68 = 168.8 of
        // 240.
        float neck = d.body.headR * 1.7f * scales[k];
        DrawBust(&c, d.body, d.portraitPose, scales[k], float(sizes[k][0]) * across[k],
                 float(sizes[k][1]) * 0.42f + neck);
        add({9000, k}, CanvasWhole(c, 0, 0));
    }
    std::vector<SffV2Sprite> sprites;
    // The order of `drawn` must be kept here, since links are positions in this list.
    for (const auto& [key, s] : drawn) {
        SffV2Sprite out;
        out.group = uint16_t(key.first);
        out.number = uint16_t(key.second);
        out.width = int16_t(s.cut.width);
        out.height = int16_t(s.cut.height);
        out.axisX = int16_t(s.cut.axisX);
        out.axisY = int16_t(s.cut.axisY);
        // Format 2 is RLE8 in SFF version 2.
        out.compression = 2;
        out.link = s.link;
        if (s.link < 0) out.pixels = s.cut.pixels;
        sprites.push_back(std::move(out));
        // Linked sprites are left out of the preview, so each picture shows once. The design needs
        // at least one palette, here and below.
        if (sheet && s.link < 0) sheet->Add(s.cut, d.palettes[0]);
    }
    SffV2Palette main;
    main.group = 1;
    main.number = 1;
    main.colours = PaletteRgba(d.palettes[0]);
    return SffV2Write({main}, sprites);
}

// The file names written here must match those FighterWrite builds from the same id. The exception
// is common.cns, which is named but not written by it.
std::string DefText(const FighterDesign& d) {
    std::string t =
        "; " + d.displayName + ", a fighter of the Zemra default content, made by make_fighter.\n";
    t += "[Info]\nname = \"" + d.name + "\"\ndisplayname = \"" + d.displayName + "\"\n";
    t += "versiondate = 07,01,2025\nzemraversion = 1.0\nauthor = \"Zemra\"\nlocalcoord = 640,480\n";
    t += "pal.defaults = " + d.palDefaults + "\n\n[Files]\n";
    t += "cmd = " + d.id + ".cmd\ncns = " + d.id + ".cns\nst = " + d.id + ".st\nstcommon = common.cns\n";
    t += "sprite = " + d.id + ".sff\nanim = " + d.id + ".air\nsound = " + d.id + ".snd\n";
    // Palettes count from 1 in the file names, so palettes[0] is pal1.act, as in FighterWrite.
    for (size_t i = 0; i < d.palettes.size(); ++i)
        t += "pal" + Num(int(i + 1)) + " = pal" + Num(int(i + 1)) + ".act\n";
    if (!d.intro.empty() || !d.ending.empty()) {
        t += "\n[Arcade]\n";
        if (!d.intro.empty()) t += "intro.storyboard = " + d.intro + "\n";
        if (!d.ending.empty()) t += "ending.storyboard = " + d.ending + "\n";
    }
    return t;
}

}  // namespace

Frame Still(const Pose& pose, int time) {
    Frame f;
    f.pose = pose;
    f.time = time;
    return f;
}

// The strike only marks the frame; AnimText later turns it into an attack box at the fist or foot
// of this pose.
Frame Hit(const Pose& pose, int time, Strike strike) {
    Frame f = Still(pose, time);
    f.strike = strike;
    return f;
}

// Lets several frames share one stored picture. The pose still matters, both for the boxes and for
// the drawing if this frame is the first to use the sprite.
Frame Sprite(int group, int number, const Pose& pose, int time) {
    Frame f = Still(pose, time);
    f.group = group;
    f.number = number;
    return f;
}

Frame EffectFrame(DrawFn draw, int time, std::vector<Box> attack, bool additive) {
    Frame f;
    f.draw = std::move(draw);
    f.time = time;
    f.hurt = false;
    f.attack = std::move(attack);
    if (additive) f.blend.push_back('A');
    return f;
}

ActionArt Action(int number, std::vector<Frame> frames, bool loop) {
    if (loop && frames.size() > 1) frames.front().loopStart = false;
    return ActionArt{number, std::move(frames)};
}

// Stops at the first file that fails and returns false; files written before that stay on disk.
bool FighterWrite(const FighterDesign& d, const std::string& folder, const std::string& preview) {
    const std::string base = folder + "/" + d.id;
    PreviewSheet sheet(10);
    bool ok = WriteOut(base + ".sff", SpriteFile(d, preview.empty() ? nullptr : &sheet));
    ok = ok && WriteOut(base + ".air", AnimText(d));
    ok = ok && WriteOut(base + ".snd", SoundArchiveOf(d.sounds));
    ok = ok && WriteOut(base + ".def", DefText(d));
    ok = ok && WriteOut(base + ".cns", d.constants);
    ok = ok && WriteOut(base + ".st", d.states);
    ok = ok && WriteOut(base + ".cmd", d.commands);
    for (size_t i = 0; ok && i < d.palettes.size(); ++i) {
        ok = WriteOut(folder + "/pal" + Num(int(i + 1)) + ".act", ActWrite(PaletteRgb(d.palettes[i])));
    }
    // The sheet is filled as a side effect of SpriteFile, so it can only be saved after the
    // sprites are made.
    if (ok && !preview.empty()) ok = WriteOut(preview, sheet.Png());
    return ok;
}
