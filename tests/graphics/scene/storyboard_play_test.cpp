// Playing storyboards tick by tick: scene timing, scene starts with their
// music, layer timing, sound cues, fades, the drawn frame, and how much of a
// text is typed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blit_dispatch.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/config/settings.h"
#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"
#include "tests/support/font_files.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/snd_file.h"
#include "tests/support/storyboard_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

// A storyboard from SceneLoadFile is released through SceneFree, not delete. Freeing also stops
// music that is still playing, which one test checks by resetting the pointer.
struct StoryboardFree {
    void operator()(Storyboard* s) const { SceneFree(s); }
};
using StoryboardPtr = std::unique_ptr<Storyboard, StoryboardFree>;

// What the music callbacks were asked, in order.
std::vector<std::string> gMusic;

// Loads storyboards from text and steps them by hand, with music calls recorded instead of played.
// It holds one storyboard at a time: a second Load frees the first, so a SceneDef pointer from an
// earlier Load must not be used after it.
class StoryboardPlayTest : public TempDirTest {
protected:
    void SetUp() override {
        // gMusic outlives a single test, so calls left by the test before would otherwise head
        // this one's list.
        gMusic.clear();
        WriteFile("sb/sb.sff", StoryboardSff({StoryboardSprite(0, 0, 4, 2), StoryboardSprite(1, 0, 3, 3)}));
    }
    // SceneLoadFile runs before reset lets go of the old storyboard, whose stop callback can still
    // add to gMusic. A failed load is reported here and gives null, so a caller that goes on needs
    // its own check; ASSERT can't be used in a function that returns a value.
    SceneDef* Load(const StoryboardText& text) {
        WriteFile("sb/scene.def", text.str());
        sb_.reset(SceneLoadFile("sb/scene.def"));
        EXPECT_NE(sb_, nullptr) << LibraryErrorMessage.c_str();
        if (!sb_) return nullptr;
        SceneDef* def = sb_->def;
        // The callbacks are set before the first tick, which is when the first scene asks for its
        // music.
        def->playMusic = [](const char* path, int32_t loop) {
            gMusic.push_back("play " + std::string(path) + " " + std::to_string(loop));
        };
        def->stopMusic = [] { gMusic.push_back("stop"); };
        return def;
    }
    // SceneTick's results over n ticks.
    static std::string Ticks(SceneDef* def, int n) {
        // One digit per tick: "01" means the second tick reported the end. The loop does not stop
        // at a 1, so the caller picks n to end on the tick it wants to see.
        std::string out;
        for (int i = 0; i < n; ++i) out += std::to_string(SceneTick(def));
        return out;
    }
    StoryboardPtr sb_;
};

// Action 5 shows sprite 0,0 and then sprite 1,0 with a time of 3 each; action 6 shows sprite 1,0
// with time -1. A layer that asks for 9 finds nothing.
std::string Actions() {
    return AirText().Action(5).Elem(0, 0, 0, 0, 3).Elem(1, 0, 0, 0, 3).Action(6).Elem(1, 0, 0, 0, -1).str();
}

// n counts characters, the result counts bytes. In "a b" the first character ends at byte 1; the
// second takes the blank before it along and ends at 3. The literal with \x80 is split in two
// because the hex escape would otherwise swallow the a after it.
TEST(TextTyped, LengthOfTheFirstCharacters) {
    // Three bytes that count as a blank: a, this space and the kanji measure 1 + 3 + 3 = 7 for n =
    // 2.
    const std::string ideographicSpace = "\xE3\x80\x80";
    const std::string e = "\xC3\xA9";          // two bytes
    const std::string kanji = "\xE5\xAD\x97";  // three bytes
    struct Case {
        std::string text;
        int n;
        size_t length;
    } cases[] = {
        {"abc", 0, 0},
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 9, 3},
        // Blanks and control characters are typed with what follows them.
        {"a b", 1, 1},
        {"a b", 2, 3},
        {"a\n\tb", 2, 4},
        {"  a", 1, 3},
        // A character is never cut.
        {e + e + "x", 1, 2},
        {e + e + "x", 2, 4},
        {e + e + "x", 3, 5},
        {kanji + "a", 1, 3},
        {"a" + ideographicSpace + kanji, 1, 1},
        {"a" + ideographicSpace + kanji, 2, 7},
        // Stray continuation bytes never count; a cut character at the end
        // stops at the text's end.
        {"\x80\x80"
         "a",
         1, 3},
        {"a\xE5\xAD", 2, 3},
        {"", 3, 0},
        {"abc", -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TextTypedLength(c.text, c.n), c.length) << c.text << " " << c.n;
}

