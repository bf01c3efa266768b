// Reading storyboard files: the files of [SceneDef], scenes in file order with
// what each inherits from the one before, layers and cues, backgrounds of the
// same file, and every load fault with its message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/scene/bg.h"
#include "graphics/scene/storyboard.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "tests/support/air_text.h"
#include "tests/support/snd_file.h"
#include "tests/support/storyboard_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

// Lets a StoryboardPtr end with SceneFree. A failed load gives a null pointer, for which
// unique_ptr does not call this.
struct StoryboardFree {
    void operator()(Storyboard* s) const { SceneFree(s); }
};
using StoryboardPtr = std::unique_ptr<Storyboard, StoryboardFree>;

class StoryboardLoadTest : public TempDirTest {
protected:
    void SetUp() override {
        // These are the two sprites that Actions() plays. The file lies beside scene.def because
        // the storyboard looks up its files from its own directory.
        WriteFile("sb/sb.sff", StoryboardSff({StoryboardSprite(0, 0, 4, 2), StoryboardSprite(1, 0, 3, 3)}));
    }
    // A failed load returns null and leaves the reason in LibraryErrorMessage. A second call in
    // the same test overwrites scene.def.
    StoryboardPtr Load(const StoryboardText& text) {
        WriteFile("sb/scene.def", text.str());
        return StoryboardPtr(SceneLoadFile("sb/scene.def"));
    }
    // The index is the scene's place in the file, not the label in its heading. The result points
    // into the storyboard, so it must not be used once sb is gone.
    static const Scene* SceneAt(const StoryboardPtr& sb, int i) { return PoolFindPtr(sb->def->scenes, 0, i); }
};

std::string Actions() {
    return AirText().Action(5).Elem(0, 0, 0, 0, 3).Action(6).Elem(1, 0, 0, 0, -1).str();
}

