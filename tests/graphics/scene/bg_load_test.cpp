// Reading background definitions: which groups are elements, every element
// key and its default, the clear colour, sprites and actions from the text or
// the owner, controller groups with their defaults, and every load fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/anim/anim_inst.h"
#include "graphics/render/blend.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "tests/support/air_text.h"
#include "tests/support/bg_text.h"
#include "tests/support/blit_scene.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Loads definitions built with BgText and reads the loaded fields directly, without drawing. Group
// numbers equal slots here too: sprite 1, 0 is expected in slot 1.
class BgLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprites_ = SprSetCreate(8, 1);
        // A negative result means that the sprite was not added. Stop there, as the tests would
        // only fail later with a misleading load message.
        ASSERT_GE(SceneAddSprite(sprites_, 0, 0, SceneNumberedSprite(4, 2, 0, 0)), 0);
        ASSERT_GE(SceneAddSprite(sprites_, 1, 0, SceneNumberedSprite(10, 4, 5, 4)), 0);
        // The same picture compressed, which parallax rows cannot point into.
        ASSERT_GE(AddTestSprite(sprites_, 2, 0, 4, 2, Pixels{1, 2, 3, 4, 5, 6, 7, 8}, 2, 0, 0, 0), 0);
    }
    void TearDown() override { SprSetFree(sprites_); }

    // Without an action set the animations must come from the text itself. The sprites are lent to
    // the set in either case.
    BgSetPtr Load(const BgText& text, ActionSet* actions = nullptr) {
        return LoadBgText(text.str(), sprites_, actions);
    }
    static BgElem* Elem(const BgSetPtr& set, int index) { return BgGetElem(set.get(), index); }

    SpriteSet* sprites_ = nullptr;
};

// Action 7 shows sprite 0 and action 8 sprite 1. The numbers differ from the slots, so a mix-up of
// the two shows. There is no action 6, which the fault cases use.
std::string Actions() {
    return AirText().Action(7).Elem(0, 0, 0, 0, 5).Action(8).Elem(1, 0, 0, 0, -1).str();
}

TEST_F(BgLoadTest, ElementGroupsAreNamedByTheirHeaderAndKeptInFileOrder) {
    BgText text;
    // The x starts number the groups that should become elements, 1 to 4. "BGFloor" has no white
    // space after "BG" and is no element; its 99 would show up in the order check. A tab separates
    // as well as a space, case does not matter, and controller groups in between do not end the
    // list of elements.
    text.Def()
        .Normal("1", 0, 0, {{"start", "1, 0"}})
        .Group("BGFloor", {{"type", "normal"}, {"spriteno", "0, 0"}, {"start", "99, 0"}})
        .Normal("", 0, 0, {{"start", "2, 0"}})
        .Group("BG\tTabbed", {{"type", "normal"}, {"spriteno", "0, 0"}, {"start", "3, 0"}})
        .CtrlDef("", {})
        .Ctrl("a", "null")
        .Group("bg floor", {{"type", "normal"}, {"spriteno", "0, 0"}, {"start", "4, 0"}});
    BgSetPtr set = Load(text);
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    EXPECT_EQ(set->elements->usedCount, 4);
    for (int i = 0; i < 4; ++i) {
        // Checked first, as the next line reads through the pointer.
        ASSERT_NE(Elem(set, i), nullptr) << i;
        EXPECT_EQ(Elem(set, i)->startX, float(i + 1)) << i;
    }
    // The CtrlDef group gives defaults and is not counted as a controller.
    EXPECT_EQ(set->controllerCount, 1);
}