TEST_F(StoryboardPlayTest, ScenesEndOnTheirTimeAndEmptyScenesAreSkipped) {
    SceneDef* def = Load(StoryboardText()
                             .Def()
                             .Scene("a", {{"end.time", "3"}, {"bgm", "a.mid"}})
                             .Scene("empty", {{"end.time", "0"}, {"bgm", "never.mid"}})
                             .Scene("c", {{"end.time", "2"}, {"bgm", "c.mid"}, {"bgm.loop", "0"}}));
    ASSERT_NE(def, nullptr);
    // Scene a takes three ticks and c the fourth, with none spent on the empty scene, so the index
    // is 2 and c's own time is 1. runner.ticks counts across scenes, hence 5 after the next tick.
    EXPECT_EQ(Ticks(def, 4), "0000");
    EXPECT_EQ(def->runner.sceneIndex, 2);
    EXPECT_EQ(def->runner.time, 1);
    // The last scene reports the end on its final tick, not on the one after: c lasts 2, and its
    // second tick returns 1.
    EXPECT_EQ(Ticks(def, 1), "1");
    EXPECT_EQ(def->runner.ticks, 5);
    // The empty scene never started: its music was never asked for.
    EXPECT_EQ(gMusic, (std::vector<std::string>{"play sb/a.mid 1", "stop", "play sb/c.mid 0"}));

    // This Load frees the storyboard above, so def must not be used from here on, and gMusic had
    // to be checked before.
    SceneDef* instant = Load(StoryboardText().Def().Scene("", {{"end.time", "0"}}));
    EXPECT_EQ(Ticks(instant, 1), "1");

    SceneDef* endless = Load(StoryboardText().Def().Scene("", {{"end.time", "-1"}}));
    EXPECT_EQ(Ticks(endless, 500), std::string(500, '0'));

    // A first scene past the last plays nothing; one before the first plays the first.
    SceneDef* past =
        Load(StoryboardText().Def("sb.sff", {{"startscene", "3"}}).Scene("", {{"end.time", "5"}}));
    EXPECT_EQ(Ticks(past, 1), "1");
    SceneDef* before =
        Load(StoryboardText().Def("sb.sff", {{"startscene", "-2"}}).Scene("", {{"end.time", "2"}}));
    EXPECT_EQ(Ticks(before, 2), "01");
}

TEST_F(StoryboardPlayTest, SceneMusicStartsStopsOrGoesOn) {
    // Each scene lasts one tick, so one tick shows what starting one scene asks for. A relative
    // name gets the storyboard's folder in front, while the absolute path is passed on unchanged.
    SceneDef* def = Load(StoryboardText()
                             .Def()
                             .Scene("1", {{"end.time", "1"}, {"bgm", "one.ogg"}})
                             .Scene("2", {{"end.time", "1"}})
                             .Scene("3", {{"end.time", "1"}, {"bgm", ""}})
                             .Scene("4", {{"end.time", "1"}, {"bgm", "/abs/four.mod"}, {"bgm.loop", "0"}})
                             .Scene("5", {{"end.time", "1"}}));
    std::vector<std::vector<std::string>> after;
    for (int i = 0; i < 5; ++i) {
        SceneTick(def);
        // The whole list so far is copied, so a scene that asks for nothing shows as an unchanged
        // list.
        after.push_back(gMusic);
    }
    EXPECT_EQ(after[0], (std::vector<std::string>{"play sb/one.ogg 1"}));
    EXPECT_EQ(after[1], after[0]);  // no bgm key: the music goes on
    EXPECT_EQ(after[2], (std::vector<std::string>{"play sb/one.ogg 1", "stop"}));
    EXPECT_EQ(after[3], (std::vector<std::string>{"play sb/one.ogg 1", "stop", "play /abs/four.mod 0"}));
    EXPECT_EQ(def->musicPlaying, 1);
    // The last scene has ended by now, yet the music still counts as playing; freeing the
    // storyboard is what stops it.
    sb_.reset();
    EXPECT_EQ(gMusic.back(), "stop");
}