// Labels run against file order on purpose. startscene counts places in the file, so 1 picks the
// second group, the one labelled 0. The first group sets nearly every key to a value unlike its
// default, so a key that was not read shows up.
TEST_F(StoryboardLoadTest, ScenesGoByFileOrderWithTheirKeys) {
    StoryboardPtr sb = Load(StoryboardText()
                                .Def("sb.sff", {{"startscene", "1"}})
                                .Append(Actions())
                                .Scene("1", {{"bgm", "\"music/one.mp3\""},
                                             {"bgm.loop", "0"},
                                             {"fadein.time", "30"},
                                             {"fadein.col", "255"},
                                             {"fadeout.time", "20"},
                                             {"fadeout.col", "1"},
                                             {"clearcolor", "1, 2, 3"},
                                             {"window", "10, 20, 300, 200"},
                                             {"layerall.pos", "160, 120"},
                                             {"end.time", "200"},
                                             {"layer0.anim", "5"},
                                             {"layer0.offset", "-10, 4"},
                                             {"layer0.starttime", "3"},
                                             {"layer0.endtime", "90"},
                                             {"layer99.text", "\"Hello, world\""},
                                             {"layer99.font", "2, 1, -1, 10, 20, 30"},
                                             {"layer99.textdelay", "4"},
                                             {"sound0.value", "7, 1"},
                                             {"sound0.volume", "-55"},
                                             {"sound0.pan", "-20"},
                                             {"sound0.starttime", "12"},
                                             {"sound99.value", "8, 2"}})
                                .Scene("0", {{"end.time", "-1"}}));
    ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
    const SceneDef* def = sb->def;
    EXPECT_EQ(sb->kind, 0);
    // The directory keeps its trailing slash, so a file name can be put straight behind it.
    EXPECT_EQ(def->directory, "sb/");
    EXPECT_EQ(def->sceneCount, 2);
    EXPECT_EQ(def->startScene, 1);
    EXPECT_EQ(def->runner.sceneIndex, 1);
    EXPECT_EQ(def->runner.active, 1);
    EXPECT_EQ(def->spritesLoaded, 1);
    EXPECT_EQ(def->actionsLoaded, 1);
    // This SceneDef has no snd key, so no sounds are loaded, although the scene has cues.
    EXPECT_EQ(def->soundsLoaded, 0);
    EXPECT_EQ(def->drawScaleX, 1.0f);

    // The group labelled 1 comes first in the file, so it is scene 0.
    const Scene* s = SceneAt(sb, 0);
    EXPECT_EQ(s->hasBgm, 1);
    // The quotes around the value are taken off.
    EXPECT_EQ(s->bgm, "music/one.mp3");
    EXPECT_EQ(s->bgmLoop, 0);
    EXPECT_EQ(s->fadeInTime, 30);
    EXPECT_EQ(s->fadeInColour, 255);
    EXPECT_EQ(s->fadeOutTime, 20);
    EXPECT_EQ(s->fadeOutColour, 1);
    EXPECT_EQ(s->clearColour[0], 1);
    EXPECT_EQ(s->clearColour[2], 3);
    EXPECT_EQ(s->window, 1);
    // The window is given as x1, y1, x2, y2, so 10 is the left edge and 200 the lower one.
    EXPECT_EQ(s->windowX1, 10);
    EXPECT_EQ(s->windowY2, 200);
    EXPECT_EQ(s->layerAllX, 160);
    EXPECT_EQ(s->layerAllY, 120);
    EXPECT_EQ(s->endTime, 200);
    // The number in the key is the index of the layer: layer0 and layer99 fill those two places
    // and the ones between keep their defaults.
    const SceneLayer& anim = s->layers[0];
    EXPECT_EQ(anim.isText, 0);
    EXPECT_EQ(anim.actionNumber, 5);
    EXPECT_EQ(anim.offsetX, -10);
    EXPECT_EQ(anim.offsetY, 4);
    EXPECT_EQ(anim.startTime, 3);
    EXPECT_EQ(anim.endTime, 90);
    const SceneLayer& text = s->layers[99];
    EXPECT_EQ(text.isText, 1);
    // The comma inside the quotes belongs to the text and does not split the value.
    EXPECT_EQ(text.text, "Hello, world");
    // The six values of the font key are font, bank, alignment, then red, green and blue.
    EXPECT_EQ(text.font, 2);
    EXPECT_EQ(text.bank, 1);
    EXPECT_EQ(text.alignment, -1);
    EXPECT_EQ(text.r, 10);
    EXPECT_EQ(text.b, 30);
    EXPECT_EQ(text.textDelay, 4);
    // An untouched layer has -1 for its action, end time and font, and 255 for its colour.
    const SceneLayer& unused = s->layers[50];
    EXPECT_EQ(unused.actionNumber, -1);
    EXPECT_EQ(unused.endTime, -1);
    EXPECT_EQ(unused.font, -1);
    EXPECT_EQ(unused.r, 255);
    // The cue pool exists only when a scene has at least one valid cue, so code that reads it must
    // check for null first.
    ASSERT_NE(s->sounds, nullptr);
    EXPECT_EQ(s->sounds->usedCount, 2);
    const SceneSound* cue = PoolFindPtr(s->sounds, 0, 0);
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->group, 7);
    EXPECT_EQ(cue->number, 1);
    EXPECT_EQ(cue->volume, -55);
    EXPECT_EQ(cue->pan, -20);
    EXPECT_EQ(cue->startTime, 12);
    // Cues are found by the number in their key, here 99, although the pool holds just two.
    EXPECT_NE(PoolFindPtr(s->sounds, 0, 99), nullptr);

    // An end time of -1 that is written out is accepted, whereas a scene with no end.time at all
    // makes the load fail.
    EXPECT_EQ(SceneAt(sb, 1)->endTime, -1);
}