// Every key gets a value unlike its default, so a key that is not read shows as a mismatch.
TEST_F(BgLoadTest, ElementKeysAreStoredWithDeltaNegated) {
    BgSetPtr set = Load(BgText().Def().Normal("1", 1, 0,
                                              {{"layerno", "1"},
                                               {"start", "10.5, -20"},
                                               {"delta", "0.5, 2"},
                                               {"velocity", "1.5, -1"},
                                               {"trans", "addalpha"},
                                               {"alpha", "100, 156"},
                                               {"mask", "1"},
                                               {"id", "12"},
                                               {"tile", "1, 3"},
                                               {"tilespacing", "4, 5"},
                                               {"window", "1, 2, 30, 40"},
                                               {"windowdelta", "0.25, 0.75"},
                                               {"positionlink", "1"},
                                               {"sin.x", "10, 60, 15"},
                                               {"sin.y", "2, 30, 5"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    const BgElem* e = Elem(set, 0);
    EXPECT_EQ(e->type, kBgNormal);
    EXPECT_EQ(e->layerNumber, 1);
    EXPECT_EQ(e->startX, 10.5f);
    EXPECT_EQ(e->startY, -20.0f);
    // Stored negated, so that adding camera * delta moves the element against the camera: 0.5 in
    // the text becomes -0.5.
    EXPECT_EQ(e->deltaX, -0.5f);
    EXPECT_EQ(e->deltaY, -2.0f);
    EXPECT_EQ(e->velocityX, 1.5f);
    EXPECT_EQ(e->velocityY, -1.0f);
    EXPECT_EQ(e->blend, kBlendAddAlpha);
    EXPECT_EQ(e->sourceAlpha, 100);
    EXPECT_EQ(e->destinationAlpha, 156);
    EXPECT_EQ(e->mask, 1);
    EXPECT_EQ(e->id, 12);
    EXPECT_EQ(e->tileX, 1);
    EXPECT_EQ(e->tileY, 3);
    // The spacing of a normal element is stored as written. The sprite size is not added in,
    // unlike for animations, where this field is the whole step.
    EXPECT_EQ(e->tileSpacingX, 4);
    EXPECT_EQ(e->tileSpacingY, 5);
    // A flag that says the four corners below count.
    EXPECT_EQ(e->window, 1);
    EXPECT_EQ(e->windowX1, 1);
    EXPECT_EQ(e->windowY1, 2);
    EXPECT_EQ(e->windowX2, 30);
    EXPECT_EQ(e->windowY2, 40);
    EXPECT_EQ(e->windowDeltaX, 0.25f);
    EXPECT_EQ(e->windowDeltaY, 0.75f);
    EXPECT_EQ(e->positionLink, 1);
    // The three values are amplitude, period and phase, in that order.
    EXPECT_EQ(e->sinXAmplitude, 10.0f);
    EXPECT_EQ(e->sinXPeriod, 60.0f);
    EXPECT_EQ(e->sinXPhase, 15.0f);
    EXPECT_EQ(e->sinYAmplitude, 2.0f);
    EXPECT_EQ(e->sinYPeriod, 30.0f);
    EXPECT_EQ(e->sinYPhase, 5.0f);
    // The size comes from sprite 1, 0 and not from the text.
    EXPECT_EQ(e->spriteWidth, 10);
    EXPECT_EQ(e->spriteHeight, 4);
    EXPECT_EQ(e->spriteSlot, 1);
}

TEST_F(BgLoadTest, AbsentKeysTakeTheirDefaults) {
    BgSetPtr set = Load(
        BgText()
            .Def()
            .Normal("1", 0, 0, {{"alpha", "1, 2"}, {"windowdelta", "3, 4"}})
            .Elem("2", {{"type", "Normal"}, {"spriteno", "0, 0"}, {"trans", "add1"}, {"window", "1, 2, 3"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    const BgElem* e = Elem(set, 0);
    EXPECT_EQ(e->layerNumber, 0);
    EXPECT_EQ(e->startX, 0.0f);
    // An absent delta counts as 1 and is stored negated like a given one.
    EXPECT_EQ(e->deltaX, -1.0f);
    EXPECT_EQ(e->deltaY, -1.0f);
    EXPECT_EQ(e->velocityX, 0.0f);
    // "alpha" counts only with "trans", "windowdelta" only with a window.
    EXPECT_EQ(e->blend, kBlendNone);
    // 256 is the whole source and 0 none of the target. The "1, 2" of the text must not get in
    // here.
    EXPECT_EQ(e->sourceAlpha, 256);
    EXPECT_EQ(e->destinationAlpha, 0);
    EXPECT_EQ(e->window, 0);
    EXPECT_EQ(e->windowDeltaX, 0.0f);
    EXPECT_EQ(e->mask, 0);
    EXPECT_EQ(e->id, 0);
    EXPECT_EQ(e->tileX, 0);
    EXPECT_EQ(e->positionLink, 0);
    EXPECT_EQ(e->drawScaleX, 1.0f);
    EXPECT_EQ(e->drawScaleY, 1.0f);
    EXPECT_EQ(e->enabled, 1);
    EXPECT_EQ(e->visible, 1);
    // add1 brings its own alphas; a window of three values is no window.
    const BgElem* f = Elem(set, 1);
    EXPECT_EQ(f->blend, kBlendAddAlpha);
    EXPECT_EQ(f->sourceAlpha, 256);
    EXPECT_EQ(f->destinationAlpha, 128);
    EXPECT_EQ(f->window, 0);
    // A negative first channel means that no clear colour was given.
    EXPECT_EQ(set->clearColour[0], -1);
    EXPECT_EQ(set->controllerCount, 0);
}

TEST_F(BgLoadTest, TypesByFirstLetter) {
    BgSetPtr set = Load(BgText()
                            .Def()
                            .Append(Actions())
                            .Elem("a", {{"type", "Anything"}, {"actionno", "7"}})
                            .Elem("d", {{"type", "d"}})
                            .Elem("h", {{"type", "hidden"}, {"spriteno", "0, 0"}})
                            .Elem("n", {{"type", "n"}, {"spriteno", "0, 0"}})
                            .Elem("p", {{"type", "P"}, {"spriteno", "0, 0"}, {"width", "4, 4"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    const int expected[] = {kBgAnim, kBgDummy, kBgHType, kBgNormal, kBgParallax};
    // The first letter decides in either case: "Anything" is an animation and "P" a parallax. The
    // expected types stand in the order of the groups.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Elem(set, i)->type, expected[i]) << i;
    // A dummy has no picture, and -1 marks that.
    EXPECT_EQ(Elem(set, 1)->spriteSlot, -1);
}

TEST_F(BgLoadTest, ClearColour) {
    struct Case {
        BgKeys def;
        // r = -1 stands for no clear colour; the other two channels are then 0.
        int r, g, b;
    } cases[] = {
        {{}, -1, 0, 0},
        {{{"bgclearcolor", "1, 2, 3"}}, 1, 2, 3},
        {{{"debugbg", "1"}, {"bgclearcolor", "1, 2, 3"}}, 255, 0, 255},
        // "debugbg" present, even as 0, hides "bgclearcolor".
        {{{"debugbg", "0"}, {"bgclearcolor", "0, 0, 0"}}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        BgSetPtr set = Load(BgText().Def(c.def).Normal("1", 0, 0));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->clearColour[0], c.r);
        EXPECT_EQ(set->clearColour[1], c.g);
        EXPECT_EQ(set->clearColour[2], c.b);
        // The set keeps a second, active copy of the colour, which starts out equal to the one
        // loaded.
        EXPECT_EQ(set->activeClearColour[0], c.r);
    }
}

TEST_F(BgLoadTest, AnimElementsPlayActionsOfTheTextOrOfTheOwner) {
    BgSetPtr own = Load(BgText().Def().Append(Actions()).Anim("1", 8, {{"tilespacing", "0, -3"}}));
    ASSERT_NE(own, nullptr) << LibraryErrorMessage.c_str();
    // Tells whether the set has to free the actions: 1 when they were read from the text, 0 for a
    // set handed in as below.
    EXPECT_EQ(own->ownsActions, 1);
    const BgElem* e = Elem(own, 0);
    ASSERT_NE(e->animation, nullptr);
    EXPECT_EQ(e->actionNumber, 8);
    // The instance stores a slot, not an action number, so the key is looked up to see that it
    // plays action 8.
    EXPECT_EQ(own->actions->actions->Slot(e->animation->actionSlot).key, 8);
    EXPECT_EQ(e->animation->blendOverride, -1);
    EXPECT_EQ(e->animation->sprites, sprites_);
    // Anim elements have no sprite size: their spacing is the whole step.
    EXPECT_EQ(e->tileSpacingX, 1);
    // The text gives 0 and -3, and both are raised to 1, since a step of 0 or less could not tile.
    EXPECT_EQ(e->tileSpacingY, 1);

    // Declared before the background that borrows it, so it is destroyed after it.
    ActionSetPtr given = LoadAirText(Actions());
    BgSetPtr borrowed = Load(BgText().Def().Anim("1", 7), given.get());
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(borrowed->ownsActions, 0);
    EXPECT_EQ(borrowed->actions, given.get());
}

TEST_F(BgLoadTest, ControllersStartFromTheDefaultsOfTheCtrlDefBeforeThem) {
    BgSetPtr set =
        Load(BgText()
                 .Def()
                 .Normal("1", 0, 0)
                 .Ctrl("free", "VelSet", {{"x", "2"}})
                 .CtrlDef("a", {{"looptime", "50"}, {"ctrlid", "3, 4"}})
                 .Ctrl("one time", "posadd", {{"time", "5"}, {"y", "-1.5"}})
                 .Ctrl("own ids", "visible", {{"time", "1, 2, 9"}, {"ctrlid", "7"}, {"value", "0"}})
                 .Ctrl("bad ids", "anim", {{"ctrlid", "x"}, {"value", "8"}})
                 .CtrlDef("b", {})
                 .Ctrl("sine", "SinY", {{"value", "3, 40, 10"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    // ASSERT and not EXPECT, because the indexes up to 4 below would run past a shorter list.
    ASSERT_EQ(set->controllerCount, 5);
    const BgCtrl* c = set->controllers.data();
    EXPECT_EQ(c[0].type, kBgCtrlVelSet);
    // The id list ends at the first -1, so a -1 in front means that no ids were given. This
    // controller stands before the first CtrlDef and gets none of its defaults.
    EXPECT_EQ(c[0].ids[0], -1);
    EXPECT_EQ(c[0].loopTime, -1);
    EXPECT_EQ(c[0].x, 2.0f);
    // Marks a coordinate that the text does not give, so that it can be told from a written 0.
    EXPECT_EQ(c[0].y, kBgCtrlUnset);

    EXPECT_EQ(c[1].type, kBgCtrlPosAdd);
    EXPECT_EQ(c[1].ids[0], 3);
    EXPECT_EQ(c[1].ids[1], 4);
    EXPECT_EQ(c[1].ids[2], -1);
    EXPECT_EQ(c[1].startTime, 5);
    // A single "time" value is both start and end, which makes the controller act on tick 5 alone.
    EXPECT_EQ(c[1].endTime, 5);
    EXPECT_EQ(c[1].loopTime, 50);
    EXPECT_EQ(c[1].x, kBgCtrlUnset);
    EXPECT_EQ(c[1].y, -1.5f);

    EXPECT_EQ(c[2].type, kBgCtrlVisible);
    EXPECT_EQ(c[2].ids[0], 7);
    // Own ids replace the default list as a whole: the result is 7 and the end mark, not 7, 4.
    EXPECT_EQ(c[2].ids[1], -1);
    EXPECT_EQ(c[2].startTime, 1);
    EXPECT_EQ(c[2].endTime, 2);
    // The third "time" value wins over the "looptime" of 50 from the CtrlDef.
    EXPECT_EQ(c[2].loopTime, 9);
    EXPECT_EQ(c[2].value, 0);

    // No number in "ctrlid" counts as none given.
    EXPECT_EQ(c[3].type, kBgCtrlAnim);
    EXPECT_EQ(c[3].ids[0], 3);
    EXPECT_EQ(c[3].value, 8);

    // A later CtrlDef starts from scratch.
    EXPECT_EQ(c[4].type, kBgCtrlSinY);
    EXPECT_EQ(c[4].ids[0], -1);
    EXPECT_EQ(c[4].loopTime, -1);
    // For the sine types the three numbers of "value" go to x, y and z as amplitude, period and
    // phase.
    EXPECT_EQ(c[4].x, 3.0f);
    EXPECT_EQ(c[4].y, 40.0f);
    EXPECT_EQ(c[4].z, 10.0f);
}

TEST_F(BgLoadTest, ParallaxRowsFromWidthsOrScales) {
    BgSetPtr set =
        Load(BgText()
                 .Def()
                 .Parallax("w", 1, 0, {{"width", "10, 40"}, {"tile", "3, 1"}, {"yscaledelta", "50"}})
                 .Parallax("x", 1, 0, {{"xscale", "1.5, 2.55"}, {"tile", "2, 0"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    const BgElem* w = Elem(set, 0);
    EXPECT_EQ(w->widthForm, 1);
    EXPECT_EQ(w->spriteWidth, 10);
    EXPECT_EQ(w->ratio, 4.0f);
    // The widths go evenly from the first to the last row: 30 more pixels over 3 steps is 10 a
    // row.
    EXPECT_EQ(w->rowWidths, (std::vector<int32_t>{10, 20, 30, 40}));
    // Rows of new widths need pixels of their own, so the element owns a resampled copy.
    EXPECT_EQ(w->ownsRows, 1);
    // Only the lowest bit of the x tile counts for parallax: 3 gives 1 here, and 2 gives 0 for the
    // second element. The y tile of 1 is dropped.
    EXPECT_EQ(w->tileX, 1);
    EXPECT_EQ(w->tileY, 0);
    EXPECT_EQ(w->yScaleStart, 1.0f);
    // The text is in percent and the delta is stored negated: 50 becomes -0.5. An absent start
    // counts as 100 percent.
    EXPECT_EQ(w->yScaleDelta, -0.5f);
    // Each row is the sprite row resampled to its width: row 1 of a 10-wide
    // sprite at 20 pixels repeats every pixel.
    const uint8_t* row1 = w->rowData.data() + w->rowStarts[1];
    // Row 1 of the sprite holds the indexes 11 to 20. Pixels 0 and 1 are both 11, and pixel 19 is
    // 1 + 10 + 9 = 20.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(row1[i], 1 + 10 + i / 2) << i;

    const BgElem* x = Elem(set, 1);
    EXPECT_EQ(x->widthForm, 0);
    // In the scale form this is the sprite width times the first scale: 10 * 1.5 = 15.
    EXPECT_EQ(x->spriteWidth, 15);
    // The lower width 10 * 2.55 = 25.5 is cut to 25 before the division.
    EXPECT_EQ(x->ratio, 25.0f / 15.0f);
    EXPECT_EQ(x->rowWidths, (std::vector<int32_t>{10, 10, 10, 10}));
    // The rows keep the sprite's width of 10, so no resampled copy is made.
    EXPECT_EQ(x->ownsRows, 0);
    EXPECT_EQ(x->tileX, 0);
    EXPECT_EQ(x->yScaleStart, 1.0f);
}

// A single row leaves no steps to spread the widths over, so the first width holds and the 30 is
// not used.
TEST_F(BgLoadTest, SingleRowParallaxTakesTheTopWidth) {
    ASSERT_GE(SceneAddSprite(sprites_, 3, 0, SceneNumberedSprite(6, 1, 0, 0)), 0);
    BgSetPtr set = Load(BgText().Def().Parallax("1", 3, 0, {{"width", "12, 30"}}));
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    EXPECT_EQ(Elem(set, 0)->rowWidths, (std::vector<int32_t>{12}));
}

TEST_F(BgLoadTest, FaultsFailTheLoadWithTheirMessage) {
    struct Case {
        BgText text;
        // Compared in full, line breaks and tabs included. A number missing from "spriteno" is
        // reported as -1, so "5" reads 5,-1. In "1/2 [BGCtrl b]" the position counts from 0: b is
        // the second of two controllers.
        std::string message;
    } cases[] = {
        {BgText().Def().Group("BGFloor", {}), "Need at least one [BG] type bg"},
        {BgText().Normal("1", 0, 0), "Can't access group BGdef"},
        {BgText().Def().Elem("1", {{"spriteno", "0, 0"}}), "Missing type in [BG 1]"},
        {BgText().Def().Elem("1", {{"type", "zoom"}}), "Invalid type: zoom\n\tin [BG 1]"},
        {BgText().Def().Append(Actions()).Elem("1", {{"type", "anim"}}), "Missing actionno in [BG 1]"},
        {BgText().Def().Elem("1", {{"type", "normal"}, {"spriteno", "5"}}),
         "Invalid or missing spriteno: 5,-1\n\tin [BG 1]"},
        {BgText().Def().Elem("1", {{"type", "parallax"}}), "Invalid or missing spriteno: -1,-1\n\tin [BG 1]"},
        {BgText().Def().Normal("1", 0, 0, {{"trans", "glow"}}), "Invalid argument: trans = glow\nin [BG 1]"},
        {BgText().Def().Normal("1", 9, 9), "Sprite doesn't exist: 9,9\nError in [BG 1]"},
        {BgText().Def().Append(Actions()).Anim("1", 6), "Error adding anim for [BG 1]"},
        {BgText().Def().Anim("1", 7), "Error adding anim for [BG 1]"},
        {BgText().Def().Parallax("1", 1, 0), "Missing or invalid width or xscale for parallax in [BG 1]."},
        {BgText().Def().Parallax("1", 1, 0, {{"width", "10"}}),
         "Missing or invalid width or xscale for parallax in [BG 1]."},
        // Widths that would divide by zero or give rows of negative width.
        {BgText().Def().Parallax("1", 1, 0, {{"width", "0, 10"}}),
         "Missing or invalid width or xscale for parallax in [BG 1]."},
        {BgText().Def().Parallax("1", 1, 0, {{"width", "10, -1"}}),
         "Missing or invalid width or xscale for parallax in [BG 1]."},
        {BgText().Def().Parallax("1", 1, 0, {{"xscale", "0, 1"}}),
         "Missing or invalid width or xscale for parallax in [BG 1]."},
        {BgText().Def().Parallax("1", 2, 0, {{"width", "4, 8"}}), "Can't init parallax in [BG 1]."},
        // Rows far wider than any screen would only exhaust memory.
        {BgText().Def().Parallax("1", 1, 0, {{"width", "100000000, 100000000"}}),
         "Can't init parallax in [BG 1]."},
        {BgText().Def().Normal("1", 0, 0).Ctrl("a", "null").Group("BGCtrl b", {{"value", "1"}}),
         "\n1/2 [BGCtrl b]: Missing \"type\" parameter.\nError reading bg control data"},
        {BgText().Def().Normal("1", 0, 0).Ctrl("a", "spin"),
         "\n[BGCtrl a]: Invalid type: spin\nError reading bg control data"},
    };
    for (const Case& c : cases) {
        // The whole definition goes into the trace, since several cases share one message.
        SCOPED_TRACE(c.text.str());
        EXPECT_EQ(Load(c.text), nullptr);
        EXPECT_EQ(LibraryErrorMessage.view(), c.message);
    }
    // A broken animation text reports the animation loader's reason first.
    EXPECT_EQ(Load(BgText().Def().Append("[Begin Action 1]\n0, 0").Anim("1", 1)), nullptr);
    // Only the end is compared, as the reason in front of it is the animation loader's own
    // wording.
    EXPECT_TRUE(LibraryErrorMessage.view().ends_with("\nError loading anim.")) << LibraryErrorMessage.c_str();
}

TEST(BgLoadFiles, SpritesComeFromSprBesideTheTextOrFromTheOwner) {
    TempDir dir;
    SffV2Sprite sprite;
    sprite.width = 3;
    sprite.height = 2;
    sprite.pixels = Pixels{1, 2, 3, 4, 5, 6};
    SffV2Palette palette;
    palette.colours = TestColours(256);
    WriteFile("stages/bg.sff", SffV2Write({palette}, {sprite}));
    // "spr" names the bare file. The folder is the last argument of LoadBgText, so the same text
    // can succeed with one folder and fail with another.
    const std::string text = BgText().Def({{"spr", "bg.sff"}}).Normal("1", 0, 0).str();

    BgSetPtr set = LoadBgText(text, nullptr, nullptr, "BG", "stages/");
    ASSERT_NE(set, nullptr) << LibraryErrorMessage.c_str();
    // Sprites read from a file belong to the set, which has to free them.
    EXPECT_EQ(set->ownsSprites, 1);
    EXPECT_EQ(BgGetElem(set.get(), 0)->spriteWidth, 3);

    EXPECT_EQ(LoadBgText(text, nullptr, nullptr, "BG", "elsewhere/"), nullptr);
    // The message gives the name as written in the text, without the folder.
    EXPECT_EQ(LibraryErrorMessage.view(), "Error reading sprite bg.sff");

    // Without "spr" the owner's set serves, and with neither there is no picture.
    const std::string bare = BgText().Def().Normal("1", 0, 0).str();
    EXPECT_EQ(LoadBgText(bare, nullptr), nullptr);
    EXPECT_EQ(LibraryErrorMessage.view(), "Error: sff file must be specified");
    // Borrows from the first set, which is declared earlier and so outlives this one.
    BgSetPtr borrowed = LoadBgText(bare, set->sprites);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(borrowed->ownsSprites, 0);
    EXPECT_EQ(borrowed->sprites, set->sprites);
}

TEST_F(BgLoadTest, EachNameReadsItsOwnGroups) {
    // The name is the prefix of the groups the helpers write. The two raw groups added at the end
    // make a second background, "BG", in the same text.
    BgText text("TitleBG");
    text.Def({{"bgclearcolor", "5, 6, 7"}})
        .Normal("1", 0, 0, {{"start", "1, 0"}})
        .Ctrl("a", "enable", {{"value", "0"}})
        .Group("BGdef", {})
        .Group("BG 1", {{"type", "normal"}, {"spriteno", "1, 0"}});
    BgSetPtr title = LoadBgText(text.str(), sprites_, nullptr, "TitleBG");
    ASSERT_NE(title, nullptr) << LibraryErrorMessage.c_str();
    // One element, although the text also holds "BG 1": a background reads just the groups under
    // its own name.
    EXPECT_EQ(title->elements->usedCount, 1);
    EXPECT_EQ(title->clearColour[0], 5);
    EXPECT_EQ(title->controllerCount, 1);
    BgSetPtr plain = LoadBgText(text.str(), sprites_, nullptr, "BG");
    ASSERT_NE(plain, nullptr) << LibraryErrorMessage.c_str();
    EXPECT_EQ(plain->elements->usedCount, 1);
    // The width of 10 is that of sprite 1, 0. The titled element uses sprite 0, 0, which is 4
    // wide.
    EXPECT_EQ(BgGetElem(plain.get(), 0)->spriteWidth, 10);
    // The one controller in the text is under the other name and must not reach this set.
    EXPECT_EQ(plain->controllerCount, 0);
}

}  // namespace