TEST_F(StoryboardPlayTest, LayersRunBetweenTheirStartAndEndTimes) {
    // Tick t sees scene time t - 1. Layer 0 starts at 2 and its end time 5 is exclusive, so it is
    // on at times 2, 3 and 4, which are ticks 3 to 5.
    SceneDef* def =
        Load(StoryboardText()
                 .Def()
                 .Append(Actions())
                 .Scene("1", {{"end.time", "8"},
                              {"layer0.anim", "5"},
                              {"layer0.starttime", "2"},
                              {"layer0.endtime", "5"},
                              {"layer1.anim", "9"},
                              {"layer2.anim", "6"},
                              {"layer3.text", "words"}})
                 .Scene("2", {{"end.time", "3"}, {"layer2.anim", "6"}, {"layer2.starttime", "1"}}));
    std::string on0, on1, on2;
    for (int i = 0; i < 8; ++i) {
        SceneTick(def);
        on0 += std::to_string(def->runner.layerOn[0]);
        on1 += std::to_string(def->runner.layerOn[1]);
        on2 += std::to_string(def->runner.layerOn[2]);
    }
    EXPECT_EQ(on0, "00111000");
    EXPECT_EQ(on1, "00000000");  // action 9 does not exist
    EXPECT_EQ(on2, "11111111");
    EXPECT_EQ(def->runner.layerOn[3], 0);
    // An action advances just on the ticks its layer is on: 3 of the 8 for layer 0, all 8 for
    // layer 2.
    EXPECT_EQ(def->runner.layerAnims[0].ticksPlayed, 3);
    EXPECT_EQ(def->runner.layerAnims[2].ticksPlayed, 8);
    // A new scene switches every layer off; the action already playing goes on
    // when its layer starts again.
    SceneTick(def);
    EXPECT_EQ(def->runner.layerOn[2], 0);
    SceneTick(def);
    EXPECT_EQ(def->runner.layerOn[2], 1);
    // 8 ticks from scene 1 plus 1 here; a restarted action would give 1.
    EXPECT_EQ(def->runner.layerAnims[2].ticksPlayed, 9);
}

TEST_F(StoryboardPlayTest, SoundCuesPlayAtTheirTimeWithVolumeAndPan) {
    // The sound system has to be up before the storyboard loads its archive, and it goes down
    // after the storyboard is freed.
    ASSERT_EQ(SndInit(8), 1);
    WriteFile("sb/sb.snd", SndArchive({{7, 1, WavOfMs(5)}}));
    SceneDef* def = Load(StoryboardText()
                             .Def("sb.sff", {{"snd", "sb.snd"}})
                             .Scene("", {{"end.time", "9"},
                                         {"sound0.value", "7, 1"},
                                         {"sound0.volume", "-55"},
                                         {"sound0.pan", "-20"},
                                         {"sound0.starttime", "2"},
                                         {"sound1.value", "7, 1"},
                                         {"sound1.volume", "100"},
                                         {"sound1.pan", "9000"},
                                         {"sound1.starttime", "4"},
                                         {"sound2.value", "3, 3"}}));
    MixerSpy spy;
    // Preparing a channel sets its own volume and pan first: the cue's come last.
    auto last = [&](const char* name) { return spy.Of(name).empty() ? MixerCall{} : spy.Of(name).back(); };
    Ticks(def, 2);
    EXPECT_TRUE(spy.Of("play").empty());
    SceneTick(def);
    ASSERT_EQ(spy.Of("play").size(), 1u);
    EXPECT_EQ(last("volume").a, 100);  // 255 - 55, halved for the mixer
    // Pan shifts the two sides against each other: 128 + 20 = 148 and 127 - 20 = 107. The pan of
    // 9000 below is held at the limit, 0 and 255.
    EXPECT_EQ(last("panning").a, 148);
    EXPECT_EQ(last("panning").b, 107);
    Ticks(def, 2);
    ASSERT_EQ(spy.Of("play").size(), 2u);
    EXPECT_EQ(last("volume").a, 128);  // at most 255, full volume
    EXPECT_EQ(last("panning").a, 0);
    EXPECT_EQ(last("panning").b, 255);
    Ticks(def, 3);
    // Three more ticks add no play: a cue fires once, and sound 2 names 3, 3, which the archive
    // does not hold.
    EXPECT_EQ(spy.Of("play").size(), 2u);
    sb_.reset();
    SndDeinit();
}