// Scene b gives only its end time, so what it holds beyond that is either inherited or a default.
// Clear colour, window and layer position carry over; music, fades, background and layers start
// afresh. Scene c then tries to replace what it inherited.
TEST_F(StoryboardLoadTest, LaterScenesInheritClearColourWindowAndLayerPositionOnly) {
    StoryboardPtr sb = Load(
        StoryboardText()
            .Def()
            .Append(BgText("Sky").Def().Normal("1", 0, 0).str())
            .Scene("a", {{"clearcolor", "9, 8, 7"},
                         {"window", "0, 0, 50, 60"},
                         {"layerall.pos", "5, 6"},
                         {"bgm", "a.mid"},
                         {"fadein.time", "10"},
                         {"bg.name", "Sky"},
                         {"end.time", "5"},
                         {"layer1.anim", "5"}})
            .Scene("b", {{"end.time", "6"}})
            .Scene(
                "c",
                {{"end.time", "7"}, {"clearcolor", "0, 0, 0"}, {"window", "-1, 0, 100, 100"}, {"bgm", ""}}));
    ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
    const Scene* a = SceneAt(sb, 0);
    ASSERT_NE(a->background, nullptr);
    // The background uses the storyboard's own sprite set. Its ownsSprites stays 0, so that the
    // set has one owner and is not freed twice.
    EXPECT_EQ(a->background->sprites, sb->def->sprites);
    EXPECT_EQ(a->background->ownsSprites, 0);
    const Scene* b = SceneAt(sb, 1);
    EXPECT_EQ(b->clearColour[0], 9);
    EXPECT_EQ(b->clearColour[2], 7);
    EXPECT_EQ(b->window, 1);
    EXPECT_EQ(b->windowX2, 50);
    EXPECT_EQ(b->layerAllX, 5);
    EXPECT_EQ(b->layerAllY, 6);
    EXPECT_EQ(b->background, nullptr);
    EXPECT_EQ(b->hasBgm, 0);
    EXPECT_EQ(b->fadeInTime, 0);
    EXPECT_EQ(b->layers[1].actionNumber, -1);
    // A window with x1 of -1 is ignored, so the inherited one stays; an empty
    // bgm is still a bgm key.
    const Scene* c = SceneAt(sb, 2);
    // Black is a colour like others: an explicit 0, 0, 0 replaces the inherited 9, 8, 7.
    EXPECT_EQ(c->clearColour[0], 0);
    EXPECT_EQ(c->window, 1);
    EXPECT_EQ(c->windowX2, 50);
    EXPECT_EQ(c->hasBgm, 1);
    EXPECT_EQ(c->bgm, "");

    // The first scene starts with nothing to inherit.
    StoryboardPtr first = Load(StoryboardText().Def().Scene("", {{"end.time", "1"}}));
    ASSERT_NE(first, nullptr) << LibraryErrorMessage.c_str();
    // -1 marks a clear colour that was never given, which keeps it apart from black.
    EXPECT_EQ(SceneAt(first, 0)->clearColour[0], -1);
    EXPECT_EQ(SceneAt(first, 0)->window, 0);
}

// The values here are well formed enough to read but are left out or overruled. The scene still
// loads, in contrast to the faults further down.
TEST_F(StoryboardLoadTest, WindowsLayersAndCuesThatDoNotCount) {
    StoryboardPtr sb = Load(StoryboardText().Def().Scene("", {{"end.time", "1"},
                                                              {"window", "50, 0, 40, 10"},
                                                              {"layer3.anim", "5"},
                                                              {"layer3.text", "words"},
                                                              {"layer3.font", "10, 1, 1, 1, 1, 1"},
                                                              {"layer4.anim", "6"},
                                                              {"layer4.font", "3, 2, 1, 0, 0, 0"},
                                                              {"layer4.textdelay", "5"},
                                                              {"sound2.value", "1"},
                                                              {"sound2.starttime", "4"}}));
    ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
    const Scene* s = SceneAt(sb, 0);
    EXPECT_EQ(s->window, 0);  // x2 below x1
    // Layer 3 has both an anim and a text key, and the text wins.
    EXPECT_EQ(s->layers[3].isText, 1);
    EXPECT_EQ(s->layers[3].font, -1);  // outside 0 to 9
    // Font and delay belong to text layers only.
    EXPECT_EQ(s->layers[4].isText, 0);
    // The font key of layer 4 is dropped as a whole: neither font 3 nor the colour 0 gets through.
    EXPECT_EQ(s->layers[4].font, -1);
    EXPECT_EQ(s->layers[4].r, 255);
    EXPECT_EQ(s->layers[4].textDelay, 0);
    // A cue needs both numbers.
    EXPECT_EQ(s->sounds, nullptr);
}

// The 25 cues use the numbers 0, 4, 8 up to 96, so place in the pool and cue number differ.
TEST_F(StoryboardLoadTest, CuePoolGrowsPastItsFirstRoom) {
    BgKeys keys = {{"end.time", "1"}};
    for (int i = 0; i < 25; ++i)
        keys.push_back({"sound" + std::to_string(i * 4) + ".value", "1, " + std::to_string(i)});
    StoryboardPtr sb = Load(StoryboardText().Def().Scene("", keys));
    ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
    const Scene* s = SceneAt(sb, 0);
    EXPECT_EQ(s->sounds->usedCount, 25);
    // Capacity grows in steps and not to the exact count, which leaves 5 places free here. A
    // change to the pool's growth changes this number.
    EXPECT_EQ(s->sounds->capacity, 30);
    // Cue 96 is the last one, i = 24, and was added after the pool had grown. Finding it with its
    // own number shows that lookup still works then.
    EXPECT_EQ(PoolFindPtr(s->sounds, 0, 96)->number, 24);
}

TEST_F(StoryboardLoadTest, SoundFileBesideTheStoryboard) {
    // The mixer has to be up before the load, since without it the sound file is skipped.
    ASSERT_EQ(SndInit(8), 1);
    WriteFile("sb/sb.snd", SndArchive({{7, 1, WavOfMs(10)}}));
    StoryboardPtr sb =
        Load(StoryboardText().Def("sb.sff", {{"snd", "sb.snd"}}).Scene("", {{"end.time", "1"}}));
    ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
    EXPECT_EQ(sb->def->soundsLoaded, 1);
    ASSERT_NE(sb->def->sounds, nullptr);
    // Free the storyboard while the mixer is still up. Left to the end of the test, SceneFree
    // would run after SndDeinit with the sounds still held.
    sb.reset();
    SndDeinit();
}

// Without a mixer (sound switched off, or no audio device) a storyboard still
// plays, silently: its sound file is not read at all.
TEST_F(StoryboardLoadTest, SoundFileSkippedWithoutMixer) {
    WriteFile("sb/sb.snd", SndArchive({{7, 1, WavOfMs(10)}}));
    // none.snd does not exist, and the load succeeds all the same. That shows the file is not even
    // opened.
    for (const char* snd : {"sb.snd", "none.snd"}) {
        SCOPED_TRACE(snd);
        StoryboardPtr sb =
            Load(StoryboardText().Def("sb.sff", {{"snd", snd}}).Scene("", {{"end.time", "1"}}));
        ASSERT_NE(sb, nullptr) << LibraryErrorMessage.c_str();
        EXPECT_EQ(sb->def->soundsLoaded, 0);
        EXPECT_EQ(sb->def->sounds, nullptr);
    }
}