TEST_F(StoryboardPlayTest, FadesInAndOutThroughBlackOrWhite) {
    ASSERT_EQ(PalFxScreenCreate(), 1);
    struct Case {
        BgKeys keys;
        int ticks;
        int add;  // -1: the multipliers instead
        int mul;
    } cases[] = {
        {{{"fadein.time", "30"}, {"fadein.col", "255"}}, 1, 256, 256},
        {{{"fadein.time", "30"}, {"fadein.col", "255"}}, 16, 128, 256},
        {{{"fadein.time", "30"}, {"fadein.col", "255"}}, 31, 0, 256},
        {{{"fadein.time", "30"}, {"fadein.col", "0"}}, 1, 0, 0},
        {{{"fadein.time", "30"}, {"fadein.col", "127"}}, 16, 0, 128},
        {{{"fadeout.time", "20"}}, 81, 0, 243},
        {{{"fadeout.time", "20"}, {"fadeout.col", "200"}}, 81, 13, 256},
        // The fade-out wins over a fade-in still running.
        {{{"fadein.time", "100"}, {"fadeout.time", "20"}}, 90, 0, 128},
    };
    // Tick 16 of the 30-tick fade-in is halfway, at time 15: 256 * 15 / 30 = 128. The fade-out
    // covers the last 20 of 100 ticks, and tick 81 is already one step in: 256 * 19 / 20 = 243
    // through black, or 256 - 243 = 13 added through white. Colour 127 still goes through black,
    // 200 through white.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        BgKeys keys = c.keys;
        keys.push_back({"end.time", "100"});
        SceneDef* def = Load(StoryboardText().Def().Scene("", keys));
        Ticks(def, c.ticks);
        // Clears what the case before left, so the half a fade does not use is found at its
        // neutral value, 0 for add and 256 for mul.
        PalFxScreenReset();
        SceneFade(def);
        EXPECT_EQ(ScreenPalFx->current.addR, c.add);
        EXPECT_EQ(ScreenPalFx->current.addB, c.add);
        EXPECT_EQ(ScreenPalFx->current.mulG, c.mul);
    }
    // A scene that never ends never fades out; without fades the effect is left alone.
    for (const char* end : {"-1", "100"}) {
        SceneDef* def = Load(StoryboardText().Def().Scene(
            "", {{"end.time", end}, {"fadeout.time", std::string(end) == "-1" ? "20" : "0"}}));
        Ticks(def, 90);
        // 7 is a marker that a write by SceneFade would replace. Tick 90 would lie inside a
        // 20-tick fade-out of a scene of 100.
        PalFxScreenSetMul(7, 7, 7);
        SceneFade(def);
        EXPECT_EQ(ScreenPalFx->current.mulR, 7) << end;
    }
    PalFxScreenFree();
}