TEST_F(StoryboardLoadTest, FaultsFailTheWholeStoryboard) {
    ASSERT_EQ(SndInit(8), 1);  // a missing sound file only matters with a mixer
    // Faults found after the file was opened end with this line, which names the storyboard. A
    // file that cannot be opened gives a message of its own without it.
    const std::string tail = "\nCutscene error reading sb/scene.def";
    // Each storyboard has one fault, so its message can come from nowhere else. Two are easy to
    // misread: a group called Scenery does not count as a scene although its name starts like one,
    // and the message about end.time names the scene by its label, 2, not by its index. There the
    // first scene is valid, and still nothing is returned.
    struct Case {
        StoryboardText text;
        std::string message;
    } cases[] = {
        {StoryboardText().Scene("", {{"end.time", "1"}}), "Can't access group scenedef" + tail},
        {StoryboardText().Def("").Scene("", {{"end.time", "1"}}), "Error: sff file must be specified" + tail},
        {StoryboardText().Def("none.sff").Scene("", {{"end.time", "1"}}),
         "Error reading sprite none.sff" + tail},
        {StoryboardText().Def("sb.sff", {{"snd", "none.snd"}}).Scene("", {{"end.time", "1"}}),
         "Error reading sound none.snd" + tail},
        {StoryboardText().Def().Group("Scenery", {{"end.time", "1"}}),
         "Need at least one [scene] type act" + tail},
        {StoryboardText().Def().Scene("1", {{"end.time", "1"}}).Scene("2", {{"layer0.anim", "1"}}),
         "\nIn [Scene 2]: end.time not specified." + tail},
        {StoryboardText().Def().Scene("", {{"end.time", "1"}, {"bg.name", "Nowhere"}}),
         "Need at least one [Nowhere] type bg" + tail},
        {StoryboardText().Def().Append("[Begin Action 1]\n0, 0").Scene("", {{"end.time", "1"}}),
         "\nError loading anim." + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.str());
        EXPECT_EQ(Load(c.text), nullptr);
        // Only the end is compared, because a lower layer may put its own text in front.
        EXPECT_TRUE(LibraryErrorMessage.view().ends_with(c.message)) << LibraryErrorMessage.c_str();
    }
    EXPECT_EQ(SceneLoadFile("sb/missing.def"), nullptr);
    // The comparison is exact, so nothing of the messages from the cases above may remain in
    // front.
    EXPECT_EQ(LibraryErrorMessage.view(), "\nTXTPARSE error opening sb/missing.def");
    SndDeinit();
}

// A scale of zero or less counts as 1, and each axis is judged by itself: 2, -1 gives 2 and 1,
// then 0, 3 gives 1 and 3.
TEST(StoryboardDef, ScaleAndMusicStops) {
    SceneDef def;
    SceneSetScale(&def, 2, -1);
    EXPECT_EQ(def.drawScaleX, 2.0f);
    EXPECT_EQ(def.drawScaleY, 1.0f);
    SceneSetScale(&def, 0, 3);
    EXPECT_EQ(def.drawScaleX, 1.0f);
    EXPECT_EQ(def.drawScaleY, 3.0f);

    // Static, so the lambda can count without a capture. It keeps its value between runs in one
    // process, as with gtest_repeat, and so it is set to 0 again below.
    static int stops = 0;
    stops = 0;
    def.stopMusic = [] { ++stops; };
    SceneStart(&def);
    EXPECT_EQ(stops, 0);  // nothing plays
    def.musicPlaying = 1;
    def.runner.time = 9;
    def.runner.layerOn[4] = 1;
    // A restart stops the music only if some is playing, then clears the flag so that it is not
    // stopped again. It also takes the runner's time and layer states back to 0.
    SceneStart(&def);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(def.musicPlaying, 0);
    EXPECT_EQ(def.runner.time, 0);
    EXPECT_EQ(def.runner.layerOn[4], 0);

    // SceneFree takes over the storyboard and its def, so both come from new and the test does not
    // delete them.
    auto* sb = new Storyboard();
    sb->def = new SceneDef();
    sb->def->stopMusic = def.stopMusic;
    sb->def->musicPlaying = 1;
    SceneFree(sb);
    // Freeing a storyboard whose music plays stops it too, which brings the count from 1 to 2.
    EXPECT_EQ(stops, 2);
    // Null is allowed and does nothing.
    SceneFree(nullptr);
}

}  // namespace