// Two of the tests draw the expected frame with direct calls into the same target and compare all
// pixels with SceneDraw's; the text test measures which pixels differ from the background instead.
class StoryboardDrawTest : public StoryboardPlayTest {
protected:
    std::vector<uint16_t> Frame(const std::function<void()>& draw) {
        scene_.Clear();
        draw();
        return scene_.Pixels();
    }
    BlitScene scene_{64, 48, 0x4208};
};

TEST_F(StoryboardDrawTest, LayersAreScaledAndOffsetIntoTheLetterbox) {
    SceneDef* def = Load(StoryboardText().Def().Append(Actions()).Scene("", {{"end.time", "-1"},
                                                                             {"layerall.pos", "2, 2"},
                                                                             {"layer7.anim", "6"},
                                                                             {"layer7.offset", "3, 1"},
                                                                             {"layer2.anim", "5"},
                                                                             {"layer2.starttime", "5"}}));
    SceneSetScale(def, 2, 2);
    def->screenOffsetX = 4;
    SceneTick(def);
    const std::vector<uint16_t> drawn = Frame([&] { SceneDraw(def); });
    // (3 + 2) * 2 + 4, (1 + 2) * 2; layer 2 has not started.
    EXPECT_EQ(drawn, Frame([&] { AnimInstDrawAt(&def->runner.layerAnims[7], 14, 6, 2, 2); }));
    // Rules out a match between two blank frames.
    EXPECT_NE(drawn, Frame([] {}));
}

TEST_F(StoryboardDrawTest, ClearColourBackgroundAndWindow) {
    SceneDef* def = Load(StoryboardText()
                             .Def()
                             .Append(Actions())
                             .Append(BgText("Back")
                                         .Def()
                                         .Normal("far", 0, 0, {{"start", "-16, 2"}})
                                         .Normal("near", 1, 0, {{"layerno", "1"}, {"start", "-15, 3"}})
                                         .str())
                             .Scene("", {{"end.time", "-1"},
                                         {"clearcolor", "0, 0, 255"},
                                         {"bg.name", "Back"},
                                         {"window", "0, 0, 9, 9"},
                                         {"layer0.anim", "6"},
                                         {"layer0.offset", "1, 0"}}));
    SceneSetScale(def, 2, 2);
    def->screenOffsetX = 4;
    def->screenOffsetY = 2;
    SceneTick(def);
    // One pixel smaller than the target on each side, so the checks below can tell a restored clip
    // from the full frame and from the window.
    scene_.SetClip(1, 1, 62, 46);
    const std::vector<uint16_t> drawn = Frame([&] { SceneDraw(def); });
    EXPECT_EQ(Target.clipLeft, 1);
    EXPECT_EQ(Target.clipRight, 62);
    EXPECT_EQ(drawn, Frame([&] {
                  auto* p = static_cast<uint16_t*>(SprSetSpriteAt(scene_.target(), 0)->data);
                  // The clear colour covers the whole target, even the border outside the clip, so
                  // it is written straight into the pixels. Blue at 255 is 0x001F in 5-6-5 bits.
                  std::fill(p, p + 64 * 48, uint16_t(0x001F));
                  scene_.SetClip(1, 1, 62, 46);
                  // Back layer: x = -16 * 2 + 32, y = (2 + 2 / 2) * 2.
                  BlitOpaqueScaled(def->sprites, 0, 0, 6, 2, 2);
                  // The window from (4 / 2, 2 / 2) to (2 + 9, 1 + 9), times 2.
                  scene_.SetClip(4, 2, 23, 21);
                  // The layer lands at (1 * 2 + 4, 0 * 2 + 2). The window ends at 23 and 21 rather
                  // than 22 and 20 because the clip edges are inclusive and a scaled pixel is two
                  // wide. The front layer below goes to x = -15 * 2 + 32 = 2, y = (3 + 1) * 2 = 8.
                  AnimInstDrawAt(&def->runner.layerAnims[0], 6, 2, 2, 2);
                  // The front layer, still inside the window.
                  BlitOpaqueScaled(def->sprites, 1, 2, 8, 2, 2);
                  scene_.SetClip(1, 1, 62, 46);
              }));
}

TEST_F(StoryboardDrawTest, TextLayersAreTypedOutFromTheTickAfterTheirStart) {
    WriteFile("sb/blocks.fnt", FntBlocksFile());
    SceneDef* def = Load(StoryboardText()
                             .Def("sb.sff", {{"font0", "blocks.fnt"}})
                             .Scene("", {{"end.time", "-1"},
                                         {"layer0.text", "ABA"},
                                         {"layer0.font", "0, 0, 1, 255, 255, 255"},
                                         {"layer0.offset", "5, 10"},
                                         {"layer0.starttime", "10"},
                                         {"layer0.endtime", "30"},
                                         {"layer0.textdelay", "3"},
                                         {"layer1.text", "B"},
                                         {"layer1.font", "0, 0, 1, 255, 255, 255"},
                                         {"layer1.offset", "30, 30"},
                                         {"layer1.starttime", "12"},
                                         {"layer2.text", "unprinted"},
                                         {"layer2.font", "1, 0, 1, 255, 255, 255"}}));
    ASSERT_NE(def->fonts[0], nullptr);
    // Slot 1 has no font, so layer 2, which asks for it, draws nothing.
    EXPECT_EQ(def->fonts[1], nullptr);
    // The right edge of what layer 0 shows after each tick: A is 3 pixels
    // wide, B 2, one pixel apart; -1 for nothing.
    std::string typed;
    // The text starts at x = 5: A ends at 7, B at 10 and the last A at 14. With a delay of 3 a
    // character is added at ticks 11, 14 and 17. The end time 30 is exclusive, so tick 31 shows
    // nothing.
    for (int t = 1; t <= 31; ++t) {
        SceneTick(def);
        Frame([&] { SceneDraw(def); });
        int right = -1;
        // The scanned area leaves out layer 1, whose B is drawn at 30, 30.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 25; ++x) {
                if (scene_.At(x, y) != 0x4208) right = std::max(right, x);
            }
        }
        if (t >= 10) typed += std::to_string(t) + ":" + std::to_string(right) + " ";
    }
    EXPECT_EQ(
        typed,
        "10:-1 11:7 12:7 13:7 14:10 15:10 16:10 17:14 18:14 19:14 20:14 21:14 22:14 23:14 24:14 25:14 26:14 "
        "27:14 28:14 29:14 30:14 31:-1 ");
    // Without a delay the whole text shows at once, here with no end time.
    Frame([&] { SceneDraw(def); });
    EXPECT_EQ(scene_.Covered().left, 30);
    EXPECT_EQ(scene_.Covered().right, 31);
    EXPECT_EQ(scene_.Covered().top, 25);  // the baseline at 30, 6 pixels high
    EXPECT_EQ(scene_.Covered().bottom, 30);
}

TEST_F(StoryboardPlayTest, FontsComeFromTheStoryboardOrTheFontFolder) {
    WriteFile("sb/own.fnt", FntBlocksFile());
    WriteFile("font/shared.fnt", FntBlocksFile());
    // font0 lies beside the storyboard, font3 in the font folder, font4 nowhere. A font that is
    // not found leaves its slot null, and the load still succeeds.
    const StoryboardText text =
        StoryboardText()
            .Def("sb.sff", {{"font0", "own.fnt"}, {"font3", "shared.fnt"}, {"font4", "none.fnt"}})
            .Scene("", {{"end.time", "1"}});
    SceneFontFolder = "font/";
    SceneDef* def = Load(text);
    EXPECT_NE(def->fonts[0], nullptr);
    EXPECT_NE(def->fonts[3], nullptr);
    EXPECT_EQ(def->fonts[4], nullptr);
    // The folder is a global: clearing it sets up the second half and also keeps it from reaching
    // later tests.
    SceneFontFolder.clear();
    def = Load(text);
    EXPECT_NE(def->fonts[0], nullptr);
    EXPECT_EQ(def->fonts[3], nullptr);
}

}  // namespace
